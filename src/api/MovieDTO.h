/*
 * Maps a movie with its country, videos and categories to and from JSON. JsonFields binds each
 * member to a key, and the nested records are read through their own field lists. Absent or null
 * keys keep the defaults, but a value that does not fit its field makes the whole text unreadable.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/CountryDTO.h"
#include "api/JsonSerializable.h"
#include "api/MovieCategoryDTO.h"
#include "api/VideoDTO.h"

namespace com::fendo::quib::tv {

// A video-on-demand movie. The length's key is spelled "lenght" by the service.
class MovieDTO : public JsonSerializable<MovieDTO> {
public:
    int Id = 0;                            // "id"
    QString Name;                          // "name"
    int Views = 0;                         // "views"
    QString Description;                   // "description"
    QString PosterUrl;                     // "poster"
    // Whole numbers only: 90 and 90.0 are both read as 90, while 90.5 or the string "90" fails the
    // text.
    int Length = 0;                        // "lenght"
    // Text, so a year sent as the number 1999 is held as "1999".
    QString Year;                          // "year"
    QString Director;                      // "director"
    QString Actors;                        // "actors"
    QString Rating;                        // "rating"
    CountryDTO Country;                    // "country"
    // Null entries are dropped, so the list may be shorter than the array.
    QVector<VideoDTO> VideoList;           // "videos"
    QVector<MovieCategoryDTO> Categories;  // "vodcategories"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("id", &MovieDTO::Id), JsonKey("name", &MovieDTO::Name),
                               JsonKey("views", &MovieDTO::Views), JsonKey("description", &MovieDTO::Description),
                               JsonKey("poster", &MovieDTO::PosterUrl), JsonKey("lenght", &MovieDTO::Length),
                               JsonKey("year", &MovieDTO::Year), JsonKey("director", &MovieDTO::Director),
                               JsonKey("actors", &MovieDTO::Actors), JsonKey("rating", &MovieDTO::Rating),
                               JsonKey("country", &MovieDTO::Country), JsonKey("videos", &MovieDTO::VideoList),
                               JsonKey("vodcategories", &MovieDTO::Categories));
    }
};

}  // namespace com::fendo::quib::tv
