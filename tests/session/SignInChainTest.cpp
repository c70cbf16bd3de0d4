#include <QElapsedTimer>
#include <QUrl>

#include "SessionFixture.h"
#include "engine/BuildSettings.h"
#include "session/AuthUtils.h"
#include "session/OrbApiListener.h"
#include "session/OrbApiManager.h"
#include "storage/AppPrefs.h"
#include "ui/StringConstants.h"

using namespace com::fendo::quib::tv;
using namespace com::fendo::quib::tv::test;

namespace {

// Keeps callbacks in order of arrival, so both a second outcome and a wrong one show up in the
// list. Only OnRequestError sets the message; clearing calls between runs leaves the old text in
// place, so it means something only after a RequestError.
struct Recorder : OrbApiListener {
    QStringList calls;
    QString message;
    void OnUserNotExists() override { calls << "UserNotExists"; }
    void OnSuccessLogin() override { calls << "SuccessLogin"; }
    void OnRequestError(const QString& m) override {
        calls << "RequestError";
        message = m;
    }
};

// In slot two this value may be overwritten as if the slot were empty. In slot one it counts as
// another device and stays.
constexpr const char* kFree2 = quib_standin::kFreeSlotTwo;
constexpr const char* kOtherA = "0A:11:22:33:44:55";
constexpr const char* kOtherB = "0E:66:77:88:99:AA";
// A marker and not an address: the case table is written with it, and DeviceSlots replaces it with
// Mac() when a case runs.
const std::string kThis = "<this device>";

class SignInChainTest : public SessionFixture {
protected:
    // Runs one chain and waits for its single outcome.
    QString Run(const QString& user, const QString& password) {
        _chain.AuthorizeUser(user, password);
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning QString does not allow.
        EXPECT_TRUE(WaitUntil([&] { return !_recorder.calls.isEmpty(); }, 10000));
        // No second call follows.
        WaitUntil([] { return false; }, 50);
        EXPECT_EQ(_recorder.calls.size(), 1) << _recorder.calls.join(",").toStdString();
        // After a time-out the list is empty and value(0) gives an empty string, so the caller's
        // comparison fails instead of reading past the end.
        return _recorder.calls.value(0);
    }
    std::string Mac() { return AuthUtils::GetMacAddress().toStdString(); }

    // Must stay declared before _chain, which is given its address: members are destroyed in
    // reverse order, so the listener outlives the chain.
    Recorder _recorder;
    OrbApiManager _chain{&_recorder};
};

// One row gives the slots before the run, the expected outcome, the slots after it and the number
// of write requests per slot. For example, with kOtherA in slot one and the placeholder in slot
// two, slot one stays, this device goes into slot two, the flag becomes true and the writes are 0
// and 1.
struct SlotCase {
    const char* name;
    std::string slot1, slot2;  // before; kThis = this device's address
    const char* outcome;
    std::string slot1After, slot2After;
    bool slotTwoFlag;
    int writes1, writes2;
};

TEST_F(SignInChainTest, DeviceSlots) {
    const SlotCase cases[] = {
        {"slot one free", "", kFree2, "SuccessLogin", kThis, kFree2, false, 1, 0},
        {"slot one is this device", kThis, kFree2, "SuccessLogin", kThis, kFree2, false, 0, 0},
        {"slot one taken, slot two placeholder", kOtherA, kFree2, "SuccessLogin", kOtherA, kThis, true, 0, 1},
        {"slot one taken, slot two empty", kOtherA, "", "SuccessLogin", kOtherA, kThis, true, 0, 1},
        {"slot one taken, slot two is this device", kOtherA, kThis, "SuccessLogin", kOtherA, kThis, true, 0, 0},
        {"placeholder in slot one counts as a device", kFree2, kFree2, "SuccessLogin", kFree2, kThis, true, 0, 1},
        {"both slots hold other devices", kOtherA, kOtherB, "RequestError", kOtherA, kOtherB, false, 0, 0},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto resolve = [&](const std::string& v) { return v == kThis ? Mac() : v; };
        // User and chain are the same for every row, so the request log, slots, token and flag are
        // set anew; otherwise the counts and values of the previous row would leak into this one.
        Service().ClearRequests();
        Service().SetSlot(User().toStdString(), 1, resolve(c.slot1));
        Service().SetSlot(User().toStdString(), 2, resolve(c.slot2));
        AppPrefs::SetToken(QString::fromLatin1(AppPrefs::NO_TOKEN));
        // Starts from the opposite of the expected value, so a row passes only if the chain writes
        // the flag. The "slot one free" row expects false and therefore starts with true.
        AppPrefs::SetMacmobileTwoAuthorized(!c.slotTwoFlag);
        _recorder.calls.clear();

        EXPECT_EQ(Run(User(), Password()), c.outcome);
        EXPECT_EQ(Service().Slot(User().toStdString(), 1), resolve(c.slot1After));
        EXPECT_EQ(Service().Slot(User().toStdString(), 2), resolve(c.slot2After));
        EXPECT_EQ(Service().RequestCount("set_macmobile1"), c.writes1);
        EXPECT_EQ(Service().RequestCount("set_macmobile2"), c.writes2);
        if (QString(c.outcome) == "SuccessLogin") {
            // Checked after a success only. In the row with both slots taken, slotTwoFlag does no
            // more than choose the starting value.
            EXPECT_EQ(AppPrefs::IsMacmobileTwoAuthorized(), c.slotTwoFlag);
            EXPECT_TRUE(AuthUtils::IsTokenExist());
            const auto login = Service().LastRequest("login");
            ASSERT_TRUE(login);
            // The login names the device by the same address that was written to the slot.
            EXPECT_NE(login->body.find("\"serial\":\"" + Mac() + "\""), std::string::npos) << login->body;
        } else {
            EXPECT_EQ(_recorder.message, StringConstants::ERROR_LOGOUT_SECOND_DEVICE());
            // With both slots taken the chain ends before the login request, so the token is still
            // the NO_TOKEN set above.
            EXPECT_EQ(Service().RequestCount("login"), 0);
            EXPECT_FALSE(AuthUtils::IsTokenExist());
        }
    }
}

TEST_F(SignInChainTest, SuccessStoresTheSession) {
    // Switched off first, so that finding it on afterwards proves the chain did it.
    AppPrefs::SetUpdateRssFeed(false);
    EXPECT_EQ(Run(User(), Password()), "SuccessLogin");
    const auto tokens = Service().ValidTokens();
    // The token differs from run to run, so it is looked up among those the service accepts now.
    EXPECT_NE(std::find(tokens.begin(), tokens.end(), AppPrefs::GetToken().toStdString()), tokens.end());
    EXPECT_EQ(AppPrefs::GetMediaServer().toStdString(), Service().MediaServer(false));
    EXPECT_TRUE(AppPrefs::IsUpdateEnabledForRssFeed());
    // The stored feed address is the media feed's, never the ticker's.
    const QUrl feed(AppPrefs::GetRssFeedUrl());
    EXPECT_EQ(feed.toString(), BuildSettings::RssMediaFeedUrl());
    // Pins the path and query as a literal too, so a changed setting fails here even though the
    // comparison with BuildSettings still holds.
    EXPECT_EQ(feed.path() + QLatin1Char('?') + feed.query(), QStringLiteral("/webtoprint/rss?id=18"));
    EXPECT_NE(feed.toString(), BuildSettings::RssNewsFeedUrl());
    EXPECT_EQ(AppPrefs::GetUsername(), User());
    EXPECT_EQ(AppPrefs::GetPassword(), Password());
}

TEST_F(SignInChainTest, ServiceSpellingOfTheUserNameIsStoredAndUsed) {
    // The name is typed in capitals while the service answers with "viewer". The later steps have
    // to send the answered spelling, not the typed one.
    EXPECT_EQ(Run(QStringLiteral("VIEWER"), Password()), "SuccessLogin");
    EXPECT_EQ(AppPrefs::GetUsername(), "viewer");
    // The write step is sent only if slot one is free at the start; with a taken slot LastRequest
    // would find no set_macmobile1 and the test would end here.
    for (const char* step : {"get_macmobile1", "set_macmobile1"}) {
        const auto request = Service().LastRequest(step);
        ASSERT_TRUE(request) << step;
        EXPECT_EQ(request->Param("username"), "viewer") << step;
    }
    const auto login = Service().LastRequest("login");
    ASSERT_TRUE(login);
    EXPECT_NE(login->body.find("\"login\":\"viewer\""), std::string::npos) << login->body;
}

TEST_F(SignInChainTest, WrongPasswordStoresNothing) {
    // Values from an earlier session make "left alone" different from "emptied".
    AppPrefs::SetUsername(QStringLiteral("previous"));
    AppPrefs::SetPassword(QStringLiteral("old"));
    EXPECT_EQ(Run(User(), QStringLiteral("wrong")), "UserNotExists");
    EXPECT_EQ(AppPrefs::GetUsername(), "previous");
    EXPECT_EQ(AppPrefs::GetPassword(), "old");
    EXPECT_EQ(Service().RequestCount("get_macmobile1"), 0);
}

TEST_F(SignInChainTest, FailuresReachTheListenerWithTheirText) {
    struct FailCase {
        const char* name;
        const char* endpoint;
        quib_standin::Fault fault;
        QString message;
        // True for the steps after the user check: user name and password are stored once that
        // check passes, and a later failure does not take them back.
        bool credentialsStored;
    };
    quib_standin::Fault slotRefused = quib_standin::Fault::WithBody(quib_standin::Fault::Body::Custom);
    slotRefused.customBody = R"({"ok":false,"error":"Account locked"})";
    const FailCase cases[] = {
        {"user check: connection dropped", "check_if_exists", quib_standin::Fault::Drop(-1), "Server connection error",
         false},
        {"slot read answers ok false", "get_macmobile1", slotRefused, "Account locked", true},
        {"slot read HTML", "get_macmobile1", quib_standin::Fault::WithBody(quib_standin::Fault::Body::Html),
         "Not available for now", true},
        {"middleware rejects the login", "login", quib_standin::Fault::Envelope(403, "Subscription expired"),
         "Subscription expired", true},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fault left from the previous case could end the chain before it reaches the endpoint
        // under test.
        Service().ClearFaults();
        Service().SetSlot(User().toStdString(), 1, "");
        Service().InjectFault(c.endpoint, c.fault);
        AppPrefs::SetToken(QStringLiteral("-1"));
        // Emptied so that the comparison with User() below tells whether this run stored the name.
        AppPrefs::SetUsername(QString());
        _recorder.calls.clear();
        EXPECT_EQ(Run(User(), Password()), "RequestError");
        EXPECT_EQ(_recorder.message, c.message);
        EXPECT_EQ(AppPrefs::GetToken(), "-1");
        EXPECT_EQ(AppPrefs::GetUsername() == User(), c.credentialsStored);
    }
}

TEST_F(SignInChainTest, NoServiceGivesTheConnectionError) {
    GoOffline();
    EXPECT_EQ(Run(User(), Password()), "RequestError");
    EXPECT_EQ(_recorder.message, "Server connection error");
}

TEST_F(SignInChainTest, AbortedChainNeverCallsBack) {
    // Holds the answer back, so that the abort falls while the slot request is under way.
    Service().InjectFault("get_macmobile1", quib_standin::Fault::Delay(200));
    _chain.AuthorizeUser(User(), Password());
    ASSERT_TRUE(WaitUntil([&] { return Service().RequestCount("get_macmobile1") > 0; }));
    _chain.AbortRequests();
    // Twice the delay, which gives a late answer the time to show itself.
    WaitUntil([] { return false; }, 400);
    EXPECT_TRUE(_recorder.calls.isEmpty());
    EXPECT_EQ(Service().RequestCount("login"), 0);
}

TEST_F(SignInChainTest, DestroyedChainNeverCallsBack) {
    // Declared outside the block so that it outlives the chain; a late callback would then be
    // recorded and fail the test.
    Recorder recorder;
    {
        OrbApiManager chain(&recorder);
        Service().InjectFault("check_if_exists", quib_standin::Fault::Delay(100));
        // The block ends right after this call, so the chain is destroyed while its first request
        // is still unanswered.
        chain.AuthorizeUser(User(), Password());
    }
    WaitUntil([] { return false; }, 300);
    EXPECT_TRUE(recorder.calls.isEmpty());
}

}  // namespace
