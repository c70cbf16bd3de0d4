#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// The toast: a short message that fades in, stays and fades out. The layer
// itself is the toast's layer (its opacity is faded, its activity shows it).
// A new message replaces the current one at once and runs its full time.
class UniToastMessage : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString text READ Text NOTIFY textChanged)

public:
    static constexpr double TOAST_DURATION = 3.0;
    static constexpr double TRANSITION_DURATION = 0.5;

    explicit UniToastMessage(QObject* parent = nullptr);

    Q_INVOKABLE void Show(const QString& message);
    QString Text() const { return _text; }

Q_SIGNALS:
    void textChanged();

private:
    void StopSequence();

    QString _text;
};

}  // namespace com::fendo::quib::tv
