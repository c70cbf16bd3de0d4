#include "platform/MpvFrameRelay.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace com::fendo::quib::tv {

std::shared_ptr<MpvFrameRelay> MpvFrameRelay::Make() {
    return std::shared_ptr<MpvFrameRelay>(new MpvFrameRelay(), [](MpvFrameRelay* r) { r->deleteLater(); });
}

void MpvFrameRelay::Notify() {
    if (_pending.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _pending = false;
            Q_EMIT frameAvailable();
        },
        Qt::QueuedConnection);
}

void MpvFrameRelay::NotifyContextCreated() {
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT contextCreated(); }, Qt::QueuedConnection);
}

}  // namespace com::fendo::quib::tv
