/*
 * Update() picks the focused element and UpdateVerticalScrollPosition() moves the view a fraction
 * of the remaining way towards it. The view is reached through its property names, so this code
 * needs no Flickable type. The offset is measured anew on each call, which slows the movement as
 * the row nears its place.
 */
#include "input/VerticalScrollToSelection.h"

#include <algorithm>

#include "engine/FrameLoop.h"
#include "input/EventSystem.h"

namespace com::fendo::quib::tv {

VerticalScrollToSelection::VerticalScrollToSelection(QObject* parent) : ItemHelper(parent) {}

void VerticalScrollToSelection::SetScrollView(QQuickItem* view) {
    _scrollRect = view;
    Q_EMIT settingsChanged();
}
void VerticalScrollToSelection::SetScrollWindow(QQuickItem* window) {
    _scrollRectWindow = window;
    Q_EMIT settingsChanged();
}
void VerticalScrollToSelection::SetScrollSpeed(double speed) {
    _scrollSpeed = speed;
    Q_EMIT settingsChanged();
}
void VerticalScrollToSelection::SetFollowSelection(bool on) {
    _followSelection = on;
    Q_EMIT settingsChanged();
}

double VerticalScrollToSelection::GetScrollOffset(double position, double listAnchorPosition, double targetLength,
                                                  double maskLength) {
    // With scroll 100, row height 40 and window height 300, a row at 50 gives 140 - 50 = 90
    // (scroll up), one at 200 gives 0, and one at 400 gives 400 - 440 = -40 (scroll down).
    if (position < listAnchorPosition + targetLength) return (listAnchorPosition + targetLength) - position;
    if (position + targetLength > listAnchorPosition + maskLength)
        return (listAnchorPosition + maskLength) - (position + targetLength);
    return 0;
}

void VerticalScrollToSelection::Update() {
    if (!_followSelection || !_scrollRect) return;
    QQuickItem* selection = EventSystem::Instance().CurrentSelected();
    auto* content = _scrollRect->property("contentItem").value<QQuickItem*>();
    if (selection && content && content->isAncestorOf(selection)) UpdateVerticalScrollPosition(selection);
}

void VerticalScrollToSelection::UpdateVerticalScrollPosition(QQuickItem* selection) {
    QQuickItem* view = _scrollRect;
    QQuickItem* window = ScrollWindow();
    if (!view || !window || !selection) return;
    auto* content = view->property("contentItem").value<QQuickItem*>();
    if (!content) return;
    const double contentHeight = view->property("contentHeight").toDouble();
    // The content's origin need not be 0 in a ListView; subtracting it lets row and scroll
    // distances count from the real top.
    const double originY = view->property("originY").toDouble();
    const double viewHeight = view->height();
    const double range = contentHeight - viewHeight;
    // Content that fits has nothing to scroll, and the division by range below needs it above 0.
    if (contentHeight <= 0 || range <= 0) return;

    const double top = selection->mapToItem(content, QPointF(0, 0)).y() - originY;
    const double scroll = view->property("contentY").toDouble() - originY;
    const double offset = GetScrollOffset(top, scroll, selection->height(), window->height());
    if (offset == 0) return;

    const double normalised = 1.0 - std::clamp(scroll / range, 0.0, 1.0);
    // Offset -40, content height 1000, a 0.02 s frame and speed 10 give -0.016; with a range of
    // 700, contentY grows by 11.2.
    const double step = 2.0 * offset / contentHeight * FrameLoop::Instance().DeltaTime() * _scrollSpeed;
    // The first row at the very top still gives a positive offset; the clamp holds the view there.
    const double next = std::clamp(normalised + step, 0.0, 1.0);
    view->setProperty("contentY", originY + (1.0 - next) * range);
}

}  // namespace com::fendo::quib::tv
