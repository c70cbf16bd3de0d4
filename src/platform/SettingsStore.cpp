/*
 * Serves settings from memory and mirrors them to an INI file in the background. The constructor
 * loads the file through QSettings into a hash that all getters read; setters and deletion go
 * through Write(), which updates the hash and queues a copy of it. The Writer's thread turns the
 * newest copy into INI text and replaces the file. A mutex guards the hand-over, and two counters
 * let WaitForWrites() tell when its writes have been dealt with.
 */
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/AppPaths.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
std::unique_ptr<SettingsStore>& SettingsRef() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
std::unique_ptr<SettingsStore>& PauseRef() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

// One value as an INI line's right-hand side that QSettings reads back as
// the same value: integers and booleans plain, text quoted with C escapes.
QByteArray IniValue(const QVariant& value) {
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        return QByteArray::number(value.toLongLong());
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? "true" : "false";
    QString text =
        value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
    // QSettings reads a leading @ as the start of a typed value and @@ as a literal one, so
    // "@home" is stored as "@@home".
    if (text.startsWith(QLatin1Char('@'))) text.prepend(QLatin1Char('@'));  // not one of QSettings' @-types
    QString out = QStringLiteral("\"");
    bool lastWasHexEscape = false;
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        const bool hexDigit = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (u == '\\') {
            out += QLatin1String("\\\\");
        } else if (u == '"') {
            out += QLatin1String("\\\"");
        } else if (u == '\n') {
            out += QLatin1String("\\n");
        } else if (u == '\r') {
            out += QLatin1String("\\r");
        } else if (u == '\t') {
            out += QLatin1String("\\t");
        } else if (u < 0x20 || u == 0x7f || (lastWasHexEscape && hexDigit)) {
            // A hex escape runs on over hex digits: the next digit is escaped too.
            out += QStringLiteral("\\x%1").arg(int(u), 4, 16, QLatin1Char('0'));
            // Remembered for the next character: U+0001 followed by "a" becomes \x0001\x0061,
            // since \x0001a would read back as one longer number. The `continue` skips the reset
            // at the loop's end.
            lastWasHexEscape = true;
            continue;
        } else {
            out += c;  // surrogate pairs stay together; the whole line becomes UTF-8 below
        }
        lastWasHexEscape = false;
    }
    out += QLatin1Char('"');
    return out.toUtf8();
}

// Percent-encodes what QSettings does not take literally in a key: a space becomes %20, U+00E9
// becomes %E9 and U+4E2D becomes %U4E2D. The fixed widths of two and four digits let the reader
// tell where an escape ends.
QByteArray IniKey(const QString& key) {
    QByteArray out;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-' ||
            u == '.') {
            out += char(u);
        } else if (u < 256) {
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        } else {
            out += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
        }
    }
    return out;
}

}  // namespace

QByteArray SettingsStore::Serialize(const QHash<QString, QVariant>& values) {
    // Sections in name order, [General] first; keys "Section/Name" go to their section.
    std::map<QString, std::map<QString, QVariant>> sections;
    // Only the first slash splits: "A/B/C" is name "B/C" in section "A". A key without a slash, or
    // starting with one, goes whole to the empty section name, which sorts first. The ordered maps
    // also make the text independent of the hash's order.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        if (slash > 0) {
            sections[it.key().left(slash)][it.key().mid(slash + 1)] = it.value();
        } else {
            sections[QString()][it.key()] = it.value();
        }
    }
    QByteArray out;
    for (const auto& [section, entries] : sections) {
        if (!out.isEmpty()) out += '\n';
        out += '[' + (section.isEmpty() ? QByteArray("General") : IniKey(section)) + "]\n";
        for (const auto& [key, value] : entries) out += IniKey(key) + '=' + IniValue(value) + '\n';
    }
    return out;
}

namespace {

// Replaces the file by `contents`: a temporary file beside it is written and
// synced, then renamed over it, and the folder is synced so that the rename
// itself survives a power cut. False (errno set) when any step fails; the old
// file then stays as it was.
bool ReplaceFile(const QString& path, const QByteArray& contents) {
    const QByteArray target = QFile::encodeName(path);
    // Beside the target, so both are on one filesystem, which rename needs to swap the file in one
    // step.
    const QByteArray temp = target + ".tmp";
    // O_TRUNC empties a temporary file left by an interrupted run; a newly created one is readable
    // and writable by its owner only.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    qsizetype done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.constData() + done, size_t(contents.size() - done));
        // A signal may interrupt a write before any byte went out; that is retried. A short write
        // is no error either: `done` advances and the loop sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.constData());
            return false;
        }
        done += n;
    }
    // The data must be on disk before the rename, or a power cut could leave the new name pointing
    // at incomplete content.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so the outcome of the folder sync does not affect the
    // result.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

// The store's writer thread. Each write hands it the store's whole content
// (a shared copy, cheap for the caller); the thread writes the newest one it
// has, so a burst of writes costs one file replacement.
class SettingsStore::Writer {
public:
    explicit Writer(QString filePath) : _filePath(std::move(filePath)), _thread([this] { Run(); }) {}

    // Sets the flag under the lock so that the thread cannot miss it between its check and its
    // sleep. The join then waits for content still queued.
    ~Writer() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();
    }

    void Queue(const QHash<QString, QVariant>& values) {
        {
            std::lock_guard lock(_mutex);
            _pending = values;
            _hasPending = true;
            // Counts writes, not file replacements, so that Wait() can name the write it waits
            // for.
            ++_queued;
        }
        _wake.notify_all();
    }

    // The target is fixed at entry, so writes queued later do not prolong the wait. With three
    // writes queued it waits for 3, and one replacement carrying the third write's content
    // satisfies it.
    void Wait() {
        std::unique_lock lock(_mutex);
        const uint64_t target = _queued;
        _done.wait(lock, [&] { return _written >= target; });
    }

private:
    void Run() {
        bool warned = false;
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [&] { return _stop || _hasPending; });
            // Tests for content rather than for _stop, so a write queued just before destruction
            // still reaches the file.
            if (!_hasPending) break;  // stopping with nothing left to write
            const QHash<QString, QVariant> values = std::move(_pending);
            _pending = {};
            _hasPending = false;
            // Taken under the same lock as the content, so it covers exactly the writes merged
            // into it.
            const uint64_t upTo = _queued;
            // Serialising and disk work run unlocked, so Queue() never waits for them.
            lock.unlock();
            const QByteArray contents = Serialize(values);
            // One warning per writer: later failures stay silent, even after a success in between.
            if (!ReplaceFile(_filePath, contents) && !warned) {
                warned = true;
                // The log belongs to the main thread: the warning goes there.
                const QString warning =
                    QStringLiteral("Settings file %1 could not be written (%2); changes last for this run only")
                        .arg(QDir::toNativeSeparators(_filePath), QString::fromLocal8Bit(std::strerror(errno)));
                if (QCoreApplication* app = QCoreApplication::instance())
                    QMetaObject::invokeMethod(
                        app, [warning] { Log::Warning(warning); }, Qt::QueuedConnection);
            }
            lock.lock();
            // Advances after a failure too; otherwise Wait() would block for good on an unwritable
            // file.
            _written = upTo;
            _done.notify_all();
        }
    }

    const QString _filePath;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    QHash<QString, QVariant> _pending;
    bool _hasPending = false;
    uint64_t _queued = 0;
    uint64_t _written = 0;
    bool _stop = false;
    std::thread _thread;  // last: starts once the fields above exist
};

SettingsStore::SettingsStore(const QString& filePath) : _filePath(filePath) {
    {
        QSettings file(filePath, QSettings::IniFormat);
        if (file.status() == QSettings::FormatError) {
            Log::Warning(QStringLiteral("Settings file %1 has unreadable lines; their values read as defaults")
                             .arg(QDir::toNativeSeparators(filePath)));
        }
        const QStringList keys = file.allKeys();
        // Values come from INI text, so they arrive as strings or string lists even where an
        // integer was stored. The typed getters convert them.
        for (const QString& key : keys) _values.insert(key, file.value(key));
    }
    // Started only after the QSettings object is gone, so loading and replacing the file never
    // overlap.
    _writer = std::make_unique<Writer>(filePath);
}

// Defined here because destroying the unique_ptr needs the complete Writer type.
SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::Instance() {
    auto& store = SettingsRef();
    if (!store) {
        store = std::make_unique<SettingsStore>(AppPaths::ConfigDir() + QLatin1Char('/') +
                                                QLatin1String(SETTINGS_FILE_NAME));
    }
    return *store;
}

SettingsStore& SettingsStore::PauseFile() {
    auto& store = PauseRef();
    if (!store) {
        store =
            std::make_unique<SettingsStore>(AppPaths::ConfigDir() + QLatin1Char('/') + QLatin1String(PAUSE_FILE_NAME));
    }
    return *store;
}

// References obtained earlier from Instance() or PauseFile() dangle after this.
void SettingsStore::ResetForTests() {
    SettingsRef().reset();
    PauseRef().reset();
}

void SettingsStore::Write(const QString& key, const QVariant& value) {
    // An invalid QVariant means removal. An empty string is still a valid value, so it is stored
    // and HasKey() reports it.
    if (value.isValid()) {
        _values.insert(key, value);
    } else {
        _values.remove(key);
    }
    _writer->Queue(_values);
}

void SettingsStore::WaitForWrites() { _writer->Wait(); }

QString SettingsStore::GetString(const QString& key, const QString& defaultValue) const {
    const QVariant value = _values.value(key);
    if (!value.isValid()) return defaultValue;
    // An INI line edited by hand with unquoted commas comes back as a list.
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void SettingsStore::SetString(const QString& key, const QString& value) { Write(key, value); }

int SettingsStore::GetInt(const QString& key, int defaultValue) const {
    const QVariant value = _values.value(key);
    if (!value.isValid()) return defaultValue;
    bool ok = false;
    // A value set in this run is an Int; one loaded from the file is text. " 12 " gives 12, while
    // "12abc" or 99999999999 fails to convert and gives the default.
    const int result = value.typeId() == QMetaType::Int ? value.toInt(&ok) : value.toString().trimmed().toInt(&ok);
    return ok ? result : defaultValue;
}

void SettingsStore::SetInt(const QString& key, int value) { Write(key, value); }

bool SettingsStore::GetBool(const QString& key, bool defaultValue) const {
    const QVariant value = _values.value(key);
    // Text follows QVariant's rule: empty, "0" and "false" are false, other text is true, so a
    // loaded "no" reads as true.
    return value.isValid() ? value.toBool() : defaultValue;
}

void SettingsStore::SetBool(const QString& key, bool value) { Write(key, value); }

bool SettingsStore::HasKey(const QString& key) const { return _values.contains(key); }

void SettingsStore::DeleteKey(const QString& key) { Write(key, QVariant()); }

}  // namespace com::fendo::quib::tv
