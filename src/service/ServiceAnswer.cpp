#include "service/ServiceAnswer.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace orvane {

namespace {

constexpr std::string_view NotUpdatedText =
    "GP data has not updated since your last successful download of ";

// What the answer names after that text: a group, a special set or an operator's file.
constexpr std::string_view QueryKeys[] = {"GROUP=", "SPECIAL=", "FILE="};

constexpr int NotFound = 404;
constexpr int Forbidden = 403;
constexpr int ProxyAuthenticationRequired = 407;

// Every run of blanks and line breaks as one blank.
std::string WithSingleBlanks(std::string_view text)
{
    std::string single;
    for (const char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c)))
            single += c;
        else if (!single.empty() && single.back() != ' ')
            single += ' ';
    }
    return single;
}

} // namespace

std::optional<ServiceTime> NotUpdatedSince(std::string_view body)
{
    // The answer is a few lines; a longer body is data, whatever it contains.
    constexpr std::size_t longestAnswer = 1000;
    if (body.size() > longestAnswer)
        return std::nullopt;
    const std::string text = WithSingleBlanks(body);
    const std::size_t notice = text.find(NotUpdatedText);
    if (notice == std::string::npos)
        return std::nullopt;
    const std::string_view named = std::string_view(text).substr(notice + NotUpdatedText.size());
    if (std::none_of(std::begin(QueryKeys), std::end(QueryKeys),
                     [&](std::string_view key) { return named.starts_with(key); }))
        return std::nullopt;
    // "...GROUP=stations at 2026-12-16 14:02:11 UTC."
    const std::size_t at = text.find(" at ", notice + NotUpdatedText.size());
    constexpr std::size_t timeLength = 19;
    if (at == std::string::npos || text.size() < at + 4 + timeLength + 4 ||
        text.compare(at + 4 + timeLength, 4, " UTC") != 0)
        return std::nullopt;
    return ParseUtcText(std::string_view(text).substr(at + 4, timeLength));
}

FailedRequest ClassifyFailure(const HttpError& error)
{
    switch (error.ErrorKind()) {
    case HttpError::Kind::Status:
        // Without the time of the download it names, the notice proves nothing: a refusal.
        if (error.Status() == Forbidden && NotUpdatedSince(error.Body()))
            return FailedRequest::NotUpdated;
        if (error.Status() == NotFound)
            return FailedRequest::NoSuchGroup;
        return FailedRequest::Refusal;
    case HttpError::Kind::Transport:
        return FailedRequest::Refusal;
    case HttpError::Kind::Local:
    case HttpError::Kind::Stopped:
        break;
    }
    return FailedRequest::Other;
}

std::string RefusalCause(const std::string& host, const HttpError& error)
{
    if (error.ErrorKind() != HttpError::Kind::Status)
        return host + " did not answer the last request (" + error.TransportCause() + ")";
    const std::string status = "(HTTP " + std::to_string(error.Status()) + ")";
    if (error.Status() == ProxyAuthenticationRequired)
        return "the proxy refused the last request to " + host + " " + status;
    return host + " refused the last request " + status;
}

} // namespace orvane
