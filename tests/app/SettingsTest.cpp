// The per-user settings survive a restart and are repaired on start.
#include "app/AppSettings.h"
#include "app/AppStyle.h"
#include "app/CMainFrame.h"
#include "app/QtUiPort.h"
#include "files/FileFolders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

// Twelve files m0 to m11 are added, then m5 again. Ten are kept, newest first: m5, m11, m10, m9,
// m8, m7, m6, m4, m3, m2. m1 and m0 drop off.
TEST(AppSettings, LanguageAndRecentFiles_SurviveARestart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    {
        // The block ends the first AppSettings before a second one reads the same file.
        AppSettings settings(file);
        EXPECT_EQ(settings.Language(), 0);
        settings.SetLanguage(1);
        for (int i = 0; i < 12; ++i) {
            settings.AddRecentFile(dir.filePath(QString("m%1.W6v9").arg(i)));
        }
        // Opening a listed file again moves it to the front instead of listing it twice.
        settings.AddRecentFile(dir.filePath("m5.W6v9"));
    }
    AppSettings again(file);
    EXPECT_EQ(again.Language(), 1);
    const QStringList files = again.RecentFiles();
    ASSERT_EQ(files.size(), 10);
    EXPECT_TRUE(files[0].endsWith("m5.W6v9"));
    EXPECT_TRUE(files[1].endsWith("m11.W6v9"));
    EXPECT_TRUE(files[9].endsWith("m2.W6v9"));
    EXPECT_EQ(files.filter("m5.W6v9").size(), 1);
}

TEST(AppSettings, BadOrMissingEntries_GiveTheirDefaults)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    {
        // Writes straight into the INI file: a language that is no number and a look of 300.
        QSettings raw(file, QSettings::IniFormat);
        raw.setValue("language", "klingon");
        raw.setValue("ApplicationLook", 300);
    }
    AppSettings settings(file);
    // The unreadable language reads as 0, while a look of 300 is read back as stored.
    EXPECT_EQ(settings.Language(), 0);
    EXPECT_TRUE(settings.RecentFiles().isEmpty());
    EXPECT_EQ(settings.ApplicationLook(), 300);
    {
        // The frame always stores its one look.
        CMainFrame frame(settings);
    }
    // A fresh AppSettings reads the look from the file, so 215 shows that the frame wrote it.
    EXPECT_EQ(AppSettings(file).ApplicationLook(), 215);
}

TEST(AppSettings, LanguageOneAtStart_BringsTheRibbonUpInEnglish)
{
    QTemporaryDir dir;
    AppSettings settings(dir.filePath("settings.ini"));
    settings.SetLanguage(1);
    CMainFrame frame(settings);
    auto* tab = frame.findChild<QWidget*>("tabOutput");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->property("text").toString(), QString("Output"));
    frame.UpdateStatus();
    // The status pane's text when no device is connected, here in English.
    EXPECT_EQ(frame.Pane120()->text(), QString("USB:Disconnected"));
}

TEST(AppFonts, DialogFontsFallBackToInstalledChineseFonts)
{
    SetupFonts();
    // After SetupFonts, each of the three family names, Arial included, must give a font that
    // covers both characters.
    for (const char* family : {"宋体", "黑体", "Arial"}) {
        SCOPED_TRACE(family);
        const QFontMetrics metrics{QFont(QString::fromUtf8(family))};
        // 话 (mic) and 音 (sound) must have glyphs.
        EXPECT_TRUE(metrics.inFontUcs4(0x8BDD));
        EXPECT_TRUE(metrics.inFontUcs4(0x97F3));
    }
}

TEST(AppSettings, WindowPlacement_RoundTripsAndDamagedValuesGiveNone)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    {
        AppSettings settings(file);
        EXPECT_TRUE(settings.Placement().normal.isEmpty());
        EXPECT_FALSE(settings.Placement().maximised);
        // A negative x is kept as stored, as for a window on a screen left of the primary one.
        settings.SetPlacement({QRect(-1200, 35, 1100, 600), true, true});
    }
    const StoredPlacement back = AppSettings(file).Placement();
    EXPECT_EQ(back.normal, QRect(-1200, 35, 1100, 600));
    EXPECT_TRUE(back.maximised);
    EXPECT_TRUE(back.ribbonCollapsed);

    struct Case
    {
        const char* key;
        const char* value;
    };
    // Each case starts from a valid stored placement and damages one key under MainFrame: text,
    // empty, zero, negative, too large, or not an integer. Any one of these must make the whole
    // stored rectangle empty.
    const Case damaged[] = {
        {"x", "left"},      {"y", ""},      {"width", "0"},    {"height", "-40"},
        {"width", "99999"}, {"x", "40000"}, {"height", "1e3"},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        AppSettings(file).SetPlacement({QRect(10, 20, 1000, 540), false, false});
        QSettings(file, QSettings::IniFormat).setValue(QString("MainFrame/") + c.key, c.value);
        EXPECT_TRUE(AppSettings(file).Placement().normal.isEmpty());
    }
}

TEST(AppSettings, FirstStart_FollowsTheDesktopLanguageAndAStoredChoiceWins)
{
    struct Case
    {
        QStringList uiLanguages;
        int language;
    };
    // Only the first desktop language counts: Chinese in any spelling, "zh_SG" included, gives 0,
    // and anything else gives 1, as do "C", an empty list and look-alikes such as "zha" and
    // "zu-ZA".
    const Case cases[] = {
        {{"zh-CN", "en-US"}, 0}, {{"zh"}, 0},    {{"zh-Hant-TW"}, 0}, {{"zh_SG"}, 0},
        {{"en-GB", "zh-CN"}, 1}, {{"de-DE"}, 1}, {{"C"}, 1},          {{}, 1},
        {{"zu-ZA"}, 1},          {{"zha"}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageForLocales(c.uiLanguages), c.language)
            << c.uiLanguages.join(",").toStdString();
    }

    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    AppSettings settings(file);
    EXPECT_FALSE(settings.HasLanguage());
    // While nothing is stored, each first-start call sets the language, so 1 and then 0 both take
    // effect.
    settings.SetFirstStartLanguage(1);
    EXPECT_EQ(settings.Language(), 1);
    settings.SetFirstStartLanguage(0);
    EXPECT_EQ(settings.Language(), 0);
    // A stored choice wins over the desktop, either way.
    settings.SetLanguage(1);
    settings.SetFirstStartLanguage(0);
    EXPECT_EQ(settings.Language(), 1);
    AppSettings again(file);
    again.SetFirstStartLanguage(0);
    EXPECT_EQ(again.Language(), 1);
    // A language written into the file counts as a stored choice, so the first-start 1 is ignored.
    QSettings(file, QSettings::IniFormat).setValue("language", 0);
    AppSettings chinese(file);
    chinese.SetFirstStartLanguage(1);
    EXPECT_EQ(chinese.Language(), 0);
}

TEST(AppSettings, FileDialogs_OpenWhereTheirKindOfFileWasLastChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("modes"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("remotes"));
    const QString modes = QDir(dir.filePath("modes")).canonicalPath();
    AppSettings settings(dir.filePath("settings.ini"));
    CMainFrame frame(settings);
    EXPECT_EQ(LastFolder(FileKind::Mode), "");

    // The dialog of each kind opens in its own folder; the chosen file's folder is kept.
    const auto answerOpen = [](const QString& file, QString* shownIn) {
        QTimer::singleShot(0, [file, shownIn] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            *shownIn = QDir(dialog->directory()).canonicalPath();
            dialog->selectFile(file);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    // Creates the file empty so the open dialog can choose an existing file.
    QFile(modes + "/party.W6v9").open(QIODevice::WriteOnly);
    QString shownIn;
    answerOpen(modes + "/party.W6v9", &shownIn);
    EXPECT_EQ(frame.Ui().AskOpenModeFile(), (modes + "/party.W6v9").toStdString());
    // The second open must start in the folder of the file chosen the first time.
    answerOpen(modes + "/party.W6v9", &shownIn);
    frame.Ui().AskOpenModeFile();
    EXPECT_EQ(shownIn, modes);
    EXPECT_EQ(QString::fromStdString(LastFolder(FileKind::Mode)), modes);
    EXPECT_EQ(LastFolder(FileKind::Remote), "");
    // Stores the Remote folder straight from a path, without a dialog.
    RememberFolderOf(FileKind::Remote, dir.filePath("remotes/keys.remo").toStdString());

    // Kept across a restart; a folder that is gone gives none.
    AppSettings again(dir.filePath("settings.ini"));
    // Read back by the stored names "mode" and "remote".
    EXPECT_EQ(QDir(again.LastFolder("mode")).canonicalPath(), modes);
    EXPECT_EQ(QDir(again.LastFolder("remote")).canonicalPath(),
              QDir(dir.filePath("remotes")).canonicalPath());
    // Once the remotes folder is deleted, its stored folder reads as empty.
    ASSERT_TRUE(QDir(dir.filePath("remotes")).removeRecursively());
    EXPECT_EQ(LastFolder(FileKind::Remote), "");
}
