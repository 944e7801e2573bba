#include "archive/SecondarySource.h"

#include "archive/AppendIfNewer.h"
#include "elements/IntegerText.h"
#include "service/ProxyAddress.h"
#include "service/ServiceAddresses.h"
#include "utils/TextFile.h"
#include "platform/Process.h"
#include "settings/ServiceOrigin.h"
#include "utils/Paths.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace orvane {

namespace {

struct SecondarySatellite {
    int catalogueNumber;
    const char* remoteFileName;
};

constexpr std::array<SecondarySatellite, 7> SecondarySatellites{{
    {29499, "latest_m02_tle.txt"},
    {37849, "latest_npp_tle.txt"},
    {38771, "latest_m01_tle.txt"},
    {43013, "latest_n20_tle.txt"},
    {43689, "latest_m03_tle.txt"},
    {54234, "latest_n21_tle.txt"},
    {65159, "latest_sga1_tle.txt"},
}};

const std::string SecondarySourceLabel = "EUMETSAT";
constexpr int DownloadTimeoutMs = 7500;
// Two element lines of 69 characters each come to this many bytes before any line break.
constexpr std::size_t SmallestUsableDelivery = 138;
// Only the first two lines are used: this much of a delivery is plenty, and curl is ended when it
// writes more, however long the answer.
constexpr std::size_t DeliveryBytesRead = 64 * 1024;
// curl writes the answer's status after the body, as three digits; "000" when no answer came.
constexpr std::size_t StatusDigits = 3;

// What curl is told before the URL: no user's configuration file (-q must come first), HTTP(S)
// only (plain HTTP only where the host value names it, for a site's own cache), the URL taken
// literally, no body of an error status, none of an announced length beyond what is read, an end
// of its own before it would be stopped at the time-out, and the status after the body.
const std::vector<std::string> CurlOptions = {"-q",
                                              "--proto",
                                              "=http,https",
                                              "--globoff",
                                              "--fail",
                                              "--max-filesize",
                                              std::to_string(DeliveryBytesRead),
                                              "--max-time",
                                              "7",
                                              "--write-out",
                                              "%{http_code}",
                                              "-o",
                                              "-"};

// The statuses after which the source is taken to refuse this program, not just one file.
bool IsRefusal(int status)
{
    return status == 403 || status == 429 || status >= 500;
}

// Whether curl, that ended with exitCode, lost the connection or ran out of time in the answer.
bool EndedInTheAnswer(int exitCode)
{
    constexpr int partialFile = 18, operationTimedOut = 28, receiveError = 56;
    return exitCode == partialFile || exitCode == operationTimedOut || exitCode == receiveError;
}

// Why curl, that ended with exitCode, got no answer, or none whole.
std::string NoAnswerCause(int exitCode)
{
    switch (exitCode) {
    case -1:
        return "no answer within 7.5 s";
    case 6:
        return "its host name was not found";
    case 7:
        return "no connection";
    case 18:
        return "the answer was cut short";
    case 22: // an error status without an answer's: the proxy's to its CONNECT
        return "the proxy refused the request";
    case 28:
        return "no answer within 7 s";
    case 35:
        return "the secure connection failed";
    case 52:
        return "an empty answer";
    case 56:
        return "the connection broke";
    case 60:
        return "its certificate is not trusted";
    default:
        return "curl ended with exit code " + std::to_string(exitCode);
    }
}

// The answer curl's run gave: its status (0: none came) and its body.
struct Delivery {
    int status = 0;
    std::string body;
};

// None when the run says nothing sure: it wrote more than is read, or no status at its end.
std::optional<Delivery> DeliveryOf(const platform::ProgramOutput& run)
{
    if (run.exitCode == -1 && !run.outputCut)
        return Delivery{}; // stopped at the time-out
    if (run.outputCut || run.output.size() < StatusDigits)
        return std::nullopt;
    const std::string digits = run.output.substr(run.output.size() - StatusDigits);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return Delivery{std::stoi(digits), run.output.substr(0, run.output.size() - StatusDigits)};
}

// Sends curl through the proxy for url: the one of the settings, else the system's; with
// neither, curl reads the environment's variables itself. The address goes into curl's
// environment because it may carry a password, which the command line would show to anyone.
void UseProxyFor(const std::string& url, const std::string& proxySetting,
                 std::vector<std::string>& arguments, platform::EnvironmentChanges& environment)
{
    const std::string proxy = ProxyFor(proxySetting, url);
    if (proxy.empty())
        return;
    // curl reads the login from a URL, where a password may hold "/" or "@" only encoded; and it
    // reads the variable of the URL's scheme, http_proxy only in lower case.
    const ProxyLogin login = SplitProxyLogin(proxy);
    environment.emplace_back(url.starts_with("http://") ? "http_proxy" : "https_proxy",
                             WithEncodedLogin(login));
    if (login.userInfo.empty()) {
        // A proxy that asks for a login gets the user's own through the system (Negotiate or
        // NTLM with the logged-on user's credentials); no password is ever stored.
        arguments.insert(arguments.end(), {"--proxy-anyauth", "--proxy-user", ":"});
    }
}

// curl's run for url, bounded in time and in what it writes.
platform::ProgramOutput Download(const SecondarySourceSettings& settings, const std::string& url)
{
    std::vector<std::string> arguments = CurlOptions;
    platform::EnvironmentChanges environment;
    UseProxyFor(url, settings.proxy, arguments, environment);
    arguments.push_back(url);
    return platform::RunForOutput(CurlProgramPath(settings.programDir), arguments,
                                  DownloadTimeoutMs, DeliveryBytesRead + StatusDigits, environment,
                                  settings.stop);
}

} // namespace

std::string SecondaryFileName(int catalogueNumber)
{
    for (const auto& satellite : SecondarySatellites)
        if (satellite.catalogueNumber == catalogueNumber)
            return satellite.remoteFileName;
    return {};
}

SecondaryDownloads::SecondaryDownloads(SecondarySourceSettings settings)
    : settings_(std::move(settings))
{
    settings_.downloads.reset(); // these are they
}

std::optional<std::string> SecondaryDownloads::Url(const std::string& remoteName) const
{
    try {
        return SecondaryFileUrl(settings_.host, remoteName);
    } catch (const HostValueError&) {
        return std::nullopt;
    }
}

void SecondaryDownloads::StartAll()
{
    for (const auto& satellite : SecondarySatellites) {
        const std::string remoteName = satellite.remoteFileName;
        const auto url = Url(remoteName);
        if (!url)
            return;
        const auto run = [settings = settings_, url = *url] { return Download(settings, url); };
        try {
            runs_[remoteName] = std::async(std::launch::async, run).share();
        } catch (const std::system_error&) {
            runs_[remoteName] = std::async(std::launch::deferred, run).share(); // no thread
        }
    }
}

std::optional<platform::ProgramOutput> SecondaryDownloads::Take(const std::string& remoteName)
{
    if (const auto started = runs_.find(remoteName); started != runs_.end())
        return started->second.get();
    const auto url = Url(remoteName);
    if (!url)
        return std::nullopt;
    return Download(settings_, *url);
}

std::string CurlProgramPath(const std::string& programDir)
{
#ifdef _WIN32
    return JoinPath(programDir, "curl.exe");
#else
    return JoinPath(programDir, "curl");
#endif
}

SecondarySource::SecondarySource(SecondarySourceSettings settings)
    : settings_(std::move(settings)),
      downloads_(settings_.downloads ? settings_.downloads
                                     : std::make_shared<SecondaryDownloads>(settings_))
{
}

bool SecondarySource::Update(const std::string& catalogueNumber, const HistoricFile& file,
                             HistoricUpdates& updates)
{
    try {
        if (!settings_.use || silent_ || settings_.stop.stop_requested())
            return false;
        const std::string remoteName = SecondaryFileName(ParseIntegerOr(catalogueNumber, -1));
        if (remoteName.empty())
            return false;

        // The wait for curl can be long: what the step did so far is shown before it.
        updates.ShowChecking(AsciiLowerCase(ExtractFileName(file.path)), true);
        updates.Commit();

        const std::optional<platform::ProgramOutput> taken = downloads_->Take(remoteName);
        if (!taken)
            return false;
        const platform::ProgramOutput& run = *taken;
        if (!run.started || settings_.stop.stop_requested())
            return false;
        const std::optional<Delivery> delivery = DeliveryOf(run);
        if (!delivery)
            return false;
        const bool success = delivery->status >= 200 && delivery->status <= 299;
        const bool noAnswer = delivery->status == 0 || (success && EndedInTheAnswer(run.exitCode));
        if (noAnswer || IsRefusal(delivery->status)) {
            // Each of the seven files would wait as long for the same end: the Active List answers
            // for them all.
            silent_ = true;
            const std::string cause =
                noAnswer ? NoAnswerCause(run.exitCode) : "HTTP " + std::to_string(delivery->status);
            updates.Log(SecondarySourceLabel + " did not answer (" + cause +
                        "); the Active List is asked for the rest of this run");
            return false;
        }
        // Only the file asked for, whole: an error page, a redirect's body or an answer curl
        // refused is no delivery.
        if (!success) {
            updates.Log(SecondarySourceLabel + " answered HTTP " +
                        std::to_string(delivery->status) + " for " + remoteName +
                        "; the Active List is asked for " +
                        AsciiLowerCase(ExtractFileName(file.path)));
            return false;
        }
        if (run.exitCode != 0)
            return false;

        const std::string& content = delivery->body;
        if (content.size() < SmallestUsableDelivery)
            return false;
        const auto lines = SplitTextLines(content);
        if (lines.size() < 2)
            return false;
        return AppendIfNewer(catalogueNumber, lines[0], lines[1], file, SecondarySourceLabel,
                             updates);
    } catch (...) {
        return false;
    }
}

} // namespace orvane
