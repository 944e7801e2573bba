#pragma once

#include <string>

namespace orvane {

// The proxy that a request for url goes through: proxySetting when it names one, else the one of
// the user's system settings; empty when neither does, and the usual environment variables
// (http_proxy, https_proxy, no_proxy) are left to decide.
std::string ProxyFor(const std::string& proxySetting, const std::string& url);

// A proxy's address taken apart at its user information. That runs from after the scheme to the
// last "@", so that a password may hold any character as typed, "/", "@", ":" and blanks
// included; a "%" and two hexadecimal digits stand for the character they encode.
struct ProxyLogin {
    std::string address;  // without user information: "http://proxy.example:3128"
    std::string userInfo; // as written, with its "@": "alice:pa/ss@"; empty when there is none
    std::string user;     // decoded
    std::string password; // decoded
};
ProxyLogin SplitProxyLogin(const std::string& proxy);

// The address with its user name and password percent-encoded, as a URL has to carry them:
// "http://alice:pa%2Fss@proxy.example:3128".
std::string WithEncodedLogin(const ProxyLogin& login);

// text with the user information of proxy, and of every proxy the environment names (see
// platform::EnvironmentProxies), taken out wherever it appears, as written or decoded. Every text
// that can reach the log, a box or another program passes here.
std::string WithoutProxyCredentials(std::string text, const std::string& proxy);

} // namespace orvane
