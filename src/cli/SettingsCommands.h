#pragma once

#include <ostream>
#include <string>
#include <vector>

// The settings commands of the command line, through the settings table and the registry that
// the window uses. Each returns the program's exit status: 0 done, 1 the settings could not be
// read or written (said on err), 2 a name or value that is wrong (one line on err).
namespace orvane {

// Every value of the table, each as a comment line saying whether it is stored, not in the window
// (only read by the program) or machine-wide and what its default is, then the line Name=Value
// with the value in effect.
int ListSettings(std::ostream& out, std::ostream& err);

// The value of one setting, on a line of its own.
int PrintSetting(const std::string& name, std::ostream& out, std::ostream& err);

// Checks every Name=Value first and stores them only when all are good.
int StoreSettings(const std::vector<std::string>& assignments, std::ostream& err);

} // namespace orvane
