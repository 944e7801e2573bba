#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace orvane {

// A GET that failed: transport error or a status outside 200-299. The message names the URL.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One blocking HTTP client for the whole run: one connection reused per host, cookies kept in
// memory, redirects not followed, compressed transfer asked for.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The decoded body of url (URL-encoded first); throws HttpError.
    std::string Get(const std::string& url);

    // Certificate authorities for https URLs instead of the system's (tests).
    void SetCaBundle(const std::string& path);

    // How long a transfer may deliver nothing before it is given up: 60 s unless set (tests).
    void SetStallLimit(std::chrono::seconds limit);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvane
