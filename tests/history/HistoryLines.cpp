/*
 * Builds the two lines of an element set from fixed text and the few fields the tests vary, and
 * closes each with its check digit.
 */
#include "HistoryLines.h"

#include "elements/ElementLineCheck.h"

#include <cstdio>

namespace orvane::test {

namespace {

std::string WithCheckDigit(std::string line)
{
    // The 0 holds the digit's place, so the function gets a line of full length, 69 characters.
    line.push_back(ElementLineCheckDigit(line + "0"));
    return line;
}

} // namespace

std::string HistoryLine1(const std::string& number, const std::string& epoch)
{
    return WithCheckDigit("1 " + number + "U 98067A   " + epoch +
                          "  .00016717  00000-0  10270-3 0  999");
}

std::string HistoryLine2(const std::string& number, double inclination, double meanMotion)
{
    char fields[64];
    std::snprintf(fields, sizeof fields, " %8.4f 247.4627 0006703 130.5360 325.0288 %11.8f56353",
                  inclination, meanMotion);
    return WithCheckDigit("2 " + number + fields);
}

} // namespace orvane::test
