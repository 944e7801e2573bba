#include "service/HttpClient.h"
#include "service/ProxyAddress.h"
#include "support/ForwardProxy.h"
#include "support/HttpTestServer.h"
#include "support/ProxyLoginCases.h"
#include "support/ScopedVariable.h"
#include "support/TestCertificateAuthority.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <stop_token>
#include <thread>

#include <zlib.h>

namespace orvane::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class HttpClientTest : public ::testing::Test {
protected:
    HttpTestServer server; // first, so that the client's connection is closed before it stops
    HttpClient client;
};

TEST_F(HttpClientTest, SendsTheProgramsHeadersAndGivesTheDecodedBody)
{
    TestAnswer compressed;
    for (int i = 0; i < 20'000; ++i)
        compressed.body += "ISS (ZARYA) " + std::to_string(i) + "\r\n";
    compressed.compressible = true;
    server.Answer("/list", compressed);
    const std::string body = compressed.body;

    EXPECT_EQ(client.Get(server.Url("/list")), body);

    const ReceivedRequest request = server.Requests().at(0);
    EXPECT_EQ(request.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(request.Header("Accept"), "text/html, */*");
    EXPECT_THAT(request.Header("Accept-Encoding"), HasSubstr("gzip"));
}

TEST_F(HttpClientTest, KeepsCookiesForLaterRequests)
{
    TestAnswer withCookie;
    withCookie.body = "first";
    withCookie.headers.emplace_back("Set-Cookie", "session=4711; Path=/");
    server.Answer("/first", withCookie);
    server.Serve("/second", "second");

    client.Get(server.Url("/first"));
    client.Get(server.Url("/second"));

    EXPECT_EQ(server.Requests().at(1).Header("Cookie"), "session=4711");
}

TEST_F(HttpClientTest, ReusesOneConnectionAcrossRequestsAndErrorStatuses)
{
    server.Serve("/ok", "fine");
    TestAnswer missing;
    missing.status = 404;
    missing.body = "not here";
    server.Answer("/missing", missing);

    client.Get(server.Url("/ok"));
    EXPECT_THROW(client.Get(server.Url("/missing")), HttpError);
    EXPECT_EQ(client.Get(server.Url("/ok")), "fine");

    EXPECT_EQ(server.RequestCount(), 3);
    EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST(HttpsClientTest, TrustsTheGivenCertificateAuthorityAndNoUnknownOne)
{
    const TestCertificateAuthority authority;
    HttpTestServer server(authority.ServerCertificatePath(), authority.ServerKeyPath());
    server.Serve("/x", "answer");

    HttpClient systemTrust;
    EXPECT_THROW(systemTrust.Get(server.Url("/x")), HttpError);

    HttpClient testTrust;
    testTrust.SetCaBundle(authority.CaCertificatePath());
    EXPECT_EQ(testTrust.Get(server.Url("/x")), "answer");
    EXPECT_EQ(server.RequestCount(), 1);
}

// A gzip stream that unpacks to `bytes` zero bytes: a few kilobytes for many megabytes.
std::string GzipOfZeros(std::size_t bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start");
    const std::string zeros(1 << 20, '\0');
    std::string packed;
    char out[1 << 16];
    std::size_t left = bytes;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const std::size_t chunk = std::min(left, zeros.size());
        left -= chunk;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(chunk);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            packed.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return packed;
}

struct BombCase {
    const char* name;
    std::size_t unpackedBytes;
    bool refused;
};

void PrintTo(const BombCase& c, std::ostream* out)
{
    *out << c.name;
}

class CompressedBodyTest : public HttpClientTest, public ::testing::WithParamInterface<BombCase> {};

TEST_P(CompressedBodyTest, ABodyThatUnpacksToMoreThan64MiBIsRefused)
{
    TestAnswer bomb;
    bomb.body = GzipOfZeros(GetParam().unpackedBytes);
    bomb.headers.emplace_back("Content-Encoding", "gzip");
    server.Answer("/bomb", bomb);

    if (GetParam().refused) {
        try {
            client.Get(server.Url("/bomb"));
            FAIL() << "no error";
        } catch (const HttpError& error) {
            EXPECT_THAT(error.what(), HasSubstr("the body unpacks to more than 67108864 bytes"));
        }
    } else {
        EXPECT_EQ(client.Get(server.Url("/bomb")).size(), GetParam().unpackedBytes);
    }
    // The client is fit for the next request.
    server.Serve("/next", "fine");
    EXPECT_EQ(client.Get(server.Url("/next")), "fine");
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompressedBodyTest,
                         ::testing::Values(BombCase{"Exactly64MiB", 64u << 20, false},
                                           BombCase{"OneByteMore", (64u << 20) + 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EncodingCase {
    const char* name;
    const char* target;
    const char* sent;
};

void PrintTo(const EncodingCase& c, std::ostream* out)
{
    *out << c.name;
}

class UrlEncodingTest : public HttpClientTest,
                        public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(UrlEncodingTest, EncodesOnlyWhatMayNotStandInPathOrQuery)
{
    server.Serve(GetParam().sent, "answer");

    EXPECT_EQ(client.Get(server.Url(GetParam().target)), "answer");
    EXPECT_EQ(server.Requests().at(0).target, GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, UrlEncodingTest,
    ::testing::Values(EncodingCase{"ElementSetQuery",
                                   "/NORAD/elements/gp.php?GROUP=glo-ops&FORMAT=tle",
                                   "/NORAD/elements/gp.php?GROUP=glo-ops&FORMAT=tle"},
                      EncodingCase{"BlanksAndBrackets", "/two words/[x].php?A=b c&D=<e>",
                                   "/two%20words/%5bx%5d.php?A=b+c&D=%3ce%3e"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    std::function<std::string(HttpTestServer&)> arrange; // gives the URL to ask for
    const char* cause;
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class HttpErrorTest : public HttpClientTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(HttpErrorTest, FailuresThrowNamingTheUrlAndTheCause)
{
    const std::string url = GetParam().arrange(server);

    try {
        client.Get(url);
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_THAT(error.what(), HasSubstr(url));
        EXPECT_THAT(error.what(), HasSubstr(GetParam().cause));
    }
    EXPECT_EQ(server.RequestCount("/elsewhere"), 0);
}

// The transfer stops halfway and the server keeps the connection open without a word.
TEST_F(HttpClientTest, ATransferThatStallsIsGivenUpAfterTheStallLimit)
{
    TestAnswer answer;
    answer.body = std::string(100'000, 'x');
    answer.stall = true;
    server.Answer("/x", answer);
    client.SetStallLimit(std::chrono::seconds(1));

    const auto start = std::chrono::steady_clock::now();
    try {
        client.Get(server.Url("/x"));
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.TransportCause(), "slower than 500 bytes a second for 1 s");
        EXPECT_THAT(error.what(), HasSubstr(error.TransportCause()));
    }
    // libcurl averages the speed over a few seconds, so the end comes a little after the limit,
    // yet far before the 60 s of a run.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

// However an answer trickles in, a request ends by one of its limits, and the cause names which.
TEST_F(HttpClientTest, EveryRequestEndsByItsLimitsNamingWhichEndedIt)
{
    using std::chrono::seconds;
    struct Case {
        const char* name;
        TestAnswer answer;
        seconds limit;
        seconds stallLimit;
        const char* cause; // empty: the whole body arrives
    };
    TestAnswer drip;
    drip.body = std::string(10'000, 'x');
    drip.dripBytesPerSecond = 2;
    TestAnswer silent;
    silent.body = "late";
    silent.delay = std::chrono::seconds(30);
    TestAnswer steady;
    steady.body = std::string(3'000, 'x');
    steady.dripBytesPerSecond = 1'000;
    const Case cases[] = {
        {"a drip outlasts the request limit", drip, seconds(3), seconds(60),
         "no answer within 3 seconds"},
        {"a drip under the speed floor", drip, seconds(120), seconds(3),
         "slower than 500 bytes a second for 3 s"},
        {"a server that never answers", silent, seconds(2), seconds(60),
         "no answer within 2 seconds"},
        // The floor is judged over a few seconds: on a busy machine the first bytes come late.
        {"a slow answer above the floor", steady, seconds(120), seconds(5), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer server;
        server.Answer("/x", c.answer);
        HttpClient client;
        client.SetStallLimit(c.stallLimit);
        const auto start = std::chrono::steady_clock::now();
        if (*c.cause == '\0') {
            EXPECT_EQ(client.Get(server.Url("/x"), c.limit), c.answer.body);
            continue;
        }
        try {
            client.Get(server.Url("/x"), c.limit);
            ADD_FAILURE() << "no error";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.ErrorKind(), HttpError::Kind::Transport);
            EXPECT_EQ(error.TransportCause(), c.cause);
            EXPECT_THAT(error.what(), HasSubstr(c.cause));
        }
        // libcurl averages the speed over a few seconds, so the floor ends it a little late.
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::min(c.limit, c.stallLimit) + seconds(8));
    }
}

// The window's Stop: a request under way ends at once, and none is made after it.
TEST_F(HttpClientTest, AStopAbortsTheRequestUnderWayAndEveryLaterOne)
{
    TestAnswer answer;
    answer.body = std::string(100'000, 'x');
    answer.stall = true;
    server.Answer("/stalls", answer);
    server.Serve("/later", "never asked");
    std::stop_source stop;
    client.SetStopToken(stop.get_token());

    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.request_stop();
    });
    const auto start = std::chrono::steady_clock::now();
    try {
        client.Get(server.Url("/stalls"));
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.ErrorKind(), HttpError::Kind::Stopped);
    }
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300 + 200));

    try {
        client.Get(server.Url("/later"));
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.ErrorKind(), HttpError::Kind::Stopped);
    }
    EXPECT_EQ(server.RequestCount("/later"), 0);
}

TestAnswer Status(int status)
{
    TestAnswer answer;
    answer.status = status;
    answer.body = "a page about the error";
    return answer;
}

INSTANTIATE_TEST_SUITE_P(Errors, HttpErrorTest,
                         ::testing::Values(ErrorCase{"NotFound",
                                                     [](HttpTestServer& server) {
                                                         server.Answer("/x", Status(404));
                                                         return server.Url("/x");
                                                     },
                                                     "HTTP status 404"},
                                           ErrorCase{"ServerError",
                                                     [](HttpTestServer& server) {
                                                         server.Answer("/x", Status(503));
                                                         return server.Url("/x");
                                                     },
                                                     "HTTP status 503"},
                                           ErrorCase{"RedirectNotFollowed",
                                                     [](HttpTestServer& server) {
                                                         server.Redirect("/x",
                                                                         server.Url("/elsewhere"));
                                                         server.Serve("/elsewhere", "moved here");
                                                         return server.Url("/x");
                                                     },
                                                     "HTTP status 301"},
                                           ErrorCase{"ClosedMidBody",
                                                     [](HttpTestServer& server) {
                                                         TestAnswer answer;
                                                         answer.body = std::string(10'000, 'x');
                                                         answer.closeMidBody = true;
                                                         server.Answer("/x", answer);
                                                         return server.Url("/x");
                                                     },
                                                     "transfer closed"},
                                           ErrorCase{"Refused",
                                                     [](HttpTestServer&) {
                                                         return "http://" + RefusingHostPort() +
                                                                "/x";
                                                     },
                                                     "onnect"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, AnErrorStatusCarriesItsStatusAndBodyAndAFailedConnectionItsCause)
{
    server.Answer("/gone", Status(403));
    try {
        client.Get(server.Url("/gone"));
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.ErrorKind(), HttpError::Kind::Status);
        EXPECT_EQ(error.Status(), 403);
        EXPECT_EQ(error.Body(), "a page about the error");
    }
    try {
        client.Get("http://" + RefusingHostPort() + "/x");
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.ErrorKind(), HttpError::Kind::Transport);
        EXPECT_EQ(error.Status(), 0);
        EXPECT_EQ(error.TransportCause(), "Couldn't connect to server");
    }
}

// Plain HTTP, which a forward proxy sees whole.
class ProxyTest : public ::testing::Test {
protected:
    ForwardProxy proxy; // both outlive the client's connections
    HttpTestServer server{TestScheme::Http};
    HttpClient client;

    std::string ProxyWithLogin() const { return "http://orvane:s3cret@" + proxy.Url().substr(7); }
};

TEST_F(ProxyTest, EveryRequestPassesTheProxyGiven)
{
    server.Serve("/a", "first");
    server.Serve("/b", "second");
    client.SetProxy(proxy.Url());

    EXPECT_EQ(client.Get(server.Url("/a")), "first");
    EXPECT_EQ(client.Get(server.Url("/b")), "second");

    EXPECT_THAT(proxy.PassedRequests(), ElementsAre("GET " + server.Url("/a") + " HTTP/1.1",
                                                    "GET " + server.Url("/b") + " HTTP/1.1"));
    EXPECT_EQ(server.RequestCount(), 2);
}

TEST(HttpsProxyTest, AnHttpsRequestIsTunnelledThroughTheProxy)
{
    ForwardProxy proxy;
    const TestCertificateAuthority authority;
    HttpTestServer server(authority.ServerCertificatePath(), authority.ServerKeyPath());
    server.Serve("/x", "answer");
    {
        HttpClient client;
        client.SetCaBundle(authority.CaCertificatePath());
        client.SetProxy(proxy.Url());
        EXPECT_EQ(client.Get(server.Url("/x")), "answer");
    }
    EXPECT_THAT(proxy.PassedRequests(), ElementsAre("CONNECT " + server.HostPort() + " HTTP/1.1"));
}

TEST_F(ProxyTest, WithoutAProxyGivenTheEnvironmentsIsUsed)
{
    server.Serve("/x", "answer");
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    ::setenv("http_proxy", proxy.Url().c_str(), 1);
    {
        HttpClient fromEnvironment;
        EXPECT_EQ(fromEnvironment.Get(server.Url("/x")), "answer");
    }
    ::unsetenv("http_proxy");
    EXPECT_EQ(proxy.PassedRequests().size(), 1u);
}

TEST_F(ProxyTest, AProxyThatAsksForALoginGetsTheOneInItsAddress)
{
    server.Serve("/x", "answer");
    proxy.RequireLogin("orvane:s3cret");
    client.SetProxy(ProxyWithLogin());

    EXPECT_EQ(client.Get(server.Url("/x")), "answer");
    EXPECT_EQ(proxy.PassedRequests().size(), 1u);
}

class ProxyLoginTest : public ProxyTest, public ::testing::WithParamInterface<ProxyLoginCase> {
protected:
    void ExpectHidden(const std::string& text) const
    {
        EXPECT_THAT(text, Not(HasSubstr(GetParam().password)));
        EXPECT_THAT(text, Not(HasSubstr("alice:")));
    }
};

// The login in the proxy's address reaches the proxy whatever its password holds, and no error
// shows it: not when the address is the settings', nor when it is the environment's, which
// libcurl reads and quotes itself.
TEST_P(ProxyLoginTest, ReachesTheProxyAndNoErrorShowsIt)
{
    const ProxyLoginCase& param = GetParam();
    server.Serve("/x", "answer");
    proxy.RequireLogin(param.login);
    const std::string address = ProxyAddressAt(param.address, proxy.Url().substr(7));

    client.SetProxy(address);
    try {
        EXPECT_EQ(client.Get(server.Url("/x")), "answer");
        EXPECT_TRUE(param.passes);
    } catch (const HttpError& error) {
        EXPECT_FALSE(param.passes) << error.what();
        ExpectHidden(error.what());
    }
    EXPECT_EQ(proxy.PassedRequests().size(), param.passes ? 1u : 0u);

    const ScopedVariable noProxy("no_proxy", nullptr);
    const ScopedVariable upperNoProxy("NO_PROXY", nullptr);
    const ScopedVariable httpProxy("http_proxy", address.c_str());
    HttpClient fromEnvironment;
    try {
        fromEnvironment.Get(server.Url("/x"));
    } catch (const HttpError& error) {
        ExpectHidden(error.what());
    }
    // Whatever quotes an address of the environment, under any spelling of its name.
    const ScopedVariable oddlySpelt("All_Proxy", address.c_str());
    ExpectHidden(WithoutProxyCredentials("Unsupported proxy syntax in '" + address + "'", ""));
}

INSTANTIATE_TEST_SUITE_P(Logins, ProxyLoginTest, ::testing::ValuesIn(ProxyLoginCases()),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ProxyTest, NoErrorTextShowsTheProxysLogin)
{
    const std::string refusing = RefusingHostPort();
    for (const ProxyLoginCase& login : ProxyLoginCases()) {
        client.SetProxy(ProxyAddressAt(login.address, refusing));
        try {
            client.Get(server.Url("/x"));
            ADD_FAILURE() << "no error through " << login.what;
        } catch (const HttpError& error) {
            EXPECT_THAT(error.what(), Not(HasSubstr(login.password))) << login.what;
            EXPECT_THAT(error.what(), Not(HasSubstr("alice:"))) << login.what;
        }
    }
}

} // namespace
} // namespace orvane::test
