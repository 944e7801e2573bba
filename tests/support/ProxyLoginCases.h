#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orvane::test {

// A proxy address with a login, and what a proxy on 127.0.0.1 makes of it. No password may
// show anywhere: not in an error, the log, a box, nor a command line.
struct ProxyLoginCase {
    const char* what;
    std::string address;  // "{proxy}" stands for the proxy's host and port
    std::string password; // decoded, as no text may hold it
    std::string login;    // "user:password" the proxy asks for
    bool passes;          // the proxy takes the login given

    friend std::ostream& operator<<(std::ostream& out, const ProxyLoginCase& c)
    {
        return out << c.what;
    }
};

// The address with "{proxy}" standing for the proxy at hostPort ("127.0.0.1:4711").
std::string ProxyAddressAt(std::string address, const std::string& hostPort);

// Passwords with "/", "@", ":", an encoded "/", blanks; an address libcurl and curl reject; a
// proxy that refuses the login.
const std::vector<ProxyLoginCase>& ProxyLoginCases();

} // namespace orvane::test
