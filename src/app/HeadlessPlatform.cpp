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

std::ostream* SchedulerLog()
{
#if defined(Q_OS_LINUX)
    return &std::cerr;
#else
    return nullptr;
#endif
}
