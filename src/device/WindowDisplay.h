#pragma once
#include <QList>
#include <QSize>

namespace com::fendo::quib::tv {

// The desktop window as the ratio enforcement and the full-screen toggle see
// it: its size, whether it is full screen, the display's resolutions, and
// setting a resolution.
class WindowDisplay {
public:
    enum class FullScreenMode { Windowed, FullScreenWindow };

    virtual ~WindowDisplay() = default;
    virtual QSize WindowSize() const = 0;
    virtual bool IsFullScreen() const = 0;
    // Ascending; the last entry is the largest.
    virtual QList<QSize> SupportedResolutions() const = 0;
    virtual void SetResolution(const QSize& size, FullScreenMode mode) = 0;
    virtual FullScreenMode CurrentMode() const = 0;

    // The app window's display, set by the shell once the window exists; null before.
    static WindowDisplay* Current() { return CurrentSlot(); }
    static void SetCurrent(WindowDisplay* display) { CurrentSlot() = display; }

private:
    static WindowDisplay*& CurrentSlot() {
        static WindowDisplay* current = nullptr;
        return current;
    }
};

}  // namespace com::fendo::quib::tv
