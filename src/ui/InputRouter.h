#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

#include "ui/Keymap.h"

namespace com::fendo::quib::tv {

class UiLayer;

// What fired in the current frame. The app's source reads the input layer
// (ScreenInput); tests install their own.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual bool Fired(const Trigger& trigger) const = 0;
};

// Hands each frame's actions to the layers, from the top of the layer stack
// down (see UiLayer for the order). A layer that accepts keys runs the
// command of the first row of its keymap whose trigger fired and was not
// taken by a layer above; a blocking layer that is shown takes every trigger
// still untaken, whether its keymap names it or not. The step runs once per
// frame, after the frame's Start()s and before any Update(), so a command
// that shows another layer never has that layer handle the same key.
class InputRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    // Who took a trigger that fired in the last dispatch.
    struct Route {
        Trigger trigger;
        QString layer;     // the layer's objectName
        bool ran = false;  // false: taken by a blocking layer without a command
    };

    static InputRouter& Instance();

    // Every layer joins when it is made (UiLayer does this); it leaves when
    // it is destroyed. The layers that have no layer above them in the object
    // tree (screen groups, app-wide layers, a screen made on its own) are the
    // roots of the stack.
    void Add(UiLayer* layer);
    // Replaces the source of fired triggers; null restores the input layer's.
    void SetSource(std::shared_ptr<InputSource> source);

    // The shown layers, topmost first.
    std::vector<UiLayer*> Stack() const;
    // Whether a shown blocking layer lies above `layer`.
    bool IsCovered(const UiLayer* layer) const;

    // One frame's hand-out (the frame loop's input step runs it).
    void Dispatch();
    const std::vector<Route>& LastRoutes() const { return _routes; }
    // The layer that took `trigger` in the last dispatch; empty when none did
    // (or it did not fire).
    QString LastTakenBy(const Trigger& trigger) const;

private:
    InputRouter();

    std::vector<QPointer<UiLayer>> _layers;
    std::shared_ptr<InputSource> _source;
    std::vector<Route> _routes;
};

}  // namespace com::fendo::quib::tv
