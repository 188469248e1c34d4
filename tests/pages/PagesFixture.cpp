/*
 * Gives each page test the same start: the parameter store, device memory, page globals and
 * language are reset, and a scoped sink captures reports sent until TearDown detaches it.
 * TakeWrites decodes the captured reports and empties the sink, Find picks a write out of them,
 * Settle drains pending events, and MoveSliderTo drives a slider through a real key press.
 */
#include "pages/PagesFixture.h"

#include "controls/CXBmpSlider.h"
#include "i18n/DialogTexts.h"
#include "i18n/Language.h"
#include "model/DeviceMemory.h"
#include "model/ParamStore.h"
#include "pages/PageGlobals.h"

#include <QCoreApplication>
#include <QTest>

void PagesFixture::SetUp()
{
    ParamStore.ResetToDefaults();
    ResetDeviceMemoryToStartup();
    g_nInputView = 1;
    g_nEffectKind = 6;
    g_nEqCopySlot = -1;
    g_nOutputKind = EQ_KIND_MAIN;
    SetLanguage(0);
    attached_ = std::make_unique<ScopedReportSink>(&sink_);
}

void PagesFixture::TearDown()
{
    attached_.reset();
    SetLanguage(0);
}

void PagesFixture::SetLanguage(int language)
{
    shell_.ui.language = language;
    ::SetLanguage(language);
    LoadLanguageTable();
}

std::vector<ParamWrite> PagesFixture::TakeWrites()
{
    auto writes = DecodeWrites(sink_.Reports());
    // Clearing makes the next call return only writes made after this one.
    sink_.Clear();
    return writes;
}

const ParamWrite* PagesFixture::Find(const std::vector<ParamWrite>& writes, int block, int param)
{
    const ParamWrite* found = nullptr;
    for (const ParamWrite& w : writes) {
        if (w.block == block && w.param == param) {
            // There is no break, so the last matching write wins; nullptr means no write matched.
            found = &w;
        }
    }
    return found;
}

void PagesFixture::Settle()
{
    // Several passes let events posted while handling earlier events run too.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

void MoveSliderTo(CXBmpSlider* slider, int target)
{
    // Starting one step short of the target means the key press lands on it through the slider's
    // own key handling. For example, min 0 and target 50 give SetPos(49) then Right; target equal
    // to min gives SetPos(min + 1) then Left.
    const bool up = target > slider->GetRangeMin();
    slider->SetPos(up ? target - 1 : target + 1);
    slider->setFocus();
    QTest::keyClick(slider, up ? Qt::Key_Right : Qt::Key_Left);
    PagesFixture::Settle();
}
