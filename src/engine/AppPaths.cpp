/*
 * Resolves the app's folders and creates them on lookup. One shared root decides between a
 * redirected tree and the platform's locations, and it is read again on each call. Init therefore
 * belongs before the first lookup, or paths handed out earlier point elsewhere.
 */
#include "engine/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace com::fendo::quib::tv {

namespace {
QString& RootRef() {
    // The environment is read once, on first use; SetRoot overrides it afterwards.
    static QString root = qEnvironmentVariable("QUIB_HOME");
    return root;
}
}  // namespace

void AppPaths::Init(const QStringList& arguments) {
    const qsizetype i = arguments.indexOf(QStringLiteral("--home"));
    // A trailing "--home" without a folder is ignored.
    if (i >= 0 && i + 1 < arguments.size()) SetRoot(arguments.at(i + 1));
}

// Empty is handled apart because QDir would turn it into the current directory.
void AppPaths::SetRoot(const QString& root) { RootRef() = root.isEmpty() ? QString() : QDir(root).absolutePath(); }

QString AppPaths::Root() { return RootRef(); }

QString AppPaths::Ensure(const QString& path) {
    QDir().mkpath(path);
    return path;
}

QString AppPaths::ConfigDir() {
    if (!RootRef().isEmpty()) return Ensure(RootRef() + QStringLiteral("/config"));
    return Ensure(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

QString AppPaths::DataDir() {
    if (!RootRef().isEmpty()) return Ensure(RootRef() + QStringLiteral("/data"));
    return Ensure(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString AppPaths::CacheDir() {
    if (!RootRef().isEmpty()) return Ensure(RootRef() + QStringLiteral("/cache"));
    return Ensure(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

}  // namespace com::fendo::quib::tv
