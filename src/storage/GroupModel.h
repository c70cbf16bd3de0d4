#pragma once
#include <QString>

#include "storage/StorageText.h"

namespace com::fendo::quib::tv {

// One row of the group table; the favourites group has id -1, position -1
// and the name "Favorites".
class GroupModel {
public:
    int Id = 0;
    int Position = 0;
    QString Name;
    QString Logo;

    template <class TvGroupDto>
    static GroupModel FromGroupDto(const TvGroupDto& dto) {
        GroupModel m;
        m.Id = dto.Id;
        m.Position = dto.Position;
        m.Name = StorageText::ToQString(dto.Name);
        m.Logo = StorageText::ToQString(dto.Logo);
        return m;
    }

    // The favourites pseudo-group row.
    static GroupModel FavoritesGroup();

    bool operator==(const GroupModel&) const = default;
};

}  // namespace com::fendo::quib::tv
