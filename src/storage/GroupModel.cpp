#include "storage/GroupModel.h"

#include "storage/FavoriteChannelId.h"

namespace com::fendo::quib::tv {

GroupModel GroupModel::FavoritesGroup() {
    GroupModel g;
    g.Id = FavoriteChannelId::FAVORITES_GROUP_ID;
    g.Position = FavoriteChannelId::FAVORITES_GROUP_POSITION;
    g.Name = QStringLiteral("Favorites");
    return g;
}

}  // namespace com::fendo::quib::tv
