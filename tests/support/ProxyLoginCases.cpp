#include "support/ProxyLoginCases.h"

namespace orvane::test {

std::string ProxyAddressAt(std::string address, const std::string& hostPort)
{
    return address.replace(address.find("{proxy}"), 7, hostPort);
}

const std::vector<ProxyLoginCase>& ProxyLoginCases()
{
    static const std::vector<ProxyLoginCase> cases = {
        {"SlashInThePassword", "http://alice:pa/ss@{proxy}", "pa/ss", "alice:pa/ss", true},
        {"AtInThePassword", "http://alice:p@ss@{proxy}", "p@ss", "alice:p@ss", true},
        {"ColonInThePassword", "http://alice:pa:ss@{proxy}", "pa:ss", "alice:pa:ss", true},
        {"EncodedSlash", "http://alice:pa%2Fss@{proxy}", "pa/ss", "alice:pa/ss", true},
        {"Blanks", "http://alice:pa ss  wd@{proxy}", "pa ss  wd", "alice:pa ss  wd", true},
        {"NoScheme", "alice:s3/cr@t@{proxy}", "s3/cr@t", "alice:s3/cr@t", true},
        {"SchemeNobodyKnows", "bogus://alice:pa/ss@{proxy}", "pa/ss", "alice:pa/ss", false},
        {"LoginRefused", "http://alice:pa/ss@{proxy}", "pa/ss", "alice:other", false},
    };
    return cases;
}

} // namespace orvane::test
