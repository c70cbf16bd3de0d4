#pragma once
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

// Paints a layout node with the accent colour when it starts (views call
// ColorSchemeElement.paint(item) from Component.onCompleted). The first kind
// the node is, in this order, takes the colour: a text (red, green, blue;
// the text's own alpha stays), a channel or group row
// (SetDeselectedTextColor), a guide cell (SetSelectedBackgroundColor), a
// focus text style (SetMainColor), a focus image style (SetColors), a button
// (normal, highlighted and pressed colours, each keeping its alpha), a
// picture or coloured surface (its colour, keeping its alpha). Other nodes
// are left alone. Nodes are painted once; a later change is not followed.
class ColorSchemeElement : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ColorScheme)
    QML_SINGLETON
public:
    using QObject::QObject;
    // What the node was painted as ("text", "channelItem", ..., "picture"), or "" when left alone.
    Q_INVOKABLE static QString Paint(QObject* node);
    static QString Paint(QObject* node, const QColor& mainColor);

    static QColor WithAlphaOf(const QColor& main, const QColor& own);
};

}  // namespace com::fendo::quib::tv
