/*
 * Runs the life of an in-app web page, from its entry in a shared list through loading and fading
 * to its removal. Opening builds the page and hands it the address; the view then reports page
 * starts and ends, which drive the opacity. Closing on request takes two steps: the page is marked
 * as not shown, so that the view can animate, and is destroyed after a delay. Both the destroy
 * hook and the destructor take it off the list.
 */
#include "screens/QuibWebView.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <algorithm>

#include "engine/Log.h"

namespace com::fendo::quib::tv {

QuibWebView* QuibWebView::OpenInWebView(const QString& url, const QString& title, QObject* parent, bool closeOnPause) {
    auto* page = new QuibWebView(parent);
    page->Load(url, title, closeOnPause);
    return page;
}

QuibWebView::QuibWebView(QObject* parent) : Component(parent) {
    WebPages::Instance().Add(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        OnApplicationPause(state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden);
    });
}

QuibWebView::~QuibWebView() { WebPages::Instance().Remove(this); }

void QuibWebView::Load(const QString& url, const QString& title, bool closeOnPause) {
    _closeOnPause = closeOnPause;
    _titleText = title;
    Q_EMIT titleChanged();
    _url = QUrl(url);
    Log::Info(QStringLiteral("Web page: %1").arg(Log::MaskSecrets(url)));
    Q_EMIT urlChanged();
    _shown = true;
    Q_EMIT shownChanged();
}

void QuibWebView::Start() { SetPageOpacity(0.0); }

void QuibWebView::SetPageOpacity(double opacity) {
    // qFuzzyCompare does not work when one value is 0, so both are shifted by 1: opacity 0 against
    // 0 is compared as 1 against 1.
    if (qFuzzyCompare(1.0 + _opacity, 1.0 + opacity)) return;
    _opacity = opacity;
    Q_EMIT pageOpacityChanged();
}

void QuibWebView::SetCanGoBack(bool canGoBack) {
    if (_canGoBack == canGoBack) return;
    _canGoBack = canGoBack;
    Q_EMIT canGoBackChanged();
}

void QuibWebView::OnPageStarted() {
    if (_closing) return;
    TickAlpha(kFadeSeconds, false);
}

void QuibWebView::OnPageFinished(int statusCode) {
    if (_closing) return;
    Log::Detail("App", QStringLiteral("Web page finished: %1").arg(statusCode));
    TickAlpha(kFadeSeconds, true);
}

void QuibWebView::TickAlpha(double duration, bool fadeIn) {
    // The fade starts from the present opacity, so a load that begins halfway through a fade-in
    // goes down from there without a jump.
    const double from = _opacity;
    const double to = fadeIn ? 1.0 : 0.0;
    auto elapsed = std::make_shared<double>(0.0);
    StartRoutine(
        QStringLiteral("fade"),
        [this, from, to, duration, elapsed](double dt) {
            if (*elapsed >= duration) return true;
            *elapsed += dt;
            // Quadratic ease, capped at 1 for a last step that overshoots. Halfway through the 0.3
            // s k is 0.25, so a fade from 0 to 1 stands at 0.25.
            const double k = std::min(1.0, (*elapsed / duration) * (*elapsed / duration));
            SetPageOpacity(from + (to - from) * k);
            return *elapsed >= duration;
        },
        true);
}

void QuibWebView::GoBackOrClose() {
    if (_canGoBack) {
        Q_EMIT goBackRequested();
    } else {
        Close();
    }
}

void QuibWebView::Close() {
    if (_closing) return;
    // Never reset: from here on page events start no new fade, and a second Close cannot start the
    // delay again.
    _closing = true;
    StopRoutine(QStringLiteral("fade"));
    _shown = false;
    Q_EMIT shownChanged();
    Delay(
        QStringLiteral("close"), kShowHideSeconds, [this] { DestroyPage(); }, true);
}

bool QuibWebView::OnCloseRequested() {
    DestroyPage();
    return true;
}

void QuibWebView::OnApplicationPause(bool paused) {
    if (paused && _closeOnPause) Close();
}

void QuibWebView::DestroyPage() {
    if (IsStarted() || IsActiveSelf()) Destroy();
}

void QuibWebView::OnDestroy() {
    WebPages::Instance().Remove(this);
    Q_EMIT closed();
}

WebPages& WebPages::Instance() {
    // Never deleted, so a page destroyed late, during program exit, can still take itself off the
    // list.
    static auto* pages = new WebPages();
    return *pages;
}

QList<QuibWebView*> WebPages::OpenPages() const {
    QList<QuibWebView*> out;
    for (const auto& p : _pages)
        if (p) out << p.data();
    return out;
}

QList<QObject*> WebPages::Pages() const {
    QList<QObject*> out;
    for (const auto& p : _pages)
        if (p) out << p.data();
    return out;
}

void WebPages::Add(QuibWebView* page) {
    _pages.append(page);
    Q_EMIT pagesChanged();
}

void WebPages::Remove(QuibWebView* page) {
    const auto before = _pages.size();
    // Entries whose page is already gone are dropped too. A second call for the same page finds
    // nothing to remove and emits no signal.
    _pages.removeIf([page](const QPointer<QuibWebView>& p) { return p.isNull() || p == page; });
    if (_pages.size() != before) Q_EMIT pagesChanged();
}

bool OpenHyperlinks::OnPointerClick(const QString& link) {
    if (link.isEmpty()) return false;
    Log::Info(QStringLiteral("Opening link in the browser: %1").arg(Log::MaskSecrets(link)));
    return QDesktopServices::openUrl(QUrl(link));
}

}  // namespace com::fendo::quib::tv
