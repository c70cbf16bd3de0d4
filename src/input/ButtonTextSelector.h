#pragma once
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "input/ItemHelper.h"

namespace com::fendo::quib::tv {

// Focus styling of a button's label: while the element has the active focus
// the label takes colorSelected (and fontSelected when set), otherwise, and
// whenever the element is hidden, colorDeselected (and fontDeselected).
// The label is `buttonText`, by default the first Text found among the
// element's children when the helper is created. SetMainColor() is the colour
// scheme's hook: it replaces the red, green and blue of colorSelected.
//
// QML: Button { ButtonTextSelector { colorSelected: Theme.accent; colorDeselected: Theme.textPrimary } }
class ButtonTextSelector : public ItemHelper {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor colorSelected READ ColorSelected WRITE SetColorSelected NOTIFY stylesChanged)
    Q_PROPERTY(QColor colorDeselected READ ColorDeselected WRITE SetColorDeselected NOTIFY stylesChanged)
    Q_PROPERTY(QFont fontSelected READ FontSelected WRITE SetFontSelected NOTIFY stylesChanged)
    Q_PROPERTY(QFont fontDeselected READ FontDeselected WRITE SetFontDeselected NOTIFY stylesChanged)
    Q_PROPERTY(QQuickItem* buttonText READ ButtonText WRITE SetButtonText NOTIFY stylesChanged)

public:
    explicit ButtonTextSelector(QObject* parent = nullptr);

    QColor ColorSelected() const { return _colorSelected; }
    void SetColorSelected(const QColor& c);
    QColor ColorDeselected() const { return _colorDeselected; }
    void SetColorDeselected(const QColor& c);
    QFont FontSelected() const { return _fontSelected; }
    void SetFontSelected(const QFont& f);
    QFont FontDeselected() const { return _fontDeselected; }
    void SetFontDeselected(const QFont& f);
    QQuickItem* ButtonText() const { return _buttonText; }
    void SetButtonText(QQuickItem* text);

    Q_INVOKABLE void SetMainColor(const QColor& color);

    // The first Text item below `root` (depth first), or nullptr.
    static QQuickItem* FindText(QQuickItem* root);

    void componentComplete() override;

Q_SIGNALS:
    void stylesChanged();

protected:
    void OnDisable() override;
    void OnTargetChanged(QQuickItem* previous) override;

private:
    void OnFocusChanged();
    void ApplySelected();
    void ApplyDeselected();

    QColor _colorSelected{Qt::white};
    QColor _colorDeselected{Qt::gray};
    QFont _fontSelected;
    QFont _fontDeselected;
    bool _hasFontSelected = false;
    bool _hasFontDeselected = false;
    QPointer<QQuickItem> _buttonText;
};

}  // namespace com::fendo::quib::tv
