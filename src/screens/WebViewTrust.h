#pragma once
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QtQml/qqmlregistration.h>

#include "engine/QmlModule.h"

class QQuickItem;

class QQmlEngine;
class QJSEngine;

namespace com::fendo::quib::tv {

// Lets the in-app web pages trust the same private CA as the app's own
// requests (the build's "ca_bundle"), and nothing weaker: when the web
// engine cannot place a page's certificate, the page's chain is verified
// again against the system's CAs plus that bundle (validity, host name,
// issuer), and accepted only if that succeeds. Every other certificate
// error is refused.
//
// QML: singleton `WebViewTrust`; `WebViewTrust.Attach(webView)` once per web view.
class WebViewTrust : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE(<QQuickItem>)
public:
    static WebViewTrust& Instance();
    static WebViewTrust* create(QQmlEngine*, QJSEngine*) {
        KeepCppOwnership(&Instance());
        return &Instance();
    }

    // Watches the web view item (or its engine view, once made) for certificate errors.
    Q_INVOKABLE void Attach(QQuickItem* webView);

    // True when `chain` (leaf first) verifies for `host` against the system's
    // CAs plus `extraCas`.
    static bool VerifiesWithExtraCas(const QList<QSslCertificate>& chain, const QString& host,
                                     const QList<QSslCertificate>& extraCas);
    // The build's extra CAs (empty without a bundle).
    static QList<QSslCertificate> BundleCas();

private:
    explicit WebViewTrust(QObject* parent = nullptr);
    bool Connect(QObject* root);
};

}  // namespace com::fendo::quib::tv
