/*
 * Keeps channel and guide state in the plain settings store, under one key per value. Time stamps
 * pass through FormatTicks on the way in and ParseTicks on the way out, so both must change
 * together.
 */
#include "storage/ChannelPrefs.h"

#include "platform/SettingsStore.h"

namespace com::fendo::quib::tv {

namespace {
SettingsStore& Plain() { return SettingsStore::Instance(); }
QString Key(const char* key) { return QString::fromLatin1(key); }
}  // namespace

QString ChannelPrefs::FormatTicks(qint64 timeTicks) { return QString::number(timeTicks); }

// Base 10 only: "1200" gives 1200 and "-5" gives -5, while "", "12a" and "9223372036854775808"
// (one past the largest qint64) give 0.
qint64 ChannelPrefs::ParseTicks(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

void ChannelPrefs::SetChannelUpdate(qint64 timeTicks) {
    Plain().SetString(Key(KEY_CHANNEL_UPDATE), FormatTicks(timeTicks));
}
qint64 ChannelPrefs::GetChannelUpdate() {
    return ParseTicks(Plain().GetString(Key(KEY_CHANNEL_UPDATE), QStringLiteral("0")));
}

void ChannelPrefs::SetEpgUpdate(qint64 timeTicks) { Plain().SetString(Key(KEY_EPG_UPDATE), FormatTicks(timeTicks)); }
qint64 ChannelPrefs::GetEpgUpdate() { return ParseTicks(Plain().GetString(Key(KEY_EPG_UPDATE), QStringLiteral("0"))); }

void ChannelPrefs::SetActiveChannelId(int id) { Plain().SetInt(Key(KEY_ACTIVE_CHANNEL_ID), id); }
// 0 means no channel was stored; it cannot be mistaken for a favourite copy, whose id is negative.
int ChannelPrefs::GetActiveChannelId() { return Plain().GetInt(Key(KEY_ACTIVE_CHANNEL_ID), 0); }

void ChannelPrefs::SetCurrentChannelUrl(const QString& url) { Plain().SetString(Key(KEY_CURRENT_CHANNEL_URL), url); }
QString ChannelPrefs::GetCurrentChannelUrl() { return Plain().GetString(Key(KEY_CURRENT_CHANNEL_URL)); }

}  // namespace com::fendo::quib::tv
