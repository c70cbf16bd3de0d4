#pragma once
#include <QString>
#include <QtGlobal>

namespace com::fendo::quib::tv {

// The active channel, the time stamps of the last channel and guide downloads
// (local clock ticks) and the stream address last resolved.
class ChannelPrefs {
public:
    // The key string says "position"; the value is the channel's row id.
    static constexpr const char* KEY_ACTIVE_CHANNEL_ID = "KEY_ACTIVE_CHANNEL_POSITION";
    static constexpr const char* KEY_CHANNEL_UPDATE = "KEY_CHANNEL_UPDATE";
    static constexpr const char* KEY_EPG_UPDATE = "KEY_EPG_UPDATE";
    static constexpr const char* KEY_CURRENT_CHANNEL_URL = "KEY_CURRENT_CHANNEL_URL";

    // Time stamps are kept as decimal text (the store has no 64-bit integers).
    // 0 means never; text that is not a 64-bit integer reads as 0.
    static void SetChannelUpdate(qint64 timeTicks);
    static qint64 GetChannelUpdate();

    static void SetEpgUpdate(qint64 timeTicks);
    static qint64 GetEpgUpdate();

    // Negative for a favourite copy.
    static void SetActiveChannelId(int id);
    static int GetActiveChannelId();

    static void SetCurrentChannelUrl(const QString& url);
    static QString GetCurrentChannelUrl();

    // The time stamp encoding.
    static QString FormatTicks(qint64 timeTicks);
    static qint64 ParseTicks(const QString& text);
};

}  // namespace com::fendo::quib::tv
