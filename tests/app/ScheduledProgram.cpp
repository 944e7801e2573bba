#include "ScheduledProgram.h"

#include "support/TempDir.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace orvane::test {

const std::string& ProgramPath()
{
    static const std::string path = qEnvironmentVariableIsEmpty("ORVANE_PROGRAM")
                                        ? std::string(ORVANE_PROGRAM)
                                        : qEnvironmentVariable("ORVANE_PROGRAM").toStdString();
    return path;
}

namespace {

void Start(QProcess& program, const QStringList& arguments, const std::string& registryFolder,
           const std::string& workFolder, bool offscreen)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    if (offscreen)
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ORVANE_REGISTRY_DIR", QString::fromStdString(registryFolder));
    environment.insert("LC_ALL", "C.UTF-8");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(workFolder));
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.start(QString::fromStdString(ProgramPath()), arguments);
    ASSERT_TRUE(program.waitForStarted());
}

} // namespace

void StartScheduled(QProcess& program, const QStringList& arguments,
                    const std::string& registryFolder, const std::string& workFolder)
{
    Start(program, arguments, registryFolder, workFolder, false);
}

void StartOffscreen(QProcess& program, const QStringList& arguments,
                    const std::string& registryFolder, const std::string& workFolder)
{
    Start(program, arguments, registryFolder, workFolder, true);
}

std::vector<std::string> LogFileLines(const std::string& path)
{
    const std::string text = ReadBytes(path);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_TRUE(text.ends_with("\r\n")) << path;
    return lines;
}

} // namespace orvane::test
