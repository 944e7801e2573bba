#include "service/HttpClient.h"

#include "service/BodyLimit.h"
#include "service/ProxyAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace orvane {

namespace {

constexpr const char* UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
constexpr const char* AcceptHeader = "Accept: text/html, */*";

// An unattended run must end even when the service stops answering: give up on a connection
// that cannot be made within this time, or that delivers less than a trickle over a minute;
// the request's own limit ends even a steady trickle.
constexpr long ConnectTimeoutSeconds = 30;
constexpr long LowSpeedLimitBytesPerSecond = 500;
constexpr long LowSpeedTimeSeconds = 60;

// "2 minutes", "90 seconds", "1 minute".
std::string DurationText(std::chrono::seconds duration)
{
    const auto count = duration.count();
    if (count % 60 == 0)
        return std::to_string(count / 60) + (count == 60 ? " minute" : " minutes");
    return std::to_string(count) + (count == 1 ? " second" : " seconds");
}

void InitialiseCurlOnce()
{
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        throw HttpError(std::string("libcurl cannot start: ") + curl_easy_strerror(result),
                        HttpError::Kind::Local);
}

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

struct CurlStringDeleter {
    void operator()(char* text) const { curl_free(text); }
};

void SetUrlPart(CURLU* handle, CURLUPart part, const std::string& content, unsigned flags,
                const std::string& url)
{
    const CURLUcode result = curl_url_set(handle, part, content.c_str(), flags);
    if (result != CURLUE_OK)
        throw HttpError("Cannot encode URL " + url + ": " + curl_url_strerror(result),
                        HttpError::Kind::Local);
}

// Percent-encodes what may not stand in the path or the query, leaving the folder slashes and
// the "&" and first "=" of each query parameter as they are, so that an already well-formed URL
// comes out unchanged.
std::string EncodeUrl(const std::string& url)
{
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        throw HttpError("Cannot encode URL " + url + ": no scheme", HttpError::Kind::Local);
    const std::size_t pathStart = url.find_first_of("/?", schemeEnd + 3);
    const std::size_t queryStart = url.find('?', schemeEnd + 3);

    UrlHandle handle(curl_url());
    if (!handle)
        throw HttpError("Cannot encode URL " + url + ": out of memory", HttpError::Kind::Local);
    SetUrlPart(handle.get(), CURLUPART_URL, url.substr(0, pathStart), 0, url);
    if (pathStart != std::string::npos && pathStart != queryStart)
        SetUrlPart(handle.get(), CURLUPART_PATH, url.substr(pathStart, queryStart - pathStart),
                   CURLU_URLENCODE, url);
    if (queryStart != std::string::npos) {
        const std::string_view query = std::string_view(url).substr(queryStart + 1);
        std::size_t start = 0;
        while (start <= query.size()) {
            const std::size_t end = std::min(query.find('&', start), query.size());
            if (end > start)
                SetUrlPart(handle.get(), CURLUPART_QUERY,
                           std::string(query.substr(start, end - start)),
                           CURLU_APPENDQUERY | CURLU_URLENCODE, url);
            start = end + 1;
        }
    }

    char* encoded = nullptr;
    const CURLUcode result = curl_url_get(handle.get(), CURLUPART_URL, &encoded, 0);
    if (result != CURLUE_OK)
        throw HttpError("Cannot encode URL " + url + ": " + curl_url_strerror(result),
                        HttpError::Kind::Local);
    const std::unique_ptr<char, CurlStringDeleter> owner(encoded);
    return encoded;
}

struct Body {
    std::string bytes;
    bool tooLarge = false;
};

// Collects the decoded body; returning less than was given stops the transfer.
std::size_t AppendToBody(char* data, std::size_t size, std::size_t count, void* target)
{
    Body& body = *static_cast<Body*>(target);
    if (body.bytes.size() + size * count > LargestBodyBytes) {
        body.tooLarge = true;
        return 0;
    }
    body.bytes.append(data, size * count);
    return size * count;
}

// Which of the request's limits ended the transfer on easy that gave result after it took that
// long; empty when none did.
std::string TimeOutCause(CURL* easy, CURLcode result, std::chrono::steady_clock::duration took,
                         std::chrono::seconds limit, std::chrono::seconds stallLimit)
{
    if (result != CURLE_OPERATION_TIMEDOUT)
        return {};
    if (took >= limit)
        return "no answer within " + DurationText(limit);
    // libcurl checks the speed only once the request has gone out; before, it is the connection
    // that could not be made in time, which libcurl's own text says.
    curl_off_t sent = 0;
    if (curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &sent) != CURLE_OK || sent == 0)
        return {};
    return "slower than " + std::to_string(LowSpeedLimitBytesPerSecond) + " bytes a second for " +
           std::to_string(stallLimit.count()) + " s";
}

} // namespace

struct HttpClient::Impl {
    // The transfer runs on a multi handle, whose wait a stop can cut short from another thread.
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    Body body;
    std::string date;  // of the last answer given back
    std::string proxy; // as given; empty for the system's own
    std::stop_token stop;
    std::chrono::seconds stallLimit{LowSpeedTimeSeconds};

    ~Impl()
    {
        curl_multi_cleanup(multi);
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    // Runs the transfer set up on easy; CURLE_ABORTED_BY_CALLBACK when a stop cut it short.
    CURLcode Perform()
    {
        if (curl_multi_add_handle(multi, easy) != CURLM_OK)
            return CURLE_OUT_OF_MEMORY;
        CURLcode result = CURLE_OK;
        {
            const std::stop_callback wake(stop, [this] { curl_multi_wakeup(multi); });
            result = Transfer();
        }
        curl_multi_remove_handle(multi, easy);
        return result;
    }

private:
    CURLcode Transfer()
    {
        // A second at most between looks at the stop token when the wake-up is missed; libcurl
        // shortens the wait to its own next time-out.
        constexpr int longestWaitMs = 1000;
        for (;;) {
            if (stop.stop_requested())
                return CURLE_ABORTED_BY_CALLBACK;
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK)
                return CURLE_OUT_OF_MEMORY;
            if (running == 0)
                break;
            if (curl_multi_poll(multi, nullptr, 0, longestWaitMs, nullptr) != CURLM_OK)
                return CURLE_OUT_OF_MEMORY;
        }
        int queued = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                return message->data.result;
        return CURLE_OK;
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>())
{
    InitialiseCurlOnce();
    impl_->multi = curl_multi_init();
    impl_->easy = curl_easy_init();
    impl_->headers = curl_slist_append(nullptr, AcceptHeader);
    if (!impl_->multi || !impl_->easy || !impl_->headers)
        throw HttpError("libcurl cannot create an HTTP client", HttpError::Kind::Local);

    CURL* easy = impl_->easy;
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, UserAgent);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, impl_->headers);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, LowSpeedLimitBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, LowSpeedTimeSeconds);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, impl_->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendToBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &impl_->body);
    // The curl program, which asks the secondary source, reads this variable itself: a site whose
    // own authority signs its cache's certificate names that authority once for both.
    if (const char* bundle = std::getenv("CURL_CA_BUNDLE"); bundle && *bundle)
        SetCaBundle(bundle);
}

HttpClient::~HttpClient() = default;

std::string HttpClient::Get(const std::string& url, std::chrono::seconds limit)
{
    const std::string encoded = EncodeUrl(url);
    if (impl_->stop.stop_requested())
        throw HttpError("GET " + encoded + " was not made: the run was stopped",
                        HttpError::Kind::Stopped);
    CURL* easy = impl_->easy;
    impl_->body = Body();
    impl_->date.clear();
    impl_->errorText[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_URL, encoded.c_str());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::chrono::milliseconds(limit).count()));
    const std::string proxy = UseProxyFor(encoded);

    const auto asked = std::chrono::steady_clock::now();
    const CURLcode result = impl_->Perform();
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        impl_->body = Body();
        throw HttpError("GET " + encoded + " was aborted: the run was stopped",
                        HttpError::Kind::Stopped);
    }
    if (result != CURLE_OK) {
        const bool tooLarge = impl_->body.tooLarge;
        const std::string cause = TimeOutCause(
            easy, result, std::chrono::steady_clock::now() - asked, limit, impl_->stallLimit);
        const std::string reason = tooLarge ? "the body unpacks to more than " +
                                                  std::to_string(LargestBodyBytes) + " bytes"
                                   : !cause.empty()              ? cause
                                   : impl_->errorText[0] != '\0' ? impl_->errorText
                                                                 : curl_easy_strerror(result);
        impl_->body = Body();
        // libcurl names the proxy as it was given in some of its errors, one of the
        // environment's too.
        throw HttpError(WithoutProxyCredentials("GET " + encoded + " failed: " + reason, proxy),
                        tooLarge ? HttpError::Kind::Local : HttpError::Kind::Transport, 0, {},
                        cause.empty() ? curl_easy_strerror(result) : cause);
    }

    // The status is read here rather than with CURLOPT_FAILONERROR, which would close the
    // connection that the next request of the run could reuse.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        std::string body = std::move(impl_->body.bytes);
        impl_->body = Body();
        throw HttpError("GET " + encoded + " failed: HTTP status " + std::to_string(status),
                        HttpError::Kind::Status, static_cast<int>(status), std::move(body));
    }
    curl_header* date = nullptr;
    if (curl_easy_header(easy, "Date", 0, CURLH_HEADER, -1, &date) == CURLHE_OK)
        impl_->date = date->value;
    return std::move(impl_->body.bytes);
}

const std::string& HttpClient::AnswerDate() const
{
    return impl_->date;
}

void HttpClient::SetProxy(const std::string& proxy)
{
    impl_->proxy = proxy;
}

std::string HttpClient::UseProxyFor(const std::string& url)
{
    CURL* easy = impl_->easy;
    const std::string proxy = ProxyFor(impl_->proxy, url);
    // The login goes to libcurl apart from the address, so that a password may hold any
    // character and libcurl has none to quote in an error. Without a proxy of its own libcurl
    // reads the usual environment variables.
    const ProxyLogin login = SplitProxyLogin(proxy);
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.empty() ? nullptr : login.address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROXYUSERPWD, nullptr);
    if (!proxy.empty() && login.userInfo.empty()) {
        // A proxy that asks for a login gets the user's own through the system (Negotiate or
        // NTLM with the logged-on user's credentials); no password is ever stored.
        curl_easy_setopt(easy, CURLOPT_PROXYUSERPWD, ":");
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_NEGOTIATE | CURLAUTH_NTLM);
    } else {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME,
                         login.userInfo.empty() ? nullptr : login.user.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD,
                         login.userInfo.empty() ? nullptr : login.password.c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    }
    return proxy;
}

void HttpClient::SetCaBundle(const std::string& path)
{
    curl_easy_setopt(impl_->easy, CURLOPT_CAINFO, path.c_str());
}

void HttpClient::SetStopToken(std::stop_token stop)
{
    impl_->stop = std::move(stop);
}

void HttpClient::SetStallLimit(std::chrono::seconds limit)
{
    impl_->stallLimit = limit;
    curl_easy_setopt(impl_->easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limit.count()));
}

} // namespace orvane
