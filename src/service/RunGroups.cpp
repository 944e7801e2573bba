/*
 * Turns the ticked captions and the free text of More groups into one ordered list of groups to
 * ask, plus the problems to log. Ticked captions are looked up in the table; the free text is
 * split, checked against its bounds as a whole, and then checked name by name. Both paths add
 * through the same filter on the file stem, so an earlier group keeps its file and a later one
 * that would write it is dropped.
 */
#include "service/RunGroups.h"

#include "utils/Paths.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

namespace orvane {

namespace {

constexpr std::string_view SupplementalMark = "sup:";
constexpr std::string_view SupplementalStemPrefix = "sup-";

// As in comma text, every character up to the blank separates.
bool IsSeparator(char c)
{
    return c == ',' || (static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32);
}

// The views point into text, which must outlive them. Neighbouring separators yield no empty
// names: in "a,, b" the second comma and the blank each find i equal to start, leaving "a" and
// "b".
std::vector<std::string_view> NamesOf(std::string_view text)
{
    std::vector<std::string_view> names;
    std::size_t start = 0;
    // Runs one step past the last character so that a name ending the text is closed too; the size
    // test comes first, so text[i] is not read there.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsSeparator(text[i])) {
            if (i > start)
                names.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return names;
}

bool IsGroupName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-';
    });
}

// "nul.tle" and the like name a device on Windows, not a file.
bool IsDeviceName(std::string_view stem)
{
    // Lower case is enough here because GroupOfName passes a stem it has already lowered.
    constexpr std::array<std::string_view, 4> devices = {"con", "prn", "aux", "nul"};
    if (std::find(devices.begin(), devices.end(), stem) != devices.end())
        return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
           stem[3] >= '0' && stem[3] <= '9';
}

std::optional<NamedGroup> GroupOfName(std::string_view written)
{
    // The mark counts in any letter case, and substr shortens itself for a text of under four
    // characters. "SUP:Starlink" gives the name "Starlink" and the stem "sup-starlink".
    const bool supplemental =
        AsciiLowerCase(written.substr(0, SupplementalMark.size())) == SupplementalMark;
    const std::string_view name = supplemental ? written.substr(SupplementalMark.size()) : written;
    const std::string stem =
        (supplemental ? std::string(SupplementalStemPrefix) : std::string()) + AsciiLowerCase(name);
    // The name is tested without its mark, whose colon would fail; a bare "sup:" leaves an empty
    // name and is rejected. The device test takes the whole stem, so "con" is refused while
    // "sup:con" passes as "sup-con".
    if (!IsGroupName(name) || IsDeviceName(stem))
        return std::nullopt;
    return NamedGroup{std::string(written),
                      supplemental ? GroupKind::Supplemental : GroupKind::Group, std::string(name),
                      stem, true};
}

// Why the value is beyond the bounds of More groups; none when it is within them.
std::optional<std::string> OutOfBounds(const std::vector<std::string_view>& names)
{
    // Names are counted as written, repeats included, since duplicates are dropped later: 100
    // pass, 101 do not.
    if (names.size() > MostMoreGroupsNames)
        return "More groups: " + std::to_string(names.size()) + " names, more than the " +
               std::to_string(MostMoreGroupsNames) + " a run may ask; none is asked";
    for (const std::string_view name : names) {
        if (name.size() > LongestMoreGroupsName)
            return "More groups: \"" + std::string(name.substr(0, LongestMoreGroupsName)) +
                   "...\" (" + std::to_string(name.size()) + " characters) is longer than " +
                   std::to_string(LongestMoreGroupsName) + " characters; none is asked";
    }
    return std::nullopt;
}

void AddUnlessItsFileIsTaken(std::vector<NamedGroup>& groups, NamedGroup group)
{
    // Stems are compared, not captions: "Stations" after "stations" has the same stem and is left
    // out without a problem being logged.
    const bool taken = std::any_of(groups.begin(), groups.end(), [&](const NamedGroup& earlier) {
        return earlier.fileStem == group.fileStem;
    });
    if (!taken)
        groups.push_back(std::move(group));
}

} // namespace

RunGroups GroupsOfRun(const std::vector<std::string>& tickedCaptions, std::string_view moreGroups)
{
    RunGroups run;
    for (const std::string& caption : tickedCaptions) {
        if (const GroupEntry* entry = FindGroupByCaption(caption))
            AddUnlessItsFileIsTaken(run.groups,
                                    {std::string(entry->caption), entry->kind,
                                     std::string(entry->query), std::string(entry->fileStem)});
        else
            run.problems.push_back("Groups: \"" + caption + "\" is no group of the list");
    }
    const std::vector<std::string_view> names = NamesOf(moreGroups);
    // Groups already added from the ticked captions stay in the run; just the names of More groups
    // are given up.
    if (auto problem = OutOfBounds(names)) {
        run.problems.push_back(std::move(*problem));
        return run;
    }
    for (const std::string_view written : names) {
        if (auto group = GroupOfName(written))
            AddUnlessItsFileIsTaken(run.groups, std::move(*group));
        else
            run.problems.push_back("More groups: \"" + std::string(written) +
                                   "\" is no group name");
    }
    return run;
}

std::string MoreGroupsNotAskedText(int notFoundAnswers, const std::vector<NamedGroup>& notAsked)
{
    std::string names;
    for (const NamedGroup& group : notAsked)
        names += (names.empty() ? "" : ", ") + group.caption;
    return "More groups: " + std::to_string(notFoundAnswers) +
           " answers of this run were 404 (no such group); not asked: " + names;
}

} // namespace orvane
