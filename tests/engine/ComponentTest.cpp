/*
 * Steps a clock by hand and checks when component hooks, delayed steps and per-frame routines run;
 * a separate test checks how log text is masked. The probe records its hook calls as strings, so a
 * whole life can be compared in order. Showing and hiding act at the call itself, while start and
 * update wait for a frame.
 */
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "engine/Component.h"
#include "engine/Log.h"

using namespace com::fendo::quib::tv;

namespace {
class Probe : public Component {
public:
    using Component::Component;
    QStringList events;
    int updates = 0;

protected:
    void Start() override { events << QStringLiteral("start"); }
    void OnEnable() override { events << QStringLiteral("enable"); }
    void OnDisable() override { events << QStringLiteral("disable"); }
    void Update() override { ++updates; }
    void OnDestroy() override { events << QStringLiteral("destroy"); }
};
}  // namespace

TEST(Component, LifecycleOrderAndChildrenFollowParent) {
    test::ManualTime time;
    auto* parent = new Probe();
    auto* child = new Probe(parent);
    time.Frame();
    EXPECT_EQ(parent->events, QStringList({"enable", "start"}));
    EXPECT_EQ(child->events, QStringList({"enable", "start"}));
    EXPECT_EQ(parent->updates, 1);

    parent->SetActive(false);
    EXPECT_EQ(child->events.last(), "disable");
    EXPECT_FALSE(child->IsActiveInHierarchy());
    time.Run(0.5);
    EXPECT_EQ(child->updates, 1) << "hidden components get no frame steps";

    parent->SetActive(true);
    time.Frame();
    EXPECT_EQ(child->events, QStringList({"enable", "start", "disable", "enable"})) << "set-up runs once";
    // Destroying the parent also ends the child, disable before destroy. Both hooks have run when
    // the call returns, and the child is still read after it, so the objects have to outlive the
    // call.
    parent->Destroy();
    EXPECT_EQ(child->events.mid(4), QStringList({"disable", "destroy"}));
    time.Frame();
}

TEST(Component, StartWaitsUntilFirstShown) {
    test::ManualTime time;
    auto* c = new Probe();
    c->SetActive(false);
    time.Run(1);
    EXPECT_TRUE(c->events.isEmpty());
    c->SetActive(true);
    EXPECT_EQ(c->events, QStringList({"enable"}));
    time.Frame();
    EXPECT_EQ(c->events, QStringList({"enable", "start"}));
    c->Destroy();
}

TEST(Component, DelayedStepsReplaceCancelAndStopWhenHidden) {
    test::ManualTime time;
    auto* c = new Probe();
    time.Frame();
    int fired = 0, other = 0;
    c->Delay("footer", 4.0, [&] { ++fired; });
    time.Run(3.0);
    // Adding 10 instead of 1 tells the two callbacks apart. The first would have run 1 s into the
    // next 3.5 s; the second still has 0.5 s left by then, so fired is 0 and later 10, not 11.
    c->Delay("footer", 4.0, [&] { fired += 10; });  // replaces: the 4 s restart
    c->Delay("", 0.5, [&] { ++other; });
    time.Run(3.5);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(other, 1);
    time.Run(0.5 + 1.0 / 60);
    EXPECT_EQ(fired, 10);

    c->Delay("footer", 1.0, [&] { ++fired; });
    c->StopRoutine("footer");
    time.Run(2.0);
    EXPECT_EQ(fired, 10);

    c->Delay("footer", 1.0, [&] { ++fired; });
    c->SetActive(false);
    c->SetActive(true);
    time.Run(2.0);
    EXPECT_EQ(fired, 10) << "hiding stops pending steps";
    c->Destroy();
}

TEST(Component, PerFrameRoutineRunsUntilDoneAndUsesScaledTime) {
    test::ManualTime time;
    auto* c = new Probe();
    time.Frame();
    double elapsed = 0;
    int frames = 0;
    c->StartRoutine("fade", [&](double dt) {
        elapsed += dt;
        ++frames;
        // Returning true ends the routine. Five steps of 0.05 make 0.25, and the tolerance keeps a
        // rounded sum from needing a sixth.
        return elapsed >= 0.25 - 1e-9;
    });
    time.Run(1.0, 0.05);
    EXPECT_EQ(frames, 5);
    EXPECT_FALSE(c->IsRoutineRunning("fade"));

    FrameLoop::Instance().SetTimeScale(0.0);
    int unscaled = 0, scaled = 0;
    c->Delay(
        "a", 0.1, [&] { ++unscaled; }, true);
    c->Delay("b", 0.1, [&] { ++scaled; });
    time.Run(0.5);
    // The frame loop is shared, so the scale goes back to 1 for later tests. At 0 the step "b"
    // gets no time, while "a", marked as unscaled, still fires.
    FrameLoop::Instance().SetTimeScale(1.0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(scaled, 0);
    c->Destroy();
}

TEST(Log, MaskSecretsHidesCredentialsInAddresses) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A user name in a query or in JSON stays readable, but in front of a host the whole user and
    // password part goes. The encoded %26 belongs to the value, so a%26b is hidden in full.
    const Case cases[] = {
        {"https://h/light-rest/?action=check&username=bob&password=a%26b&api_key=K1",
         "https://h/light-rest/?action=check&username=bob&password=***&api_key=***"},
        {"https://h/api/v1/channel_url?token=abc123&sid=80777&id=5",
         "https://h/api/v1/channel_url?token=***&sid=***&id=5"},
        {"https://user:pw@h/x", "https://***@h/x"},
        {"{\"login\":\"bob\",\"pass\":\"s3cret\"}", "{\"login\":\"bob\",\"pass\":\"***\"}"},
        {"https://h/logo/5.png", "https://h/logo/5.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::MaskSecrets(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}
