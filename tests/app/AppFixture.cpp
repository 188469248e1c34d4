/*
 * Gives each application test a fresh, shown main window whose session is a fake, plus access to
 * the ribbon, the view, the info dialog and the parameter writes reported to a sink. SetUp creates
 * the settings file in the test's temporary folder before the frame that uses it, and attaches the
 * sink last. TearDown undoes these steps in reverse.
 */
#include "AppFixture.h"

#include "app/AppText.h"
#include "app/CInfoDlg.h"
#include "app/CKW4620v13View.h"
#include "app/CRibbonBar.h"
#include "model/Writer.h"
#include "pageapi/OutputGroup.h"

void AppFixture::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    // Each test starts on the program's first output, whatever an earlier one showed.
    g_nOutputKind = EQ_KIND_MAIN;
    settings_ = std::make_unique<AppSettings>(dir_.filePath("settings.ini"));
    SetAppLanguage(0);
    // The frame calls this factory to make its session and owns the result. session_ keeps only a
    // non-owning pointer to it.
    frame_ = std::make_unique<CMainFrame>(*settings_, [this](UiPort&) {
        auto session = std::make_unique<FakeSession>();
        session_ = session.get();
        return session;
    });
    // Each pause the view asks for is recorded in pauses_ by its length in milliseconds.
    View().SetPause([this](int ms) { pauses_.push_back(ms); });
    frame_->show();
    attached_ = std::make_unique<ScopedReportSink>(&sink_);
}

void AppFixture::TearDown()
{
    // The sink is detached before the frame is destroyed. The language is reset so the next test
    // starts in language 0.
    attached_.reset();
    frame_.reset();
    SetAppLanguage(0);
}

CRibbonBar& AppFixture::Ribbon() const
{
    return *frame_->Ribbon();
}

CKW4620v13View& AppFixture::View() const
{
    return *frame_->View();
}

std::vector<ParamWrite> AppFixture::TakeWrites()
{
    // The sink is cleared after decoding, so each call returns only the writes made since the
    // previous call.
    auto writes = DecodeWrites(sink_.Reports());
    sink_.Clear();
    return writes;
}

QString AppFixture::InfoText() const
{
    return frame_->View()->InfoDlg()->Text();
}

bool AppFixture::InfoVisible() const
{
    return frame_->View()->InfoDlg()->isVisible();
}

void AppFixture::SetLanguage(int language)
{
    // SwitchLanguage takes no target language, so it is called only when the current language
    // differs from the one asked for.
    if (AppLanguage() != language) {
        View().SwitchLanguage();
    }
}
