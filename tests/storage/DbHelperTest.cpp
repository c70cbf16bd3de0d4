// The channel database against real SQLite files in the test's data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

#include "TestEnv.h"
#include "api/ChannelListResponse.h"
#include "api/EpgAllBody.h"
#include "api/QuibResponse.h"
#include "engine/AppPaths.h"
#include "standin/StandIn.h"
#include "storage/DbHelper.h"
#include "storage/DbSchema.h"

namespace com::fendo::quib::tv {
namespace {

// Records shaped like the middleware's line-up and guide records.
struct Chan {
    int Id = 0, ChannelId = 0, Position = 0;
    QString Name, Logo, TransparentLogo;
    bool IsProtected = false, IsHasEpg = true;
};
struct ChanData {
    std::vector<Chan> ChannelList;
};
struct Group {
    int Id = 0, Position = 0;
    QString Name, Logo;
    ChanData GroupChannelDataDto;
};
struct Prog {
    QString Title, Description;
    qint64 Begin = 0, End = 0;
    int Duration = 0;
};
struct ChanGuide {
    int Id = 0, ChannelId = 0;
    QString Name;
    std::optional<std::vector<Prog>> Schedules;
};

Chan C(int id, int position, int guideId = 0) {
    Chan c;
    c.Id = id;
    c.Position = position;
    c.ChannelId = guideId ? guideId : id + 10000;
    c.Name = QStringLiteral("Channel %1").arg(id);
    c.Logo = QStringLiteral("/logos/%1.png").arg(id);
    return c;
}
Group G(int id, int position, std::vector<Chan> channels) {
    Group g;
    g.Id = id;
    g.Position = position;
    g.Name = QStringLiteral("Group %1").arg(id);
    g.GroupChannelDataDto.ChannelList = std::move(channels);
    return g;
}
Prog P(qint64 begin, qint64 end, const char* title = "p") {
    Prog p;
    p.Title = QString::fromUtf8(title);
    p.Begin = begin;
    p.End = end;
    p.Duration = int(end - begin);
    return p;
}
ChanGuide Guide(int channelId, std::vector<Prog> progs) {
    ChanGuide g;
    g.ChannelId = channelId;
    g.Schedules = std::move(progs);
    return g;
}

std::vector<int> Ids(const std::vector<ChannelModel>& rows) {
    std::vector<int> ids;
    for (const auto& r : rows) ids.push_back(r.Id);
    return ids;
}
std::vector<int> Ids(const std::vector<GroupModel>& rows) {
    std::vector<int> ids;
    for (const auto& r : rows) ids.push_back(r.Id);
    return ids;
}
std::vector<std::pair<qint64, qint64>> Spans(const std::vector<EpgModel>& rows) {
    std::vector<std::pair<qint64, qint64>> s;
    for (const auto& r : rows) s.emplace_back(r.Begin, r.End);
    return s;
}

// Runs SQL on the database file through a connection of its own.
void RawExec(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &db), SQLITE_OK);
    // The journal copy after a store holds the write lock for a moment.
    sqlite3_busy_timeout(db, 5000);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

void RemoveDatabaseFiles() {
    QDir dir(AppPaths::DataDir());
    for (const QString& f : dir.entryList({QStringLiteral("QuibDatabase.db*")}, QDir::Files)) dir.remove(f);
    QDir(DbHelper::DatabasePath()).removeRecursively();
}

// Sees which threads write the database file itself. In WAL mode only
// checkpoints (copying the journal into the file) write there. While it
// lives it is SQLite's default file layer, so connections opened meanwhile
// go through it.
class CheckpointWatch {
public:
    CheckpointWatch() {
        _real = sqlite3_vfs_find(nullptr);
        _vfs = *_real;
        _vfs.zName = "checkpoint-watch";
        _vfs.szOsFile = int(sizeof(File)) + _real->szOsFile;
        _vfs.pAppData = this;
        _vfs.xOpen = &Open;
        _mainThread = std::this_thread::get_id();
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~CheckpointWatch() {
        // Connections still open keep using the layer: release them first.
        sqlite3_vfs_register(_real, 1);
        sqlite3_vfs_unregister(&_vfs);
    }
    void Arm() { _armed = true, _mainWrites = 0, _otherWrites = 0; }
    int MainThreadWrites() const { return _mainWrites; }
    int OtherThreadWrites() const { return _otherWrites; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        CheckpointWatch* watch;
        bool database;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<CheckpointWatch*>(vfs->pAppData);
        File* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->watch = self;
        f->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        const int rc = self->_real->xOpen(self->_real, name, f->real, flags, outFlags);
        f->base.pMethods = f->real->pMethods ? &Methods() : nullptr;
        return rc;
    }
    static int Write(sqlite3_file* file, const void* data, int bytes, sqlite3_int64 offset) {
        File* f = reinterpret_cast<File*>(file);
        if (f->database && f->watch->_armed)
            ++(std::this_thread::get_id() == f->watch->_mainThread ? f->watch->_mainWrites : f->watch->_otherWrites);
        return f->real->pMethods->xWrite(f->real, data, bytes, offset);
    }
    static const sqlite3_io_methods& Methods() {
        static const sqlite3_io_methods m = {
            3,
            [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
            [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), d, n, o); },
            &Write,
            [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); },
            [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); },
            [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
            [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
            [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
            [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
            [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
                return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            },
            [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
            [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return Real(f)->pMethods->xFetch(Real(f), o, n, p);
            },
            [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); },
        };
        return m;
    }

    sqlite3_vfs* _real = nullptr;
    sqlite3_vfs _vfs{};
    std::thread::id _mainThread;
    std::atomic<bool> _armed{false};
    std::atomic<int> _mainWrites{0}, _otherWrites{0};
};

class DbHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        DbHelper::ReleaseInstance();
        RemoveDatabaseFiles();
        DbHelper::SetMessageHandler([this](const QString& m) { messages << m; });
    }
    void TearDown() override {
        DbHelper::SetMessageHandler({});
        DbHelper::ReleaseInstance();
        RemoveDatabaseFiles();
    }
    DbHelper& Db() { return DbHelper::GetInstance(); }

    // Marks the given entry ids as favourites the way the channel list does.
    void MakeFavorites(std::vector<int> ids) {
        std::vector<ChannelModel> copies;
        for (int id : ids) copies.push_back(FavoriteChannelId::CreateFavoriteChannelModel(*Db().GetChannelById(id)));
        ASSERT_TRUE(Db().SaveFavoriteChannelList(copies));
    }

    QStringList messages;
};

TEST_F(DbHelperTest, LineUpOrderAndFavouriteCopies) {
    const std::vector<Group> lineUp = {G(10, 3, {C(1234, 7), C(20, 1)}), G(11, 1, {C(30, 2), C(40, 5)})};
    ASSERT_TRUE(Db().SaveGroupsWithChannels(lineUp));
    MakeFavorites({1234, 30});
    ASSERT_TRUE(Db().SaveGroupsWithChannels(lineUp));  // the next download rebuilds the copies

    EXPECT_EQ(Ids(Db().GetAllGroups()), (std::vector<int>{-1, 11, 10}));
    const auto fav = Db().GetGroupById(-1);
    ASSERT_TRUE(fav);
    EXPECT_EQ(fav->Name, QStringLiteral("Favorites"));
    EXPECT_EQ(fav->Position, -1);
    EXPECT_TRUE(fav->Logo.isEmpty());
    EXPECT_FALSE(Db().GetGroupById(99));

    // Copies first (group position -1), then by group position, ties by id.
    EXPECT_EQ(Ids(Db().GetAllChannels()), (std::vector<int>{-1234, -30, 30, 40, 20, 1234}));
    EXPECT_EQ(Ids(Db().GetChannelsByGroupId(-1)), (std::vector<int>{-30, -1234}));  // by number: 2, 7
    EXPECT_EQ(Ids(Db().GetChannelsByGroupId(10)), (std::vector<int>{20, 1234}));
    EXPECT_EQ(Ids(Db().GetFavoriteChannelModels()), (std::vector<int>{30, 1234}));
    EXPECT_EQ(Db().GetChannelsCount(), 6);

    const auto copy = Db().GetChannelById(-1234);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GroupId, -1);
    EXPECT_EQ(copy->GroupPosition, -1);
    EXPECT_EQ(copy->ChannelId, 1234 + 10000);
    EXPECT_EQ(copy->Name, QStringLiteral("Channel 1234"));
    EXPECT_TRUE(Db().IsChannelExist(-1234));
    EXPECT_FALSE(Db().IsChannelExist(-20));
    EXPECT_FALSE(Db().GetChannelById(5));

    struct Case {
        int position;
        std::optional<int> id;
    } cases[] = {{7, -1234}, {2, -30}, {1, 20}, {5, 40}, {99, std::nullopt}};
    for (const auto& c : cases) {
        const auto row = Db().GetChannelByPosition(c.position);
        EXPECT_EQ(row ? std::optional<int>(row->Id) : std::nullopt, c.id) << "position " << c.position;
    }
}

TEST_F(DbHelperTest, FavouriteCopiesFollowTheLineUp) {
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(7, 2), C(9, 3)})}));
    MakeFavorites({5, 7});

    // Channel 7 leaves the line-up: no copy, but the favourite id stays.
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(9, 3)})}));
    EXPECT_EQ(Ids(Db().GetChannelsByGroupId(-1)), (std::vector<int>{-5}));
    // It returns in a later download, and so does its copy.
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(2, 4, {C(7, 8)}), G(1, 1, {C(5, 1)})}));
    EXPECT_EQ(Ids(Db().GetChannelsByGroupId(-1)), (std::vector<int>{-5, -7}));
    EXPECT_EQ(Db().GetChannelById(-7)->Position, 8);  // the copy carries the new row's fields

    // Removing copies -5 and -7 leaves rows 5 and 7.
    ASSERT_TRUE(Db().RemoveFavoriteChannelList({*Db().GetChannelById(-5), *Db().GetChannelById(-7)}));
    EXPECT_EQ(Ids(Db().GetAllChannels()), (std::vector<int>{5, 7}));
    EXPECT_TRUE(Db().GetFavoriteChannelModels().empty());
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(7, 2)})}));
    EXPECT_EQ(Db().GetChannelsCount(), 2);
}

TEST_F(DbHelperTest, AddingAFavouriteTwiceStoresNothing) {
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(7, 2)})}));
    MakeFavorites({5});
    const auto five = FavoriteChannelId::CreateFavoriteChannelModel(*Db().GetChannelById(5));
    const auto seven = FavoriteChannelId::CreateFavoriteChannelModel(*Db().GetChannelById(7));
    EXPECT_FALSE(Db().SaveFavoriteChannelList({seven, five}));
    EXPECT_EQ(Ids(Db().GetChannelsByGroupId(-1)), (std::vector<int>{-5}));
    EXPECT_EQ(Ids(Db().GetFavoriteChannelModels()), (std::vector<int>{5}));
}

TEST_F(DbHelperTest, RepeatedEntryIdKeepsTheFirstAndStoresTheRest) {
    test::LogCapture log;
    Chan second = C(5, 9);
    second.Name = QStringLiteral("Second");
    // Entry id -2^31 has no favourite copy id (its negation): left out.
    const Chan outOfRange = C(std::numeric_limits<int>::min(), 7);
    ASSERT_TRUE(Db().SaveGroupsWithChannels(
        std::vector<Group>{G(1, 1, {C(5, 1), C(6, 2)}), G(2, 2, {second, C(8, 3), outOfRange}), G(1, 5, {C(9, 4)})}));
    // Channel 9 of the repeated group 1 sorts with the group 1 that was kept.
    EXPECT_EQ(Ids(Db().GetAllChannels()), (std::vector<int>{5, 6, 9, 8}));
    EXPECT_EQ(Db().GetChannelById(9)->GroupPosition, 1);
    EXPECT_EQ(Db().GetChannelById(5)->Position, 1);
    EXPECT_EQ(Db().GetChannelById(5)->GroupId, 1);
    EXPECT_EQ(Ids(Db().GetAllGroups()), (std::vector<int>{-1, 1, 2}));
    EXPECT_FALSE(Db().IsChannelExist(std::numeric_limits<int>::min()));
    EXPECT_TRUE(log.Contains(QStringLiteral("repeats entry id 5")));
    EXPECT_TRUE(log.Contains(QStringLiteral("repeats group id 1")));
    EXPECT_TRUE(log.Contains(QStringLiteral("entry id out of range (-2147483648")));
}

TEST_F(DbHelperTest, FailedLineUpStoreKeepsThePreviousLineUp) {
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(7, 2)})}));
    MakeFavorites({7});
    const auto channelsBefore = Db().GetAllChannels();
    const auto groupsBefore = Db().GetAllGroups();
    RawExec(
        "CREATE TRIGGER failing BEFORE INSERT ON ChannelModel WHEN NEW.Id = 999 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_FALSE(Db().SaveGroupsWithChannels(std::vector<Group>{G(3, 1, {C(1, 1), C(999, 2), C(2, 3)})}));
    EXPECT_EQ(Db().GetAllChannels(), channelsBefore);
    EXPECT_EQ(Db().GetAllGroups(), groupsBefore);
}

TEST_F(DbHelperTest, HandleFavoriteGroupAddsTheGroupOnce) {
    Db().HandleFavoriteGroup();
    Db().HandleFavoriteGroup();
    EXPECT_EQ(Ids(Db().GetAllGroups()), (std::vector<int>{-1}));
}

TEST_F(DbHelperTest, WindowQueryReturnsOverlappingProgrammesInOrder) {
    ASSERT_TRUE(Db().SaveEpgAllDtos(std::vector<ChanGuide>{
        Guide(1, {P(150, 300, "b"), P(50, 150, "a"), P(200, 300, "late"), P(20, 100, "early"), P(100, 200, "exact")}),
        Guide(2, {P(0, 1000, "other channel")})}));
    const auto rows = Db().GetEpgsPeriodByChannelId(1, 100, 200);
    EXPECT_EQ(Spans(rows), (std::vector<std::pair<qint64, qint64>>{{50, 150}, {100, 200}, {150, 300}}));
    EXPECT_EQ(rows[0].Title, QStringLiteral("a"));
    EXPECT_EQ(rows[0].ChannelId, 1);
    EXPECT_EQ(rows[0].Duration, 100);
    EXPECT_EQ(Spans(Db().GetEpgsByChannelId(1)).front(), (std::pair<qint64, qint64>{20, 100}));
    EXPECT_EQ(Db().GetEpgMinimalBegin(), 0);
    EXPECT_EQ(Db().GetEpgMaximalEnd(), 1000);
    EXPECT_EQ(Db().GetEpgCount(), 6);
}

// The lower bound on Begin must never drop a programme, whatever the
// durations: compare with a plain filter over random guides, also after the
// figures have been read back from the file by a new instance.
TEST_F(DbHelperTest, WindowQueryMatchesAPlainFilter) {
    std::mt19937_64 rng(7);
    std::vector<ChanGuide> guide;
    std::vector<EpgModel> all;
    for (int ch = 1; ch <= 4; ++ch) {
        std::vector<Prog> progs;
        for (int i = 0; i < 300; ++i) {
            const qint64 begin = qint64(rng() % 100000) - 20000;
            const qint64 length =
                (i % 50 == 0) ? qint64(rng() % 50000) : qint64(rng() % 3000) - 100;  // a few long, some inverted
            progs.push_back(P(begin, begin + length));
            EpgModel m;
            m.ChannelId = ch;
            m.Begin = begin;
            m.End = begin + length;
            all.push_back(m);
        }
        guide.push_back(Guide(ch, progs));
    }
    ASSERT_TRUE(Db().SaveEpgAllDtos(guide));
    for (int round = 0; round < 2; ++round) {
        for (int q = 0; q < 200; ++q) {
            const int ch = 1 + int(rng() % 4);
            const qint64 begin = qint64(rng() % 120000) - 30000;
            const qint64 end = begin + qint64(rng() % 8000);
            std::vector<std::pair<qint64, qint64>> expected;
            for (const auto& m : all)
                if (m.ChannelId == ch && m.End > begin && m.Begin < end) expected.emplace_back(m.Begin, m.End);
            std::stable_sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.first < b.first; });
            ASSERT_EQ(Spans(Db().GetEpgsPeriodByChannelId(ch, begin, end)), expected)
                << ch << " " << begin << " " << end;
        }
        DbHelper::ReleaseInstance();  // the second round reads the figures from the file
    }
}

TEST_F(DbHelperTest, EmptyGuideEmptiesTheStoreAndTellsTheViewer) {
    EXPECT_EQ(Db().GetEpgMinimalBegin(), 0);
    EXPECT_EQ(Db().GetEpgMaximalEnd(), 0);
    ASSERT_TRUE(Db().SaveEpgAllDtos(std::vector<ChanGuide>{Guide(1, {P(10, 20)})}));
    EXPECT_TRUE(messages.isEmpty());

    ChanGuide absent;  // no schedule list at all
    absent.ChannelId = 1;
    ASSERT_TRUE(Db().SaveEpgAllDtos(std::vector<ChanGuide>{absent, Guide(2, {})}));
    EXPECT_EQ(messages, QStringList{QStringLiteral("EPG is not available")});
    EXPECT_EQ(Db().GetEpgCount(), 0);
    EXPECT_EQ(Db().GetEpgMinimalBegin(), 0);
    EXPECT_TRUE(Db().GetEpgsByChannelId(1).empty());
}

TEST_F(DbHelperTest, FailedGuideStoreKeepsThePreviousGuide) {
    ASSERT_TRUE(Db().SaveEpgAllDtos(std::vector<ChanGuide>{Guide(1, {P(10, 20), P(20, 30)})}));
    RawExec(
        "CREATE TRIGGER failing BEFORE INSERT ON EpgModel WHEN NEW.ChannelId = 999 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_FALSE(Db().SaveEpgAllDtos(std::vector<ChanGuide>{Guide(2, {P(0, 5000)}), Guide(999, {P(1, 2)})}));
    EXPECT_EQ(Spans(Db().GetEpgsByChannelId(1)), (std::vector<std::pair<qint64, qint64>>{{10, 20}, {20, 30}}));
    EXPECT_TRUE(Db().GetEpgsByChannelId(2).empty());
    EXPECT_EQ(Db().GetEpgCount(), 2);
    EXPECT_EQ(Db().GetEpgMaximalEnd(), 30);
    EXPECT_EQ(Spans(Db().GetEpgsPeriodByChannelId(1, 15, 25)),
              (std::vector<std::pair<qint64, qint64>>{{10, 20}, {20, 30}}));

    // A writer dropped without commit, and a cancelled one, change nothing either.
    {
        auto writer = Db().BeginEpgStore();
        EXPECT_TRUE(writer->Add(3, "t", "d", 1, 2, 1));
    }
    auto writer = Db().BeginEpgStore();
    writer->Cancel();
    EXPECT_FALSE(writer->Add(3, "t", "d", 1, 2, 1));
    EXPECT_FALSE(writer->Commit());
    EXPECT_EQ(Db().GetEpgCount(), 2);
}

TEST_F(DbHelperTest, BackgroundStoreLeavesTheMainThreadReading) {
    ASSERT_TRUE(Db().SaveEpgAllDtos(std::vector<ChanGuide>{Guide(1, {P(10, 20)})}));
    std::atomic<bool> release{false}, inside{false};
    std::optional<EpgStoreJob::Result> result;
    auto job = Db().StoreEpgInBackground(
        [&](EpgWriter& w) {
            for (int i = 0; i < 1000; ++i) w.Add(2, "title", "description", i * 10, i * 10 + 10, 10);
            inside = true;
            while (!release) QThread::msleep(1);
            return true;
        },
        [&](const EpgStoreJob::Result& r) { result = r; });
    ASSERT_TRUE(test::WaitUntil([&] { return inside.load(); }));
    // The store holds its transaction; reads and the figures are the old guide's.
    EXPECT_EQ(Spans(Db().GetEpgsPeriodByChannelId(1, 0, 100)), (std::vector<std::pair<qint64, qint64>>{{10, 20}}));
    EXPECT_EQ(Db().GetEpgMaximalEnd(), 20);
    EXPECT_TRUE(Db().GetEpgsByChannelId(2).empty());
    release = true;
    ASSERT_TRUE(test::WaitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->count, 1000);
    EXPECT_EQ(Db().GetEpgCount(), 1000);
    EXPECT_EQ(Db().GetEpgMaximalEnd(), 10000);
    EXPECT_TRUE(Db().GetEpgsByChannelId(1).empty());

    // A cancelled job never reports and keeps the guide.
    release = false;
    inside = false;
    result.reset();
    job = Db().StoreEpgInBackground(
        [&](EpgWriter& w) {
            inside = true;
            while (!release) QThread::msleep(1);
            return w.Add(3, "t", "d", 1, 2, 1);
        },
        [&](const EpgStoreJob::Result& r) { result = r; });
    ASSERT_TRUE(test::WaitUntil([&] { return inside.load(); }));
    job->Cancel();
    release = true;
    ASSERT_TRUE(test::WaitUntil([&] { return job->IsFinished(); }));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(Db().GetEpgCount(), 1000);
}

// A stored guide leaves ~100 MB in the journal. Copying it into the file
// takes the better part of a second, so the main connection's commits must
// never do it (SQLite's automatic checkpoint would, on the first commit
// past 1000 pages); the checkpoint thread does, and the data stays intact.
TEST_F(DbHelperTest, MainThreadCommitsLeaveTheJournalCopyToTheCheckpointThread) {
    constexpr int kProgrammes = 30000;  // ~2500 pages
    DbHelper::ReleaseInstance();
    {
        CheckpointWatch watch;
        ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(7, 2)})}));
        DbHelper::WaitForBackgroundWork();
        watch.Arm();
        const std::string description(200, 'd');
        auto writer = Db().BeginEpgStore();
        for (int i = 0; i < kProgrammes; ++i)
            ASSERT_TRUE(writer->Add(1 + i % 50, "title", description, i * 60, i * 60 + 60, 60));
        ASSERT_TRUE(writer->Commit());
        writer.reset();
        // Main-thread writes right after the store, while the journal is big.
        ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1)})}));
        MakeFavorites({5});
        Db().SaveLongRssFeed(LongRssFeedModel(QStringLiteral("/a.jpg")));
        DbHelper::WaitForBackgroundWork();
        EXPECT_EQ(watch.MainThreadWrites(), 0);
        EXPECT_GT(watch.OtherThreadWrites(), 0) << "the journal was never copied into the file";
        EXPECT_EQ(Db().GetEpgCount(), kProgrammes);
        EXPECT_EQ(Ids(Db().GetAllChannels()), (std::vector<int>{-5, 5}));
        DbHelper::ReleaseInstance();
    }
    // Reopened without the watch: everything is in the file.
    EXPECT_EQ(Db().GetEpgCount(), kProgrammes);
    EXPECT_EQ(Db().GetLongRssFeedModelList().size(), 1u);
}

// Sign-out while a guide is being stored: the store is cancelled, the wipe
// goes through and the old guide does not come back.
TEST_F(DbHelperTest, WipeCancelsARunningGuideStore) {
    ASSERT_TRUE(Db().SaveEpgAllDtos(std::vector<ChanGuide>{Guide(1, {P(10, 20)})}));
    std::atomic<bool> inside{false};
    bool reported = false;
    auto job = Db().StoreEpgInBackground(
        [&](EpgWriter& w) {
            for (qint64 i = 0; w.Add(2, "t", "d", i, i + 1, 1); ++i) inside = true;  // until cancelled
            return true;
        },
        [&](const EpgStoreJob::Result&) { reported = true; });
    ASSERT_TRUE(test::WaitUntil([&] { return inside.load(); }));
    Db().ClearDatabase();
    ASSERT_TRUE(test::WaitUntil([&] { return job->IsFinished(); }));
    EXPECT_FALSE(reported);
    EXPECT_EQ(Db().GetEpgCount(), 0);
    EXPECT_TRUE(Db().GetEpgsByChannelId(1).empty());
}

// The line-up stored on a worker: the same rows as the store on the main
// connection (favourite copies rebuilt), and a sign-out while it waits for
// the write lock leaves nothing behind, whichever gets the lock first.
TEST_F(DbHelperTest, BackgroundLineUpStore) {
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(7, 2)})}));
    MakeFavorites({7});
    std::optional<bool> result;
    auto job = Db().StoreGroupsWithChannelsInBackground(std::vector<Group>{G(2, 1, {C(7, 1), C(8, 2)}), G(1, 2, {})},
                                                        [&](bool ok) { result = ok; });
    ASSERT_TRUE(test::WaitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_TRUE(job->IsFinished());
    EXPECT_EQ(Ids(Db().GetAllGroups()), (std::vector<int>{-1, 2, 1}));
    EXPECT_EQ(Ids(Db().GetAllChannels()), (std::vector<int>{-7, 7, 8}));

    // A failing insert: reported, the previous line-up stays.
    RawExec(
        "CREATE TRIGGER failing BEFORE INSERT ON ChannelModel WHEN NEW.Id = 999 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    result.reset();
    job = Db().StoreGroupsWithChannelsInBackground(std::vector<Group>{G(3, 1, {C(999, 1)})},
                                                   [&](bool ok) { result = ok; });
    ASSERT_TRUE(test::WaitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(Ids(Db().GetAllChannels()), (std::vector<int>{-7, 7, 8}));
    RawExec("DROP TRIGGER failing");

    // Cancelled, or wiped, while it waits for the lock another connection
    // holds: it never reports, and the wipe's result stays whichever of the
    // two gets the lock first.
    for (const bool wipe : {false, true}) {
        SCOPED_TRACE(wipe ? "wiped" : "cancelled");
        std::atomic<bool> locked{false};
        bool reported = false;
        std::thread holder([&] {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &db);
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            locked = true;
            while (!job->IsCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        job = Db().StoreGroupsWithChannelsInBackground(std::vector<Group>{G(4, 1, {C(40, 1)})},
                                                       [&](bool) { reported = true; });
        // Let it reach the lock (a store that had not started yet would
        // only show the check before it starts).
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (wipe)
            Db().ClearDatabase();  // cancels the store, then waits for the lock itself
        else
            job->Cancel();
        holder.join();
        ASSERT_TRUE(test::WaitUntil([&] { return job->IsFinished(); }));
        EXPECT_FALSE(reported);
        if (!wipe) {
            EXPECT_EQ(Ids(Db().GetAllChannels()), (std::vector<int>{-7, 7, 8}));
        }
    }
    EXPECT_TRUE(Db().GetAllChannels().empty());
    EXPECT_TRUE(Db().GetAllGroups().empty());
}

// Feed media rows are written while a guide store may hold the database for
// a second or more: queued, in order, never waited for on the main thread.
TEST_F(DbHelperTest, FeedRowsAreWrittenWithoutWaitingForTheWriteLock) {
    ASSERT_GT(Db().SaveLongRssFeed(LongRssFeedModel(QStringLiteral("/old.jpg"))), 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QElapsedTimer took;
    took.start();
    Db().ClearLongRssFeedTableInBackground();
    Db().SaveLongRssFeedInBackground(LongRssFeedModel(QStringLiteral("/a.jpg")));
    Db().SaveLongRssFeedInBackground(LongRssFeedModel(QStringLiteral("/b.jpg")));
    EXPECT_LT(took.elapsed(), 1000) << "the main thread waited for the write lock";
    EXPECT_EQ(Db().GetLongRssFeedModelList().size(), 1u) << "nothing written while the lock is held";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    DbHelper::WaitForBackgroundWork();
    std::vector<QString> paths;
    for (const auto& row : Db().GetLongRssFeedModelList()) paths.push_back(row.FilePath);
    EXPECT_EQ(paths, (std::vector<QString>{"/a.jpg", "/b.jpg"}));
}

// The favourite ids as stored, whether or not their channel has a row.
std::vector<int> StoredFavoriteIds() {
    std::vector<int> ids;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT Id FROM FavoriteChannelId ORDER BY Id", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) ids.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ids;
}

// The channel list's favourite edits while another connection holds the
// write lock (a guide store holds it for its whole download): queued, never
// waited for on the main thread, stored once the lock is free. An edit that
// is stored already changes nothing, and a channel the line-up no longer has
// keeps its id until a line-up brings it back.
TEST_F(DbHelperTest, FavouriteEditsWaitForTheWriteLockOffTheMainThread) {
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(7, 2), C(9, 3)})}));
    MakeFavorites({7, 9});
    const ChannelModel five = FavoriteChannelId::CreateFavoriteChannelModel(*Db().GetChannelById(5));
    const ChannelModel seven = *Db().GetChannelById(-7);
    const ChannelModel nine = *Db().GetChannelById(-9);
    ChannelModel gone = five;  // a channel that left the line-up since the list was read
    gone.Id = -40;
    gone.Position = 4;

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<bool> answers;
    QElapsedTimer took;
    took.start();
    Db().StoreFavoriteChangesInBackground({five, gone, nine}, {seven}, [&](bool stored) { answers.push_back(stored); });
    EXPECT_LT(took.elapsed(), 100) << "the main thread waited for the write lock";
    test::WaitUntil([] { return false; }, 1500);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(StoredFavoriteIds(), (std::vector<int>{7, 9})) << "nothing is written while the lock is held";

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(test::WaitUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(StoredFavoriteIds(), (std::vector<int>{5, 9, 40}));
    EXPECT_EQ(Ids(Db().GetChannelsByGroupId(-1)), (std::vector<int>{-5, -9}));
    EXPECT_EQ(Db().GetChannelById(-5)->Name, QStringLiteral("Channel 5"));
    EXPECT_EQ(Db().GetChannelsCount(), 5);
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(40, 4)})}));
    EXPECT_EQ(Ids(Db().GetChannelsByGroupId(-1)), (std::vector<int>{-5, -40}));
}

// A write that fails for another reason than the lock is answered so and
// stores none of its edits; one still waiting for the lock at quit gives up
// when the quit's time runs out.
TEST_F(DbHelperTest, FavouriteEditsThatFailStoreNothingAndAreAnswered) {
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(7, 2)})}));
    MakeFavorites({7});
    const ChannelModel five = FavoriteChannelId::CreateFavoriteChannelModel(*Db().GetChannelById(5));
    const ChannelModel seven = *Db().GetChannelById(-7);
    RawExec(
        "CREATE TRIGGER failing BEFORE INSERT ON FavoriteChannelId WHEN NEW.Id = 5 "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    std::optional<bool> answer;
    Db().StoreFavoriteChangesInBackground({five}, {seven}, [&](bool stored) { answer = stored; });
    ASSERT_TRUE(test::WaitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_EQ(StoredFavoriteIds(), (std::vector<int>{7})) << "the removal went back with the failed addition";
    EXPECT_EQ(Ids(Db().GetChannelsByGroupId(-1)), (std::vector<int>{-7}));
    RawExec("DROP TRIGGER failing");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    answer.reset();
    Db().StoreFavoriteChangesInBackground({five}, {}, [&](bool stored) { answer = stored; });
    QElapsedTimer took;
    took.start();
    DbHelper::FinishBackgroundWrites(300);
    EXPECT_LT(took.elapsed(), 3000) << "the quit waits for the lock only so long";
    ASSERT_TRUE(test::WaitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(StoredFavoriteIds(), (std::vector<int>{7}));
}

TEST_F(DbHelperTest, ClearDatabaseKeepsFavouriteIdsAndFeedMedia) {
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(7, 2)})}));
    MakeFavorites({7});
    ASSERT_TRUE(Db().SaveEpgAllDtos(std::vector<ChanGuide>{Guide(1, {P(10, 20)})}));
    EXPECT_EQ(Db().SaveLongRssFeed(LongRssFeedModel(QStringLiteral("/a.jpg"))), 1);
    EXPECT_EQ(Db().SaveLongRssFeed(LongRssFeedModel(QStringLiteral("/b.mp4"))), 2);

    Db().ClearDatabase();
    EXPECT_EQ(Db().GetChannelsCount(), 0);
    EXPECT_TRUE(Db().GetAllGroups().empty());
    EXPECT_EQ(Db().GetEpgCount(), 0);
    EXPECT_EQ(Db().GetEpgMaximalEnd(), 0);
    const auto media = Db().GetLongRssFeedModelList();
    ASSERT_EQ(media.size(), 2u);
    EXPECT_EQ(media[0].FilePath, QStringLiteral("/a.jpg"));
    EXPECT_EQ(media[1].Id, 2);

    // The favourite comes back with the next line-up.
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1), C(7, 2)})}));
    EXPECT_EQ(Ids(Db().GetChannelsByGroupId(-1)), (std::vector<int>{-7}));
    Db().ClearLongRssFeedTable();
    EXPECT_TRUE(Db().GetLongRssFeedModelList().empty());
}

TEST_F(DbHelperTest, ContentSurvivesReopening) {
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1)})}));
    ASSERT_TRUE(Db().SaveEpgAllDtos(std::vector<ChanGuide>{Guide(1, {P(10, 20), P(-5, 3)})}));
    DbHelper::ReleaseInstance();
    EXPECT_EQ(Ids(Db().GetAllChannels()), (std::vector<int>{5}));
    EXPECT_EQ(Db().GetEpgMinimalBegin(), -5);
    EXPECT_EQ(Db().GetEpgMaximalEnd(), 20);
    EXPECT_EQ(Db().GetEpgCount(), 2);
    EXPECT_TRUE(QFileInfo::exists(AppPaths::DataDir() + QStringLiteral("/QuibDatabase.db")));
}

// Files that are not a database of ours are moved aside and the app starts
// on an empty database.
TEST_F(DbHelperTest, UnreadableFileIsMovedAside) {
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"text",
         [] {
             QFile f(DbHelper::DatabasePath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         }},
        {"damaged header",
         [] {
             RawExec("CREATE TABLE t(x)");
             QFile f(DbHelper::DatabasePath());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(0);
             f.write("SQLite format 2\0", 16);
         }},
        {"foreign tables", [] { RawExec("CREATE TABLE ChannelModel(Foo integer)"); }},
        {"our names, other types",
         [] {
             RawExec(
                 "CREATE TABLE ChannelModel(Id text PRIMARY KEY, ChannelId text, Position real, Name blob, Logo "
                 "varchar, TransparentLogo varchar, IsProtected integer, IsHasEpg integer, GroupId integer, "
                 "GroupPosition integer)");
         }},
        {"our names, no key",
         [] { RawExec("CREATE TABLE GroupModel(Id integer, Position integer, Name varchar, Logo varchar)"); }},
        {"another schema version", [] { RawExec("PRAGMA user_version = 7"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DbHelper::ReleaseInstance();
        RemoveDatabaseFiles();
        c.make();
        test::LogCapture log;
        EXPECT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1)})}));
        EXPECT_EQ(Db().GetChannelsCount(), 1);
        EXPECT_TRUE(log.Contains(QStringLiteral("moved to")));
        const QStringList aside =
            QDir(AppPaths::DataDir()).entryList({QStringLiteral("QuibDatabase.db.unreadable-*")}, QDir::Files);
        EXPECT_FALSE(aside.isEmpty());
    }
}

// A file of an earlier build (our layout, no schema version) is taken as it is.
TEST_F(DbHelperTest, EarlierBuildsFileIsKept) {
    for (const char* sql : DbSchema::CREATE_STATEMENTS) RawExec(sql);
    RawExec("INSERT INTO ChannelModel(Id, Name, GroupId, GroupPosition) VALUES (5, 'Five', 1, 1)");
    EXPECT_EQ(Db().GetChannelsCount(), 1);
    EXPECT_EQ(Db().GetChannelById(5)->Name, QStringLiteral("Five"));
    EXPECT_TRUE(QDir(AppPaths::DataDir()).entryList({QStringLiteral("*unreadable*")}).isEmpty());
    DbHelper::ReleaseInstance();
    EXPECT_EQ(Db().GetChannelsCount(), 1);
}

// A database that cannot be opened for now (here: a folder in its place) is
// left alone; the app runs without data and opens it once it can.
TEST_F(DbHelperTest, UnopenableDatabaseIsLeftAloneAndRetried) {
    ASSERT_TRUE(QDir().mkpath(DbHelper::DatabasePath()));
    test::LogCapture log;
    EXPECT_TRUE(Db().GetAllChannels().empty());
    EXPECT_FALSE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1)})}));
    EXPECT_TRUE(QFileInfo(DbHelper::DatabasePath()).isDir());
    EXPECT_TRUE(QDir(AppPaths::DataDir()).entryList({QStringLiteral("*unreadable*")}).isEmpty());
    EXPECT_EQ(log.Count(QStringLiteral("Cannot open the database")), 1);

    ASSERT_TRUE(QDir(DbHelper::DatabasePath()).removeRecursively());
    EXPECT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, {C(5, 1)})}));
    EXPECT_EQ(Db().GetChannelsCount(), 1);
}

// Damage found while the app runs: the file is replaced at the next call,
// and the favourites that can still be read are kept.
TEST_F(DbHelperTest, DamageFoundLaterReplacesTheFileAndKeepsFavourites) {
    std::vector<Chan> many;
    for (int i = 1; i <= 400; ++i) many.push_back(C(i, i));
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, many)}));
    MakeFavorites({5, 7});
    DbHelper::ReleaseInstance();

    // Overwrite the channel table's first page.
    int rootPage = 0, pageSize = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'ChannelModel'", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        rootPage = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        pageSize = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    {
        QFile f(DbHelper::DatabasePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(qint64(rootPage - 1) * pageSize));
        f.write(QByteArray(pageSize, char(0x5a)));
    }

    test::LogCapture log;
    EXPECT_TRUE(Db().GetAllChannels().empty());  // the damage shows
    EXPECT_EQ(Db().GetChannelsCount(), 0);       // a new, empty file
    EXPECT_TRUE(log.Contains(QStringLiteral("became unreadable")));
    EXPECT_TRUE(log.Contains(QStringLiteral("Kept 2 favourites")));
    ASSERT_TRUE(Db().SaveGroupsWithChannels(std::vector<Group>{G(1, 1, many)}));
    EXPECT_EQ(Ids(Db().GetChannelsByGroupId(-1)), (std::vector<int>{-5, -7}));
}

// The service's own answers, read by the API records and the streamed guide
// body, end up in the database as the data loading stores them.
TEST_F(DbHelperTest, StoresTheServicesLineUpAndGuide) {
    quib_standin::Options options;
    options.channels = 12;
    options.days = 1;
    const quib_standin::StandIn standin(options);

    const auto lineUp =
        QuibResponse<ChannelListResponse>::fromJson(QByteArray::fromStdString(standin.ChannelListJson()));
    ASSERT_TRUE(lineUp);
    const auto& groups = lineUp->Response.TvGroupList;
    ASSERT_TRUE(Db().SaveGroupsWithChannels(groups));
    int channels = 0;
    for (const auto& g : groups) channels += int(g.GroupChannelDataDto.ChannelList.size());
    EXPECT_EQ(Db().GetChannelsCount(), channels);
    EXPECT_EQ(Db().GetAllGroups().size(), size_t(groups.size()) + 1);
    const auto& first = groups.front().GroupChannelDataDto.ChannelList.front();
    const auto row = Db().GetChannelById(first.Id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Name, first.Name);
    EXPECT_EQ(row->TransparentLogo, first.TransparentLogo);
    EXPECT_EQ(row->GroupId, groups.front().Id);

    EpgAllBody body(QByteArray::fromStdString(standin.EpgAllJson()));
    ASSERT_EQ(body.ScanAndCount().result, EpgAllBody::Result::Ok);
    ASSERT_GT(body.ProgrammeCount(), 0);
    std::optional<EpgStoreJob::Result> result;
    Db().StoreEpgInBackground(
        [body](EpgWriter& w) {
            return body.ForEachProgramme([&](const EpgProgrammeView& p) {
                return w.Add(p.ChannelId, p.Title, p.Description, p.Begin, p.End, p.Duration);
            });
        },
        [&](const EpgStoreJob::Result& r) { result = r; });
    ASSERT_TRUE(test::WaitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(Db().GetEpgCount(), body.ProgrammeCount());

    // The same guide as records gives the same rows.
    const auto records = body.ToRecords();
    ASSERT_TRUE(records);
    const auto streamed = Db().GetEpgsByChannelId(row->ChannelId);
    ASSERT_TRUE(Db().SaveEpgAllDtos(records->EpgAllList));
    EXPECT_EQ(Db().GetEpgsByChannelId(row->ChannelId), streamed);
    EXPECT_FALSE(streamed.empty());
    EXPECT_EQ(Db().GetEpgMinimalBegin(), standin.GuideStart());
}

}  // namespace
}  // namespace com::fendo::quib::tv
