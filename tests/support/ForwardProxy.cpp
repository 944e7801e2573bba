#include "support/ForwardProxy.h"

#include "support/LoopbackAcceptor.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane::test {

namespace {

std::string Base64(const std::string& text)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, text.size() - i);
        unsigned bits = 0;
        for (std::size_t k = 0; k < 3; ++k)
            bits = (bits << 8) | (k < n ? static_cast<unsigned char>(text[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            encoded += k <= n ? digits[(bits >> (18 - 6 * k)) & 63] : '=';
    }
    return encoded;
}

void SendAll(int socket, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

// Reads up to the end of a request head; what follows it stays in `rest`.
bool ReadHead(int socket, std::string& rest, std::string& head)
{
    for (;;) {
        const std::size_t end = rest.find("\r\n\r\n");
        if (end != std::string::npos) {
            head = rest.substr(0, end + 2);
            rest.erase(0, end + 4);
            return true;
        }
        char buffer[4096];
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        rest.append(buffer, static_cast<std::size_t>(n));
    }
}

int ConnectTo(const std::string& hostPort)
{
    const std::size_t colon = hostPort.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(hostPort.substr(colon + 1))));
    const std::string host = hostPort.substr(0, colon);
    if (::inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &address.sin_addr) !=
        1)
        return -1;
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket >= 0 &&
        ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Copies bytes both ways until either side closes.
void Pump(int client, int upstream)
{
    pollfd sides[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
    for (;;) {
        if (::poll(sides, 2, 10'000) <= 0)
            return;
        for (int i = 0; i < 2; ++i) {
            if (sides[i].revents == 0)
                continue;
            char buffer[16384];
            const ssize_t n = ::recv(sides[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            SendAll(sides[1 - i].fd, std::string(buffer, static_cast<std::size_t>(n)));
        }
    }
}

std::string HeaderValue(const std::string& head, const std::string& name)
{
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t found = lower.find("\r\n" + name + ":");
    if (found == std::string::npos)
        return {};
    const std::size_t start = head.find_first_not_of(' ', found + name.size() + 3);
    return head.substr(start, head.find("\r\n", start) - start);
}

} // namespace

struct ForwardProxy::State {
    std::atomic<bool> stopped{false};

    mutable std::mutex mutex;
    std::vector<std::thread> connections;
    std::vector<std::string> passed;
    std::string requiredAuthorization;

    std::unique_ptr<LoopbackAcceptor> acceptor; // ended before the connections are waited for

    void Serve(int client);
    bool Authorised(const std::string& head);
};

bool ForwardProxy::State::Authorised(const std::string& head)
{
    std::lock_guard lock(mutex);
    return requiredAuthorization.empty() ||
           HeaderValue(head, "proxy-authorization") == requiredAuthorization;
}

void ForwardProxy::State::Serve(int client)
{
    std::string rest;
    std::string head;
    while (!stopped && ReadHead(client, rest, head)) {
        if (!Authorised(head)) {
            SendAll(client,
                    "HTTP/1.1 407 Proxy Authentication Required\r\n"
                    "Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n\r\n");
            continue;
        }
        const std::string requestLine = head.substr(0, head.find("\r\n"));
        {
            std::lock_guard lock(mutex);
            passed.push_back(requestLine);
        }
        const std::size_t firstBlank = requestLine.find(' ');
        const std::string method = requestLine.substr(0, firstBlank);
        const std::string target =
            requestLine.substr(firstBlank + 1, requestLine.rfind(' ') - firstBlank - 1);

        if (method == "CONNECT") {
            const int upstream = ConnectTo(target);
            if (upstream < 0)
                break;
            SendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
            SendAll(upstream, rest);
            Pump(client, upstream);
            ::close(upstream);
            break;
        }
        // "http://host:port/path": the origin gets the path, and closes after its answer.
        const std::size_t hostStart = target.find("://") + 3;
        const std::size_t pathStart = target.find('/', hostStart);
        const int upstream = ConnectTo(target.substr(hostStart, pathStart - hostStart));
        if (upstream < 0)
            break;
        std::string forwarded =
            method + " " + target.substr(pathStart) + requestLine.substr(requestLine.rfind(' '));
        std::size_t line = head.find("\r\n") + 2;
        while (line < head.size()) {
            const std::size_t end = head.find("\r\n", line);
            const std::string header = head.substr(line, end - line);
            std::string name = header.substr(0, header.find(':'));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (name.rfind("proxy-", 0) != 0 && name != "connection")
                forwarded += "\r\n" + header;
            line = end + 2;
        }
        SendAll(upstream, forwarded + "\r\nConnection: close\r\n\r\n");
        Pump(client, upstream);
        ::close(upstream);
        break;
    }
    ::close(client);
}

ForwardProxy::ForwardProxy() : state_(std::make_unique<State>())
{
    state_->acceptor =
        std::make_unique<LoopbackAcceptor>(16, "proxy", [state = state_.get()](int client) {
            std::lock_guard lock(state->mutex);
            state->connections.emplace_back([state, client] { state->Serve(client); });
        });
}

ForwardProxy::~ForwardProxy()
{
    state_->stopped = true;
    state_->acceptor.reset();
    // Connections end when their client or origin closes, or after ten idle seconds.
    for (std::thread& connection : state_->connections)
        connection.join();
}

void ForwardProxy::RequireLogin(const std::string& userAndPassword)
{
    std::lock_guard lock(state_->mutex);
    state_->requiredAuthorization =
        userAndPassword.empty() ? "" : "Basic " + Base64(userAndPassword);
}

std::string ForwardProxy::Url() const
{
    return "http://127.0.0.1:" + std::to_string(state_->acceptor->Port());
}

std::vector<std::string> ForwardProxy::PassedRequests() const
{
    std::lock_guard lock(state_->mutex);
    return state_->passed;
}

} // namespace orvane::test
