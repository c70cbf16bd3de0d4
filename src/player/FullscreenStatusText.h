#pragma once
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "input/ItemHelper.h"

namespace com::fendo::quib::tv {

// A label that tells whether the application runs full screen: "TRUE" or
// "FALSE" in the text of the element it is attached to (or of `textElement`
// when one is set). Written when it first becomes active, and afterwards in
// each frame in which the state differs from the one last written.
//
// QML: Text { FullscreenStatusText {} }
class FullscreenStatusText : public ItemHelper {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* textElement READ TextElement WRITE SetTextElement NOTIFY textElementChanged)

public:
    explicit FullscreenStatusText(QObject* parent = nullptr);

    QQuickItem* TextElement() const { return _textElement; }
    void SetTextElement(QQuickItem* element);
    // Where the state comes from; default: the element's window, read back
    // from the window (QtWindowDisplay::IsWindowFullScreen).
    void SetFullScreenQuery(std::function<bool()> query) { _isFullScreen = std::move(query); }

Q_SIGNALS:
    void textElementChanged();

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool IsFullScreen() const;
    void Write(bool fullScreen);

    QPointer<QQuickItem> _textElement;
    std::function<bool()> _isFullScreen;
    bool _written = false;
    bool _lastWritten = false;
};

}  // namespace com::fendo::quib::tv
