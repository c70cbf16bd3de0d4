#pragma once
// Update packages of the stand-in: the app's archive format (documented in
// README.md, "Update packages"), signed with Ed25519 by the test update key.
// The key comes from the assets (update/update-key.pem, made by
// scripts/prepare-assets, never committed); without it a key is generated
// in memory for the run.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quib_standin {

// One file of a package: path inside the archive, contents, executable or not.
struct PackageFile {
    std::string path;
    std::string data;
    bool executable = false;
};

// The archive bytes (unsigned) of a package with the given files.
std::string BuildPackage(const std::string& packageName, int versionCode, const std::string& versionName,
                         const std::string& executable, const std::vector<PackageFile>& files);

// The stand-in's stand-in app of a version: "bin/quib-tv", a script that
// says which version it is, and a VERSION file.
std::string BuildAppPackage(const std::string& packageName, int versionCode);

class UpdateKey {
public:
    UpdateKey();  // no key yet
    ~UpdateKey();
    UpdateKey(const UpdateKey&) = delete;
    UpdateKey& operator=(const UpdateKey&) = delete;

    bool LoadPem(const std::string& path);  // an Ed25519 private key in PEM
    void Generate();                        // a fresh random key
    bool IsValid() const;
    std::string Sign(const std::string& data) const;  // 64 bytes, empty on failure
    std::string PublicKeyBase64() const;              // base64 of the 32 raw public-key bytes

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace quib_standin
