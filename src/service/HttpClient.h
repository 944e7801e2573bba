#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>

namespace orvane {

// A GET that failed. The message names the URL (never a proxy's credentials).
class HttpError : public std::runtime_error {
public:
    enum class Kind {
        Status,    // the server answered with a status outside 200-299
        Transport, // no complete answer came: not connected, reset, timed out, cut off
        Local,     // the request was never made, or its answer was refused here (too large)
        Stopped,   // a stop was asked for: the request was aborted or never made
    };

    HttpError(const std::string& message, Kind kind, int status = 0, std::string body = {},
              std::string transportCause = {})
        : std::runtime_error(message), kind_(kind), status_(status), body_(std::move(body)),
          transportCause_(std::move(transportCause))
    {
    }

    Kind ErrorKind() const { return kind_; }
    // The status, 0 unless Kind::Status.
    int Status() const { return status_; }
    // The body that came with the status.
    const std::string& Body() const { return body_; }
    // Why no answer came, e.g. "Couldn't connect to server" or "no answer within 2 minutes";
    // empty unless Kind::Transport.
    const std::string& TransportCause() const { return transportCause_; }

private:
    Kind kind_;
    int status_;
    std::string body_;
    std::string transportCause_;
};

// How long one request may take in all, however its answer trickles in: the Active List is a few
// megabytes, every other answer of the services far less.
inline constexpr std::chrono::seconds ActiveListRequestLimit = std::chrono::minutes(5);
inline constexpr std::chrono::seconds FileRequestLimit = std::chrono::minutes(2);

// One blocking HTTP client for the whole run: one connection reused per host, cookies kept in
// memory, redirects not followed, compressed transfer asked for. HTTPS certificates are verified
// against the system's authorities, or those of the file that CURL_CA_BUNDLE names.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The decoded body of url (URL-encoded first); throws HttpError, also when the whole
    // request takes longer than limit.
    std::string Get(const std::string& url, std::chrono::seconds limit = FileRequestLimit);

    // The Date header of the answer the last Get gave back (the server's clock when it answered);
    // empty when it had none or the last Get failed.
    const std::string& AnswerDate() const;

    // Certificate authorities for https URLs instead of the system's or CURL_CA_BUNDLE's.
    void SetCaBundle(const std::string& path);

    // How long a transfer may go slower than 500 bytes a second before it is given up: 60 s
    // unless set (tests).
    void SetStallLimit(std::chrono::seconds limit);

    // Sends every later request through proxy, e.g. "http://proxy.example:3128", which may carry
    // a user name and password ("http://user:password@proxy.example:3128"). Empty, the default:
    // the proxy of the user's system settings where the system keeps one (Windows), else the
    // usual environment variables (http_proxy, https_proxy, no_proxy).
    void SetProxy(const std::string& proxy);

    // Once a stop is requested through stop, a request under way is aborted at once and every
    // later Get throws HttpError of Kind::Stopped without asking.
    void SetStopToken(std::stop_token stop);

private:
    // Sets up the proxy for url; gives the proxy used, empty when libcurl chooses.
    std::string UseProxyFor(const std::string& url);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvane
