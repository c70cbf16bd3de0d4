/*
 * Builds the favourites group row from the shared constants; Logo stays empty and nothing is
 * stored here.
 */
#include "storage/GroupModel.h"

#include "storage/AppConstants.h"

namespace com::fendo::quib::tv {

GroupModel GroupModel::FavoritesGroup() {
    GroupModel g;
    g.Id = AppConstants::FAVORITES_GROUP_ID;
    g.Position = AppConstants::FAVORITES_GROUP_POSITION;
    g.Name = QStringLiteral("Favorites");
    return g;
}

}  // namespace com::fendo::quib::tv
