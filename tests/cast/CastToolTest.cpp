// quib-cast, the command-line sender, against the stand-in receiver.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "standin/CastReceiver.h"

using quib_standin::CastFault;
using quib_standin::CastReceiver;

namespace {

struct ToolRun {
    int exitCode = -1;
    QList<QJsonObject> lines;
    QString err;
};

// Each run gets its own temporary home, deleted on return, so nothing stored there by one run can
// affect the next.
ToolRun RunTool(const QStringList& args) {
    QTemporaryDir home;
    QProcess process;
    process.start(QStringLiteral(QUIB_CAST_TOOL), QStringList{QStringLiteral("--home"), home.path()} + args);
    ToolRun run;
    // False also when the process could not be started. After the kill a second wait lets the
    // process end before its QProcess object is destroyed.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty()) run.lines.append(QJsonDocument::fromJson(line).object());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Event(const ToolRun& run, int index) {
    // QList::value gives an empty object for an index out of range, so a run that printed nothing
    // yields an empty name and not a crash, even for index -1.
    return run.lines.value(index).value(QStringLiteral("event")).toString();
}

TEST(CastToolTest, SendsTheStreamPrintsTheAnswersAndExitsOnceLoaded) {
    quib_standin::CastReceiverOptions options;
    options.freshCertificate = true;
    options.heartbeatMs = 200;
    CastReceiver receiver(options);
    ASSERT_TRUE(receiver.Start()) << receiver.LastError();
    const QString address = QString::fromStdString(receiver.Address());
    // Holding for 0.5 seconds leaves room for about two heartbeats at 200 ms, which the check for
    // at least one PONG needs.
    const ToolRun run = RunTool(
        {QStringLiteral("--receiver"), address, QStringLiteral("--url"),
         QStringLiteral("http://127.0.0.1:9/live/1/index.m3u8?token=s3cr3t"), QStringLiteral("--title"),
         QStringLiteral("ZANDOR"), QStringLiteral("--subtitle"), QStringLiteral("Channel 1"), QStringLiteral("--image"),
         QStringLiteral("http://127.0.0.1:9/logo.png"), QStringLiteral("--hold"), QStringLiteral("0.5")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_FALSE(run.lines.isEmpty());
    QStringList kinds;
    // A line is either an event of the tool or a message with a payload, and each gives one word
    // for the comparison below.
    for (const QJsonObject& line : run.lines)
        kinds << (line.contains(QStringLiteral("event"))
                      ? line.value(QStringLiteral("event")).toString()
                      : line.value(QStringLiteral("payload")).toObject().value(QStringLiteral("type")).toString());
    // How many heartbeats are printed, and where, depends on timing; without them the order of the
    // other lines is fixed.
    kinds.removeAll(QStringLiteral("PING"));
    kinds.removeAll(QStringLiteral("PONG"));
    EXPECT_EQ(kinds,
              (QStringList{QStringLiteral("RECEIVER_STATUS"), QStringLiteral("RECEIVER_STATUS"),
                           QStringLiteral("connected"), QStringLiteral("MEDIA_STATUS"), QStringLiteral("loaded")}));
    for (const QJsonObject& line : run.lines)
        EXPECT_FALSE(QJsonDocument(line).toJson().contains("s3cr3t")) << "stream addresses are printed masked";
    ASSERT_EQ(receiver.Loads().size(), 1u);
    // The receiver must get the address with its token whole, or it could not open the stream;
    // only the printed copy is masked.
    EXPECT_EQ(receiver.Loads().at(0).url, "http://127.0.0.1:9/live/1/index.m3u8?token=s3cr3t");
    EXPECT_EQ(receiver.Loads().at(0).title, "ZANDOR");
    EXPECT_EQ(receiver.Loads().at(0).subtitle, "Channel 1");
    EXPECT_GE(receiver.PongsReceived(), 1) << "heartbeats are answered while held";
    // The tool closes its connection properly yet leaves the application running, unlike
    // Disconnect in the viewer's dialog, which stops it.
    EXPECT_EQ(receiver.ClosedCleanly(), 1);
    EXPECT_TRUE(receiver.IsAppRunning()) << "the stream keeps playing after the tool leaves";
}

TEST(CastToolTest, FailuresAndWrongUsageHaveTheirOwnExitStatus) {
    CastReceiver receiver;
    ASSERT_TRUE(receiver.Start()) << receiver.LastError();
    receiver.SetFault(CastFault::RefuseLaunch);
    const QString address = QString::fromStdString(receiver.Address());
    const ToolRun refused =
        RunTool({QStringLiteral("--receiver"), address, QStringLiteral("--url"), QStringLiteral("http://x/a.ts")});
    // Status 1 stands for a cast that failed while running. Status 2, checked below, stands for
    // arguments that cannot be used: no receiver given, or one that does not parse.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(Event(refused, static_cast<int>(refused.lines.size()) - 1), QStringLiteral("disconnected"));
    EXPECT_EQ(RunTool({QStringLiteral("--url"), QStringLiteral("http://x/a.ts")}).exitCode, 2);
    EXPECT_EQ(
        RunTool({QStringLiteral("--receiver"), QStringLiteral("a:b:c"), QStringLiteral("--url"), QStringLiteral("u")})
            .exitCode,
        2);
}

TEST(CastToolTest, DiscoverListsTheConfiguredReceivers) {
    // The receivers come from the command line through --set, so the test needs no announced
    // device. Both must be printed in their written order, the IPv6 one with its brackets.
    const ToolRun run = RunTool({QStringLiteral("--discover"), QStringLiteral("--wait"), QStringLiteral("0.2"),
                                 QStringLiteral("--set"), QStringLiteral("cast_receivers=127.0.0.1:8123,[::1]:8124")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(run.lines.size(), 2);
    EXPECT_EQ(run.lines.at(0).value(QStringLiteral("address")).toString(), QStringLiteral("127.0.0.1:8123"));
    EXPECT_EQ(run.lines.at(1).value(QStringLiteral("address")).toString(), QStringLiteral("[::1]:8124"));
    EXPECT_TRUE(run.lines.at(1).value(QStringLiteral("configured")).toBool());
}

}  // namespace
