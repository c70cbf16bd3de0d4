/*
 * Checks that emoji in a headline become inline pictures and that flag and brand pictures can be
 * drawn. The markup names a picture by its hex code point and its size in pixels; the picture call
 * takes the same two values and returns a square image.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "feed/EmojiNameResolver.h"
#include "feed/EmojiSpriteSheet.h"

namespace com::fendo::quib::tv {
namespace {

QString U(char32_t c) { return QString::fromUcs4(&c, 1); }

TEST(EmojiSpriteSheetTest, HeadlineMarkupEscapesTextAndPlacesPicturesAtTextSize) {
    const QString markup = EmojiSpriteSheet::ToStyledText(
        QStringLiteral("A & <b>\"x\"</b>\nnext ") + U(0xF082) + U(0xF001) + U(0x1F600) + QChar(0xFE0F) + U(0xF0FF), 32);
    // The result is styled text, so a tag in a headline would act as markup if it were not
    // escaped. The line break becomes a space.
    EXPECT_TRUE(markup.startsWith(QLatin1String("A &amp; &lt;b&gt;&quot;x&quot;&lt;/b&gt; next ")))
        << markup.toStdString();
    EXPECT_TRUE(markup.contains(QLatin1String("<img src=\"image://quibemoji/f082/32\" width=\"32\" height=\"32\"")));
    EXPECT_TRUE(markup.contains(QLatin1String("image://quibemoji/f001/32")));
    EXPECT_FALSE(markup.contains(QChar(0xFE0F))) << "the picture is the emoji presentation";
    EXPECT_TRUE(markup.endsWith(U(0xF0FF))) << "a private character outside the sheet stays text";
    // Flag and brand always give two pictures; 0x1F600 adds a third only if it counts as a colour
    // emoji.
    EXPECT_EQ(markup.count(QLatin1String("<img")), EmojiSpriteSheet::IsColourEmoji(0x1F600) ? 3 : 2);
}

TEST(EmojiSpriteSheetTest, DrawsEveryFlagAndBrandPicture) {
    for (char32_t c = EmojiNameResolver::FIRST_PRIVATE; c <= EmojiNameResolver::LAST_PRIVATE; ++c) {
        const bool sheet = EmojiSpriteSheet::HasPicture(c);
        // The range has gaps: F00A to F00F, for example, end in a letter, so they are no flags and
        // must report no picture.
        EXPECT_EQ(sheet, c <= 0xF002 || !EmojiNameResolver::FlagRegion(c).isEmpty()) << std::hex << uint(c);
        if (!sheet) continue;
        const QImage picture = EmojiSpriteSheet::Picture(c, 24);
        ASSERT_EQ(picture.size(), QSize(24, 24)) << std::hex << uint(c);
        // Something is drawn: not every pixel is transparent.
        bool drawn = false;
        for (int y = 0; y < picture.height() && !drawn; ++y)
            for (int x = 0; x < picture.width() && !drawn; ++x) drawn = qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn) << std::hex << uint(c);
    }
    EXPECT_TRUE(EmojiSpriteSheet::Picture(0x41, 24).isNull());
}

}  // namespace
}  // namespace com::fendo::quib::tv
