#include "cli/SettingChecks.h"

#include "elements/FavouriteNumbers.h"
#include "history/LateElements.h"
#include "platform/Files.h"
#include "service/GroupTable.h"
#include "service/ProxyAddress.h"
#include "service/RunGroups.h"
#include "settings/FavouritesFileName.h"
#include "settings/ServiceOrigin.h"
#include "utils/CommaText.h"
#include "utils/Paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <vector>

namespace orvane {

namespace {

CheckedSetting Refused(std::string reason)
{
    return {{}, std::move(reason)};
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '"').append(text).append(1, '"');
    return quoted;
}

CheckedSetting CheckGroups(const std::string& value)
{
    std::vector<const GroupEntry*> named;
    for (const std::string& item : FromCommaText(value)) {
        if (item.empty())
            continue;
        const GroupEntry* group = FindGroupByCaption(item);
        if (!group) {
            std::string captions;
            for (const GroupEntry& listed : GroupTable)
                captions += (captions.empty() ? "" : ", ") + std::string(listed.caption);
            return Refused("no group " + Quoted(item) + "; the groups are " + captions);
        }
        named.push_back(group);
    }
    // As the list stores its ticked items: by caption, in list order, each once.
    std::vector<std::string> ticked;
    for (const GroupEntry& group : GroupTable) {
        if (std::find(named.begin(), named.end(), &group) != named.end())
            ticked.emplace_back(group.caption);
    }
    return {ToCommaText(ticked), {}};
}

// As the run reads the names, which it would log as failures.
CheckedSetting CheckMoreGroups(const std::string& value)
{
    const RunGroups groups = GroupsOfRun({}, value);
    if (groups.problems.empty())
        return {value, {}};
    std::string problem = groups.problems.front();
    if (const std::string_view field = "More groups: "; problem.starts_with(field))
        problem.erase(0, field.size());
    // What the run would do about it; here the value is simply not stored.
    if (const std::string_view consequence = "; none is asked"; problem.ends_with(consequence))
        problem.erase(problem.size() - consequence.size());
    return Refused(problem);
}

CheckedSetting CheckFavourites(const std::string& value)
{
    std::vector<std::string> items;
    for (const std::string& item : FromCommaText(value)) {
        if (item.empty())
            continue;
        if (!FavouriteNumber(item))
            return Refused(Quoted(item) + " is not a catalogue number from " +
                           std::to_string(LowestFavouriteNumber) + " to " +
                           std::to_string(HighestFavouriteNumber));
        items.push_back(item);
    }
    return {ToCommaText(NormaliseFavouriteNumbers(items)), {}};
}

// Empty leaves the choice to the program at its next start. A relative path would depend on the
// folder the program happens to be started in.
CheckedSetting CheckFolder(const std::string& value)
{
    if (value.empty())
        return {value, {}};
    if (!std::filesystem::path(value).is_absolute())
        return Refused(Quoted(value) + " is not a whole path");
    if (!platform::DirectoryExists(value))
        return Refused(Quoted(value) + " is not an existing folder");
    return {value, {}};
}

// What a run can ask (HostValueProblem).
CheckedSetting CheckHost(const SettingDefinition& setting, const std::string& value)
{
    std::string reason = HostValueProblem(setting.key, value);
    if (reason.empty())
        return {value, {}};
    // The problem names the value already; the caller puts the name in front of the reason.
    if (const std::string name = std::string(setting.valueName) + " "; reason.starts_with(name))
        reason.erase(0, name.size());
    return Refused(reason);
}

CheckedSetting CheckElementsFormat(const std::string& value)
{
    std::string form = value;
    std::transform(form.begin(), form.end(), form.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (form != "csv" && form != "tle")
        return Refused(Quoted(value) + " is neither csv nor tle");
    return {form, {}};
}

// An address libcurl takes as a proxy: an optional scheme it knows, an optional login (which may
// hold any character, see SplitProxyLogin), a host and its port; a path or a query would be
// taken as part of the host by some and dropped by others.
CheckedSetting CheckProxy(const std::string& value)
{
    if (value.empty())
        return {value, {}};
    // Quoted without its login: what is refused goes to the screen and to logs.
    const std::string address = SplitProxyLogin(value).address;
    std::string_view hostAndPort = address;
    if (const std::size_t end = address.find("://"); end != std::string::npos) {
        constexpr std::string_view Schemes[] = {"http",    "https",  "socks4",
                                                "socks4a", "socks5", "socks5h"};
        const std::string scheme = AsciiLowerCase(address.substr(0, end));
        if (std::find(std::begin(Schemes), std::end(Schemes), scheme) == std::end(Schemes))
            return Refused(Quoted(address) + " cannot be used: a proxy is asked by http://, "
                                             "https://, socks4://, socks4a://, socks5:// or "
                                             "socks5h://");
        hostAndPort.remove_prefix(end + 3);
    }
    if (hostAndPort.ends_with('/'))
        hostAndPort.remove_suffix(1);
    // Proxies listen on no common port, and libcurl's guess (1080) rarely is the one.
    const std::size_t bracket = hostAndPort.rfind(']');
    const std::size_t colon = hostAndPort.rfind(':');
    const bool hasPort =
        colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket);
    if (!hasPort || !IsHostAndPort(hostAndPort))
        return Refused(Quoted(address) + " is not a proxy address: a host and its port are "
                                         "expected (http://host:port, a login optional: "
                                         "http://user:password@host:port)");
    return {value, {}};
}

CheckedSetting CheckFavouritesFilename(const std::string& value)
{
    const std::string problem = FavouritesFileNameProblem(value);
    if (!problem.empty())
        return Refused(problem);
    return {value, {}};
}

CheckedSetting CheckStaleAfterDays(const std::string& value)
{
    if (!StaleAfterDays(value))
        return Refused(Quoted(value) + " is not a whole number of days from 1 to 36500");
    return {value, {}};
}

CheckedSetting CheckBoolean(const std::string& value)
{
    if (value != "0" && value != "1")
        return Refused(Quoted(value) + " is neither 0 nor 1");
    return {value, {}};
}

CheckedSetting CheckOf(const SettingDefinition& setting, const std::string& value)
{
    switch (setting.check) {
    case SettingCheck::AnyText:
        return {value, {}};
    case SettingCheck::ZeroOrOne:
        return CheckBoolean(value);
    case SettingCheck::GroupCaptions:
        return CheckGroups(value);
    case SettingCheck::GroupNames:
        return CheckMoreGroups(value);
    case SettingCheck::CatalogueNumbers:
        return CheckFavourites(value);
    case SettingCheck::Folder:
        return CheckFolder(value);
    case SettingCheck::Host:
        return CheckHost(setting, value);
    case SettingCheck::ElementsFormat:
        return CheckElementsFormat(value);
    case SettingCheck::ProxyAddress:
        return CheckProxy(value);
    case SettingCheck::FileName:
        return CheckFavouritesFilename(value);
    case SettingCheck::DayCount:
        return CheckStaleAfterDays(value);
    }
    return Refused("has no check");
}

} // namespace

bool EmptyIsAValue(const SettingDefinition& setting)
{
    // An empty favourites list is a list without numbers; any other empty value would stand for
    // the default, which the program then uses in its place, or would be of no use at all.
    return setting.defaultValue.empty() || setting.key == Setting::MyFavourites;
}

CheckedSetting CheckSettingValue(const SettingDefinition& setting, const std::string& value)
{
    CheckedSetting checked;
    if (std::any_of(value.begin(), value.end(), [](unsigned char ch) { return ch < 32; }))
        checked = Refused("a value is one line of text");
    else if (value.empty() && !EmptyIsAValue(setting))
        checked = Refused("cannot be empty; its default is " + Quoted(setting.defaultValue));
    else
        checked = CheckOf(setting, value);
    if (!checked.error.empty())
        checked.error = std::string(setting.valueName) + ": " + checked.error;
    return checked;
}

} // namespace orvane
