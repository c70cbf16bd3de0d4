#pragma once

namespace com::fendo::quib::tv {

// A file layer over SQLite's default one for the connections that write a
// lot in the background: the guide writer and the journal checkpoint. It
// sends what they write to the disk in slices of a few MB while they write,
// instead of leaving ~100 MB for the next sync. One sync of that much holds
// up every other sync on the file system for hundreds of ms, the main
// thread's included (the settings file is synced on every write); a slice
// holds them up for a few ms. Nothing about durability changes: the slices
// only write earlier what SQLite's own syncs write anyway.
//
// Open a connection with `sqlite3_open_v2(path, &db, flags, DbWritePacer::VfsName())`.
class DbWritePacer {
public:
    // Registers the layer on first use (not as the default) and returns its name.
    static const char* VfsName();

    // Bytes written to a file between two slices.
    static constexpr long long SLICE_BYTES = 4ll << 20;
};

}  // namespace com::fendo::quib::tv
