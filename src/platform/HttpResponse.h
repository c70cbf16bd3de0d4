#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

namespace com::fendo::quib::tv {

// What a completed request hands to its completion. `received` false means
// there was no response at all (no connection, time-out, TLS failure, a
// body over the size cap, a dropped connection): status and body are then
// empty and `error` says why.
struct HttpResponse {
    enum class BodyKind { Bytes, Image };

    bool received = false;
    int status = 0;        // HTTP status code
    QString reasonPhrase;  // HTTP reason phrase as sent ("" if none)
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;  // raw body bytes (also kept for picture bodies)
    QImage image;     // picture bodies: the decoded picture, null if it could not be decoded
    QString error;    // why there was no response / why a picture is null

    // 200 to 299, or 304.
    bool IsSuccess() const { return received && ((status >= 200 && status <= 299) || status == 304); }
    // The body as UTF-8 text.
    QString Text() const { return QString::fromUtf8(body); }
    // First value of a header, case-insensitive ("" if absent).
    QByteArray Header(const QByteArray& name) const {
        for (const auto& h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
        return {};
    }
};

}  // namespace com::fendo::quib::tv
