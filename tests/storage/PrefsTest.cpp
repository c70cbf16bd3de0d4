/*
 * Checks the typed preference accessors against a real INI file, from both sides: raw values
 * planted in the file are read through the getters, and values given to the setters are read back
 * raw. AppPrefs and ChannelPrefs are static and share one SettingsStore, so the fixture moves the
 * application root and reloads around each test. Raw access first waits for pending writes, and a
 * raw write is followed by a reload so that the getters work from the file. The last two tests use
 * a partly unreadable file and one that cannot be written.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>

#include "TestEnv.h"
#include "engine/AppPaths.h"
#include "platform/SettingsStore.h"
#include "storage/AppConstants.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"

namespace com::fendo::quib::tv {
namespace {

// Every test starts from a fresh install: an empty root of its own.
class PrefsTest : public ::testing::Test {
protected:
    // The old root is saved before the assertion because gtest still runs TearDown after a fatal
    // failure here. The reload comes after SetRoot so that values held from the previous root are
    // dropped.
    void SetUp() override {
        _previousRoot = AppPaths::Root();
        ASSERT_TRUE(_root.isValid());
        AppPaths::SetRoot(_root.path());
        AppPrefs::ReloadForTests();
    }
    void TearDown() override {
        AppPrefs::ReloadForTests();
        AppPaths::SetRoot(_previousRoot);
    }
    // What another writer (or an older version) left in the settings file.
    static void WriteRaw(const QString& key, const QVariant& value) {
        // Queued writes finish first, so none of them can land on top of the value planted here.
        SettingsStore::Instance().WaitForWrites();
        {
            // The inner scope matters: QSettings flushes to disk in its destructor, and the reload
            // below has to find the value in the file.
            QSettings file(SettingsStore::Instance().FilePath(), QSettings::IniFormat);
            file.setValue(key, value);
        }
        AppPrefs::ReloadForTests();
    }
    static QVariant ReadRaw(const QString& key) {
        SettingsStore::Instance().WaitForWrites();
        QSettings file(SettingsStore::Instance().FilePath(), QSettings::IniFormat);
        // A missing key gives an invalid QVariant, whose toString() is empty, so a value that was
        // never stored differs from a stored "0".
        return file.value(key);
    }

    QTemporaryDir _root;
    QString _previousRoot;
};

// The root is empty, so these are the fallbacks themselves. Several are not the zero of their
// type: the token is "-1", the interval 6 and the feed flag true.
TEST_F(PrefsTest, FreshInstallReadsDefaults) {
    EXPECT_EQ(AppPrefs::GetToken(), "-1");
    EXPECT_EQ(AppPrefs::GetUsername(), "");
    EXPECT_EQ(AppPrefs::GetPassword(), "");
    EXPECT_EQ(AppPrefs::GetMacAddress(), "");
    EXPECT_EQ(AppPrefs::GetMediaServer(), "");
    EXPECT_TRUE(AppPrefs::IsUpdateEnabledForRssFeed());
    EXPECT_EQ(AppPrefs::GetRssFeedUrl(), "");
    EXPECT_EQ(AppPrefs::GetUpdateInterval(), 6);
    EXPECT_FALSE(AppPrefs::IsMacmobileTwoAuthorized());
    EXPECT_EQ(AppPrefs::GetSubsystem(), 80777);
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), 0);
    EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), 0);
    EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), 0);
    EXPECT_EQ(ChannelPrefs::GetCurrentChannelUrl(), "");
    static_assert(AppConstants::FAVORITES_GROUP_ID == -1 && AppConstants::FAVORITES_GROUP_POSITION == -1 &&
                  AppConstants::ALL_GROUP_ID == -2);
}

// Values found in the file (written by anything) and what the typed reads make of them.
TEST_F(PrefsTest, ReadsStoredEncodings) {
    struct Case {
        const char* key;
        QVariant raw;
        // Wrapping each getter's result in a QVariant lets one table mix flags, 32-bit and 64-bit
        // numbers.
        std::function<QVariant()> read;
        QVariant expected;
    };
    const auto rssFlag = [] { return QVariant(AppPrefs::IsUpdateEnabledForRssFeed()); };
    const auto slotFlag = [] { return QVariant(AppPrefs::IsMacmobileTwoAuthorized()); };
    const auto channelUpdate = [] { return QVariant(ChannelPrefs::GetChannelUpdate()); };
    const auto epgUpdate = [] { return QVariant(ChannelPrefs::GetEpgUpdate()); };
    const auto interval = [] { return QVariant(AppPrefs::GetUpdateInterval()); };
    const auto active = [] { return QVariant(ChannelPrefs::GetActiveChannelId()); };
    // Any nonzero number counts as a true flag, 5 and -1 alike. Text must be a whole number in
    // full: "12x" gives 0, not 12. Numbers out of range also fall back: 99999999999999999999 is
    // above the 64-bit limit of 9223372036854775807, and 4294967296 is 2^32, too large for a
    // 32-bit int. The "abc" interval reads as 6, which shows that the key's own default is used
    // and not plain zero.
    const Case cases[] = {
        {"KEY_RSS_FEED", 0, rssFlag, false},
        {"KEY_RSS_FEED", 5, rssFlag, true},
        {"KEY_MACMOBILE_TWO_AUTHORIZED", 5, slotFlag, true},
        {"KEY_MACMOBILE_TWO_AUTHORIZED", -1, slotFlag, true},
        {"KEY_MACMOBILE_TWO_AUTHORIZED", 0, slotFlag, false},
        {"KEY_CHANNEL_UPDATE", "abc", channelUpdate, qint64(0)},
        {"KEY_CHANNEL_UPDATE", "", channelUpdate, qint64(0)},
        {"KEY_CHANNEL_UPDATE", "12x", channelUpdate, qint64(0)},
        {"KEY_CHANNEL_UPDATE", "99999999999999999999", channelUpdate, qint64(0)},
        {"KEY_CHANNEL_UPDATE", "638712345678901234", channelUpdate, qint64(638712345678901234LL)},
        {"KEY_EPG_UPDATE", "-42", epgUpdate, qint64(-42)},
        {"KEY_EPG_UPDATE", "abc", epgUpdate, qint64(0)},
        {"KEY_UPDATE_INTERVAL", -1, interval, -1},
        {"KEY_UPDATE_INTERVAL", "abc", interval, 6},
        {"KEY_ACTIVE_CHANNEL_POSITION", -1234, active, -1234},
        {"KEY_ACTIVE_CHANNEL_POSITION", "4294967296", active, 0},
    };
    // Rows share one file and run in order, each replacing the value its key had; the message
    // names the row, since all fail on the same line.
    for (const Case& c : cases) {
        WriteRaw(QString::fromLatin1(c.key), c.raw);
        EXPECT_EQ(c.read(), c.expected) << c.key << " = " << c.raw.toString().toStdString();
    }
}

// What the setters put in the file, under which key, and that it survives a reload.
TEST_F(PrefsTest, WritesKeysAndEncodingsThatSurviveReload) {
    // Most values differ from their defaults, such as false for the feed flag and -1 for the
    // interval, so a lost write shows after the reload. SetChannelUpdate(0) equals its default,
    // and only the raw comparison with "0" proves that it was stored.
    AppPrefs::SetMacAddress("0A:1B:2C:3D:4E:5F");
    AppPrefs::SetMediaServer("https://media.example/");
    AppPrefs::SetUpdateRssFeed(false);
    AppPrefs::SetRssFeedUrl("https://feeds.example/news.xml");
    AppPrefs::SetUpdateInterval(-1);
    AppPrefs::SetMacmobileTwoAuthorized(true);
    ChannelPrefs::SetActiveChannelId(-1234);
    ChannelPrefs::SetChannelUpdate(0);
    ChannelPrefs::SetEpgUpdate(-638712345678901234LL);
    ChannelPrefs::SetCurrentChannelUrl("http://stream.example/1.m3u8");

    // A setter's value is visible at once, before any reload.
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), -1234);

    // Flags are expected as 1 and 0, not true and false, and 64-bit numbers as full decimal text.
    const struct {
        const char* key;
        QString raw;
    } stored[] = {
        {"KEY_MAC_ADDRESS", "0A:1B:2C:3D:4E:5F"},
        {"KEY_MEDIA_SERVER", "https://media.example/"},
        {"KEY_RSS_FEED", "0"},
        {"KEY_RSS_FEED_URL", "https://feeds.example/news.xml"},
        {"KEY_UPDATE_INTERVAL", "-1"},
        {"KEY_MACMOBILE_TWO_AUTHORIZED", "1"},
        {"KEY_ACTIVE_CHANNEL_POSITION", "-1234"},
        {"KEY_CHANNEL_UPDATE", "0"},
        {"KEY_EPG_UPDATE", "-638712345678901234"},
        {"KEY_CURRENT_CHANNEL_URL", "http://stream.example/1.m3u8"},
    };
    for (const auto& s : stored) EXPECT_EQ(ReadRaw(QString::fromLatin1(s.key)).toString(), s.raw) << s.key;

    // ReadRaw has already waited for the writer, so the file is complete by now, and the getters
    // below have to work from it and not from values kept in memory.
    AppPrefs::ReloadForTests();
    EXPECT_EQ(AppPrefs::GetMacAddress(), "0A:1B:2C:3D:4E:5F");
    EXPECT_EQ(AppPrefs::GetMediaServer(), "https://media.example/");
    EXPECT_FALSE(AppPrefs::IsUpdateEnabledForRssFeed());
    EXPECT_EQ(AppPrefs::GetRssFeedUrl(), "https://feeds.example/news.xml");
    EXPECT_EQ(AppPrefs::GetUpdateInterval(), -1);
    EXPECT_TRUE(AppPrefs::IsMacmobileTwoAuthorized());
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), -1234);
    EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), 0);
    EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), -638712345678901234LL);
    EXPECT_EQ(ChannelPrefs::GetCurrentChannelUrl(), "http://stream.example/1.m3u8");
}

TEST_F(PrefsTest, DamagedSettingsFileReadsDefaultsAndStaysWritable) {
    {
        QFile file(SettingsStore::Instance().FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One good line, then stray bytes, a section header without its bracket and a value whose
        // quote never closes. That last value holds 0, so reading the flag as true shows it was
        // not accepted.
        file.write("[General]\nKEY_UPDATE_INTERVAL=12\n\x01\x02\xff\xfe=\n[unterminated\nKEY_RSS_FEED=\"0\n");
    }
    // Capture starts before the reload because the complaint about the file is expected from that
    // load, once, however many getters follow.
    test::LogCapture log;
    AppPrefs::ReloadForTests();
    EXPECT_EQ(AppPrefs::GetUpdateInterval(), 12);        // the readable line still counts
    EXPECT_TRUE(AppPrefs::IsUpdateEnabledForRssFeed());  // the broken one reads as its default
    EXPECT_EQ(log.Count(QStringLiteral("has unreadable lines")), 1);
    // Writing after a damaged load must not cost the salvaged data: the final reload expects both
    // the new 77 and the old 12.
    ChannelPrefs::SetActiveChannelId(77);
    AppPrefs::ReloadForTests();
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), 77);
    EXPECT_EQ(AppPrefs::GetUpdateInterval(), 12);
}

TEST_F(PrefsTest, UnwritableSettingsFileWarnsOnceAndKeepsValuesForTheRun) {
    // A folder where the file should be: nothing can be written there, even as root.
    ASSERT_TRUE(QDir().mkpath(SettingsStore::Instance().FilePath()));
    AppPrefs::ReloadForTests();
    test::LogCapture log;
    // Two values are set but a single warning is expected, and both stay readable although neither
    // can reach the disk.
    ChannelPrefs::SetActiveChannelId(-5);
    AppPrefs::SetUpdateInterval(24);
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), -5);
    EXPECT_EQ(AppPrefs::GetUpdateInterval(), 24);
    // Both steps are needed in this order: the writer has to finish before its warning is queued
    // for the main thread, and processEvents then delivers it. Counting earlier could find 0.
    SettingsStore::Instance().WaitForWrites();
    QCoreApplication::processEvents();  // the writer's warning is logged on the main thread
    EXPECT_EQ(log.Count(QStringLiteral("could not be written")), 1);
}

}  // namespace
}  // namespace com::fendo::quib::tv
