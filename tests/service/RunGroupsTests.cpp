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
         {"Groups: \"Nothing\" is no group of the list",
          "More groups: \"a/b\" is no group name", "More groups: \"..\\x\" is no group name",
          "More groups: \"sup:\" is no group name", "More groups: \"sup:a_b\" is no group name",
          "More groups: \"x%20y\" is no group name",
          "More groups: \"gpz&FORMAT=csv\" is no group name",
          "More groups: \"\xC3\xBCmlaut\" is no group name", "More groups: \"NUL\" is no group name",
          "More groups: \"con.x\" is no group name", "More groups: \"lpt1\" is no group name"}},
    };
    for (const RunGroupsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunGroups run = GroupsOfRun(c.ticked, c.moreGroups);
        EXPECT_THAT(Described(run), ElementsAreArray(c.groups));
        EXPECT_THAT(run.problems, ElementsAreArray(c.problems));
    }
}

} // namespace
} // namespace orvane
