#include "service/ProxyAddress.h"

#include "platform/SystemProxy.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace orvane {

namespace {

// Where the address goes on after its scheme ("http://"), 0 when it names none. A scheme is a
// letter followed by letters, digits, "+", "-" and "."; a "://" after anything else belongs to
// the user information.
std::size_t AfterScheme(std::string_view proxy)
{
    const std::size_t end = proxy.find("://");
    if (end == std::string_view::npos || end == 0 ||
        !std::isalpha(static_cast<unsigned char>(proxy[0])))
        return 0;
    for (const char ch : proxy.substr(0, end))
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '+' && ch != '-' && ch != '.')
            return 0;
    return end + 3;
}

int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() && text[i] == '%' ? HexDigitValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(text[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string PercentEncoded(std::string_view text)
{
    constexpr char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.' || ch == '_' ||
            ch == '~') {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += Hex[static_cast<unsigned char>(ch) >> 4];
            encoded += Hex[static_cast<unsigned char>(ch) & 15];
        }
    }
    return encoded;
}

std::string EncodedUserInfo(const ProxyLogin& login)
{
    return PercentEncoded(login.user) + ":" + PercentEncoded(login.password) + "@";
}

void EraseEvery(std::string& text, const std::string& part)
{
    if (part.empty())
        return;
    for (std::size_t found = text.find(part); found != std::string::npos;
         found = text.find(part, found))
        text.erase(found, part.size());
}

} // namespace

std::string ProxyFor(const std::string& proxySetting, const std::string& url)
{
    return proxySetting.empty() ? platform::SystemProxyFor(url) : proxySetting;
}

ProxyLogin SplitProxyLogin(const std::string& proxy)
{
    ProxyLogin login;
    const std::size_t start = AfterScheme(proxy);
    const std::size_t at = proxy.rfind('@');
    if (at == std::string::npos || at < start) {
        login.address = proxy;
        return login;
    }
    login.userInfo = proxy.substr(start, at + 1 - start);
    login.address = proxy.substr(0, start) + proxy.substr(at + 1);
    const std::string_view written(login.userInfo.data(), login.userInfo.size() - 1);
    const std::size_t colon = written.find(':');
    login.user = PercentDecoded(written.substr(0, colon));
    if (colon != std::string_view::npos)
        login.password = PercentDecoded(written.substr(colon + 1));
    return login;
}

std::string WithEncodedLogin(const ProxyLogin& login)
{
    if (login.userInfo.empty())
        return login.address;
    const std::size_t start = AfterScheme(login.address);
    return login.address.substr(0, start) + EncodedUserInfo(login) + login.address.substr(start);
}

std::string WithoutProxyCredentials(std::string text, const std::string& proxy)
{
    std::vector<std::string> proxies = platform::EnvironmentProxies();
    proxies.push_back(proxy);
    for (const std::string& address : proxies) {
        const ProxyLogin login = SplitProxyLogin(address);
        if (login.userInfo.empty())
            continue;
        EraseEvery(text, login.userInfo);
        EraseEvery(text, login.user + ":" + login.password + "@");
        EraseEvery(text, EncodedUserInfo(login));
    }
    return text;
}

} // namespace orvane
