#pragma once

#include "settings/RegistryVariables.h"

#include <QListWidget>
#include <QString>

#include <memory>

// A list of checkable items that keeps the captions of its checked items, as comma text, in the
// settings under NamedAs (its object name when NamedAs is empty). The marks are restored by
// Loaded; the stored text follows the user's toggles and is stored when the list is destroyed.
class TzelCheckListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(QString NamedAs READ NamedAs WRITE SetNamedAs)
    Q_PROPERTY(
        QString CheckedList READ GetCheckedList WRITE SetCheckedList STORED false DESIGNABLE false)

public:
    static constexpr int ItemHeight = 13;

    explicit TzelCheckListBox(QWidget* parent = nullptr);
    ~TzelCheckListBox() override;

    QString NamedAs() const { return FNamedAs; }
    void SetNamedAs(const QString& name) { FNamedAs = name; }
    // The settings table's line for NamedAs; throws std::logic_error for a name it lacks.
    const orvane::SettingDefinition& SettingEntry();

    // The stored text as it stands, not rebuilt from the marks; empty before Loaded.
    QString GetCheckedList() const;
    // Replaces the stored text and sets the marks from it; ignored before Loaded.
    void SetCheckedList(const QString& text);

    // Called once the window has added the items: takes the current marks as the default and
    // applies the stored ones without notifying anyone of the change.
    void Loaded();

signals:
    // The user toggled the mark of an item, by mouse or keyboard.
    void itemCheckClicked(QListWidgetItem* item);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ClickCheck(QListWidgetItem* item);
    QString BuildCheckedList() const;
    void ApplyCheckedList();

    QString FNamedAs;
    std::unique_ptr<orvane::TRegistryString> FRegistryString;
};
