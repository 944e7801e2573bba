#include "platform/UserLocale.h"

#include <cstring>
#include <string_view>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace orvane::platform {

namespace {

class LocaleHandle {
public:
    explicit LocaleHandle(locale_t handle) : handle_(handle) {}
    ~LocaleHandle()
    {
        if (handle_ != locale_t{})
            freelocale(handle_);
    }
    LocaleHandle(const LocaleHandle&) = delete;
    LocaleHandle& operator=(const LocaleHandle&) = delete;
    locale_t Get() const { return handle_; }
    bool IsValid() const { return handle_ != locale_t{}; }

private:
    locale_t handle_;
};

// Month names come in the locale's own character set ("fr_FR" is ISO-8859-1); the program
// works in UTF-8.
std::string ToUtf8(const char* text, const char* codeset)
{
    if (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0)
        return text;
    iconv_t converter = iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string input = text;
    std::string output(input.size() * 4, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size(), outLeft = output.size();
    std::size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1))
        return text;
    output.resize(output.size() - outLeft);
    return output;
}

// The character that follows the hour in the locale's time format: "%H.%M.%S" gives ".".
// The composite directives stand for their usual expansions.
std::string TimeSeparatorOf(std::string_view format)
{
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        std::size_t directive = i + 1;
        // Flags, width and the E and O modifiers may stand between "%" and the letter.
        while (directive < format.size() &&
               std::string_view("_-0^#EO123456789").find(format[directive]) !=
                   std::string_view::npos)
            ++directive;
        if (directive >= format.size())
            break;
        char letter = format[directive];
        if (letter == 'T' || letter == 'r' || letter == 'R')
            return ":";
        if (letter == 'H' || letter == 'I' || letter == 'k' || letter == 'l') {
            std::size_t next = directive + 1;
            if (next >= format.size() || format[next] == '%')
                return ":";
            // The separator may be one character of several bytes in UTF-8.
            std::size_t end = next + 1;
            if (static_cast<unsigned char>(format[next]) >= 0xC0)
                while (end < format.size() &&
                       (static_cast<unsigned char>(format[end]) & 0xC0) == 0x80)
                    ++end;
            return std::string(format.substr(next, end - next));
        }
        i = directive;
    }
    return ":";
}

LocaleTimeFormat FormatOf(locale_t locale)
{
    static constexpr nl_item MonthItems[12] = {ABMON_1, ABMON_2,  ABMON_3,  ABMON_4,
                                               ABMON_5, ABMON_6,  ABMON_7,  ABMON_8,
                                               ABMON_9, ABMON_10, ABMON_11, ABMON_12};
#ifdef __GLIBC__
    // CODESET belongs to LC_CTYPE; glibc records the character set of LC_TIME's own texts.
    const char* codeset = nl_langinfo_l(_NL_TIME_CODESET, locale);
#else
    const char* codeset = nl_langinfo_l(CODESET, locale);
#endif
    LocaleTimeFormat format;
    for (int i = 0; i < 12; ++i)
        format.shortMonthNames[i] = ToUtf8(nl_langinfo_l(MonthItems[i], locale), codeset);
    format.timeSeparator = ToUtf8(TimeSeparatorOf(nl_langinfo_l(T_FMT, locale)).c_str(), codeset);
    return format;
}

} // namespace

LocaleTimeFormat UserLocaleTimeFormat()
{
    if (auto user = NamedLocaleTimeFormat(""))
        return *user;
    return *NamedLocaleTimeFormat("C");
}

std::optional<LocaleTimeFormat> NamedLocaleTimeFormat(const std::string& name)
{
    LocaleHandle locale(newlocale(LC_TIME_MASK, name.c_str(), locale_t{}));
    if (!locale.IsValid())
        return std::nullopt;
    return FormatOf(locale.Get());
}

} // namespace orvane::platform
