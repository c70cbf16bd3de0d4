// Receivers from the setting, and what happens without an mDNS daemon.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TestEnv.h"
#include "cast/CastDiscovery.h"
#include "engine/BuildSettings.h"

using namespace com::fendo::quib::tv;
using com::fendo::quib::tv::test::LogCapture;

namespace {

// Checks how CastDiscovery joins two sources into one list: receivers from the setting in their
// written order, then announced ones sorted by name. Addresses turns each entry into address and
// display name, so one comparison covers order and content. Start reads the setting, so a change
// to it shows after the next Start.
QStringList Addresses(const QList<CastReceiverInfo>& list) {
    QStringList out;
    for (const auto& r : list) out << r.Address() + QLatin1Char('/') + r.DisplayName();
    return out;
}

TEST(CastDiscoveryTest, ListsTheConfiguredReceiversBeforeAnnouncedOnesAndFollowsChanges) {
    BuildSettings::Set(QStringLiteral("cast_receivers"), QStringLiteral("127.0.0.1:8010,127.0.0.2:8011"));
    // The capture must exist before Start, which is when the missing daemon is logged.
    LogCapture log;
    CastDiscovery discovery;
    QSignalSpy changed(&discovery, &CastDiscovery::receiversChanged);
    discovery.Start();
    EXPECT_EQ(changed.count(), 1);
    if (!discovery.IsBrowsing()) {  // this machine has no Avahi daemon: said once, nothing else changes
        EXPECT_EQ(log.Count(QStringLiteral("only cast_receivers are listed")), 1)
            << log.Lines().join(QLatin1Char('\n')).toStdString();
    }

    CastReceiverInfo announced;
    announced.id = QStringLiteral("b2c3");
    announced.name = QStringLiteral("Living room");
    announced.host = QStringLiteral("127.0.0.9");
    // The copy keeps the host and changes the id, so two rows at one address show that entries are
    // told apart by id. Neither sets a port, hence 8009 below; bedroom sorts before Living room
    // because case is ignored.
    CastReceiverInfo other = announced;
    other.id = QStringLiteral("a1");
    other.name = QStringLiteral("bedroom");
    discovery.AddAnnounced(announced);
    discovery.AddAnnounced(other);
    discovery.AddAnnounced(announced);  // announced again: still one row
    EXPECT_EQ(
        Addresses(discovery.Receivers()),
        (QStringList{QStringLiteral("127.0.0.1:8010/127.0.0.1:8010"), QStringLiteral("127.0.0.2:8011/127.0.0.2:8011"),
                     QStringLiteral("127.0.0.9:8009/bedroom"), QStringLiteral("127.0.0.9:8009/Living room")}));
    discovery.RemoveAnnounced(QStringLiteral("b2c3"));
    EXPECT_EQ(discovery.Receivers().size(), 3);

    BuildSettings::Set(QStringLiteral("cast_receivers"), QString());
    const int before = changed.count();
    // Start is called again without Stop, so the announced receiver must survive while the
    // configured ones go.
    discovery.Start();
    EXPECT_EQ(changed.count(), before + 1);
    EXPECT_EQ(Addresses(discovery.Receivers()), QStringList{QStringLiteral("127.0.0.9:8009/bedroom")});
    discovery.Stop();
    EXPECT_TRUE(discovery.Receivers().isEmpty());
    // The setting is shared by the whole process and would reach later tests.
    BuildSettings::Reset();
}

}  // namespace
