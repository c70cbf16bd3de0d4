/*
 * Serves all settings as strings from one process-wide map. The map starts with the build's
 * defaults; Init then lays the settings file over it and the "--set" pairs over that, so the
 * command line wins. Both sources may only change keys the map already has, while Set can add new
 * ones. Init works on the current values and does not restore defaults first; that takes Reset.
 */
#include "engine/BuildSettings.h"

#include <QHash>
#include <QSettings>

#include "BuildConfig.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
// Doubles as the list of accepted keys: a setting left out here is refused in the settings file
// and in "--set". Entries without a build value are therefore listed with an empty string.
QHash<QString, QString> Defaults() {
    using namespace buildconfig;
    return {
        {QStringLiteral("middleware_base_url"), QString::fromUtf8(kMiddlewareBaseUrl)},
        {QStringLiteral("account_base_url"), QString::fromUtf8(kAccountBaseUrl)},
        {QStringLiteral("account_api_key"), QString::fromUtf8(kAccountApiKey)},
        {QStringLiteral("rss_media_feed_url"), QString::fromUtf8(kRssMediaFeedUrl)},
        {QStringLiteral("rss_news_feed_url"), QString::fromUtf8(kRssNewsFeedUrl)},
        {QStringLiteral("app_info_url"), QString::fromUtf8(kAppInfoUrl)},
        {QStringLiteral("help_url"), QString::fromUtf8(kHelpUrl)},
        {QStringLiteral("register_url"), QString::fromUtf8(kRegisterUrl)},
        {QStringLiteral("account_page_url"), QString::fromUtf8(kAccountPageUrl)},
        {QStringLiteral("cast_app_id"), QString::fromUtf8(kCastAppId)},
        // Cast receivers for networks without multicast: "host:port,host:port".
        {QStringLiteral("cast_receivers"), QString()},
        {QStringLiteral("product_name"), QString::fromUtf8(kProductName)},
        {QStringLiteral("package_name"), QString::fromUtf8(kPackageName)},
        {QStringLiteral("version_name"), QString::fromUtf8(kVersionName)},
        {QStringLiteral("version_code"), QString::number(kVersionCode)},
        {QStringLiteral("ca_bundle"), QString::fromUtf8(kCaBundle)},
        // Ed25519 key (base64 of 32 bytes) that update packages must be signed with.
        {QStringLiteral("update_public_key"), QString::fromUtf8(kUpdatePublicKey)},
        // Where verified updates are unpacked (versioned folders); empty: beside the running app's folder.
        {QStringLiteral("install_dir"), QString()},
    };
}

// Filled on first use, so a lookup before Init already sees the build's defaults.
QHash<QString, QString>& Values() {
    static QHash<QString, QString> values = Defaults();
    return values;
}

void LoadFile(const QString& path) {
    QSettings file(path, QSettings::IniFormat);
    // QSettings does not treat a missing file as an error: it yields no keys, and the loop below
    // changes nothing.
    if (file.status() != QSettings::NoError) {
        Log::Warning(QStringLiteral("Settings file %1 is unreadable; build values kept").arg(path));
        return;
    }
    for (const QString& key : file.allKeys()) {
        // Keys under an INI section other than General arrive as "section/key" and so count as
        // unknown.
        if (!Values().contains(key)) {
            Log::Warning(QStringLiteral("Settings file %1: unknown key %2 ignored").arg(path, key));
            continue;
        }
        Values()[key] = file.value(key).toString();
    }
}
}  // namespace

void BuildSettings::Init(const QStringList& arguments) {
    QString file = qEnvironmentVariable("QUIB_SETTINGS");
    const qsizetype i = arguments.indexOf(QStringLiteral("--settings"));
    // The option replaces the environment's file; the two are not merged.
    if (i >= 0 && i + 1 < arguments.size()) file = arguments.at(i + 1);
    if (!file.isEmpty()) LoadFile(file);
    // Stopping one short leaves out a trailing "--set" that has no pair. Pairs apply in order, so
    // the last one for a key wins.
    for (qsizetype k = 0; k + 1 < arguments.size(); ++k) {
        if (arguments.at(k) != QStringLiteral("--set")) continue;
        const QString& pair = arguments.at(k + 1);
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // Only the first "=" splits, so "help_url=a=b" stores "a=b". A missing "=" gives -1 and an
        // empty key gives 0, and both are refused; an empty value is accepted and blanks the
        // setting.
        if (eq <= 0 || !Values().contains(pair.left(eq))) {
            Log::Warning(QStringLiteral("Ignoring --set %1").arg(pair.left(eq)));
            continue;
        }
        Values()[pair.left(eq)] = pair.mid(eq + 1);
    }
}

// An unknown key gives an empty string, not an error.
QString BuildSettings::Get(const QString& key) { return Values().value(key); }

void BuildSettings::Set(const QString& key, const QString& value) { Values()[key] = value; }

// Replaces the whole map, so keys added through Set disappear too.
void BuildSettings::Reset() { Values() = Defaults(); }

}  // namespace com::fendo::quib::tv
