#include "QuietQtMessages.h"

#include "platform/RuntimeFolder.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdio>

namespace {

QtMessageHandler QtsOwnHandler = nullptr;

// Parts of messages that only say what Qt did in place of something nobody needs.
constexpr std::array SaysNothingToTheUser = {
    "XDG_RUNTIME_DIR",              // the session names no runtime folder
    "propagateSizeHints",           // the offscreen platform has no window manager to tell
    "This plugin does not support", // the same for raising, grabbing and moving a window
};

void PassOnWhatMatters(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    if (type == QtWarningMsg) {
        for (const char* part : SaysNothingToTheUser)
            if (message.contains(QLatin1String(part)))
                return;
    }
    if (QtsOwnHandler)
        QtsOwnHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

void KeepQtNoiseOutOfStandardError()
{
    QtsOwnHandler = qInstallMessageHandler(PassOnWhatMatters);
}

void ProvideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const std::string folder = orvane::platform::PrivateRuntimeFolder();
    if (!folder.empty())
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder));
}
