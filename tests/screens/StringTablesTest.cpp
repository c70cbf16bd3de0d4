/*
 * Checks that the translation tables hold every text the program asks for, and that switching the
 * language takes effect. The tables are read directly as XML and compared with each other and with
 * the texts found by scanning the sources, while other tests ask the running Localization object.
 * Both ways are needed: the files show missing entries, and the object shows how names are matched
 * and what happens when a text or language is unknown. The fixture sets English again after each
 * test, because the language is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <map>
#include <set>

#include "TestEnv.h"
#include "ui/Localization.h"
#include "ui/StringConstants.h"

using namespace com::fendo::quib::tv;

namespace {

// context -> source -> translation, from a table under i18n/.
using Table = std::map<QString, std::map<QString, QString>>;

// Relies on the order of elements in a table: the context name comes before its messages, and each
// source before its translation. The last name and source read are kept and used as keys when a
// translation arrives. A file that cannot be opened is reported and gives an empty table.
Table ReadTable(const QString& language) {
    const QString path =
        QDir(QStringLiteral(QUIB_SOURCE_DIR)).absoluteFilePath(QStringLiteral("i18n/quib_%1.ts").arg(language));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    Table table;
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        // Reading the text moves the reader to the closing tag of the same name, so the two
        // comparisons below do not match by accident.
        if (xml.name() == QLatin1String("name")) context = xml.readElementText();
        if (xml.name() == QLatin1String("source")) source = xml.readElementText();
        if (xml.name() == QLatin1String("translation")) table[context][source] = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return table;
}

class StringTables : public ::testing::Test {
protected:
    void TearDown() override { Localization::Instance().SetCurrentLanguage("en"); }
};

TEST_F(StringTables, EveryTermHasATextInEveryLanguage) {
    for (const QString& language : Localization::Instance().EnabledLanguages()) {
        for (const QString& term : StringConstants::AllTerms()) {
            // Kept in a variable because constData points into it, both for the call and for the
            // failure message.
            const QByteArray utf8 = term.toUtf8();
            EXPECT_FALSE(Localization::TranslateIn(language, StringConstants::CONTEXT, utf8.constData()).isEmpty())
                << language.toStdString() << ": " << utf8.constData();
        }
    }
}

TEST_F(StringTables, TheViewsTextsAreCompleteInGermanAndFrench) {
    const Table english = ReadTable("en");
    // Without this check an empty English table would leave the loops below with nothing to do,
    // and the test would pass.
    ASSERT_FALSE(english.empty());
    for (const char* language : {"de", "fr"}) {
        const Table other = ReadTable(language);
        for (const auto& [context, messages] : english) {
            for (const auto& [source, text] : messages) {
                const auto ctx = other.find(context);
                // Stops the test when a context is absent, because the next step looks inside it.
                ASSERT_NE(ctx, other.end()) << language << " lacks context " << context.toStdString();
                const auto it = ctx->second.find(source);
                EXPECT_TRUE(it != ctx->second.end() && !it->second.isEmpty())
                    << language << ": " << context.toStdString() << " / " << source.toStdString();
            }
        }
    }
}

// Every text that a view or the code asks the tables for, with its context:
// qsTranslate("Ctx", "text") in qml/ and QCoreApplication::translate("Ctx", "text") in src/.
std::set<std::pair<QString, QString>> TextsAskedFor() {
    const QDir root(QStringLiteral(QUIB_SOURCE_DIR));
    // The first group is the context and the second the text. An escaped character is taken as a
    // pair, so \" does not end the text early. Only calls with both strings written out match; a
    // text held in a variable is not found. The raw string has its own delimiter because the
    // pattern itself contains a bracket followed by a quote.
    static const QRegularExpression call(QStringLiteral(
        R"re((?:qsTranslate|QCoreApplication::translate)\(\s*"([A-Za-z]+)"\s*,\s*"((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression unicode(QStringLiteral(R"(\\u([0-9A-Fa-f]{4}))"));
    std::set<std::pair<QString, QString>> texts;
    for (const char* folder : {"qml", "src"}) {
        QDirIterator it(root.filePath(QString::fromLatin1(folder)), {"*.qml", "*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QString source = QString::fromUtf8(file.readAll());
            for (auto m = call.globalMatch(source); m.hasNext();) {
                const auto match = m.next();
                QString text = match.captured(2);
                // The escapes the sources use: \uXXXX, \" and \\.
                for (auto u = unicode.match(text); u.hasMatch(); u = unicode.match(text))
                    text.replace(u.capturedStart(), u.capturedLength(), QChar(u.captured(1).toUShort(nullptr, 16)));
                // A source text written as say \"hi\" becomes say "hi", the form a table holds.
                // Other escapes are not converted, so \n would stay as a backslash and a letter.
                text.replace(QStringLiteral("\\\""), QStringLiteral("\""));
                text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
                // A text asked for in several places is kept once per context.
                texts.emplace(match.captured(1), text);
            }
        }
    }
    return texts;
}

TEST_F(StringTables, EveryTextTheViewsAndCodeAskForIsInEveryTable) {
    const auto texts = TextsAskedFor();
    // Guards against a scan that finds nothing, for example because of a wrong folder, which would
    // let the loops pass unchecked.
    ASSERT_GT(texts.size(), 20u);
    for (const char* language : {"en", "de", "fr"}) {
        const Table table = ReadTable(language);
        for (const auto& [context, text] : texts) {
            const auto ctx = table.find(context);
            // The order matters: the context must exist before it is searched, and at would throw
            // for a text that count has not found.
            const bool found = ctx != table.end() && ctx->second.count(text) && !ctx->second.at(text).isEmpty();
            EXPECT_TRUE(found) << language << ": " << context.toStdString() << " / " << text.toStdString();
        }
    }
}

TEST_F(StringTables, SwitchingLanguageChangesEveryTextReadAfterwards) {
    Localization& l10n = Localization::Instance();
    ASSERT_TRUE(l10n.SetCurrentLanguage("en"));
    EXPECT_EQ(StringConstants::TITLE_HELP(), "HELP");
    EXPECT_EQ(StringConstants::CAST_TITLE_ACTIVE_SESSION(), "Casting") << "a key-like term has an English text";

    // Counting starts after English is set. The switch to German makes 1 and the one to French 2,
    // and the refused language must add nothing.
    int changes = 0;
    QObject::connect(&l10n, &Localization::languageChanged, [&] { ++changes; });
    ASSERT_TRUE(l10n.SetCurrentLanguage("de-DE")) << "a region still finds the language";
    EXPECT_EQ(l10n.CurrentLanguage(), "de");
    EXPECT_EQ(StringConstants::TITLE_HELP(), "HILFE");
    EXPECT_EQ(StringConstants::UPDATE_INVTERVAL_HOURS(), "STUNDEN");
    EXPECT_EQ(StringConstants::Get("No such term"), "No such term") << "an untranslated term shows as itself";

    // A language can also be chosen by its own name and is then reported by its code, fr.
    ASSERT_TRUE(l10n.SetCurrentLanguage("Fran\u00e7ais"));
    EXPECT_EQ(StringConstants::TITLE_MY_ACCOUNT(), "MON COMPTE");

    test::LogCapture log;
    EXPECT_FALSE(l10n.SetCurrentLanguage("Klingon"));
    EXPECT_TRUE(log.Contains("Localization for Klingon language doesn't exist."));
    EXPECT_EQ(l10n.CurrentLanguage(), "fr");
    EXPECT_EQ(changes, 2);
}

}  // namespace
