#pragma once
#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// A text console toggled with F1, above every screen group. F1 cycles
// Invisible -> Interactable (the rest of the app is inert, typed text goes
// here) -> Visible (the text stays on screen, the app works again) ->
// Invisible. In Interactable: Backspace removes the last character and,
// held, one more every 0.05 s after 0.5 s; Return appends "\n\r"; Delete
// empties the text; Tab appends four spaces; other keys append what they type.
class ConsolePanel : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("logic object")
    Q_PROPERTY(int consoleState READ State NOTIFY consoleStateChanged)
    Q_PROPERTY(QString consoleText READ ConsoleText NOTIFY consoleTextChanged)
    Q_PROPERTY(bool backgroundVisible READ IsBackgroundVisible NOTIFY consoleStateChanged)
    Q_PROPERTY(QColor backgroundColor READ BackgroundColor NOTIFY consoleStateChanged)
    Q_PROPERTY(double textHeightAdjust READ TextHeightAdjust NOTIFY layoutAdjustChanged)
    Q_PROPERTY(double backgroundHeightAdjust READ BackgroundHeightAdjust NOTIFY layoutAdjustChanged)

public:
    enum class ConsoleState : qint32 { Invisible = 0, Visible = 1, Interactable = 2 };
    Q_ENUM(ConsoleState)

    static constexpr double BACKSPACE_REPEAT_DELAY = 0.5;
    static constexpr double BACKSPACE_REPEAT_INTERVAL = 0.05;

    explicit ConsolePanel(QObject* parent = nullptr);

    int State() const { return static_cast<int>(_consoleState); }
    ConsoleState GetConsoleState() const { return _consoleState; }
    QString ConsoleText() const { return _consoleText; }
    bool IsBackgroundVisible() const { return _consoleState != ConsoleState::Invisible; }
    QColor BackgroundColor() const;
    // Layout nudges of the resize step (layout units, 0 or -1): after Return or
    // Delete the text and then the background shrink by one unit for a frame,
    // which makes their size follow the new text.
    double TextHeightAdjust() const { return _textHeightAdjust; }
    double BackgroundHeightAdjust() const { return _backgroundHeightAdjust; }

    void SetColors(const QColor& interactable, const QColor& disabled);

Q_SIGNALS:
    void consoleStateChanged();
    void consoleTextChanged();
    void layoutAdjustChanged();

private:
    void UpdateKeymap();
    void OnBackspace();
    void NextState();
    void SetText(const QString& text);
    void RemoveLastCharacter();
    void StartResize();

    QString _consoleText;
    QColor _colorInteractable{0x17, 0x1B, 0x22, 0xF0};
    QColor _colorDisabled{0x17, 0x1B, 0x22, 0x99};
    ConsoleState _consoleState = ConsoleState::Invisible;
    double _textHeightAdjust = 0;
    double _backgroundHeightAdjust = 0;
};

}  // namespace com::fendo::quib::tv
