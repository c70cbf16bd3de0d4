/*
 * Puts a five-channel line-up straight into the database and shows the player screen on a chosen
 * channel. Row ids come from the service, so stored channels and address requests agree. A test
 * stores the line-up first and then shows the panel, which goes through the stored active channel
 * id. The recording player's list of opened addresses is what the waiting helper counts.
 */
#include "PlayerFixture.h"

#include "device/AppManager.h"
#include "player/TvPlayerPanel.h"
#include "session/QuibApiManager.h"
#include "shell/MainNavigation.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "storage/GroupModel.h"
#include "ui/SystemCanvas.h"
#include "ui/UniToastMessage.h"

namespace com::fendo::quib::tv::test {

namespace {
const int kNumbers[] = {1, 2, 5, 7, 12};
}  // namespace

std::vector<ChannelModel> PlayerFixture::Channels() {
    std::vector<ChannelModel> rows;
    const std::vector<int> ids = Service().ChannelIds();
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        ChannelModel c;
        // Throws if the service offers fewer than five ids.
        c.Id = ids.at(i);
        // The guide key, separate from the row id: 5000 for number 1 up to 5004 for number 12.
        // Programmes are stored under this key.
        c.ChannelId = 5000 + static_cast<int>(i);
        c.Position = kNumbers[i];
        c.Name = QStringLiteral("Channel %1").arg(kNumbers[i]);
        c.Logo = QStringLiteral("logos/%1.png").arg(c.Id);
        c.IsHasEpg = kNumbers[i] != 12;  // 12 has no guide data
        c.GroupId = i < 3 ? 1 : 2;
        c.GroupPosition = i < 3 ? 1 : 2;
        rows.push_back(c);
    }
    return rows;
}

int PlayerFixture::IdOf(int number) {
    for (const ChannelModel& c : Channels())
        if (c.Position == number) return c.Id;
    // 0 stands for a number outside the line-up.
    return 0;
}

// A failed ASSERT leaves only this helper, not the calling test, and the update stamp is then not
// written. Numbers outside the line-up add no copy.
void PlayerFixture::StoreLineUp(const std::vector<int>& favouriteNumbers) {
    GroupModel one{1, 1, QStringLiteral("One"), {}};
    GroupModel two{2, 2, QStringLiteral("Two"), {}};
    auto& db = DbHelper::GetInstance();
    ASSERT_TRUE(db.SaveLineUp({one, two}, Channels()));
    std::vector<ChannelModel> copies;
    for (int number : favouriteNumbers)
        for (const ChannelModel& c : Channels())
            if (c.Position == number) copies.push_back(FavoriteChannelId::CreateFavoriteChannelModel(c));
    if (!copies.empty()) {
        ASSERT_TRUE(db.SaveFavoriteChannelList(copies));
    }
    ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
}

void PlayerFixture::SetUp() {
    ScreenFixture::SetUp();
    _panel = std::make_unique<TvPlayerPanel>();
    _panel->SetMediaPlayer(_player.get());
    _navigation->SetLayers({{QStringLiteral("player"), _panel.get()}});
    Frames(1);
}

void PlayerFixture::TearDown() {
    // The panel was given a raw pointer to the player, so it goes before the base fixture is taken
    // down.
    _panel.reset();
    ScreenFixture::TearDown();
}

void PlayerFixture::ShowPanel(int activeId) {
    ChannelPrefs::SetActiveChannelId(activeId);
    // As after the home preview: the active channel is open and showing.
    if (!_player->IsMediaOpen()) {
        _player->Open(QStringLiteral("http://127.0.0.1:9/preview"), false);
        _player->FirstFrame();
        // Forgets the set-up address, so WaitForOpened(1) afterwards means the first address the
        // test itself caused. Media that was already open skips this block and keeps its list.
        _player->opened.clear();
    }
    _navigation->OpenTvPlayerPanel();
    Frames(2);
    ASSERT_TRUE(_panel->IsPanelStarted());
}

// The count is the total since the list was last cleared, not the number of new addresses.
bool PlayerFixture::WaitForOpened(int count, int timeoutMs) {
    return WaitUntil([&] { return _player->opened.size() >= count; }, timeoutMs);
}

QString PlayerFixture::Toast() const {
    return _canvas->ToastMessage()->IsActiveSelf() ? _canvas->ToastMessage()->Text() : QString();
}

}  // namespace com::fendo::quib::tv::test
