/*
 * Draws emoji pictures with QPainter and keeps them in one process-wide cache, which the static
 * methods share with the QML image provider. ToStyledText turns a headline into markup whose
 * picture addresses carry a code point and a size; requestImage later reads the two back and looks
 * for the picture under the same key. A picture therefore has to be cached before a loader thread
 * asks for it: Prepare does this ahead of time, and ToStyledText fills in what is still absent.
 * HasPicture decides which characters become pictures, partly by what the installed font can draw,
 * and those font answers are cached too.
 */
#include "feed/EmojiSpriteSheet.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <QThread>

#include "engine/BuildSettings.h"
#include "feed/EmojiNameResolver.h"

namespace com::fendo::quib::tv {

namespace {

const QColor kAccent(0xFF, 0x7A, 0x1A);
const QColor kTile(0x1F, 0x25, 0x30);

// The offset is counted from 'a', so the region must consist of the letters a to z: "fr" gives
// U+1F1E6 + 5 = U+1F1EB and U+1F1E6 + 17 = U+1F1F7.
QString RegionalIndicators(const QString& region) {
    QString out;
    for (QChar letter : region.toLower()) {
        const char32_t c = 0x1F1E6 + (letter.unicode() - 'a');
        out += QString::fromUcs4(&c, 1);
    }
    return out;
}

QFont EmojiFont(int pixels) {
    QFont font(QString::fromLatin1(EmojiSpriteSheet::EMOJI_FONT));
    font.setPixelSize(pixels);
    return font;
}

QImage Blank(int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so without this fill the area around the drawing
    // would show rubbish instead of the headline's background.
    image.fill(Qt::transparent);
    return image;
}

// `scale` is the letters' pixel size as a share of the box height, and it is held at 1 or more
// because Qt accepts only positive pixel sizes. The painter's font and pen stay changed
// afterwards.
void DrawLetters(QPainter& p, const QRectF& box, const QString& letters, const QColor& colour, double scale) {
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(std::max(1, static_cast<int>(box.height() * scale)));
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, letters);
}

QImage DrawBrand(bool life, int pixels) {
    QImage image = Blank(pixels);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A margin of 6% on each side: at 100 pixels the box runs from 6 to 94.
    const QRectF box(pixels * 0.06, pixels * 0.06, pixels * 0.88, pixels * 0.88);
    const QString initial = BuildSettings::ProductName().left(1).toUpper();
    p.setPen(Qt::NoPen);
    p.setBrush(life ? QColor(Qt::white) : kAccent);
    p.drawRoundedRect(box, pixels * 0.22, pixels * 0.22);
    DrawLetters(p, box, initial.isEmpty() ? QStringLiteral("Q") : initial, life ? kAccent : QColor(Qt::white), 0.62);
    if (life) {
        // A small heart in the corner.
        const double s = pixels * 0.30;
        // The heart hangs from the box's top right corner. At 100 pixels s is 30, so o is (65.5,
        // 7.5) and the lower tip, where both curves meet, is at (80.5, 36).
        const QPointF o(box.right() - s * 0.95, box.top() + s * 0.05);
        QPainterPath heart;
        heart.moveTo(o + QPointF(s / 2, s * 0.95));
        heart.cubicTo(o + QPointF(-s * 0.35, s * 0.35), o + QPointF(s * 0.2, -s * 0.25), o + QPointF(s / 2, s * 0.22));
        heart.cubicTo(o + QPointF(s * 0.8, -s * 0.25), o + QPointF(s * 1.35, s * 0.35), o + QPointF(s / 2, s * 0.95));
        p.setBrush(QColor(0xE6, 0x39, 0x46));
        p.drawPath(heart);
    }
    return image;
}

QImage DrawFlag(const QString& region, int pixels) {
    QImage image = Blank(pixels);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, pixels, pixels);
    if (EmojiSpriteSheet::FontHasFlag(region)) {
        p.setFont(EmojiFont(static_cast<int>(pixels * 0.8)));
        p.drawText(box, Qt::AlignCenter, RegionalIndicators(region));
    } else {
        // The fallback tile is a wide rectangle, centred in the square: at 72 pixels it is 66.24
        // by 43.2, and the letters get a pixel size of 26 (43.2 * 0.62, cut to a whole number).
        const QRectF tile(pixels * 0.04, pixels * 0.2, pixels * 0.92, pixels * 0.6);
        p.setPen(QPen(QColor(255, 255, 255, 70), std::max(1.0, pixels * 0.03)));
        p.setBrush(kTile);
        p.drawRoundedRect(tile, pixels * 0.08, pixels * 0.08);
        DrawLetters(p, tile, region.toUpper(), Qt::white, 0.62);
    }
    return image;
}

QImage DrawStandard(char32_t c, int pixels) {
    QImage image = Blank(pixels);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setFont(EmojiFont(static_cast<int>(pixels * 0.82)));
    p.drawText(QRectF(0, 0, pixels, pixels), Qt::AlignCenter, QString::fromUcs4(&c, 1));
    return image;
}

// The code points of the table's standard emoji.
const QSet<char32_t>& StandardEmoji() {
    static const QSet<char32_t> set = [] {
        QSet<char32_t> out;
        for (const auto& row : EmojiNameResolver::Table()) {
            // A value of several parts joined by '-' is not one hexadecimal number, so it reads as
            // 0. That entry does no harm to look-ups, as IsColourEmoji turns away everything below
            // U+00A9 first.
            const uint c = row.value.toUInt(nullptr, 16);
            if (c < EmojiNameResolver::FIRST_PRIVATE || c > EmojiNameResolver::LAST_PRIVATE) out.insert(c);
        }
        return out;
    }();
    return set;
}

// The mutex covers all three maps. Entries are never removed, so every new pair of character and
// pixel size adds a picture that stays until the program ends.
struct Cache {
    QMutex mutex;
    QHash<quint64, QImage> pictures;
    QHash<QString, bool> flags;
    QHash<char32_t, bool> standard;
};

Cache& GetCache() {
    static Cache cache;
    return cache;
}

}  // namespace

EmojiSpriteSheet::EmojiSpriteSheet() : QQuickImageProvider(QQuickImageProvider::Image) {}

bool EmojiSpriteSheet::HasPicture(char32_t c) {
    return c == EmojiNameResolver::BRAND_EMOJI || c == EmojiNameResolver::BRAND_LIFE_EMOJI ||
           !EmojiNameResolver::FlagRegion(c).isEmpty() || IsColourEmoji(c);
}

bool EmojiSpriteSheet::IsColourEmoji(char32_t c) {
    // Keeps digits, '#' and other plain characters as text, even where the emoji font has glyphs
    // for them.
    if (c < 0xA9) return false;
    // Besides the table's emoji, the range U+1F300 to U+1FAFF is let through to the font check, so
    // an emoji written directly in a headline needs no row in the table.
    if (!StandardEmoji().contains(c) && !(c >= 0x1F300 && c <= 0x1FAFF)) return false;
    Cache& cache = GetCache();
    {
        QMutexLocker lock(&cache.mutex);
        const auto it = cache.standard.constFind(c);
        if (it != cache.standard.constEnd()) return *it;
    }
    // No font object outlives this call: fonts go with the application.
    const QRawFont font = QRawFont::fromFont(EmojiFont(48));
    // Qt silently substitutes another font when the requested one is not installed, so the family
    // name is compared before the glyph coverage counts for anything.
    const bool has =
        font.isValid() && font.familyName() == QLatin1String(EMOJI_FONT) && font.supportsCharacter(uint(c));
    // The lock was released while the font was examined. Two threads may both work out the same
    // character, but they store the same answer.
    QMutexLocker lock(&cache.mutex);
    cache.standard.insert(c, has);
    return has;
}

bool EmojiSpriteSheet::FontHasFlag(const QString& region) {
    Cache& cache = GetCache();
    {
        QMutexLocker lock(&cache.mutex);
        const auto it = cache.flags.constFind(region);
        if (it != cache.flags.constEnd()) return *it;
    }
    // The font draws a flag when the pair of regional indicators shapes to one glyph.
    QTextLayout layout(RegionalIndicators(region), EmojiFont(48));
    // A QTextLayout yields glyph runs only after its lines have been created between beginLayout
    // and endLayout.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int glyphs = 0;
    bool emojiFont = true;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        glyphs += static_cast<int>(run.glyphIndexes().size());
        emojiFont = emojiFont && run.rawFont().familyName() == QLatin1String(EMOJI_FONT);
        for (quint32 g : run.glyphIndexes())
            if (g == 0) emojiFont = false;
    }
    // For "fr", a font with the flag yields one glyph for the two indicators; two glyphs mean they
    // were left as separate letters. Glyph 0 is the missing-glyph box, and a run from a substitute
    // font does not count either.
    const bool has = glyphs == 1 && emojiFont;
    QMutexLocker lock(&cache.mutex);
    cache.flags.insert(region, has);
    return has;
}

QImage EmojiSpriteSheet::Picture(char32_t c, int pixels) {
    // The limit of 512 also protects the cache key, whose low 16 bits hold the pixel count.
    if (!HasPicture(c) || pixels <= 0 || pixels > 512) return {};
    Cache& cache = GetCache();
    // The code point sits above the 16 bits of the size: U+F082 at 72 pixels gives 0xF0820048.
    // requestImage builds its key in the same way, so the two must change together.
    const quint64 key = (static_cast<quint64>(c) << 16) | static_cast<quint64>(pixels);
    {
        QMutexLocker lock(&cache.mutex);
        const auto it = cache.pictures.constFind(key);
        if (it != cache.pictures.constEnd()) return *it;
    }
    // The order matters: the brand characters lie inside the private range as well and would be
    // taken for flags if that test came first. HasPicture has already made sure that any other
    // private character here has a region.
    QImage image = c == EmojiNameResolver::BRAND_EMOJI        ? DrawBrand(false, pixels)
                   : c == EmojiNameResolver::BRAND_LIFE_EMOJI ? DrawBrand(true, pixels)
                   : c >= EmojiNameResolver::FIRST_PRIVATE && c <= EmojiNameResolver::LAST_PRIVATE
                       ? DrawFlag(EmojiNameResolver::FlagRegion(c), pixels)
                       : DrawStandard(c, pixels);
    QMutexLocker lock(&cache.mutex);
    cache.pictures.insert(key, image);
    return image;
}

QImage EmojiSpriteSheet::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    bool ok = false;
    const uint c = id.section(QLatin1Char('/'), 0, 0).toUInt(&ok, 16);
    // "<code point>/<pixels>": drawn at the size the text asks for.
    int pixels = id.section(QLatin1Char('/'), 1, 1).toInt();
    // A height requested by QML overrides the size in the address and thus selects a different
    // cache entry.
    if (requestedSize.isValid() && requestedSize.height() > 0) pixels = requestedSize.height();
    if (pixels <= 0) pixels = PICTURE_SIZE;
    QImage image;
    if (ok) {
        // Pictures are drawn on the main thread when a headline is laid out; a loader thread only reads them.
        Cache& cache = GetCache();
        const quint64 key = (static_cast<quint64>(c) << 16) | static_cast<quint64>(pixels);
        {
            QMutexLocker lock(&cache.mutex);
            image = cache.pictures.value(key);
        }
        // Only the main thread may draw on a miss here. A loader thread that finds nothing returns
        // a null image.
        if (image.isNull() && QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            image = Picture(c, pixels);
    }
    if (size) *size = image.size();
    return image;
}

QString EmojiSpriteSheet::ToStyledText(const QString& text, int size) {
    QString out;
    out.reserve(text.size() + 16);
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = s[i];
        char32_t c = ch.unicode();
        qsizetype width = 1;
        if (ch.isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(ch, s[i + 1]);
            width = 2;
        }
        // Tested before the escapes below; '&', '<', '>' and '"' all lie under U+00A9, so no
        // picture can take their place.
        if (c >= 0xA9 && HasPicture(c)) {
            (void)Picture(c, size);  // drawn by now (Prepare) or here: the view's loader only reads it
            out += QStringLiteral("<img src=\"image://%1/%2/%3\" width=\"%3\" height=\"%3\" align=\"middle\">")
                       .arg(QLatin1String(PROVIDER_ID))
                       .arg(static_cast<uint>(c), 0, 16)
                       .arg(size);
            i += width - 1;
            // The picture is the emoji presentation already.
            if (i + 1 < n && s[i + 1].unicode() == 0xFE0F) ++i;
        } else if (c == '&') {
            out += QLatin1String("&amp;");
        } else if (c == '<') {
            out += QLatin1String("&lt;");
        } else if (c == '>') {
            out += QLatin1String("&gt;");
        } else if (c == '"') {
            out += QLatin1String("&quot;");
        } else if (c == '\n' || c == '\r' || c == '\t') {
            out += QLatin1Char(' ');
        } else {
            out += QStringView(s + i, width);
            i += width - 1;
        }
    }
    return out;
}

// Walks the text by the same surrogate and picture rules as ToStyledText. If the rules or the size
// differed, the main thread would have to draw the pictures itself during layout.
void EmojiSpriteSheet::Prepare(const QString& text, int size) {
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i].unicode();
        if (s[i].isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            // Both halves read before the index moves on (the arguments' order is unspecified).
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        if (c >= 0xA9 && HasPicture(c)) (void)Picture(c, size);
    }
}

void EmojiSpriteSheet::Register(QQmlEngine& engine) {
    // The engine takes ownership of the provider. The check keeps a second call from replacing the
    // one already installed.
    if (!engine.imageProvider(QLatin1String(PROVIDER_ID)))
        engine.addImageProvider(QLatin1String(PROVIDER_ID), new EmojiSpriteSheet());
}

}  // namespace com::fendo::quib::tv
