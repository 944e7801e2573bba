#pragma once

#include <string>

namespace orvane::test {

// A listening TCP socket on 127.0.0.1 at a port of the system's choosing, for the test servers
// that speak raw sockets; throws naming who could not listen.
struct LoopbackListener {
    int socket;
    int port;
};
LoopbackListener ListenOnLoopback(int backlog, const std::string& who);

} // namespace orvane::test
