#include "storage/DbWritePacer.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace com::fendo::quib::tv {

namespace {

sqlite3_vfs g_vfs;

struct PacedFile {
    sqlite3_file base;
    sqlite3_file* real;  // the default layer's file
    bool database;
    bool journal;
    int fd;                     // own descriptor of a journal, for the slices; -1 if none
    sqlite3_int64 written;      // bytes since the last slice
    sqlite3_int64 lo, hi;       // range written since the last slice (journal)
    sqlite3_int64 prevLo, prevHi;  // the slice before, on its way to the disk
};

PacedFile* Paced(sqlite3_file* f) { return reinterpret_cast<PacedFile*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Paced(f)->real; }

// The layer files are opened through: the default one, unless that is us.
sqlite3_vfs* Underlying() {
    sqlite3_vfs* d = sqlite3_vfs_find(nullptr);
    if (!d || d == &g_vfs) d = sqlite3_vfs_find("unix");
    return d;
}

void Slice(PacedFile* f) {
    f->written = 0;
    if (f->journal) {
#ifdef __linux__
        if (f->fd < 0 || f->hi <= f->lo) return;
        // Wait for the slice before (at most two slices on their way), then
        // start this one. Writing out never blocks the journal's writer for
        // more than a slice. The journal has no file locks of its own, so a
        // descriptor of ours on it changes nothing for SQLite.
        if (f->prevHi > f->prevLo)
            sync_file_range(f->fd, f->prevLo, f->prevHi - f->prevLo,
                            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        sync_file_range(f->fd, f->lo, f->hi - f->lo, SYNC_FILE_RANGE_WRITE);
        f->prevLo = f->lo;
        f->prevHi = f->hi;
        f->lo = f->hi = 0;
#endif
    } else if (f->database) {
        // The database file carries SQLite's locks, so no descriptor of ours
        // may be opened and closed on it: sync through its own file.
        f->real->pMethods->xSync(f->real, SQLITE_SYNC_NORMAL | SQLITE_SYNC_DATAONLY);
    }
}

int Close(sqlite3_file* file) {
    PacedFile* f = Paced(file);
    const int rc = f->real->pMethods->xClose(f->real);
    sqlite3_free(f->real);
    f->real = nullptr;
    if (f->fd >= 0) ::close(f->fd);
    f->fd = -1;
    return rc;
}

int Write(sqlite3_file* file, const void* data, int bytes, sqlite3_int64 offset) {
    PacedFile* f = Paced(file);
    const int rc = f->real->pMethods->xWrite(f->real, data, bytes, offset);
    if (rc != SQLITE_OK || !(f->database || f->journal)) return rc;
    if (f->journal) {
        if (f->hi <= f->lo) f->lo = f->hi = offset;
        f->lo = std::min(f->lo, offset);
        f->hi = std::max(f->hi, offset + bytes);
    }
    f->written += bytes;
    if (f->written >= DbWritePacer::SLICE_BYTES) Slice(f);
    return rc;
}

const sqlite3_io_methods& Methods() {
    static const sqlite3_io_methods m = {
        3,
        &Close,
        [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), d, n, o); },
        &Write,
        [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); },
        [](sqlite3_file* f, int flags) {
            Paced(f)->written = 0;
            return Real(f)->pMethods->xSync(Real(f), flags);
        },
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
        [](sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); },
        [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); },
        [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); },
    };
    return m;
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    PacedFile* f = Paced(file);
    std::memset(f, 0, sizeof(PacedFile));
    f->fd = -1;
    sqlite3_vfs* under = Underlying();
    f->real = static_cast<sqlite3_file*>(sqlite3_malloc(under->szOsFile));
    if (!f->real) return SQLITE_NOMEM;
    std::memset(f->real, 0, size_t(under->szOsFile));
    const int rc = under->xOpen(under, name, f->real, flags, outFlags);
    if (!f->real->pMethods) {
        // Nothing to close: SQLite calls no method of ours either.
        sqlite3_free(f->real);
        f->real = nullptr;
        return rc;
    }
    f->base.pMethods = &Methods();
    f->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    f->journal = (flags & SQLITE_OPEN_WAL) != 0;
    if (rc == SQLITE_OK && f->journal && name) f->fd = ::open(name, O_RDONLY | O_CLOEXEC);
    return rc;
}

}  // namespace

const char* DbWritePacer::VfsName() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* base = sqlite3_vfs_find("unix");
        if (!base) base = sqlite3_vfs_find(nullptr);
        g_vfs = *base;
        g_vfs.pNext = nullptr;
        g_vfs.zName = "quib-paced";
        g_vfs.szOsFile = int(sizeof(PacedFile));
        g_vfs.xOpen = &Open;
        sqlite3_vfs_register(&g_vfs, 0);
    });
    return g_vfs.zName;
}

}  // namespace com::fendo::quib::tv
