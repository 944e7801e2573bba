#pragma once

#include "elements/CatalogueIndex.h"
#include "service/HttpClient.h"
#include "service/RunContext.h"
#include "service/ServiceGuard.h"
#include "support/HttpTestServer.h"
#include "support/RecordingUserInterface.h"
#include "support/TempDir.h"
#include "utils/DateTime.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvane::test {

// A run against a local element-set service, in a temporary folder, with a clock the test sets.
class RetrievalFixture : public ::testing::Test {
protected:
    HttpTestServer server; // first, so that the client's connection is closed before it stops
    HttpClient http;
    TempDir dir;
    RecordingUserInterface ui;
    CatalogueIndex index;
    TDateTime now = NowUTC();
    // Today's requests and files in the TLE form; the tests of the CSV form ask for it.
    RunContext ctx{ui,         index, http, server.HostPort(), "", [this] { return now; },
                   dir.Path(), "",    "tle"};
    ServiceGuard service; // one run

    std::vector<std::string> Entries() const;
};

template <class Param>
class RetrievalFixtureWithParam : public RetrievalFixture,
                                  public ::testing::WithParamInterface<Param> {
};

// The group the list shows under caption, as a run gets it.
bool GetGroup(RunContext& ctx, ServiceGuard& service, std::string_view caption,
              const std::string& groupFolder);

// Sets the last-write time of a file, given as a UTC date-time.
void SetFileTimeUTC(const std::string& path, TDateTime time);

} // namespace orvane::test
