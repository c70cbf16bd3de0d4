#include "storage/EpgWriter.h"

#include <sqlite3.h>

#include <QFile>
#include <limits>
#include <mutex>

#include "engine/Log.h"
#include "storage/DbHelper.h"
#include "storage/DbSchema.h"

namespace com::fendo::quib::tv {

EpgWriter::EpgWriter(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    int rc = sqlite3_open_v2(file.constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Fail(QStringLiteral("Cannot open the database: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
        return;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_db_config(_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_busy_timeout(_db, 10000);
    // The checkpoint runs after the commit, not inside it (see Commit()).
    auto exec = [this](const char* sql) {
        char* message = nullptr;
        const int r = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
        if (r != SQLITE_OK) {
            Fail(QStringLiteral("%1: %2").arg(QLatin1String(sql), QString::fromUtf8(message ? message : sqlite3_errstr(r))));
            sqlite3_free(message);
            return false;
        }
        return true;
    };
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL") || !exec("PRAGMA wal_autocheckpoint=0"))
        return;
    if (!exec("BEGIN IMMEDIATE")) return;
    _inTransaction = true;
    if (!exec("DELETE FROM \"EpgModel\"")) return;
    rc = sqlite3_prepare_v3(_db, DbSchema::INSERT_EPG, -1, SQLITE_PREPARE_PERSISTENT, &_insert, nullptr);
    if (rc != SQLITE_OK) Fail(QStringLiteral("Cannot prepare the guide insert: %1").arg(QString::fromUtf8(sqlite3_errmsg(_db))));
}

EpgWriter::~EpgWriter() {
    Rollback();
    Close();
}

void EpgWriter::Close() {
    if (_insert) sqlite3_finalize(_insert);
    _insert = nullptr;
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

bool EpgWriter::Add(int channelId, std::string_view title, std::string_view description, qint64 begin, qint64 end,
                    int duration) {
    if (_failed || !_insert) return false;
    if (IsCancelled()) return Fail(QStringLiteral("cancelled"));
    sqlite3_bind_int(_insert, 1, channelId);
    // The texts are only read during the step below: no copies.
    sqlite3_bind_text(_insert, 2, title.data() ? title.data() : "", int(title.size()), SQLITE_STATIC);
    sqlite3_bind_text(_insert, 3, description.data() ? description.data() : "", int(description.size()), SQLITE_STATIC);
    sqlite3_bind_int64(_insert, 4, begin);
    sqlite3_bind_int64(_insert, 5, end);
    sqlite3_bind_int(_insert, 6, duration);
    const int rc = sqlite3_step(_insert);
    sqlite3_reset(_insert);
    sqlite3_bind_null(_insert, 2);
    sqlite3_bind_null(_insert, 3);
    if (rc != SQLITE_DONE) return Fail(QString::fromUtf8(sqlite3_errmsg(_db)));
    if (_count == 0 || begin < _minBegin) _minBegin = begin;
    if (_count == 0 || end > _maxEnd) _maxEnd = end;
    // The longest programme, saturated: it bounds the window queries.
    const __int128 length = __int128(end) - __int128(begin);
    if (length > _maxDuration)
        _maxDuration = length > __int128(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                              : qint64(length);
    ++_count;
    return true;
}

bool EpgWriter::Add(const EpgModel& row) { return AddText(row.ChannelId, row.Title, row.Description, row.Begin, row.End, row.Duration); }

bool EpgWriter::AddText(int channelId, const QString& title, const QString& description, qint64 begin, qint64 end,
                        int duration) {
    const QByteArray t = title.toUtf8();
    const QByteArray d = description.toUtf8();
    return Add(channelId, std::string_view(t.constData(), size_t(t.size())), std::string_view(d.constData(), size_t(d.size())),
               begin, end, duration);
}

bool EpgWriter::Commit() {
    if (IsCancelled()) Fail(QStringLiteral("cancelled"));
    if (_failed || !_inTransaction) {
        Rollback();
        return false;
    }
    sqlite3_finalize(_insert);
    _insert = nullptr;
    DbHelper::AnnounceEpgCommit(_maxDuration);
    char* message = nullptr;
    const int rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, &message);
    _inTransaction = false;
    if (rc != SQLITE_OK) {
        Fail(QString::fromUtf8(message ? message : sqlite3_errstr(rc)));
        sqlite3_free(message);
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        DbHelper::FinishEpgCommit(false, 0, 0, 0, 0);
        return false;
    }
    DbHelper::FinishEpgCommit(true, _count, _count ? _minBegin : 0, _count ? _maxEnd : 0, _maxDuration);
    DbHelper::ScheduleCheckpoint(QString::fromUtf8(sqlite3_db_filename(_db, "main")));
    if (_count == 0) DbHelper::ShowMessage(QStringLiteral("EPG is not available"));
    return true;
}

void EpgWriter::Rollback() {
    if (_insert) sqlite3_finalize(_insert);
    _insert = nullptr;
    if (_inTransaction && _db) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (_inTransaction && !_failed) {
        _failed = true;
        _error = QStringLiteral("rolled back");
    }
    _inTransaction = false;
}

}  // namespace com::fendo::quib::tv
