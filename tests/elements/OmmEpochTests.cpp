#include "elements/OmmEpoch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvane {
namespace {

// The epoch as the element line writes it, or "none".
std::string LineEpoch(const char* text)
{
    const auto epoch = ParseOmmEpoch(text);
    if (!epoch)
        return "none";
    return TleEpochText(*epoch).value_or("no TLE form");
}

// Every form a peer or mirror writes for an instant reads as the service's own six-digit form of
// it: a trailing "Z", no fraction, one to nine fraction digits rounded half up to the microsecond.
TEST(OmmEpoch, EveryFormOfTheSameInstantReadsAsTheServicesForm)
{
    const struct {
        const char* peer;
        const char* service;
    } cases[] = {
        {"2026-11-14T04:10:44.607360Z", "2026-11-14T04:10:44.607360"},
        {"2026-11-14T04:10:44.607360000", "2026-11-14T04:10:44.607360"},
        {"2026-11-14T04:10:44.60736", "2026-11-14T04:10:44.607360"},
        {"2026-11-14T04:10:44.6", "2026-11-14T04:10:44.600000"},
        {"2026-11-14T04:10:44", "2026-11-14T04:10:44.000000"},
        {"2026-11-14T04:10:44Z", "2026-11-14T04:10:44.000000"},
        {"2026-11-14T04:10:44.6073604", "2026-11-14T04:10:44.607360"},
        {"2026-11-14T04:10:44.6073605", "2026-11-14T04:10:44.607361"},
        {"2026-11-14T04:10:44.607360499Z", "2026-11-14T04:10:44.607360"},
        {"2026-11-14T04:10:44.9999995", "2026-11-14T04:10:45.000000"},
        {"2026-11-14T23:59:59.99999950", "2026-11-15T00:00:00.000000"},
        {"2024-12-31T23:59:59.999999999Z", "2025-01-01T00:00:00.000000"},
        {"2024-02-28T23:59:59.9999999", "2024-02-29T00:00:00.000000"},
    };
    for (const auto& c : cases) {
        const auto peer = ParseOmmEpoch(c.peer);
        const auto service = ParseOmmEpoch(c.service);
        ASSERT_TRUE(peer) << c.peer;
        ASSERT_TRUE(service) << c.service;
        EXPECT_EQ(peer->year, service->year) << c.peer;
        EXPECT_EQ(peer->dayOfYear, service->dayOfYear) << c.peer;
        EXPECT_EQ(peer->microsecondOfDay, service->microsecondOfDay) << c.peer;
    }
}

TEST(OmmEpoch, GivesTheElementLinesEpochOrNone)
{
    const struct {
        const char* text;
        const char* lineEpoch;
    } cases[] = {
        {"2026-11-14T04:10:44.607360", "26318.17412740"},
        {"2026-11-14T04:10:44.607360123Z", "26318.17412740"},
        {"2024-12-31T23:59:59.9999999", "25001.00000000"},
        {"2024-12-31T12:00:00Z", "24366.50000000"},
        {"2026-11-14T04:10:44.", "none"},
        {"2026-11-14T04:10:44.6073601234", "none"},
        {"2026-11-14T04:10:44ZZ", "none"},
        {"2026-11-14T04:10:44Z.6", "none"},
        {"2026-11-14T04:10:44z", "none"},
        {"2026-11-14T04:10:44.60736a", "none"},
        {"2026-11-14T04:10:44+00:00", "none"},
        {"2026-11-14 04:10:44.607360", "none"},
        {"2026-02-29T04:10:44", "none"},
        {"2026-11-14T24:00:00", "none"},
        {"2026-11-14", "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineEpoch(c.text), c.lineEpoch) << c.text;
}

} // namespace
} // namespace orvane
