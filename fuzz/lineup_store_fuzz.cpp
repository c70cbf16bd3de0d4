// The line-up store under any sequence of line-up loads, favourite adds and
// removes and reopenings (a real SQLite file in a folder of its own). After
// every step:
// - the favourites group is there once a line-up was stored;
// - a failed store changed nothing (all or nothing);
// - the favourite ids are what the successful adds and removes made them,
//   across reloads and reopenings;
// - every favourite channel of the line-up has exactly one copy (id negated,
//   favourites group, every other field equal) and there is no other copy;
// - a channel number finds the row with the smallest id.
// The first byte's low bit lets line-up ids be zero or negative, as a broken
// service might send; then only the first two rules are checked.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <set>
#include <vector>

#include "FuzzSupport.h"
#include "engine/AppPaths.h"
#include "storage/AppConstants.h"
#include "storage/DbHelper.h"
#include "storage/FavoriteChannelId.h"

using namespace com::fendo::quib::tv;

namespace {

QTemporaryDir* g_root = nullptr;

class Bytes {
public:
    Bytes(const uint8_t* d, size_t n) : _d(d), _n(n) {}
    bool More() const { return _i < _n; }
    uint8_t Next() { return _i < _n ? _d[_i++] : 0; }
    QString Text() {
        const int len = Next() % 6;
        QByteArray b;
        for (int i = 0; i < len; ++i) b += char(Next());
        return QString::fromUtf8(b);
    }

private:
    const uint8_t* _d;
    size_t _n;
    size_t _i = 0;
};

bool SameRow(const ChannelModel& a, const ChannelModel& b) {
    return a.Id == b.Id && a.ChannelId == b.ChannelId && a.Position == b.Position && a.Name == b.Name &&
           a.Logo == b.Logo && a.TransparentLogo == b.TransparentLogo && a.IsProtected == b.IsProtected &&
           a.IsHasEpg == b.IsHasEpg && a.GroupId == b.GroupId && a.GroupPosition == b.GroupPosition;
}

bool SameRows(const std::vector<ChannelModel>& a, const std::vector<ChannelModel>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameRow(a[i], b[i])) return false;
    return true;
}

std::set<int> FavoriteIds(DbHelper& db) {
    std::set<int> ids;
    for (const ChannelModel& c : db.GetFavoriteChannelModels()) ids.insert(c.Id);
    return ids;
}

void CheckInvariants(DbHelper& db, const std::set<int>& favorites, bool stored, bool wild) {
    bool group = !stored;
    for (const GroupModel& g : db.GetAllGroups()) group = group || g.Id == AppConstants::FAVORITES_GROUP_ID;
    FUZZ_CHECK(group, "the favourites group is there");
    if (wild) return;

    const std::vector<ChannelModel> rows = db.GetAllChannels();
    std::map<int, ChannelModel> real, copies;
    for (const ChannelModel& c : rows) {
        auto& into = c.Id < 0 ? copies : real;
        FUZZ_CHECK(into.emplace(c.Id, c).second, "one row per id");
    }
    std::set<int> expected;
    for (int id : favorites)
        if (real.count(id)) expected.insert(id);
    FUZZ_CHECK(FavoriteIds(db) == expected, "favourite ids");
    FUZZ_CHECK(copies.size() == expected.size(), "one copy per favourite");
    for (int id : expected) {
        const auto copy = copies.find(-id);
        FUZZ_CHECK(copy != copies.end(), "the favourite has its copy");
        FUZZ_CHECK(SameRow(copy->second, FavoriteChannelId::CreateFavoriteChannelModel(real.at(id))),
                   "the copy matches its channel");
    }
    std::map<int, int> smallest;  // position -> smallest id
    for (const ChannelModel& c : rows) {
        auto [it, fresh] = smallest.emplace(c.Position, c.Id);
        if (!fresh && c.Id < it->second) it->second = c.Id;
    }
    for (const auto& [position, id] : smallest) {
        const auto found = db.GetChannelByPosition(position);
        FUZZ_CHECK(found && found->Id == id, "a number finds the smallest id");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static int qtArgc = 1;
    static char name[] = "lineup_store_fuzz";
    static char* qtArgv[] = {name, nullptr};
    new QCoreApplication(qtArgc, qtArgv);
    // In memory when the system has a memory file system: a fresh database per input.
    const QString shm = QStringLiteral("/dev/shm");
    g_root = QDir(shm).exists() ? new QTemporaryDir(shm + QStringLiteral("/quib-fuzz-XXXXXX")) : new QTemporaryDir();
    AppPaths::SetRoot(g_root->path());
    DbHelper::SetMessageHandler([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 512) return 0;
    Bytes in(data, size);
    const bool wild = in.Next() & 1;

    DbHelper::ReleaseInstance();
    QFile::remove(DbHelper::DatabasePath());
    QFile::remove(DbHelper::DatabasePath() + QStringLiteral("-wal"));
    QFile::remove(DbHelper::DatabasePath() + QStringLiteral("-shm"));
    std::set<int> favorites;
    bool stored = false;  // a line-up was stored (it brings the favourites group)

    for (int step = 0; step < 16 && in.More(); ++step) {
        DbHelper& db = DbHelper::GetInstance();
        const std::vector<ChannelModel> before = db.GetAllChannels();
        const std::set<int> favoritesBefore = FavoriteIds(db);
        const uint8_t op = in.Next() % 4;
        if (op == 0) {
            std::vector<GroupModel> groups(in.Next() % 4);
            for (GroupModel& g : groups) {
                g.Id = in.Next() % 5;
                g.Position = in.Next() % 5;
                g.Name = in.Text();
            }
            std::vector<ChannelModel> channels(in.Next() % 9);
            for (ChannelModel& c : channels) {
                c.Id = wild ? int(int8_t(in.Next())) : 1 + in.Next() % 12;
                c.ChannelId = in.Next();
                c.Position = in.Next() % 6;
                c.Name = in.Text();
                c.Logo = in.Text();
                const uint8_t flags = in.Next();
                c.IsProtected = flags & 1;
                c.IsHasEpg = flags & 2;
                if (!groups.empty()) {
                    const GroupModel& g = groups[flags % groups.size()];
                    c.GroupId = g.Id;
                    c.GroupPosition = g.Position;
                }
            }
            FUZZ_CHECK(db.SaveLineUp(groups, channels), "a line-up is stored");
            stored = true;
        } else if (op == 1 || op == 2) {
            const uint8_t mask = in.Next();
            std::vector<ChannelModel> list;
            int bit = 0;
            for (const ChannelModel& c : before) {
                if (c.Id <= 0) continue;
                if (mask & (1u << (bit++ % 8))) list.push_back(FavoriteChannelId::CreateFavoriteChannelModel(c));
            }
            const bool ok = op == 1 ? db.SaveFavoriteChannelList(list) : db.RemoveFavoriteChannelList(list);
            if (!ok) {
                FUZZ_CHECK(SameRows(db.GetAllChannels(), before), "a failed store changes no row");
                FUZZ_CHECK(FavoriteIds(db) == favoritesBefore, "a failed store changes no favourite");
            } else {
                for (const ChannelModel& c : list) {
                    if (op == 1)
                        favorites.insert(-c.Id);
                    else
                        favorites.erase(-c.Id);
                }
            }
            if (op == 1 && !wild) {
                // Adding a channel that already is a favourite must fail.
                bool repeated = false;
                for (const ChannelModel& c : list) repeated = repeated || favoritesBefore.count(-c.Id);
                FUZZ_CHECK(!(ok && repeated), "a favourite is added twice");
            }
        } else {
            DbHelper::ReleaseInstance();
        }
        CheckInvariants(DbHelper::GetInstance(), favorites, stored, wild);
    }
    return 0;
}
