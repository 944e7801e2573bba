#include "support/TestCertificateAuthority.h"

#include "support/ShellQuoted.h"

#include <cstdlib>
#include <stdexcept>

namespace orvane::test {

namespace {

// Runs openssl with the arguments (already quoted where needed); its output goes to log and is
// shown only when it fails.
void RunOpenSsl(const std::string& arguments, const std::string& log)
{
    const std::string command = "openssl " + arguments + " >" + ShellQuoted(log) + " 2>&1";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("openssl failed: " + arguments + "\n" + ReadBytes(log));
}

// Elliptic-curve keys take milliseconds to make where RSA keys take a noticeable time.
const std::string NewKey = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

} // namespace

TestCertificateAuthority::TestCertificateAuthority()
    : TestCertificateAuthority("IP:127.0.0.1,DNS:localhost")
{
}

TestCertificateAuthority::TestCertificateAuthority(const std::string& serverNames)
    : caCertificate_(folder_.File("ca.crt")), serverCertificate_(folder_.File("server.crt")),
      serverKey_(folder_.File("server.key"))
{
    const std::string caKey = folder_.File("ca.key");
    const std::string request = folder_.File("server.csr");
    const std::string extensions = folder_.File("server.ext");
    const std::string log = folder_.File("openssl.log");

    RunOpenSsl("req -x509 " + NewKey + " -days 2 -subj '/CN=Orvane Test CA' -keyout " +
                   ShellQuoted(caKey) + " -out " + ShellQuoted(caCertificate_) +
                   " -addext basicConstraints=critical,CA:TRUE"
                   " -addext keyUsage=critical,keyCertSign,cRLSign",
               log);
    RunOpenSsl("req " + NewKey + " -subj /CN=127.0.0.1 -keyout " + ShellQuoted(serverKey_) +
                   " -out " + ShellQuoted(request),
               log);
    // Clients check an address against the subject-alternative name, never the common name.
    WriteBytes(extensions, "subjectAltName=" + serverNames +
                               "\n"
                               "basicConstraints=CA:FALSE\n"
                               "extendedKeyUsage=serverAuth\n");
    RunOpenSsl("x509 -req -days 2 -in " + ShellQuoted(request) + " -CA " +
                   ShellQuoted(caCertificate_) + " -CAkey " + ShellQuoted(caKey) +
                   " -set_serial 1 -extfile " + ShellQuoted(extensions) + " -out " +
                   ShellQuoted(serverCertificate_),
               log);
}

const TestCertificateAuthority& SharedTestAuthority()
{
    static const TestCertificateAuthority authority;
    static const bool trusted =
        ::setenv("CURL_CA_BUNDLE", authority.CaCertificatePath().c_str(), 1) == 0;
    if (!trusted)
        throw std::runtime_error("CURL_CA_BUNDLE cannot be set");
    return authority;
}

} // namespace orvane::test
