/*
 * Answers from the process environment alone: the lookup for a URL is always empty, and the proxy
 * variables are collected in one scan of environ.
 */
#include "platform/SystemProxy.h"

#include <algorithm>
#include <cctype>
#include <string_view>

extern char** environ;

namespace orvane::platform {

std::string SystemProxyFor(const std::string&)
{
    return {};
}

std::vector<std::string> EnvironmentProxies()
{
    constexpr std::string_view names[] = {"http_proxy", "https_proxy", "all_proxy"};
    const auto sameName = [](std::string_view a, std::string_view b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        });
    };
    std::vector<std::string> values;
    // The scan replaces getenv, which compares names exactly and would miss "Http_Proxy". With
    // both http_proxy and HTTP_PROXY set, both values are returned, in environ's order.
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable = *entry;
        const std::size_t equals = variable.find('=');
        // Skips an entry without "=" and one with nothing after it, such as "http_proxy=".
        if (equals == std::string_view::npos || equals + 1 == variable.size())
            continue;
        const std::string_view name = variable.substr(0, equals);
        if (std::any_of(std::begin(names), std::end(names),
                        [&](std::string_view proxyName) { return sameName(name, proxyName); }))
            values.emplace_back(variable.substr(equals + 1));
    }
    return values;
}

} // namespace orvane::platform
