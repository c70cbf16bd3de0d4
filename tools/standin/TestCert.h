#pragma once
// A throw-away test CA and a server certificate for 127.0.0.1 and
// localhost, made with OpenSSL when the prepared ones are missing.
#include <string>

namespace quib_standin {

struct TestCertFiles {
    std::string dir;  // temporary folder holding the three files
    std::string caFile, certFile, keyFile;
};

// Writes ca.pem, server.pem and server.key into a new temporary folder.
// Returns false (with `error`) when OpenSSL fails.
bool MakeTestCerts(TestCertFiles& out, std::string& error);
void RemoveTestCerts(const TestCertFiles& files);

}  // namespace quib_standin
