/*
 * Checks, parses and unpacks update packages held wholly in memory. Verify works on the raw bytes
 * and has to come first, because neither ReadManifest nor Unpack looks at the signature.
 * ReadManifest turns the manifest into a list of files with computed offsets and rejects it unless
 * the sizes fill the archive exactly. Unpack runs ReadManifest again by itself and then relies on
 * those offsets when copying to disk.
 */
#include "session/AppPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <cmath>
#include <openssl/evp.h>

#include "engine/BuildSettings.h"

namespace com::fendo::quib::tv {

namespace {
constexpr char kMark[] = "QUIBPKG1";
// Given apart from the array, which also holds a terminating zero.
constexpr int kMarkBytes = 8;
constexpr quint32 kMaxManifestBytes = 1024 * 1024;

// Returns false in every case so that a caller can report and leave in one statement; a null error
// pointer is allowed.
bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// A relative path of plain parts: nothing that could leave the folder.
bool IsSafePath(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) ||
        path.contains(QChar(0)))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        // An empty part comes from a doubled or trailing slash, such as "bin//app" or "bin/".
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
    }
    return true;
}
}  // namespace

bool AppPackage::Verify(const QByteArray& archive, const QByteArray& signature, const QByteArray& publicKey) {
    // The key size is checked here because the raw pointer is handed to OpenSSL along with it.
    if (signature.size() != SIGNATURE_BYTES || publicKey.size() != PUBLIC_KEY_BYTES) return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                                size_t(publicKey.size()));
    if (!key) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 hashes internally, so no digest is named and the whole archive goes through one
    // call. OpenSSL can return negative values on errors, hence the comparison with exactly 1.
    bool ok =
        ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
        EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.constData()), size_t(signature.size()),
                         reinterpret_cast<const unsigned char*>(archive.constData()), size_t(archive.size())) == 1;
    // Freeing a null context is allowed, so a failed allocation needs no branch of its own.
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

QByteArray AppPackage::BuildPublicKey() {
    const QByteArray text = BuildSettings::Get(QStringLiteral("update_public_key")).trimmed().toLatin1();
    if (text.isEmpty()) return {};
    // Strict decoding: by default Qt skips characters outside the alphabet, and a mistyped key
    // could decode to other bytes.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != PUBLIC_KEY_BYTES) return {};
    return decoded.decoded;
}

// On failure the manifest may be partly filled, so callers should use it only after a true result.
bool AppPackage::ReadManifest(const QByteArray& archive, Manifest& manifest, QString* error) {
    if (archive.size() < kMarkBytes + 4 || !archive.startsWith(QByteArray(kMark, kMarkBytes)))
        return Fail(error, QStringLiteral("not an update package"));
    const quint32 length = qFromBigEndian<quint32>(archive.constData() + kMarkBytes);
    const qint64 start = kMarkBytes + 4;
    // The sum is done in 64 bits, so even the largest 32-bit length cannot wrap past the check.
    if (length == 0 || length > kMaxManifestBytes || start + qint64(length) > archive.size())
        return Fail(error, QStringLiteral("manifest length out of range"));
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(archive.mid(start, length), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return Fail(error, QStringLiteral("unreadable manifest"));
    const QJsonObject root = doc.object();
    // Drops whatever an earlier call left in the caller's object, above all its file list.
    manifest = Manifest();
    manifest.packageName = root.value(QStringLiteral("package_name")).toString();
    // Missing, fractional or non-numeric values give 0 and are refused just below.
    manifest.versionCode = root.value(QStringLiteral("version_code")).toInt();
    manifest.versionName = root.value(QStringLiteral("version_name")).toString();
    manifest.executable = root.value(QStringLiteral("executable")).toString();
    if (manifest.packageName.isEmpty() || manifest.versionCode <= 0)
        return Fail(error, QStringLiteral("manifest without package name or version"));
    if (!IsSafePath(manifest.executable)) return Fail(error, QStringLiteral("bad executable path"));
    // Offsets are not stored in the manifest but summed up. With a 300-byte manifest the first
    // file begins at 12 + 300 = 312, and if it has 1000 bytes the second begins at 1312.
    qint64 offset = start + length;
    bool executableListed = false;
    QStringList seen;
    for (const QJsonValue& value : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject entry = value.toObject();
        File file;
        file.path = entry.value(QStringLiteral("path")).toString();
        // JSON numbers are doubles. The default of -1 makes a missing size fail, the floor test
        // refuses values such as 1.5, and the upper bound keeps the later cast to qint64 in range.
        const double size = entry.value(QStringLiteral("size")).toDouble(-1);
        const int mode = entry.value(QStringLiteral("mode")).toInt(-1);
        if (!IsSafePath(file.path) || seen.contains(file.path))
            return Fail(error, QStringLiteral("bad file path: %1").arg(file.path));
        if (size < 0 || size != std::floor(size) || size > double(archive.size()))
            return Fail(error, QStringLiteral("bad size for %1").arg(file.path));
        if (mode != 0644 && mode != 0755) return Fail(error, QStringLiteral("bad mode for %1").arg(file.path));
        file.size = qint64(size);
        file.offset = offset;
        file.executable = mode == 0755;
        offset += file.size;
        // Checked after each file, so every accepted range lies within the archive and Unpack can
        // copy without testing again.
        if (offset > archive.size()) return Fail(error, QStringLiteral("archive shorter than its files"));
        seen << file.path;
        // Being listed is not enough: the entry must also have mode 0755, or the manifest is
        // refused below.
        if (file.path == manifest.executable) executableListed = file.executable;
        manifest.files << file;
    }
    // Bytes that belong to no file are refused as well.
    if (offset != archive.size()) return Fail(error, QStringLiteral("archive longer than its files"));
    if (!executableListed) return Fail(error, QStringLiteral("the executable is not among the files"));
    return true;
}

bool AppPackage::Unpack(const QByteArray& archive, const QString& folder, QString* error) {
    Manifest manifest;
    if (!ReadManifest(archive, manifest, error)) return false;
    QDir dir(folder);
    // This comes before any cleanup can run, so a folder that was there already is never deleted.
    if (dir.exists()) return Fail(error, QStringLiteral("%1 exists already").arg(folder));
    // Removes the whole folder, including files already written, so a failed unpack leaves no
    // partial version.
    const auto failAndClean = [&](const QString& text) {
        QDir(folder).removeRecursively();
        return Fail(error, text);
    };
    if (!QDir().mkpath(folder)) return Fail(error, QStringLiteral("cannot create %1").arg(folder));
    for (const File& file : std::as_const(manifest.files)) {
        const QString target = dir.filePath(file.path);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return failAndClean(QStringLiteral("cannot create folders"));
        QFile out(target);
        // NewOnly makes a second entry that lands on an existing file fail instead of overwriting
        // it, which the comparison of path strings cannot catch on a file system that ignores
        // case.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return failAndClean(out.errorString());
        // QFile buffers writes; the flush brings out an error such as a full disk here, while it
        // can still be reported.
        if (out.write(archive.constData() + file.offset, file.size) != file.size || !out.flush())
            return failAndClean(out.errorString());
        // Together these give 0644, and the execute bits below raise it to 0755, the two modes
        // ReadManifest accepts.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (file.executable) permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        out.setPermissions(permissions);
    }
    return true;
}

}  // namespace com::fendo::quib::tv
