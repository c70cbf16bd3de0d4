#pragma once
// Shared set-up of the player tests: the screen fixture's service, database,
// keys and recording player, a small line-up written straight into the
// database, and the player screen.
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <vector>

#include "harness/ScreenFixture.h"
#include "player/TvPlayerPanel.h"
#include "storage/ChannelModel.h"

namespace com::fendo::quib::tv::test {

class PlayerFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The line-up: group 1 holds numbers 1, 2, 5; group 2 numbers 7, 12.
    // Row ids are the stand-in's, so "channel_url" answers them.
    static std::vector<ChannelModel> Channels();
    static int IdOf(int number);
    // Writes the line-up (with favourite copies of the given numbers) and stamps it.
    void StoreLineUp(const std::vector<int>& favouriteNumbers = {});

    // A started player screen, shown, on the channel with row id `activeId`.
    void ShowPanel(int activeId);
    // Waits (real time, events only) until the player opened `count` addresses.
    bool WaitForOpened(int count, int timeoutMs = 5000);
    QString Toast() const;

    std::unique_ptr<TvPlayerPanel> _panel;
};

}  // namespace com::fendo::quib::tv::test
