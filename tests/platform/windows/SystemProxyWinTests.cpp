#include "platform/Process.h"
#include "platform/SystemProxy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace orvane::platform {
namespace {

const std::string InternetSettings =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

int Reg(const std::vector<std::string>& arguments)
{
    const char* systemRoot = std::getenv("SystemRoot");
    return RunAndWait(std::string(systemRoot ? systemRoot : "C:\\Windows") + "\\system32\\reg.exe",
                      arguments, ShowHidden, 30000);
}

std::string HexOf(std::uint32_t value)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int byte = 0; byte < 4; ++byte, value >>= 8)
        hex += {digits[(value >> 4) & 0xf], digits[value & 0xf]};
    return hex;
}

std::string HexOf(const std::string& text)
{
    std::string hex = HexOf(static_cast<std::uint32_t>(text.size()));
    for (const unsigned char c : text)
        hex += {"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 0xf]};
    return hex;
}

// Sets a proxy by hand as the system's settings page does: the connection settings that the
// system's own functions read (flags: direct, plus a proxy when one is given), and the older
// values beside them.
void SetSystemProxy(const std::string& proxy, const std::string& bypass)
{
    const std::uint32_t flags = proxy.empty() ? 1 : 3;
    const std::string blob = HexOf(0x46) + HexOf(1) + HexOf(flags) + HexOf(proxy) + HexOf(bypass) +
                             HexOf(std::string()) + std::string(64, '0');
    ASSERT_EQ(Reg({"add", InternetSettings + "\\Connections", "/v", "DefaultConnectionSettings",
                   "/t", "REG_BINARY", "/d", blob, "/f"}),
              0);
    ASSERT_EQ(Reg({"add", InternetSettings, "/v", "ProxyEnable", "/t", "REG_DWORD", "/d",
                   proxy.empty() ? "0" : "1", "/f"}),
              0);
    ASSERT_EQ(
        Reg({"add", InternetSettings, "/v", "ProxyServer", "/t", "REG_SZ", "/d", proxy, "/f"}), 0);
}

class SystemProxyTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Reg({"delete", InternetSettings + "\\Connections", "/v", "DefaultConnectionSettings",
             "/f"});
        Reg({"delete", InternetSettings, "/v", "ProxyEnable", "/f"});
        Reg({"delete", InternetSettings, "/v", "ProxyServer", "/f"});
    }
};

struct ProxyCase {
    const char* proxy;
    const char* bypass;
    const char* url;
    const char* expected;
};

TEST_F(SystemProxyTest, TheUsersOwnProxyIsReadForEachSchemeAndHost)
{
    const ProxyCase cases[] = {
        {"", "", "http://celestrak.org/x", ""},
        {"proxy.example:3128", "", "http://celestrak.org/x", "proxy.example:3128"},
        {"proxy.example:3128", "", "https://service.eumetsat.int/x", "proxy.example:3128"},
        {"http=web.example:80;https=secure.example:443", "", "http://celestrak.org/x",
         "web.example:80"},
        {"http=web.example:80;https=secure.example:443", "", "https://celestrak.org/x",
         "secure.example:443"},
        {"https=secure.example:443", "", "http://celestrak.org/x", ""},
        {"proxy.example:3128", "<local>;*.internal.example",
         "http://mirror.internal.example:8080/x", ""},
        {"proxy.example:3128", "<local>", "http://mirror/x", ""},
        {"proxy.example:3128", "<local>;*.internal.example", "http://CelesTrak.org/x",
         "proxy.example:3128"},
        {"proxy.example:3128", "127.0.0.*", "http://127.0.0.1:8080/x", ""},
    };
    for (const ProxyCase& c : cases) {
        SetSystemProxy(c.proxy, c.bypass);
        EXPECT_EQ(SystemProxyFor(c.url), c.expected)
            << "proxy " << c.proxy << ", bypass " << c.bypass << ", " << c.url;
    }
}

} // namespace
} // namespace orvane::platform
