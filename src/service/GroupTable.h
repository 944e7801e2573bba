#pragma once

#include <array>
#include <string_view>

namespace orvane {

// How the element-set service is asked for a set of satellites: a group of its index
// (GROUP=), one of its special sets (SPECIAL=), or an operator's own data, its supplemental
// sets (sup-gp.php, FILE=).
enum class GroupKind { Group, Special, Supplemental };

// One item of the window's group list.
struct GroupEntry {
    std::string_view caption; // as the list shows it and the Groups setting stores it
    GroupKind kind;
    std::string_view query;    // the query value, spelt as the service spells it
    std::string_view fileStem; // lower case: the group file is <stem>.tle, and <stem>.csv
};

// Every group the program offers, in list order: the thirteen it always offered first, with the
// files they always had, then the rest of the service's index in the index's order, then the
// operators' data. The service dropped the group iridium; the satellites flying now are
// iridium-NEXT, so "Iridium" asks for those and programs reading iridium.tle get them.
inline constexpr auto GroupTable = std::to_array<GroupEntry>({
    {"Amateur", GroupKind::Group, "amateur", "amateur"},
    {"Beidou", GroupKind::Group, "beidou", "beidou"},
    {"Galileo", GroupKind::Group, "galileo", "galileo"},
    {"Geo", GroupKind::Group, "geo", "geo"},
    {"GLO-ops", GroupKind::Group, "glo-ops", "glo-ops"},
    {"GPS-ops", GroupKind::Group, "gps-ops", "gps-ops"},
    {"Iridium", GroupKind::Group, "iridium-NEXT", "iridium"},
    {"Orbcomm", GroupKind::Group, "orbcomm", "orbcomm"},
    {"Resource", GroupKind::Group, "resource", "resource"},
    {"Science", GroupKind::Group, "science", "science"},
    {"Starlink", GroupKind::Group, "starlink", "starlink"},
    {"Stations", GroupKind::Group, "stations", "stations"},
    {"Weather", GroupKind::Group, "weather", "weather"},
    {"Last-30-days", GroupKind::Group, "last-30-days", "last-30-days"},
    {"Visual", GroupKind::Group, "visual", "visual"},
    {"Analyst", GroupKind::Group, "analyst", "analyst"},
    {"Fengyun-1c-debris", GroupKind::Group, "fengyun-1c-debris", "fengyun-1c-debris"},
    {"Iridium-33-debris", GroupKind::Group, "iridium-33-debris", "iridium-33-debris"},
    {"Cosmos-2251-debris", GroupKind::Group, "cosmos-2251-debris", "cosmos-2251-debris"},
    {"Sar", GroupKind::Group, "sar", "sar"},
    {"Sarsat", GroupKind::Group, "sarsat", "sarsat"},
    {"Dmc", GroupKind::Group, "dmc", "dmc"},
    {"Tdrss", GroupKind::Group, "tdrss", "tdrss"},
    {"Argos", GroupKind::Group, "argos", "argos"},
    {"Planet", GroupKind::Group, "planet", "planet"},
    {"Spire", GroupKind::Group, "spire", "spire"},
    {"Gpz", GroupKind::Special, "gpz", "gpz"},
    {"Gpz-plus", GroupKind::Special, "gpz-plus", "gpz-plus"},
    {"Intelsat", GroupKind::Group, "intelsat", "intelsat"},
    {"Ses", GroupKind::Group, "ses", "ses"},
    {"Eutelsat", GroupKind::Group, "eutelsat", "eutelsat"},
    {"Telesat", GroupKind::Group, "telesat", "telesat"},
    {"Oneweb", GroupKind::Group, "oneweb", "oneweb"},
    {"Qianfan", GroupKind::Group, "qianfan", "qianfan"},
    {"Hulianwang", GroupKind::Group, "hulianwang", "hulianwang"},
    {"Kuiper", GroupKind::Group, "kuiper", "kuiper"},
    {"Globalstar", GroupKind::Group, "globalstar", "globalstar"},
    {"Satnogs", GroupKind::Group, "satnogs", "satnogs"},
    {"X-comm", GroupKind::Group, "x-comm", "x-comm"},
    {"Other-comm", GroupKind::Group, "other-comm", "other-comm"},
    {"Gnss", GroupKind::Group, "gnss", "gnss"},
    {"Sbas", GroupKind::Group, "sbas", "sbas"},
    {"Geodetic", GroupKind::Group, "geodetic", "geodetic"},
    {"Engineering", GroupKind::Group, "engineering", "engineering"},
    {"Education", GroupKind::Group, "education", "education"},
    {"Military", GroupKind::Group, "military", "military"},
    {"Radar", GroupKind::Group, "radar", "radar"},
    {"Cubesat", GroupKind::Group, "cubesat", "cubesat"},
    {"Starlink (operator data)", GroupKind::Supplemental, "starlink", "sup-starlink"},
    {"OneWeb (operator data)", GroupKind::Supplemental, "oneweb", "sup-oneweb"},
    {"Kuiper (operator data)", GroupKind::Supplemental, "kuiper", "sup-kuiper"},
});

// The entry whose caption equals caption in any letter case; nullptr when none does.
const GroupEntry* FindGroupByCaption(std::string_view caption);

// The service's path and query up to the query value, e.g. "/NORAD/elements/gp.php?GROUP=".
std::string_view QueryPathOf(GroupKind kind);

} // namespace orvane
