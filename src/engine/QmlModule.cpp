/*
 * Runs each QML registration function once per process and marks objects as owned by C++.
 */
#include "engine/QmlModule.h"

#include <QJSEngine>
#include <QList>
#include <mutex>

namespace com::fendo::quib::tv {

void RegisterQmlModuleOnce(void (*registerTypes)()) {
    static std::mutex mutex;
    static QList<void (*)()> done;
    std::lock_guard<std::mutex> lock(mutex);
    if (done.contains(registerTypes)) return;
    done.append(registerTypes);
    // Runs under the lock, so a concurrent request returns only after registration is done.
    registerTypes();
}

void KeepCppOwnership(QObject* object) {
    if (object) QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
}

}  // namespace com::fendo::quib::tv
