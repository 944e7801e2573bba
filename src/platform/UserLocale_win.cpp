/*
 * Builds a locale's time format from GetLocaleInfoEx, fetching the short month names and the time
 * separator as wide text and converting each to UTF-8. Both public functions share one builder and
 * differ in how they come by the locale name.
 */
#include "platform/UserLocale.h"

#include "WideText_win.h"

#include <iterator>

namespace orvane::platform {

namespace {

std::string LocaleText(const wchar_t* locale, LCTYPE item)
{
    wchar_t text[LOCALE_NAME_MAX_LENGTH * 2];
    const int length = GetLocaleInfoEx(locale, item, text, static_cast<int>(std::size(text)));
    // The length counts the terminator, so "Jan" reports 4; 0 means failure and 1 an empty text,
    // and both give an empty string.
    return length > 1 ? win::ToUtf8(std::wstring_view(text, static_cast<std::size_t>(length - 1)))
                      : std::string();
}

LocaleTimeFormat TimeFormatOf(const wchar_t* locale)
{
    static constexpr LCTYPE monthItems[12] = {
        LOCALE_SABBREVMONTHNAME1,  LOCALE_SABBREVMONTHNAME2,  LOCALE_SABBREVMONTHNAME3,
        LOCALE_SABBREVMONTHNAME4,  LOCALE_SABBREVMONTHNAME5,  LOCALE_SABBREVMONTHNAME6,
        LOCALE_SABBREVMONTHNAME7,  LOCALE_SABBREVMONTHNAME8,  LOCALE_SABBREVMONTHNAME9,
        LOCALE_SABBREVMONTHNAME10, LOCALE_SABBREVMONTHNAME11, LOCALE_SABBREVMONTHNAME12,
    };
    LocaleTimeFormat format;
    for (std::size_t month = 0; month < 12; ++month)
        format.shortMonthNames[month] = LocaleText(locale, monthItems[month]);
    format.timeSeparator = LocaleText(locale, LOCALE_STIME);
    return format;
}

} // namespace

LocaleTimeFormat UserLocaleTimeFormat()
{
    return TimeFormatOf(LOCALE_NAME_USER_DEFAULT);
}

std::optional<LocaleTimeFormat> NamedLocaleTimeFormat(const std::string& name)
{
    const std::wstring locale = win::ToWide(name);
    // Windows takes an empty name for the invariant locale, so it is turned away before the
    // validity check.
    if (locale.empty() || !IsValidLocaleName(locale.c_str()))
        return std::nullopt;
    return TimeFormatOf(locale.c_str());
}

} // namespace orvane::platform
