/*
 * Keeps versions of the app in side-by-side folders and decides at each start which one runs.
 * Install unpacks a version and records it as pending; SelectAtStart turns pending into a current
 * version on trial; Exec switches the process to it; ConfirmStarted ends the trial. These steps
 * share nothing in memory: each reads the state file anew, since they run in different processes.
 * For example, with current=101 and pending=102, the next start writes previous=101, current=102,
 * trial=1, and confirmation leaves just current=102.
 */
#include "session/AppInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <unistd.h>

#include "engine/BuildSettings.h"
#include "engine/Log.h"
#include "session/AppPackage.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Update";

QString StatePath() { return QDir(AppInstaller::InstallDir()).filePath(QString::fromLatin1(AppInstaller::STATE_FILE)); }

// A missing or unreadable file gives an empty map, which means the app as installed. Lines without
// a key before "=" are skipped, and only the first "=" separates, so a value may contain more of
// them.
QMap<QString, QString> ReadState() {
    QMap<QString, QString> state;
    QFile file(StatePath());
    if (!file.open(QIODevice::ReadOnly)) return state;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            state.insert(QString::fromUtf8(line.left(eq)).trimmed(), QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    return state;
}

// QSaveFile writes to a temporary file and replaces the real one on commit, so an interrupted
// write leaves the old state intact.
bool WriteState(const QMap<QString, QString>& state) {
    QSaveFile file(StatePath());
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (auto it = state.cbegin(); it != state.cend(); ++it) {
        // An empty value means "none"; leaving its line out makes the next read give 0 for it.
        if (it.value().isEmpty()) continue;
        file.write(it.key().toUtf8() + '=' + it.value().toUtf8() + '\n');
    }
    return file.commit();
}

// A missing key or text that is not a number gives 0, which callers treat as no version.
int Code(const QMap<QString, QString>& state, const char* key) { return state.value(QString::fromLatin1(key)).toInt(); }

// The executable inside a version folder, from the manifest kept beside it.
QString ExecutableOf(int versionCode) {
    if (versionCode <= 0) return {};
    QFile name(AppInstaller::VersionFolder(versionCode) + QStringLiteral(".exe"));
    if (!name.open(QIODevice::ReadOnly)) return {};
    const QString relative = QString::fromUtf8(name.readAll()).trimmed();
    const QString path = QDir(AppInstaller::VersionFolder(versionCode)).filePath(relative);
    // An empty result tells callers that this version cannot be started, be it for a missing file
    // or a missing execute permission.
    return QFileInfo(path).isExecutable() ? path : QString();
}

void RemoveVersion(int versionCode) {
    // Lets callers pass 0 for "no version" without a check of their own.
    if (versionCode <= 0) return;
    QDir(AppInstaller::VersionFolder(versionCode)).removeRecursively();
    QFile::remove(AppInstaller::VersionFolder(versionCode) + QStringLiteral(".exe"));
}
}  // namespace

QString AppInstaller::InstallDir() {
    const QString configured = BuildSettings::Get(QStringLiteral("install_dir"));
    if (!configured.isEmpty()) return configured;
    // The kernel's link names the running binary whatever argv[0] or the working directory says.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(QFileInfo(exe).absolutePath()).absolutePath();
}

QString AppInstaller::VersionFolder(int versionCode) {
    return QDir(InstallDir()).filePath(QStringLiteral("quib-tv-%1").arg(versionCode));
}

int AppInstaller::PendingVersion() { return Code(ReadState(), "pending"); }
int AppInstaller::CurrentVersion() { return Code(ReadState(), "current"); }
int AppInstaller::PreviousVersion() { return Code(ReadState(), "previous"); }
bool AppInstaller::IsTrial() { return Code(ReadState(), "trial") == 1; }

// Does not check the signature itself; the caller must have done so. The state file is written
// last, so until then nothing refers to the new folder.
bool AppInstaller::Install(const QByteArray& verifiedArchive, QString* error) {
    AppPackage::Manifest manifest;
    if (!AppPackage::ReadManifest(verifiedArchive, manifest, error)) return false;
    QMap<QString, QString> state = ReadState();
    const int code = manifest.versionCode;
    // The folder in use must not be replaced under the running app. With no current version
    // recorded the code is 0, which never matches, as a manifest's version code is above 0.
    if (code == Code(state, "current")) {
        if (error) *error = QStringLiteral("version %1 runs already").arg(code);
        return false;
    }
    if (!QDir().mkpath(InstallDir())) {
        if (error) *error = QStringLiteral("cannot create %1").arg(InstallDir());
        return false;
    }
    // Unpacked under a temporary name and renamed when complete, so that a
    // version folder is always whole.
    const QString folder = VersionFolder(code);
    const QString part = folder + QStringLiteral(".part");
    // Clears what an interrupted install left; Unpack refuses a folder that exists.
    QDir(part).removeRecursively();
    if (!AppPackage::Unpack(verifiedArchive, part, error)) return false;
    RemoveVersion(code);  // an older copy of the same version (e.g. installed before but never started)
    if (!QDir().rename(part, folder)) {
        QDir(part).removeRecursively();
        if (error) *error = QStringLiteral("cannot move the new version into place");
        return false;
    }
    // Despite its suffix this is a small text file holding the executable's path relative to the
    // version folder, as ExecutableOf reads it.
    QSaveFile exe(folder + QStringLiteral(".exe"));
    if (!exe.open(QIODevice::WriteOnly) || exe.write(manifest.executable.toUtf8()) < 0 || !exe.commit()) {
        RemoveVersion(code);
        if (error) *error = QStringLiteral("cannot record the new version's executable");
        return false;
    }
    const int replaced = Code(state, "pending");
    // A pending version that never ran is dropped: with 102 pending, installing 103 deletes 102.
    // When the codes are equal, the folder is the one just unpacked and must stay.
    if (replaced > 0 && replaced != code) RemoveVersion(replaced);
    state.insert(QStringLiteral("pending"), QString::number(code));
    if (!WriteState(state)) {
        RemoveVersion(code);
        if (error) *error = QStringLiteral("cannot write %1").arg(StatePath());
        return false;
    }
    Log::Info(kTag, QStringLiteral("Version %1 installed in %2; it runs from the next start").arg(code).arg(folder));
    return true;
}

QString AppInstaller::SelectAtStart(const QString& runningExecutable, const QString& trialEnv) {
    // Compares resolved paths, so a symbolic link to the same file counts as the same executable.
    const auto same = [&](const QString& exe) {
        return QFileInfo(exe).canonicalFilePath() == QFileInfo(runningExecutable).canonicalFilePath();
    };
    QMap<QString, QString> state = ReadState();
    if (state.isEmpty()) return {};
    const int current = Code(state, "current");
    const int pending = Code(state, "pending");
    const bool trial = Code(state, "trial") == 1;

    // Exec gives a trial process the current code in its environment. A start with trial=1 but
    // without that value is therefore a later one, after a trial that was not confirmed.
    if (trial && trialEnv != QString::number(current)) {
        // The new version ran but never confirmed its start: back to the previous one.
        const int previous = Code(state, "previous");
        Log::Warning(kTag, QStringLiteral("Version %1 did not start properly; going back to %2")
                               .arg(current)
                               .arg(previous > 0 ? QString::number(previous) : QStringLiteral("the installed app")));
        RemoveVersion(current);
        state.remove(QStringLiteral("trial"));
        state.remove(QStringLiteral("previous"));
        // Without a previous version the value is empty, WriteState drops the line, and the app as
        // installed is in use again.
        state.insert(QStringLiteral("current"), previous > 0 ? QString::number(previous) : QString());
        WriteState(state);
        const QString exe = ExecutableOf(previous);
        return exe.isEmpty() || same(exe) ? QString() : exe;
    }
    // A pending version whose executable is gone is passed over and the current one is considered
    // instead.
    if (pending > 0 && !ExecutableOf(pending).isEmpty()) {
        state.insert(QStringLiteral("previous"), current > 0 ? QString::number(current) : QString());
        state.insert(QStringLiteral("current"), QString::number(pending));
        state.remove(QStringLiteral("pending"));
        state.insert(QStringLiteral("trial"), QStringLiteral("1"));
        // If the trial cannot be recorded there would be no way back from it, so the switch is not
        // made.
        if (!WriteState(state)) return {};
        return ExecutableOf(pending);
    }
    if (current > 0) {
        const QString exe = ExecutableOf(current);
        // Applies when the installed app was launched while a version folder is in use. Once that
        // version runs, the paths match and the result is empty, which keeps it from starting
        // itself over and over.
        if (!exe.isEmpty() && !same(exe)) return exe;
    }
    return {};
}

void AppInstaller::Exec(const QString& executable, char** argv, bool trial) {
    if (trial) {
        const QMap<QString, QString> state = ReadState();
        // Must run after SelectAtStart has saved the new current version, because SelectAtStart in
        // the new process compares this value with it.
        qputenv(TRIAL_ENV, state.value(QStringLiteral("current")).toUtf8());
    }
    const QByteArray path = QFile::encodeName(executable);
    argv[0] = const_cast<char*>(path.constData());
    ::execv(path.constData(), argv);
    // Reached only when execv fails, since on success the process image is replaced.
    Log::Warning(kTag, QStringLiteral("Could not start %1").arg(executable));
}

void AppInstaller::ConfirmStarted() {
    QMap<QString, QString> state = ReadState();
    // Outside a trial there is nothing to confirm, so a repeated call changes nothing.
    if (Code(state, "trial") != 1) return;
    const int previous = Code(state, "previous");
    state.remove(QStringLiteral("trial"));
    state.remove(QStringLiteral("previous"));
    // The state is saved before the old folder is deleted; in the other order a failed write would
    // leave a fallback to a version that is gone.
    if (!WriteState(state)) return;
    RemoveVersion(previous);
    Log::Info(kTag, QStringLiteral("Version %1 started; the previous version is removed").arg(Code(state, "current")));
}

}  // namespace com::fendo::quib::tv
