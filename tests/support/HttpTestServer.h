#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orvane::test {

// How the server answers one request target (path with query).
struct TestAnswer {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // e.g. {"Set-Cookie", "a=b"}

    // Sent as text/plain, which the server compresses when the client accepts that; otherwise
    // sent as it is, which is much faster for large bodies.
    bool compressible = false;

    // Waits this long before answering.
    std::chrono::milliseconds delay{0};

    // After the headers and the first half of the body, the connection is closed.
    bool closeMidBody = false;

    // Sent in chunks without announcing a length: whatever the body holds looks whole to the
    // client, as an answer does that a server cut short and ended without a Content-Length.
    bool withoutLength = false;

    // After the headers and the first half of the body, nothing more is sent until the server
    // is destroyed.
    bool stall = false;

    // Sent this many bytes a second, without a length: a connection that drips.
    int dripBytesPerSecond = 0;

    // The body is sent again and again without a length, until the client goes.
    bool endless = false;
};

// What the server received.
struct ReceivedRequest {
    std::string target;                              // path with query, as sent
    std::multimap<std::string, std::string> headers; // names as sent

    // The first value of the header, its name compared without regard to letter case; empty
    // when absent.
    std::string Header(const std::string& name) const;
};

enum class TestScheme { Https, Http };

// A real HTTPS or HTTP server on 127.0.0.1 at a port of the system's choosing, answering GET
// requests from a background thread until it is destroyed. A target that was not given an
// answer gets 404. Connections are kept alive for many requests, so that clients can reuse them.
// Destroy clients that keep connections open before the server, or its end waits for them to
// time out.
class HttpTestServer {
public:
    // HTTPS with the certificate of SharedTestAuthority(), as the services speak; plain HTTP
    // where that is the point.
    explicit HttpTestServer(TestScheme scheme = TestScheme::Https);

    // HTTPS with the given certificate chain and private key (PEM files).
    HttpTestServer(const std::string& certificatePath, const std::string& privateKeyPath);

    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Answers target with status 200 and body.
    void Serve(const std::string& target, std::string body);

    void Answer(const std::string& target, TestAnswer answer);

    // Answers target with 301 Moved Permanently to location.
    void Redirect(const std::string& target, const std::string& location);

    int Port() const;

    // "127.0.0.1:" + port; as a host value without a scheme it means HTTPS.
    std::string HostPort() const;

    // Scheme, host and port, then target.
    std::string Url(const std::string& target) const;

    int RequestCount() const;
    int RequestCount(const std::string& target) const;

    // Connections accepted so far.
    int ConnectionCount() const;

    // Holds every later connection back this long before its handshake, as the round trips to a
    // distant server would.
    void DelayEachConnection(std::chrono::milliseconds delay);

    std::vector<ReceivedRequest> Requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A port of 127.0.0.1 on which nothing listens, so that connecting is refused, or a server of the
// test's own may listen.
int FreeLoopbackPort();

// "127.0.0.1:" + FreeLoopbackPort().
std::string RefusingHostPort();

// A peer on 127.0.0.1 that takes each connection, reads the request and resets the connection
// (TCP RST) without answering, until it is destroyed.
class ResettingServer {
public:
    ResettingServer();
    ~ResettingServer();
    ResettingServer(const ResettingServer&) = delete;
    ResettingServer& operator=(const ResettingServer&) = delete;

    std::string HostPort() const;

    // Connections taken so far.
    int ConnectionCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace orvane::test
