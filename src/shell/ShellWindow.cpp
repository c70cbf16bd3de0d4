#include "shell/ShellWindow.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QThreadPool>

#include "engine/Log.h"
#include "input/EventSystem.h"
#include "platform/SettingsStore.h"
#include "shell/AppShell.h"
#include "shell/ViewRegistry.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv {

ShellWindow::ShellWindow() : _shell(std::make_unique<AppShell>()), _engine(std::make_unique<QQmlApplicationEngine>()) {
    RegisterViewTypes(*_engine);
}

ShellWindow::~ShellWindow() {
    if (_window && EventSystem::Instance().Window() == _window) EventSystem::Instance().SetWindow(nullptr);
    _engine.reset();
    _shell.reset();
}

void ShellWindow::Shutdown() {
    // First the stores: a favourite write waiting behind a guide store gets
    // the lock once the store has rolled back.
    DbHelper::CancelBackgroundStores();
    if (_window && EventSystem::Instance().Window() == _window) EventSystem::Instance().SetWindow(nullptr);
    _engine.reset();
    _shell.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Stores, feed parsing, picture decoding end before the statics they use.
    if (!QThreadPool::globalInstance()->waitForDone(QUIT_WAIT_MS))
        Log::Warning(QStringLiteral("Background work still running at quit"));
    DbHelper::FinishBackgroundWrites(QUIT_WAIT_MS);
    DbHelper::ReleaseInstance();
    SettingsStore::Instance().WaitForWrites();
    SettingsStore::PauseFile().WaitForWrites();
}

bool ShellWindow::Load() {
    _engine->load(QUrl(QString::fromLatin1(MAIN_VIEW_URL)));
    if (_engine->rootObjects().isEmpty()) {
        Log::Error(QStringLiteral("The main view did not load: %1").arg(QString::fromLatin1(MAIN_VIEW_URL)));
        return false;
    }
    _window = qobject_cast<QQuickWindow*>(_engine->rootObjects().constFirst());
    if (!_window) {
        Log::Error(QStringLiteral("The main view is not a window"));
        return false;
    }
    // Focus moves and synthetic keys go to this window.
    EventSystem::Instance().SetWindow(_window);
    _shell->Attach(_engine.get(), _window);
    return true;
}

}  // namespace com::fendo::quib::tv
