#pragma once
// The feed tests: one stand-in service per suite, the client's feed
// addresses pointed at it, clean preferences, database and cache folder
// before every test, and the manual clock.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "TestEnv.h"
#include "standin/StandIn.h"

namespace com::fendo::quib::tv::test {

class FeedFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static quib_standin::StandIn& Service() { return *_standin; }
    // A feed item naming a media-server path ("feed/1.jpg").
    static std::string Item(const std::string& mediaPath) { return "<img src={media}/" + mediaPath + " >"; }
    static QString MediaUrl(const std::string& mediaPath);
    // An address where nothing listens.
    static QString DeadAddress(const QString& path);
    // What a sign-in does to the feed settings.
    static void SignInFeedSettings();

    std::unique_ptr<ManualTime> _time;
    std::unique_ptr<LogCapture> _log;

private:
    static inline std::unique_ptr<quib_standin::StandIn> _standin;
};

}  // namespace com::fendo::quib::tv::test
