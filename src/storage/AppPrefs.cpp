/*
 * Maps each typed setting to a string key in one of two stores: token, user name and password go
 * to the credential store, the rest to the plain settings store. Nothing is cached here, so a
 * getter asks its store at each call. A setter and its getter must use the same store and key, or
 * the value written is not the one read.
 */
#include "storage/AppPrefs.h"

#include "platform/CredentialStore.h"
#include "platform/SettingsStore.h"

namespace com::fendo::quib::tv {

namespace {
SettingsStore& Plain() { return SettingsStore::Instance(); }
CredentialStore& Secret() { return CredentialStore::Instance(); }

QString Key(const char* key) { return QString::fromLatin1(key); }

// Flags are integers: 1 for true, 0 for false; any other value reads as true.
void SetFlag(const char* key, bool value) { Plain().SetInt(Key(key), value ? 1 : 0); }
// The default takes the same integer form as a stored flag: with nothing stored, a default of true
// is read as 1, and 1 != 0 gives true.
bool GetFlag(const char* key, bool defaultValue) { return Plain().GetInt(Key(key), defaultValue ? 1 : 0) != 0; }
}  // namespace

// Calling the accessors is enough, since the first use of each store creates it; the returned
// references are not needed.
void AppPrefs::Load() {
    Plain();
    Secret();
}

void AppPrefs::ReloadForTests() {
    CredentialStore::ResetForTests();
    SettingsStore::ResetForTests();
}

void AppPrefs::SetToken(const QString& token) { Secret().Set(Key(KEY_TOKEN), token); }
// With no token stored this gives "-1", not an empty string, so test for signed-out against
// NO_TOKEN.
QString AppPrefs::GetToken() { return Secret().Get(Key(KEY_TOKEN), QString::fromLatin1(NO_TOKEN)); }

void AppPrefs::SetUsername(const QString& username) { Secret().Set(Key(KEY_USERNAME), username); }
QString AppPrefs::GetUsername() { return Secret().Get(Key(KEY_USERNAME)); }

void AppPrefs::SetPassword(const QString& password) { Secret().Set(Key(KEY_PASSWORD), password); }
QString AppPrefs::GetPassword() { return Secret().Get(Key(KEY_PASSWORD)); }

void AppPrefs::SetMacAddress(const QString& macAddress) { Plain().SetString(Key(KEY_MAC_ADDRESS), macAddress); }
QString AppPrefs::GetMacAddress() { return Plain().GetString(Key(KEY_MAC_ADDRESS)); }

void AppPrefs::SetMediaServer(const QString& mediaServer) { Plain().SetString(Key(KEY_MEDIA_SERVER), mediaServer); }
bool AppPrefs::IsSessionStoreLocked() { return Secret().IsLocked(); }

QString AppPrefs::GetMediaServer() { return Plain().GetString(Key(KEY_MEDIA_SERVER)); }

// The stored key is "KEY_RSS_FEED", unlike the constant's name; changing the string would lose the
// choice already saved.
void AppPrefs::SetUpdateRssFeed(bool isUpdate) { SetFlag(KEY_UPDATE_RSS_FEED, isUpdate); }
bool AppPrefs::IsUpdateEnabledForRssFeed() { return GetFlag(KEY_UPDATE_RSS_FEED, true); }

void AppPrefs::SetRssFeedUrl(const QString& rssFeedUrl) { Plain().SetString(Key(KEY_RSS_FEED_URL), rssFeedUrl); }
QString AppPrefs::GetRssFeedUrl() { return Plain().GetString(Key(KEY_RSS_FEED_URL)); }

void AppPrefs::SetUpdateInterval(int interval) { Plain().SetInt(Key(KEY_UPDATE_INTERVAL), interval); }
// The default of 6 stands in only for a missing value; a stored 0 or negative number is returned
// unchanged.
int AppPrefs::GetUpdateInterval() { return Plain().GetInt(Key(KEY_UPDATE_INTERVAL), DEFAULT_UPDATE_INTERVAL); }

void AppPrefs::SetMacmobileTwoAuthorized(bool isMacmobileTwoAuthorized) {
    SetFlag(KEY_MACMOBILE_TWO_AUTHORIZED, isMacmobileTwoAuthorized);
}
bool AppPrefs::IsMacmobileTwoAuthorized() { return GetFlag(KEY_MACMOBILE_TWO_AUTHORIZED, false); }

}  // namespace com::fendo::quib::tv
