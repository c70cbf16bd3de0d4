#pragma once
#include <QString>
#include <QStringList>

namespace com::fendo::quib::tv {

// Every viewer-visible text that code sets, read from the localisation
// service under a fixed term at the moment it is asked for (so a language
// change shows in every text read afterwards). A term without a translation
// in the current language reads as the term itself.
class StringConstants {
public:
    // The translation context of these terms in the tables under i18n/.
    static constexpr const char* CONTEXT = "StringConstants";

    static QString TITLE_MY_ACCOUNT();
    static QString TITLE_HELP();
    static QString ERROR_INVALID_USERNAME_PASSWORD();
    static QString ERROR_REQUIRED_FIELD();
    static QString ERROR_INVALID_FIELD();
    static QString WELCOME_TITLE();
    static QString ERROR_LOGOUT_SECOND_DEVICE();
    static QString DOWNLOAD_CHANNELS();
    static QString DOWNLOAD_CHANNELS_SCHEDULE();
    static QString DOWNLOAD_NEW_VERSION();
    static QString ERROR_TV_PLAYER_UNAVAILABLE();
    static QString ERROR_TV_GUIDE_UNAVAILABLE();
    static QString ERROR_NOT_IMPLEMENTED();
    static QString UPDATE_INTERVAL_DISABLED();
    static QString UPDATE_INVTERVAL_HOURS();
    static QString NOT_AVAILABLE_FOR_NOW();
    static QString CHANNEL_WAS_SELECTED_FAVORITE();
    static QString CAST_CASTING_ON();
    static QString CAST_DEVICE();
    static QString CAST_TITLE_ACTIVE_SESSION();
    static QString CAST_TITLE_INACTIVE_SESSION();

    // Further texts that the app shows.
    static QString SERVER_CONNECTION_ERROR();  // no connection to a service
    static QString FAVORITES_GROUP_NAME();     // the favourites group
    // The name a group shows: the favourites group's in the current language
    // (the database keeps "Favorites"), the service's own for the others.
    static QString GroupName(int groupId, const QString& storedName);
    static QString TITLE_REGISTER();   // title of the registration page
    static QString KEY_LOG_ENABLE();   // key-log switch, when on
    static QString KEY_LOG_DISABLE();  // key-log switch, when off

    // The text of `term` in the current language (the term when untranslated).
    static QString Get(const char* term);
    // Every term above, in the order declared.
    static QStringList AllTerms();
};

}  // namespace com::fendo::quib::tv
