#include "zelCheckBox.h"

#include <QSignalBlocker>

TzelCheckBox::TzelCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

TzelCheckBox::~TzelCheckBox()
{
    if (FRegistryBoolean)
        FRegistryBoolean->Value = isChecked();
    FRegistryBoolean.reset();
}

void TzelCheckBox::Loaded()
{
    if (FRegistryBoolean)
        return;
    if (FNamedAs.isEmpty())
        FNamedAs = objectName();
    FRegistryBoolean =
        std::make_unique<orvane::TRegistryBoolean>(FNamedAs.toStdString(), isChecked());
    const QSignalBlocker quiet(this);
    setChecked(FRegistryBoolean->Value);
}

void TzelCheckBox::Flush()
{
    if (!FRegistryBoolean)
        return;
    FRegistryBoolean->Value = isChecked();
    FRegistryBoolean->Save();
}
