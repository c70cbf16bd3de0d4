#pragma once
#include "storage/ChannelModel.h"

namespace com::fendo::quib::tv {

// One row of the favourites table: the positive line-up entry id of a
// favourite channel. The row survives every reload and sign-out.
class FavoriteChannelId {
public:
    static constexpr int FAVORITES_GROUP_ID = -1;
    static constexpr int FAVORITES_GROUP_POSITION = -1;

    int Id = 0;

    // The favourite copy of a channel row: id negated, favourites group,
    // every other field copied.
    static ChannelModel CreateFavoriteChannelModel(const ChannelModel& activeChannel) {
        ChannelModel copy = activeChannel;
        copy.Id = -activeChannel.Id;
        copy.GroupId = FAVORITES_GROUP_ID;
        copy.GroupPosition = FAVORITES_GROUP_POSITION;
        return copy;
    }
};

}  // namespace com::fendo::quib::tv
