#include "storage/DbHelper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/AppPaths.h"
#include "engine/Log.h"
#include "storage/DbSchema.h"

namespace com::fendo::quib::tv {

namespace {

constexpr const char* kTag = "Database";

std::unique_ptr<DbHelper>& InstanceRef() {
    static std::unique_ptr<DbHelper> instance;
    return instance;
}

std::mutex g_handlerMutex;
std::function<void(const QString&)> g_messageHandler;

// Background guide stores still running, so that a wipe can cancel them.
std::mutex g_jobsMutex;
std::set<std::shared_ptr<EpgStoreJob>> g_jobs;
std::set<std::shared_ptr<LineUpStoreJob>> g_lineUpJobs;

QString Utf8(const unsigned char* text, int bytes) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text), bytes) : QString();
}

QString ColumnText(sqlite3_stmt* st, int col) {
    const unsigned char* text = sqlite3_column_text(st, col);
    return Utf8(text, sqlite3_column_bytes(st, col));
}

void BindText(sqlite3_stmt* st, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The values of a row of the channel table, in INSERT_CHANNEL's order.
void BindChannelRow(sqlite3_stmt* insert, const ChannelModel& row) {
    sqlite3_bind_int(insert, 1, row.Id);
    sqlite3_bind_int(insert, 2, row.ChannelId);
    sqlite3_bind_int(insert, 3, row.Position);
    BindText(insert, 4, row.Name);
    BindText(insert, 5, row.Logo);
    BindText(insert, 6, row.TransparentLogo);
    sqlite3_bind_int(insert, 7, row.IsProtected ? 1 : 0);
    sqlite3_bind_int(insert, 8, row.IsHasEpg ? 1 : 0);
    sqlite3_bind_int(insert, 9, row.GroupId);
    sqlite3_bind_int(insert, 10, row.GroupPosition);
}

ChannelModel ReadChannel(sqlite3_stmt* st) {
    ChannelModel m;
    m.Id = sqlite3_column_int(st, 0);
    m.ChannelId = sqlite3_column_int(st, 1);
    m.Position = sqlite3_column_int(st, 2);
    m.Name = ColumnText(st, 3);
    m.Logo = ColumnText(st, 4);
    m.TransparentLogo = ColumnText(st, 5);
    m.IsProtected = sqlite3_column_int(st, 6) != 0;
    m.IsHasEpg = sqlite3_column_int(st, 7) != 0;
    m.GroupId = sqlite3_column_int(st, 8);
    m.GroupPosition = sqlite3_column_int(st, 9);
    return m;
}

GroupModel ReadGroup(sqlite3_stmt* st) {
    GroupModel m;
    m.Id = sqlite3_column_int(st, 0);
    m.Position = sqlite3_column_int(st, 1);
    m.Name = ColumnText(st, 2);
    m.Logo = ColumnText(st, 3);
    return m;
}

EpgModel ReadEpg(sqlite3_stmt* st) {
    EpgModel m;
    m.ChannelId = sqlite3_column_int(st, 0);
    m.Title = ColumnText(st, 1);
    m.Description = ColumnText(st, 2);
    m.Begin = sqlite3_column_int64(st, 3);
    m.End = sqlite3_column_int64(st, 4);
    m.Duration = sqlite3_column_int(st, 5);
    return m;
}

bool IsUnreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool OnMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

}  // namespace

// ---- Guide summary ----------------------------------------------------------
//
// The earliest begin, latest end and longest programme of the stored guide,
// kept in memory so that the guide screen does not scan the table. A writer
// announces its longest programme before its commit and publishes the new
// figures after it; while a commit is in flight, window queries bound Begin
// by the longer of the old and new longest programme (exact for either
// guide), and the other figures are read from the table.

struct DbHelper::EpgStats {
    bool known = false;
    qint64 count = 0;
    qint64 minBegin = 0;
    qint64 maxEnd = 0;
    qint64 maxDuration = 0;
    qint64 committingMaxDuration = -1;  // >= 0 while a writer commits
    quint64 generation = 0;             // counts changes of the stored guide
};

namespace {
DbHelper::EpgStats* StatsRef() {
    static DbHelper::EpgStats stats;
    return &stats;
}
}  // namespace

std::mutex& DbHelper::EpgStatsMutex() {
    static std::mutex mutex;
    return mutex;
}

void DbHelper::PublishEpgStats(bool known, qint64 count, qint64 minBegin, qint64 maxEnd, qint64 maxDuration) {
    // Caller holds EpgStatsMutex().
    EpgStats* s = StatsRef();
    s->known = known;
    s->count = count;
    s->minBegin = minBegin;
    s->maxEnd = maxEnd;
    s->maxDuration = maxDuration < 0 ? 0 : maxDuration;
    s->committingMaxDuration = -1;
    ++s->generation;
}

void DbHelper::AnnounceEpgCommit(qint64 maxDuration) {
    std::lock_guard<std::mutex> lock(EpgStatsMutex());
    StatsRef()->committingMaxDuration = maxDuration < 0 ? 0 : maxDuration;
    ++StatsRef()->generation;
}

void DbHelper::FinishEpgCommit(bool committed, qint64 count, qint64 minBegin, qint64 maxEnd, qint64 maxDuration) {
    std::lock_guard<std::mutex> lock(EpgStatsMutex());
    if (committed)
        PublishEpgStats(true, count, minBegin, maxEnd, maxDuration);
    else
        StatsRef()->committingMaxDuration = -1;
    ++StatsRef()->generation;
}

// ---- Prepared statement use -------------------------------------------------

// Resets a cached statement and clears its parameters when a call is done.
class DbHelper::Statement {
public:
    explicit Statement(sqlite3_stmt* st) : _st(st) {}
    ~Statement() {
        if (_st) {
            sqlite3_reset(_st);
            sqlite3_clear_bindings(_st);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return _st != nullptr; }
    sqlite3_stmt* get() const { return _st; }
    void Bind(std::initializer_list<qint64> args) {
        int i = 1;
        for (qint64 v : args) sqlite3_bind_int64(_st, i++, v);
    }

private:
    sqlite3_stmt* _st;
};

// ---- Instance ---------------------------------------------------------------

DbHelper& DbHelper::GetInstance() {
    auto& instance = InstanceRef();
    if (!instance) instance.reset(new DbHelper());
    instance->EnsureReadable();
    return *instance;
}

void DbHelper::ReleaseInstance() {
    WriterPool().waitForDone();
    InstanceRef().reset();
    CheckpointPool().waitForDone();
    std::lock_guard<std::mutex> lock(EpgStatsMutex());
    StatsRef()->known = false;
    ++StatsRef()->generation;
}

void DbHelper::WaitForBackgroundWork() {
    WriterPool().waitForDone();
    CheckpointPool().waitForDone();
}

void DbHelper::CancelBackgroundStores() {
    std::lock_guard<std::mutex> lock(g_jobsMutex);
    for (const auto& job : g_jobs) job->Cancel();
    for (const auto& job : g_lineUpJobs) job->Cancel();
}

QString DbHelper::DatabasePath() { return AppPaths::DataDir() + QLatin1Char('/') + QLatin1String(DB_NAME); }

void DbHelper::SetMessageHandler(std::function<void(const QString&)> handler) {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_messageHandler = std::move(handler);
}

void DbHelper::ShowMessage(const QString& message) {
    auto deliver = [message] {
        std::function<void(const QString&)> handler;
        {
            std::lock_guard<std::mutex> lock(g_handlerMutex);
            handler = g_messageHandler;
        }
        if (handler)
            handler(message);
        else
            Log::Warning(kTag, message);
    };
    if (OnMainThread())
        deliver();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
}

DbHelper::DbHelper() {
    EnsureReadable();
    WarmEpgStats();
}

DbHelper::~DbHelper() { Close(); }

void DbHelper::Close() {
    for (auto& [sql, st] : _statements) sqlite3_finalize(st);
    _statements.clear();
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

bool DbHelper::Open() {
    _broken = false;
    const QString path = DatabasePath();
    if (!QFileInfo::exists(path)) {
        // A database shipped with the app is the starting content.
        const QString bundled = QStringLiteral(":/") + QLatin1String(DB_NAME);
        if (QFile::exists(bundled) && QFile::copy(bundled, path))
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warning(kTag, QStringLiteral("Cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errstr(rc))));
        Close();
        return false;
    }
    sqlite3_extended_result_codes(_db, 1);
    // An unknown column name must be an error, not a string literal.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Writes of the main connection wait for a running guide store rather
    // than failing; the guide writer holds the lock only while it stores.
    sqlite3_busy_timeout(_db, 5000);
    // WAL: readers go on while a guide store runs on its own connection; a
    // crash during a store leaves the previous content. NORMAL sync keeps
    // the file consistent on power loss (a last commit may be lost).
    // The page size of a new file (see PAGE_SIZE): set before the first
    // table is made, after which it is fixed.
    Exec(PAGE_SIZE);
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec(JOURNAL_SIZE_LIMIT) ||
        !CreateTables()) {
        Close();
        return false;
    }
    // This connection never copies the journal into the file itself: after a
    // guide store the journal holds ~100 MB, and the commit that finds it
    // over the threshold would copy all of it on the main thread. Its
    // commits hand that to the checkpoint thread instead (replaces SQLite's
    // automatic checkpoint).
    sqlite3_wal_hook(_db, &DbHelper::OnWalCommit, nullptr);
    _broken = false;
    RestoreSalvagedFavorites();
    return true;
}

bool DbHelper::CreateTables() {
    for (const char* sql : DbSchema::CREATE_STATEMENTS) {
        if (Exec(sql)) continue;
        // Another object of the same name: a file that is not ours.
        if ((sqlite3_errcode(_db) & 0xff) == SQLITE_ERROR) _broken = true;
        return false;
    }
    // Every column the queries read must be there: a file with foreign
    // tables of the same names is as unreadable as a damaged one.
    for (const char* sql : DbSchema::CHECK_STATEMENTS) {
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(_db, sql, -1, &st, nullptr);
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) {
            Log::Warning(kTag,
                         QStringLiteral("Unexpected table layout: %1").arg(QString::fromUtf8(sqlite3_errmsg(_db))));
            _broken = true;
            return false;
        }
    }
    // The columns' declared types and keys, and the schema version.
    for (const DbSchema::Column& column : DbSchema::COLUMNS) {
        const QByteArray sql = QByteArray("SELECT type, pk FROM pragma_table_info('") + column.table +
                               "') WHERE name = '" + column.name + "'";
        sqlite3_stmt* st = nullptr;
        QString found;
        bool key = false;
        if (sqlite3_prepare_v2(_db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            found = ColumnText(st, 0);
            key = sqlite3_column_int(st, 1) != 0;
        }
        sqlite3_finalize(st);
        if (found.compare(QLatin1String(column.type), Qt::CaseInsensitive) != 0 || key != column.key) {
            Log::Warning(kTag, QStringLiteral("Unexpected table layout: %1.%2 is \"%3\"%4, expected \"%5\"%6")
                                   .arg(QLatin1String(column.table), QLatin1String(column.name), found,
                                        key ? QStringLiteral(" key") : QString(), QLatin1String(column.type),
                                        column.key ? QStringLiteral(" key") : QString()));
            _broken = true;
            return false;
        }
    }
    const qint64 version = QueryInt("PRAGMA user_version", {}, -1);
    if (version == 0) {
        // Made by an earlier build with the same layout: ours from now on.
        return Exec(QByteArray("PRAGMA user_version = " + QByteArray::number(DbSchema::SCHEMA_VERSION)).constData());
    }
    if (version != DbSchema::SCHEMA_VERSION) {
        Log::Warning(
            kTag,
            QStringLiteral("Unexpected schema version %1 (ours is %2)").arg(version).arg(DbSchema::SCHEMA_VERSION));
        _broken = true;
        return false;
    }
    return true;
}

void DbHelper::MoveAside(const QString& why) {
    // The favourites are the one thing no download brings back: keep what
    // can still be read of them.
    SalvageFavorites();
    Close();
    const QString path = DatabasePath();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    for (int i = 2; QFileInfo::exists(target); ++i)
        target = path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(i);
    if (QFileInfo::exists(path) && !QFile::rename(path, target)) {
        Log::Error(kTag, QStringLiteral("Cannot move %1 aside; removing it").arg(path));
        QFile::remove(path);
        target.clear();
    }
    // The journal files belong to the old file.
    if (!target.isEmpty() && QFileInfo::exists(path + QStringLiteral("-wal")))
        QFile::rename(path + QStringLiteral("-wal"), target + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
    Log::Warning(
        kTag, QStringLiteral("The database file %1 cannot be used (%2): moved to %3, starting with an empty database")
                  .arg(path, why, target.isEmpty() ? QStringLiteral("(removed)") : target));
    std::lock_guard<std::mutex> lock(EpgStatsMutex());
    StatsRef()->known = false;
    ++StatsRef()->generation;
}

void DbHelper::SalvageFavorites() {
    sqlite3* db = _db;
    sqlite3* own = nullptr;
    if (!db && sqlite3_open_v2(QFile::encodeName(DatabasePath()).constData(), &own, SQLITE_OPEN_READONLY, nullptr) ==
                   SQLITE_OK)
        db = own;
    sqlite3_stmt* st = nullptr;
    if (db && sqlite3_prepare_v2(db, "SELECT \"Id\" FROM \"FavoriteChannelId\"", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(st, 0);
            if (id > 0 && id <= std::numeric_limits<int>::max()) _salvagedFavorites.push_back(id);
        }
    }
    sqlite3_finalize(st);
    if (own) sqlite3_close_v2(own);
}

void DbHelper::RestoreSalvagedFavorites() {
    if (_salvagedFavorites.empty()) return;
    const auto ids = std::move(_salvagedFavorites);
    _salvagedFavorites.clear();
    Statement st(Prepare(DbSchema::INSERT_FAVORITE_ID_IF_NEW));
    if (!st || !Exec("BEGIN IMMEDIATE")) return;
    for (qint64 id : ids) {
        sqlite3_bind_int64(st.get(), 1, id);
        sqlite3_step(st.get());
        sqlite3_reset(st.get());
    }
    if (Exec("COMMIT"))
        Log::Warning(kTag, QStringLiteral("Kept %1 favourites of the unreadable database").arg(ids.size()));
    else
        Exec("ROLLBACK");
}

void DbHelper::EnsureReadable() {
    if (!_broken && _db) return;
    if (_broken && _db) MoveAside(QStringLiteral("became unreadable"));
    if (Open()) {
        _openFailureLogged = false;
        return;
    }
    // Only a file that is not a readable database of ours is moved aside;
    // one that cannot be opened or written now (permissions, a full disk)
    // stays for the next attempt.
    if (_broken) {
        MoveAside(QStringLiteral("not a readable database"));
        if (Open()) return;
    }
    if (!_openFailureLogged)
        Log::Error(
            kTag, QStringLiteral("Cannot open the database %1; it is tried again on the next use").arg(DatabasePath()));
    _openFailureLogged = true;
    _broken = false;
}

bool DbHelper::NoteError(int rc, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    Log::Warning(kTag, QStringLiteral("%1 failed: %2")
                           .arg(QLatin1String(what),
                                _db ? QString::fromUtf8(sqlite3_errmsg(_db)) : QString::fromUtf8(sqlite3_errstr(rc))));
    if (IsUnreadable(rc)) _broken = true;
    return false;
}

bool DbHelper::Exec(const char* sql) {
    if (!_db) return false;
    char* message = nullptr;
    const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Log::Warning(kTag, QStringLiteral("%1 failed: %2")
                               .arg(QLatin1String(sql), QString::fromUtf8(message ? message : sqlite3_errstr(rc))));
        sqlite3_free(message);
        if (IsUnreadable(rc)) _broken = true;
        return false;
    }
    return true;
}

sqlite3_stmt* DbHelper::Prepare(const char* sql) {
    if (!_db) return nullptr;
    auto it = _statements.find(sql);
    if (it != _statements.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
        NoteError(rc, sql);
        sqlite3_finalize(st);
        return nullptr;
    }
    _statements.emplace(sql, st);
    return st;
}

std::vector<ChannelModel> DbHelper::QueryChannels(const char* sql, std::initializer_list<qint64> args) {
    std::vector<ChannelModel> rows;
    Statement st(Prepare(sql));
    if (!st) return rows;
    st.Bind(args);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) rows.push_back(ReadChannel(st.get()));
    NoteError(rc, sql);
    return rows;
}

std::vector<EpgModel> DbHelper::QueryEpgs(const char* sql, std::initializer_list<qint64> args) {
    std::vector<EpgModel> rows;
    Statement st(Prepare(sql));
    if (!st) return rows;
    st.Bind(args);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) rows.push_back(ReadEpg(st.get()));
    NoteError(rc, sql);
    return rows;
}

QString DbHelper::EpgSearchQuery(const QString& text) {
    QStringList terms;
    QString word;
    const auto flush = [&] {
        if (word.isEmpty()) return;
        terms << QLatin1Char('"') + word + QStringLiteral("\"*");
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            word += c;
        else
            flush();
        if (terms.size() >= 8) break;  // enough words to find anything
    }
    flush();
    return terms.join(QLatin1Char(' '));
}

std::vector<EpgModel> DbHelper::SearchEpgByTitle(const QString& text, qint64 endsAfter, int limit) {
    std::vector<EpgModel> rows;
    EnsureReadable();
    const QString query = EpgSearchQuery(text);
    if (query.isEmpty() || limit <= 0) return rows;
    Statement st(Prepare(DbSchema::SEARCH_EPG));
    if (!st) return rows;
    BindText(st.get(), 1, query);
    sqlite3_bind_int64(st.get(), 2, endsAfter);
    sqlite3_bind_int(st.get(), 3, limit);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) rows.push_back(ReadEpg(st.get()));
    NoteError(rc, DbSchema::SEARCH_EPG);
    return rows;
}

qint64 DbHelper::QueryInt(const char* sql, std::initializer_list<qint64> args, qint64 fallback) {
    Statement st(Prepare(sql));
    if (!st) return fallback;
    st.Bind(args);
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW && sqlite3_column_type(st.get(), 0) != SQLITE_NULL) return sqlite3_column_int64(st.get(), 0);
    NoteError(rc, sql);
    return fallback;
}

// ---- Line-up ----------------------------------------------------------------

bool DbHelper::InsertChannel(sqlite3_stmt* insert, const ChannelModel& row) {
    Statement st(insert);
    BindChannelRow(insert, row);
    return NoteError(sqlite3_step(insert), "Inserting a channel");
}

namespace {

// What the line-up store needs of a connection: its statements (kept by the
// caller) and the logging of a failed step (false unless `rc` is a success).
struct LineUpConnection {
    sqlite3* db = nullptr;
    std::function<sqlite3_stmt*(const char* sql)> prepare;
    std::function<bool(int rc, const char* what)> note;
    bool Exec(const char* sql) const { return note(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql); }
};

bool InsertChannelRow(const LineUpConnection& c, sqlite3_stmt* insert, const ChannelModel& row) {
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
    BindChannelRow(insert, row);
    const bool ok = c.note(sqlite3_step(insert), "Inserting a channel");
    sqlite3_reset(insert);
    return ok;
}

// Replaces groups and channels in one transaction on `c`. With `cancelled`
// set before the commit, rolls back instead (the previous line-up stays).
bool WriteLineUp(const LineUpConnection& c, const std::vector<GroupModel>& groups,
                 const std::vector<ChannelModel>& channels, const std::atomic<bool>* cancelled) {
    sqlite3_stmt* insertGroup = c.prepare(DbSchema::INSERT_GROUP);
    sqlite3_stmt* insertChannel = c.prepare(DbSchema::INSERT_CHANNEL);
    sqlite3_stmt* selectFavorites = c.prepare(DbSchema::SELECT_FAVORITE_CHANNELS);
    if (!insertGroup || !insertChannel || !selectFavorites || !c.Exec("BEGIN IMMEDIATE")) return false;

    auto fail = [&c] {
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };

    // Groups: the favourites group first, then the line-up's in its order.
    if (!c.Exec("DELETE FROM \"GroupModel\"")) return fail();
    std::unordered_set<int> groupIds;
    std::vector<GroupModel> allGroups;
    allGroups.reserve(groups.size() + 1);
    allGroups.push_back(GroupModel::FavoritesGroup());
    allGroups.insert(allGroups.end(), groups.begin(), groups.end());
    std::unordered_map<int, int> keptPositions;  // group id -> position of the group stored
    for (const GroupModel& g : allGroups) {
        keptPositions.emplace(g.Id, g.Position);
        if (!groupIds.insert(g.Id).second) {
            Log::Warning(kTag,
                         QStringLiteral("The line-up repeats group id %1; keeping its first occurrence").arg(g.Id));
            continue;
        }
        sqlite3_reset(insertGroup);
        sqlite3_clear_bindings(insertGroup);
        sqlite3_bind_int(insertGroup, 1, g.Id);
        sqlite3_bind_int(insertGroup, 2, g.Position);
        BindText(insertGroup, 3, g.Name);
        BindText(insertGroup, 4, g.Logo);
        const bool inserted = c.note(sqlite3_step(insertGroup), "Inserting a group");
        sqlite3_reset(insertGroup);
        if (!inserted) return fail();
    }

    // Channels, then the favourite copies of the channels that are favourites.
    if (!c.Exec("DELETE FROM \"ChannelModel\"")) return fail();
    std::unordered_set<int> channelIds;
    channelIds.reserve(channels.size() * 2);
    for (ChannelModel ch : channels) {
        // A favourite copy's id is the negated id: this one has none.
        if (ch.Id == std::numeric_limits<int>::min()) {
            Log::Warning(kTag, QStringLiteral("The line-up has an entry id out of range (%1, %2); leaving it out")
                                   .arg(ch.Id)
                                   .arg(ch.Name));
            continue;
        }
        // A channel of a repeated group sorts with the group that was kept.
        if (const auto kept = keptPositions.find(ch.GroupId); kept != keptPositions.end())
            ch.GroupPosition = kept->second;
        if (!channelIds.insert(ch.Id).second) {
            Log::Warning(kTag, QStringLiteral("The line-up repeats entry id %1 (%2); keeping its first occurrence")
                                   .arg(ch.Id)
                                   .arg(ch.Name));
            continue;
        }
        if (!InsertChannelRow(c, insertChannel, ch)) return fail();
    }
    std::vector<ChannelModel> favorites;
    sqlite3_reset(selectFavorites);
    int rc;
    while ((rc = sqlite3_step(selectFavorites)) == SQLITE_ROW) favorites.push_back(ReadChannel(selectFavorites));
    sqlite3_reset(selectFavorites);
    if (!c.note(rc, DbSchema::SELECT_FAVORITE_CHANNELS)) return fail();
    for (const ChannelModel& favorite : favorites) {
        const ChannelModel copy = FavoriteChannelId::CreateFavoriteChannelModel(favorite);
        if (!channelIds.insert(copy.Id).second) {
            Log::Warning(
                kTag,
                QStringLiteral("Entry id %1 is taken; no favourite copy of channel %2").arg(copy.Id).arg(favorite.Id));
            continue;
        }
        if (!InsertChannelRow(c, insertChannel, copy)) return fail();
    }
    // Checked while this transaction holds the write lock: a wipe that
    // cancelled the store before it got here finds the previous line-up,
    // one that comes later waits for this commit and removes it.
    if (cancelled && cancelled->load()) return fail();
    if (!c.Exec("COMMIT")) return fail();
    return true;
}

}  // namespace

bool DbHelper::SaveLineUp(const std::vector<GroupModel>& groups, const std::vector<ChannelModel>& channels) {
    EnsureReadable();
    if (!_db) return false;
    LineUpConnection c;
    c.db = _db;
    c.prepare = [this](const char* sql) { return Prepare(sql); };
    c.note = [this](int rc, const char* what) { return NoteError(rc, what); };
    return WriteLineUp(c, groups, channels, nullptr);
}

sqlite3* DbHelper::OpenWorkerConnection(const QString& path) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warning(kTag, QStringLiteral("Cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errstr(rc))));
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db, 10000);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, JOURNAL_SIZE_LIMIT, nullptr, nullptr, nullptr);
    sqlite3_wal_hook(db, &DbHelper::OnWalCommit, nullptr);
    return db;
}

std::shared_ptr<LineUpStoreJob> DbHelper::StoreLineUpInBackground(LineUpFill rows, std::function<void(bool ok)> done) {
    EnsureReadable();  // the file and its tables exist before the worker opens it
    auto job = std::make_shared<LineUpStoreJob>();
    {
        std::lock_guard<std::mutex> lock(g_jobsMutex);
        g_lineUpJobs.insert(job);
    }
    const QString path = DatabasePath();
    QThreadPool::globalInstance()->start([job, path, rows = std::move(rows), done = std::move(done)]() mutable {
        bool ok = false;
        if (!job->IsCancelled()) {
            std::vector<GroupModel> groups;
            std::vector<ChannelModel> channels;
            rows(groups, channels);
            rows = nullptr;  // the records go on this thread
            if (sqlite3* db = OpenWorkerConnection(path)) {
                std::vector<sqlite3_stmt*> statements;
                LineUpConnection c;
                c.db = db;
                c.prepare = [db, &statements](const char* sql) {
                    sqlite3_stmt* st = nullptr;
                    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
                        Log::Warning(kTag, QStringLiteral("%1 failed: %2")
                                               .arg(QLatin1String(sql), QString::fromUtf8(sqlite3_errmsg(db))));
                        sqlite3_finalize(st);
                        return static_cast<sqlite3_stmt*>(nullptr);
                    }
                    statements.push_back(st);
                    return st;
                };
                c.note = [db](int rc, const char* what) {
                    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
                    Log::Warning(kTag, QStringLiteral("%1 failed: %2")
                                           .arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(db))));
                    return false;
                };
                ok = WriteLineUp(c, groups, channels, &job->_cancelled);
                for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
                sqlite3_close_v2(db);
            }
        }
        auto finish = [job, ok, done = std::move(done)] {
            {
                std::lock_guard<std::mutex> lock(g_jobsMutex);
                g_lineUpJobs.erase(job);
            }
            job->_finished = true;
            if (!job->IsCancelled() && done) done(ok);
        };
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(finish), Qt::QueuedConnection);
    });
    return job;
}

void DbHelper::HandleFavoriteGroup() {
    EnsureReadable();
    const GroupModel fav = GroupModel::FavoritesGroup();
    if (QueryInt(DbSchema::SELECT_GROUP_EXISTS, {fav.Id}, 0) != 0) return;
    Statement st(Prepare(DbSchema::INSERT_GROUP));
    if (!st) return;
    sqlite3_bind_int(st.get(), 1, fav.Id);
    sqlite3_bind_int(st.get(), 2, fav.Position);
    BindText(st.get(), 3, fav.Name);
    BindText(st.get(), 4, fav.Logo);
    NoteError(sqlite3_step(st.get()), "Inserting the favourites group");
}

std::vector<GroupModel> DbHelper::GetAllGroups() {
    EnsureReadable();
    std::vector<GroupModel> rows;
    Statement st(Prepare(DbSchema::SELECT_ALL_GROUPS));
    if (!st) return rows;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) rows.push_back(ReadGroup(st.get()));
    NoteError(rc, DbSchema::SELECT_ALL_GROUPS);
    return rows;
}

std::optional<GroupModel> DbHelper::GetGroupById(int id) {
    EnsureReadable();
    Statement st(Prepare(DbSchema::SELECT_GROUP_BY_ID));
    if (!st) return std::nullopt;
    st.Bind({id});
    const int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) return ReadGroup(st.get());
    NoteError(rc, DbSchema::SELECT_GROUP_BY_ID);
    return std::nullopt;
}

std::vector<ChannelModel> DbHelper::GetAllChannels() {
    EnsureReadable();
    return QueryChannels(DbSchema::SELECT_ALL_CHANNELS, {});
}

std::vector<ChannelModel> DbHelper::GetChannelsByGroupId(int groupId) {
    EnsureReadable();
    return QueryChannels(DbSchema::SELECT_CHANNELS_BY_GROUP, {groupId});
}

std::optional<ChannelModel> DbHelper::GetChannelById(int id) {
    EnsureReadable();
    auto rows = QueryChannels(DbSchema::SELECT_CHANNEL_BY_ID, {id});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

bool DbHelper::IsChannelExist(int id) {
    EnsureReadable();
    return QueryInt(DbSchema::SELECT_CHANNEL_EXISTS, {id}, 0) != 0;
}

std::optional<ChannelModel> DbHelper::GetChannelByPosition(int position) {
    EnsureReadable();
    auto rows = QueryChannels(DbSchema::SELECT_CHANNEL_BY_POSITION, {position});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

int DbHelper::GetChannelsCount() {
    EnsureReadable();
    return int(QueryInt(DbSchema::COUNT_CHANNELS, {}, 0));
}

// ---- Favourites -------------------------------------------------------------

std::vector<ChannelModel> DbHelper::GetFavoriteChannelModels() {
    EnsureReadable();
    return QueryChannels(DbSchema::SELECT_FAVORITE_CHANNELS, {});
}

bool DbHelper::SaveFavoriteChannelList(const std::vector<ChannelModel>& favoriteChannelModelList) {
    EnsureReadable();
    sqlite3_stmt* insertChannel = Prepare(DbSchema::INSERT_CHANNEL);
    sqlite3_stmt* insertId = Prepare(DbSchema::INSERT_FAVORITE_ID);
    if (!insertChannel || !insertId || !Exec("BEGIN IMMEDIATE")) return false;
    for (const ChannelModel& copy : favoriteChannelModelList) {
        if (!InsertChannel(insertChannel, copy)) return Exec("ROLLBACK"), false;
    }
    for (const ChannelModel& copy : favoriteChannelModelList) {
        Statement st(insertId);
        sqlite3_bind_int64(insertId, 1, copy.Id < 0 ? -qint64(copy.Id) : qint64(copy.Id));
        if (!NoteError(sqlite3_step(insertId), "Inserting a favourite id")) return Exec("ROLLBACK"), false;
    }
    if (!Exec("COMMIT")) return Exec("ROLLBACK"), false;
    return true;
}

bool DbHelper::RemoveFavoriteChannelList(const std::vector<ChannelModel>& favoriteChannelModelList) {
    EnsureReadable();
    sqlite3_stmt* deleteId = Prepare(DbSchema::DELETE_FAVORITE_ID);
    sqlite3_stmt* deleteChannel = Prepare(DbSchema::DELETE_CHANNEL);
    if (!deleteId || !deleteChannel || !Exec("BEGIN IMMEDIATE")) return false;
    for (const ChannelModel& copy : favoriteChannelModelList) {
        Statement st(deleteId);
        sqlite3_bind_int64(deleteId, 1, copy.Id < 0 ? -qint64(copy.Id) : qint64(copy.Id));
        if (!NoteError(sqlite3_step(deleteId), "Deleting a favourite id")) return Exec("ROLLBACK"), false;
    }
    for (const ChannelModel& copy : favoriteChannelModelList) {
        Statement st(deleteChannel);
        sqlite3_bind_int(deleteChannel, 1, copy.Id);
        if (!NoteError(sqlite3_step(deleteChannel), "Deleting a favourite copy")) return Exec("ROLLBACK"), false;
    }
    if (!Exec("COMMIT")) return Exec("ROLLBACK"), false;
    return true;
}

// ---- Guide ------------------------------------------------------------------

std::unique_ptr<EpgWriter> DbHelper::BeginEpgStore() {
    EnsureReadable();
    return std::unique_ptr<EpgWriter>(new EpgWriter(DatabasePath()));
}

namespace {
class EpgStoreRunnable : public QRunnable {
public:
    EpgStoreRunnable(std::function<void()> fn) : _fn(std::move(fn)) { setAutoDelete(true); }
    void run() override { _fn(); }

private:
    std::function<void()> _fn;
};
}  // namespace

std::shared_ptr<EpgStoreJob> DbHelper::StoreEpgInBackground(EpgStoreJob::Fill fill, EpgStoreJob::Done done) {
    EnsureReadable();
    auto job = std::make_shared<EpgStoreJob>();
    {
        std::lock_guard<std::mutex> lock(g_jobsMutex);
        g_jobs.insert(job);
    }
    const QString path = DatabasePath();
    auto work = [job, path, fill = std::move(fill), done = std::move(done)]() mutable {
        EpgStoreJob::Result result;
        std::unique_ptr<EpgWriter> writer(new EpgWriter(path));
        writer->_checkpointAfterCommit = false;  // see finish
        {
            std::lock_guard<std::mutex> lock(job->_mutex);
            job->_writer = writer.get();
            if (job->_cancelled) writer->Cancel();
        }
        const bool filled = writer->IsOpen() && fill(*writer);
        if (filled && !writer->IsCancelled())
            result.ok = writer->Commit();
        else
            writer->Rollback();
        result.count = result.ok ? writer->Count() : 0;
        {
            std::lock_guard<std::mutex> lock(job->_mutex);
            job->_writer = nullptr;
        }
        auto finish = [job, result, path, done = std::move(done)] {
            {
                std::lock_guard<std::mutex> lock(g_jobsMutex);
                g_jobs.erase(job);
            }
            job->_finished = true;
            if (!job->IsCancelled() && done) done(result);
            // Copying the journal into the file syncs ~100 MB, and every
            // other sync on the file system (the settings file's, on this
            // thread) waits for it meanwhile. Start it once the store's own
            // follow-up writes (time stamp, notification and what the
            // screens do on it) are through.
            if (result.ok) QTimer::singleShot(CHECKPOINT_DELAY_MS, [path] { ScheduleCheckpoint(path); });
        };
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(finish), Qt::QueuedConnection);
        // The outcome is out; what is left is this thread's own: closing
        // the connection (on a journal that was cut back to nothing before
        // the store the file system starts writing the whole new journal
        // out at its close, ~0.1 s) and freeing what the reader held (the
        // response body), off the main thread.
        writer.reset();
        fill = nullptr;
    };
    QThreadPool::globalInstance()->start(new EpgStoreRunnable(std::move(work)));
    return job;
}

bool DbHelper::ScanEpgStats(EpgStats& out) {
    Statement st(Prepare(DbSchema::SELECT_EPG_STATS));
    if (!st || sqlite3_step(st.get()) != SQLITE_ROW) return false;
    out.known = true;
    out.count = sqlite3_column_int64(st.get(), 0);
    out.minBegin = out.count ? sqlite3_column_int64(st.get(), 1) : 0;
    out.maxEnd = out.count ? sqlite3_column_int64(st.get(), 2) : 0;
    if (sqlite3_column_type(st.get(), 3) == SQLITE_FLOAT)  // the difference overflowed
        out.maxDuration = std::numeric_limits<qint64>::max();
    else
        out.maxDuration = std::max<qint64>(0, sqlite3_column_int64(st.get(), 3));
    return true;
}

DbHelper::EpgStats DbHelper::CurrentEpgStats(bool needFigures) {
    EpgStats s;
    {
        std::lock_guard<std::mutex> lock(EpgStatsMutex());
        s = *StatsRef();
    }
    if (s.known) {
        // While a commit is in flight the rows may be the old guide's or
        // the new one's: bound window queries for both. The other figures
        // stay the old guide's until the commit is done.
        if (s.committingMaxDuration >= 0) s.maxDuration = std::max(s.maxDuration, s.committingMaxDuration);
        return s;
    }
    // A guide stored by an earlier run whose figures are not read yet (see
    // WarmEpgStats). Window queries go unbounded meanwhile; the figures
    // themselves are read now.
    if (!needFigures) return s;
    const quint64 generation = s.generation;
    EpgStats scanned;
    if (!ScanEpgStats(scanned)) return EpgStats{};
    std::lock_guard<std::mutex> lock(EpgStatsMutex());
    EpgStats* now = StatsRef();
    if (!now->known && now->generation == generation && now->committingMaxDuration < 0) {
        scanned.generation = now->generation;
        *now = scanned;
    }
    return scanned;
}

void DbHelper::WarmEpgStats() {
    // Reads the stored guide's figures off the main thread, so that the
    // guide screen's first visit does not scan the table.
    quint64 generation = 0;
    {
        std::lock_guard<std::mutex> lock(EpgStatsMutex());
        if (StatsRef()->known) return;
        generation = StatsRef()->generation;
    }
    const QString path = DatabasePath();
    CheckpointPool().start([path, generation] {
        sqlite3* db = nullptr;
        EpgStats scanned;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, DbSchema::SELECT_EPG_STATS, -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW) {
                scanned.known = true;
                scanned.count = sqlite3_column_int64(st, 0);
                scanned.minBegin = scanned.count ? sqlite3_column_int64(st, 1) : 0;
                scanned.maxEnd = scanned.count ? sqlite3_column_int64(st, 2) : 0;
                scanned.maxDuration = sqlite3_column_type(st, 3) == SQLITE_FLOAT
                                          ? std::numeric_limits<qint64>::max()
                                          : std::max<qint64>(0, sqlite3_column_int64(st, 3));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close_v2(db);
        if (!scanned.known) return;
        std::lock_guard<std::mutex> lock(EpgStatsMutex());
        EpgStats* now = StatsRef();
        // Only if no store or wipe happened meanwhile.
        if (!now->known && now->generation == generation && now->committingMaxDuration < 0) {
            scanned.generation = now->generation;
            *now = scanned;
        }
    });
}

std::vector<EpgModel> DbHelper::GetEpgsByChannelId(int id) {
    EnsureReadable();
    return QueryEpgs(DbSchema::SELECT_EPG_BY_CHANNEL, {id});
}

std::vector<EpgModel> DbHelper::GetEpgsPeriodByChannelId(int id, qint64 begin, qint64 end) {
    EnsureReadable();
    const EpgStats stats = CurrentEpgStats(false);
    // A programme that ends after `begin` began after begin - longest duration.
    qint64 lowest = std::numeric_limits<qint64>::min();
    if (stats.known && begin > std::numeric_limits<qint64>::min() + stats.maxDuration)
        lowest = begin - stats.maxDuration;
    return QueryEpgs(DbSchema::SELECT_EPG_PERIOD, {id, begin, end, lowest});
}

qint64 DbHelper::GetEpgMinimalBegin() {
    EnsureReadable();
    const EpgStats s = CurrentEpgStats(true);
    return s.count ? s.minBegin : 0;
}

qint64 DbHelper::GetEpgMaximalEnd() {
    EnsureReadable();
    const EpgStats s = CurrentEpgStats(true);
    return s.count ? s.maxEnd : 0;
}

int DbHelper::GetEpgCount() {
    EnsureReadable();
    const EpgStats s = CurrentEpgStats(false);
    if (s.known) return int(s.count);
    // Figures not read yet (start-up): counting alone is far cheaper.
    return int(QueryInt(DbSchema::COUNT_EPG, {}, 0));
}

bool DbHelper::HasEpg() {
    EnsureReadable();
    const EpgStats s = CurrentEpgStats(false);
    if (s.known) return s.count > 0;
    return QueryInt(DbSchema::ANY_EPG, {}, 0) != 0;
}

namespace {
// Journal size (pages) from which a commit of the main connection has the
// journal copied into the file; SQLite's own default threshold.
constexpr int kCheckpointFrames = 1000;
// The file whose checkpoint is queued and has not started yet: later
// requests for it join it.
std::mutex g_checkpointMutex;
QString g_checkpointQueued;
}  // namespace

int DbHelper::OnWalCommit(void*, sqlite3* db, const char* name, int frames) {
    if (frames >= kCheckpointFrames) ScheduleCheckpoint(QString::fromUtf8(sqlite3_db_filename(db, name)));
    return SQLITE_OK;
}

void DbHelper::ScheduleCheckpoint(const QString& path) {
    // Copies the journal (a stored guide) into the database file, off the
    // threads that wait for stores. PASSIVE: it neither waits for readers
    // nor blocks writers; what a reader on an older snapshot still needs is
    // copied by a later attempt. Crash-safe at every point: the journal
    // stays valid until everything in it is in the file.
    if (path.isEmpty()) return;
    {
        std::lock_guard<std::mutex> lock(g_checkpointMutex);
        if (g_checkpointQueued == path) return;
        g_checkpointQueued = path;
    }
    CheckpointPool().start([path] {
        {
            std::lock_guard<std::mutex> lock(g_checkpointMutex);
            if (g_checkpointQueued == path) g_checkpointQueued.clear();
        }
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            // A connection that has read nothing has not opened the journal
            // yet, and a checkpoint on it does nothing at all: read first.
            sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
            bool complete = false;
            for (int attempt = 0; attempt < 20 && !complete; ++attempt) {
                int frames = -1, copied = -1;
                const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
                if (rc != SQLITE_OK && rc != SQLITE_BUSY) break;
                complete = rc == SQLITE_OK && copied >= frames;
                // A reader still on an older snapshot, or another checkpoint.
                if (!complete) QThread::msleep(50);
            }
            // Everything is in the file: give the journal's space back
            // (it holds a whole guide). Truncating holds the write lock, and
            // copies under it whatever the journal gained since the pass
            // above (a whole guide when a store committed meanwhile; every
            // writer would wait for that): so each attempt copies without
            // the lock first and truncates only right after a complete pass.
            // It also needs a moment without readers on the journal; no busy
            // handler, so it never holds up the other connections for long,
            // and a later checkpoint retries.
            for (int attempt = 0; complete && attempt < 20; ++attempt) {
                if (attempt) {
                    QThread::msleep(50);
                    int frames = -1, copied = -1;
                    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
                    if (rc != SQLITE_OK || copied < frames) continue;
                }
                const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
                if (rc != SQLITE_BUSY) break;
            }
        }
        sqlite3_close_v2(db);
    });
}

namespace {
int WaitForWriteLockBriefly(void*, int count);
}  // namespace

void DbHelper::WriteInBackground(std::function<void(sqlite3* db)> write) {
    const QString path = DatabasePath();
    WriterPool().start([path, write = std::move(write)] {
        sqlite3* db = OpenWorkerConnection(path);
        // As the worker connections wait, but no longer than the quit allows.
        if (db) sqlite3_busy_handler(db, &WaitForWriteLockBriefly, nullptr);
        write(db);
        if (db) sqlite3_close_v2(db);
    });
}

namespace {

// At quit, the moment from which a background write gives up waiting for
// the write lock (steady clock, ms; 0 while the app runs).
std::atomic<qint64> g_writeDeadlineMs{0};

qint64 SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool PastWriteDeadline() {
    const qint64 deadline = g_writeDeadlineMs.load();
    return deadline != 0 && SteadyMs() >= deadline;
}

// Busy handler of the favourite writes: polls the lock often (the write
// lands right after a guide store's commit), without a limit of its own.
int WaitForWriteLock(void*, int) {
    if (PastWriteDeadline()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
}

// Busy handler of the other writes on the writer thread: about 10 s, as the
// worker connections' busy time-out, and not past the quit's deadline.
int WaitForWriteLockBriefly(void*, int count) {
    constexpr int kPollMs = 5;
    if (PastWriteDeadline() || count >= 10000 / kPollMs) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    return 1;
}

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void PostToMainThread(std::function<void()> fn) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

// One attempt at the favourite edits, in one transaction: SQLITE_OK once
// committed, otherwise the failing result (rolled back) and its text.
int WriteFavoriteChangesOnce(sqlite3* db, const std::vector<ChannelModel>& additions,
                             const std::vector<ChannelModel>& removals, QString& error) {
    const char* sql[] = {DbSchema::DELETE_FAVORITE_ID, DbSchema::DELETE_CHANNEL, DbSchema::INSERT_FAVORITE_ID_IF_NEW,
                         DbSchema::SELECT_CHANNEL_EXISTS, DbSchema::INSERT_CHANNEL_IF_NEW};
    sqlite3_stmt* st[5] = {};
    int rc = SQLITE_OK;
    for (int i = 0; i < 5 && rc == SQLITE_OK; ++i) rc = sqlite3_prepare_v2(db, sql[i], -1, &st[i], nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const bool begun = rc == SQLITE_OK;
    // Runs a statement to its end; false (rc set) when it failed.
    auto run = [&rc](sqlite3_stmt* statement) {
        rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = SQLITE_OK;
        return rc == SQLITE_OK;
    };
    // The source channel's id of a copy (the copies carry it negated).
    auto sourceOf = [](const ChannelModel& copy) { return copy.Id < 0 ? -qint64(copy.Id) : qint64(copy.Id); };
    for (const ChannelModel& copy : removals) {
        if (rc != SQLITE_OK) break;
        const qint64 source = sourceOf(copy);
        sqlite3_bind_int64(st[0], 1, source);
        if (!run(st[0])) break;
        sqlite3_bind_int64(st[1], 1, -source);
        run(st[1]);
    }
    for (const ChannelModel& copy : additions) {
        if (rc != SQLITE_OK) break;
        const qint64 source = sourceOf(copy);
        if (source > std::numeric_limits<int>::max()) continue;  // no id to negate (never in a stored line-up)
        sqlite3_bind_int64(st[2], 1, source);
        if (!run(st[2])) break;
        // The copy only beside its channel; otherwise it comes with the
        // line-up that brings the channel back.
        sqlite3_bind_int64(st[3], 1, source);
        rc = sqlite3_step(st[3]);
        const bool present = rc == SQLITE_ROW && sqlite3_column_int64(st[3], 0) != 0;
        sqlite3_reset(st[3]);
        if (rc != SQLITE_ROW) break;
        rc = SQLITE_OK;
        if (!present) continue;
        ChannelModel row = copy;
        row.Id = int(-source);
        BindChannelRow(st[4], row);
        run(st[4]);
    }
    if (begun && rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = QString::fromUtf8(sqlite3_errmsg(db));
    if (begun && rc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (sqlite3_stmt* statement : st) sqlite3_finalize(statement);
    return rc;
}

}  // namespace

void DbHelper::StoreFavoriteChangesInBackground(std::vector<ChannelModel> additions, std::vector<ChannelModel> removals,
                                                std::function<void(bool stored)> done) {
    EnsureReadable();  // the file and its tables exist before the worker opens it
    WriteInBackground([additions = std::move(additions), removals = std::move(removals),
                       done = std::move(done)](sqlite3* db) {
        bool stored = false;
        if (db) {
            sqlite3_busy_handler(db, &WaitForWriteLock, nullptr);
            for (;;) {
                QString error;
                const int rc = WriteFavoriteChangesOnce(db, additions, removals, error);
                stored = rc == SQLITE_OK;
                if (stored) break;
                if (!IsBusy(rc)) {
                    Log::Warning(kTag, QStringLiteral("Storing the favourites failed: %1").arg(error));
                    break;
                }
                if (PastWriteDeadline()) {
                    Log::Warning(kTag, QStringLiteral("Storing the favourites was given up at quit: %1").arg(error));
                    break;
                }
                // A busy answer that did not wait (another checkpoint, a
                // recovery): once more in a moment.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (done) PostToMainThread([done, stored] { done(stored); });
    });
}

void DbHelper::FinishBackgroundWrites(int timeoutMs) {
    g_writeDeadlineMs = SteadyMs() + std::max(0, timeoutMs);
    WriterPool().waitForDone();
    g_writeDeadlineMs = 0;
}

QThreadPool& DbHelper::WriterPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(1);  // one at a time: in the order queued
        qAddPostRoutine([] { WriterPool().waitForDone(); });
        return p;
    }();
    return *pool;
}

QThreadPool& DbHelper::CheckpointPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(1);
        // A checkpoint under way ends with the application, not among the statics at exit.
        qAddPostRoutine([] { CheckpointPool().waitForDone(); });
        return p;
    }();
    return *pool;
}

// ---- News feed media --------------------------------------------------------

int DbHelper::SaveLongRssFeed(const LongRssFeedModel& longRssFeedModel) {
    EnsureReadable();
    Statement st(Prepare(DbSchema::INSERT_RSS_FEED));
    if (!st) return 0;
    BindText(st.get(), 1, longRssFeedModel.FilePath);
    if (!NoteError(sqlite3_step(st.get()), "Inserting a feed media row")) return 0;
    return int(sqlite3_last_insert_rowid(_db));
}

std::vector<LongRssFeedModel> DbHelper::GetLongRssFeedModelList() {
    EnsureReadable();
    std::vector<LongRssFeedModel> rows;
    Statement st(Prepare(DbSchema::SELECT_RSS_FEED));
    if (!st) return rows;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        LongRssFeedModel m(ColumnText(st.get(), 1));
        m.Id = sqlite3_column_int(st.get(), 0);
        rows.push_back(std::move(m));
    }
    NoteError(rc, DbSchema::SELECT_RSS_FEED);
    return rows;
}

void DbHelper::ClearLongRssFeedTable() {
    EnsureReadable();
    Exec("DELETE FROM \"LongRssFeedModel\"");
}

void DbHelper::SaveLongRssFeedInBackground(const LongRssFeedModel& longRssFeedModel) {
    EnsureReadable();
    const QByteArray path = longRssFeedModel.FilePath.toUtf8();
    WriteInBackground([path](sqlite3* db) {
        if (!db) return;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, DbSchema::INSERT_RSS_FEED, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
        }
        if (rc != SQLITE_DONE)
            Log::Warning(
                kTag,
                QStringLiteral("Inserting a feed media row failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_finalize(st);
    });
}

void DbHelper::ClearLongRssFeedTableInBackground() {
    EnsureReadable();
    WriteInBackground([](sqlite3* db) {
        if (!db) return;
        if (sqlite3_exec(db, "DELETE FROM \"LongRssFeedModel\"", nullptr, nullptr, nullptr) != SQLITE_OK)
            Log::Warning(
                kTag,
                QStringLiteral("Clearing the feed media rows failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
    });
}

// ---- Wipe -------------------------------------------------------------------

void DbHelper::ClearDatabase() {
    EnsureReadable();
    // A guide or line-up store still running would bring the old data back.
    CancelBackgroundStores();
    if (!Exec("BEGIN IMMEDIATE")) return;
    // The system's SQLite zeroes every page a delete frees (secure_delete
    // on): for a full guide that writes ~200 MB of zeros to the journal on
    // this thread (~0.4 s). The guide is public programme data, so its pages
    // are freed without zeroing, as the guide writer does; the line-up and
    // every other delete on this connection keep the setting.
    const qint64 secureDelete = QueryInt("PRAGMA secure_delete", {}, -1);
    bool done =
        Exec("PRAGMA secure_delete=FAST") && Exec("DELETE FROM \"EpgModel\"") && Exec(DbSchema::CLEAR_EPG_SEARCH);
    if (secureDelete >= 0)
        done = Exec(QByteArray("PRAGMA secure_delete=" + QByteArray::number(secureDelete)).constData()) && done;
    done = done && Exec("DELETE FROM \"GroupModel\"") && Exec("DELETE FROM \"ChannelModel\"") && Exec("COMMIT");
    if (!done) Exec("ROLLBACK");
    std::lock_guard<std::mutex> lock(EpgStatsMutex());
    if (done) {
        PublishEpgStats(true, 0, 0, 0, 0);
    } else {
        StatsRef()->known = false;
        ++StatsRef()->generation;
    }
}

}  // namespace com::fendo::quib::tv
