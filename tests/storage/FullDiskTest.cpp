// The channel database on a disk that runs full: a real small file system
// (tmpfs mounted by the test, when it may mount) and a size-limited SQLite
// file layer (always).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "TestEnv.h"
#include "engine/AppPaths.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv {
namespace {

// Fills the channel database beyond 12 MiB (12,582,912 bytes) and checks that a failed store keeps
// the old guide, returns its space and lets later writes succeed. The fixture provides the limit
// either by mounting a tmpfs of that size or by registering QuotaVfs, through which SQLite's file
// calls pass to the real layer after a size check. Whichever is used must be in place before the
// database opens and may go only after it is closed. Guides are stored on a worker, and the tests
// wait for its result.
constexpr qint64 kDiskBytes = 12LL * 1024 * 1024;

// SQLite's default file layer with a quota: the files it writes may not grow
// past `limit` bytes together (SQLITE_FULL, as a full disk reports).
class QuotaVfs {
public:
    // Copies the default layer and replaces only open and delete, so the rest still goes to the
    // real one. SQLite allocates szOsFile bytes for a file, hence room for File with the real
    // layer's own file structure behind it. The 1 makes this layer the default, so databases
    // opened from now on use it without naming it.
    explicit QuotaVfs(qint64 limit) : _limit(limit) {
        _real = sqlite3_vfs_find(nullptr);
        _vfs = *_real;
        _vfs.zName = "quota";
        _vfs.szOsFile = int(sizeof(File)) + _real->szOsFile;
        _vfs.pAppData = this;
        _vfs.xOpen = &Open;
        _vfs.xDelete = &Delete;
        sqlite3_vfs_register(&_vfs, 1);
    }
    // The real layer becomes the default again before this one is removed. Files opened through
    // this layer must be closed by then, because their calls still lead here.
    ~QuotaVfs() {
        sqlite3_vfs_register(_real, 1);
        sqlite3_vfs_unregister(&_vfs);
    }

private:
    struct File {
        // Must stay the first member: SQLite hands back a sqlite3_file pointer, which the
        // callbacks cast to File.
        sqlite3_file base;
        sqlite3_file* real;
        QuotaVfs* vfs;
        std::string name;  // empty: a temporary file, not counted
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    // SQLite passes raw memory, so File is constructed in place, and the real layer opens its file
    // in the bytes right after it. The method table is set only if the real open set one, because
    // SQLite calls xClose on a file that has it, even after a failed open.
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<QuotaVfs*>(vfs->pAppData);
        File* f = new (file) File{};
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->vfs = self;
        const int rc = self->_real->xOpen(self->_real, name, f->real, flags, outFlags);
        f->base.pMethods = f->real->pMethods ? &Methods() : nullptr;
        if (rc == SQLITE_OK && name) {
            f->name = name;
            // A file that already has content counts with its present size, not from zero.
            sqlite3_int64 size = 0;
            f->real->pMethods->xFileSize(f->real, &size);
            std::lock_guard<std::mutex> lock(self->_mutex);
            self->_sizes[f->name] = size;
        }
        return rc;
    }
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
        auto* self = static_cast<QuotaVfs*>(vfs->pAppData);
        {
            std::lock_guard<std::mutex> lock(self->_mutex);
            // A deleted file gives its share of the quota back.
            self->_sizes.erase(name);
        }
        return self->_real->xDelete(self->_real, name, syncDir);
    }
    // Whether the file may become `size` bytes long; records it if so.
    bool Grow(const std::string& name, qint64 size) {
        if (name.empty()) return true;
        std::lock_guard<std::mutex> lock(_mutex);
        qint64& current = _sizes[name];
        // Overwriting inside the recorded size takes no new space, so it passes even when the
        // quota is used up.
        if (size <= current) return true;
        qint64 total = 0;
        for (const auto& [n, s] : _sizes) total += s;
        // The total already holds the file's old size, so that is taken out first. With a database
        // of 8 MiB and a journal growing from 3 to 4 MiB, 11 - 3 + 4 = 12 MiB just fits; one byte
        // more is refused and the record stays at 3.
        if (total - current + size > _limit) return false;
        current = size;
        return true;
    }
    // Sets the size without asking the quota; Truncate uses it to record the new length.
    void SetSize(const std::string& name, qint64 size) {
        if (name.empty()) return;
        std::lock_guard<std::mutex> lock(_mutex);
        _sizes[name] = size;
    }
    static int Write(sqlite3_file* file, const void* data, int bytes, sqlite3_int64 offset) {
        File* f = reinterpret_cast<File*>(file);
        // The file must reach the end of this write: 4096 bytes at offset 8192 need a size of
        // 12288. A refused write never gets to the real file.
        if (!f->vfs->Grow(f->name, offset + bytes)) return SQLITE_FULL;
        return f->real->pMethods->xWrite(f->real, data, bytes, offset);
    }
    static int Truncate(sqlite3_file* file, sqlite3_int64 size) {
        File* f = reinterpret_cast<File*>(file);
        const int rc = f->real->pMethods->xTruncate(f->real, size);
        if (rc == SQLITE_OK) f->vfs->SetSize(f->name, size);
        return rc;
    }
    static int Close(sqlite3_file* file) {
        File* f = reinterpret_cast<File*>(file);
        const int rc = f->real->pMethods->xClose(f->real);
        // Open built File by placement new, so its string has to be destroyed by hand; SQLite
        // frees the memory itself. The recorded size stays, since a closed file still takes up
        // disk space.
        f->~File();
        return rc;
    }
    // One table serves every file. Version 3 includes the shared-memory calls that a write-ahead
    // journal uses and the mapped reads; apart from close, write, truncate and two file controls,
    // the entries only forward.
    static const sqlite3_io_methods& Methods() {
        static const sqlite3_io_methods m = {
            3,
            &Close,
            [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), d, n, o); },
            &Write,
            &Truncate,
            [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); },
            [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
            [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
            [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
            // No size hints or chunked growth past the quota's view.
            [](sqlite3_file* f, int op, void* a) {
                // SQLITE_NOTFOUND is the usual answer for a control a file layer does not know, so
                // SQLite carries on with ordinary writes, which Grow can count.
                if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE) return SQLITE_NOTFOUND;
                return Real(f)->pMethods->xFileControl(Real(f), op, a);
            },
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

    qint64 _limit;
    sqlite3_vfs* _real = nullptr;
    // SQLite keeps the address of this structure while it is registered, so the object must not
    // move.
    sqlite3_vfs _vfs{};
    // Guards _sizes, because the database is written from a worker as well as from the test's
    // thread.
    std::mutex _mutex;
    std::map<std::string, qint64> _sizes;
};

enum class Disk { SmallFileSystem, Quota };

// Each test runs once per Disk value, with the same expectations for both.
class FullDiskTest : public ::testing::TestWithParam<Disk> {
protected:
    void SetUp() override {
        // Saved before anything can skip the test, because TearDown runs after a skip too and
        // restores it.
        _previousRoot = AppPaths::Root();
        ASSERT_TRUE(_dir.isValid());
        if (GetParam() == Disk::SmallFileSystem) {
            const QByteArray options = "size=" + QByteArray::number(kDiskBytes);
            // Mounting needs root, so for other users mount is not even tried.
            if (geteuid() != 0 ||
                ::mount("tmpfs", QFile::encodeName(_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0)
                GTEST_SKIP() << "cannot mount a small file system here (the quota case covers it)";
            _mounted = true;
        } else {
            _quota.emplace(kDiskBytes);
        }
        // The disk is ready by now; dropping the old instance and moving the root makes the next
        // GetInstance open its database there.
        DbHelper::ReleaseInstance();
        AppPaths::SetRoot(_dir.path());
    }
    // The order matters: the database closes while its disk and file layer still exist, and only
    // then are the layer unregistered and the file system detached.
    void TearDown() override {
        DbHelper::ReleaseInstance();
        AppPaths::SetRoot(_previousRoot);
        _quota.reset();
        if (_mounted) ::umount2(QFile::encodeName(_dir.path()).constData(), MNT_DETACH);
    }
    DbHelper& Db() { return DbHelper::GetInstance(); }

    // Free bytes of the disk as a writer would meet them.
    qint64 FreeBytes() const {
        if (_mounted) {
            struct statvfs st {};
            statvfs(QFile::encodeName(_dir.path()).constData(), &st);
            return qint64(st.f_bavail) * qint64(st.f_frsize);
        }
        // The quota is not visible to the system, so the free space is the limit less the sizes of
        // the files in the data directory.
        qint64 used = 0;
        for (const QFileInfo& f : QDir(AppPaths::DataDir()).entryInfoList(QDir::Files)) used += f.size();
        return kDiskBytes - used;
    }
    // A journal that does not exist counts as 0 bytes.
    static qint64 JournalBytes() { return QFileInfo(DbHelper::DatabasePath() + QStringLiteral("-wal")).size(); }

    // Stores `rows` programmes of ~250 bytes the way a download does: on a
    // worker, the reader stopping when the writer fails.
    std::optional<EpgStoreJob::Result> StoreInBackground(int rows) {
        // Stays empty if no answer comes within 60 seconds, so callers check that it has a value
        // before they read it.
        std::optional<EpgStoreJob::Result> result;
        const std::string description(200, 'd');
        auto job = Db().StoreEpgInBackground(
            [rows, description](EpgWriter& writer) {
                // Channels 1 to 50 take turns, and each programme lasts 60: row 0 is channel 1
                // from 1000 to 1060, row 50 is channel 1 again from 4000 to 4060.
                for (int i = 0; i < rows; ++i)
                    if (!writer.Add(1 + i % 50, "A programme title " + std::to_string(i), description, 1000 + i * 60,
                                    1060 + i * 60, 60))
                        return false;
                return true;
            },
            [&result](const EpgStoreJob::Result& r) { result = r; });
        test::WaitUntil([&] { return result.has_value(); }, 60000);
        return result;
    }

    QTemporaryDir _dir;
    QString _previousRoot;
    bool _mounted = false;
    std::optional<QuotaVfs> _quota;
};

TEST_P(FullDiskTest, AFailedStoreGivesTheSpaceBackAndSaysWhy) {
    ASSERT_TRUE(Db().SaveLineUp({GroupModel()}, {}));
    auto small = StoreInBackground(100);
    ASSERT_TRUE(small && small->ok);
    // Background work could still change the files, so it has to end before the free space is
    // measured.
    DbHelper::WaitForBackgroundWork();
    const qint64 freeBefore = FreeBytes();

    test::LogCapture log;
    auto big = StoreInBackground(100000);  // ~25 MB: more than the disk
    ASSERT_TRUE(big.has_value());
    EXPECT_FALSE(big->ok);
    EXPECT_TRUE(log.Contains(QStringLiteral("database or disk is full"))) << log.Lines().join('\n').toStdString();
    // The guide of 100 programmes stored before is still the current one.
    EXPECT_EQ(Db().GetEpgCount(), 100);

    // The failed transaction's pages do not stay in the journal.
    EXPECT_LT(JournalBytes(), 1024 * 1024);
    EXPECT_GT(FreeBytes(), freeBefore - 1024 * 1024);
    // Writes go on: a settings-sized write, a new line-up, a guide that fits.
    ChannelModel c;
    c.Id = 7;
    c.Name = QStringLiteral("Seven");
    EXPECT_TRUE(Db().SaveLineUp({GroupModel()}, {c}));
    auto fits = StoreInBackground(5000);
    ASSERT_TRUE(fits.has_value());
    EXPECT_TRUE(fits->ok);
    EXPECT_EQ(Db().GetEpgCount(), 5000);
}

TEST_P(FullDiskTest, TheJournalDoesNotKeepTheSizeOfTheLastGuide) {
    auto stored = StoreInBackground(16000);  // ~4 MB
    ASSERT_TRUE(stored && stored->ok);
    // The journal copy starts a moment after the store.
    test::WaitUntil([] { return false; }, DbHelper::CHECKPOINT_DELAY_MS + 200);
    // The condition above is never true, so that call is a plain delay of 200 ms beyond the
    // checkpoint's own; this one then waits for the copying to end.
    DbHelper::WaitForBackgroundWork();
    EXPECT_LT(JournalBytes(), 1024 * 1024);
    EXPECT_EQ(Db().GetEpgCount(), 16000);
    // Stored again on the same disk (old and new guide and a journal fit).
    auto again = StoreInBackground(16000);
    ASSERT_TRUE(again && again->ok);
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDiskTest, ::testing::Values(Disk::SmallFileSystem, Disk::Quota),
                         [](const auto& info) {
                             // Test names end in the kind of disk instead of an index.
                             return std::string(info.param == Disk::SmallFileSystem ? "SmallFileSystem" : "Quota");
                         });

}  // namespace
}  // namespace com::fendo::quib::tv
