#pragma once
#include <QString>
#include <QStringList>

namespace com::fendo::quib::tv {

// Values fixed in the build (service addresses, the account-service key,
// feeds, pages, product facts). Defaults come from the build configuration;
// a settings file ("--settings FILE" or QUIB_SETTINGS, INI with the keys
// below) and "--set key=value" options override them at run time, so the
// same binary can point at another service.
//
// Keys: middleware_base_url, account_base_url, account_api_key,
// rss_media_feed_url, rss_news_feed_url, app_info_url, help_url,
// register_url, account_page_url, cast_app_id, cast_receivers, product_name, package_name,
// version_name, version_code, ca_bundle, update_public_key, install_dir.
class BuildSettings {
public:
    static void Init(const QStringList& arguments);
    static QString Get(const QString& key);
    static void Set(const QString& key, const QString& value);  // run-time override (tests, options)
    static void Reset();                                        // back to the build's values

    static QString MiddlewareBaseUrl() { return Get(QStringLiteral("middleware_base_url")); }
    static QString AccountBaseUrl() { return Get(QStringLiteral("account_base_url")); }
    static QString AccountApiKey() { return Get(QStringLiteral("account_api_key")); }
    static QString RssMediaFeedUrl() { return Get(QStringLiteral("rss_media_feed_url")); }
    static QString RssNewsFeedUrl() { return Get(QStringLiteral("rss_news_feed_url")); }
    static QString AppInfoUrl() { return Get(QStringLiteral("app_info_url")); }
    static QString HelpUrl() { return Get(QStringLiteral("help_url")); }
    static QString RegisterUrl() { return Get(QStringLiteral("register_url")); }
    static QString AccountPageUrl() { return Get(QStringLiteral("account_page_url")); }
    static QString CastAppId() { return Get(QStringLiteral("cast_app_id")); }
    static QString ProductName() { return Get(QStringLiteral("product_name")); }
    static QString PackageName() { return Get(QStringLiteral("package_name")); }
    static QString VersionName() { return Get(QStringLiteral("version_name")); }
    static int VersionCode() { return Get(QStringLiteral("version_code")).toInt(); }
    // "{version name} (build {version code})", e.g. "2.1.0 (build 37)": built here only.
    static QString VersionText() { return QStringLiteral("%1 (build %2)").arg(VersionName()).arg(VersionCode()); }
    static QString CaBundle() { return Get(QStringLiteral("ca_bundle")); }
};

}  // namespace com::fendo::quib::tv
