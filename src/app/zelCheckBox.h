#pragma once

#include "settings/RegistryVariables.h"

#include <QCheckBox>
#include <QString>

#include <memory>

// A check box that keeps its checked state in the settings under NamedAs (its object name when
// NamedAs is empty). The state is restored by Loaded and stored when the box is destroyed.
class TzelCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(QString NamedAs READ NamedAs WRITE SetNamedAs)

public:
    explicit TzelCheckBox(QWidget* parent = nullptr);
    ~TzelCheckBox() override;

    QString NamedAs() const { return FNamedAs; }
    void SetNamedAs(const QString& name) { FNamedAs = name; }
    // The settings table's line for NamedAs; throws std::logic_error for a name it lacks.
    const orvane::SettingDefinition& SettingEntry();

    // Called once the window has set every property: takes the current state as the default and
    // applies the stored one without notifying anyone of the change.
    void Loaded();

public slots:
    // Stores the current state now.
    void Flush();

private:
    QString FNamedAs;
    std::unique_ptr<orvane::TRegistryBoolean> FRegistryBoolean;
};
