#include "archive/SecondarySource.h"

#include "archive/AppendIfNewer.h"
#include "elements/IntegerText.h"
#include "service/ProxyAddress.h"
#include "elements/TextFile.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "settings/ServiceOrigin.h"
#include "utils/Paths.h"
#include "utils/Utils.h"

#include <array>
#include <cstddef>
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
// Only the first two lines are used: this much of a delivery is plenty and all that is read.
constexpr std::size_t DeliveryBytesRead = 64 * 1024;

// What curl is told before the URL: no user's configuration file (-q must come first), HTTP(S)
// only (plain HTTP only where the host value names it, for a site's own cache), the URL taken
// literally, no file over 1 MiB, and an end of its own before it would be stopped at the time-out.
const std::vector<std::string> CurlOptions = {
    "-q", "--proto", "=http,https", "--globoff", "--max-filesize", "1048576", "--max-time", "7"};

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

} // namespace

std::string SecondaryFileName(int catalogueNumber)
{
    for (const auto& satellite : SecondarySatellites)
        if (satellite.catalogueNumber == catalogueNumber)
            return satellite.remoteFileName;
    return {};
}

std::string CurlProgramPath(const std::string& programDir)
{
#ifdef _WIN32
    return JoinPath(programDir, "curl.exe");
#else
    return JoinPath(programDir, "curl");
#endif
}

bool UpdateFromEumetsat(const SecondarySourceSettings& settings,
                        const std::string& catalogueNumber, const HistoricFile& file,
                        HistoricUpdates& updates)
{
    try {
        if (!settings.use)
            return false;
        const std::string remoteName = SecondaryFileName(ParseIntegerOr(catalogueNumber, -1));
        if (remoteName.empty())
            return false;

        const std::string url =
            ServiceOrigin("SecondaryHost", settings.host) + "/tle/data_out/" + remoteName;
        const std::string localFile = JoinPath(settings.currentDir, remoteName);

        // The wait for curl can be long: what the step did so far is shown before it.
        updates.ShowChecking(AsciiLowerCase(ExtractFileName(file.path)), true);
        updates.Commit();

        // A file left from an earlier call must never pass for this call's download.
        platform::DeleteFile(localFile);
        // Only the file curl leaves behind tells whether it succeeded; its exit code says nothing
        // more that the tests below would not catch.
        std::vector<std::string> arguments = CurlOptions;
        platform::EnvironmentChanges environment;
        UseProxyFor(url, settings.proxy, arguments, environment);
        arguments.insert(arguments.end(), {url, "-o", localFile});
        RunAndWait(CurlProgramPath(settings.programDir), arguments, platform::ShowHidden,
                   DownloadTimeoutMs, environment);
        const std::string content = platform::ReadFileHead(localFile, DeliveryBytesRead);
        platform::DeleteFile(localFile);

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
