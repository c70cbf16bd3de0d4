/*
 * Checks the reader that selects the nodes of a feed document by a slash path such as
 * rss/channel/item and returns their text. A refused document gives ok = false, an error text and
 * no nodes, while a sound document without a match is ok with an empty list, so a caller can tell
 * the two apart. The limits act in two ways: too many bytes refuse the document, but too many
 * nodes or too long a text merely trim the result.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "feed/RssReader.h"

namespace com::fendo::quib::tv {
namespace {

std::vector<QString> Texts(const RssReader::Result& r) {
    std::vector<QString> out;
    for (const auto& n : r.nodes) out.push_back(n.text);
    return out;
}

// The document mixes child elements, CDATA, escaped markup, a character reference, an item below a
// different parent and a second channel. Matches from both channels come back in document order.
TEST(RssReaderTest, SelectsTheWholeTextOfEveryNodeAtThePath) {
    const QByteArray doc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<rss version=\"2.0\"><channel><title>T</title>"
        "<item><title>One &amp; <b>two</b></title><description>&lt;img src=http://a/1.jpg &gt;</description></item>"
        "<item><title><![CDATA[Three <raw>]]> &#x1F600;</title></item>"
        "<other><item><title>not at the path</title></item></other>"
        "</channel><channel><item><title>Four</title></item></channel></rss>";
    const RssReader::Limits limits;
    const auto titles = RssReader::Select(doc, QStringLiteral("rss/channel/item/title"), limits);
    ASSERT_TRUE(titles.ok) << titles.error.toStdString();
    // The b element loses its tags but keeps its text, and CDATA keeps its angle brackets as plain
    // characters. The reference becomes one code point beyond 16 bits, hence fromUcs4 for the
    // expected value.
    EXPECT_EQ(Texts(titles), (std::vector<QString>{QStringLiteral("One & two"),
                                                   QStringLiteral("Three <raw> ") + QString::fromUcs4(U"\U0001F600"),
                                                   QStringLiteral("Four")}));
    const auto items = RssReader::Select(doc, QStringLiteral("rss/channel/item"), limits);
    ASSERT_TRUE(items.ok);
    ASSERT_EQ(items.nodes.size(), 3u);
    // Title and description run together with no separator between them.
    EXPECT_EQ(items.nodes[0].text, QStringLiteral("One & two<img src=http://a/1.jpg >"));

    // A root other than rss selects nothing, but is a document.
    const auto other = RssReader::Select("<feed><channel><item>x</item></channel></feed>", "rss/channel/item", limits);
    EXPECT_TRUE(other.ok);
    EXPECT_TRUE(other.nodes.empty());
}

TEST(RssReaderTest, RefusesDocumentTypesEntitiesAndBrokenDocuments) {
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY l0 \"lol\">";
    // Nine levels each refer ten times to the level below, so l9 would grow to 10^9 copies of a
    // three-letter word. The document has to be refused for its document type, before anything
    // expands.
    for (int i = 1; i <= 9; ++i) {
        bomb += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) bomb += "&l" + std::to_string(i - 1) + ";";
        bomb += "\">";
    }
    bomb += "]><rss><channel><item><title>&l9;</title></item></channel></rss>";
    const struct {
        const char* name;
        QByteArray doc;
        const char* error;
    } cases[] = {
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY s SYSTEM \"file:///etc/passwd\">]>"
         "<rss><channel><item><title>&s;</title></item></channel></rss>",
         "document type"},
        {"entity bomb", QByteArray::fromStdString(bomb), "document type"},
        {"external DTD", "<!DOCTYPE rss SYSTEM \"http://127.0.0.1:9/rss.dtd\"><rss><channel/></rss>", "document type"},
        {"undeclared entity", "<rss><channel><item><title>&nbsp;</title></item></channel></rss>", ""},
        {"malformed", "<rss><channel><item><title>broken", "not a readable XML"},
        {"not XML", "{\"json\": true}", "not a readable XML"},
        {"empty", "", "empty"},
        {"blank", "  \n", "empty"},
    };
    for (const auto& tc : cases) {
        const auto r = RssReader::Select(tc.doc, QStringLiteral("rss/channel/item/title"), RssReader::Limits());
        EXPECT_FALSE(r.ok) << tc.name;
        EXPECT_TRUE(r.nodes.empty()) << tc.name;
        EXPECT_TRUE(r.error.contains(QLatin1String(tc.error))) << tc.name << ": " << r.error.toStdString();
    }
}

TEST(RssReaderTest, CapsSizeNodeCountAndText) {
    QByteArray doc = "<rss><channel>";
    // Item i holds 10 + i copies of one letter: ten a, eleven b, twelve c, thirteen d and fourteen
    // e.
    for (int i = 0; i < 5; ++i) doc += "<item>" + QByteArray(10 + i, 'a' + i) + "</item>";
    doc += "</channel></rss>";
    RssReader::Limits limits;
    limits.maxNodes = 3;
    limits.maxTextLength = 11;
    const auto r = RssReader::Select(doc, QStringLiteral("rss/channel/item"), limits);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.nodes.size(), 3u);
    // Five items against a limit of three leave two, which are counted and are not an error.
    EXPECT_EQ(r.dropped, 2);
    // Eleven letters are exactly at the limit and pass. The twelve of the next item are cut to
    // eleven and marked overlong.
    EXPECT_FALSE(r.nodes[1].overlong);
    EXPECT_EQ(r.nodes[1].text, QString(11, QLatin1Char('b')));
    EXPECT_TRUE(r.nodes[2].overlong);
    EXPECT_EQ(r.nodes[2].text, QString(11, QLatin1Char('c')));

    // One byte less than the document's size is the narrowest way to exceed the limit.
    limits.maxBytes = doc.size() - 1;
    const auto big = RssReader::Select(doc, QStringLiteral("rss/channel/item"), limits);
    EXPECT_FALSE(big.ok);
    EXPECT_TRUE(big.error.contains(QLatin1String("over the limit")));
}

}  // namespace
}  // namespace com::fendo::quib::tv
