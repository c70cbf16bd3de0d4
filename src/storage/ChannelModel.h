#pragma once
#include <QString>

#include "storage/StorageText.h"

namespace com::fendo::quib::tv {

// One row of the channel table: a channel in its group, or the favourite copy
// of a channel (negated id, favourites group).
class ChannelModel {
public:
    int Id = 0;         // line-up entry id; negated for a favourite copy
    int ChannelId = 0;  // guide channel id, the key into the guide
    int Position = 0;   // channel number
    QString Name;
    QString Logo;
    QString TransparentLogo;
    bool IsProtected = false;
    bool IsHasEpg = false;
    int GroupId = 0;        // -1 for a favourite copy
    int GroupPosition = 0;  // -1 for a favourite copy

    // A row from a line-up record (any type with the channel record's fields).
    template <class ChannelDto>
    static ChannelModel FromChannelDto(const ChannelDto& dto, int groupId, int groupPosition) {
        ChannelModel m;
        m.Id = dto.Id;
        m.ChannelId = dto.ChannelId;
        m.Position = dto.Position;
        m.Name = StorageText::ToQString(dto.Name);
        m.Logo = StorageText::ToQString(dto.Logo);
        m.TransparentLogo = StorageText::ToQString(dto.TransparentLogo);
        m.IsProtected = dto.IsProtected;
        m.IsHasEpg = dto.IsHasEpg;
        m.GroupId = groupId;
        m.GroupPosition = groupPosition;
        return m;
    }

    // The logo for dark backgrounds when there is one, else the plain logo.
    QString GetLogo() const { return TransparentLogo.isEmpty() ? Logo : TransparentLogo; }

    bool IsFavoriteCopy() const { return Id < 0; }

    bool operator==(const ChannelModel&) const = default;
};

}  // namespace com::fendo::quib::tv
