// What the receiver is sent for a channel: title and subtitle, picture, stream.
#include <gtest/gtest.h>

#include "cast/CastController.h"
#include "storage/AppPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "storage/GroupModel.h"

using namespace com::fendo::quib::tv;

namespace {

// Fills the database with three channels and a short guide, then checks what
// CastController::MediaFor makes of each channel. A programme on now gives the channel as title
// and the programme as subtitle; otherwise the brand is the title and the channel moves to the
// subtitle. The stream address passes through unchanged in each case.
TEST(CastMediaRules, TitleAndSubtitleFollowTheProgrammeOnNow) {
    DbHelper& db = DbHelper::GetInstance();
    db.ClearDatabase();
    AppPrefs::SetMediaServer(QStringLiteral("http://media.test/m/"));
    // Guide rows refer to a channel by its second number, here 110, not by the first. The second
    // logo is preferred, and the first is used when that one is empty, as for Gap.
    const ChannelModel news{11, 110, 1, "News", "logos/n.png", "logos/n-t.png", false, true, 7, 1};
    const ChannelModel gap{12, 120, 2, "Gap", "logos/g.png", "", false, true, 7, 2};
    const ChannelModel bare{13, 130, 3, "Bare", "", "", false, false, 7, 3};
    ASSERT_TRUE(db.SaveLineUp({GroupModel{7, 1, "G", ""}}, {news, gap, bare}));
    // One reading of the clock serves all rows, so Gap has a hole from 600 seconds before now to
    // 600 after.
    const qint64 now = DateUtils::GetCurrentUnixTime();
    auto writer = db.BeginEpgStore();
    writer->Add(110, "Evening news", "", now - 600, now + 600, 1200);
    writer->Add(110, "Weather", "", now + 600, now + 900, 300);
    writer->Add(120, "Ended", "", now - 1200, now - 600, 600);
    writer->Add(120, "Later", "", now + 600, now + 1200, 600);
    ASSERT_TRUE(writer->Commit());

    struct Case {
        const char* name;
        std::optional<ChannelModel> channel;
        QString title, subtitle, image;
    };
    const std::vector<Case> cases = {
        {"a programme on now: channel and programme", news, "News", "Evening news",
         "http://media.test/m/logos/n-t.png"},
        {"a gap in the guide: the brand and the channel", gap, "ZANDOR", "Gap", "http://media.test/m/logos/g.png"},
        {"no guide and no logo: the brand, the channel, no picture", bare, "ZANDOR", "Bare", ""},
        {"no channel at all", std::nullopt, "ZANDOR", "", ""},
    };
    for (const Case& c : cases) {
        const auto media = CastController::MediaFor(QStringLiteral("http://s/live.m3u8"), c.channel);
        EXPECT_EQ(media.title, c.title) << c.name;
        EXPECT_EQ(media.subtitle, c.subtitle) << c.name;
        EXPECT_EQ(media.imageUrl, c.image) << c.name;
        EXPECT_EQ(media.url, QStringLiteral("http://s/live.m3u8")) << c.name;
    }
    // The database is shared by the process, so the rows must not stay for other tests.
    db.ClearDatabase();
}

}  // namespace
