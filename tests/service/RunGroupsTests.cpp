// Which groups a run asks for: the ticked captions, then the names typed in More groups, which
// are checked before they can reach a query or a file name.
#include "service/RunGroups.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

using ::testing::ElementsAreArray;

// caption|kind|query|stem, kind as G (GROUP=), S (SPECIAL=) or F (FILE=).
std::vector<std::string> Described(const RunGroups& run)
{
    std::vector<std::string> groups;
    for (const NamedGroup& group : run.groups) {
        const char* kind = group.kind == GroupKind::Group     ? "G"
                           : group.kind == GroupKind::Special ? "S"
                                                              : "F";
        groups.push_back(group.caption + "|" + kind + "|" + group.query + "|" + group.fileStem);
    }
    return groups;
}

struct RunGroupsCase {
    const char* name;
    std::vector<std::string> ticked;
    const char* moreGroups;
    std::vector<std::string> groups;
    std::vector<std::string> problems;
};

TEST(RunGroupsTest, TickedGroupsThenMoreGroupsEachFileOnceAndNoBadName)
{
    const RunGroupsCase cases[] = {
        {"ticked, in their order",
         {"Iridium", "glo-ops", "Gpz", "Kuiper (operator data)"},
         "",
         {"Iridium|G|iridium-NEXT|iridium", "GLO-ops|G|glo-ops|glo-ops", "Gpz|S|gpz|gpz",
          "Kuiper (operator data)|F|kuiper|sup-kuiper"},
         {}},
        {"good names, separated by commas and blanks",
         {},
         " iridium-33-debris,sup:starlink\tQianfan-2,,\r\nSUP:Kuiper ",
         {"iridium-33-debris|G|iridium-33-debris|iridium-33-debris",
          "sup:starlink|F|starlink|sup-starlink", "Qianfan-2|G|Qianfan-2|qianfan-2",
          "SUP:Kuiper|F|Kuiper|sup-kuiper"},
         {}},
        {"a file asked once, whoever names it first",
         {"Oneweb", "Iridium", "Oneweb"},
         "ONEWEB oneweb sup:oneweb iridium sup:ONEWEB",
         {"Oneweb|G|oneweb|oneweb", "Iridium|G|iridium-NEXT|iridium",
          "sup:oneweb|F|oneweb|sup-oneweb"},
         {}},
        {"bad names reach neither a query nor a file",
         {"Nothing"},
         "a/b ..\\x sup: sup:a_b x%20y gpz&FORMAT=csv \xC3\xBCmlaut NUL con.x lpt1 sup:nul",
         {"sup:nul|F|nul|sup-nul"},
         {"Groups: \"Nothing\" is no group of the list", "More groups: \"a/b\" is no group name",
          "More groups: \"..\\x\" is no group name", "More groups: \"sup:\" is no group name",
          "More groups: \"sup:a_b\" is no group name", "More groups: \"x%20y\" is no group name",
          "More groups: \"gpz&FORMAT=csv\" is no group name",
          "More groups: \"\xC3\xBCmlaut\" is no group name",
          "More groups: \"NUL\" is no group name", "More groups: \"con.x\" is no group name",
          "More groups: \"lpt1\" is no group name"}},
    };
    for (const RunGroupsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunGroups run = GroupsOfRun(c.ticked, c.moreGroups);
        EXPECT_THAT(Described(run), ElementsAreArray(c.groups));
        EXPECT_THAT(run.problems, ElementsAreArray(c.problems));
    }
}

// Names separated by blanks: count of them, each of length characters ("g-1", "g-2", ... padded
// with "x").
std::string Names(std::size_t count, std::size_t length)
{
    std::string names;
    for (std::size_t i = 1; i <= count; ++i) {
        std::string name = "g-" + std::to_string(i);
        name.resize(length, 'x');
        names += name + " ";
    }
    return names;
}

// A value beyond the bounds was not typed as a list of groups: it is one problem, whatever it
// holds, and no name of it is asked, not even the good ones; the ticked groups still are.
TEST(RunGroupsTest, MoreGroupsBeyondItsBoundsIsOneProblemAndAsksNothing)
{
    const std::string longName = std::string(LongestMoreGroupsName + 1, 'a');
    const struct {
        const char* name;
        std::string moreGroups;
        std::size_t groups;
        std::vector<std::string> problems;
    } cases[] = {
        {"as many names as allowed, as long as allowed",
         Names(MostMoreGroupsNames, LongestMoreGroupsName),
         MostMoreGroupsNames + 1,
         {}},
        {"one name too many",
         Names(MostMoreGroupsNames + 1, 5),
         1,
         {"More groups: 101 names, more than the 100 a run may ask; none is asked"}},
        {"a megabyte of bad names gives one line",
         Names(100'000, 10),
         1,
         {"More groups: 100000 names, more than the 100 a run may ask; none is asked"}},
        {"one character too long, named by its start",
         "iridium " + longName + " a/b",
         1,
         {"More groups: \"" + longName.substr(1) +
          "...\" (41 characters) is longer than 40 "
          "characters; none is asked"}},
        {"separators do not count", std::string(100'000, ',') + "iridium-33-debris", 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunGroups run = GroupsOfRun({"Iridium"}, c.moreGroups);
        EXPECT_EQ(run.groups.size(), c.groups);
        EXPECT_THAT(run.problems, ElementsAreArray(c.problems));
        EXPECT_FALSE(run.groups.front().fromMoreGroups);
        for (std::size_t i = 1; i < run.groups.size(); ++i)
            EXPECT_TRUE(run.groups[i].fromMoreGroups);
    }
}

} // namespace
} // namespace orvane
