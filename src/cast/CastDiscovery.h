#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "cast/CastReceiverInfo.h"

namespace com::fendo::quib::tv {

// The receivers the viewer can choose from: those named in the
// "cast_receivers" setting (for networks without multicast) followed by
// those announced on the local network as "_googlecast._tcp" services
// (mDNS/DNS-SD through the Avahi daemon; friendly name from the "fn" TXT
// record, model from "md", id from "id"). Without an Avahi daemon the
// network part stays empty and one line is logged. The browser works on
// Avahi's own thread; every change reaches this object on its thread.
class CastDiscovery : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")

public:
    explicit CastDiscovery(QObject* parent = nullptr);
    ~CastDiscovery() override;

    // Reads the setting again and starts browsing (once; later calls only
    // refresh the static part).
    void Start();
    void Stop();
    bool IsBrowsing() const;
    // Static receivers first (in the setting's order), then announced ones by name.
    QList<CastReceiverInfo> Receivers() const;

    // A receiver announced on the network (called on this object's thread).
    void AddAnnounced(const CastReceiverInfo& receiver);
    void RemoveAnnounced(const QString& serviceName);

Q_SIGNALS:
    void receiversChanged();

private:
    struct Browser;
    QList<CastReceiverInfo> _static;
    QList<std::pair<QString, CastReceiverInfo>> _announced;  // service name -> receiver
    std::unique_ptr<Browser> _browser;
    bool _started = false;
};

}  // namespace com::fendo::quib::tv
