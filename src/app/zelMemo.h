#pragma once

#include "settings/RegistryVariables.h"

#include <QPlainTextEdit>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A memo that keeps its lines, as comma text, in the settings under NamedAs (its object name when
// NamedAs is empty). When the user leaves it for another control its lines are cleaned up and
// stored; Flush does the same when they changed since; the memo stores what it last stored
// again when it is destroyed, since cleaning up may need a window that is gone by then.
class TzelMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString NamedAs READ NamedAs WRITE SetNamedAs)

public:
    // Gives the lines to show and store for the lines typed.
    using CleanUp = std::function<std::vector<std::string>(const std::vector<std::string>&)>;

    explicit TzelMemo(QWidget* parent = nullptr);
    ~TzelMemo() override;

    QString NamedAs() const { return FNamedAs; }
    void SetNamedAs(const QString& name) { FNamedAs = name; }
    // The settings table's line for NamedAs; throws std::logic_error for a name it lacks.
    const orvane::SettingDefinition& SettingEntry();

    void SetCleanUp(CleanUp cleanUp) { FCleanUp = std::move(cleanUp); }

    std::vector<std::string> Lines() const;

    // Loads the stored text, defaultText when none is stored, and shows it as lines. The default
    // is comma text rather than the lines shown, so that a list nobody edits is kept as it was
    // given even where the lines would store it otherwise.
    void Loaded(std::string defaultText);

public slots:
    // Cleans up and stores the lines now if they differ from what is stored.
    void Flush();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void CleanUpAndStore();

    QString FNamedAs;
    CleanUp FCleanUp;
    std::unique_ptr<orvane::TRegistryString> FRegistryString;
};
