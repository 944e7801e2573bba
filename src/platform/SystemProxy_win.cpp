/*
 * Finds the proxy for a URL in the current user's Windows proxy settings, and separately lists the
 * environment's proxy variables. A lookup copies the settings to UTF-8, splits the URL into scheme
 * and host, stops if the bypass list covers the host, and otherwise picks from the proxy list by
 * scheme. One splitter serves both lists. Nothing is cached, so each lookup reads the settings
 * anew.
 */
#include "platform/SystemProxy.h"

#include "platform/WideText_win.h"

#include <winhttp.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace orvane::platform {

namespace {

std::string LowerCase(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which the
    // bytes of non-ASCII UTF-8 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The settings separate their entries by semicolons, and people add blanks or commas.
std::vector<std::string> Entries(const std::string& list)
{
    std::vector<std::string> entries;
    std::string entry;
    // The added semicolon flushes the last entry. Runs of separators yield no empty entries: "a;
    // b,,c" gives a, b and c.
    for (const char c : list + ";") {
        if (c == ';' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            if (!entry.empty())
                entries.push_back(entry);
            entry.clear();
        } else {
            entry += c;
        }
    }
    return entries;
}

// "*" stands for any run of characters; letter case does not count.
bool MatchesWildcard(std::string_view text, std::string_view pattern)
{
    if (pattern.empty())
        return text.empty();
    if (pattern.front() == '*') {
        // Lets the star swallow nothing first, then one character more each time: "*.lan" matches
        // "pc.lan" once "pc" is skipped.
        for (std::size_t skip = 0; skip <= text.size(); ++skip)
            if (MatchesWildcard(text.substr(skip), pattern.substr(1)))
                return true;
        return false;
    }
    return !text.empty() &&
           std::tolower(static_cast<unsigned char>(text.front())) ==
               std::tolower(static_cast<unsigned char>(pattern.front())) &&
           MatchesWildcard(text.substr(1), pattern.substr(1));
}

struct UrlParts {
    std::string scheme;
    std::string host;
};

UrlParts SplitUrl(const std::string& url)
{
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return {};
    std::string authority = url.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Drops user information. Without an "@", rfind gives npos, and adding 1 wraps it to 0, which
    // keeps the whole text.
    authority = authority.substr(authority.rfind('@') + 1);
    const std::size_t port = authority.rfind(':');
    // The last colon may lie inside a bracketed IPv6 address, so text with a "]" is left whole.
    if (port != std::string::npos && authority.find(']') == std::string::npos)
        authority.erase(port);
    return {LowerCase(url.substr(0, schemeEnd)), authority};
}

// The list's proxy for the scheme: "scheme=address" entries first, else an entry for all schemes.
std::string ProxyForScheme(const std::string& list, const std::string& scheme)
{
    // Remembers the first entry without a scheme while the search goes on: in
    // "proxy:80;https=other:81", https gets "other:81" and http falls back to "proxy:80".
    std::string forAll;
    for (const std::string& entry : Entries(list)) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            if (forAll.empty())
                forAll = entry;
        } else if (LowerCase(entry.substr(0, equals)) == scheme) {
            return entry.substr(equals + 1);
        }
    }
    return forAll;
}

// "<local>" exempts host names without a dot; other entries are host patterns.
bool IsExempt(const std::string& bypassList, const std::string& host)
{
    for (const std::string& entry : Entries(bypassList)) {
        if (LowerCase(entry) == "<local>" ? host.find('.') == std::string::npos
                                          : MatchesWildcard(host, entry))
            return true;
    }
    return false;
}

// Takes ownership: WinHTTP leaves the strings of this configuration to the caller, who must
// release them with GlobalFree. A null string, meaning the setting is absent, becomes empty text.
std::string TakeText(LPWSTR text)
{
    if (!text)
        return {};
    std::string utf8 = win::ToUtf8(text);
    GlobalFree(text);
    return utf8;
}

} // namespace

std::string SystemProxyFor(const std::string& url)
{
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config))
        return {};
    // Called only to free the string; its text is not used.
    TakeText(config.lpszAutoConfigUrl);
    const std::string proxies = TakeText(config.lpszProxy);
    const std::string bypass = TakeText(config.lpszProxyBypass);

    const UrlParts parts = SplitUrl(url);
    if (parts.scheme.empty() || IsExempt(bypass, parts.host))
        return {};
    return ProxyForScheme(proxies, parts.scheme);
}

std::vector<std::string> EnvironmentProxies()
{
    // Windows keeps one variable a name, whatever its letter case.
    std::vector<std::string> values;
    for (const wchar_t* name : {L"http_proxy", L"https_proxy", L"all_proxy"}) {
        const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
        // Without a buffer the call returns the size including the terminator, so 0 means unset
        // and 1 an empty value.
        if (size <= 1)
            continue;
        std::wstring value(size, L'\0');
        const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
        // On success the length leaves out the terminator. A length of size or more means the
        // value grew between the two calls, and it is left out.
        if (length == 0 || length >= size)
            continue;
        value.resize(length);
        values.push_back(win::ToUtf8(value));
    }
    return values;
}

} // namespace orvane::platform
