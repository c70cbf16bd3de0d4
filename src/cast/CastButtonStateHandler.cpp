/*
 * Keeps the shown picture in step with the connection state and the two configurable sprite names.
 */
#include "cast/CastButtonStateHandler.h"

namespace com::fendo::quib::tv {

CastButtonStateHandler::CastButtonStateHandler(QObject* parent) : QObject(parent) {}

void CastButtonStateHandler::HandleStateChange(bool connected) {
    // Stored before the early return, because the sprite setters pass it back in to choose the
    // picture again.
    _connected = connected;
    const QString image = connected ? _connectedSprite : _disconnectedSprite;
    if (image == _image) return;
    _image = image;
    Q_EMIT imageChanged();
}

void CastButtonStateHandler::SetConnectedSprite(const QString& sprite) {
    if (sprite == _connectedSprite) return;
    _connectedSprite = sprite;
    HandleStateChange(_connected);
    // HandleStateChange is silent when the hidden sprite is replaced, yet connectedSprite itself
    // has changed and uses this signal.
    Q_EMIT imageChanged();
}

void CastButtonStateHandler::SetDisconnectedSprite(const QString& sprite) {
    if (sprite == _disconnectedSprite) return;
    _disconnectedSprite = sprite;
    HandleStateChange(_connected);
    Q_EMIT imageChanged();
}

}  // namespace com::fendo::quib::tv
