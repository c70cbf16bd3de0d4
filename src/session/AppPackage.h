#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

namespace com::fendo::quib::tv {

// The desktop build's update package: an archive of the app with a detached
// Ed25519 signature (the 64 signature bytes come as a file of their own).
//
//   "QUIBPKG1"                        8 bytes, the format's mark
//   manifest length                   4 bytes, unsigned, big-endian (at most 1 MiB)
//   manifest                          UTF-8 JSON:
//     {"package_name": "...", "version_code": 101, "version_name": "1.1.0",
//      "executable": "bin/quib-tv",
//      "files": [{"path": "bin/quib-tv", "size": 1234, "mode": 493}, ...]}
//   file contents                     the files' bytes, one after another, in the manifest's order
//
// The signature covers every byte of the archive. Paths are relative, with
// "/" between parts, no "." or ".." parts, no absolute paths and no
// backslashes; "mode" holds the permission bits (0644 or 0755 only, as
// octal 420 or 493). The sizes add up to exactly the rest of the archive.
// Nothing of a package is read beyond its mark before its signature checks.
class AppPackage {
public:
    struct File {
        QString path;
        qint64 offset = 0;  // in the archive
        qint64 size = 0;
        bool executable = false;
    };
    struct Manifest {
        QString packageName;
        int versionCode = 0;
        QString versionName;
        QString executable;
        QVector<File> files;
    };

    static constexpr int SIGNATURE_BYTES = 64;
    static constexpr int PUBLIC_KEY_BYTES = 32;

    // Whether `signature` is the Ed25519 signature of `archive` by the key
    // `publicKey` (32 raw bytes). False for any malformed input.
    static bool Verify(const QByteArray& archive, const QByteArray& signature, const QByteArray& publicKey);
    // The update key of this build: the build setting "update_public_key"
    // (base64 of the 32 raw key bytes); empty when none or malformed.
    static QByteArray BuildPublicKey();

    // Reads the manifest of a verified archive; false with `error` set when
    // the archive does not follow the format.
    static bool ReadManifest(const QByteArray& archive, Manifest& manifest, QString* error = nullptr);
    // Writes the files of a verified archive under `folder` (created; must
    // not exist yet). False with `error` set when anything fails; the folder
    // is removed again then.
    static bool Unpack(const QByteArray& archive, const QString& folder, QString* error = nullptr);
};

}  // namespace com::fendo::quib::tv
