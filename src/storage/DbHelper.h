#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "storage/ChannelModel.h"
#include "storage/EpgModel.h"
#include "storage/EpgStoreJob.h"
#include "storage/EpgWriter.h"
#include "storage/FavoriteChannelId.h"
#include "storage/GroupModel.h"
#include "storage/LineUpStoreJob.h"
#include "storage/LongRssFeedModel.h"
#include "storage/StorageText.h"

class QThreadPool;
struct sqlite3;
struct sqlite3_stmt;

namespace com::fendo::quib::tv {

// The channel database: line-up, favourites, guide and the news feed's media
// list in the SQLite file "QuibDatabase.db" of the data folder. One instance,
// created on first use; its connection lives on the main thread. Guide stores
// may run on a worker thread with their own connection (BeginEpgStore,
// StoreEpgInBackground) while the main thread keeps reading.
//
// Replacing the line-up or the guide is atomic: when a store fails, the
// previous content stays and the store returns false.
class DbHelper {
public:
    struct EpgStats;
    static constexpr const char* DB_NAME = "QuibDatabase.db";
    // Wait between a background guide store's completion and the copy of
    // its journal into the database file.
    static constexpr int CHECKPOINT_DELAY_MS = 2000;
    // Every connection: a journal file is cut back to this size when it is
    // reused after a checkpoint.
    static constexpr const char* JOURNAL_SIZE_LIMIT = "PRAGMA journal_size_limit=4194304";
    // Pages of a new database file. The file is mostly the guide (~250 MB
    // of programme rows): with 16 KiB pages a guide store writes a quarter
    // of the journal frames of 4 KiB pages, and its commit, which re-reads
    // the frames the store wrote to renew their checksums, takes half the
    // time. A file that exists keeps the page size it has.
    static constexpr const char* PAGE_SIZE = "PRAGMA page_size=16384";

    static DbHelper& GetInstance();
    // Closes the connection; the next GetInstance() opens the file again.
    // Tests and shutdown only; no worker store may be running.
    static void ReleaseInstance();
    // Waits for the database's own background work (queued writes, journal
    // checkpoints after guide stores, reading the stored guide's figures).
    // Shutdown, tests and benchmarks.
    static void WaitForBackgroundWork();
    // Cancels every guide and line-up store still running on a worker: each
    // rolls back (the stored data stays, as after a failed store) and never
    // reports. A wipe and the app's quit.
    static void CancelBackgroundStores();
    // Quit: waits for the queued writes; one still waiting for the write
    // lock `timeoutMs` from now gives up (logged, its `done` says false).
    static void FinishBackgroundWrites(int timeoutMs);
    // The database file: AppPaths::DataDir() + "/" + DB_NAME.
    static QString DatabasePath();

    // Viewer-visible messages of the database ("EPG is not available").
    // The app points this at its toast; without a handler they are logged.
    // Called on the main thread.
    static void SetMessageHandler(std::function<void(const QString& message)> handler);

    ~DbHelper();
    DbHelper(const DbHelper&) = delete;
    DbHelper& operator=(const DbHelper&) = delete;

    // ---- Line-up ----

    // Replaces groups and channels by the (already filtered) line-up records
    // (any list of records with the group record's fields Id, Position, Name,
    // Logo, GroupChannelDataDto.ChannelList), adds the favourites group and
    // rebuilds the favourite copies. A repeated entry id keeps its first
    // occurrence (logged). Returns false, keeping the previous line-up, when
    // the store fails.
    template <class TvGroupList>
    bool SaveGroupsWithChannels(const TvGroupList& tvGroupDtoList) {
        std::vector<GroupModel> groups;
        std::vector<ChannelModel> channels;
        LineUpRows(tvGroupDtoList, groups, channels);
        return SaveLineUp(groups, channels);
    }
    // The same on a worker thread with a connection of its own, the records
    // turned into rows there too: the main thread never waits for the write
    // lock, which a guide store or a journal copy may hold for a while.
    // `done` follows on the main thread with the outcome, unless the job was
    // cancelled (its owner, a wipe).
    template <class TvGroupList>
    std::shared_ptr<LineUpStoreJob> StoreGroupsWithChannelsInBackground(TvGroupList tvGroupDtoList,
                                                                        std::function<void(bool ok)> done) {
        return StoreLineUpInBackground(
            [list = std::move(tvGroupDtoList)](std::vector<GroupModel>& groups, std::vector<ChannelModel>& channels) {
                LineUpRows(list, groups, channels);
            },
            std::move(done));
    }
    // The same from rows: `groups` without the favourites group, `channels`
    // without favourite copies.
    bool SaveLineUp(const std::vector<GroupModel>& groups, const std::vector<ChannelModel>& channels);

    // Inserts the favourites group row when it is missing.
    void HandleFavoriteGroup();
    std::vector<GroupModel> GetAllGroups();  // by Position
    std::optional<GroupModel> GetGroupById(int id);
    // All rows by GroupPosition (favourite copies first), then by Id.
    std::vector<ChannelModel> GetAllChannels();
    std::vector<ChannelModel> GetChannelsByGroupId(int groupId);  // by Position, then Id
    std::optional<ChannelModel> GetChannelById(int id);
    bool IsChannelExist(int id);
    // The row with that number and the smallest Id (the favourite copy when
    // the channel is a favourite).
    std::optional<ChannelModel> GetChannelByPosition(int position);
    int GetChannelsCount();

    // ---- Favourites ----

    // The channel rows whose id is a favourite id (the real rows, not the copies).
    std::vector<ChannelModel> GetFavoriteChannelModels();
    // Inserts favourite copies and their ids; all or nothing (a copy that
    // already exists fails the whole call).
    bool SaveFavoriteChannelList(const std::vector<ChannelModel>& favoriteChannelModelList);
    // Removes favourite copies and their ids; all or nothing.
    bool RemoveFavoriteChannelList(const std::vector<ChannelModel>& favoriteChannelModelList);
    // The channel list's edits without waiting: queued to the writer thread
    // (in order with the feed's rows) and written there in one transaction,
    // `removals` first (their ids and copies), then `additions` (the id, and
    // the copy when its channel is in the line-up and the copy is not stored
    // yet; an edit already stored changes nothing). The write waits for the
    // write lock for as long as another connection holds it (a guide store
    // holds it for its whole download) and is tried again after each busy
    // answer; the main thread never waits for it. `done` follows on the main
    // thread: true once stored; false when the write failed for another
    // reason (nothing of it is stored) or was given up at shutdown
    // (FinishBackgroundWrites).
    void StoreFavoriteChangesInBackground(std::vector<ChannelModel> additions, std::vector<ChannelModel> removals,
                                          std::function<void(bool stored)> done);

    // ---- Guide ----

    // Replaces the guide by the programmes of the records (any list of
    // records with ChannelId and Schedules, a list of programme records that
    // may be absent). Returns false, keeping the previous guide, on failure.
    template <class EpgAllList>
    bool SaveEpgAllDtos(const EpgAllList& epgAllDtos) {
        auto writer = BeginEpgStore();
        for (const auto& channelGuide : epgAllDtos)
            if (!writer->AddEpgAllDto(channelGuide)) break;
        return writer->Commit();
    }
    // Starts replacing the guide; fill the writer and Commit(). Usable on any thread.
    std::unique_ptr<EpgWriter> BeginEpgStore();
    // Runs `fill` on a worker thread with a new writer and commits when it
    // returns true; `done` follows on the main thread unless the job was
    // cancelled. The main thread never waits for the store.
    std::shared_ptr<EpgStoreJob> StoreEpgInBackground(EpgStoreJob::Fill fill, EpgStoreJob::Done done);

    std::vector<EpgModel> GetEpgsByChannelId(int id);  // by Begin
    // Programmes of guide channel `id` overlapping (begin, end): End > begin
    // and Begin < end, by Begin.
    std::vector<EpgModel> GetEpgsPeriodByChannelId(int id, qint64 begin, qint64 end);
    // Programmes whose title holds words beginning with each word of `text`
    // (any case, accents ignored), ending after `endsAfter`, by Begin; at
    // most `limit`. Through the title index that each guide store builds.
    std::vector<EpgModel> SearchEpgByTitle(const QString& text, qint64 endsAfter, int limit);
    // The index query for the viewer's words: each word a quoted prefix
    // term, so that no character typed is read as query syntax. Empty when
    // `text` has no word.
    static QString EpgSearchQuery(const QString& text);
    qint64 GetEpgMinimalBegin();  // 0 for an empty guide
    qint64 GetEpgMaximalEnd();    // 0 for an empty guide
    int GetEpgCount();
    // At least one programme is stored (without counting a whole guide).
    bool HasEpg();

    // ---- News feed media ----

    // Inserts a row; returns the new id, or 0 on failure.
    int SaveLongRssFeed(const LongRssFeedModel& longRssFeedModel);
    std::vector<LongRssFeedModel> GetLongRssFeedModelList();  // insertion order
    void ClearLongRssFeedTable();
    // The same two without waiting: queued in order to a worker connection,
    // so the main thread never waits for the write lock (a guide store holds
    // it for a second or more). Main-thread reads see them once they are
    // done (WaitForBackgroundWork).
    void SaveLongRssFeedInBackground(const LongRssFeedModel& longRssFeedModel);
    void ClearLongRssFeedTableInBackground();

    // ---- Wipe ----

    // Deletes guide, groups and channels; favourite ids and feed media stay.
    void ClearDatabase();

private:
    class Statement;
    friend class EpgWriter;

    template <class TvGroupList>
    static void LineUpRows(const TvGroupList& tvGroupDtoList, std::vector<GroupModel>& groups,
                           std::vector<ChannelModel>& channels) {
        for (const auto& group : tvGroupDtoList) {
            groups.push_back(GroupModel::FromGroupDto(group));
            const auto* list = StorageText::ListOf(group.GroupChannelDataDto.ChannelList);
            if (!list) continue;
            for (const auto& channel : *list)
                channels.push_back(ChannelModel::FromChannelDto(channel, group.Id, group.Position));
        }
    }
    using LineUpFill = std::function<void(std::vector<GroupModel>& groups, std::vector<ChannelModel>& channels)>;
    std::shared_ptr<LineUpStoreJob> StoreLineUpInBackground(LineUpFill rows, std::function<void(bool ok)> done);
    // A connection for a worker thread's writes: waits for the write lock,
    // hands big journals to the checkpoint thread like the main connection.
    static sqlite3* OpenWorkerConnection(const QString& path);

    DbHelper();
    bool Open();
    void Close();
    void EnsureReadable();
    bool NoteError(int rc, const char* what);
    bool CreateTables();
    void MoveAside(const QString& why);
    void SalvageFavorites();
    void RestoreSalvagedFavorites();
    bool Exec(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);
    bool InsertChannel(sqlite3_stmt* insert, const ChannelModel& row);
    std::vector<ChannelModel> QueryChannels(const char* sql, std::initializer_list<qint64> args);
    std::vector<EpgModel> QueryEpgs(const char* sql, std::initializer_list<qint64> args);
    qint64 QueryInt(const char* sql, std::initializer_list<qint64> args, qint64 fallback);
    EpgStats CurrentEpgStats(bool needFigures);
    void WarmEpgStats();

    static void ShowMessage(const QString& message);
    static std::mutex& EpgStatsMutex();
    static void PublishEpgStats(bool known, qint64 count, qint64 minBegin, qint64 maxEnd, qint64 maxDuration);
    static void AnnounceEpgCommit(qint64 maxDuration);
    static void FinishEpgCommit(bool committed, qint64 count, qint64 minBegin, qint64 maxEnd, qint64 maxDuration);
    static void ScheduleCheckpoint(const QString& path);
    static int OnWalCommit(void*, sqlite3* db, const char* name, int frames);
    static QThreadPool& CheckpointPool();
    // Runs `write` on the writer thread (one at a time, in the order queued)
    // with a worker connection (null when the file could not be opened).
    static void WriteInBackground(std::function<void(sqlite3* db)> write);
    static QThreadPool& WriterPool();
    bool ScanEpgStats(EpgStats& out);

    sqlite3* _db = nullptr;
    bool _broken = false;  // the file turned out unreadable: reopen before the next call
    bool _openFailureLogged = false;
    std::unordered_map<const char*, sqlite3_stmt*> _statements;
    std::vector<qint64> _salvagedFavorites;  // read from a file being moved aside
};

}  // namespace com::fendo::quib::tv
