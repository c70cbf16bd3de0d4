/*
 * Runs the app's real window inside a test process and lets the test play the user. StartShell
 * builds the input layer and then the window, and after that keys go straight to the window while
 * time moves only when a frame is asked for. Lookups walk the visual tree afresh on each call, so
 * they see items made or removed since the last one. `window` and `shell` are borrowed from `app`:
 * they are cleared whenever it is torn down, and the lookups then answer with null, false or empty
 * values. Calls that send keys or open a group need a successful StartShell first.
 */
#include "ShellHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>

#include "device/AppManager.h"
#include "device/PersistentSingleton.h"
#include "engine/BuildSettings.h"
#include "engine/FrameLoop.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "ui/SceneGroup.h"
#include "ui/SystemCanvas.h"
#include "ui/UniToastMessage.h"

namespace com::fendo::quib::tv::test {

ShellHarness::ShellHarness() = default;

ShellHarness::~ShellHarness() { StopShell(); }

bool ShellHarness::StartShell(QSize size) {
    _size = size;
    PersistentSingleton<AppManager>::ResetQuittingForTests();
    input = std::make_unique<AppInputWrapper>();
    input->SetControllerSource(&pad);
    input->SetQuitHandler([this] { ++quits; });
    // These two switches are static, so a value left by an earlier test would carry over; each
    // start sets them again.
    AppInputWrapper::SetAllowExitToHome(false);
    AppInputWrapper::SetTouchSupported(false);
    SceneNavigation::Reset();
    return LoadWindow();
}

bool ShellHarness::LoadWindow() {
    app = std::make_unique<ShellWindow>();
    shell = &app->Shell();
    // On failure `app` and `shell` stay set while `window` remains null, and StopShell still
    // clears them because it tests `app`.
    if (!app->Load()) return false;
    window = app->Window();
    // With no context object the lambda runs on the thread that emits the signal, which may be a
    // render thread; hence the atomic counter. It is not reset by a restart.
    QObject::connect(window, &QQuickWindow::frameSwapped, [this] { ++_swaps; });
    // A default QSize is invalid, so the size from Main.qml then stands.
    if (_size.isValid()) window->resize(_size);
    window->requestActivate();
    Frames(2);
    return true;
}

void ShellHarness::StopShell() {
    // Makes a second call do nothing, so the destructor may follow an explicit StopShell.
    if (!app && !input) return;
    AppInputWrapper::SetAllowExitToHome(false);
    window = nullptr;
    shell = nullptr;
    app.reset();
    input.reset();
    EventSystem::Instance().SetWindow(nullptr);
    SceneNavigation::Reset();
    // Late answers of aborted requests drain; destroyed groups go.
    QCoreApplication::processEvents();
    // processEvents alone does not deliver deleteLater requests here, so they are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ShellHarness::QuitApp() {
    // Shutdown needs the live window object, so it runs before StopShell destroys it.
    if (app) app->Shutdown();
    StopShell();
}

bool ShellHarness::RestartShell(const std::function<void()>& whileDown) {
    window = nullptr;
    shell = nullptr;
    app.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Runs once the old window's pending deletions are done and before the new one exists, so the
    // new shell starts from whatever this changes.
    if (whileDown) whileDown();
    SceneNavigation::Reset();
    return LoadWindow();
}

void ShellHarness::OpenGroup(const QString& name, int frames) {
    shell->OpenScene(name);
    Frames(frames);
}

void ShellHarness::PointAtNoService() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The number is read before the close, since a closed
    // server reports 0.
    probe.listen(QHostAddress::LocalHost, 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    BuildSettings::Set(QStringLiteral("middleware_base_url"), base + QStringLiteral("/api/v1/"));
    BuildSettings::Set(QStringLiteral("account_base_url"), base + QStringLiteral("/account"));
    AppPrefs::SetMediaServer(base + QStringLiteral("/media"));
}

void ShellHarness::StoreOneFreshChannel() {
    DbHelper& db = DbHelper::GetInstance();
    db.ClearDatabase();
    // The ids tie the rows together: 7 is the group, 11 the channel made active below, and 110 the
    // key the programme is stored under.
    if (!db.SaveLineUp({GroupModel{7, 1, "G", ""}}, {ChannelModel{11, 110, 1, "C", "", "", false, true, 7, 1}}))
        qFatal("the test line-up was not stored");
    auto writer = db.BeginEpgStore();
    writer->Add(110, "Show", "", 1000, 2000, 1000);
    if (!writer->Commit()) qFatal("the test guide was not stored");
    ChannelPrefs::SetActiveChannelId(11);
    ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
    ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());
}

void ShellHarness::Frames(int n) {
    for (int i = 0; i < n; ++i) time.Frame();
}

bool ShellHarness::RunUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer wall;
    wall.start();
    // The condition is tested before the clock, so one that already holds returns true without a
    // frame.
    while (!done()) {
        if (wall.elapsed() > timeoutMs) return false;
        time.Frame();
        // The condition never holds, so the wait lasts its full 4 ms and gives real-time work its
        // turn between frames.
        WaitUntil([] { return false; }, 4);
    }
    return true;
}

void ShellHarness::Press(int qtKey, bool down, const QString& text, Qt::KeyboardModifiers mods) {
    QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, qtKey, mods, text);
    // sendEvent delivers at once, so the handlers have run on return and the event can live on the
    // stack.
    QCoreApplication::sendEvent(window, &e);
}

void ShellHarness::Tap(int qtKey, const QString& text) {
    Press(qtKey, true, text);
    Press(qtKey, false, text);
}

void ShellHarness::Key(int qtKey, const QString& text) {
    Tap(qtKey, text);
    Frames(2);
}

ShellHarness::FrameTimes ShellHarness::RenderedFrame() {
    FrameTimes times;
    QElapsedTimer total;
    total.start();
    QCoreApplication::processEvents();
    times.events = static_cast<double>(total.nsecsElapsed()) / 1e6;
    time.Clock().Advance(1.0 / 60.0);
    QElapsedTimer step;
    step.start();
    FrameLoop::Instance().Step();
    times.step = static_cast<double>(step.nsecsElapsed()) / 1e6;
    const int before = _swaps;
    QElapsedTimer render;
    render.start();
    // Stops at the first swap. If nothing needs drawing, it gives up after four rounds and
    // `render` holds just their cost.
    for (int i = 0; i < 4 && _swaps == before; ++i) QCoreApplication::processEvents();
    times.render = static_cast<double>(render.nsecsElapsed()) / 1e6;
    times.total = static_cast<double>(total.nsecsElapsed()) / 1e6;
    return times;
}

void ShellHarness::Type(const QString& text) {
    for (const QChar c : text) {
        // Both cases map to one key, "c" and "C" to Key_A + 2, and only the text tells them apart.
        // Other characters go out as Key_unknown with their text.
        int key = Qt::Key_unknown;
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            key = Qt::Key_A + (c.unicode() - 'a');
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            key = Qt::Key_A + (c.unicode() - 'A');
        else if (c.isDigit())
            key = Qt::Key_0 + (c.unicode() - '0');
        else if (c == QLatin1Char(' '))
            key = Qt::Key_Space;
        else if (c == QLatin1Char('@'))
            key = Qt::Key_At;
        else if (c == QLatin1Char('.'))
            key = Qt::Key_Period;
        Press(key, true, QString(c));
        Press(key, false, QString(c));
    }
    Frames(1);
}

void ShellHarness::ClearField() {
    Press(Qt::Key_A, true, {}, Qt::ControlModifier);
    Press(Qt::Key_A, false, {}, Qt::ControlModifier);
    Key(Qt::Key_Delete);
}

std::vector<QQuickItem*> ShellHarness::Items(QQuickItem* root) const {
    std::vector<QQuickItem*> items;
    if (!root) root = window ? window->contentItem() : nullptr;
    if (!root) return items;
    std::vector<QQuickItem*> todo{root};
    while (!todo.empty()) {
        QQuickItem* item = todo.back();
        todo.pop_back();
        items.push_back(item);
        const QList<QQuickItem*> children = item->childItems();
        // Children are pushed last to first so the first is popped next: a root with A (holding
        // a1) and B gives root, A, a1, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back(*it);
    }
    return items;
}

QQuickItem* ShellHarness::Item(const char* name) const {
    if (!window) return nullptr;
    const QLatin1String wanted(name);
    // Hidden items count too, and the first match in tree order wins when a name repeats.
    for (QQuickItem* item : Items())
        if (item->objectName() == wanted) return item;
    return nullptr;
}

bool ShellHarness::Visible(const char* name) const {
    QQuickItem* item = Item(name);
    return item && item->isVisible();
}

bool ShellHarness::Shown(const char* name) const {
    QQuickItem* item = Item(name);
    // isVisible takes hidden parents into account, while opacity is the item's own value.
    return item && item->isVisible() && item->opacity() > 0;
}

bool ShellHarness::Focused(const char* name) const {
    QQuickItem* item = Item(name);
    // Also true for a focus scope that contains the focused item.
    return item && item->hasActiveFocus();
}

QString ShellHarness::Text(const char* name) const {
    QQuickItem* item = Item(name);
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

std::vector<std::pair<QQuickItem*, QRectF>> ShellHarness::VisibleTexts() const {
    std::vector<std::pair<QQuickItem*, QRectF>> texts;
    QQuickItem* canvas = Item("canvas");
    if (!canvas) return texts;
    for (QQuickItem* item : Items(canvas)) {
        // The class is matched by name because QQuickText is not a public Qt type.
        if (!item->inherits("QQuickText") || !item->isVisible() || item->property("text").toString().isEmpty())
            continue;
        if (item->opacity() == 0 || item->width() <= 0) continue;
        // Mapping to the canvas keeps the rectangles independent of the window's size.
        texts.emplace_back(item, item->mapRectToItem(canvas, QRectF(0, 0, item->width(), item->height())));
    }
    return texts;
}

QString ShellHarness::Toast() const {
    SystemCanvas* canvas = shell ? shell->GetSystemCanvas() : nullptr;
    // Empty means no shell, no canvas or no toast showing.
    return canvas && canvas->ToastMessage()->IsActiveSelf() ? canvas->ToastMessage()->Text() : QString();
}

QString ShellHarness::SceneName() const { return shell ? shell->SceneName() : QString(); }

SceneGroup* ShellHarness::Scene() const { return shell ? shell->CurrentScene() : nullptr; }

}  // namespace com::fendo::quib::tv::test
