#include "cli/CommandLine.h"

#include "cli/HistoryCommand.h"
#include "cli/SettingsCommands.h"
#include "platform/VersionInfo.h"
#include "service/GroupTable.h"
#include "settings/SettingsTable.h"
#include "utils/ControlCharacters.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace orvane {

namespace {

constexpr std::string_view HelpIndent = "                        ";

// Help as each system's users ask for it: "--help", "-h", "-?", "/?" or "/h" (either case).
bool AsksForHelp(const std::string& argument)
{
    return argument == "--help" || argument == "-?" || argument == "/?" || argument == "-h" ||
           argument == "-H" || argument == "/h" || argument == "/H";
}

// The comma-separated group captions, wrapped at the help's width below the help column.
void PrintGroupCaptions(std::ostream& out)
{
    out << HelpIndent;
    std::size_t column = HelpIndent.size();
    bool first = true;
    for (const GroupEntry& group : GroupTable) {
        const std::string_view caption = group.caption;
        if (!first && column + caption.size() + 2 > 96) {
            out << ",\n" << HelpIndent;
            column = HelpIndent.size();
        } else if (!first) {
            out << ", ";
            column += 2;
        }
        out << caption;
        column += caption.size();
        first = false;
    }
    out << '\n';
}

// Each setting's help from the settings table: the name, then its lines in the help column.
void PrintSettingsHelp(std::ostream& out)
{
    for (const SettingDefinition& setting : SettingsTable) {
        std::string name = "  " + std::string(setting.valueName);
        name.resize(std::max(name.size() + 1, HelpIndent.size()), ' ');
        out << name;
        std::string_view help = setting.help;
        for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;) {
            out << help.substr(0, end) << '\n' << HelpIndent;
            help.remove_prefix(end + 1);
        }
        out << help << '\n';
        if (setting.check == SettingCheck::GroupCaptions)
            PrintGroupCaptions(out);
    }
}

void PrintHelp(std::ostream& out)
{
    out << "Usage: Orvane [/AUTO | /START]\n"
           "       Orvane --settings | --get Name | --set Name=Value [Name=Value ...]\n"
           "       Orvane --history FILE\n"
           "       Orvane --help | -h | /? | --version\n"
           "\n"
           "Without a command Orvane opens its window. /AUTO or /START (also -auto, -start, in\n"
           "any letter case) runs once without waiting for anybody and exits: 0 when nothing\n"
           "failed, 1 when something did (the log's lines that begin with \"*** \"). On Linux "
           "such\n"
           "a run also writes its log to standard error. The window needs a display.\n"
           "\n"
           "Commands, carried out without the window:\n"
           "  --settings            every setting as Name=Value (the value in effect), after a\n"
           "                        comment line saying whether it is stored, not in the window\n"
           "                        or machine-wide, and its default\n"
           "  --get Name            the value of one setting\n"
           "  --set Name=Value ...  checks the values and stores them; nothing is stored when\n"
           "                        any name or value is wrong\n"
           "  --history FILE        every element set of a historic file as a CSV line: epoch\n"
           "                        (UTC), catalogue number, mean motion, eccentricity,\n"
           "                        inclination, perigee and apogee km, period minutes, and 1\n"
           "                        where the orbit jumps (a manoeuvre or a bad set)\n"
           "  --help, -h, /?        this text\n"
           "  --version             the program's version\n"
           "\n"
           "Settings checked by --set:\n";
    PrintSettingsHelp(out);
    out << "A setting that has a default cannot be set empty (except "
        << ValueName(Setting::MyFavourites)
        << ").\n"
           "\n"
           "Exit status of a command: 0 done, 1 the settings file cannot be read or written,\n"
           "2 a wrong command, name or value.\n";
}

} // namespace

bool IsCommand(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    const std::string& first = arguments.front();
    return first.starts_with("--") || AsksForHelp(first);
}

int RunCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const std::string& command = arguments.front();
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    const auto takes = [&](std::size_t count) {
        if (rest.size() == count)
            return true;
        err << "Orvane: " << command << " takes " << (count == 0 ? "no argument" : "one name")
            << " (Orvane --help)\n";
        return false;
    };
    if (AsksForHelp(command)) {
        PrintHelp(out);
        return 0;
    }
    if (command == "--version") {
        if (!takes(0))
            return 2;
        out << "Orvane " << platform::ProgramFileVersion() << '\n';
        return 0;
    }
    if (command == "--settings")
        return takes(0) ? ListSettings(out, err) : 2;
    if (command == "--get")
        return takes(1) ? PrintSetting(rest.front(), out, err) : 2;
    if (command == "--set")
        return StoreSettings(rest, err);
    if (command == "--history") {
        if (rest.size() == 1)
            return PrintHistory(rest.front(), out, err);
        err << "Orvane: --history takes one file (Orvane --help)\n";
        return 2;
    }
    err << "Orvane: unknown command \"" << EscapeControlCharacters(command)
        << "\" (Orvane --help lists the commands)\n";
    return 2;
}

} // namespace orvane
