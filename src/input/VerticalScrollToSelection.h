#pragma once
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "input/ItemHelper.h"

namespace com::fendo::quib::tv {

// Keeps a focused row of a vertical scroll view in sight, one smooth step per
// frame. `scrollView` is a Flickable (or ListView), `scrollWindow` its visible
// window (by default the scroll view itself). With followSelection on, the
// step runs every frame for the focused element when it lies in the scroll
// view's content; otherwise the owner calls UpdateVerticalScrollPosition().
//
// The step: with top = the row's distance from the top of the content, h its
// height, window the window's height and scroll how far the content is
// scrolled down, GetScrollOffset(top, scroll, h, window) is positive when the
// row is within one row of the top (or above it), negative when it reaches
// below the window, else 0. The normalised position (1 = top, 0 = bottom)
// grows by 2 * offset / contentHeight * frame time * scrollSpeed.
class VerticalScrollToSelection : public ItemHelper {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* scrollView READ ScrollView WRITE SetScrollView NOTIFY settingsChanged)
    Q_PROPERTY(QQuickItem* scrollWindow READ ScrollWindow WRITE SetScrollWindow NOTIFY settingsChanged)
    Q_PROPERTY(double scrollSpeed READ ScrollSpeed WRITE SetScrollSpeed NOTIFY settingsChanged)
    Q_PROPERTY(bool followSelection READ FollowSelection WRITE SetFollowSelection NOTIFY settingsChanged)

public:
    explicit VerticalScrollToSelection(QObject* parent = nullptr);

    QQuickItem* ScrollView() const { return _scrollRect; }
    void SetScrollView(QQuickItem* view);
    QQuickItem* ScrollWindow() const { return _scrollRectWindow ? _scrollRectWindow.data() : _scrollRect.data(); }
    void SetScrollWindow(QQuickItem* window);
    double ScrollSpeed() const { return _scrollSpeed; }
    void SetScrollSpeed(double speed);
    bool FollowSelection() const { return _followSelection; }
    void SetFollowSelection(bool on);

    Q_INVOKABLE void UpdateVerticalScrollPosition(QQuickItem* selection);
    static double GetScrollOffset(double position, double listAnchorPosition, double targetLength, double maskLength);

Q_SIGNALS:
    void settingsChanged();

protected:
    void Update() override;

private:
    QPointer<QQuickItem> _scrollRect;
    QPointer<QQuickItem> _scrollRectWindow;
    double _scrollSpeed = 10;
    bool _followSelection = false;
};

}  // namespace com::fendo::quib::tv
