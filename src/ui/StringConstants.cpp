/*
 * Holds the source terms in one table and gives each a named accessor that translates it on
 * demand. An accessor takes its term from kTerms by position and passes it to Get, which asks Qt's
 * installed translators under the fixed CONTEXT. Nothing is cached here, so a QString already
 * handed out keeps its old language and has to be asked for again after a change.
 */
#include "ui/StringConstants.h"

#include <QCoreApplication>

#include "storage/AppConstants.h"

namespace com::fendo::quib::tv {

namespace {
// Terms, in declaration order. QT_TRANSLATE_NOOP marks them for the tables.
const char* const kTerms[] = {
    QT_TRANSLATE_NOOP("StringConstants", "MY ACCOUNT"),
    QT_TRANSLATE_NOOP("StringConstants", "HELP"),
    QT_TRANSLATE_NOOP("StringConstants", "Incorrect username or password. Please check your details and try again."),
    QT_TRANSLATE_NOOP("StringConstants", "Is required!"),
    QT_TRANSLATE_NOOP("StringConstants", "Please enter a valid"),
    QT_TRANSLATE_NOOP("StringConstants", "Your final step"),
    QT_TRANSLATE_NOOP("StringConstants", "Logout second device"),
    QT_TRANSLATE_NOOP("StringConstants", "Channels download"),
    QT_TRANSLATE_NOOP("StringConstants", "Channels schedule download"),
    QT_TRANSLATE_NOOP("StringConstants", "New version dowload"),
    QT_TRANSLATE_NOOP("StringConstants", "Tv Player not available"),
    QT_TRANSLATE_NOOP("StringConstants", "Tv Guide is not available"),
    QT_TRANSLATE_NOOP("StringConstants", "Not implemented yet"),
    QT_TRANSLATE_NOOP("StringConstants", "DISABLED"),
    QT_TRANSLATE_NOOP("StringConstants", "HOURS"),
    QT_TRANSLATE_NOOP("StringConstants", "Not available for now"),
    QT_TRANSLATE_NOOP("StringConstants", "was selected as Favorite"),
    QT_TRANSLATE_NOOP("StringConstants", "Playing on"),
    QT_TRANSLATE_NOOP("StringConstants", "device"),
    QT_TRANSLATE_NOOP("StringConstants", "cast_title_active_session"),
    QT_TRANSLATE_NOOP("StringConstants", "cast_title_inactive_session"),
    QT_TRANSLATE_NOOP("StringConstants", "Server connection error"),
    QT_TRANSLATE_NOOP("StringConstants", "Favorites"),
    QT_TRANSLATE_NOOP("StringConstants", "Register"),
    QT_TRANSLATE_NOOP("StringConstants", "Enable"),
    QT_TRANSLATE_NOOP("StringConstants", "Disable"),
};
}  // namespace

// The lookup key is the context together with the exact term, so CONTEXT must equal the literal in
// the QT_TRANSLATE_NOOP lines. Rewording a term in kTerms without updating the tables makes it
// show untranslated.
QString StringConstants::Get(const char* term) { return QCoreApplication::translate(CONTEXT, term); }

// The indexes here and below are tied to the order of kTerms. A term inserted in the middle shifts
// all later ones: a new entry at position 1 would make TITLE_HELP return it. Adding at the end
// leaves the existing indexes valid.
QString StringConstants::TITLE_MY_ACCOUNT() { return Get(kTerms[0]); }
QString StringConstants::TITLE_HELP() { return Get(kTerms[1]); }
QString StringConstants::ERROR_INVALID_USERNAME_PASSWORD() { return Get(kTerms[2]); }
QString StringConstants::ERROR_REQUIRED_FIELD() { return Get(kTerms[3]); }
QString StringConstants::ERROR_INVALID_FIELD() { return Get(kTerms[4]); }
QString StringConstants::WELCOME_TITLE() { return Get(kTerms[5]); }
QString StringConstants::ERROR_LOGOUT_SECOND_DEVICE() { return Get(kTerms[6]); }
QString StringConstants::DOWNLOAD_CHANNELS() { return Get(kTerms[7]); }
QString StringConstants::DOWNLOAD_CHANNELS_SCHEDULE() { return Get(kTerms[8]); }
QString StringConstants::DOWNLOAD_NEW_VERSION() { return Get(kTerms[9]); }
QString StringConstants::ERROR_TV_PLAYER_UNAVAILABLE() { return Get(kTerms[10]); }
QString StringConstants::ERROR_TV_GUIDE_UNAVAILABLE() { return Get(kTerms[11]); }
QString StringConstants::ERROR_NOT_IMPLEMENTED() { return Get(kTerms[12]); }
QString StringConstants::UPDATE_INTERVAL_DISABLED() { return Get(kTerms[13]); }
QString StringConstants::UPDATE_INVTERVAL_HOURS() { return Get(kTerms[14]); }
QString StringConstants::NOT_AVAILABLE_FOR_NOW() { return Get(kTerms[15]); }
QString StringConstants::CHANNEL_WAS_SELECTED_FAVORITE() { return Get(kTerms[16]); }
QString StringConstants::CAST_CASTING_ON() { return Get(kTerms[17]); }
QString StringConstants::CAST_DEVICE() { return Get(kTerms[18]); }
// This term and the next are identifiers rather than wording, so without a table entry the viewer
// sees "cast_title_active_session" itself. English needs a translation here too.
QString StringConstants::CAST_TITLE_ACTIVE_SESSION() { return Get(kTerms[19]); }
QString StringConstants::CAST_TITLE_INACTIVE_SESSION() { return Get(kTerms[20]); }
QString StringConstants::SERVER_CONNECTION_ERROR() { return Get(kTerms[21]); }
QString StringConstants::FAVORITES_GROUP_NAME() { return Get(kTerms[22]); }

// Decided by id, not by name: for the favourites id storedName is ignored, even when empty, and
// for other ids it is returned untranslated.
QString StringConstants::GroupName(int groupId, const QString& storedName) {
    return groupId == AppConstants::FAVORITES_GROUP_ID ? FAVORITES_GROUP_NAME() : storedName;
}
QString StringConstants::TITLE_REGISTER() { return Get(kTerms[23]); }
QString StringConstants::KEY_LOG_ENABLE() { return Get(kTerms[24]); }
QString StringConstants::KEY_LOG_DISABLE() { return Get(kTerms[25]); }

// Returns the raw terms, not their translations, so the list is the same in every language and its
// entries can serve as lookup keys.
QStringList StringConstants::AllTerms() {
    QStringList list;
    for (const char* term : kTerms) list << QString::fromUtf8(term);
    return list;
}

}  // namespace com::fendo::quib::tv
