#pragma once

#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

// The built program started as a scheduler starts it, for the tests that run it whole.
namespace orvane::test {

// The program built beside the tests, or the one ORVANE_PROGRAM names (an installed package's).
const std::string& ProgramPath();

// Starts the program as cron or systemd would: no display and no Qt platform chosen, its settings
// in registryFolder, workFolder its current directory, its output passed on to the test's.
void StartScheduled(QProcess& program, const QStringList& arguments,
                    const std::string& registryFolder, const std::string& workFolder);

// The same in a session whose display is Qt's offscreen platform, where a window can open.
void StartOffscreen(QProcess& program, const QStringList& arguments,
                    const std::string& registryFolder, const std::string& workFolder);

// The lines of a log file the program wrote, each of which must end with CR LF.
std::vector<std::string> LogFileLines(const std::string& path);

} // namespace orvane::test
