/*
 * Gives web pages a second certificate check against the CAs of the app's own bundle when the
 * engine does not know the issuer. Attach searches below a web view item with Connect, which hangs
 * a sink on the engine view's certificateError signal; the sink then accepts or rejects each
 * reported error. Without QUIB_HAVE_WEBENGINE, Connect always returns false and no sink exists.
 */
#include "screens/WebViewTrust.h"

#include <QPointer>
#include <QQuickItem>
#include <QSslConfiguration>
#include <QSslError>

#include "engine/BuildSettings.h"
#include "engine/Log.h"

#ifdef QUIB_HAVE_WEBENGINE
#include <QtWebEngineCore/qwebenginecertificateerror.h>
#endif

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Web";

#ifdef QUIB_HAVE_WEBENGINE
// Receives one engine view's certificate errors.
class CertificateErrorSink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public Q_SLOTS:
    void OnCertificateError(const QWebEngineCertificateError& error) {
        // The answering calls are not const, so they are made on a copy, which shares its state
        // with the original.
        QWebEngineCertificateError e = error;
        const QString host = e.url().host();
        const bool unknownIssuer = e.type() == QWebEngineCertificateError::CertificateAuthorityInvalid;
        // Only an unknown issuer gets the second check; an expired certificate or a wrong host
        // name is refused without reading the bundle.
        if (unknownIssuer && e.isOverridable() &&
            WebViewTrust::VerifiesWithExtraCas(e.certificateChain(), host, WebViewTrust::BundleCas())) {
            e.acceptCertificate();
            return;
        }
        Log::Warning(kTag,
                     QStringLiteral("Web page refused: certificate of %1 not trusted (%2)").arg(host, e.description()));
        e.rejectCertificate();
    }
};
#endif
}  // namespace

WebViewTrust& WebViewTrust::Instance() {
    static auto* instance = new WebViewTrust();
    return *instance;
}

WebViewTrust::WebViewTrust(QObject* parent) : QObject(parent) {}

QList<QSslCertificate> WebViewTrust::BundleCas() {
    const QString bundle = BuildSettings::CaBundle();
    if (bundle.isEmpty()) return {};
    QList<QSslCertificate> cas = QSslCertificate::fromPath(bundle, QSsl::Pem);
    // Tried only when nothing in the bundle could be read as PEM.
    if (cas.isEmpty()) cas = QSslCertificate::fromPath(bundle, QSsl::Der);
    return cas;
}

bool WebViewTrust::VerifiesWithExtraCas(const QList<QSslCertificate>& chain, const QString& host,
                                        const QList<QSslCertificate>& extraCas) {
    // With no extra CAs the check could only repeat the one that has failed.
    if (chain.isEmpty() || extraCas.isEmpty()) return false;
    // QSslCertificate::verify reads the default configuration's CAs: add the
    // extra ones for this one check (main thread, nothing runs in between).
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration withExtra = saved;
    QList<QSslCertificate> cas = saved.caCertificates();
    for (const QSslCertificate& ca : extraCas)
        if (!cas.contains(ca)) cas.append(ca);
    withExtra.setCaCertificates(cas);
    QSslConfiguration::setDefaultConfiguration(withExtra);
    // Passing the host makes verify also check that the certificate is valid for that name, not
    // just that the chain leads to a known CA.
    const QList<QSslError> errors = QSslCertificate::verify(chain, host);
    // Without this, later connections that use the default configuration would accept the extra
    // CAs too.
    QSslConfiguration::setDefaultConfiguration(saved);
    return errors.isEmpty();
}

bool WebViewTrust::Connect(QObject* root) {
#ifdef QUIB_HAVE_WEBENGINE
    // The engine view hangs below the item as a child item, not always as a child object.
    QList<QObject*> candidates{root};
    // Breadth-first walk over a list that grows while it is read; it goes by index because append
    // may move the elements and break iterators.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (auto* item = qobject_cast<QQuickItem*>(candidates[i]))
            for (QQuickItem* child : item->childItems()) candidates.append(child);
        // A child item is often a child object as well; the test keeps it from being listed again.
        for (QObject* child : candidates[i]->children())
            if (!candidates.contains(child)) candidates.append(child);
    }
    for (QObject* o : candidates) {
        const QMetaObject* meta = o->metaObject();
        const int signal = meta->indexOfSignal("certificateError(QWebEngineCertificateError)");
        if (signal < 0) continue;
        // A view that already has its sink counts as connected, so a repeated search adds no
        // second one.
        if (o->findChild<CertificateErrorSink*>(QString(), Qt::FindDirectChildrenOnly)) return true;
        // The engine view owns the sink, which is destroyed with it.
        auto* sink = new CertificateErrorSink(o);
        const int slot = sink->metaObject()->indexOfSlot("OnCertificateError(QWebEngineCertificateError)");
        // A direct connection runs the slot inside the signal, so the error is answered before the
        // emission returns.
        return QMetaObject::connect(o, signal, sink, slot, Qt::DirectConnection);
    }
#else
    Q_UNUSED(root);
#endif
    return false;
}

void WebViewTrust::Attach(QQuickItem* webView) {
    if (!webView) return;
    if (Connect(webView)) return;
    // The engine view may be made later: look again when the item's children change.
    QPointer<QQuickItem> view(webView);
    // The slot needs its own connection to end it, but that exists only after connect returns; the
    // shared pointer is filled then and outlives this call.
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = connect(webView, &QQuickItem::childrenChanged, this, [this, view, conn] {
        // Goes on listening until an engine view is found, then disconnects itself.
        if (view && Connect(view)) disconnect(*conn);
    });
}

}  // namespace com::fendo::quib::tv

#include "WebViewTrust.moc"
