#pragma once

#include <string>

namespace orvane {

// The proxy that a request for url goes through: proxySetting when it names one, else the one of
// the user's system settings; empty when neither does, and the usual environment variables
// (http_proxy, https_proxy, no_proxy) are left to decide.
std::string ProxyFor(const std::string& proxySetting, const std::string& url);

// The user name and password in a proxy's address with their "@" ("user:password@" of
// "http://user:password@proxy.example:3128"); empty when it names no user.
std::string ProxyUserInfo(const std::string& proxy);

// text with the user name and password of proxy taken out wherever they appear, so that an error
// can be logged.
std::string WithoutProxyCredentials(std::string text, const std::string& proxy);

} // namespace orvane
