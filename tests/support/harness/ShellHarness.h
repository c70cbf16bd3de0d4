#pragma once
// The app's window under test: Main.qml loaded, the view types registered and
// the shell attached exactly as the app starts (ShellWindow), a fresh input
// layer on a fake controller (quits counted, never the process), manual frame
// time, and keys and text sent to the window. Scene tests derive their
// fixture from it (with ::testing::Test) and call StartShell in SetUp;
// benchmarks keep one as a local. Test data (database rows, build settings,
// stand-in) is the fixture's own and is set before StartShell.
#include <QRectF>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "../../input/InputTestSupport.h"
#include "TestEnv.h"
#include "shell/ShellWindow.h"

class QQuickItem;
class QQuickWindow;

namespace com::fendo::quib::tv {
class AppInputWrapper;
class AppShell;
class MainNavigation;
class SceneGroup;
}  // namespace com::fendo::quib::tv

namespace com::fendo::quib::tv::test {

class ShellHarness {
public:
    ShellHarness();
    virtual ~ShellHarness();

    // The input layer, then the window (at `size`, or Main.qml's own), the
    // shell attached, two frames. False when Main.qml did not load.
    bool StartShell(QSize size = {});
    // The window, the shell and its group go, then the input layer; late
    // answers and deferred deletes drain. Safe to call twice.
    void StopShell();
    // The app's own end (ShellWindow::Shutdown: running stores cancelled,
    // window and groups gone, the database's writes done and its file
    // closed, the settings written), then what StopShell does.
    void QuitApp();
    // A restart of the app: window, shell and groups go, `whileDown` runs,
    // and they come again (the input layer stays); no group is opened.
    bool RestartShell(const std::function<void()>& whileDown = {});
    // Replaces the group ("SplashScene", "AuthScene", "MainScene"), then `frames` frames.
    void OpenGroup(const QString& name, int frames = 3);
    void OpenGroup(const char* name, int frames = 3) { OpenGroup(QString::fromLatin1(name), frames); }

    // A line-up of one channel (row 11, number 1, active) with one programme,
    // stamped fresh: the main group opens on home without a loading dialog.
    static void StoreOneFreshChannel();
    // Points the service and media addresses at a loopback port nobody
    // listens on: every request fails at once (benchmarks that need no service).
    static void PointAtNoService();

    void Frames(int n);
    // Frames on manual time while network and decoder work goes on in real
    // time, until `done` or `timeoutMs` of real time.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000);

    // One key event to the window.
    void Press(int qtKey, bool down, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // A key pressed and released (no frame).
    void Tap(int qtKey, const QString& text = {});
    // A key pressed and released between frames, then two frames.
    void Key(int qtKey, const QString& text = {});
    // Types the characters (letters, digits, space, "@", "."), then one frame.
    void Type(const QString& text);
    // Clears the focused text field (select all, delete).
    void ClearField();

    // The item of that objectName, searched through the visual tree (the
    // items a Repeater or Loader makes are not QObject children of the window).
    QQuickItem* Item(const char* name) const;
    // Every item under `root` (the window's content when null), visual tree order.
    std::vector<QQuickItem*> Items(QQuickItem* root = nullptr) const;
    bool Visible(const char* name) const;
    // Visible and not faded out.
    bool Shown(const char* name) const;
    bool Focused(const char* name) const;
    // The item's "text" ("<missing>" when there is none of that name).
    QString Text(const char* name) const;
    // Every shown text of the layout (visible, not faded out, not empty) with
    // its rectangle in layout units (1920 x 1080).
    std::vector<std::pair<QQuickItem*, QRectF>> VisibleTexts() const;
    // The toast's text while it shows.
    QString Toast() const;

    // A frame as the app runs it, for benchmarks: queued events, the clock a
    // frame on, the frame loop's step, then the window's render (the basic
    // render loop renders on the update request the step posted). In ms.
    struct FrameTimes {
        double events = 0, step = 0, render = 0, total = 0;
    };
    FrameTimes RenderedFrame();
    // The frames the window has drawn.
    int Swaps() const { return _swaps; }

    QString SceneName() const;
    SceneGroup* Scene() const;
    template <typename T>
    T* SceneAs() const {
        return qobject_cast<T*>(Scene());
    }

    ManualTime time;
    FakeControllerSource pad;
    std::unique_ptr<AppInputWrapper> input;
    std::unique_ptr<ShellWindow> app;
    AppShell* shell = nullptr;
    QQuickWindow* window = nullptr;
    int quits = 0;

private:
    bool LoadWindow();
    QSize _size;
    std::atomic<int> _swaps{0};
};

}  // namespace com::fendo::quib::tv::test
