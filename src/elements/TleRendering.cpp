#include "elements/TleRendering.h"

#include "elements/Alpha5.h"
#include "elements/ElementLineCheck.h"
#include "elements/ElementSet.h"

#include <algorithm>
#include <cstdio>

namespace orvane {

namespace {

constexpr std::size_t NameWidth = 24;

std::string RightAligned(std::string text, std::size_t width)
{
    return std::string(width - std::min(width, text.size()), ' ') + text;
}

// A value with a fixed number of decimals, rounded half up, right-aligned in width columns; a
// negative value keeps its sign.
std::optional<std::string> Fixed(const DecimalText& value, std::size_t width, int decimals)
{
    const auto places = static_cast<std::size_t>(decimals);
    std::string digits = ScaledDigits(value, decimals, Rounding::HalfUp);
    if (digits.size() <= places)
        digits = std::string(places + 1 - digits.size(), '0') + digits;
    const std::size_t point = digits.size() - places;
    std::string text = value.negative ? "-" : "";
    text.append(digits, 0, point).append(1, '.').append(digits, point);
    if (text.size() > width)
        return std::nullopt;
    return RightAligned(std::move(text), width);
}

// A value below one as its sign (a blank for a plus) and its decimals without the leading zero:
// " .00000353". A negative value keeps its sign even where it rounds to zero (or is a negative
// zero),
// "-.00000000", as the service writes it.
std::optional<std::string> SignedFraction(const DecimalText& value, int decimals)
{
    std::string digits = ScaledDigits(value, decimals, Rounding::HalfUp);
    if (digits.size() > static_cast<std::size_t>(decimals))
        return std::nullopt;
    return std::string(value.negative ? "-." : " .") +
           std::string(static_cast<std::size_t>(decimals) - digits.size(), '0') + digits;
}

// A value as a five-digit mantissa with an implied leading point and a one-digit exponent:
// " 80719-4" for .80718521E-4. A value too small for the exponent is written as zero.
std::optional<std::string> ExponentField(const DecimalText& value)
{
    if (value.IsZero())
        return " 00000+0";
    DecimalText mantissa = value;
    mantissa.exponent = 0;
    std::string digits = ScaledDigits(mantissa, 5, Rounding::HalfUp);
    int exponent = value.exponent;
    if (digits.size() > 5) { // .999995 became 1.00000
        digits.resize(5);
        ++exponent;
    }
    if (exponent < -9)
        return " 00000+0";
    if (exponent > 9)
        return std::nullopt;
    char text[16];
    std::snprintf(text, sizeof text, "%c%s%c%d", value.negative ? '-' : ' ', digits.c_str(),
                  exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return std::string(text);
}

// The eccentricity's first seven decimals, cut, not rounded: ".00035485" gives "0003548".
std::optional<std::string> EccentricityField(const DecimalText& value)
{
    std::string digits = ScaledDigits(value, 7, Rounding::Cut);
    if (value.negative && digits != "0")
        return std::nullopt;
    if (digits.size() > 7)
        return std::nullopt;
    return std::string(7 - digits.size(), '0') + digits;
}

// The international designator's eight columns from an OBJECT_ID such as "1999-068A": the
// year's last two digits, the launch number and the piece, padded with blanks; blanks for an
// empty or unexpected identifier.
std::string DesignatorField(std::string_view objectId)
{
    const auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    const auto isPieceLetter = [](char ch) { return ch >= 'A' && ch <= 'Z'; };
    bool wellFormed = objectId.size() >= 9 && objectId.size() <= 11 && objectId[4] == '-';
    for (std::size_t i = 0; wellFormed && i < objectId.size(); ++i) {
        if (i == 4)
            continue;
        wellFormed = i < 8 ? isDigit(objectId[i]) : isPieceLetter(objectId[i]);
    }
    if (!wellFormed)
        return std::string(8, ' ');
    std::string field(objectId.substr(2, 2));
    field.append(objectId.substr(5)).resize(8, ' ');
    return field;
}

std::string WithChecksum(std::string line)
{
    line += ElementLineCheckDigit(line);
    return line;
}

} // namespace

std::optional<ElementSet> RenderTle(const OmmRecord& record)
{
    const auto number = FormatAlpha5(record.catalogueNumber);
    const auto epoch = TleEpochText(record.epoch);
    const auto meanMotionDot = SignedFraction(record.meanMotionDot, 8);
    const auto meanMotionDdot = ExponentField(record.meanMotionDdot);
    const auto bstar = ExponentField(record.bstar);
    const auto inclination = Fixed(record.inclination, 8, 4);
    const auto ascendingNode = Fixed(record.ascendingNode, 8, 4);
    const auto eccentricity = EccentricityField(record.eccentricity);
    const auto argumentOfPericentre = Fixed(record.argumentOfPericentre, 8, 4);
    const auto meanAnomaly = Fixed(record.meanAnomaly, 8, 4);
    const auto meanMotion = Fixed(record.meanMotion, 11, 8);
    if (!number || !epoch || !meanMotionDot || !meanMotionDdot || !bstar || !inclination ||
        !ascendingNode || !eccentricity || !argumentOfPericentre || !meanAnomaly || !meanMotion)
        return std::nullopt;
    if (record.ephemerisType < 0 || record.ephemerisType > 9 || record.elementSetNumber < 0 ||
        record.revolutionNumber < 0)
        return std::nullopt;

    // The element set number and the revolution number keep their last four and five digits.
    const std::string setNumber = RightAligned(std::to_string(record.elementSetNumber % 10000), 4);
    const std::string revolution =
        RightAligned(std::to_string(record.revolutionNumber % 100000), 5);

    ElementSet set;
    set.name = TleNameLine(record.objectName);
    set.line1 = WithChecksum("1 " + *number + record.classification + ' ' +
                             DesignatorField(record.objectId) + ' ' + *epoch + ' ' +
                             *meanMotionDot + ' ' + *meanMotionDdot + ' ' + *bstar + ' ' +
                             static_cast<char>('0' + record.ephemerisType) + ' ' + setNumber);
    set.line2 = WithChecksum("2 " + *number + ' ' + *inclination + ' ' + *ascendingNode + ' ' +
                             *eccentricity + ' ' + *argumentOfPericentre + ' ' + *meanAnomaly +
                             ' ' + *meanMotion + revolution);
    return set;
}

std::string TleNameLine(std::string_view objectName)
{
    std::string line(objectName.substr(0, NameWidth));
    // Cut before a character of several bytes that would not fit whole.
    if (objectName.size() > NameWidth) {
        std::size_t end = NameWidth;
        while (end > 0 && (static_cast<unsigned char>(objectName[end]) & 0xC0) == 0x80)
            --end;
        line.resize(end);
    }
    BlankControlCharacters(line);
    line.resize(NameWidth, ' ');
    return line;
}

} // namespace orvane
