#include "elements/OmmEpoch.h"

#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane {

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Whether text begins as shape does: a digit where shape has "0", shape's character elsewhere.
// The text is at least as long as the shape.
bool HasShape(std::string_view text, std::string_view shape)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // A list holds an epoch a row: the first sixteen characters are checked at once.
    if (shape.size() >= 16) {
        const auto load = [](const char* at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        };
        const __m128i chars = load(text.data());
        const __m128i expected = load(shape.data());
        const __m128i zero = _mm_set1_epi8('0');
        const auto digitPlaces =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(expected, zero)));
        const auto digits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(chars, _mm_set1_epi8('0' - 1)),
                                            _mm_cmplt_epi8(chars, _mm_set1_epi8('9' + 1)))));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, expected)));
        if ((digits & digitPlaces) != digitPlaces || (same | digitPlaces) != 0xFFFFu)
            return false;
        i = 16;
    }
#endif
    for (; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '0' ? !digit : text[i] != shape[i])
            return false;
    }
    return true;
}

// The number of count digits at position p of text, which the caller has checked are digits.
int DigitsAt(std::string_view text, std::size_t p, std::size_t count)
{
    int value = 0;
    for (std::size_t i = p; i < p + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

} // namespace

std::optional<OmmEpoch> ParseOmmEpoch(std::string_view text)
{
    // YYYY-MM-DDThh:mm:ss, then ".f" to ".fffffffff" or nothing, then "Z" or nothing. A list holds
    // one epoch a row, so this is read without detours.
    constexpr std::string_view shape = "0000-00-00T00:00:00";
    if (text.size() < shape.size())
        return std::nullopt;
    if (!HasShape(text, shape))
        return std::nullopt;
    const int year = DigitsAt(text, 0, 4);
    const int month = DigitsAt(text, 5, 2);
    const int day = DigitsAt(text, 8, 2);
    const int hour = DigitsAt(text, 11, 2);
    const int minute = DigitsAt(text, 14, 2);
    const int second = DigitsAt(text, 17, 2);
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;

    // The service writes six fraction digits; a peer or mirror may write none to nine and end with
    // "Z". More than six are rounded half up to the microsecond, as the service rounds, so that the
    // same instant gives the same element lines whichever form it came in.
    std::string_view fraction = text.substr(shape.size());
    if (fraction.ends_with('Z'))
        fraction.remove_suffix(1);
    std::int64_t nanosecond = 0;
    if (!fraction.empty()) {
        const std::size_t digits = fraction.size() - 1;
        if (fraction[0] != '.' || digits < 1 || digits > 9)
            return std::nullopt;
        for (std::size_t i = 1; i <= 9; ++i) {
            const char ch = i <= digits ? fraction[i] : '0';
            if (ch < '0' || ch > '9')
                return std::nullopt;
            nanosecond = nanosecond * 10 + (ch - '0');
        }
    }

    constexpr int daysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    constexpr std::int64_t microsecondsPerDay = 86'400'000'000;
    OmmEpoch epoch;
    epoch.year = year;
    epoch.dayOfYear = daysBeforeMonth[month - 1] + day + (month > 2 && IsLeapYear(year));
    epoch.microsecondOfDay =
        ((hour * 60LL + minute) * 60 + second) * 1'000'000 + (nanosecond + 500) / 1000;
    // Rounding may carry into the next day, and from the last day into the next year.
    if (epoch.microsecondOfDay == microsecondsPerDay) {
        epoch.microsecondOfDay = 0;
        if (++epoch.dayOfYear > (IsLeapYear(year) ? 366 : 365)) {
            epoch.dayOfYear = 1;
            ++epoch.year;
        }
    }
    return epoch;
}

std::optional<std::string> TleEpochText(const OmmEpoch& epoch)
{
    // A unit of the eighth decimal of a day is 864 microseconds; exactly half a unit rounds up.
    std::int64_t fraction = (epoch.microsecondOfDay + 432) / 864;
    int year = epoch.year;
    int day = epoch.dayOfYear;
    if (fraction == 100'000'000) {
        fraction = 0;
        if (++day > (IsLeapYear(year) ? 366 : 365)) {
            day = 1;
            ++year;
        }
    }
    if (year < 1957 || year > 2056)
        return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%02d%03d.%08lld", year % 100, day,
                  static_cast<long long>(fraction));
    return std::string(text);
}

} // namespace orvane
