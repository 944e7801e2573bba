#pragma once

#include "settings/SettingsTable.h"

#include <string>

namespace orvane {

// A value given for a setting, checked as the window checks what the user enters.
struct CheckedSetting {
    std::string text;  // what is stored, in the form the window would store it
    std::string error; // why the value cannot be stored; empty when it can
};

// Groups: captions of the group list in any letter case, stored as the list names them, in list
// order; MoreGroups: names as the run reads them (name, or sup:name for an operator's data);
// MyFavourites: catalogue numbers from 900 to 339999 (Alpha-5 too), stored cleaned up as
// the favourites list cleans them; folders: whole paths of existing folders, or empty for the
// program's own choice at the next start; hosts: host[:port]; ElementsFormat: csv or tle;
// StaleAfterDays: a whole number of days from 1 to 36500; Booleans: 0 or 1; Proxy: an address
// libcurl takes as a proxy; FavouritesFilename: a file name without a folder part. Any value is
// one line, and empty only where EmptyIsAValue.
// Whether an empty value means what it says: true for a setting without a default and for the
// favourites list; false where the empty value would only stand for the default.
bool EmptyIsAValue(const SettingDefinition& setting);

CheckedSetting CheckSettingValue(const SettingDefinition& setting, const std::string& value);

} // namespace orvane
