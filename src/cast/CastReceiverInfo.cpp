/*
 * Turns the text of the setting into receiver entries and formats their addresses. ParseList
 * splits at commas and gives each piece to ParseEntry, which separates name, host and port and
 * checks them. The id of a parsed entry is its formatted address, and that id decides which
 * entries count as duplicates.
 */
#include "cast/CastReceiverInfo.h"

#include <QHostAddress>

#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Cast";

// On false, out may already hold the name, so the caller must discard it.
bool ParseEntry(QString entry, CastReceiverInfo& out) {
    // "Name@host:port" names the receiver as the network would.
    const qsizetype at = entry.lastIndexOf(QLatin1Char('@'));
    // The last "@" splits the entry, so a name may contain one: "A@B@tv:8010" gives the name "A@B"
    // and the host "tv".
    if (at >= 0) {
        const QString name = entry.left(at).trimmed();
        if (name.size() > 64) return false;
        for (const QChar c : name)
            if (c.category() == QChar::Other_Control) return false;
        out.name = name;
        entry = entry.mid(at + 1).trimmed();
    }
    QString host;
    QString port;
    if (entry.startsWith(QLatin1Char('['))) {
        const qsizetype close = entry.indexOf(QLatin1Char(']'));
        if (close < 0) return false;
        host = entry.mid(1, close - 1);
        const QString rest = entry.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':'))) return false;
            port = rest.mid(1);
        }
        // Brackets are accepted only around an IPv6 address; "[tv]:8009" is refused.
        if (QHostAddress(host).protocol() != QAbstractSocket::IPv6Protocol) return false;
    } else {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            if (entry.indexOf(QLatin1Char(':'), colon + 1) >= 0) return false;  // bare IPv6 needs brackets
            host = entry.left(colon);
            port = entry.mid(colon + 1);
        } else {
            host = entry;
        }
    }
    if (host.isEmpty()) return false;
    for (const QChar c : host) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(':') ||
              c == QLatin1Char('_')))
            return false;
    }
    quint16 number = CastReceiverInfo::DEFAULT_PORT;
    // An empty port keeps the default, so "tv" and "tv:" both give 8009.
    if (!port.isEmpty()) {
        bool ok = false;
        const uint value = port.toUInt(&ok);
        if (!ok || value == 0 || value > 65535) return false;
        number = static_cast<quint16>(value);
    }
    out.host = host;
    out.port = number;
    // Address reads host and port, so both must be set before this.
    out.id = out.Address();
    out.fromSetting = true;
    return true;
}
}  // namespace

QString CastReceiverInfo::Address() const {
    // The host is stored without brackets; a colon in it marks an IPv6 address.
    const bool v6 = host.contains(QLatin1Char(':'));
    return (v6 ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2")).arg(host).arg(port);
}

QList<CastReceiverInfo> CastReceiverInfo::ParseList(const QString& text) {
    QList<CastReceiverInfo> list;
    const QStringList entries = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& raw : entries) {
        const QString entry = raw.trimmed();
        if (entry.isEmpty()) continue;
        CastReceiverInfo info;
        if (!ParseEntry(entry, info)) {
            Log::Warning(kTag, QStringLiteral("Ignoring cast receiver \"%1\": expected host:port").arg(entry.left(80)));
            continue;
        }
        // "tv" and "tv:8009" share the id "tv:8009", so only the first is kept, with its name.
        if (!list.contains(info)) list.append(info);
    }
    return list;
}

}  // namespace com::fendo::quib::tv
