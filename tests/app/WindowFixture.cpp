#include "WindowFixture.h"

#include "settings/RegistryVariables.h"
#include "utils/Paths.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace orvane::test {

TDateTime FixedTime()
{
    return EncodeDateTime({2024, 6, 29, 14, 5, 9, 0});
}

WindowTest::WindowTest()
{
    qputenv("ORVANE_REGISTRY_DIR", QByteArray::fromStdString(Folder("registry")));
    SetExecutablePath(ProgramFolder() + "Orvane");
}

WindowTest::~WindowTest()
{
    qunsetenv("ORVANE_REGISTRY_DIR");
}

std::unique_ptr<TFormOrvane> WindowTest::OpenWindow(const QStringList& arguments, Clock now)
{
    FormOrvaneSetup setup;
    setup.arguments = arguments;
    setup.now = std::move(now);
    setup.currentDir = WorkFolder();
    setup.autoCloseDelay = autoCloseDelay_;
    setup.lockWait = lockWait_;
    setup.environment = [this](const std::string& name) {
        return name == "XDG_DATA_HOME" ? DataHome() : std::string();
    };
    return std::make_unique<TFormOrvane>(std::move(setup));
}

void WindowTest::ShowWithoutStartupFetch(TFormOrvane& window)
{
    window.show();
    // The fetch starts from this timer once events are processed, so it never fires.
    window.findChild<QTimer*>(QStringLiteral("TimerStartup"))->stop();
}

std::string WindowTest::Folder(const std::string& name) const
{
    const std::string folder = IncludeTrailingPathDelimiter(JoinPath(temp_.Path(), name));
    std::filesystem::create_directories(folder);
    return folder;
}

QStringList Lines(QWidget* window, const char* memoName)
{
    const QString text = Find<QPlainTextEdit>(window, memoName)->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

QString WithoutTime(const QString& status)
{
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d UTC  "));
    const QRegularExpressionMatch match = time.match(status);
    return match.hasMatch() ? status.mid(match.capturedLength()) : status;
}

void AnswerNextModal(std::function<void(QWidget*)> answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start(10);
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace orvane::test
