#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace orvane::test {

// A TCP socket listening on 127.0.0.1 at a port of the system's choosing, for the test servers
// that speak raw sockets: a thread of its own accepts each connection and hands it to
// onConnection, which owns it from then on, until this ends. Throws naming who could not listen.
class LoopbackAcceptor {
public:
    LoopbackAcceptor(int backlog, const std::string& who, std::function<void(int)> onConnection);
    ~LoopbackAcceptor();
    LoopbackAcceptor(const LoopbackAcceptor&) = delete;
    LoopbackAcceptor& operator=(const LoopbackAcceptor&) = delete;

    int Port() const { return port_; }

private:
    void Accept();

    std::function<void(int)> onConnection_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopped_{false};
    std::thread acceptor_;
};

} // namespace orvane::test
