#include "storage/EpgWriter.h"

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "storage/DbHelper.h"
#include "storage/DbSchema.h"

namespace com::fendo::quib::tv {

namespace {

constexpr size_t kBatchRows = 2048;
// The system's SQLite overwrites every page freed by a delete with zeros
// (secure_delete on by default): emptying the old guide would then write
// all of its pages to the journal (~0.5 s, while the download waits behind
// the store), only for the new guide to overwrite them again. FAST still
// clears deleted rows on pages that are written anyway; the guide is
// public programme data.
constexpr const char* kSecureDelete = "PRAGMA secure_delete=FAST";
constexpr size_t kQueuedBatches = 4;

struct Row {
    int channelId;
    quint32 titleAt, titleBytes, descriptionAt, descriptionBytes;
    qint64 begin, end;
    int duration;
};

// Rows with their texts in one buffer.
struct Batch {
    std::vector<Row> rows;
    std::string text;
    void Clear() {
        rows.clear();
        text.clear();
    }
};

}  // namespace

// The hand-over between the thread that adds rows and the insert thread.
struct EpgWriter::Pipeline {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<Batch>> full;
    std::vector<std::unique_ptr<Batch>> spare;
    std::unique_ptr<Batch> current = std::make_unique<Batch>();
    bool closing = false;  // no more batches
    bool abandon = false;  // drop the queued batches
    std::atomic<bool> failed{false};
    QString error;  // guarded by mutex
    std::thread thread;
};

EpgWriter::EpgWriter(const QString& path) : _pipe(std::make_unique<Pipeline>()) {
    const QByteArray file = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(file.constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Fail(QStringLiteral("Cannot open the database: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
        return;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_db_config(_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_busy_timeout(_db, 10000);
    _pipe->current->rows.reserve(kBatchRows);
    _pipe->thread = std::thread([this] { Consume(); });
}

EpgWriter::~EpgWriter() {
    Rollback();
    Close();
}

bool EpgWriter::IsOpen() const { return _db != nullptr && !_failed && !_pipe->failed.load(); }

void EpgWriter::Close() {
    Stop();
    if (_insert) sqlite3_finalize(_insert);
    _insert = nullptr;
    if (_index) sqlite3_finalize(_index);
    _index = nullptr;
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

bool EpgWriter::Fail(const QString& what) {
    if (!_failed) {
        _failed = true;
        _error = what;
        Log::Warning("Database", QStringLiteral("Storing the guide failed, the previous guide stays: %1").arg(what));
    }
    return false;
}

// ---- The insert thread ------------------------------------------------------

void EpgWriter::Consume() {
    Pipeline& pipe = *_pipe;
    auto fail = [&pipe](const QString& why) {
        std::lock_guard<std::mutex> lock(pipe.mutex);
        if (!pipe.failed) pipe.error = why;
        pipe.failed = true;
        pipe.changed.notify_all();
    };
    auto exec = [&](const char* sql) {
        char* message = nullptr;
        const int r = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
        if (r != SQLITE_OK) {
            fail(QStringLiteral("%1: %2").arg(QLatin1String(sql),
                                              QString::fromUtf8(message ? message : sqlite3_errstr(r))));
            sqlite3_free(message);
            return false;
        }
        return true;
    };
    // The transaction (and with it the database's write lock) begins with
    // the first batch, or at the end for an empty guide: a reader that is
    // still waiting for its first programmes (a download) holds nothing.
    bool begun = false;
    auto begin = [&] {
        begun = true;
        // The checkpoint runs after the commit, not inside it (see Commit()).
        bool ready = exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") &&
                     exec(DbHelper::JOURNAL_SIZE_LIMIT) && exec("PRAGMA wal_autocheckpoint=0") && exec(kSecureDelete);
        // Start from an empty journal: what earlier commits left there is
        // copied into the file while there is room, so that after a store
        // that fails for lack of space the journal holds nothing that still
        // needs the disk and can be cut back (ShrinkJournal).
        // The copy itself runs without the write lock (passive), so that the
        // truncation holds it only for a moment.
        if (ready) {
            sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        ready = ready && exec("BEGIN IMMEDIATE");
        // The title index is emptied with the old guide and filled row by
        // row on this thread, in the same transaction: its cost falls inside
        // the time the rows arrive (a download, a parse) instead of after it.
        if (ready) {
            _inTransaction = true;
            ready = exec("DELETE FROM \"EpgModel\"") && exec(DbSchema::CLEAR_EPG_SEARCH);
        }
        if (ready && sqlite3_prepare_v3(_db, DbSchema::INSERT_EPG_SEARCH, -1, SQLITE_PREPARE_PERSISTENT, &_index,
                                        nullptr) != SQLITE_OK) {
            fail(QStringLiteral("Cannot prepare the title index insert: %1")
                     .arg(QString::fromUtf8(sqlite3_errmsg(_db))));
            ready = false;
        }
        if (ready && sqlite3_prepare_v3(_db, DbSchema::INSERT_EPG, -1, SQLITE_PREPARE_PERSISTENT, &_insert, nullptr) !=
                         SQLITE_OK)
            fail(QStringLiteral("Cannot prepare the guide insert: %1").arg(QString::fromUtf8(sqlite3_errmsg(_db))));
    };

    for (;;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock<std::mutex> lock(pipe.mutex);
            pipe.changed.wait(lock, [&] { return !pipe.full.empty() || pipe.closing || pipe.abandon; });
            if (pipe.abandon || pipe.failed) break;
            if (pipe.full.empty() && pipe.closing) {
                lock.unlock();
                if (!begun && !IsCancelled()) begin();
                break;
            }
            batch = std::move(pipe.full.front());
            pipe.full.pop_front();
            pipe.changed.notify_all();
        }
        if (!begun && !IsCancelled()) {
            begin();
            if (pipe.failed) break;
        }
        if (IsCancelled()) {
            fail(QStringLiteral("cancelled"));
            break;
        }
        for (const Row& r : batch->rows) {
            const char* text = batch->text.data();
            sqlite3_bind_int(_insert, 1, r.channelId);
            // The texts stay in the batch during the step: no copies.
            sqlite3_bind_text(_insert, 2, text + r.titleAt, int(r.titleBytes), SQLITE_STATIC);
            sqlite3_bind_text(_insert, 3, text + r.descriptionAt, int(r.descriptionBytes), SQLITE_STATIC);
            sqlite3_bind_int64(_insert, 4, r.begin);
            sqlite3_bind_int64(_insert, 5, r.end);
            sqlite3_bind_int(_insert, 6, r.duration);
            int rc = sqlite3_step(_insert);
            sqlite3_reset(_insert);
            if (rc == SQLITE_DONE) {
                sqlite3_bind_int64(_index, 1, sqlite3_last_insert_rowid(_db));
                sqlite3_bind_text(_index, 2, text + r.titleAt, int(r.titleBytes), SQLITE_STATIC);
                rc = sqlite3_step(_index);
                sqlite3_reset(_index);
            }
            if (rc != SQLITE_DONE) {
                fail(QString::fromUtf8(sqlite3_errmsg(_db)));
                break;
            }
        }
        sqlite3_bind_null(_insert, 2);
        sqlite3_bind_null(_insert, 3);
        if (_index) sqlite3_bind_null(_index, 2);
        if (pipe.failed) break;
        batch->Clear();
        std::lock_guard<std::mutex> lock(pipe.mutex);
        pipe.spare.push_back(std::move(batch));
    }
}

// ---- The adding thread ------------------------------------------------------

void EpgWriter::Push() {
    Pipeline& pipe = *_pipe;
    std::unique_lock<std::mutex> lock(pipe.mutex);
    pipe.changed.wait(lock, [&] { return pipe.full.size() < kQueuedBatches || pipe.failed; });
    if (pipe.failed) {
        pipe.current->Clear();
        return;
    }
    pipe.full.push_back(std::move(pipe.current));
    if (pipe.spare.empty()) {
        pipe.current = std::make_unique<Batch>();
        pipe.current->rows.reserve(kBatchRows);
    } else {
        pipe.current = std::move(pipe.spare.back());
        pipe.spare.pop_back();
    }
    pipe.changed.notify_all();
}

void EpgWriter::Stop() {
    if (!_pipe || !_pipe->thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(_pipe->mutex);
        _pipe->closing = true;
        _pipe->changed.notify_all();
    }
    _pipe->thread.join();
    if (_pipe->failed) {
        QString why;
        {
            std::lock_guard<std::mutex> lock(_pipe->mutex);
            why = _pipe->error;
        }
        Fail(why);
    }
}

bool EpgWriter::Add(int channelId, std::string_view title, std::string_view description, qint64 begin, qint64 end,
                    int duration) {
    if (_failed || !_db || _pipe->failed.load(std::memory_order_relaxed)) return false;
    if (IsCancelled()) return Fail(QStringLiteral("cancelled"));
    Batch& batch = *_pipe->current;
    Row row;
    row.channelId = channelId;
    row.titleAt = quint32(batch.text.size());
    row.titleBytes = quint32(title.size());
    batch.text.append(title.data() ? title.data() : "", title.size());
    row.descriptionAt = quint32(batch.text.size());
    row.descriptionBytes = quint32(description.size());
    batch.text.append(description.data() ? description.data() : "", description.size());
    row.begin = begin;
    row.end = end;
    row.duration = duration;
    batch.rows.push_back(row);
    if (batch.rows.size() >= kBatchRows || batch.text.size() >= (1u << 22)) Push();

    if (_count == 0 || begin < _minBegin) _minBegin = begin;
    if (_count == 0 || end > _maxEnd) _maxEnd = end;
    // The longest programme, saturated: it bounds the window queries.
    const __int128 length = __int128(end) - __int128(begin);
    if (length > _maxDuration)
        _maxDuration =
            length > __int128(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(length);
    ++_count;
    return true;
}

bool EpgWriter::Add(const EpgModel& row) {
    return AddText(row.ChannelId, row.Title, row.Description, row.Begin, row.End, row.Duration);
}

bool EpgWriter::AddText(int channelId, const QString& title, const QString& description, qint64 begin, qint64 end,
                        int duration) {
    const QByteArray t = title.toUtf8();
    const QByteArray d = description.toUtf8();
    return Add(channelId, std::string_view(t.constData(), size_t(t.size())),
               std::string_view(d.constData(), size_t(d.size())), begin, end, duration);
}

bool EpgWriter::Commit() {
    if (!_failed && _db && !_pipe->current->rows.empty()) Push();
    Stop();
    if (IsCancelled()) Fail(QStringLiteral("cancelled"));
    if (_failed || !_inTransaction) {
        Rollback();
        return false;
    }
    sqlite3_finalize(_insert);
    _insert = nullptr;
    sqlite3_finalize(_index);
    _index = nullptr;
    // Readers keep the old guide until the commit; the window queries are
    // bounded for both guides meanwhile.
    DbHelper::AnnounceEpgCommit(_maxDuration);
    char* message = nullptr;
    const int rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, &message);
    _inTransaction = false;
    if (rc != SQLITE_OK) {
        Fail(QString::fromUtf8(message ? message : sqlite3_errstr(rc)));
        sqlite3_free(message);
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        ShrinkJournal();
        DbHelper::FinishEpgCommit(false, 0, 0, 0, 0);
        return false;
    }
    DbHelper::FinishEpgCommit(true, _count, _count ? _minBegin : 0, _count ? _maxEnd : 0, _maxDuration);
    if (_checkpointAfterCommit) DbHelper::ScheduleCheckpoint(QString::fromUtf8(sqlite3_db_filename(_db, "main")));
    if (_count == 0) DbHelper::ShowMessage(QStringLiteral("EPG is not available"));
    return true;
}

void EpgWriter::Rollback() {
    if (_pipe && _pipe->thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(_pipe->mutex);
            _pipe->abandon = true;
            _pipe->changed.notify_all();
        }
        _pipe->thread.join();
    }
    // The insert thread's own failure (a full disk, say) is the reason, not
    // the rollback that follows it.
    if (_pipe && _pipe->failed && !_failed) {
        QString why;
        {
            std::lock_guard<std::mutex> lock(_pipe->mutex);
            why = _pipe->error;
        }
        Fail(why);
    }
    if (_insert) sqlite3_finalize(_insert);
    _insert = nullptr;
    if (_index) sqlite3_finalize(_index);
    _index = nullptr;
    const bool wasInTransaction = _inTransaction;
    if (_inTransaction && _db) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (_inTransaction && !_failed) {
        _failed = true;
        _error = QStringLiteral("rolled back");
    }
    _inTransaction = false;
    if (wasInTransaction && _db) ShrinkJournal();
}

void EpgWriter::ShrinkJournal() {
    // The pages of a large transaction that spilled into the journal stay in
    // its file after the rollback: on a full disk that file is what fills
    // it, and every later write (settings, the time stamps) fails. A
    // truncating checkpoint gives the space back; it waits for readers still
    // on the journal (the busy time-out).
    // Another checkpoint (the one after the previous store) is met with
    // SQLITE_BUSY at once, without the busy handler: try again meanwhile.
    int rc = SQLITE_BUSY;
    for (int attempt = 0; attempt < 40 && rc == SQLITE_BUSY; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        Log::Warning("Database", QStringLiteral("Cannot shrink the journal after a failed guide store: %1")
                                     .arg(QString::fromUtf8(sqlite3_errmsg(_db))));
}

}  // namespace com::fendo::quib::tv
