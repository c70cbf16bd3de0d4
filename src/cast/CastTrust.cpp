/*
 * Remembers one certificate fingerprint per receiver in an ini file and compares new ones with it.
 */
#include "cast/CastTrust.h"

#include <QDir>
#include <QSettings>

#include "engine/AppPaths.h"

namespace com::fendo::quib::tv {

namespace {
QString Key(const QString& receiverId) {
    // The id becomes one key of the group, whatever characters it holds.
    return QStringLiteral("fingerprints/") + QString::fromLatin1(receiverId.toUtf8().toHex());
}
}  // namespace

QString CastTrust::FilePath() { return QDir(AppPaths::ConfigDir()).filePath(QString::fromLatin1(FILE_NAME)); }

QString CastTrust::Remembered(const QString& receiverId) {
    QSettings file(FilePath(), QSettings::IniFormat);
    return file.value(Key(receiverId)).toString();
}

CastTrust::Result CastTrust::Check(const QString& receiverId, const QString& fingerprint, QString* previous) {
    QSettings file(FilePath(), QSettings::IniFormat);
    const QString known = file.value(Key(receiverId)).toString();
    // Filled before the new value is stored, and empty for a receiver not seen before.
    if (previous) *previous = known;
    if (known == fingerprint) return Result::Same;
    file.setValue(Key(receiverId), fingerprint);
    // Writes the file at once, so the next QSettings object reads the new fingerprint.
    file.sync();
    return known.isEmpty() ? Result::FirstSeen : Result::Changed;
}

}  // namespace com::fendo::quib::tv
