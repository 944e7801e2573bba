// The groups the window offers and how each is asked, checked against the service's own names.
#include "service/GroupTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {
namespace {

TEST(GroupTableTest, TheThirteenComeFirstWithTheirFilesAndIridiumAsksForTheSatellitesOfToday)
{
    const std::vector<std::string> thirteen = {
        "Amateur", "Beidou",   "Galileo", "Geo",      "GLO-ops",  "GPS-ops", "Iridium",
        "Orbcomm", "Resource", "Science", "Starlink", "Stations", "Weather"};
    for (std::size_t i = 0; i < thirteen.size(); ++i) {
        SCOPED_TRACE(thirteen[i]);
        const GroupEntry& entry = GroupTable.at(i);
        std::string stem = thirteen[i];
        for (char& c : stem)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(entry.caption, thirteen[i]);
        EXPECT_EQ(entry.kind, GroupKind::Group);
        EXPECT_EQ(entry.fileStem, stem);
        EXPECT_EQ(entry.query, stem == "iridium" ? "iridium-NEXT" : stem);
    }
}

// The service's index of 2026-09-04 in its order, without active (the Active List) and
// iridium-NEXT (asked by "Iridium"); the thirteen's names in it are not listed twice.
TEST(GroupTableTest, TheRestFollowTheServicesIndexInItsOrderThenTheOperatorsData)
{
    const std::string index =
        "last-30-days stations visual analyst fengyun-1c-debris iridium-33-debris "
        "cosmos-2251-debris weather resource sar sarsat dmc tdrss argos planet spire geo "
        "SPECIAL gpz gpz-plus GROUP intelsat ses eutelsat telesat starlink oneweb qianfan "
        "hulianwang kuiper orbcomm globalstar amateur satnogs x-comm other-comm gnss gps-ops "
        "glo-ops galileo beidou sbas science geodetic engineering education military radar "
        "cubesat";
    std::set<std::string> thirteen;
    for (std::size_t i = 0; i < 13; ++i)
        thirteen.insert(std::string(GroupTable[i].fileStem));

    std::size_t next = 13;
    GroupKind kind = GroupKind::Group;
    std::istringstream names(index);
    for (std::string name; names >> name;) {
        if (name == "SPECIAL" || name == "GROUP") {
            kind = name == "SPECIAL" ? GroupKind::Special : GroupKind::Group;
            continue;
        }
        if (thirteen.count(name) > 0)
            continue;
        SCOPED_TRACE(name);
        ASSERT_LT(next, GroupTable.size());
        const GroupEntry& entry = GroupTable[next++];
        std::string caption = name;
        caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
        EXPECT_EQ(entry.caption, caption);
        EXPECT_EQ(entry.kind, kind);
        EXPECT_EQ(entry.query, name);
        EXPECT_EQ(entry.fileStem, name);
    }
    EXPECT_EQ(next, 13u + 35u);

    // Then the operators' own data of three of the groups, each under a file of its own.
    ASSERT_EQ(GroupTable.size(), next + 3);
    const struct {
        const char* query;
        const char* caption;
    } operators[] = {
        {"starlink", "Starlink (operator data)"},
        {"oneweb", "OneWeb (operator data)"},
        {"kuiper", "Kuiper (operator data)"},
    };
    for (const auto& expected : operators) {
        SCOPED_TRACE(expected.query);
        const GroupEntry& entry = GroupTable[next++];
        EXPECT_EQ(entry.caption, expected.caption);
        EXPECT_EQ(entry.kind, GroupKind::Supplemental);
        EXPECT_EQ(entry.query, expected.query);
        EXPECT_EQ(entry.fileStem, "sup-" + std::string(expected.query));
    }
}

// What the run and the list rely on of every entry: one item for each caption in any letter
// case, one question for each query, no two groups writing one file, and a stem that makes a
// file name on every system.
TEST(GroupTableTest, EveryEntryIsAskedOnceAndWritesAFileOfItsOwn)
{
    const auto lower = [](std::string_view text) {
        std::string lowered(text);
        for (char& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lowered;
    };
    std::set<std::string> captions;
    std::set<std::string> stems;
    std::set<std::pair<GroupKind, std::string>> queries;
    for (const GroupEntry& entry : GroupTable) {
        SCOPED_TRACE(std::string(entry.caption));
        EXPECT_TRUE(captions.insert(lower(entry.caption)).second);
        EXPECT_TRUE(stems.insert(std::string(entry.fileStem)).second);
        EXPECT_TRUE(queries.emplace(entry.kind, lower(entry.query)).second);
        EXPECT_EQ(FindGroupByCaption(entry.caption), &entry);
        EXPECT_TRUE(entry.kind == GroupKind::Group || entry.kind == GroupKind::Special ||
                    entry.kind == GroupKind::Supplemental);
        EXPECT_FALSE(entry.query.empty());
        ASSERT_FALSE(entry.fileStem.empty());
        // Lower case letters, digits and inner hyphens: no folder part, nothing a system
        // reads as special, no name that differs only in case from another's.
        for (const char c : entry.fileStem)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << c;
        EXPECT_NE(entry.fileStem.front(), '-');
        EXPECT_NE(entry.fileStem.back(), '-');
        for (const char* reserved : {"con", "prn", "aux", "nul", "com1", "lpt1"})
            EXPECT_NE(entry.fileStem, reserved);
    }
}

TEST(GroupTableTest, FindsACaptionInAnyLetterCaseAndNothingElse)
{
    EXPECT_EQ(FindGroupByCaption("glo-OPS"), &GroupTable[4]);
    EXPECT_EQ(FindGroupByCaption("STARLINK (operator DATA)"), &GroupTable[GroupTable.size() - 3]);
    for (const char* other : {"", "iridium-NEXT", "sup-starlink", "Starlink ", "Gpz plus"})
        EXPECT_EQ(FindGroupByCaption(other), nullptr) << other;
}

} // namespace
} // namespace orvane
