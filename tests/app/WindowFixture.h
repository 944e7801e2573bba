#pragma once

#include "OrvaneForm.h"
#include "StoredSettings.h"
#include "service/GroupTable.h"
#include "support/TempDir.h"
#include "utils/DateTime.h"
#include "utils/Paths.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Failure messages show texts rather than their bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace orvane::test {

// The groups the window offers, in the order its list shows them.
inline const QStringList GroupCaptions = [] {
    QStringList captions;
    for (const GroupEntry& group : GroupTable)
        captions.append(QString::fromLatin1(group.caption.data(), group.caption.size()));
    return captions;
}();

// 29 June 2024, 14:05:09 UTC.
TDateTime FixedTime();

// A window test with its own settings store, program folder and current directory in a temporary
// folder, so that the user's settings and files are never touched.
class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // The window as the program opens it, with the clock given (NowUTC when empty) and an
    // environment that names only DataHome().
    std::unique_ptr<TFormOrvane> OpenWindow(const QStringList& arguments = {},
                                            Clock now = FixedTime);

    // Shows the window without its start-up fetch, which would ask the service of the settings,
    // for the tests of the controls alone.
    static void ShowWithoutStartupFetch(TFormOrvane& window);

    // Folders inside the temporary folder, each ending in a delimiter; created on first use.
    std::string Folder(const std::string& name) const;
    std::string ProgramFolder() const { return Folder("program"); }
    std::string WorkFolder() const { return Folder("work"); }
    // The user's data folder (XDG_DATA_HOME), not created.
    std::string DataHome() const { return temp_.File("data"); }
    // Where the group and historic files go while nobody has chosen a folder.
    std::string UsersDataFolder() const
    {
        return IncludeTrailingPathDelimiter(JoinPath(DataHome(), "orvane"));
    }

    TempDir temp_;
    // What the windows opened from now on wait after an automatic run and for another run's lock.
    std::chrono::milliseconds autoCloseDelay_ = FormOrvaneSetup().autoCloseDelay;
    std::chrono::milliseconds lockWait_ = FormOrvaneSetup().lockWait;
};

template <typename Control>
Control* Find(QWidget* window, const char* name)
{
    Control* control = window->findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The lines of a plain text edit.
QStringList Lines(QWidget* window, const char* memoName);

// A status line that ends a run ("21:40:05 UTC  Run done: ...") without its time; any other
// text as it is.
QString WithoutTime(const QString& status);

// Calls answer with the next modal window to open (a message box or the folder picker) while the
// caller is blocked in it.
void AnswerNextModal(std::function<void(QWidget*)> answer);

// Waits, processing events, until the condition holds; false at the time-out.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

} // namespace orvane::test
