#include "WineSupport.h"

#include "support/ShellQuoted.h"
#include "support/SyntheticElementSets.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace orvane::test {

WinePrefix::WinePrefix()
{
    setenv("WINEPREFIX", folder_.Path().c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    // No Mono or Gecko: the prefix is made without asking to download them.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    // Wine hands WINEQT_* on as QT_*; without fonts the offscreen platform draws only boxes.
    setenv("WINEQT_QPA_PLATFORM", "offscreen", 1);
    setenv("WINEQT_QPA_FONTDIR", "Z:\\usr\\share\\wine\\fonts", 1);
    // A persistent, warmed-up wineserver: every later start is then quick.
    std::system((ShellQuoted(ORVANE_WINESERVER) + " -p").c_str());
    Wine({"cmd", "/c", "exit"});
}

WinePrefix::~WinePrefix()
{
    std::system((ShellQuoted(ORVANE_WINESERVER) + " -k").c_str());
}

std::string WinePrefix::UnixPath(const std::string& windowsPath) const
{
    std::string path = windowsPath.substr(2);
    std::replace(path.begin(), path.end(), '\\', '/');
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(windowsPath[0])));
    return drive == 'Z' ? path : folder_.Path() + "/drive_c" + path;
}

std::string WindowsPath(const std::string& unixPath)
{
    std::string windows = "Z:" + unixPath;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

Output Wine(const std::vector<std::string>& arguments)
{
    std::string command = ShellQuoted(ORVANE_WINE);
    for (const std::string& argument : arguments) {
        command += ' ';
        command += ShellQuoted(argument);
    }
    command += " </dev/null 2>/dev/null";
    Output output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.text.append(buffer, count);
    const int status = pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

std::string WindowsVariable(const std::string& name)
{
    std::string value = Wine({"cmd", "/c", "echo", "%" + name + "%"}).text;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
        value.pop_back();
    return value;
}

namespace {

std::vector<std::string> InView(std::vector<std::string> arguments, View view)
{
    if (view != View::Native)
        arguments.push_back(view == View::Bits32 ? "/reg:32" : "/reg:64");
    return arguments;
}

} // namespace

void RegAdd(const std::string& key, const std::string& name, const std::string& data, View view,
            const std::string& type)
{
    const Output output =
        Wine(InView({"reg", "add", key, "/v", name, "/t", type, "/d", data, "/f"}, view));
    if (output.status != 0)
        ADD_FAILURE() << "reg add " << key << " " << name << " failed";
}

void RegDelete(const std::string& key, View view)
{
    Wine(InView({"reg", "delete", key, "/f"}, view));
}

std::ostream& operator<<(std::ostream& out, const RegValue& value)
{
    return out << value.type << " \"" << value.data << "\"";
}

// reg.exe shows a value as "    <name>    <type>    <data>".
std::optional<RegValue> RegQuery(const std::string& key, const std::string& name, View view)
{
    const Output output = Wine(InView({"reg", "query", key, "/v", name}, view));
    if (output.status != 0)
        return std::nullopt;
    const std::string start = "    " + name + "    ";
    std::istringstream lines(output.text);
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        if (!line.starts_with(start))
            continue;
        const std::string rest = line.substr(start.size());
        const std::size_t gap = rest.find("    ");
        if (gap == std::string::npos)
            return RegValue{rest, ""};
        return RegValue{rest.substr(0, gap), rest.substr(gap + 4)};
    }
    return std::nullopt;
}

std::string Lines(const std::string& key, std::string_view epoch)
{
    return SyntheticLine1(key, epoch) + "\r\n" + SyntheticLine2(key) + "\r\n";
}

std::string ActiveList()
{
    std::string body = SyntheticElementSet("25544", "ISS (ZARYA)", ActiveEpoch) +
                       SyntheticElementSet("43689", "METOP-C", ActiveEpoch);
    for (int number = 50000; body.size() <= 1'000'000; ++number)
        body += SyntheticElementSet(std::to_string(number), "OBJECT " + std::to_string(number),
                                    ActiveEpoch);
    return body;
}

std::vector<std::string> LoggedMessages(const std::string& logFile)
{
    std::vector<std::string> messages;
    std::istringstream lines(ReadBytes(logFile));
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        messages.push_back(line.substr(std::min<std::size_t>(17, line.size())));
    }
    return messages;
}

} // namespace orvane::test
