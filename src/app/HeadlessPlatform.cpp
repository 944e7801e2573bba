#include "HeadlessPlatform.h"

#include <QByteArray>
#include <QtGlobal>

#include <iostream>

bool WithoutDisplay()
{
#if defined(Q_OS_LINUX)
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           !qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
#else
    return false;
#endif
}

void UseOffscreenPlatform()
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

std::ostream* SchedulerLog()
{
#if defined(Q_OS_LINUX)
    return &std::cerr;
#else
    return nullptr;
#endif
}
