#pragma once
#include <QString>

namespace com::fendo::quib::tv {

// Receivers present self-signed certificates, so none can be checked against
// a certificate authority. Instead the first certificate seen from a receiver
// is remembered (its SHA-256 fingerprint, per receiver id) and every later
// connection is compared with it. The fingerprints live in their own file in
// the config folder.
class CastTrust {
public:
    enum class Result { FirstSeen, Same, Changed };

    // Compares `fingerprint` with the one remembered for `receiverId` and
    // remembers it from now on (a change is reported once and then kept, so
    // the viewer, who has been told, is not warned on every connection).
    static Result Check(const QString& receiverId, const QString& fingerprint, QString* previous = nullptr);
    static QString Remembered(const QString& receiverId);
    static QString FilePath();

    static constexpr const char* FILE_NAME = "cast-receivers.ini";
};

}  // namespace com::fendo::quib::tv
