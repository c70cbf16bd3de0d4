/*
 * Exposes to QML one picture name that follows the cast connection. C++ code reports the
 * connection through HandleStateChange, which picks one of two sprite names; QML may replace
 * either name, and the picture is then chosen again. The three properties share the signal
 * imageChanged.
 */
#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

// The cast button's picture: `connectedSprite` while a receiver is
// connected, `disconnectedSprite` otherwise (names of pictures the view
// draws).
class CastButtonStateHandler : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString image READ Image NOTIFY imageChanged)
    Q_PROPERTY(QString connectedSprite READ ConnectedSprite WRITE SetConnectedSprite NOTIFY imageChanged)
    Q_PROPERTY(QString disconnectedSprite READ DisconnectedSprite WRITE SetDisconnectedSprite NOTIFY imageChanged)

public:
    explicit CastButtonStateHandler(QObject* parent = nullptr);

    void HandleStateChange(bool connected);

    QString Image() const { return _image; }
    QString ConnectedSprite() const { return _connectedSprite; }
    QString DisconnectedSprite() const { return _disconnectedSprite; }
    void SetConnectedSprite(const QString& sprite);
    void SetDisconnectedSprite(const QString& sprite);

Q_SIGNALS:
    void imageChanged();

private:
    QString _connectedSprite = QStringLiteral("cast-connected");
    QString _disconnectedSprite = QStringLiteral("cast-disconnected");
    // Initialised from the member above, so it must stay declared after _disconnectedSprite; the
    // start picture thus matches _connected being false.
    QString _image = _disconnectedSprite;
    bool _connected = false;
};

}  // namespace com::fendo::quib::tv
