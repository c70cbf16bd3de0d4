#pragma once
#include "storage/AppConstants.h"
#include "storage/ChannelModel.h"

namespace com::fendo::quib::tv {

// One row of the favourites table: the positive line-up entry id of a
// favourite channel. The row survives every reload and sign-out.
class FavoriteChannelId {
public:
    int Id = 0;

    // The favourite copy of a channel row: id negated, favourites group,
    // every other field copied.
    static ChannelModel CreateFavoriteChannelModel(const ChannelModel& activeChannel) {
        ChannelModel copy = activeChannel;
        copy.Id = -activeChannel.Id;
        copy.GroupId = AppConstants::FAVORITES_GROUP_ID;
        copy.GroupPosition = AppConstants::FAVORITES_GROUP_POSITION;
        return copy;
    }
};

}  // namespace com::fendo::quib::tv
