#include "zelCheckBox.h"

#include "SelfPersisting.h"

#include <QSignalBlocker>

TzelCheckBox::TzelCheckBox(QWidget* parent) : QCheckBox(parent) {}

TzelCheckBox::~TzelCheckBox()
{
    if (FRegistryBoolean)
        FRegistryBoolean->Value = isChecked();
    FRegistryBoolean.reset();
}

const orvane::SettingDefinition& TzelCheckBox::SettingEntry()
{
    return NamedSetting(*this, FNamedAs, orvane::SettingKind::Boolean);
}

void TzelCheckBox::Loaded()
{
    RestoreSetting(*this, FNamedAs, FRegistryBoolean, isChecked(), [this](bool checked) {
        const QSignalBlocker quiet(this);
        setChecked(checked);
    });
}

void TzelCheckBox::Flush()
{
    if (!FRegistryBoolean)
        return;
    FRegistryBoolean->Value = isChecked();
    FRegistryBoolean->Save();
}
