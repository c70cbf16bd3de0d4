#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// A modal message whose button leads to the parameters screen of the main
// group (MainNavigation::OpenParamsOnLoginError).
class GoSettingsDialog : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString messageText READ MessageText NOTIFY messageTextChanged)

public:
    static constexpr const char* BUTTON = "settingsButton";

    explicit GoSettingsDialog(QObject* parent = nullptr);

    Q_INVOKABLE void ShowPanel(const QString& message);
    Q_INVOKABLE void OnButtonClick();
    QString MessageText() const { return _messageText; }

Q_SIGNALS:
    void messageTextChanged();

private:
    QString _messageText;
};

}  // namespace com::fendo::quib::tv
