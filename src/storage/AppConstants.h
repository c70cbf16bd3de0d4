#pragma once
#include <cstdint>

namespace com::fendo::quib::tv {

// Identifiers of the two pseudo-groups.
class AppConstants {
public:
    // The favourites group row, and the group id of every favourite copy.
    static constexpr std::int32_t FAVORITES_GROUP_ID = -1;
    // Sorts the favourites group before every real group.
    static constexpr std::int32_t FAVORITES_GROUP_POSITION = -1;
    // Stands for all channels.
    static constexpr std::int32_t ALL_GROUP_ID = -2;
};

}  // namespace com::fendo::quib::tv
