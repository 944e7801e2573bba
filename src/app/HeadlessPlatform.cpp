#include "HeadlessPlatform.h"

#include <QByteArray>
#include <QtGlobal>

#include <iostream>

bool WithoutDisplay()
{
#if defined(Q_OS_LINUX)
    return qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           !qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
#else
    return false;
#endif
}

void UseOffscreenPlatform()
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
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
