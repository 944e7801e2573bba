// The main window: its controls on a first start, the defaults it takes from sibling programs, the
// start switches, the favourites memo, the folder pickers and the start-up fetch.
#include "WindowFixture.h"

#include "service/ActiveList.h"
#include "service/ServiceAddresses.h"
#include "platform/VersionInfo.h"
#include "settings/RegistryVariables.h"
#include "settings/SettingsTable.h"
#include "support/HttpTestServer.h"
#include "support/RealTestData.h"
#include "utils/CommaText.h"
#include "utils/DateTime.h"
#include "utils/Paths.h"
#include "zelCheckBox.h"
#include "zelCheckListBox.h"
#include "zelLabeledEdit.h"
#include "zelMemo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <functional>

namespace orvane::test {
namespace {

// Where a control sits in the client area; for a labelled edit, where its edit sits.
QRect ClientRect(QWidget* window, QWidget* control)
{
    if (auto* labeled = qobject_cast<TzelLabeledEdit*>(control))
        control = labeled->Edit();
    return {control->mapTo(window, QPoint(0, 0)), control->size()};
}

QString FocusedControlName()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && qobject_cast<TzelLabeledEdit*>(focused->parentWidget()))
        focused = focused->parentWidget();
    return focused ? focused->objectName() : QString();
}

class MainWindowTest : public WindowTest {};

TEST_F(MainWindowTest, FirstStartShowsEveryControlInPlaceWithItsDefaults)
{
    const std::unique_ptr<TFormOrvane> window = OpenWindow();
    ShowWithoutStartupFetch(*window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    EXPECT_EQ(window->size(), QSize(633, 374));
    EXPECT_EQ(window->font().pointSize(), 8);
    const QString sansSerif = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    EXPECT_EQ(window->font().family(),
              QFontDatabase::hasFamily("Tahoma") ? QString("Tahoma") : sansSerif);
    EXPECT_EQ(window->windowTitle().toStdString(),
              "Orvane  -  V" + platform::ProgramFileVersion() + "  -  From: Brenmoor");

    // Every control is laid out whole inside the window, none over another: the columns of
    // lists side by side, the folder rows and the buttons below them.
    struct Expected {
        const char* name;
        const char* kind;
        QString tooltip;
    };
    const QString groupFolder = QString::fromStdString(UsersDataFolder());
    const Expected controls[] = {
        {"LabelGroups", "QLabel", {}},
        {"CheckListBoxGroups", "TzelCheckListBox", {}},
        {"LabeledEditMoreGroups", "TzelLabeledEdit",
         "Further groups of the service, separated by commas or blanks; sup:name for an "
         "operator's own data"},
        {"LabelMyFavourites", "QLabel", "Enter NORAD numbers"},
        {"MemoMyFavourites", "TzelMemo", {}},
        {"LabeledEditFavouritesFilename", "TzelLabeledEdit", {}},
        {"LabelProcessLog", "QLabel", {}},
        {"MemoProcessLog", "QPlainTextEdit", {}},
        {"CheckBoxUseEumetsat", "TzelCheckBox", "Get Kepler data from EUMETSAT if possible"},
        {"CheckBoxAlpha5", "TzelCheckBox",
         "Also write satellites numbered 100000 and up into the group files, with Alpha-5 numbers "
         "(A0000 = 100000)"},
        {"LabeledEditSaveGroupPath", "TzelLabeledEdit", groupFolder},
        {"ButtonGroupSavePath", "QPushButton", "Choose the folder of the group data"},
        {"LabeledEditHistoricPath", "TzelLabeledEdit", {}},
        {"ButtonHistoricKeplerPath", "QPushButton",
         "Choose the folder of the historic Kepler data"},
        {"ButtonRun", "QPushButton", {}},
        {"ButtonClose", "QPushButton", {}},
    };
    const QRect client(QPoint(0, 0), window->size());
    std::vector<std::pair<const char*, QRect>> placed;
    for (const Expected& expected : controls) {
        SCOPED_TRACE(expected.name);
        QWidget* control = Find<QWidget>(window.get(), expected.name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->inherits(expected.kind)) << control->metaObject()->className();
        const QRect rect(control->mapTo(window.get(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(client.contains(rect));
        // A caption is never cut.
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(control))
            caption = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            caption = button->text();
        EXPECT_GE(rect.width(), control->fontMetrics().horizontalAdvance(caption.remove('&')));
        for (const auto& [other, otherRect] : placed)
            EXPECT_FALSE(rect.intersects(otherRect)) << "over " << other;
        placed.emplace_back(expected.name, rect);
        EXPECT_EQ(control->toolTip(), expected.tooltip);
    }
    const auto left = [&](const char* name) {
        return Find<QWidget>(window.get(), name)->mapTo(window.get(), QPoint(0, 0));
    };
    EXPECT_LT(left("CheckListBoxGroups").x(), left("MemoMyFavourites").x());
    EXPECT_LT(left("MemoMyFavourites").x(), left("MemoProcessLog").x());
    EXPECT_LT(left("LabeledEditMoreGroups").y(), left("LabeledEditSaveGroupPath").y());
    EXPECT_LT(left("LabeledEditSaveGroupPath").y(), left("LabeledEditHistoricPath").y());
    EXPECT_LT(left("ButtonRun").x(), left("ButtonClose").x());
    EXPECT_EQ(Find<QStatusBar>(window.get(), "StatusBar")->geometry().bottom(), client.bottom());

    const struct {
        const char* name;
        QString caption;
    } captions[] = {
        {"LabelGroups", "Select Satellite &Groups"},
        {"LabelMyFavourites", "My &Favourites"},
        {"LabelProcessLog", "Activity &log (times in UTC)"},
    };
    for (const auto& label : captions)
        EXPECT_EQ(Find<QLabel>(window.get(), label.name)->text(), label.caption);
    const struct {
        const char* name;
        QString label;
        QString text;
    } edits[] = {
        {"LabeledEditMoreGroups", "&More groups", ""},
        {"LabeledEditFavouritesFilename", "Save favourites to this f&ile", "MyFavourites.tle"},
        {"LabeledEditSaveGroupPath", "Save group &data to folder...", groupFolder},
        {"LabeledEditHistoricPath", "Location of &historic Kepler data", groupFolder},
    };
    for (const auto& edit : edits) {
        auto* control = Find<TzelLabeledEdit>(window.get(), edit.name);
        EXPECT_EQ(control->EditLabel()->text(), edit.label);
        EXPECT_LT(ClientRect(window.get(), control->EditLabel()).bottom(),
                  ClientRect(window.get(), control).top());
        EXPECT_EQ(control->text(), edit.text);
    }
    const auto* alpha5 = Find<TzelCheckBox>(window.get(), "CheckBoxAlpha5");
    EXPECT_EQ(alpha5->text(), "&Alpha-5 numbers");
    EXPECT_FALSE(alpha5->isChecked());
    const struct {
        const char* name;
        QString caption;
        bool enabled;
    } buttons[] = {
        {"ButtonGroupSavePath", "...", true},
        {"ButtonHistoricKeplerPath", "...", true},
        {"ButtonRun", "&Run", false},
        {"ButtonClose", "&Close", true},
    };
    for (const auto& button : buttons) {
        EXPECT_EQ(Find<QPushButton>(window.get(), button.name)->text(), button.caption);
        EXPECT_EQ(Find<QPushButton>(window.get(), button.name)->isEnabled(), button.enabled);
    }

    auto* groups = Find<TzelCheckListBox>(window.get(), "CheckListBoxGroups");
    ASSERT_EQ(groups->count(), GroupCaptions.size());
    for (int i = 0; i < groups->count(); ++i) {
        EXPECT_EQ(groups->item(i)->text(), GroupCaptions[i]);
        EXPECT_EQ(groups->item(i)->checkState(), Qt::Unchecked);
        EXPECT_EQ(groups->visualItemRect(groups->item(i)).height(), 13);
    }
    EXPECT_EQ(Lines(window.get(), "MemoMyFavourites"), QStringList({"25544", "43689"}));
    EXPECT_EQ(Lines(window.get(), "MemoProcessLog"),
              QStringList({"Jun-29 14:05:09: Program start"}));
    EXPECT_TRUE(Find<TzelCheckBox>(window.get(), "CheckBoxUseEumetsat")->isChecked());
    EXPECT_EQ(Find<TzelCheckBox>(window.get(), "CheckBoxUseEumetsat")->text(), "Use &EUMETSAT");
    EXPECT_TRUE(Find<QStatusBar>(window.get(), "StatusBar")->currentMessage().isEmpty());

    // The focus starts on the first control of the tab order, and Tab goes round the controls in
    // reading order: each column of lists top to bottom, then the rows below them; the disabled
    // Run button is passed over.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(FocusedControlName(), "CheckListBoxGroups");
    const QStringList expectedOrder = {"LabeledEditMoreGroups",
                                       "MemoMyFavourites",
                                       "LabeledEditFavouritesFilename",
                                       "ButtonHistory",
                                       "MemoProcessLog",
                                       "LabeledEditSaveGroupPath",
                                       "ButtonGroupSavePath",
                                       "CheckBoxUseEumetsat",
                                       "LabeledEditHistoricPath",
                                       "ButtonHistoricKeplerPath",
                                       "CheckBoxAlpha5",
                                       "ButtonClose",
                                       "CheckListBoxGroups"};
    QStringList order;
    for (int i = 0; i < expectedOrder.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(FocusedControlName());
    }
    EXPECT_EQ(order, expectedOrder);
}

// The controls find their defaults in the settings table by value name: a control whose name the
// table lacks, or lists as another kind, would start from nothing.
TEST_F(MainWindowTest, EverySelfPersistingControlIsAStoredSettingOfItsKind)
{
    const std::unique_ptr<TFormOrvane> window = OpenWindow();
    const auto expectListed = [](const QString& name, SettingKind kind) {
        SCOPED_TRACE(name.toStdString());
        const SettingDefinition* setting = FindSetting(name.toStdString());
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->kind, kind);
        EXPECT_EQ(setting->scope, SettingScope::Stored);
    };
    for (auto* control : window->findChildren<TzelCheckListBox*>())
        expectListed(control->NamedAs(), SettingKind::Text);
    for (auto* control : window->findChildren<TzelLabeledEdit*>())
        expectListed(control->NamedAs(), SettingKind::Text);
    for (auto* control : window->findChildren<TzelCheckBox*>())
        expectListed(control->NamedAs(), SettingKind::Boolean);
    for (auto* control : window->findChildren<TzelMemo*>())
        expectListed(control->NamedAs(), SettingKind::Text);
}

TEST_F(MainWindowTest, FirstStartStoresEverySettingWhenTheWindowIsDestroyed)
{
    EXPECT_FALSE(StoredValue("Groups"));
    OpenWindow().reset();

    const std::optional<platform::registry::Value> useEumetsat = StoredValue("UseEumetsat");
    ASSERT_TRUE(useEumetsat);
    EXPECT_EQ(useEumetsat->type, platform::registry::TypeDword);
    EXPECT_EQ(useEumetsat->data, (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(StoredText("Groups"), "");
    EXPECT_EQ(StoredText("SaveGroupPath"), UsersDataFolder());
    EXPECT_EQ(StoredText("HistoricPath"), UsersDataFolder());
    EXPECT_EQ(StoredText("FavouritesFilename"), "MyFavourites.tle");
    EXPECT_EQ(StoredText("MyFavourites"), "25544,43689");
}

// A line edit cuts its text at 32,767 characters; a longer stored value, cut in the middle of a
// name, would have been stored back cut at the close.
TEST_F(MainWindowTest, AStoredValueLongerThanALineEditHoldsIsShownAndStoredBackWhole)
{
    std::string moreGroups;
    while (moreGroups.size() <= 40'000)
        moreGroups += "iridium-33-debris-" + std::to_string(moreGroups.size()) + " ";
    StoreText("MoreGroups", moreGroups);

    auto window = OpenWindow();
    EXPECT_EQ(Find<TzelLabeledEdit>(window.get(), "LabeledEditMoreGroups")->text().toStdString(),
              moreGroups);
    window.reset();

    EXPECT_EQ(StoredText("MoreGroups"), moreGroups);
}

TEST_F(MainWindowTest, EmptySettingsAreFilledFromTheSiblingPrograms)
{
    const std::string corvathFolder = JoinPath(temp_.Path(), "corvath tle");
    std::filesystem::create_directories(corvathFolder);
    StoreSiblingText("Corvath", "TwoLineDataPath", corvathFolder);
    StoreSiblingText("Lunderby", "HistoricDataPath", temp_.File("no such folder"));
    StoreSiblingText("Lunderby", "MyFavourites", "5, 25544");

    const std::unique_ptr<TFormOrvane> window = OpenWindow();

    // Taken as it is, without a delimiter added; a folder that does not exist is not taken.
    EXPECT_EQ(Find<TzelLabeledEdit>(window.get(), "LabeledEditSaveGroupPath")->text().toStdString(),
              corvathFolder);
    EXPECT_EQ(Find<TzelLabeledEdit>(window.get(), "LabeledEditHistoricPath")->text().toStdString(),
              UsersDataFolder());
    EXPECT_EQ(Lines(window.get(), "MemoMyFavourites"), QStringList({"5", "25544"}));
}

TEST_F(MainWindowTest, ProgramFolderThatCannotBeWrittenGivesWayToTheUsersDataFolder)
{
    // Nothing stored, no sibling program, and a program folder in which nothing can be created.
    SetExecutablePath(JoinPath(temp_.Path(), "not there/Orvane"));

    const std::unique_ptr<TFormOrvane> window = OpenWindow();

    const std::string dataFolder = IncludeTrailingPathDelimiter(JoinPath(DataHome(), "orvane"));
    EXPECT_EQ(Find<TzelLabeledEdit>(window.get(), "LabeledEditSaveGroupPath")->text().toStdString(),
              dataFolder);
    EXPECT_EQ(Find<TzelLabeledEdit>(window.get(), "LabeledEditHistoricPath")->text().toStdString(),
              dataFolder);
    EXPECT_TRUE(std::filesystem::is_directory(dataFolder));
}

TEST_F(MainWindowTest, OwnSettingsWinOverSiblingsAndMissingFoldersAreKept)
{
    StoreSiblingText("Corvath", "TwoLineDataPath", Folder("corvath"));
    StoreSiblingText("Lunderby", "MyFavourites", "5");
    StoreText("SaveGroupPath", temp_.File("gone"));
    StoreText("MyFavourites", "");

    const std::unique_ptr<TFormOrvane> window = OpenWindow();

    EXPECT_EQ(Find<TzelLabeledEdit>(window.get(), "LabeledEditSaveGroupPath")->text().toStdString(),
              temp_.File("gone"));
    EXPECT_TRUE(Lines(window.get(), "MemoMyFavourites").isEmpty());

    // The log file cannot be written into the missing folder; the window closes all the same.
    ShowWithoutStartupFetch(*window);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Lines(window.get(), "MemoProcessLog").last().endsWith("Program close"));
    EXPECT_FALSE(std::filesystem::exists(temp_.File("gone")));
}

TEST_F(MainWindowTest, ASettingsFileThatIsNoExportIsLoggedAtStartAndLeftAsItIs)
{
    const std::string file = Folder("registry") + "HKEY_CURRENT_USER.reg";
    const std::string content = "Windows Registry Editor Version 5.00\r\n\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Brenmoor\\Orvane]\r\n"
                                "\"SaveGroupPath\"=\"C:\\TLE\"\r\n";
    WriteBytes(file, content);
    TakeSettingsProblems(); // whatever an earlier test of this process left

    std::unique_ptr<TFormOrvane> window = OpenWindow();

    const QStringList log = Lines(window.get(), "MemoProcessLog");
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].endsWith(": Program start"));
    EXPECT_TRUE(log[1].endsWith(QString::fromStdString(
        ": *** Settings file \"" + file +
        "\" is not a regedit export: line 4: unknown escape \\T in a text (a backslash is written "
        "\\\\). Defaults are used and nothing will be saved to it.")))
        << log[1].toStdString();
    EXPECT_EQ(Find<TzelLabeledEdit>(window.get(), "LabeledEditSaveGroupPath")->text().toStdString(),
              UsersDataFolder());
    window.reset();
    EXPECT_EQ(ReadBytes(file), content);
}

TEST_F(MainWindowTest, OnlyADashOrSlashSwitchNamedAutoOrStartSelectsAutomaticMode)
{
    const struct {
        QStringList arguments;
        bool automatic;
    } cases[] = {
        {{"/auto"}, true},   {{"-Auto"}, true}, {{"/START"}, true},    {{"x", "-start"}, true},
        {{}, false},         {{"AUTO"}, false}, {{"/autorun"}, false}, {{"/auto:1"}, false},
        {{"--auto"}, false}, {{"/"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const std::unique_ptr<TFormOrvane> window = OpenWindow(c.arguments);
        EXPECT_EQ(Lines(window.get(), "MemoProcessLog"),
                  QStringList({c.automatic ? "Jun-29 14:05:09: Program start (auto)"
                                           : "Jun-29 14:05:09: Program start"}));
    }
}

TEST_F(MainWindowTest, LeavingTheFavouritesNormalisesAndStoresThemAtOnce)
{
    const std::unique_ptr<TFormOrvane> window = OpenWindow();
    ShowWithoutStartupFetch(*window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* memo = Find<QPlainTextEdit>(window.get(), "MemoMyFavourites");
    memo->setFocus();
    memo->setPlainText("25544\n  900  \n25544\n899\nA1357\n100000\n340000\nISS\n43689\n25544 ISS");

    QTest::keyClick(memo, Qt::Key_Tab);

    EXPECT_EQ(FocusedControlName(), "LabeledEditFavouritesFilename");
    EXPECT_EQ(Lines(window.get(), "MemoMyFavourites"),
              QStringList({"00900", "25544", "43689", "100000", "101357"}));
    EXPECT_EQ(StoredText("MyFavourites"), "00900,25544,43689,100000,101357");
}

TEST_F(MainWindowTest, FavouritesTypedAreCleanedUpAndStoredHoweverTheWindowCloses)
{
    using Window = std::unique_ptr<TFormOrvane>;
    const struct {
        const char* how;
        std::function<void(Window&)> close;
    } ways[] = {
        // Closing the native window is what the close box and Alt+F4 do.
        {"close box or Alt+F4", [](Window& window) { window->windowHandle()->close(); }},
        {"Close button",
         [](Window& window) {
             QTest::mouseClick(Find<QPushButton>(window.get(), "ButtonClose"), Qt::LeftButton);
         }},
        {"end of the session",
         [](Window&) {
             QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                       Qt::DirectConnection);
         }},
        {"window destroyed while open", [](Window& window) { window.reset(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        StoreText("MyFavourites", "25544,43689");
        Window window = OpenWindow();
        ShowWithoutStartupFetch(*window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto* memo = Find<QPlainTextEdit>(window.get(), "MemoMyFavourites");
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, " 900");

        way.close(window);
        EXPECT_EQ(StoredText("MyFavourites"), "00900,25544,43689");
        if (window) {
            EXPECT_EQ(Lines(window.get(), "MemoMyFavourites"),
                      QStringList({"00900", "25544", "43689"}));
        }
    }

    // A list nobody changed is stored as it was loaded, not cleaned up.
    StoreText("MyFavourites", "5, 25544");
    OpenWindow()->close();
    EXPECT_EQ(StoredText("MyFavourites"), "5, 25544");
}

TEST_F(MainWindowTest, FolderPickerStartsAtTheFolderAndSetsItOnlyWhenConfirmed)
{
    const struct {
        const char* button;
        const char* edit;
        const char* title;
        const char* valueName;
    } pickers[] = {
        {"ButtonGroupSavePath", "LabeledEditSaveGroupPath", "Save group data to folder...",
         "SaveGroupPath"},
        {"ButtonHistoricKeplerPath", "LabeledEditHistoricPath", "Location of historic Kepler data",
         "HistoricPath"},
    };
    const std::string chosen = Folder("chosen folder");
    for (const auto& picker : pickers) {
        SCOPED_TRACE(picker.button);
        std::unique_ptr<TFormOrvane> window = OpenWindow();
        // The start-up fetch would otherwise fire inside the picker's own loop and put its error
        // box in the picker's place.
        ShowWithoutStartupFetch(*window);
        auto* edit = Find<TzelLabeledEdit>(window.get(), picker.edit);
        const QString before = edit->text();

        QString title;
        QString initialFolder;
        AnswerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->reject();
        });
        QTest::mouseClick(Find<QPushButton>(window.get(), picker.button), Qt::LeftButton);
        EXPECT_EQ(edit->text(), before);
        EXPECT_EQ(edit->toolTip(), before);

        AnswerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            initialFolder = dialog->directory().absolutePath();
            dialog->setDirectory(QString::fromStdString(chosen));
            static_cast<QDialog*>(dialog)->accept();
        });
        QTest::mouseClick(Find<QPushButton>(window.get(), picker.button), Qt::LeftButton);
        EXPECT_EQ(title, picker.title);
        EXPECT_EQ(initialFolder.toStdString() + "/", before.toStdString());
        EXPECT_EQ(edit->text().toStdString(), chosen);
        EXPECT_EQ(edit->toolTip().toStdString(), chosen);

        window.reset();
        EXPECT_EQ(StoredText(picker.valueName), chosen);
    }
}

// The start-up fetch runs as soon as the window is shown.
class StartupFetchTest : public WindowTest {
protected:
    QPushButton* RunButton(TFormOrvane* window) { return Find<QPushButton>(window, "ButtonRun"); }
    // Clicks Run and waits until the run has ended, as it works beside the window.
    void ClickRun(TFormOrvane* window)
    {
        QTest::mouseClick(RunButton(window), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return RunButton(window)->isEnabled(); }));
    }
    QString Status(TFormOrvane* window)
    {
        return Find<QStatusBar>(window, "StatusBar")->currentMessage();
    }
};

TEST_F(StartupFetchTest, FreshCacheIsReusedAndARunWithNothingChosenStillReportsGroups)
{
    std::filesystem::copy_file(RealTestDataPath("celestrak_active_2026-03.txt"),
                               WorkFolder() + ActiveListCacheName);
    StoreText("MyFavourites", "");
    StoreText("HistoricPath", Folder("historic"));
    StoreText("ElementsHost", RefusingHostPort());
    const std::unique_ptr<TFormOrvane> window = OpenWindow({}, NowUTC);
    window->show();

    ASSERT_TRUE(WaitFor([&] { return RunButton(window.get())->isEnabled(); }));
    EXPECT_EQ(Find<QStatusBar>(window.get(), "StatusBar")->toolTip(),
              "Active List has 14710 entries");
    const QString status = Status(window.get());
    EXPECT_NE(status, WithoutTime(status));
    EXPECT_EQ(WithoutTime(status), "Start-up fetch done: the Active List holds 14710 satellites");

    ClickRun(window.get());
    const QString runDone = "Run done: no groups, no favourites, no historic files";
    EXPECT_EQ(WithoutTime(Status(window.get())), runDone);
    QTest::mouseClick(Find<QPushButton>(window.get(), "ButtonClose"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());

    const QStringList lines = Lines(window.get(), "MemoProcessLog");
    QStringList messages;
    for (const QString& line : lines)
        messages.append(line.mid(17));
    ASSERT_EQ(messages.size(), 8);
    EXPECT_EQ(messages[0], "Program start");
    EXPECT_EQ(messages[1], "Get active list");
    EXPECT_TRUE(messages[2].startsWith("List from ") && messages[2].endsWith(" re-used"));
    EXPECT_EQ(messages[3], "... 14710 entries");
    EXPECT_EQ(messages[4], "Start-up fetch done: the Active List holds 14710 satellites");
    EXPECT_EQ(messages[5], "Get groups");
    EXPECT_EQ(messages[6], runDone);
    EXPECT_EQ(messages[7], "Program close");

    // The log file holds every line, each ended by CR LF; no group or favourites file appeared.
    EXPECT_EQ(ReadBytes(UsersDataFolder() + "Orvane.log"),
              (lines.join("\r\n") + "\r\n").toStdString());
    EXPECT_FALSE(FileExists(UsersDataFolder() + "MyFavourites.tle"));
}

TEST_F(StartupFetchTest, UnusableActiveListShowsTheAddressThenClosesTheWindow)
{
    // Fresh but far too small to be the whole list.
    WriteBytes(WorkFolder() + ActiveListCacheName,
               "ISS (ZARYA)\r\n"
               "1 25544U 98067A   24181.50000000  .00016717  00000-0  10270-3 0  9996\r\n"
               "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\r\n");
    StoreText("ElementsHost", "elements.example:8080");
    const std::unique_ptr<TFormOrvane> window = OpenWindow({}, NowUTC);

    QString text;
    QString caption;
    bool plain = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        plain = box->icon() == QMessageBox::NoIcon && box->buttons().size() == 1;
        box->button(QMessageBox::Ok)->click();
    });
    window->show();

    ASSERT_TRUE(WaitFor([&] { return RunButton(window.get())->isEnabled(); }));
    EXPECT_EQ(text, "https://elements.example:8080/NORAD/elements/gp.php?GROUP=active&FORMAT=csv");
    EXPECT_EQ(caption, "Could not get this file from elements.example:8080");
    EXPECT_TRUE(plain);
    EXPECT_FALSE(window->isVisible());
    const QStringList log = Lines(window.get(), "MemoProcessLog");
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log[log.size() - 3].mid(17),
              "*** Could not get this file from elements.example:8080: "
              "https://elements.example:8080/NORAD/elements/"
              "gp.php?GROUP=active&FORMAT=csv");
    EXPECT_EQ(log[log.size() - 2].mid(17), "Start-up fetch done: no usable Active List");
    EXPECT_TRUE(log.last().endsWith("Program close"));
    EXPECT_TRUE(FileExists(UsersDataFolder() + "Orvane.log"));
}

// A stored choice of the thirteen groups the list always had reads back unchanged. Every other
// item is reached and ticked from the keyboard, the list scrolling along; the run then asks each
// group in list order and the names typed in More groups after them, and the ticks come back by
// caption at the next start.
TEST_F(StartupFetchTest, EveryItemTickedIsAskedInListOrderAndComesBackByCaption)
{
    const QString oldThirteen = "Amateur,Beidou,Galileo,Geo,GLO-ops,GPS-ops,Iridium,Orbcomm,"
                                "Resource,Science,Starlink,Stations,Weather";
    const auto target = [](const GroupEntry& group) {
        const char* path = group.kind == GroupKind::Special ? "/NORAD/elements/gp.php?SPECIAL="
                           : group.kind == GroupKind::Supplemental
                               ? "/NORAD/elements/supplemental/sup-gp.php?FILE="
                               : "/NORAD/elements/gp.php?GROUP=";
        return path + std::string(group.query) + "&FORMAT=csv";
    };
    HttpTestServer server;
    const std::string body = ReadRealTestData("celestrak_gps-ops_2026-11-14_crlf.csv");
    std::vector<std::string> expected;
    for (const GroupEntry& group : GroupTable)
        expected.push_back(target(group));
    expected.push_back("/NORAD/elements/gp.php?GROUP=new-group&FORMAT=csv");
    for (const std::string& path : expected)
        server.Serve(path, body);
    std::filesystem::copy_file(RealTestDataPath("celestrak_active_2026-03.txt"),
                               WorkFolder() + ActiveListCacheName);
    StoreText("ElementsHost", server.HostPort());
    StoreText("MyFavourites", "");
    StoreText("HistoricPath", Folder("historic"));
    StoreText("Groups", oldThirteen.toStdString());
    const auto ticked = [](const TzelCheckListBox* list) {
        QStringList captions;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                captions.append(list->item(i)->text());
        }
        return captions;
    };
    {
        const std::unique_ptr<TFormOrvane> window = OpenWindow({}, NowUTC);
        auto* groups = Find<TzelCheckListBox>(window.get(), "CheckListBoxGroups");
        EXPECT_EQ(ticked(groups), GroupCaptions.mid(0, 13));
        EXPECT_EQ(groups->GetCheckedList(), oldThirteen);
        window->show();
        ASSERT_TRUE(WaitFor([&] { return RunButton(window.get())->isEnabled(); }));

        groups->setFocus();
        QTest::keyClick(groups, Qt::Key_Home);
        for (int i = 0; i < groups->count(); ++i) {
            if (i >= 13)
                QTest::keyClick(groups, Qt::Key_Space);
            if (i + 1 < groups->count())
                QTest::keyClick(groups, Qt::Key_Down);
        }
        EXPECT_EQ(ticked(groups), GroupCaptions);
        EXPECT_GT(groups->verticalScrollBar()->value(), 0);
        const QRect last = groups->visualItemRect(groups->item(groups->count() - 1));
        EXPECT_TRUE(last.top() >= 0 && last.bottom() < groups->viewport()->height());
        QTest::keyClicks(Find<TzelLabeledEdit>(window.get(), "LabeledEditMoreGroups")->Edit(),
                         "new-group, a/b");

        ClickRun(window.get());

        std::vector<std::string> requested;
        for (const ReceivedRequest& request : server.Requests())
            requested.push_back(request.target);
        EXPECT_EQ(requested, expected);
        for (const GroupEntry& group : GroupTable)
            EXPECT_TRUE(FileExists(UsersDataFolder() + std::string(group.fileStem) + ".tle"))
                << group.fileStem;
        EXPECT_EQ(Lines(window.get(), "MemoProcessLog")
                      .filter("*** More groups: \"a/b\" is no group name")
                      .size(),
                  1);
    }
    std::vector<std::string> captions;
    for (const QString& caption : GroupCaptions)
        captions.push_back(caption.toStdString());
    EXPECT_EQ(StoredText("Groups"), ToCommaText(captions));
    EXPECT_EQ(StoredText("MoreGroups"), "new-group, a/b");

    const std::unique_ptr<TFormOrvane> window = OpenWindow({}, NowUTC);
    EXPECT_EQ(ticked(Find<TzelCheckListBox>(window.get(), "CheckListBoxGroups")), GroupCaptions);
    EXPECT_EQ(Find<TzelLabeledEdit>(window.get(), "LabeledEditMoreGroups")->text(),
              "new-group, a/b");
}

TEST_F(StartupFetchTest, ARefusalStopsOneClickOfRunAndTheNextClickAsksAgain)
{
    HttpTestServer server;
    std::filesystem::copy_file(RealTestDataPath("celestrak_active_2026-03.txt"),
                               WorkFolder() + ActiveListCacheName);
    StoreText("ElementsHost", server.HostPort());
    StoreText("Groups", "Stations,Weather");
    StoreText("SaveGroupPath", Folder("groups"));
    StoreText("HistoricPath", Folder("historic"));
    StoreText("MyFavourites", "");
    const std::string stationsPath = "/NORAD/elements/gp.php?GROUP=stations&FORMAT=csv";
    const std::string weatherPath = "/NORAD/elements/gp.php?GROUP=weather&FORMAT=csv";
    TestAnswer tooMany;
    tooMany.status = 429;
    server.Answer(stationsPath, tooMany);
    server.Serve(weatherPath, ReadRealTestData("celestrak_weather_2026-05_crlf.tle"));
    const std::unique_ptr<TFormOrvane> window = OpenWindow({}, NowUTC);
    window->show();
    ASSERT_TRUE(WaitFor([&] { return RunButton(window.get())->isEnabled(); }));

    ClickRun(window.get());

    const std::string cause = server.HostPort() + " refused the last request (HTTP 429)";
    const QStringList log = Lines(window.get(), "MemoProcessLog");
    EXPECT_EQ(log.filter(QString::fromStdString("*** Group stations FAILED: " + cause)).size(), 1);
    EXPECT_EQ(log.filter(QString::fromStdString("*** Group weather not asked: " + cause)).size(),
              1);
    EXPECT_EQ(server.RequestCount(), 1);

    server.Serve(stationsPath, ReadRealTestData("celestrak_stations_2026-05_crlf.tle"));
    ClickRun(window.get());

    EXPECT_EQ(server.RequestCount(stationsPath), 2);
    EXPECT_EQ(server.RequestCount(weatherPath), 1);
    EXPECT_TRUE(FileExists(Folder("groups") + "weather.tle"));
}

// Started by hand the error box waits for the user; the unattended case is run with the program.
// Afterwards the status line says what failed, and Run fetches the list first and goes on.
TEST_F(StartupFetchTest, FailedRequestIsReportedAndRunThenFetchesTheListFirst)
{
    HttpTestServer server;
    const std::string activePath = "/NORAD/elements/gp.php?GROUP=active&FORMAT=csv";
    const std::string stationsPath = "/NORAD/elements/gp.php?GROUP=stations&FORMAT=csv";
    TestAnswer notThere;
    notThere.status = 404;
    server.Answer(activePath, notThere);
    server.Serve(stationsPath, ReadRealTestData("celestrak_stations_2026-05_crlf.tle"));
    StoreText("ElementsHost", server.HostPort());
    StoreText("Groups", "Stations");
    StoreText("SaveGroupPath", Folder("groups"));
    StoreText("HistoricPath", Folder("historic"));
    StoreText("MyFavourites", "");
    const std::unique_ptr<TFormOrvane> window = OpenWindow({}, NowUTC);

    QString reported;
    AnswerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        reported = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    window->show();

    ASSERT_TRUE(WaitFor([&] { return !reported.isEmpty(); }));
    ASSERT_TRUE(WaitFor([&] { return RunButton(window.get())->isEnabled(); }));
    EXPECT_TRUE(window->isVisible());
    QStringList log = Lines(window.get(), "MemoProcessLog");
    ASSERT_GE(log.size(), 3);
    EXPECT_TRUE(log[log.size() - 3].endsWith("Get active list"));
    EXPECT_EQ(log[log.size() - 2].mid(17), "*** Active List: " + reported);
    EXPECT_EQ(log.last().mid(17), "Start-up fetch done: no usable Active List");
    EXPECT_TRUE(reported.startsWith(
        QString::fromStdString("GET " + ActiveListUrl(server.HostPort(), "csv") + " failed: ")))
        << reported.toStdString();
    EXPECT_EQ(Status(window.get()), "Active List not obtained: " + reported);

    server.Serve(activePath, ReadRealTestData("celestrak_active_2026-03.txt"));
    ClickRun(window.get());

    log = Lines(window.get(), "MemoProcessLog");
    QStringList messages;
    for (const QString& line : log.mid(log.indexOf(QRegularExpression(".*Get active list")) + 1))
        messages.append(line.mid(17));
    const qsizetype again = messages.indexOf("Get active list");
    ASSERT_GE(again, 0) << log.join('\n').toStdString();
    EXPECT_EQ(messages.mid(again + 1, 2),
              QStringList({"Active List downloaded", "... 14710 entries"}));
    EXPECT_EQ(messages.mid(again + 3, 2), QStringList({"Get groups", "Getting group Stations"}));
    EXPECT_EQ(server.RequestCount(activePath), 2);
    EXPECT_TRUE(FileExists(Folder("groups") + "stations.tle"));
    EXPECT_TRUE(FileExists(WorkFolder() + ActiveListCacheName));
}

} // namespace
} // namespace orvane::test
