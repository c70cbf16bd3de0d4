#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>

namespace com::fendo::quib::tv {

// A receiver the sender can connect to: found on the local network or named
// in the "cast_receivers" setting.
struct CastReceiverInfo {
    static constexpr quint16 DEFAULT_PORT = 8009;

    QString id;     // stable key: the receiver's own id when announced, else "host:port"
    QString name;   // friendly name; empty when unknown
    QString model;  // model name; empty when unknown
    QString host;
    quint16 port = DEFAULT_PORT;
    bool fromSetting = false;

    QString Address() const;  // "host:port" ("[v6]:port" for IPv6 addresses)
    QString DisplayName() const { return name.isEmpty() ? Address() : name; }
    bool IsValid() const { return !host.isEmpty() && port != 0; }
    bool operator==(const CastReceiverInfo& other) const { return id == other.id; }

    // Parses "host:port,host:port,..." (IPv6 as "[addr]:port"; the port may be
    // left out for 8009; "Name@host:port" gives the receiver a friendly name).
    // Entries that cannot be read are logged and skipped.
    static QList<CastReceiverInfo> ParseList(const QString& text);
};

}  // namespace com::fendo::quib::tv
