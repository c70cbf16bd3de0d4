#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// Run after a message dialog has closed; takes nothing, returns nothing.
using SumbitClickCallback = std::function<void()>;

// The modal message with an OK button. The owner's input handling treats the
// visible dialog as blocking. OK closes it 0.1 s later (focus cleared, dialog
// hidden) and then runs the callback given with the message.
class ShowMessageDialog : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString text READ Text NOTIFY textChanged)

public:
    static constexpr const char* OK_BUTTON = "okButton";
    static constexpr double CLOSE_DELAY = 0.1;

    explicit ShowMessageDialog(QObject* parent = nullptr);

    void ShowPanel(const QString& message, SumbitClickCallback onSubmitClicked);
    Q_INVOKABLE void OnButtonOkClick();
    QString Text() const { return _text; }

Q_SIGNALS:
    void textChanged();

protected:
    void OnEnable() override;

private:
    void CloseDialog();

    SumbitClickCallback _onSubmitClicked;
    QString _text;
};

}  // namespace com::fendo::quib::tv
