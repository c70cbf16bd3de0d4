#pragma once
#include <QString>

namespace com::fendo::quib::tv {

// Typed access to the session, the account and the app's settings. The token,
// user name and password live in the protected credential storage; the other
// values in the plain settings store. Every setter's value is visible to every
// later read at once; a key never written reads as its default.
class AppPrefs {
public:
    static constexpr const char* KEY_TOKEN = "KEY_TOKEN";
    static constexpr const char* KEY_USERNAME = "KEY_USERNAME";
    static constexpr const char* KEY_PASSWORD = "KEY_PASSWORD";
    static constexpr const char* KEY_MAC_ADDRESS = "KEY_MAC_ADDRESS";
    static constexpr const char* KEY_MEDIA_SERVER = "KEY_MEDIA_SERVER";
    static constexpr const char* KEY_UPDATE_RSS_FEED = "KEY_RSS_FEED";
    static constexpr const char* KEY_RSS_FEED_URL = "KEY_RSS_FEED_URL";
    static constexpr const char* KEY_UPDATE_INTERVAL = "KEY_UPDATE_INTERVAL";
    static constexpr const char* KEY_MACMOBILE_TWO_AUTHORIZED = "KEY_MACMOBILE_TWO_AUTHORIZED";

    // The token of a signed-out device.
    static constexpr const char* NO_TOKEN = "-1";
    static constexpr int DEFAULT_UPDATE_INTERVAL = 6;
    // The middleware subsystem number (not stored).
    static constexpr int SUBSYSTEM = 80777;

    // Opens the stores and reads the protected credentials (blocking, bounded).
    // Called once at start-up before the first frame; otherwise the first
    // access does it.
    static void Load();
    // Drops the in-memory stores so that the next access reads the files and
    // the credential storage again (tests).
    static void ReloadForTests();

    // The protected storage of the session is there but stayed locked: the
    // session could not be read, and is not gone.
    static bool IsSessionStoreLocked();

    static void SetToken(const QString& token);
    static QString GetToken();

    static int GetSubsystem() { return SUBSYSTEM; }

    static void SetUsername(const QString& username);
    static QString GetUsername();

    static void SetPassword(const QString& password);
    static QString GetPassword();

    static void SetMacAddress(const QString& macAddress);
    static QString GetMacAddress();

    static void SetMediaServer(const QString& mediaServer);
    static QString GetMediaServer();

    static void SetUpdateRssFeed(bool isUpdate);
    static bool IsUpdateEnabledForRssFeed();

    static void SetRssFeedUrl(const QString& rssFeedUrl);
    static QString GetRssFeedUrl();

    static void SetUpdateInterval(int interval);
    static int GetUpdateInterval();

    static void SetMacmobileTwoAuthorized(bool isMacmobileTwoAuthorized);
    static bool IsMacmobileTwoAuthorized();
};

}  // namespace com::fendo::quib::tv
