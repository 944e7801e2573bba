#include "elements/ElementAnswer.h"

#include "support/RealTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace orvane {
namespace {

using namespace std::string_literals;

// The first two sets of the service's TLE answer for the stations, CR LF after every line.
const std::string TwoSets = test::ReadRealTestData("celestrak_stations_2026-05_crlf.tle")
                                .substr(0, 2 * (24 + 69 + 69 + 3 * 2));
const std::size_t Line2Of1 = TwoSets.find("\r\n2 25544") + 2;

// The text with the first from replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    return text.replace(text.find(from), from.size(), to);
}

std::string WithLineFeeds(std::string text)
{
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

std::string WithCarriageReturns(std::string text)
{
    text = WithLineFeeds(std::move(text));
    std::replace(text.begin(), text.end(), '\n', '\r');
    return text;
}

struct JudgementCase {
    const char* what;
    std::string body;
    std::string problem; // empty for a list
};

void PrintTo(const JudgementCase& c, std::ostream* out)
{
    *out << c.what;
}

class ElementAnswerJudgement : public ::testing::TestWithParam<JudgementCase> {};

TEST_P(ElementAnswerJudgement, TellsAListFromWhatComesWithSuccessInstead)
{
    EXPECT_EQ(JudgeElementAnswer(GetParam().body).problem, GetParam().problem);
}

const std::string LoginPage = "<!DOCTYPE html>\r\n<html><head><title>Sign in to the hotel "
                              "network</title></head>\r\n<body><form>...</form></body></html>\r\n";
const std::string ProxyErrorPage = "\r\n<HTML><HEAD><TITLE>Proxy Error</TITLE></HEAD>\r\n"
                                   "<BODY>The gateway timed out.</BODY></HTML>\r\n";

INSTANTIATE_TEST_SUITE_P(
    Bodies, ElementAnswerJudgement,
    ::testing::Values(
        JudgementCase{"WholeSets", TwoSets, ""},
        JudgementCase{"LineFeeds", WithLineFeeds(TwoSets), ""},
        JudgementCase{"CarriageReturns", WithCarriageReturns(TwoSets), ""},
        JudgementCase{"Utf8Mark", "\xEF\xBB\xBF" + TwoSets, ""},
        JudgementCase{"Empty", "", "it holds no element set"},
        JudgementCase{"LoginPage", LoginPage, "line 1 is HTML"},
        JudgementCase{"Garbage", std::string(5000, 'x'), "line 1 is too long for a name"},
        // The blank first line is no name either; the page is told by it.
        JudgementCase{"ProxyErrorPage", ProxyErrorPage, "line 1 is empty where a name belongs"},
        JudgementCase{"NulAfterTheSecondSet", TwoSets + '\0' + "xx", "a NUL at byte 337"},
        JudgementCase{"Utf16", "\xFF\xFE" + TwoSets, "it is marked as UTF-16"},
        JudgementCase{"WrongCheckDigit", Replaced(TwoSets, "0  9998\r\n", "0  9997\r\n"),
                      "line 2 has a wrong check digit"},
        JudgementCase{"NumbersDiffer", Replaced(TwoSets, "2 25544", "2 25545"),
                      "line 3 has a wrong check digit"},
        JudgementCase{"NumbersDifferWithTheirCheckDigits",
                      Replaced(Replaced(TwoSets, "2 25544", "2 25545"), "569014\r\n", "569015\r\n"),
                      "lines 2 and 3 name different satellites"},
        JudgementCase{"LineCutShort", TwoSets.substr(0, Line2Of1 + 40),
                      "line 3 is no element line 2"},
        JudgementCase{"CutAfterALineEnd", TwoSets.substr(0, TwoSets.find("\r\n1 36086") + 2),
                      "the last set lacks an element line"},
        JudgementCase{"LastLineWithoutItsEnd", TwoSets.substr(0, TwoSets.size() - 2),
                      "line 6 has no line end: the answer was cut short"},
        JudgementCase{"ElementLineTooShort", Replaced(TwoSets, " 9998\r\n", "9998\r\n"),
                      "line 2 is no element line 1"},
        JudgementCase{"NotPlainAscii", Replaced(TwoSets, "98067A  ", "98067A\xC3\xA9"),
                      "line 2 is no element line 1"},
        JudgementCase{"WithoutNames", Replaced(TwoSets, "ISS (ZARYA)             \r\n", ""),
                      "line 1 is too long for a name"},
        JudgementCase{"EmptyLineBetweenSets", Replaced(TwoSets, "\r\nPOISK", "\r\n\r\nPOISK"),
                      "line 4 is empty where a name belongs"},
        JudgementCase{"CsvWhole", "NORAD_CAT_ID,EPOCH\r\n25544,2026-11-14T04:10:44\r\n", ""},
        JudgementCase{"CsvCutMidRow", "NORAD_CAT_ID,EPOCH\r\n25544,2026-11-14T04:10:44\r\n25545,20",
                      "the last row has no line end: the answer was cut short"},
        JudgementCase{"CsvWithNul", "NORAD_CAT_ID,EPOCH\r\n25544,20\0\r\n"s, "a NUL at byte 29"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ElementAnswerForm, IsToldByTheCsvHeader)
{
    EXPECT_TRUE(JudgeElementAnswer("OBJECT_NAME,NORAD_CAT_ID\r\nISS,25544\r\n").csv);
    EXPECT_FALSE(JudgeElementAnswer(TwoSets).csv);
}

// Every real answer of the service kept here, in either form, is a list.
TEST(ElementAnswerJudgement, TakesEveryRealAnswerOfTheService)
{
    for (const auto& entry : std::filesystem::directory_iterator(test::RealTestDataPath(""))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("celestrak_")) {
            EXPECT_EQ(JudgeElementAnswer(test::ReadRealTestData(name)).problem, "") << name;
        }
    }
}

} // namespace
} // namespace orvane
