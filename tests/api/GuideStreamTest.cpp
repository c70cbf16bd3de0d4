// The guide read and stored while it arrives (QuibAPI::StoreEpgAll) over
// HTTPS from the stand-in's realistic guide: what is stored is what the
// records read from the whole body, and a body that fails anywhere (cut,
// unreadable late in the body, stalled, over the cap, aborted) leaves the
// stored guide as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <memory>
#include <sqlite3.h>
#include <tuple>
#include <vector>

#include "StandInSignIn.h"
#include "TestEnv.h"
#include "api/ChannelListResponse.h"
#include "api/QuibAPI.h"
#include "api/QuibResponse.h"
#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "platform/HttpClient.h"
#include "standin/StandIn.h"
#include "storage/AppPrefs.h"
#include "storage/DbHelper.h"

using namespace com::fendo::quib::tv;
using quib_standin::Fault;
using quib_standin::StandIn;
using test::WaitUntil;

namespace {

using Row = std::tuple<int, QString, QString, qint64, qint64, int>;

std::vector<Row> StoredRows() {
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(DbHelper::DatabasePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT \"ChannelId\", \"Title\", \"Description\", \"Begin\", \"End\", \"Duration\" FROM "
                       "\"EpgModel\" ORDER BY rowid",
                       -1, &st, nullptr);
    auto text = [st](int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                 sqlite3_column_bytes(st, column));
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.emplace_back(sqlite3_column_int(st, 0), text(1), text(2), sqlite3_column_int64(st, 3),
                          sqlite3_column_int64(st, 4), sqlite3_column_int(st, 5));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Whether another connection holds the write lock (a store's transaction).
bool WriteLockHeld() {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &db) != SQLITE_OK) return false;
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_BUSY;
}

struct Outcome {
    bool done = false;
    bool stored = false;
    qint64 count = 0;
    int code = 0;
    QString message;
};

class GuideStreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        quib_standin::Options o;
        o.channels = 16;
        o.days = 2;
        o.guideStyle = quib_standin::GuideStyle::Realistic;
        _standin = std::make_unique<StandIn>(o);
        ASSERT_TRUE(_standin->Start()) << _standin->LastError();
        _standin->AddUser("stream", "stream-pass");
    }
    static void TearDownTestSuite() { _standin.reset(); }
    void SetUp() override {
        BuildSettings::Reset();
        for (const auto& [key, value] : _standin->ClientSettings(true))
            BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
        _standin->ClearFaults();
        DbHelper::ReleaseInstance();
        RemoveDatabaseFiles();
        DbHelper::SetMessageHandler([](const QString&) {});
        if (_token.isEmpty()) _token = test::SignInToStandIn(QStringLiteral("stream"), QStringLiteral("stream-pass"));
        AppPrefs::SetToken(_token);
        _body = _standin->EpgAllJson();
    }
    void TearDown() override {
        _standin->ClearFaults();
        WaitUntil([] { return HttpClient::PendingCount() == 0; }, 10000);
        DbHelper::WaitForBackgroundWork();
        DbHelper::SetMessageHandler({});
        DbHelper::ReleaseInstance();
        RemoveDatabaseFiles();
        BuildSettings::Reset();
    }
    static void RemoveDatabaseFiles() {
        QDir dir(AppPaths::DataDir());
        for (const QString& f : dir.entryList({QStringLiteral("QuibDatabase.db*")}, QDir::Files)) dir.remove(f);
    }
    // One streamed load; `adjust` changes the handle before it starts.
    Outcome Load(const std::function<void(RequestHandle&)>& adjust = {}, qint64 queuedBytes = 64 * 1024) {
        Outcome o;
        auto handle = QuibAPI::StoreEpgAll(
            [&o](bool ok, qint64 count) {
                o.done = true;
                o.stored = ok;
                o.count = count;
            },
            [&o](int code, const QString& message) {
                o.done = true;
                o.code = code;
                o.message = message;
            },
            queuedBytes);
        if (adjust) adjust(*handle);
        EXPECT_TRUE(WaitUntil([&] { return o.done; }, 30000));
        EXPECT_TRUE(WaitUntil([&] { return handle->IsDone(); }, 5000));
        return o;
    }
    static Fault Body(const std::string& text) {
        Fault f = Fault::WithBody(Fault::Body::Custom);
        f.customBody = text;
        return f;
    }
    // `text` with `insert` placed just before the last `before`.
    static std::string InsertBeforeLast(std::string text, const std::string& before, const std::string& insert) {
        const size_t at = text.rfind(before);
        EXPECT_NE(at, std::string::npos) << before;
        if (at != std::string::npos) text.insert(at, insert);
        return text;
    }

    static std::unique_ptr<StandIn> _standin;
    static QString _token;
    std::string _body;
};
std::unique_ptr<StandIn> GuideStreamTest::_standin;
QString GuideStreamTest::_token;

TEST_F(GuideStreamTest, StoresWhatTheRecordsReadFromTheWholeBody) {
    // The realistic guide: escaped accents, extra fields, a programme in 2040.
    ASSERT_NE(_body.find("\\u00e9"), std::string::npos);
    ASSERT_NE(_body.find("\"genres\":["), std::string::npos);
    for (unsigned char c : _body) ASSERT_LT(c, 0x80) << "every non-ASCII letter is escaped";
    const auto records = QuibResponse<EpgAllResponse>::fromJson(QByteArray::fromStdString(_body));
    ASSERT_TRUE(records);
    std::vector<Row> expected;
    for (const EpgAllDTO& channel : records->Response.EpgAllList)
        if (channel.Schedules)
            for (const EpgDTO& p : *channel.Schedules)
                expected.emplace_back(channel.ChannelId, p.Title, p.Description, p.Begin, p.End, p.Duration);
    ASSERT_GT(expected.size(), 1000u);

    // A queue of 64 KiB: the transfer is held back and resumed many times.
    const Outcome o = Load();
    EXPECT_TRUE(o.stored) << o.code << " " << o.message.toStdString();
    EXPECT_EQ(o.count, qint64(expected.size()));
    EXPECT_EQ(StoredRows(), expected);
    EXPECT_EQ(DbHelper::GetInstance().GetEpgCount(), int(expected.size()));
}

TEST_F(GuideStreamTest, ABodyThatFailsAnywhereKeepsTheStoredGuide) {
    ASSERT_TRUE(Load().stored);
    const std::vector<Row> stored = StoredRows();
    ASSERT_FALSE(stored.empty());

    struct Case {
        std::string name;
        Fault fault;
        int code;  // what the owner hears
        std::function<void(RequestHandle&)> adjust;
    };
    std::vector<Case> cases;
    // Cut anywhere: inside the envelope's head, inside strings and numbers,
    // between channels, just before the last byte.
    for (double share : {0.0, 0.0001, 0.01, 0.2, 0.37, 0.5, 0.73, 0.9, 0.999}) {
        const size_t cut = share == 0.0 ? 5 : size_t(double(_body.size()) * share);
        cases.push_back({"cut at " + std::to_string(cut), Body(_body.substr(0, cut)), 500, {}});
    }
    cases.push_back({"cut before the last byte", Body(_body.substr(0, _body.size() - 1)), 500, {}});
    // Unreadable after every programme has gone to the store.
    cases.push_back({"invalid JSON in a value nobody reads, at the end",
                     Body(InsertBeforeLast(_body, "}", ",\"extra\":[1,,2]")),
                     500,
                     {}});
    cases.push_back({"a second \"response\" at the end",
                     Body(InsertBeforeLast(_body, "}", ",\"response\":{\"data\":[]}")),
                     500,
                     {}});
    cases.push_back({"a second \"data\" at the end of the payload",
                     Body(InsertBeforeLast(_body, "},\"servertime\"", ",\"data\":[]")),
                     500,
                     {}});
    cases.push_back({"a broken literal in the last programme",
                     Body(InsertBeforeLast(_body, "\"subtitles\":", "\"x\":tru,")),
                     500,
                     {}});
    cases.push_back(
        {"invalid UTF-8 in the last title", Body(InsertBeforeLast(_body, "\",\"description\"", "\xff")), 500, {}});
    // The transfer itself fails.
    cases.push_back({"stall mid-body", Fault::StallMidBody(int64_t(_body.size() * 0.6)), 408,
                     [](RequestHandle& h) { h.SetStallTimeout(500); }});
    cases.push_back({"over the cap", Fault::WithBody(Fault::Body::Normal), 408,
                     [](RequestHandle& h) { h.SetMaxBodyBytes(1 << 20); }});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _standin->InjectFault("epgall", c.fault);
        const Outcome o = Load(c.adjust);
        EXPECT_FALSE(o.stored);
        EXPECT_EQ(o.code, c.code) << o.message.toStdString();
        EXPECT_EQ(StoredRows(), stored);
        _standin->ClearFaults();
    }
    // The store holds nothing afterwards: the next guide goes in.
    EXPECT_TRUE(Load().stored);
}

TEST_F(GuideStreamTest, AnAbortMidBodyStoresNothingAndCallsNobody) {
    ASSERT_TRUE(Load().stored);
    const std::vector<Row> stored = StoredRows();
    _standin->InjectFault("epgall", Fault::StallMidBody(int64_t(_body.size() / 2), 3000));
    bool called = false;
    auto handle =
        QuibAPI::StoreEpgAll([&](bool, qint64) { called = true; }, [&](int, const QString&) { called = true; });
    // Abort once half the body is in (the reader has stored programmes by then).
    ASSERT_TRUE(WaitUntil([&] { return _standin->RequestCount("epgall") > 0; }, 10000));
    WaitUntil([] { return false; }, 800);
    EXPECT_TRUE(handle->Abort());
    DbHelper::WaitForBackgroundWork();
    WaitUntil([] { return false; }, 200);
    EXPECT_FALSE(called);
    EXPECT_EQ(StoredRows(), stored);
    _standin->ClearFaults();
    EXPECT_TRUE(Load().stored);
}

// Sign-out while the guide download has stalled mid-body: the wipe cancels
// the store, whose worker is waiting for the next bytes; it rolls back at
// once instead of holding the write lock until the transfer ends, so the
// wipe neither waits out the busy time-out nor fails.
TEST_F(GuideStreamTest, AWipeDuringAStalledDownloadIsNotHeldUp) {
    const auto lineUp =
        QuibResponse<ChannelListResponse>::fromJson(QByteArray::fromStdString(_standin->ChannelListJson()));
    ASSERT_TRUE(lineUp);
    ASSERT_TRUE(DbHelper::GetInstance().SaveGroupsWithChannels(lineUp->Response.TvGroupList));
    ASSERT_TRUE(Load().stored);
    ASSERT_GT(DbHelper::GetInstance().GetChannelsCount(), 0);

    // A guide large enough for the store to have written programmes (and
    // so to hold the write lock) before the stall, which lasts well past the
    // busy time-out and under the stall time-out.
    quib_standin::Options big;
    big.channels = 96;
    big.days = 2;
    big.guideStyle = quib_standin::GuideStyle::Realistic;
    const std::string bigBody = StandIn(big).EpgAllJson();
    Fault stalled = Body(bigBody);
    stalled.stallAfterBytes = int64_t(bigBody.size() * 0.8);
    stalled.stallMs = 8000;
    _standin->InjectFault("epgall", stalled);
    bool called = false;
    auto handle =
        QuibAPI::StoreEpgAll([&](bool, qint64) { called = true; }, [&](int, const QString&) { called = true; });
    // The store has begun: programmes of the first half are in its transaction.
    ASSERT_TRUE(WaitUntil([] { return WriteLockHeld(); }, 10000));
    WaitUntil([] { return false; }, 300);
    ASSERT_TRUE(WriteLockHeld());

    QElapsedTimer wipe;
    wipe.start();
    DbHelper::GetInstance().ClearDatabase();
    const qint64 wipeMs = wipe.elapsed();
    EXPECT_LT(wipeMs, 1000) << "the wipe waited for the store's lock";
    EXPECT_TRUE(StoredRows().empty());
    EXPECT_EQ(DbHelper::GetInstance().GetEpgCount(), 0);
    EXPECT_FALSE(DbHelper::GetInstance().HasEpg());
    EXPECT_EQ(DbHelper::GetInstance().GetChannelsCount(), 0);
    EXPECT_TRUE(DbHelper::GetInstance().GetAllGroups().empty());

    // The download ends with the store, well before the server goes on.
    EXPECT_TRUE(WaitUntil([] { return HttpClient::PendingCount() == 0; }, 3000));
    DbHelper::WaitForBackgroundWork();
    EXPECT_FALSE(called);
    EXPECT_TRUE(StoredRows().empty());
    EXPECT_FALSE(WriteLockHeld());
    handle->Abort();
    _standin->ClearFaults();
    EXPECT_TRUE(Load().stored);
}

}  // namespace
