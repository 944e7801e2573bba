#include "settings/ServiceOrigin.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(ServiceOrigin, ABareHostMeansHttpsAndAGivenSchemeIsKept)
{
    const std::pair<const char*, const char*> cases[] = {
        {"celestrak.org", "https://celestrak.org"},
        {"127.0.0.1:8443", "https://127.0.0.1:8443"},
        {"[::1]:8443", "https://[::1]:8443"},
        {"http://tle-cache.example:8080", "http://tle-cache.example:8080"},
        {"HTTP://tle-cache.example:8080/", "http://tle-cache.example:8080"},
        {"https://celestrak.org", "https://celestrak.org"},
    };
    for (const auto& [value, origin] : cases) {
        EXPECT_EQ(ServiceOrigin(Setting::ElementsHost, value), origin) << value;
        EXPECT_EQ(HostValueProblem(Setting::ElementsHost, value), "") << value;
    }
}

// Nothing but a host and port may come from the value: a path, a query, a login or a fragment
// would change what is asked, or of whom. The checks that come before any request say it in the
// same words.
TEST(ServiceOrigin, AnyOtherSchemeOrMoreThanAHostIsRefusedNamingTheValue)
{
    const char* refused[] = {
        "ftp://celestrak.org",
        "file:///etc/passwd",
        "celestrak.org/evil?GROUP=x",
        "celestrak.org?GROUP=x",
        "celestrak.org#x",
        "user:pw@celestrak.org",
        "celestrak.org:0",
        "celestrak.org:65536",
        "celestrak.org:",
        "celes trak.org",
        "",
        "https://",
        "celestrak.org:80:81",
        "[::1",
        "http://celestrak.org//",
        "celestrak.org\\x",
    };
    for (const char* value : refused) {
        try {
            ServiceOrigin(Setting::SecondaryHost, value);
            ADD_FAILURE() << "taken: " << value;
        } catch (const HostValueError& error) {
            EXPECT_EQ(
                std::string(error.what()).rfind(std::string("SecondaryHost \"") + value + "\"", 0),
                0u)
                << error.what();
            EXPECT_EQ(HostValueProblem(Setting::SecondaryHost, value), error.what());
        }
    }
}

} // namespace
} // namespace orvane::test
