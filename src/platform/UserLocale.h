#pragma once

#include <array>
#include <optional>
#include <string>

namespace orvane::platform {

// The parts of a locale that date-time stamps use.
struct LocaleTimeFormat {
    std::array<std::string, 12> shortMonthNames; // UTF-8, January first
    std::string timeSeparator;                   // ":" in most locales
};

// The user's locale (on POSIX: LC_TIME of the environment).
LocaleTimeFormat UserLocaleTimeFormat();

// A named locale ("fr_FR.UTF-8" on POSIX, "fr-FR" on Windows); nothing when the system lacks it.
std::optional<LocaleTimeFormat> NamedLocaleTimeFormat(const std::string& name);

} // namespace orvane::platform
