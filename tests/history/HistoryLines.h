#pragma once

#include <cstdio>
#include <string>

namespace orvane::test {

// A pair of sound element lines of the number (five characters, Alpha-5 too) at the epoch (the 14
// characters of the field) with the mean motion (rev/day) and inclination given: the orbits the
// tests of the history view need, whose every field is known.
std::string HistoryLine1(const std::string& number, const std::string& epoch);
std::string HistoryLine2(const std::string& number, double inclination, double meanMotion);

// A history of pairs at one a day from 2026 day 1 on (days 1 to 365 of each year), pair i with
// the mean motion meanMotion(i)
// and the inclination inclination(i): every line followed by CR LF, as the program writes it.
template <typename MeanMotion, typename Inclination>
std::string HistoryText(const std::string& number, int pairs, MeanMotion meanMotion,
                        Inclination inclination)
{
    std::string text;
    for (int i = 0; i < pairs; ++i) {
        char epoch[16];
        std::snprintf(epoch, sizeof epoch, "%02d%03d.50000000", (26 + i / 365) % 100, i % 365 + 1);
        text += HistoryLine1(number, epoch) + "\r\n" +
                HistoryLine2(number, inclination(i), meanMotion(i)) + "\r\n";
    }
    return text;
}

} // namespace orvane::test
