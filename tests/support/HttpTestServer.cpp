#include "support/HttpTestServer.h"

#include "support/LoopbackAcceptor.h"
#include "support/TestCertificateAuthority.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::test {

namespace {

constexpr const char* LoopbackAddress = "127.0.0.1";
constexpr const char* CompressibleType = "text/plain";
constexpr const char* PlainType = "application/octet-stream";

// Far more requests per connection than any test makes, so that only the client decides when
// a connection ends.
constexpr std::size_t KeepAliveMaxCount = 100000;

// The server's worker pool, counting the connections it is handed and holding each back for the
// connection delay before its handshake.
class CountingTaskQueue : public httplib::TaskQueue {
public:
    CountingTaskQueue(std::atomic<int>& connections, std::atomic<int>& connectionDelayMs)
        : pool_(CPPHTTPLIB_THREAD_POOL_COUNT), connections_(connections),
          connectionDelayMs_(connectionDelayMs)
    {
    }

    void enqueue(std::function<void()> fn) override
    {
        ++connections_;
        const std::chrono::milliseconds delay(connectionDelayMs_.load());
        if (delay.count() == 0)
            return pool_.enqueue(std::move(fn));
        pool_.enqueue([delay, fn = std::move(fn)] {
            std::this_thread::sleep_for(delay);
            fn();
        });
    }

    void shutdown() override { pool_.shutdown(); }

private:
    httplib::ThreadPool pool_;
    std::atomic<int>& connections_;
    std::atomic<int>& connectionDelayMs_;
};

} // namespace

std::string ReceivedRequest::Header(const std::string& name) const
{
    const auto sameLetters = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    for (const auto& [key, value] : headers)
        if (std::equal(key.begin(), key.end(), name.begin(), name.end(), sameLetters))
            return value;
    return {};
}

struct HttpTestServer::State {
    std::unique_ptr<httplib::Server> server;
    std::string scheme;
    int port = 0;
    std::thread listener;
    std::atomic<int> connections{0};
    std::atomic<int> connectionDelayMs{0};

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::map<std::string, TestAnswer> answers;
    std::vector<ReceivedRequest> requests;

    // Waits for the time given or until the server is being destroyed; false in the latter case.
    bool WaitUnlessStopped(std::chrono::milliseconds time)
    {
        std::unique_lock lock(mutex);
        return !stopping.wait_for(lock, time, [this] { return stopped; });
    }

    bool Stopped() const
    {
        std::lock_guard lock(mutex);
        return stopped;
    }

    void WaitUntilStopped()
    {
        std::unique_lock lock(mutex);
        stopping.wait(lock, [this] { return stopped; });
    }

    void Handle(const httplib::Request& request, httplib::Response& response);
    void UseCertificate(const std::string& certificatePath, const std::string& privateKeyPath);
    void Start();
};

void HttpTestServer::State::UseCertificate(const std::string& certificatePath,
                                           const std::string& privateKeyPath)
{
    server = std::make_unique<httplib::SSLServer>(certificatePath.c_str(), privateKeyPath.c_str());
    if (!server->is_valid())
        throw std::runtime_error("test server cannot use certificate " + certificatePath +
                                 " with key " + privateKeyPath);
    scheme = "https";
}

void HttpTestServer::State::Handle(const httplib::Request& request, httplib::Response& response)
{
    TestAnswer answer;
    bool known = false;
    {
        std::lock_guard lock(mutex);
        ReceivedRequest received{request.target, {}};
        for (const auto& [name, value] : request.headers)
            received.headers.emplace(name, value);
        requests.push_back(std::move(received));
        const auto found = answers.find(request.target);
        if (found != answers.end()) {
            answer = found->second;
            known = true;
        }
    }
    if (!known) {
        response.status = 404;
        response.set_content("no answer for " + request.target, PlainType);
        return;
    }

    if (answer.delay.count() > 0 && !WaitUnlessStopped(answer.delay))
        return;

    response.status = answer.status;
    for (const auto& [name, value] : answer.headers)
        response.set_header(name, value);

    const char* type = answer.compressible ? CompressibleType : PlainType;
    if (answer.withoutLength) {
        response.set_chunked_content_provider(
            type, [body = std::move(answer.body)](std::size_t, httplib::DataSink& sink) {
                sink.write(body.data(), body.size());
                sink.done();
                return true;
            });
        return;
    }
    if (answer.dripBytesPerSecond > 0) {
        response.set_chunked_content_provider(
            type, [this, body = std::move(answer.body), step = answer.dripBytesPerSecond,
                   sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                if (sent >= body.size()) {
                    sink.done();
                    return true;
                }
                const std::size_t size = std::min<std::size_t>(step, body.size() - sent);
                if (!sink.write(body.data() + sent, size))
                    return false;
                sent += size;
                return WaitUnlessStopped(std::chrono::seconds(1));
            });
        return;
    }
    if (answer.endless) {
        response.set_chunked_content_provider(
            type, [this, body = std::move(answer.body)](std::size_t, httplib::DataSink& sink) {
                return sink.write(body.data(), body.size()) && !Stopped();
            });
        return;
    }
    if (!answer.closeMidBody && !answer.stall) {
        response.set_content(answer.body, type);
        return;
    }
    // Announces the whole length, so that the client can tell the body from a cut-off one.
    response.set_header("Content-Length", std::to_string(answer.body.size()));
    const bool stall = answer.stall;
    response.set_content_provider(
        answer.body.size(), type,
        [this, body = std::move(answer.body), stall](std::size_t, std::size_t,
                                                     httplib::DataSink& sink) {
            sink.write(body.data(), body.size() / 2);
            if (stall)
                WaitUntilStopped();
            return false; // the rest never comes: the connection is closed
        });
}

void HttpTestServer::State::Start()
{
    server->new_task_queue = [this] {
        return new CountingTaskQueue(connections, connectionDelayMs);
    };
    server->set_keep_alive_max_count(KeepAliveMaxCount);
    // As a real server: an answer's last small write is not held back until the client
    // acknowledges the one before, which on loopback costs 40 ms an answer.
    server->set_tcp_nodelay(true);
    server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response);
    });
    port = server->bind_to_any_port(LoopbackAddress);
    if (port <= 0)
        throw std::runtime_error("test server cannot bind to 127.0.0.1");
    listener = std::thread([this] { server->listen_after_bind(); });
    // A stop before the accept loop runs would be lost and the destructor would wait forever.
    while (!server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpTestServer::HttpTestServer(TestScheme scheme) : state_(std::make_unique<State>())
{
    if (scheme == TestScheme::Https) {
        const TestCertificateAuthority& authority = SharedTestAuthority();
        state_->UseCertificate(authority.ServerCertificatePath(), authority.ServerKeyPath());
    } else {
        state_->server = std::make_unique<httplib::Server>();
        state_->scheme = "http";
    }
    state_->Start();
}

HttpTestServer::HttpTestServer(const std::string& certificatePath,
                               const std::string& privateKeyPath)
    : state_(std::make_unique<State>())
{
    state_->UseCertificate(certificatePath, privateKeyPath);
    state_->Start();
}

HttpTestServer::~HttpTestServer()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopped = true;
    }
    state_->stopping.notify_all();
    state_->server->stop();
    state_->listener.join();
}

void HttpTestServer::Serve(const std::string& target, std::string body)
{
    TestAnswer answer;
    answer.body = std::move(body);
    Answer(target, std::move(answer));
}

void HttpTestServer::Answer(const std::string& target, TestAnswer answer)
{
    std::lock_guard lock(state_->mutex);
    state_->answers[target] = std::move(answer);
}

void HttpTestServer::Redirect(const std::string& target, const std::string& location)
{
    TestAnswer answer;
    answer.status = 301;
    answer.headers.emplace_back("Location", location);
    Answer(target, std::move(answer));
}

int HttpTestServer::Port() const
{
    return state_->port;
}

std::string HttpTestServer::HostPort() const
{
    return std::string(LoopbackAddress) + ":" + std::to_string(state_->port);
}

std::string HttpTestServer::Url(const std::string& target) const
{
    return state_->scheme + "://" + HostPort() + target;
}

int HttpTestServer::RequestCount() const
{
    std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->requests.size());
}

int HttpTestServer::RequestCount(const std::string& target) const
{
    std::lock_guard lock(state_->mutex);
    int count = 0;
    for (const ReceivedRequest& request : state_->requests)
        count += request.target == target;
    return count;
}

void HttpTestServer::DelayEachConnection(std::chrono::milliseconds delay)
{
    state_->connectionDelayMs = static_cast<int>(delay.count());
}

int HttpTestServer::ConnectionCount() const
{
    return state_->connections;
}

std::vector<ReceivedRequest> HttpTestServer::Requests() const
{
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

int FreeLoopbackPort()
{
    // A port that was just listened on and is now closed.
    return HttpTestServer(TestScheme::Http).Port();
}

std::string RefusingHostPort()
{
    return std::string(LoopbackAddress) + ":" + std::to_string(FreeLoopbackPort());
}

struct ResettingServer::State {
    std::atomic<int> connections{0};
    std::unique_ptr<LoopbackAcceptor> acceptor;

    void Reset(int connection)
    {
        ++connections;
        char request[4096];
        ::recv(connection, request, sizeof request, 0);
        // Closing with a zero linger time sends a reset instead of an orderly end.
        const linger abort{1, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(connection);
    }
};

ResettingServer::ResettingServer() : state_(std::make_unique<State>())
{
    state_->acceptor = std::make_unique<LoopbackAcceptor>(
        8, "resetting server",
        [state = state_.get()](int connection) { state->Reset(connection); });
}

ResettingServer::~ResettingServer() = default;

std::string ResettingServer::HostPort() const
{
    return std::string(LoopbackAddress) + ":" + std::to_string(state_->acceptor->Port());
}

int ResettingServer::ConnectionCount() const
{
    return state_->connections;
}

} // namespace orvane::test
