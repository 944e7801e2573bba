#pragma once

#include "platform/SystemClock.h"
#include "platform/UserLocale.h"

#include <functional>
#include <string>
#include <string_view>

namespace orvane {

// Days since 30 December 1899 (day 0); the fraction is the time of day. Always UTC.
using TDateTime = double;

// A source of the current time, so that tests can set the clock.
using Clock = std::function<TDateTime()>;

constexpr TDateTime OneThirdOfADay = 1.0 / 3.0;

TDateTime EncodeDateTime(const platform::CalendarTime& fields);
platform::CalendarTime DecodeDateTime(TDateTime value);

// The system's clock now.
TDateTime NowUTC();

using FormatSettings = platform::LocaleTimeFormat;

// English month names and ":".
const FormatSettings& EnglishFormatSettings();

// The user's locale as it was when first asked for (read once per run).
const FormatSettings& UserFormatSettings();

// Formats with the pattern letters "mmm" (short month name), "dd", "hh", "nn" (minutes), "ss"
// and ":" (the locale's time separator); every other character stands for itself.
std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const FormatSettings& settings = UserFormatSettings());

} // namespace orvane
