#pragma once
#include <QString>

namespace com::fendo::quib::tv {

// Middleware endpoint addresses: the base address (a build setting ending in
// "/api/v1/") followed by the endpoint name. Read at each call, so a changed
// setting applies to the next request.
class QuibConstants {
public:
    static constexpr int SUBSYSTEM = 80777;

    static QString BASE_URL();
    static QString POST_LOGIN() { return BASE_URL() + QStringLiteral("login"); }
    static QString GET_CHANNEL_LIST() { return BASE_URL() + QStringLiteral("channel_list"); }
    static QString GET_CHANNEL_LIST_WITH_EPG() { return BASE_URL() + QStringLiteral("channel_listwithepg"); }
    static QString GET_CHANNEL_URL() { return BASE_URL() + QStringLiteral("channel_url"); }
    static QString GET_EPG() { return BASE_URL() + QStringLiteral("epg"); }
    static QString GET_EPG_ALL() { return BASE_URL() + QStringLiteral("epgall"); }
    static QString GET_VOD_GENRE_LIST() { return BASE_URL() + QStringLiteral("vod_genres"); }
    static QString GET_VOD_LIBRARY() { return BASE_URL() + QStringLiteral("vod_library"); }
    static QString GET_VOD_INFO() { return BASE_URL() + QStringLiteral("vod_info"); }
    static QString GET_VOD_URL() { return BASE_URL() + QStringLiteral("vod_url"); }
    static QString GET_VOD_SEARCH() { return BASE_URL() + QStringLiteral("vod_search"); }
    // The application-info document (not under the middleware base).
    static QString URL_APPLICATIONS_INFO();
};

}  // namespace com::fendo::quib::tv
