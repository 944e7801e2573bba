#pragma once

#include "settings/RegistryVariables.h"
#include "settings/SettingsTable.h"

#include <QObject>
#include <QString>

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

// The settings table's line for a control: its NamedAs, or its object name when that is empty,
// in any letter case. A name the table lacks, or lists as another kind, is a mistake in the form
// that would store a value nothing reads: it throws at once instead.
inline const orvane::SettingDefinition& NamedSetting(const QObject& control, QString& namedAs,
                                                     orvane::SettingKind kind)
{
    if (namedAs.isEmpty())
        namedAs = control.objectName();
    const orvane::SettingDefinition* setting = orvane::FindSetting(namedAs.toStdString());
    if (!setting || setting->kind != kind)
        throw std::logic_error("The control " + control.objectName().toStdString() +
                               " is named as \"" + namedAs.toStdString() +
                               "\", which is no setting of its kind");
    return *setting;
}

// The restore the self-persisting controls share: the setting is created once, with the
// control's current state as its default, and apply then shows the loaded value on the control.
template <class T, class Apply>
void RestoreSetting(const QObject& control, QString& namedAs,
                    std::unique_ptr<orvane::TRegistrySetting<T>>& setting, T current, Apply apply)
{
    if (setting)
        return;
    constexpr orvane::SettingKind kind =
        std::is_same_v<T, bool> ? orvane::SettingKind::Boolean : orvane::SettingKind::Text;
    setting = std::make_unique<orvane::TRegistrySetting<T>>(
        NamedSetting(control, namedAs, kind).key, std::move(current));
    apply(setting->Value);
}
