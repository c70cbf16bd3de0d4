/*
 * Creates a throwaway P-256 certificate authority and a loopback server certificate signed by it,
 * and leaves them as PEM files in a fresh temporary folder. MakeTestCerts runs the chain: two
 * keys, the self-signed CA, the server certificate, then the files. The CA's private key is never
 * written out, so nothing more can be signed by that CA once the call returns. RemoveTestCerts
 * deletes the folder, using the path stored in the TestCertFiles.
 */
#include "standin/TestCert.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quib_standin {

namespace {
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

Key NewKey() { return Key(EVP_EC_gen("P-256")); }

// X509_add_ext stores its own copy, so the extension built here is freed whether or not adding it
// worked.
bool AddExt(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A null issuer makes a self-signed CA; otherwise the result is a server certificate signed with
// issuerKey. Returns null if an extension or the signature fails.
Cert NewCert(EVP_PKEY* key, const char* cn, long serial, X509* issuer, EVP_PKEY* issuerKey) {
    Cert cert(X509_new());
    // The field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starting an hour in the past tolerates a peer whose clock runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 365);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert.get();
    bool ok;
    if (!issuer) {
        // The public key must already be set, because "hash" derives the key identifier from it.
        ok = AddExt(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
             AddExt(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             AddExt(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        // Clients match the address they dial against these alternative names, so a new host must
        // be added here.
        ok = AddExt(cert.get(), signer, NID_basic_constraints, "CA:FALSE") &&
             AddExt(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
             AddExt(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             AddExt(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last because the signature covers every field and extension set above.
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0) return nullptr;
    return cert;
}

// Writes the certificate if one is given, otherwise the private key, unencrypted.
bool WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok =
        cert ? PEM_write_X509(f, cert) == 1 : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    return ok;
}
}  // namespace

bool MakeTestCerts(TestCertFiles& out, std::string& error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quib-standin-certs.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the real folder name.
    if (!mkdtemp(pattern.data())) {
        error = "cannot create a temporary folder for test certificates";
        return false;
    }
    // Set before the later steps, so RemoveTestCerts can also clean up after a failure further
    // down.
    out.dir = pattern;
    out.caFile = out.dir + "/ca.pem";
    out.certFile = out.dir + "/server.pem";
    out.keyFile = out.dir + "/server.key";
    Key caKey = NewKey(), serverKey = NewKey();
    if (!caKey || !serverKey) {
        error = "cannot generate test keys";
        return false;
    }
    Cert ca = NewCert(caKey.get(), "Quib stand-in test CA", 1, nullptr, nullptr);
    Cert server = ca ? NewCert(serverKey.get(), "127.0.0.1", 2, ca.get(), caKey.get()) : nullptr;
    if (!ca || !server) {
        error = "cannot sign test certificates";
        return false;
    }
    if (!WritePem(out.caFile, ca.get(), nullptr) || !WritePem(out.certFile, server.get(), nullptr) ||
        !WritePem(out.keyFile, nullptr, serverKey.get())) {
        error = "cannot write test certificates";
        return false;
    }
    chmod(out.keyFile.c_str(), 0600);
    return true;
}

void RemoveTestCerts(const TestCertFiles& files) {
    if (files.dir.empty()) return;
    std::error_code ec;
    // The error_code overload reports failures through ec instead of throwing, so cleanup is best
    // effort.
    std::filesystem::remove_all(files.dir, ec);
}

}  // namespace quib_standin
