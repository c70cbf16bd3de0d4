#pragma once
#include <QString>
#include <QStringList>

namespace com::fendo::quib::tv {

// The app's config, data and temporary-cache folders. By default the
// platform's standard locations; redirected as a whole by the "--home DIR"
// option or the QUIB_HOME environment variable (DIR/config, DIR/data,
// DIR/cache), so tests and demos never touch the user's folders.
class AppPaths {
public:
    static void Init(const QStringList& arguments);
    static void SetRoot(const QString& root);  // empty: back to the standard locations
    static QString Root();                     // empty when not redirected

    static QString ConfigDir();
    static QString DataDir();
    static QString CacheDir();  // the temporary-cache folder

private:
    static QString Ensure(const QString& path);
};

}  // namespace com::fendo::quib::tv
