/*
 * Finds out at run time, through Qt's meta-object system, how a node can take a colour, and
 * applies it by the first way that fits. Paint() tries the text type, then known recolouring
 * methods, then button colours, then a plain colour property. Nodes therefore need no common base
 * class, but their method signatures and property names must match the strings used here.
 */
#include "device/ColorSchemeElement.h"

#include <QMetaMethod>
#include <QVariant>

#include "device/ColorSchemeManager.h"

namespace com::fendo::quib::tv {

namespace {
bool HasMethod(const QObject* node, const char* signature) {
    return node->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature).constData()) >= 0;
}

bool CallWithColor(QObject* node, const char* name, const QColor& color) {
    // A direct call finishes before this returns. False means the call could not be made, and
    // Paint() then goes on to the next hook.
    return QMetaObject::invokeMethod(node, name, Qt::DirectConnection, Q_ARG(QColor, color));
}

bool HasColorProperty(const QObject* node, const char* name) {
    const int index = node->metaObject()->indexOfProperty(name);
    return index >= 0 && node->metaObject()->property(index).isWritable();
}

void RecolorProperty(QObject* node, const char* name, const QColor& main) {
    const QColor own = node->property(name).value<QColor>();
    node->setProperty(name, ColorSchemeElement::WithAlphaOf(main, own));
}
}  // namespace

QColor ColorSchemeElement::WithAlphaOf(const QColor& main, const QColor& own) {
    // Takes red, green and blue from the main colour and only the alpha from the node: an opaque
    // accent over a half-transparent own colour comes out as the accent at half alpha.
    QColor c = main;
    c.setAlphaF(own.alphaF());
    return c;
}

QString ColorSchemeElement::Paint(QObject* node) {
    if (!node) return {};
    return Paint(node, ColorSchemeManager::AccentColor());
}

QString ColorSchemeElement::Paint(QObject* node, const QColor& m) {
    if (!node) return {};
    // Must come before the generic colour check, since a QQuickText also has a writable `color`
    // and would be reported as a picture.
    if (node->inherits("QQuickText")) {
        RecolorProperty(node, "color", m);
        return QStringLiteral("text");
    }
    const struct {
        const char* signature;
        const char* name;
        const char* kind;
    } hooks[] = {
        {"SetDeselectedTextColor(QColor)", "SetDeselectedTextColor", "channelOrGroupItem"},
        {"SetSelectedBackgroundColor(QColor)", "SetSelectedBackgroundColor", "epgItem"},
        {"SetMainColor(QColor)", "SetMainColor", "buttonTextSelector"},
        {"SetColors(QColor)", "SetColors", "selectableImageColor"},
    };
    for (const auto& hook : hooks) {
        // Hooks receive the colour with its own alpha; what becomes of the node's alpha is up to
        // the method called.
        if (HasMethod(node, hook.signature) && CallWithColor(node, hook.name, m)) return QString::fromLatin1(hook.kind);
    }
    // All three properties are required. A node with only some of them falls through to `color`,
    // and one that has `color` as well keeps it unchanged.
    if (HasColorProperty(node, "normalColor") && HasColorProperty(node, "highlightedColor") &&
        HasColorProperty(node, "pressedColor")) {
        RecolorProperty(node, "normalColor", m);
        RecolorProperty(node, "highlightedColor", m);
        RecolorProperty(node, "pressedColor", m);
        return QStringLiteral("button");
    }
    if (HasColorProperty(node, "color")) {
        RecolorProperty(node, "color", m);
        return QStringLiteral("picture");
    }
    return {};
}

}  // namespace com::fendo::quib::tv
