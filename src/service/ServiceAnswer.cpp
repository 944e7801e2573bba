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

bool SaysNotUpdated(std::string_view body)
{
    // The answer is a few lines; a longer body is data, whatever it contains.
    constexpr std::size_t longestAnswer = 1000;
    if (body.size() > longestAnswer)
        return false;
    const std::string text = WithSingleBlanks(body);
    const std::size_t found = text.find(NotUpdatedText);
    if (found == std::string::npos)
        return false;
    const std::string_view named = std::string_view(text).substr(found + NotUpdatedText.size());
    return std::any_of(std::begin(QueryKeys), std::end(QueryKeys),
                       [&](std::string_view key) { return named.starts_with(key); });
}

FailedRequest ClassifyFailure(const HttpError& error)
{
    switch (error.ErrorKind()) {
    case HttpError::Kind::Status:
        if (error.Status() == Forbidden && SaysNotUpdated(error.Body()))
            return FailedRequest::NotUpdated;
        if (error.Status() == NotFound)
            return FailedRequest::NoSuchGroup;
        return FailedRequest::Refusal;
    case HttpError::Kind::Transport:
        return FailedRequest::Refusal;
    case HttpError::Kind::Local:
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
