#pragma once
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <memory>
#include <string_view>

#include "storage/EpgModel.h"
#include "storage/StorageText.h"

struct sqlite3;
struct sqlite3_stmt;

namespace com::fendo::quib::tv {

// Replaces the stored guide in one transaction, programme by programme, so a
// reader can store while it parses. Opens its own connection to the database
// file: a writer may live on a worker thread while the main thread keeps
// reading the previous guide. Nothing is visible to readers before Commit();
// a writer destroyed without Commit(), a failed insert or Cancel() leave the
// previous guide as it was.
//
// Rows are handed in batches to a thread of the writer's own that runs the
// inserts, so reading the guide and storing it overlap; a few batches are
// queued at most.
//
// Obtain one from DbHelper::BeginEpgStore(). One thread at a time; Cancel()
// may be called from any thread.
class EpgWriter {
public:
    ~EpgWriter();
    EpgWriter(const EpgWriter&) = delete;
    EpgWriter& operator=(const EpgWriter&) = delete;

    // False when the connection could not be opened or the store has
    // failed; every Add() then fails and Commit() reports failure.
    bool IsOpen() const;

    // Appends one programme. Text is UTF-8. Returns false once the store has
    // failed or was cancelled (stop feeding then).
    bool Add(int channelId, std::string_view title, std::string_view description, qint64 begin, qint64 end,
             int duration);
    bool Add(const EpgModel& row);
    template <class EpgDto>
    bool AddDto(const EpgDto& dto, int channelId) {
        return AddText(channelId, dto.Title, dto.Description, dto.Begin, dto.End, dto.Duration);
    }
    // Every programme of a channel's guide record (schedule list absent: nothing).
    template <class EpgAllDto>
    bool AddEpgAllDto(const EpgAllDto& channelGuide) {
        const auto* list = StorageText::ListOf(channelGuide.Schedules);
        if (!list) return !_failed;
        for (const auto& e : *list)
            if (!AddDto(e, channelGuide.ChannelId)) return false;
        return true;
    }

    // Makes the new guide visible. Returns false (and keeps the previous
    // guide) if anything failed. An empty new guide is committed (the stored
    // guide becomes empty) and raises "EPG is not available" through
    // DbHelper's message handler.
    bool Commit();
    // Drops everything added so far; the previous guide stays.
    void Rollback();
    // Thread-safe: the next Add() fails and Commit() rolls back.
    void Cancel() { _cancelled.store(true, std::memory_order_relaxed); }
    bool IsCancelled() const { return _cancelled.load(std::memory_order_relaxed); }

    qint64 Count() const { return _count; }
    QString Error() const { return _error; }

private:
    friend class DbHelper;
    explicit EpgWriter(const QString& path);

    bool AddText(int channelId, const QString& title, const QString& description, qint64 begin, qint64 end,
                 int duration);
    bool AddText(int channelId, std::string_view title, std::string_view description, qint64 begin, qint64 end,
                 int duration) {
        return Add(channelId, title, description, begin, end, duration);
    }
    bool Fail(const QString& what);
    void Close();
    void ShrinkJournal();
    void Push();
    void Stop();
    void Consume();

    struct Pipeline;
    std::unique_ptr<Pipeline> _pipe;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _insert = nullptr;
    sqlite3_stmt* _index = nullptr;  // the title index, row by row
    bool _inTransaction = false;
    bool _failed = false;
    std::atomic<bool> _cancelled{false};
    qint64 _count = 0;
    qint64 _minBegin = 0;
    qint64 _maxEnd = 0;
    qint64 _maxDuration = 0;
    QString _error;
    bool _checkpointAfterCommit = true;  // off: the owner schedules it
};

}  // namespace com::fendo::quib::tv
