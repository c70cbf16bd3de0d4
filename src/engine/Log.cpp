/*
 * Writes tagged log lines through Qt logging categories that are made on first use and kept for
 * the life of the process. Each log call looks up its tag's category under a mutex and then writes
 * the message unquoted. MaskSecrets is separate: the log methods don't call it, so a caller masks
 * its text first.
 */
#include "engine/Log.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <memory>

namespace com::fendo::quib::tv {

const QLoggingCategory& Log::Category(const char* tag) {
    // Never destroyed: worker threads that a static owner joins at exit (the
    // settings writer, the network thread) may still log during static destruction.
    static auto* mutex = new QMutex;
    static auto* categories =
        new QHash<QString, std::shared_ptr<std::pair<QByteArray, std::unique_ptr<QLoggingCategory>>>>;
    QMutexLocker lock(mutex);
    auto& slot = (*categories)[QString::fromUtf8(tag)];
    // QLoggingCategory keeps the name pointer it is given, so the name bytes are stored beside it
    // and set first. The shared_ptr keeps both at a fixed heap address, so the returned reference
    // stays valid when the hash grows.
    if (!slot) {
        slot = std::make_shared<std::pair<QByteArray, std::unique_ptr<QLoggingCategory>>>();
        slot->first = "quib." + QByteArray(tag).toLower();
        slot->second = std::make_unique<QLoggingCategory>(slot->first.constData(), QtDebugMsg);
    }
    return *slot->second;
}

void Log::Warning(const char* tag, const QString& message) { qCWarning(Category(tag)).noquote() << message; }

void Log::Error(const char* tag, const QString& message) { qCCritical(Category(tag)).noquote() << message; }

#ifndef QUIB_RELEASE_LOG
void Log::Info(const char* tag, const QString& message) { qCInfo(Category(tag)).noquote() << message; }
void Log::Detail(const char* tag, const QString& message) { qCDebug(Category(tag)).noquote() << message; }
void Log::Request(const char* tag, const QString& message) {
    qCDebug(Category(tag)).noquote() << "[request]" << message;
}
#endif

QString Log::MaskSecrets(const QString& text) {
    // key=value pairs whose key names a secret, in queries and bodies
    static const QRegularExpression pairs(
        QStringLiteral(
            R"re(((?:^|[?&;,\s"{])"?(?:[A-Za-z_]*(?:pass(?:word)?|pwd|token|secret|api_?key|apikey|key|auth[A-Za-z_]*|sid|session)[A-Za-z_]*)"?\s*[=:]\s*"?)([^&\s"#,;}]*))re"),
        QRegularExpression::CaseInsensitiveOption);
    // user:password@ in an authority
    static const QRegularExpression userinfo(QStringLiteral(R"re((\b[a-zA-Z][a-zA-Z0-9+.-]*://)[^/@\s]+@)re"));
    QString out = text;
    out.replace(userinfo, QStringLiteral("\\1***@"));
    QString result;
    result.reserve(out.size());
    qsizetype last = 0;
    auto it = pairs.globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        // Group 1 (the key and its separator) is copied and group 2 (the value) is replaced:
        // "?token=abc&x=1" becomes "?token=***&x=1". An empty value stays empty.
        result += out.mid(last, m.capturedStart(2) - last);
        if (m.capturedLength(2) > 0) result += QStringLiteral("***");
        last = m.capturedEnd(2);
    }
    result += out.mid(last);
    return result;
}

}  // namespace com::fendo::quib::tv
