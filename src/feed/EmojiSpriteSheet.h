#pragma once
#include <QImage>
#include <QQuickImageProvider>
#include <QString>

class QQmlEngine;

namespace com::fendo::quib::tv {

// The emoji pictures of headlines. The characters that no font carries, the
// brand emoji and the country flags of the private use area (U+F001 to
// U+F259, see EmojiNameResolver), are drawn here: flags from the colour emoji
// font's own flag (the pair of regional indicators), or, for a region the
// font has no flag for, a tile with its two letters. Standard emoji are drawn
// from the colour emoji font. Served to QML as
// "image://quibemoji/<hex code point>/<pixels>" and placed in a headline at
// the text's size by ToStyledText. Thread-safe (QML asks from its loader
// threads).
class EmojiSpriteSheet : public QQuickImageProvider {
public:
    static constexpr const char* PROVIDER_ID = "quibemoji";
    static constexpr int PICTURE_SIZE = 72;  // pixels of a drawn picture (scaled to the text)
    static constexpr const char* EMOJI_FONT = "Noto Color Emoji";

    EmojiSpriteSheet();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Whether the sheet holds a picture for this character.
    static bool HasPicture(char32_t codePoint);
    // The picture of a sheet character, `pixels` square (null for other characters).
    static QImage Picture(char32_t codePoint, int pixels = PICTURE_SIZE);
    // A standard emoji that the colour emoji font draws (drawn from it as a picture,
    // so the headline's text font never shows a plain glyph in its place).
    static bool IsColourEmoji(char32_t codePoint);
    // Whether the colour emoji font draws this region's flag.
    static bool FontHasFlag(const QString& region);

    // Text for a QML Text in StyledText format: `text` escaped, on one line,
    // with every sheet character as an inline picture `size` units square.
    // Every other character (standard emoji included) stays text.
    static QString ToStyledText(const QString& text, int size);
    // Draws the pictures ToStyledText(text, size) will name, ahead of time
    // (a worker thread may do it: the main thread then only looks them up).
    static void Prepare(const QString& text, int size);

    static void Register(QQmlEngine& engine);
};

}  // namespace com::fendo::quib::tv
