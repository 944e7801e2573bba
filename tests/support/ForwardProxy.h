#pragma once

#include <memory>
#include <string>
#include <vector>

namespace orvane::test {

// An HTTP proxy on 127.0.0.1 at a port of the system's choosing, until it is destroyed. It
// forwards plain requests ("GET http://host:port/path") one a connection, and tunnels CONNECT
// requests (https), recording each request line it passes. With a login set it answers
// 407 to requests without that login (Basic), as a proxy that asks for one does.
class ForwardProxy {
public:
    ForwardProxy();
    ~ForwardProxy();
    ForwardProxy(const ForwardProxy&) = delete;
    ForwardProxy& operator=(const ForwardProxy&) = delete;

    // "user:password" that requests must carry; empty (the default) for none.
    void RequireLogin(const std::string& userAndPassword);

    // "http://127.0.0.1:" + port.
    std::string Url() const;

    // The request lines that passed, e.g. "GET http://127.0.0.1:4711/x HTTP/1.1" or
    // "CONNECT 127.0.0.1:4711 HTTP/1.1"; requests refused for want of a login are not among them.
    std::vector<std::string> PassedRequests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace orvane::test
