#pragma once
#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace com::fendo::quib::tv {

class AppShell;

// How the app comes up: the shell (its app-wide parts), the QML engine with
// the view types, Main.qml's window, and the shell attached to that window.
// The app, and the tests and benchmarks that drive the real window, start
// through this one class, and the app ends through it (Shutdown). The
// engine and its window go before the shell.
class ShellWindow {
public:
    static constexpr const char* MAIN_VIEW_URL = "qrc:/qt/qml/Quib/Main.qml";

    // Creates the shell (and with it the app manager) and the engine.
    ShellWindow();
    ~ShellWindow();
    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;

    // Loads Main.qml and attaches the shell to its window; false (logged)
    // when the view did not load.
    bool Load();

    // The orderly end of a run, once the event loop has stopped (the window
    // closed, Back at the root, a termination signal): the guide and line-up
    // stores still running are cancelled (their rollback keeps the stored
    // data and frees the database's write lock), the window and the groups
    // go (the channel list hands its favourite edits to the database's
    // writer, the managers abort their requests), background work ends, the
    // database's queued writes are done and its file is closed, and the
    // settings reach their files. Waits at most about QUIT_WAIT_MS for each
    // kind of background work.
    void Shutdown();
    static constexpr int QUIT_WAIT_MS = 10000;

    AppShell& Shell() const { return *_shell; }
    QQmlApplicationEngine& Engine() const { return *_engine; }
    // Main.qml's window (none before Load or when it failed).
    QQuickWindow* Window() const { return _window; }

private:
    std::unique_ptr<AppShell> _shell;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QPointer<QQuickWindow> _window;
};

}  // namespace com::fendo::quib::tv
