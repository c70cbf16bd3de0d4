/*
 * Builds update archives in memory and signs byte strings with an Ed25519 key. BuildAppPackage
 * makes up a small app and passes it to BuildPackage, which puts a JSON manifest in front of the
 * joined file contents. UpdateKey is separate from the archive: it holds one key, loaded or
 * generated, and its signature is returned on its own, not added to the package. Sign and
 * PublicKeyBase64 return an empty string until LoadPem or Generate has put a key in place.
 */
#include "standin/UpdatePackage.h"

#include <cstdio>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace quib_standin {

namespace {
std::string JsonEscape(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
}  // namespace

std::string BuildPackage(const std::string& packageName, int versionCode, const std::string& versionName,
                         const std::string& executable, const std::vector<PackageFile>& files) {
    std::string manifest =
        "{\"package_name\":" + JsonEscape(packageName) + ",\"version_code\":" + std::to_string(versionCode) +
        ",\"version_name\":" + JsonEscape(versionName) + ",\"executable\":" + JsonEscape(executable) + ",\"files\":[";
    for (size_t i = 0; i < files.size(); ++i) {
        if (i) manifest += ',';
        // The contents follow without separators, so a reader finds each file by adding up the
        // sizes in this order. JSON has no octal, so mode 0755 appears as 493 and 0644 as 420.
        manifest += "{\"path\":" + JsonEscape(files[i].path) + ",\"size\":" + std::to_string(files[i].data.size()) +
                    ",\"mode\":" + std::to_string(files[i].executable ? 0755 : 0644) + "}";
    }
    manifest += "]}";
    std::string out = "QUIBPKG1";
    const uint32_t n = static_cast<uint32_t>(manifest.size());
    // The manifest length is big-endian on any host: 300 bytes give 00 00 01 2C, and file data
    // then starts at 8 + 4 + 300 = 312.
    out += static_cast<char>((n >> 24) & 0xff);
    out += static_cast<char>((n >> 16) & 0xff);
    out += static_cast<char>((n >> 8) & 0xff);
    out += static_cast<char>(n & 0xff);
    out += manifest;
    for (const PackageFile& f : files) out += f.data;
    return out;
}

std::string BuildAppPackage(const std::string& packageName, int versionCode) {
    const std::string version = std::to_string(versionCode);
    std::vector<PackageFile> files;
    files.push_back({"bin/quib-tv",
                     "#!/bin/sh\n# Stand-in app of version " + version +
                         ": says which version runs, then exits.\necho \"quib-tv version " + version +
                         " started with: $*\"\n",
                     true});
    files.push_back({"VERSION", version + "\n", false});
    // Some weight, so that a download shows its progress.
    files.push_back({"share/quib-tv/data.bin", std::string(256 * 1024, '\x5a'), false});
    // The executable path must match the script's entry above. Version code 7 gets the name "9.7".
    return BuildPackage(packageName, versionCode, "9." + version, "bin/quib-tv", files);
}

struct UpdateKey::Impl {
    EVP_PKEY* key = nullptr;
    ~Impl() { EVP_PKEY_free(key); }
};

UpdateKey::UpdateKey() : _impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
UpdateKey::~UpdateKey() = default;

bool UpdateKey::LoadPem(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    // Other key types are refused, and the current key is replaced only after this check, so a
    // failed load keeps it.
    if (!key || EVP_PKEY_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        return false;
    }
    EVP_PKEY_free(_impl->key);
    _impl->key = key;
    return true;
}

void UpdateKey::Generate() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY* key = nullptr;
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1) EVP_PKEY_keygen(ctx, &key);
    EVP_PKEY_CTX_free(ctx);
    // On failure the previous key, if there is one, stays; the caller learns from IsValid whether
    // a key is present.
    if (!key) return;
    EVP_PKEY_free(_impl->key);
    _impl->key = key;
}

bool UpdateKey::IsValid() const { return _impl->key != nullptr; }

std::string UpdateKey::Sign(const std::string& data) const {
    if (!_impl->key) return {};
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::string sig(64, '\0');
    size_t len = sig.size();
    // Ed25519 hashes internally, so the digest argument must be null and the whole message goes
    // through the one-shot call.
    const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, _impl->key) == 1 &&
                    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                                   reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) return {};
    sig.resize(len);
    return sig;
}

std::string UpdateKey::PublicKeyBase64() const {
    if (!_impl->key) return {};
    unsigned char raw[32];
    size_t len = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(_impl->key, raw, &len) != 1 || len != 32) return {};
    // 32 bytes encode to 44 characters plus a terminator that n does not count, so 64 bytes are
    // enough.
    unsigned char out[64];
    const int n = EVP_EncodeBlock(out, raw, static_cast<int>(len));
    return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n));
}

}  // namespace quib_standin
