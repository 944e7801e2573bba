#include "CommandLineSwitch.h"
#include "HeadlessPlatform.h"
#include "HistoryView.h"
#include "OrvaneForm.h"
#include "QuietQtMessages.h"
#include "cli/CommandLine.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "settings/RegistryVariables.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QPushButton>
#include <QTimer>

#include <iostream>

namespace {

// ORVANE_SCREENSHOT=<file.png>: save a picture of the window (used to draw the documentation).
// Started by hand the window is drawn as first shown and the program quits without fetching
// anything; an automatic run is drawn once its run has ended, and then closes by itself.
void SaveScreenshotWhenAsked(TFormOrvane& window)
{
    const QString file = qEnvironmentVariable("ORVANE_SCREENSHOT");
    if (file.isEmpty())
        return;
    if (window.AutomaticMode()) {
        QObject::connect(&window, &TFormOrvane::runShown, &window,
                         [&window, file] { window.grab().save(file); });
        return;
    }
    QTimer::singleShot(
        0, &window, [&window, file] { QCoreApplication::exit(window.grab().save(file) ? 0 : 1); });
}

// ORVANE_HISTORY_SCREENSHOT=<file.png>: after an automatic run, also a picture of the history
// view with the orbit of the file first by name drawn (drawn anew whenever the window has shown
// how a fetch or run went, the last one kept).
void SaveHistoryScreenshotWhenAsked(TFormOrvane& window)
{
    const QString file = qEnvironmentVariable("ORVANE_HISTORY_SCREENSHOT");
    if (file.isEmpty() || !window.AutomaticMode())
        return;
    QObject::connect(&window, &TFormOrvane::runShown, &window, [&window, file] {
        auto* view = window.findChild<HistoryView*>();
        // The run closes the program once this returns: the listing is waited for here.
        QEventLoop listing;
        QObject::connect(view, &HistoryView::stepsCounted, &listing, &QEventLoop::quit);
        window.findChild<QPushButton*>(QStringLiteral("ButtonHistory"))->click();
        listing.exec();
        view->Table()->sortByColumn(HistoryView::File, Qt::AscendingOrder);
        view->Table()->setCurrentCell(0, HistoryView::File);
        QCoreApplication::processEvents();
        view->grab().save(file);
    });
}

// A build with the tests lets the program's tests shorten the time a box waits for a person
// (ORVANE_TEST_MESSAGE_MS), so that they do not wait it; a build of the program alone knows no
// such variable. The window's end already waits for nobody where nobody can see it.
void ShortenBoxesForTests([[maybe_unused]] FormOrvaneSetup& setup)
{
#ifdef ORVANE_TEST_DELAYS
    bool number = false;
    const int milliseconds = qEnvironmentVariableIntValue("ORVANE_TEST_MESSAGE_MS", &number);
    if (number && milliseconds > 0)
        setup.messageTimeout = std::chrono::milliseconds(milliseconds);
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    orvane::InitialiseRegistryGlobals(orvane::platform::ExecutablePath());

    // A command needs no window, nor any display: it is answered before Qt starts.
    const std::vector<std::string> arguments = orvane::platform::ProgramArguments(argc, argv);
    if (orvane::IsCommand(arguments)) {
        orvane::platform::UseParentConsole();
        return orvane::RunCommand(arguments, std::cout, std::cerr);
    }

    FormOrvaneSetup setup;
    for (int i = 1; i < argc; ++i)
        setup.arguments.append(QString::fromLocal8Bit(argv[i]));
    setup.schedulerLog = SchedulerLog();

    // Without a display only an unattended run can work; a window nobody sees would never end.
    if (WithoutDisplay()) {
        if (!FindCmdLineSwitch(setup.arguments, QStringLiteral("AUTO")) &&
            !FindCmdLineSwitch(setup.arguments, QStringLiteral("START"))) {
            std::cerr << "Orvane: the window needs a display (DISPLAY or WAYLAND_DISPLAY); "
                         "to run unattended without one, start Orvane /AUTO\n";
            return 2;
        }
        UseOffscreenPlatform();
    }
    ProvideRuntimeFolder();
    KeepQtNoiseOutOfStandardError();
    QApplication application(argc, argv);
    setup.autoCloseDelay =
        AutoCloseDelayUnder(QGuiApplication::platformName(), setup.autoCloseDelay);
    ShortenBoxesForTests(setup);
    application.setWindowIcon(QIcon(":/orvane.png"));
    application.setDesktopFileName("orvane");
    // The window may close while its work still ends, or before an automatic run: the program
    // ends when the window says nothing is left.
    application.setQuitOnLastWindowClosed(false);
    TFormOrvane FormOrvane(std::move(setup));
    QObject::connect(&FormOrvane, &TFormOrvane::closed, &application, &QCoreApplication::quit);
    FormOrvane.show();
    SaveScreenshotWhenAsked(FormOrvane);
    SaveHistoryScreenshotWhenAsked(FormOrvane);
    const int status = application.exec();
    return status != 0 ? status : FormOrvane.ExitStatus();
}
