// The controls that keep their own state in the settings: loading without notifying anyone,
// keeping the stored value current, and storing it when they are destroyed.
#include "WindowFixture.h"

#include "zelCheckBox.h"
#include "zelCheckListBox.h"
#include "zelLabeledEdit.h"
#include "zelMemo.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

namespace orvane::test {
namespace {

std::unique_ptr<TzelCheckListBox> GroupList(const QString& namedAs)
{
    auto box = std::make_unique<TzelCheckListBox>();
    box->setObjectName("CheckListBoxGroups");
    box->SetNamedAs(namedAs);
    for (const QString& caption : GroupCaptions)
        (new QListWidgetItem(caption, box.get()))->setCheckState(Qt::Unchecked);
    return box;
}

QStringList Checked(const TzelCheckListBox& box)
{
    QStringList captions;
    for (int i = 0; i < box.count(); ++i) {
        if (box.item(i)->checkState() == Qt::Checked)
            captions.append(box.item(i)->text());
    }
    return captions;
}

void ClickMark(TzelCheckListBox& box, int row)
{
    QStyleOptionViewItem option;
    option.initFrom(&box);
    option.rect = box.visualItemRect(box.item(row));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect mark =
        box.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &box);
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, mark.center());
}

void PressSpaceOn(TzelCheckListBox& box, int row)
{
    box.setCurrentRow(row);
    QTest::keyClick(&box, Qt::Key_Space);
}

class SelfPersistingControlTest : public WindowTest {};

TEST_F(SelfPersistingControlTest, StoredGroupsTickTheNamedItemsAndAreKeptAsStored)
{
    const struct {
        const char* stored;
        QStringList checked;
    } cases[] = {
        {"weather,geo", {"Geo", "Weather"}},
        {"GPS-ops Weather", {"GPS-ops", "Weather"}},
        {"\"Weather\",Nothing,WEATHER", {"Weather"}},
        {"Nothing", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreText("Groups", c.stored);
        std::unique_ptr<TzelCheckListBox> box = GroupList("Groups");
        QSignalSpy changes(box.get(), &QListWidget::itemChanged);

        box->Loaded();

        EXPECT_EQ(Checked(*box), c.checked);
        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(box->GetCheckedList(), c.stored);
        box.reset();
        EXPECT_EQ(StoredText("Groups"), c.stored);
    }
}

TEST_F(SelfPersistingControlTest, TogglingByMouseOrKeyboardGivesTheCheckedCaptionsInListOrder)
{
    const struct {
        const char* how;
        void (*toggle)(TzelCheckListBox&, int);
        int first;
        int second;
        const char* afterFirst;
    } cases[] = {
        {"mouse, Amateur then Weather", ClickMark, 0, 12, "Amateur"},
        {"keyboard, Weather then Amateur", PressSpaceOn, 12, 0, "Weather"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        StoreText("Groups", "");
        std::unique_ptr<TzelCheckListBox> box = GroupList("Groups");
        box->Loaded();
        box->show();
        QSignalSpy toggles(box.get(), &TzelCheckListBox::itemCheckClicked);

        c.toggle(*box, c.first);
        EXPECT_EQ(box->GetCheckedList(), c.afterFirst);
        c.toggle(*box, c.second);
        EXPECT_EQ(box->GetCheckedList(), "Amateur,Weather");
        EXPECT_EQ(toggles.count(), 2);

        box.reset();
        EXPECT_EQ(StoredText("Groups"), "Amateur,Weather");
    }
}

TEST_F(SelfPersistingControlTest, LeavingTheListForAnotherControlRebuildsTheStoredText)
{
    // Switching to another window, closing this one or opening a menu is not leaving the list.
    const struct {
        Qt::FocusReason reason;
        const char* after;
    } cases[] = {
        {Qt::TabFocusReason, "Weather"},
        {Qt::MouseFocusReason, "Weather"},
        {Qt::ActiveWindowFocusReason, "weather nothing"},
        {Qt::PopupFocusReason, "weather nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        StoreText("Groups", "weather nothing");
        std::unique_ptr<TzelCheckListBox> box = GroupList("Groups");
        box->Loaded();

        QFocusEvent leave(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(box.get(), &leave);

        EXPECT_EQ(box->GetCheckedList(), c.after);
    }
}

TEST_F(SelfPersistingControlTest, CheckedListSetsTheMarksWithoutCountingAsAToggle)
{
    std::unique_ptr<TzelCheckListBox> notLoaded = GroupList("Groups");
    notLoaded->SetCheckedList("geo");
    EXPECT_TRUE(Checked(*notLoaded).isEmpty());
    EXPECT_EQ(notLoaded->GetCheckedList(), "");
    notLoaded.reset();
    EXPECT_FALSE(StoredValue("Groups"));

    std::unique_ptr<TzelCheckListBox> box = GroupList("Groups");
    box->Loaded();
    QSignalSpy toggles(box.get(), &TzelCheckListBox::itemCheckClicked);
    QSignalSpy changes(box.get(), &QListWidget::itemChanged);

    box->setProperty("CheckedList", "geo,STATIONS");

    EXPECT_EQ(Checked(*box), QStringList({"Geo", "Stations"}));
    EXPECT_EQ(box->property("CheckedList").toString(), "geo,STATIONS");
    EXPECT_EQ(toggles.count(), 0);
    EXPECT_EQ(changes.count(), 0);
}

// The memo stores cleaned-up lines when the user leaves it for another control, not when the
// window merely loses the focus; Flush stores only lines that differ from what is stored, so a
// list nobody edits stays in the form it was stored in.
TEST_F(SelfPersistingControlTest, TheMemoStoresItsCleanedLinesWhenLeftOrFlushedAfterAnEdit)
{
    const auto upperCase = [](const std::vector<std::string>& lines) {
        std::vector<std::string> cleaned;
        for (const std::string& line : lines)
            cleaned.push_back(QString::fromStdString(line).toUpper().toStdString());
        return cleaned;
    };
    const struct {
        Qt::FocusReason reason;
        const char* stored;
    } cases[] = {
        {Qt::TabFocusReason, "A,B"},
        {Qt::MouseFocusReason, "A,B"},
        {Qt::ActiveWindowFocusReason, "a, b"},
        {Qt::PopupFocusReason, "a, b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        StoreText("MyFavourites", "a, b");
        TzelMemo memo;
        memo.SetNamedAs("MyFavourites");
        memo.SetCleanUp(upperCase);
        memo.Loaded("default");
        memo.setPlainText("a\nb");

        QFocusEvent leave(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(&memo, &leave);
        EXPECT_EQ(StoredText("MyFavourites"), c.stored);
    }

    StoreText("MyFavourites", "a, b");
    {
        TzelMemo memo;
        memo.SetNamedAs("MyFavourites");
        memo.SetCleanUp(upperCase);
        memo.Loaded("default");
        EXPECT_EQ(memo.toPlainText(), "a\nb");
        memo.Flush();
        EXPECT_EQ(StoredText("MyFavourites"), "a, b");
        memo.appendPlainText("c");
        memo.Flush();
        EXPECT_EQ(memo.toPlainText(), "A\nB\nC");
    }
    EXPECT_EQ(StoredText("MyFavourites"), "A,B,C");
}

TEST_F(SelfPersistingControlTest, WithoutNamedAsEachControlStoresUnderItsOwnName)
{
    {
        std::unique_ptr<TzelCheckListBox> list = GroupList("");
        list->setObjectName("Groups");
        TzelLabeledEdit edit;
        edit.setObjectName("MoreGroups");
        TzelCheckBox check;
        check.setObjectName("Alpha5Groups");
        check.setChecked(true);
        list->Loaded();
        edit.Loaded();
        check.Loaded();
        EXPECT_EQ(list->NamedAs(), "Groups");

        PressSpaceOn(*list, 0);
        QTest::keyClicks(edit.Edit(), "typed");
        check.setChecked(false);
    }
    EXPECT_EQ(StoredText("Groups"), "Amateur");
    EXPECT_EQ(StoredText("MoreGroups"), "typed");
    const std::optional<platform::registry::Value> check = StoredValue("Alpha5Groups");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->type, platform::registry::TypeDword);
    EXPECT_EQ(check->data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

// A name the settings table lacks, or lists as another kind, would store a value that nothing
// reads: the control refuses to load, and nothing is stored.
TEST_F(SelfPersistingControlTest, AControlNamedAsNoSettingOfItsKindFailsToLoad)
{
    const auto expectRefused = [](auto& control, const QString& namedAs) {
        SCOPED_TRACE(namedAs.toStdString());
        control.SetNamedAs(namedAs);
        EXPECT_THROW(control.Loaded(), std::logic_error);
    };
    {
        TzelCheckBox check;
        expectRefused(check, "UseEumetsatt");
        TzelCheckBox textAsBoolean;
        expectRefused(textAsBoolean, "SaveGroupPath");
        TzelLabeledEdit booleanAsText;
        expectRefused(booleanAsText, "UseEumetsat");
        TzelLabeledEdit unnamed;
        unnamed.setObjectName("LabeledEditSomething");
        expectRefused(unnamed, "");
        std::unique_ptr<TzelCheckListBox> list = GroupList("CheckListBoxGroups");
        expectRefused(*list, "CheckListBoxGroups");
    }
    for (const char* name : {"UseEumetsatt", "SaveGroupPath", "UseEumetsat", "LabeledEditSomething",
                             "CheckListBoxGroups"})
        EXPECT_FALSE(StoredValue(name)) << name;
}

// The form may spell a value name in any letter case, as the registry compares names; the value
// is kept under the table's spelling.
TEST_F(SelfPersistingControlTest, ANamedAsInAnotherLetterCaseStoresUnderTheTablesName)
{
    {
        TzelLabeledEdit edit;
        edit.SetNamedAs("savegrouppath");
        edit.Loaded();
        QTest::keyClicks(edit.Edit(), "typed");
    }
    EXPECT_EQ(StoredText("SaveGroupPath"), "typed");
}

TEST_F(SelfPersistingControlTest, CheckBoxLoadsWithoutNotifyingAndFlushStoresAtOnce)
{
    StoreDword("UseEumetsat", 0);
    TzelCheckBox box;
    box.SetNamedAs("UseEumetsat");
    box.setChecked(true);
    QSignalSpy toggled(&box, &QCheckBox::toggled);
    QSignalSpy clicked(&box, &QCheckBox::clicked);

    box.Loaded();

    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_EQ(clicked.count(), 0);

    box.click();
    box.Flush();
    ASSERT_TRUE(StoredValue("UseEumetsat"));
    EXPECT_EQ(StoredValue("UseEumetsat")->data, (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

TEST_F(SelfPersistingControlTest, WindowSettingsChangedByTheUserComeBackAtTheNextStart)
{
    {
        const std::unique_ptr<TFormOrvane> window = OpenWindow();
        ShowWithoutStartupFetch(*window);
        QTest::mouseClick(Find<TzelCheckBox>(window.get(), "CheckBoxUseEumetsat"), Qt::LeftButton);
        QTest::mouseClick(Find<TzelCheckBox>(window.get(), "CheckBoxAlpha5"), Qt::LeftButton);
        Find<TzelLabeledEdit>(window.get(), "LabeledEditFavouritesFilename")->Edit()->clear();
        PressSpaceOn(*Find<TzelCheckListBox>(window.get(), "CheckListBoxGroups"), 3);
    }
    const std::optional<platform::registry::Value> useEumetsat = StoredValue("UseEumetsat");
    ASSERT_TRUE(useEumetsat);
    EXPECT_EQ(useEumetsat->type, platform::registry::TypeDword);
    EXPECT_EQ(useEumetsat->data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    ASSERT_TRUE(StoredValue("Alpha5Groups"));
    EXPECT_EQ(StoredValue("Alpha5Groups")->data, (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(StoredText("FavouritesFilename"), "");
    EXPECT_EQ(StoredText("Groups"), "Geo");

    const std::unique_ptr<TFormOrvane> window = OpenWindow();
    EXPECT_FALSE(Find<TzelCheckBox>(window.get(), "CheckBoxUseEumetsat")->isChecked());
    EXPECT_TRUE(Find<TzelCheckBox>(window.get(), "CheckBoxAlpha5")->isChecked());
    EXPECT_EQ(Find<TzelLabeledEdit>(window.get(), "LabeledEditFavouritesFilename")->text(), "");
    EXPECT_EQ(Checked(*Find<TzelCheckListBox>(window.get(), "CheckListBoxGroups")),
              QStringList({"Geo"}));
}

} // namespace
} // namespace orvane::test
