#pragma once
#include <QByteArray>
#include <QString>

namespace com::fendo::quib::tv {

// The desktop installer: a verified update package is unpacked into a
// versioned folder beside the running app ("quib-tv-<version code>" in the
// install folder) and becomes current at the next start. The version it
// replaces stays until the new one has started once; a new version that
// never confirms its start is dropped at the start after, and the previous
// one runs again.
//
// The choice is kept in "quib-tv.update" in the install folder:
//   current=<code>   the version folder in use (none: the app as installed)
//   previous=<code>  kept until current confirmed its start (none: as installed)
//   pending=<code>   installed, current from the next start
//   trial=1          current has not confirmed a start yet
class AppInstaller {
public:
    static constexpr const char* STATE_FILE = "quib-tv.update";
    static constexpr const char* TRIAL_ENV = "QUIB_UPDATE_TRIAL";

    // The install folder: the build setting "install_dir", else the folder
    // holding the running app's folder.
    static QString InstallDir();
    static QString VersionFolder(int versionCode);

    // Unpacks a package whose signature was checked; false with `error` set
    // when it cannot be installed (nothing is left behind then).
    static bool Install(const QByteArray& verifiedArchive, QString* error = nullptr);
    // The version that the next start runs, or 0 for the app as installed.
    static int PendingVersion();
    static int CurrentVersion();
    static int PreviousVersion();
    static bool IsTrial();

    // At start, before anything else: the executable that should run instead
    // of `runningExecutable` (a pending version, or the current one when the
    // app was started as installed), or empty to go on. A trial that did not
    // confirm falls back here. `trialEnv` is this process's TRIAL_ENV value.
    static QString SelectAtStart(const QString& runningExecutable, const QString& trialEnv);
    // Replaces this process by `executable` (TRIAL_ENV set when it is a trial
    // start); returns only when that fails.
    static void Exec(const QString& executable, char** argv, bool trial);
    // The running version has started properly: the previous one may go.
    static void ConfirmStarted();
};

}  // namespace com::fendo::quib::tv
