// What a person sees of the window itself: it grows and keeps its place, its marks read without
// colour, it names the favourites it drops, and it can be worked from the keyboard.
#include "WindowFixture.h"

#include "GroupItemMark.h"
#include "StoredSettings.h"
#include "service/ActiveList.h"
#include "support/HttpTestServer.h"
#include "support/RealTestData.h"
#include "zelCheckBox.h"
#include "zelCheckListBox.h"
#include "zelLabeledEdit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <set>

namespace orvane::test {
namespace {

class WindowLayoutTest : public WindowTest {
protected:
    // A window shown and laid out, without its start-up fetch.
    std::unique_ptr<TFormOrvane> ShownWindow()
    {
        std::unique_ptr<TFormOrvane> window = OpenWindow();
        ShowWithoutStartupFetch(*window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // A window whose start-up fetch reuses a fresh cached list, so that Run is soon offered.
    std::unique_ptr<TFormOrvane> ReadyWindow()
    {
        std::filesystem::copy_file(RealTestDataPath("celestrak_active_2026-03.txt"),
                                   WorkFolder() + ActiveListCacheName,
                                   std::filesystem::copy_options::overwrite_existing);
        StoreText("ElementsHost", RefusingHostPort());
        StoreText("MyFavourites", "");
        StoreText("HistoricPath", Folder("historic"));
        std::unique_ptr<TFormOrvane> window = OpenWindow({}, NowUTC);
        window->show();
        EXPECT_TRUE(
            WaitFor([&] { return Find<QPushButton>(window.get(), "ButtonRun")->isEnabled(); }));
        return window;
    }
    static QString LastLogged(TFormOrvane* window)
    {
        return Lines(window, "MemoProcessLog").last().mid(17);
    }
};

// The group list and the log take the room a larger window gives; the favourites keep their
// width. The window can be maximised.
TEST_F(WindowLayoutTest, ResizingGivesTheRoomToTheGroupListAndTheLog)
{
    const std::unique_ptr<TFormOrvane> window = ShownWindow();
    EXPECT_EQ(window->size(), QSize(633, 374));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_NE(window->minimumSize(), window->maximumSize());
    auto* groups = Find<TzelCheckListBox>(window.get(), "CheckListBoxGroups");
    auto* log = Find<QPlainTextEdit>(window.get(), "MemoProcessLog");
    auto* favourites = Find<QPlainTextEdit>(window.get(), "MemoMyFavourites");
    const QSize groupsBefore = groups->size();
    const QSize logBefore = log->size();
    const QSize favouritesBefore = favourites->size();

    window->resize(1000, 700);
    ASSERT_TRUE(WaitFor([&] { return log->width() > logBefore.width(); }));

    EXPECT_GT(groups->width(), groupsBefore.width());
    EXPECT_GT(groups->height(), groupsBefore.height() + 250);
    EXPECT_GT(log->width(), logBefore.width() + 200);
    EXPECT_GT(log->height(), logBefore.height() + 250);
    EXPECT_EQ(favourites->width(), favouritesBefore.width());
    // A long line wraps rather than hiding its end beyond a sideways scroll.
    EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

// The place and size the window closed with come back at the next start, unless they no longer
// fit on a screen, or the setting holds something else.
TEST_F(WindowLayoutTest, ThePlaceIsKeptBetweenStartsWhenItFitsAScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect kept(screen.x() + 20, screen.y() + 30, 700, 450);
    {
        const std::unique_ptr<TFormOrvane> window = ShownWindow();
        window->setGeometry(kept);
        ASSERT_TRUE(WaitFor([&] { return window->geometry() == kept; }));
        QTest::mouseClick(Find<QPushButton>(window.get(), "ButtonClose"), Qt::LeftButton);
    }
    EXPECT_EQ(StoredText("WindowPlacement"),
              QStringLiteral("%1,%2,700,450").arg(kept.x()).arg(kept.y()).toStdString());
    EXPECT_EQ(OpenWindow()->geometry(), kept);

    const std::string offScreen = std::to_string(screen.right() + 100) + ",10,700,450";
    for (const std::string& stored : {offScreen, std::string("20,30,700"), std::string("a,b,c,d"),
                                      std::string("20,30,0,450")}) {
        SCOPED_TRACE(stored);
        StoreText("WindowPlacement", stored);
        EXPECT_EQ(OpenWindow()->size(), QSize(633, 374));
    }
}

TEST_F(WindowLayoutTest, AMaximisedWindowOpensMaximisedAndKeepsItsNormalPlace)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal(screen.x() + 10, screen.y() + 10, 640, 400);
    StoreText("WindowPlacement",
              QStringLiteral("%1,%2,640,400").arg(normal.x()).arg(normal.y()).toStdString());
    StoreDword("WindowMaximised", 1);
    {
        const std::unique_ptr<TFormOrvane> window = ShownWindow();
        EXPECT_TRUE(window->isMaximized());
        QTest::mouseClick(Find<QPushButton>(window.get(), "ButtonClose"), Qt::LeftButton);
    }
    EXPECT_EQ(StoredText("WindowPlacement"),
              QStringLiteral("%1,%2,640,400").arg(normal.x()).arg(normal.y()).toStdString());
}

// Each mark differs from the others in shape, not in colour alone: their outlines (the alpha of
// their pictures) differ pairwise, and each has a name. No mark is drawn for no file, yet every
// item has the mark's room from the start, so that no caption moves when the marks appear.
TEST_F(WindowLayoutTest, MarksDifferInShapeAndNameWhatTheyMean)
{
    const auto outline = [](GroupMark mark) {
        const QImage picture = GroupMarkIcon(mark).pixmap(11, 11).toImage();
        QImage alpha(picture.size(), QImage::Format_Grayscale8);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                alpha.setPixel(x, y, qRgb(qAlpha(picture.pixel(x, y)), 0, 0));
        return alpha;
    };
    const GroupMark marks[] = {GroupMark::Current, GroupMark::Older, GroupMark::Failed};
    std::set<QString> names;
    for (GroupMark mark : marks) {
        EXPECT_NE(outline(mark), outline(GroupMark::None));
        for (GroupMark other : marks) {
            if (other != mark) {
                EXPECT_NE(outline(mark), outline(other));
            }
        }
        EXPECT_FALSE(GroupMarkName(mark).isEmpty());
        names.insert(GroupMarkName(mark));
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_TRUE(GroupMarkName(GroupMark::None).isEmpty());
    const QImage none = outline(GroupMark::None);
    EXPECT_TRUE(std::all_of(none.constBits(), none.constBits() + none.sizeInBytes(),
                            [](uchar a) { return a == 0; }));

    const std::unique_ptr<TFormOrvane> window = OpenWindow();
    auto* groups = Find<TzelCheckListBox>(window.get(), "CheckListBoxGroups");
    for (int i = 0; i < groups->count(); ++i)
        EXPECT_FALSE(groups->item(i)->icon().isNull()) << groups->item(i)->text().toStdString();
}

// Leaving the favourites box drops what stands for no number; the log and the status line name
// what was dropped, as the command line names what it refuses.
TEST_F(WindowLayoutTest, TheFavouritesDroppedAreNamed)
{
    const struct {
        QString typed;
        QString kept;
        QString said; // empty: nothing is said
    } cases[] = {
        {"12\nabc\n25544\n340000", "25544",
         "Favourites dropped: 12, abc, 340000 are not catalogue numbers from 900 to 339999"},
        {" x1 \n\n43689", "43689",
         "Favourites dropped: x1 is not a catalogue number from 900 to 339999"},
        {"43689\n\n25544\n", "25544\n43689", ""},
    };
    const std::unique_ptr<TFormOrvane> window = ShownWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* memo = Find<QPlainTextEdit>(window.get(), "MemoMyFavourites");
    auto* status = Find<QStatusBar>(window.get(), "StatusBar");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        status->clearMessage();
        const QString lastBefore = LastLogged(window.get());
        memo->setFocus();
        memo->setPlainText(c.typed);
        QTest::keyClick(memo, Qt::Key_Tab);

        EXPECT_EQ(memo->toPlainText(), c.kept);
        EXPECT_EQ(status->currentMessage(), c.said);
        EXPECT_EQ(LastLogged(window.get()), c.said.isEmpty() ? lastBefore : c.said);
    }
}

// Enter on the focused Run runs; every button, box and label has a mnemonic of its own, and the
// labels' mnemonics take the focus to their control.
TEST_F(WindowLayoutTest, TheWindowIsWorkedFromTheKeyboard)
{
    const std::unique_ptr<TFormOrvane> window = ReadyWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* run = Find<QPushButton>(window.get(), "ButtonRun");
    run->setFocus();
    QTest::keyClick(run, Qt::Key_Return);
    ASSERT_TRUE(WaitFor(
        [&] { return run->isEnabled() && LastLogged(window.get()).startsWith("Run done: "); }));

    std::set<QChar> letters;
    const auto mnemonic = [&](const QString& text) {
        SCOPED_TRACE(text.toStdString());
        const qsizetype at = text.indexOf('&');
        ASSERT_GE(at, 0);
        ASSERT_LT(at + 1, text.size());
        EXPECT_TRUE(letters.insert(text[at + 1].toLower()).second) << "used twice";
    };
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->text() != "...")
            mnemonic(button->text());
    for (auto* box : window->findChildren<TzelCheckBox*>())
        mnemonic(box->text());
    for (auto* edit : window->findChildren<TzelLabeledEdit*>())
        mnemonic(edit->EditLabelCaption());
    for (const char* name : {"LabelGroups", "LabelMyFavourites", "LabelProcessLog"})
        mnemonic(Find<QLabel>(window.get(), name)->text());

    const struct {
        Qt::Key key;
        const char* focused;
    } jumps[] = {{Qt::Key_F, "MemoMyFavourites"},
                 {Qt::Key_G, "CheckListBoxGroups"},
                 {Qt::Key_L, "MemoProcessLog"},
                 {Qt::Key_M, "Edit"}};
    for (const auto& jump : jumps) {
        SCOPED_TRACE(jump.focused);
        QTest::keyClick(window.get(), jump.key, Qt::AltModifier);
        ASSERT_TRUE(WaitFor(
            [&] {
                return QApplication::focusWidget() &&
                       QApplication::focusWidget()->objectName() == jump.focused;
            },
            2000));
    }
    EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), "LabeledEditMoreGroups");
}

} // namespace
} // namespace orvane::test
