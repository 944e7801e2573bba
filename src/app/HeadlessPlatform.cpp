#include "HeadlessPlatform.h"

#include <QByteArray>
#include <QtGlobal>

#include <iostream>

void UseOffscreenWhenHeadless()
{
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
#endif
}

bool IsShownOnADisplay(const QString& platformName)
{
    return platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal") &&
           platformName != QLatin1String("minimalegl");
}

std::chrono::milliseconds AutoCloseDelayUnder(const QString& platformName,
                                              std::chrono::milliseconds onDisplay)
{
    return IsShownOnADisplay(platformName) ? onDisplay : std::chrono::milliseconds(0);
}

std::ostream* SchedulerLog()
{
#if defined(Q_OS_LINUX)
    return &std::cerr;
#else
    return nullptr;
#endif
}
