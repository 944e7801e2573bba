#pragma once

#include "settings/RegistryVariables.h"

#include <QObject>
#include <QString>

#include <memory>
#include <utility>

// The restore the self-persisting controls share. The value name is NamedAs, or the control's
// object name when that is empty; the setting is created once, with the control's current state
// as its default, and apply then shows the loaded value on the control.
template <class T, class Apply>
void RestoreSetting(const QObject& control, QString& namedAs,
                    std::unique_ptr<orvane::TRegistrySetting<T>>& setting, T current, Apply apply)
{
    if (setting)
        return;
    if (namedAs.isEmpty())
        namedAs = control.objectName();
    setting =
        std::make_unique<orvane::TRegistrySetting<T>>(namedAs.toStdString(), std::move(current));
    apply(setting->Value);
}
