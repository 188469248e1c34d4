/*
 * Tests importing and exporting EQ filter text files through the dialog helpers, with
 * FilterFileUi's callbacks replaced by lambdas. askOpen and askSave both return the path held in
 * answer and record the file filter offered. tell records the last text, whether it was a warning
 * and how many texts were shown. Each test starts and ends with device memory at start-up, while
 * device reports and file messages go to recording sinks for the fixture's lifetime. The last test
 * keeps the default dialogs and checks which language they use.
 */
#include "eq/FilterFileDialogs.h"

#include "dsp/EditableEqBands.h"
#include "dsp/EqBands.h"
#include "files/EqFilterFile.h"
#include "files/FileMessages.h"
#include "i18n/Language.h"
#include "model/DeviceMemory.h"
#include "model/Report.h"
#include "support/FileDialogProbe.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class FilterFileDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetDeviceMemoryToStartup();
        SetLanguage(kLanguageEnglish);
        // An empty answer stands for a cancelled dialog.
        ui.askOpen = [this](QWidget*, const QString&, const QString& filter) {
            offeredFilter = filter;
            return answer;
        };
        ui.askSave = ui.askOpen;
        ui.tell = [this](QWidget*, const QString&, const QString& text, bool warning) {
            told = text;
            toldWarning = warning;
            ++tells;
        };
    }
    void TearDown() override
    {
        ResetDeviceMemoryToStartup();
        SetLanguage(kLanguageChinese); // the language the other tests start in
    }

    // Returns the full path so a test can hand it to the dialog as its answer; the QFile closes
    // when it goes out of scope.
    QString Write(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }

    QTemporaryDir dir;
    FilterFileUi ui;
    QString answer;
    QString offeredFilter;
    QString told;
    bool toldWarning = false;
    int tells = 0;
    RecordingSink sink;
    // Members are built in declaration order and destroyed in reverse, so each scoped attachment
    // is made after its sink exists and undone before the sink goes away.
    ScopedReportSink attached{&sink};
    RecordingFileMessageSink messages;
    ScopedFileMessageSink attachedMessages{&messages};
};
} // namespace

TEST_F(FilterFileDialogsTest, ImportChangesTheEqAndTellsWhatHappened)
{
    // Only the PK line imports. The AP line is skipped, yet the import still succeeds, and one
    // plain notice reports both the count and the skipped line.
    answer = Write("room.txt", "Filter 1: ON PK Fc 63 Hz Gain -5.5 dB Q 3\n"
                               "Filter 2: ON AP Fc 100 Hz Q 1\n");
    EXPECT_TRUE(ImportFilterFileWithDialog(nullptr, EQ_KIND_CENTER, ui));
    EXPECT_TRUE(offeredFilter.startsWith("Filter text (*.txt)"));
    EXPECT_EQ(tells, 1);
    EXPECT_FALSE(toldWarning);
    EXPECT_TRUE(told.contains("Imported 1 filters")) << told.toStdString();
    EXPECT_TRUE(told.contains("line 2: filter type not supported: AP")) << told.toStdString();
    // The first band now holds -5.5, 63, 3.0 and type 1, the values of the PK line.
    EXPECT_EQ(ReadEditableEqBands(EQ_KIND_CENTER)[0], (EqBand{-5.5, 63, 3.0, 1}));
    EXPECT_EQ(sink.Count(), 20u); // ten bands, record and biquad each
}

TEST_F(FilterFileDialogsTest, NothingImportableWarnsAndChangesNothing)
{
    // A file with only a Preamp line imports nothing, so the call fails with a warning and leaves
    // the bands and the reports untouched.
    answer = Write("empty.txt", "Preamp: -3 dB\n");
    const std::vector<EqBand> before = ReadEditableEqBands(EQ_KIND_MUSIC);
    EXPECT_FALSE(ImportFilterFileWithDialog(nullptr, EQ_KIND_MUSIC, ui));
    EXPECT_TRUE(toldWarning);
    EXPECT_TRUE(told.startsWith("Not imported: ")) << told.toStdString();
    EXPECT_EQ(ReadEditableEqBands(EQ_KIND_MUSIC), before);
    EXPECT_EQ(sink.Count(), 0u);

    answer.clear(); // cancelled
    EXPECT_FALSE(ImportFilterFileWithDialog(nullptr, EQ_KIND_MUSIC, ui));
    // Cancelling shows nothing: the notice count stays at one.
    EXPECT_EQ(tells, 1);

    answer = dir.filePath("missing.txt");
    EXPECT_FALSE(ImportFilterFileWithDialog(nullptr, EQ_KIND_MUSIC, ui));
    // A missing file is reported through the file message sink, naming the file, rather than
    // through tell.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("missing.txt"), std::string::npos);
}

TEST_F(FilterFileDialogsTest, ExportWritesTheEqAddingTxtToABareName)
{
    WriteEditableEqBands(EQ_KIND_TOP, {{2.5, 180, 0.9, 4}});
    // A name without an extension gets .txt added, and the file holds exactly what ExportEqFilters
    // gives.
    answer = dir.filePath("top");
    EXPECT_TRUE(ExportFilterFileWithDialog(nullptr, EQ_KIND_TOP, ui));
    QFile written(dir.filePath("top.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), ExportEqFilters(EQ_KIND_TOP));

    answer = dir.filePath("no-such-folder/top.txt");
    // A path inside a missing folder fails and is reported with the write-failure caption.
    EXPECT_FALSE(ExportFilterFileWithDialog(nullptr, EQ_KIND_TOP, ui));
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].caption, kWriteFailureCaption);
}

// The filter file dialogs speak the program's language, not the system's.
TEST(FilterFileDialogLanguage, TheDialogsFollowTheLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // DefaultFilterFileUi gives the real dialogs. FolderTypeShownBy runs one of them against the
    // temporary folder, where the sub folder made above gives an entry to show.
    const FilterFileUi ui = DefaultFilterFileUi();
    SetLanguage(kLanguageChinese);
    EXPECT_EQ(FolderTypeShownBy([&] { ui.askOpen(nullptr, "t", "*.txt"); }, dir.path()), "文件夹");
    SetLanguage(kLanguageEnglish);
    EXPECT_EQ(FolderTypeShownBy([&] { ui.askSave(nullptr, "t", "*.txt"); }, dir.path()), "Folder");
    // Chinese is restored because the other tests start in it.
    SetLanguage(kLanguageChinese);
}
