#include "FeedFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>

#include "engine/BuildSettings.h"
#include "feed/MediaRssFeedPanel.h"
#include "storage/AppPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv::test {

void FeedFixture::SetUpTestSuite() {
    quib_standin::Options options;
    options.httpsPort = -1;
    options.channels = 4;
    options.days = 1;
    _standin = std::make_unique<quib_standin::StandIn>(options);
    ASSERT_TRUE(_standin->Start()) << _standin->LastError();
}

void FeedFixture::TearDownTestSuite() { _standin.reset(); }

void FeedFixture::SetUp() {
    ASSERT_TRUE(_standin);
    BuildSettings::Reset();
    for (const auto& [key, value] : _standin->ClientSettings(false))
        BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
    _standin->ClearFaults();
    _standin->ClearRequests();
    _standin->SetMediaFeedItems({});
    _standin->SetNewsHeadlines({});
    DbHelper::SetMessageHandler([](const QString&) {});
    // The database is released before its files are removed. The side files go too, as SQLite
    // could otherwise find a journal left over from the deleted database.
    DbHelper::ReleaseInstance();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(DbHelper::DatabasePath() + suffix);
    QDir(MediaRssFeedPanel::FeedFilePath()).removeRecursively();
    AppPrefs::SetUpdateRssFeed(true);
    AppPrefs::SetRssFeedUrl(QString());
    DateUtils::ResetNowSource();
    _time = std::make_unique<ManualTime>();
    _log = std::make_unique<LogCapture>();
}

void FeedFixture::TearDown() {
    _log.reset();
    // Let aborted requests, workers and destroyed items drain.
    WaitUntil([] { return false; }, 50);
    // A nested event pass can leave deferred deletes waiting, so they are sent by hand while the
    // manual clock still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    _time.reset();
    // A test may have set a time source that captures the test object, so the source must not
    // outlive it.
    DateUtils::ResetNowSource();
}

QString FeedFixture::MediaUrl(const std::string& mediaPath) {
    return QString::fromStdString(_standin->MediaServer(false) + "/" + mediaPath);
}

QString FeedFixture::DeadAddress(const QString& path) {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Listening on port 0 lets the system pick a free one. It is read before the close, after
    // which the server would report 0.
    const int port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
}

void FeedFixture::SignInFeedSettings() {
    AppPrefs::SetUpdateRssFeed(true);
    AppPrefs::SetRssFeedUrl(BuildSettings::RssMediaFeedUrl());
}

}  // namespace com::fendo::quib::tv::test
