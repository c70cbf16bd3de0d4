#pragma once
#include <QtGlobal>
#include <string_view>

namespace com::fendo::quib::tv {

// One programme of the guide as the streaming reader sees it. The texts are
// UTF-8 views valid only during the visitor call.
struct EpgProgrammeView {
    int ChannelId = 0;  // the guide channel id (EpgAllDTO.ChannelId)
    std::string_view Title;
    std::string_view Description;
    qint64 Begin = 0;  // unix seconds (UTC)
    qint64 End = 0;
    int Duration = 0;
};

}  // namespace com::fendo::quib::tv
