#include "zelLabeledEdit.h"

#include "SelfPersisting.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <limits>

TzelLabeledEdit::TzelLabeledEdit(QWidget* parent)
    : QWidget(parent), FLabel(new QLabel(this)), FEdit(new QLineEdit(this))
{
    FLabel->setObjectName("EditLabel");
    FEdit->setObjectName("Edit");
    // A stored value is shown whole, however long: the line edit's own limit would cut it, in
    // the middle of a name, and store the cut text at the close. Values are checked where used.
    FEdit->setMaxLength(std::numeric_limits<int>::max());
    FLabel->setBuddy(FEdit);
    // Laid out, the control takes the height its label and edit need at any font and scale.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(FLabel);
    layout->addWidget(FEdit);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusProxy(FEdit);
    setFocusPolicy(FEdit->focusPolicy());
    connect(FEdit, &QLineEdit::textChanged, this, &TzelLabeledEdit::Change);
}

TzelLabeledEdit::~TzelLabeledEdit() = default;

QString TzelLabeledEdit::EditLabelCaption() const
{
    return FLabel->text();
}

void TzelLabeledEdit::SetEditLabelCaption(const QString& caption)
{
    FLabel->setText(caption);
}

QString TzelLabeledEdit::text() const
{
    return FEdit->text();
}

void TzelLabeledEdit::setText(const QString& text)
{
    FEdit->setText(text);
}

const orvane::SettingDefinition& TzelLabeledEdit::SettingEntry()
{
    return NamedSetting(*this, FNamedAs, orvane::SettingKind::Text);
}

void TzelLabeledEdit::Loaded()
{
    RestoreSetting(*this, FNamedAs, FRegistryString, text().toStdString(),
                   [this](const std::string& stored) {
                       const QSignalBlocker quiet(FEdit);
                       FEdit->setText(QString::fromStdString(stored));
                   });
}

void TzelLabeledEdit::Change()
{
    emit textChanged(text());
    if (FRegistryString)
        FRegistryString->Value = text().toStdString();
}
