// The screen-saver hold against a stand-in of the desktop's ScreenSaver
// service on the test's session bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QObject>
#include <memory>

#include "TestEnv.h"
#include "platform/ScreenSaverInhibitor.h"

using namespace com::fendo::quib::tv;

namespace {

// Q_CLASSINFO sets the D-Bus interface name, which would otherwise be derived from the class name,
// and the slots become its methods once the object is exported.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    // Incremented before it is returned, so the cookies handed out are 42, 43 and 44.
    quint32 next = 41;
public Q_SLOTS:
    quint32 Inhibit(const QString& application, const QString& reason) {
        Q_UNUSED(application);
        calls << QStringLiteral("Inhibit %1").arg(reason);
        return ++next;
    }
    void UnInhibit(quint32 cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

TEST(ScreenSaverTest, HeldWhileAskedAndLetGoOnceEvenWhenReleasedEarly) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) GTEST_SKIP() << "no session bus";
    FakeScreenSaver service;
    // The object is exported before the name is claimed, so a caller that finds the name also
    // finds the object.
    ASSERT_TRUE(
        bus.registerObject(QString::fromLatin1(ScreenSaverInhibitor::PATH), &service, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QString::fromLatin1(ScreenSaverInhibitor::SERVICE)));

    {
        ScreenSaverInhibitor hold(QStringLiteral("Playing live TV"));
        hold.SetHeld(true);
        hold.SetHeld(true);  // one inhibition per hold
        ASSERT_TRUE(test::WaitUntil([&] { return hold.Cookie() == 42; }));
        hold.SetHeld(false);
        // The cookie is dropped at once, without waiting for the service to handle UnInhibit.
        EXPECT_EQ(hold.Cookie(), 0u);
        ASSERT_TRUE(test::WaitUntil([&] { return service.calls.size() == 2; }));
        EXPECT_EQ(service.calls, (QStringList{"Inhibit Playing live TV", "UnInhibit 42"}));

        // Let go before the service answered: the cookie it sends is handed back.
        hold.SetHeld(true);
        hold.SetHeld(false);
        // The four calls are Inhibit, UnInhibit 42, Inhibit, UnInhibit 43: the late cookie is
        // returned although the hold is already off.
        ASSERT_TRUE(test::WaitUntil([&] { return service.calls.size() == 4; }));
        EXPECT_EQ(service.calls.last(), "UnInhibit 43");

        hold.SetHeld(true);
        ASSERT_TRUE(test::WaitUntil([&] { return hold.Cookie() == 44; }));
    }  // destroyed while held (the app quits)
    // The destructor has to send the release itself, which makes the sixth call.
    ASSERT_TRUE(test::WaitUntil([&] { return service.calls.size() == 6; }));
    EXPECT_EQ(service.calls.last(), "UnInhibit 44");

    bus.unregisterService(QString::fromLatin1(ScreenSaverInhibitor::SERVICE));
    bus.unregisterObject(QString::fromLatin1(ScreenSaverInhibitor::PATH));
}

}  // namespace

#include "ScreenSaverTest.moc"
