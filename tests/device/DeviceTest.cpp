/*
 * Tests how the program decides what device it runs on, and what follows for touch input, pause
 * storage, platform switches and the overlay layer. The fixture installs FakeFacts as the current
 * DeviceFacts; TvChecker asks it and remembers the answer, and AppManager::ApplyTouchSupport
 * combines that answer with the handheld flag. Much of this state is process-wide, so SetUp and
 * TearDown reset it around each test, and a test that wants a second TV answer has to reset the
 * checker itself.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QInputDevice>
#include <QObject>
#include <QSettings>
#include <QTemporaryDir>
#include <stdexcept>

#include "TestEnv.h"
#include "device/AppManager.h"
#include "device/ApplicationPauseControl.h"
#include "device/EnableOnPlatforms.h"
#include "device/TvChecker.h"
#include "engine/AppPaths.h"
#include "input/AppInputWrapper.h"
#include "platform/DeviceFacts.h"
#include "platform/SettingsStore.h"

namespace com::fendo::quib::tv {
namespace {

// Device facts under the test's control: the features, the handheld flag and a failure can be set
// at any moment, and the counter tells how often a feature was asked for.
struct FakeFacts : DeviceFacts {
    QStringList features;
    bool handheld = false;
    bool fails = false;
    int featureQueries = 0;

    bool HasSystemFeature(const QString& name) override {
        // Counted before the throw, so a failed query counts too; the test for failed checks
        // depends on that.
        ++featureQueries;
        if (fails) throw std::runtime_error("no current activity");
        return features.contains(name);
    }
    bool IsHandheld() override { return handheld; }
};

class DeviceTest : public ::testing::Test {
protected:
    // The checker is reset as well as the facts, since an answer remembered from an earlier test
    // would hide the new ones.
    void SetUp() override {
        _previousRoot = AppPaths::Root();
        AppPaths::SetRoot(_root.path());
        SettingsStore::ResetForTests();
        TvChecker::ResetForTests();
        _facts = std::make_shared<FakeFacts>();
        DeviceFacts::SetCurrent(_facts);
    }
    void TearDown() override {
        DeviceFacts::ResetCurrent();
        TvChecker::ResetForTests();
        AppInputWrapper::SetTouchSupported(false);
        AppManager::ResetQuittingForTests();  // tests create the manager again
        // The store is reset while the root still points to the temporary directory, and the old
        // root comes back last, the reverse of the order in SetUp.
        SettingsStore::ResetForTests();
        AppPaths::SetRoot(_previousRoot);
    }
    // A new directory for each test, deleted with the fixture object, which happens after
    // TearDown.
    QTemporaryDir _root;
    QString _previousRoot;
    // The same object that DeviceFacts holds, so a change made here is seen by the next query
    // without installing it again.
    std::shared_ptr<FakeFacts> _facts;
};

// Touch is on only for a handheld that is not a TV. The TV answer wins over the handheld flag, as
// the "handheld TV" row shows, and a box that is neither gets no touch.
TEST_F(DeviceTest, EitherTvFeatureMakesATvAndTheTouchDecisionFollows) {
    const struct {
        const char* device;
        QStringList features;
        bool handheld;
        bool isTv;
        bool touch;
    } cases[] = {
        {"leanback only", {DeviceFacts::FEATURE_LEANBACK}, false, true, false},
        {"television only", {DeviceFacts::FEATURE_TELEVISION}, false, true, false},
        {"TV box", {DeviceFacts::FEATURE_LEANBACK, DeviceFacts::FEATURE_TELEVISION}, false, true, false},
        {"handheld TV", {DeviceFacts::FEATURE_TELEVISION}, true, true, false},
        {"phone", {QStringLiteral("android.hardware.touchscreen")}, true, false, true},
        {"plain box", {}, false, false, false},
    };
    for (const auto& c : cases) {
        // Without this reset the remembered answer of the first row would be used for all the
        // others.
        TvChecker::ResetForTests();
        _facts->features = c.features;
        _facts->handheld = c.handheld;
        // Starts from the opposite of the expected value, so a decision that changes nothing fails
        // in each row.
        AppInputWrapper::SetTouchSupported(!c.touch);
        EXPECT_EQ(TvChecker::IsTv(), c.isTv) << c.device;
        AppManager::ApplyTouchSupport();
        EXPECT_EQ(AppInputWrapper::IsTouchSupported(), c.touch) << c.device;
    }
}

TEST_F(DeviceTest, TvCheckAsksThePlatformOncePerProcess) {
    _facts->features = {DeviceFacts::FEATURE_TELEVISION};
    EXPECT_TRUE(TvChecker::IsTv());
    EXPECT_EQ(_facts->featureQueries, 2);  // leanback first, then television
    // A new query would now find no TV feature. The answer staying true and the count staying at 2
    // both show that the first result was kept.
    _facts->features.clear();
    EXPECT_TRUE(TvChecker::IsTv());
    EXPECT_EQ(_facts->featureQueries, 2);
}

// The exception must not leave the check: it is logged, the answer becomes false, and that false
// is remembered like a normal result.
TEST_F(DeviceTest, FailedTvCheckCountsAsNoTvAndIsNotRetried) {
    test::LogCapture log;
    _facts->fails = true;
    _facts->handheld = true;
    EXPECT_FALSE(TvChecker::IsTv());
    _facts->fails = false;
    // From here the platform would say yes, so a second attempt would show up as true.
    _facts->features = {DeviceFacts::FEATURE_LEANBACK};
    EXPECT_FALSE(TvChecker::IsTv());
    // The leanback query threw before television was asked for, and the second IsTv call asked
    // nothing, which leaves one query in all.
    EXPECT_EQ(_facts->featureQueries, 1);
    // The exception's text follows the message without a space, which is why the two words run
    // together here.
    EXPECT_EQ(log.Count(QStringLiteral("critical Couldn't Retrieve IsAndroidOrFireTvno current activity")), 1)
        << log.Lines().join('\n').toStdString();
    // The touch decision then falls back to the device type.
    AppManager::ApplyTouchSupport();
    EXPECT_TRUE(AppInputWrapper::IsTouchSupported());
}

// Having no facts at all is handled like a failed query, and since nobody can say the device is
// handheld, touch stays off too.
TEST_F(DeviceTest, NoDeviceFactsCountsAsNoTv) {
    test::LogCapture log;
    DeviceFacts::SetCurrent(nullptr);
    EXPECT_FALSE(TvChecker::IsTv());
    EXPECT_EQ(log.Count(QStringLiteral("Couldn't Retrieve IsAndroidOrFireTv")), 1);
    AppManager::ApplyTouchSupport();
    EXPECT_FALSE(AppInputWrapper::IsTouchSupported());
}

// The option for TV switches on both TV features but no other feature, and doesn't make the device
// handheld.
TEST_F(DeviceTest, DesktopFactsFromOptionsAndSettings) {
    const QString leanback = QString::fromLatin1(DeviceFacts::FEATURE_LEANBACK);
    const QString television = QString::fromLatin1(DeviceFacts::FEATURE_TELEVISION);
    DesktopDeviceFacts plain({QStringLiteral("quib-tv")});
    EXPECT_FALSE(plain.HasSystemFeature(leanback));
    EXPECT_FALSE(plain.HasSystemFeature(television));

    DesktopDeviceFacts tv({QStringLiteral("quib-tv"), QStringLiteral("--tv")});
    EXPECT_TRUE(tv.HasSystemFeature(leanback));
    EXPECT_TRUE(tv.HasSystemFeature(television));
    EXPECT_FALSE(tv.HasSystemFeature(QStringLiteral("android.hardware.camera")));
    EXPECT_FALSE(tv.IsHandheld());

    // This object was built before the setting was written and still gives the new answer, so the
    // setting is read at each query and not in the constructor.
    SettingsStore::Instance().SetInt(QString::fromLatin1(DesktopDeviceFacts::SETTING_TV), 1);
    EXPECT_TRUE(plain.HasSystemFeature(leanback));

    DesktopDeviceFacts touch({QStringLiteral("quib-tv"), QStringLiteral("--touch")});
    EXPECT_TRUE(touch.IsHandheld());
}

// A machine counts as handheld when it has a touch screen and neither a real mouse nor a touchpad.
// An empty device list gives false, because a touch screen has to be present.
TEST_F(DeviceTest, HandheldWhenTouchScreensAreTheOnlyRealPointers) {
    using Type = QInputDevice::DeviceType;
    // The X server lists these two even with no mouse plugged in. Their type is Mouse, so counting
    // them as real pointers would turn the tablet row into a desktop.
    QInputDevice corePointer(QStringLiteral("Virtual core pointer"), 2, Type::Mouse);
    QInputDevice xtest(QStringLiteral("Virtual core XTEST pointer"), 4, Type::Mouse);
    QInputDevice keyboard(QStringLiteral("AT keyboard"), 5, Type::Keyboard);
    QInputDevice touchScreen(QStringLiteral("ELAN touchscreen"), 6, Type::TouchScreen);
    QInputDevice mouse(QStringLiteral("USB mouse"), 7, Type::Mouse);
    QInputDevice touchPad(QStringLiteral("Synaptics touchpad"), 8, Type::TouchPad);
    const struct {
        const char* machine;
        QList<const QInputDevice*> devices;
        bool handheld;
    } cases[] = {
        {"tablet", {&corePointer, &xtest, &keyboard, &touchScreen}, true},
        {"touch laptop", {&corePointer, &touchScreen, &touchPad}, false},
        {"desktop with touch monitor", {&corePointer, &touchScreen, &mouse}, false},
        {"desktop", {&corePointer, &xtest, &keyboard, &mouse}, false},
        {"nothing reported", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopDeviceFacts::TouchIsPrimary(c.devices), c.handheld) << c.machine;
}

TEST_F(DeviceTest, PauseStateGoesToThePauseFile) {
    ApplicationPauseControl control;
    const QString file = SettingsStore::PauseFile().FilePath();
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Quib.ini")));
    // Waits for pending writes first, then reads the file through a QSettings of its own, so the
    // check covers what reached the disk. An INI file holds text, hence the comparisons with
    // "true" and "false".
    const auto stored = [&] {
        SettingsStore::PauseFile().WaitForWrites();
        return QSettings(file, QSettings::IniFormat).value(QStringLiteral("KEY_PAUSED"));
    };

    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
    EXPECT_EQ(stored().toString(), "true");
    // Going active between the two paused states matters: without the "false" written here, the
    // hidden state could pass on the value left by the suspended one.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(stored().toString(), "false");
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_EQ(stored().toString(), "true");
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);  // focus elsewhere: still paused
    EXPECT_EQ(stored().toString(), "true");
    // Kept apart from the app's settings.
    EXPECT_FALSE(SettingsStore::Instance().HasKey(QStringLiteral("KEY_PAUSED")));
}

// The program counts as Android here, so the first flag alone decides. A node for iOS and tvOS is
// switched off, and one for Android and iOS stays.
TEST_F(DeviceTest, PlatformSwitchKeepsAndroidNodesOnly) {
    EXPECT_TRUE(EnableOnPlatforms::IsAndroid());
    EXPECT_FALSE(EnableOnPlatforms::IsIOS());
    EXPECT_FALSE(EnableOnPlatforms::IsTvOS());
    const struct {
        bool android, iOS, tvOS, stays;
    } cases[] = {{true, false, false, true}, {false, true, true, false}, {true, true, false, true}};
    for (const auto& c : cases) {
        Component node;
        // No target is set, so the switch acts on the node it was created with; the second switch
        // below is given its target explicitly.
        auto* sw = new EnableOnPlatforms(&node);
        sw->SetFlags(c.android, c.iOS, c.tvOS);
        EXPECT_EQ(sw->Apply(), c.stays);
        EXPECT_EQ(node.IsActiveSelf(), c.stays);

        // This is no Component and has no active state, so the switch has to work through its
        // "visible" property.
        QObject item;  // a view item
        item.setProperty("visible", true);
        EnableOnPlatforms forItem;
        forItem.SetFlags(c.android, c.iOS, c.tvOS);
        forItem.SetTarget(&item);
        forItem.Apply();
        EXPECT_EQ(item.property("visible").toBool(), c.stays);
    }
}

TEST_F(DeviceTest, AppManagerDecidesTouchWhenItStarts) {
    _facts->handheld = true;
    // Declared before the manager, so that manual time is in place when the manager is built and
    // still there when it is destroyed.
    test::ManualTime time;
    AppManager manager;
    // Building the manager decides nothing yet; the touch decision comes with the first frame.
    EXPECT_FALSE(AppInputWrapper::IsTouchSupported());
    time.Frame();
    EXPECT_TRUE(AppInputWrapper::IsTouchSupported());
}

// Being a QObject as well gives the canvas a destroyed signal and QPointer support, which the bare
// interface lacks.
struct FakeCanvas : QObject, ISystemCanvas {
    QStringList toasts;
    bool overlay = false;
    void ShowToast(const QString& message) override { toasts << message; }
    void ShowLoadingOverlay(bool value) override { overlay = value; }
    bool IsLoadingOverlayVisible() const override { return overlay; }
};

TEST_F(DeviceTest, AppManagerForwardsToTheOverlayLayerWhileItLives) {
    AppManager manager;
    EXPECT_TRUE(AppManager::IsStandalone());
    EXPECT_FALSE(manager.IsLoadingOverlayVisible());
    manager.ShowToast(QStringLiteral("dropped"));  // no layer yet: no crash

    auto canvas = std::make_unique<FakeCanvas>();
    manager.SetSystemCanvas(canvas.get());
    manager.ShowToast(QStringLiteral("Server connection error"));
    manager.ShowLoadingOverlay(true);
    EXPECT_EQ(canvas->toasts, QStringList{QStringLiteral("Server connection error")});
    EXPECT_TRUE(manager.IsLoadingOverlayVisible());

    canvas.reset();  // the layer went with its view
    // The overlay was on when the canvas was deleted, and nobody told the manager to drop it. It
    // must notice by itself, report no overlay and ignore the calls that follow.
    EXPECT_FALSE(manager.IsLoadingOverlayVisible());
    manager.ShowToast(QStringLiteral("after"));
    manager.ShowLoadingOverlay(false);
}

}  // namespace
}  // namespace com::fendo::quib::tv
