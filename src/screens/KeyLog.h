#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// A label with the code and name of the last key pressed ("27: Escape"), to
// learn what a remote control sends. Codes above 1000 are not shown.
class KeyLog : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString text READ Text NOTIFY textChanged)

public:
    static constexpr int MAX_CODE = 1000;

    explicit KeyLog(QObject* parent = nullptr);

    void SetText(const QString& msg);
    QString Text() const { return _keyLogText; }

Q_SIGNALS:
    void textChanged();

protected:
    void Update() override;

private:
    QString _keyLogText;
};

}  // namespace com::fendo::quib::tv
