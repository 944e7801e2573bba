#include "service/ServiceGuard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace orvane {
namespace {

HttpError StatusError(int status, std::string body = "")
{
    return HttpError("GET x failed", HttpError::Kind::Status, status, std::move(body));
}

const std::string NotUpdated =
    "GP data has not updated since your last successful\r\ndownload of GROUP=starlink at "
    "2026-10-10 13:58:55 UTC.\r\nData is updated once every 2 hours.";

struct AnswerCase {
    const char* name;
    HttpError error;
    FailedRequest expected;
    const char* cause; // for a refusal
};

TEST(ServiceAnswerTest, EachFailureIsTakenAsTheServiceMeansIt)
{
    const AnswerCase cases[] = {
        {"not updated", StatusError(403, NotUpdated), FailedRequest::NotUpdated, ""},
        {"not updated, one line",
         StatusError(403, "GP data has not updated since your last successful download of "
                          "GROUP=active at 2026-03-26 08:10:22 UTC.\n"),
         FailedRequest::NotUpdated, ""},
        {"not updated, no time",
         StatusError(403, "GP data has not updated since your last successful download of "
                          "GROUP=active."),
         FailedRequest::Refusal, "celestrak.org refused the last request (HTTP 403)"},
        {"not updated, a special set",
         StatusError(403, "GP data has not updated since your last successful download of "
                          "SPECIAL=gpz at 2026-03-26 08:10:22 UTC."),
         FailedRequest::NotUpdated, ""},
        {"not updated, an operator's file",
         StatusError(403, "GP data has not updated since your last successful download of "
                          "FILE=starlink at 2026-03-26 08:10:22 UTC."),
         FailedRequest::NotUpdated, ""},
        {"the notice naming no query",
         StatusError(403, "GP data has not updated since your last successful download of "
                          "something"),
         FailedRequest::Refusal, "celestrak.org refused the last request (HTTP 403)"},
        {"the notice within data", StatusError(403, std::string(2000, 'x') + NotUpdated),
         FailedRequest::Refusal, "celestrak.org refused the last request (HTTP 403)"},
        {"another 403", StatusError(403, "Forbidden"), FailedRequest::Refusal,
         "celestrak.org refused the last request (HTTP 403)"},
        {"the notice with another status", StatusError(500, NotUpdated), FailedRequest::Refusal,
         "celestrak.org refused the last request (HTTP 500)"},
        {"no such group", StatusError(404, "No GP data found"), FailedRequest::NoSuchGroup, ""},
        {"too many requests", StatusError(429), FailedRequest::Refusal,
         "celestrak.org refused the last request (HTTP 429)"},
        {"unavailable", StatusError(503), FailedRequest::Refusal,
         "celestrak.org refused the last request (HTTP 503)"},
        {"moved", StatusError(301), FailedRequest::Refusal,
         "celestrak.org refused the last request (HTTP 301)"},
        {"proxy login", StatusError(407), FailedRequest::Refusal,
         "the proxy refused the last request to celestrak.org (HTTP 407)"},
        {"timed out",
         HttpError("GET x failed", HttpError::Kind::Transport, 0, {}, "Timeout was reached"),
         FailedRequest::Refusal,
         "celestrak.org did not answer the last request (Timeout was reached)"},
        {"not made", HttpError("Cannot encode URL x", HttpError::Kind::Local), FailedRequest::Other,
         ""},
    };
    for (const AnswerCase& c : cases) {
        EXPECT_EQ(ClassifyFailure(c.error), c.expected) << c.name;
        if (c.expected == FailedRequest::Refusal) {
            EXPECT_EQ(RefusalCause("celestrak.org", c.error), c.cause) << c.name;
        }
    }
}

// The time of the download the notice names, however the service breaks its lines; none when it
// cannot be read.
TEST(ServiceAnswerTest, NotUpdatedNamesTheTimeOfTheAddresssLastDownload)
{
    const std::string prefix =
        "GP data has not updated since your last successful download of GROUP=stations at ";
    const std::pair<std::string, const char*> cases[] = {
        {NotUpdated, "2026-10-10 13:58:55"},
        {"GP data has not updated since your last successful\ndownload of GROUP=active at "
         "2026-03-26 08:10:22 UTC.\nData is updated once every 2 hours.\n",
         "2026-03-26 08:10:22"},
        {prefix + "2026-12-16 14:02:11 UTC.", "2026-12-16 14:02:11"},
        {prefix + "2026-12-16\r\n14:02:11 UTC.", "2026-12-16 14:02:11"},
        {prefix + "2026-12-16 14:02:11 GMT.", nullptr},
        {prefix + "2026-12-16 14:02 UTC.", nullptr},
        {prefix + "2026-02-30 14:02:11 UTC.", nullptr},
        {prefix + "2026-12-16 24:02:11 UTC.", nullptr},
        {prefix + "2026-12-16 14:02:11", nullptr},
        {prefix + "yesterday", nullptr},
        {"Forbidden", nullptr},
    };
    for (const auto& [body, time] : cases) {
        const auto since = NotUpdatedSince(body);
        if (time == nullptr) {
            EXPECT_EQ(since, std::nullopt) << body;
        } else {
            ASSERT_TRUE(since) << body;
            EXPECT_EQ(UtcText(*since), time) << body;
        }
    }
}

TEST(ServiceClockTest, ReadsTheHttpDateHeaderAsServersSendIt)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Wed, 16 Dec 2026 14:02:11 GMT", "2026-12-16 14:02:11"},
        {"Sat, 29 Feb 2028 00:00:00 GMT", "2028-02-29 00:00:00"},
        {"Thu, 31 Dec 2026 23:59:59 GMT", "2026-12-31 23:59:59"},
        {"Wed, 16 Dec 2026 14:02:11 UTC", nullptr},
        {"Wed, 16 dec 2026 14:02:11 GMT", nullptr},
        {"Sun, 29 Feb 2026 14:02:11 GMT", nullptr},
        {"Wed, 16 Dec 2026 14:60:11 GMT", nullptr},
        {"Wednesday, 16-Dec-26 14:02:11 GMT", nullptr},
        {"Wed Dec 16 14:02:11 2026", nullptr},
        {"", nullptr},
    };
    for (const auto& [header, time] : cases) {
        const auto date = ParseHttpDate(header);
        if (time == nullptr) {
            EXPECT_EQ(date, std::nullopt) << header;
        } else {
            ASSERT_TRUE(date) << header;
            EXPECT_EQ(UtcText(*date), time) << header;
            EXPECT_EQ(ParseUtcText(time), date) << header;
        }
    }
}

TEST(ServiceGuardTest, RemembersTheFirstRefusalOnly)
{
    ServiceGuard guard;
    EXPECT_EQ(guard.Judge(StatusError(404), "celestrak.org"), FailedRequest::NoSuchGroup);
    EXPECT_EQ(guard.Judge(StatusError(403, NotUpdated), "celestrak.org"),
              FailedRequest::NotUpdated);
    EXPECT_TRUE(guard.MayAsk());

    EXPECT_EQ(guard.Judge(StatusError(429), "celestrak.org"), FailedRequest::Refusal);
    guard.Judge(StatusError(500), "celestrak.org");

    EXPECT_FALSE(guard.MayAsk());
    EXPECT_EQ(guard.Refusal(), "celestrak.org refused the last request (HTTP 429)");
}

} // namespace
} // namespace orvane
