#pragma once

#include "settings/RegistryVariables.h"

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;

// A line edit with its caption label above it that keeps its text in the settings under NamedAs
// (its object name when NamedAs is empty). The text is restored by Loaded, kept current on every
// change and stored when the control is destroyed.
class TzelLabeledEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString NamedAs READ NamedAs WRITE SetNamedAs)
    Q_PROPERTY(QString EditLabelCaption READ EditLabelCaption WRITE SetEditLabelCaption)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)

public:
    explicit TzelLabeledEdit(QWidget* parent = nullptr);
    ~TzelLabeledEdit() override;

    QString NamedAs() const { return FNamedAs; }
    void SetNamedAs(const QString& name) { FNamedAs = name; }
    // The settings table's line for NamedAs; throws std::logic_error for a name it lacks.
    const orvane::SettingDefinition& SettingEntry();

    QString EditLabelCaption() const;
    void SetEditLabelCaption(const QString& caption);

    QString text() const;
    void setText(const QString& text);

    QLabel* EditLabel() const { return FLabel; }
    QLineEdit* Edit() const { return FEdit; }

    // Called once the window has set every property: takes the current text as the default and
    // shows the stored one.
    void Loaded();

signals:
    void textChanged(const QString& text);

private:
    void Change();

    QLabel* FLabel;
    QLineEdit* FEdit;
    QString FNamedAs;
    std::unique_ptr<orvane::TRegistryString> FRegistryString;
};
