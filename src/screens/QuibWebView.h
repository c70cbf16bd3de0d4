#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "engine/Component.h"
#include "engine/QmlModule.h"

namespace com::fendo::quib::tv {

class WebPages;

// One in-app web page: a page layer with a toolbar (title, back) over the
// screen that opened it. The page fades out while a new page loads and in
// once it has loaded. The QML view (WebPage.qml) hosts the platform web view,
// loads `url`, and reports page events back through the On... calls.
class QuibWebView : public Component {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString title READ Title NOTIFY titleChanged)
    Q_PROPERTY(QUrl url READ Url NOTIFY urlChanged)
    Q_PROPERTY(double pageOpacity READ PageOpacity NOTIFY pageOpacityChanged)
    Q_PROPERTY(bool shown READ IsShown NOTIFY shownChanged)
    Q_PROPERTY(int showHideMs READ ShowHideMs CONSTANT)
    Q_PROPERTY(bool canGoBack READ CanGoBack WRITE SetCanGoBack NOTIFY canGoBackChanged)

public:
    static constexpr double kShowHideSeconds = 0.4;
    static constexpr double kFadeSeconds = 0.3;

    // Creates a page layer inside `parent` (its lifetime follows the parent)
    // and loads `url` in it.
    static QuibWebView* OpenInWebView(const QString& url, const QString& title, QObject* parent, bool closeOnPause);

    explicit QuibWebView(QObject* parent = nullptr);
    ~QuibWebView() override;

    void Load(const QString& url, const QString& title, bool closeOnPause);
    Q_INVOKABLE void GoBackOrClose();
    Q_INVOKABLE void Close();

    // Page events from the view.
    Q_INVOKABLE void OnPageStarted();
    Q_INVOKABLE void OnPageFinished(int statusCode);
    // The web view asks to be closed (Back with no history): closes at once, answers yes.
    Q_INVOKABLE bool OnCloseRequested();
    void OnApplicationPause(bool paused);

    QString Title() const { return _titleText; }
    QUrl Url() const { return _url; }
    double PageOpacity() const { return _opacity; }
    bool IsShown() const { return _shown; }
    bool IsClosing() const { return _closing; }
    bool CloseOnPause() const { return _closeOnPause; }
    int ShowHideMs() const { return static_cast<int>(kShowHideSeconds * 1000); }
    bool CanGoBack() const { return _canGoBack; }
    void SetCanGoBack(bool canGoBack);
    void SetPageOpacity(double opacity);

Q_SIGNALS:
    void titleChanged();
    void urlChanged();
    void pageOpacityChanged();
    void shownChanged();
    void canGoBackChanged();
    void goBackRequested();  // the view goes back one page in its history
    void closed();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void TickAlpha(double duration, bool fadeIn);
    void DestroyPage();

    QString _titleText;
    QUrl _url;
    bool _closeOnPause = false;
    bool _shown = false;
    bool _closing = false;
    bool _canGoBack = false;
    double _opacity = 1.0;
};

// The open pages, for the window to draw above the current screens.
class WebPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QQmlListProperty<QuibWebView> pages READ PageList NOTIFY pagesChanged)

public:
    static WebPages& Instance();
    QList<QObject*> Pages() const;
    QList<QuibWebView*> OpenPages() const;
    QQmlListProperty<QuibWebView> PageList() { return ReadOnlyQmlList<&WebPages::OpenPages>(this); }
    int Count() const { return static_cast<int>(_pages.size()); }

Q_SIGNALS:
    void pagesChanged();

private:
    friend class QuibWebView;
    void Add(QuibWebView* page);
    void Remove(QuibWebView* page);
    QList<QPointer<QuibWebView>> _pages;
};

// Makes links in a rich text label open in the system browser.
class OpenHyperlinks : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    // `link` is the link under the pointer as the text item reports it (empty: none).
    Q_INVOKABLE bool OnPointerClick(const QString& link);
};

}  // namespace com::fendo::quib::tv
