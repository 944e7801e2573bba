#pragma once

#include "support/TempDir.h"

#include <string>

namespace orvane::test {

// A certificate authority of its own and a server certificate signed by it, by default for
// https://127.0.0.1 and https://localhost (subjectAltName IP:127.0.0.1 and DNS:localhost; curl with
// Windows' Schannel matches names only), made with the openssl program in a temporary folder that
// is removed with this object. Clients trust the server by taking CaCertificatePath() as their CA
// bundle (CURL_CA_BUNDLE for the curl program, CURLOPT_CAINFO for libcurl).
class TestCertificateAuthority {
public:
    TestCertificateAuthority();

    // The server certificate for the subject-alternative names given, e.g. "DNS:a.example".
    explicit TestCertificateAuthority(const std::string& serverNames);

    const std::string& CaCertificatePath() const { return caCertificate_; }
    const std::string& ServerCertificatePath() const { return serverCertificate_; }
    const std::string& ServerKeyPath() const { return serverKey_; }

private:
    TempDir folder_;
    std::string caCertificate_;
    std::string serverCertificate_;
    std::string serverKey_;
};

// One authority for the whole test program, made at the first call, from which on CURL_CA_BUNDLE
// names its CA certificate: the HTTP client, the curl program and the program that a test starts
// all trust the local HTTPS servers that use it, and no others.
const TestCertificateAuthority& SharedTestAuthority();

} // namespace orvane::test
