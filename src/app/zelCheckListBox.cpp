#include "zelCheckListBox.h"

#include "FocusExit.h"
#include "SelfPersisting.h"
#include "utils/CommaText.h"

#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <vector>

namespace {

// Draws the items at a fixed height and reports the marks the user toggles; marks set by the
// program never pass through here.
class CheckItemDelegate : public QStyledItemDelegate {
public:
    CheckItemDelegate(QObject* parent, std::function<void(const QModelIndex&)> toggled)
        : QStyledItemDelegate(parent), toggled_(std::move(toggled))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TzelCheckListBox::ItemHeight};
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        const QVariant before = index.data(Qt::CheckStateRole);
        const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
        if (handled && index.data(Qt::CheckStateRole) != before)
            toggled_(index);
        return handled;
    }

private:
    std::function<void(const QModelIndex&)> toggled_;
};

} // namespace

TzelCheckListBox::TzelCheckListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new CheckItemDelegate(
        this, [this](const QModelIndex& index) { ClickCheck(item(index.row())); }));
}

TzelCheckListBox::~TzelCheckListBox() = default;

QString TzelCheckListBox::GetCheckedList() const
{
    return FRegistryString ? QString::fromStdString(FRegistryString->Value) : QString();
}

void TzelCheckListBox::SetCheckedList(const QString& text)
{
    if (!FRegistryString)
        return;
    FRegistryString->Value = text.toStdString();
    ApplyCheckedList();
}

const orvane::SettingDefinition& TzelCheckListBox::SettingEntry()
{
    return NamedSetting(*this, FNamedAs, orvane::SettingKind::Text);
}

void TzelCheckListBox::Loaded()
{
    RestoreSetting(*this, FNamedAs, FRegistryString, BuildCheckedList().toStdString(),
                   [this](const std::string&) { ApplyCheckedList(); });
}

void TzelCheckListBox::ClickCheck(QListWidgetItem* item)
{
    emit itemCheckClicked(item);
    if (FRegistryString)
        FRegistryString->Value = BuildCheckedList().toStdString();
}

void TzelCheckListBox::focusOutEvent(QFocusEvent* event)
{
    if (FRegistryString && LeavesForAnotherControl(*event))
        FRegistryString->Value = BuildCheckedList().toStdString();
    QListWidget::focusOutEvent(event);
}

QString TzelCheckListBox::BuildCheckedList() const
{
    std::vector<std::string> captions;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->checkState() == Qt::Checked)
            captions.push_back(item(i)->text().toStdString());
    }
    return QString::fromStdString(orvane::ToCommaText(captions));
}

void TzelCheckListBox::ApplyCheckedList()
{
    const QSignalBlocker quiet(this);
    const std::vector<std::string> names = orvane::FromCommaText(FRegistryString->Value);
    for (int i = 0; i < count(); ++i) {
        const QString caption = item(i)->text();
        bool named = false;
        for (const std::string& name : names) {
            if (caption.compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
                named = true;
        }
        item(i)->setCheckState(named ? Qt::Checked : Qt::Unchecked);
    }
}
