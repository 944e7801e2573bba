#include "settings/ServiceOrigin.h"

#include "utils/Paths.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace orvane {

namespace {

constexpr std::string_view SchemeEnd = "://";

bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool IsIpv6Character(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

bool IsPort(std::string_view text)
{
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return false;
    const int port = std::stoi(std::string(text));
    return port >= 1 && port <= 65535;
}

// The origin a host value stands for, or why it cannot be asked.
struct ReadOrigin {
    std::string origin;
    std::string problem;
};

ReadOrigin Refused(std::string_view valueName, std::string_view value, std::string_view why)
{
    return {{},
            std::string(valueName) + " \"" + std::string(value) +
                "\" cannot be used: " + std::string(why)};
}

ReadOrigin ReadServiceOrigin(std::string_view valueName, std::string_view value)
{
    std::string scheme = "https";
    std::string_view hostAndPort = value;
    if (const std::size_t end = value.find(SchemeEnd); end != std::string_view::npos) {
        scheme = AsciiLowerCase(value.substr(0, end));
        if (scheme != "http" && scheme != "https")
            return Refused(valueName, value, "only http:// and https:// can be asked");
        hostAndPort = value.substr(end + SchemeEnd.size());
    }
    if (hostAndPort.ends_with('/'))
        hostAndPort.remove_suffix(1);
    if (!IsHostAndPort(hostAndPort))
        return Refused(valueName, value, "a host with an optional port is expected");
    return {scheme + std::string(SchemeEnd) + std::string(hostAndPort), {}};
}

} // namespace

bool IsHostAndPort(std::string_view text)
{
    std::string_view host = text;
    std::string_view rest;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos || close == 1)
            return false;
        host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        if (!std::all_of(host.begin(), host.end(), IsIpv6Character))
            return false;
    } else {
        const std::size_t colon = text.find(':');
        host = text.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
        if (host.empty() || !std::all_of(host.begin(), host.end(), IsNameCharacter))
            return false;
    }
    return rest.empty() || (rest.starts_with(':') && IsPort(rest.substr(1)));
}

std::string ServiceOrigin(Setting hostSetting, std::string_view value)
{
    ReadOrigin read = ReadServiceOrigin(ValueName(hostSetting), value);
    if (!read.problem.empty())
        throw HostValueError(read.problem);
    return std::move(read.origin);
}

std::string HostValueProblem(Setting hostSetting, std::string_view value)
{
    return ReadServiceOrigin(ValueName(hostSetting), value).problem;
}

} // namespace orvane
