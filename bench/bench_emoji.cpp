// Emoji shortnames in headlines: EmojiNameResolver::ShortnameToUnicode over
// 10,000 headlines of 200 characters (words, accented letters, clock times,
// standard and flag shortnames, unknown names, emoji beyond U+FFFF), against
// two baselines in the same run: a plain scan for colons over the same text
// (the floor), and the same replacement done with a Unicode-aware regular
// expression and a callback (the textbook way).
//
// Reproduce (from the repository root):
//
//     BUILD_DIR=build/bench JOBS=4 scripts/build --target bench_emoji && build/bench/bench/bench_emoji
//
// Options: --headlines N (10000), --length N (200), --runs N (7).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "feed/EmojiNameResolver.h"

using namespace com::fendo::quib::tv;

// Builds the headlines once from a fixed random seed, then times three passes over those same
// strings in each run: colon count, resolver, regular expression. After the timed runs, the first
// headlines go through both replacements again and the two answers must match exactly. A mismatch
// ends the program with status 1 before the result line is printed, so a result line implies that
// this check passed. The figures in that line are medians over the runs, in milliseconds.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int headlines = 10000, length = 200, runs = 7;
    // Stopping one short of argc guarantees that an option has a value to read, so a trailing
    // option without one is ignored. Text that is not a number reads as 0 and is raised to the
    // minimum.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headlines")
            headlines = std::max(1, std::atoi(argv[++i]));
        else if (a == "--length")
            length = std::max(10, std::atoi(argv[++i]));
        else if (a == "--runs")
            runs = std::max(1, std::atoi(argv[++i]));
    }
    const QStringList pieces = {QStringLiteral("News"),
                                QStringLiteral("of"),
                                QStringLiteral("the"),
                                QStringLiteral("day"),
                                QStringLiteral("Année"),
                                QStringLiteral("Zürich"),
                                QStringLiteral("20:45"),
                                QStringLiteral(":smile:"),
                                QStringLiteral(":heart:"),
                                QStringLiteral(":flag-fr:"),
                                QStringLiteral(":Fire:"),
                                QStringLiteral(":wrench:"),
                                QStringLiteral(":kivro:"),
                                QStringLiteral("12:30:45"),
                                QStringLiteral("match"),
                                QStringLiteral("live"),
                                QString::fromUcs4(U"\U0001F600"),
                                QStringLiteral(":thumbsup:"),
                                QStringLiteral("weather"),
                                QStringLiteral("–")};
    std::mt19937 rng(7);
    std::vector<QString> texts;
    texts.reserve(size_t(headlines));
    for (int h = 0; h < headlines; ++h) {
        QString t;
        // Lengths are in UTF-16 units, so the emoji beyond U+FFFF counts as two. The last piece
        // may overshoot, and the cut below can then leave a partial shortname such as ":thumbs" at
        // the end.
        while (t.size() < length) {
            t += pieces[int(rng() % pieces.size())];
            t += QLatin1Char(' ');
        }
        t.truncate(length);
        if (t.back().isHighSurrogate()) t.chop(1);  // whole characters only: a lone half stops the regular expression
        texts.push_back(t);
    }
    // "12:30:45" contains a match, ":30:", so clock times with seconds also cost a lookup; "20:45"
    // has a single colon and no match.
    const QRegularExpression regex(QStringLiteral(":([-+\\w]+):"), QRegularExpression::CaseInsensitiveOption |
                                                                       QRegularExpression::UseUnicodePropertiesOption);
    std::vector<double> resolve, floor, regexTimes;
    // Takes in a size or count from each pass and is printed at the end, so the timed work has a
    // visible use and can't be optimised away.
    qsizetype sink = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        for (const QString& s : texts) sink += s.count(QLatin1Char(':'));
        floor.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        for (const QString& s : texts) sink += EmojiNameResolver::ShortnameToUnicode(s).size();
        resolve.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        for (const QString& s : texts) {
            QString out;
            qsizetype at = 0;
            // For "x :smile: y" the match spans 2 to 9: "x " is copied, the replacement added, and
            // at becomes 9, leaving " y" for the tail.
            for (auto it = regex.globalMatch(s); it.hasNext();) {
                const auto m = it.next();
                out += QStringView(s).mid(at, m.capturedStart() - at);
                // The whole match is passed, colons included, not the captured name.
                const QString value = EmojiNameResolver::Lookup(m.capturedView());
                // An empty lookup result means an unknown name, which stays in the text as
                // written.
                out += value.isEmpty() ? m.captured() : EmojiNameResolver::ToUnicode(value);
                at = m.capturedEnd();
            }
            out += QStringView(s).mid(at);
            sink += out.size();
        }
        regexTimes.push_back(t.nsecsElapsed() / 1e6);
        std::printf("run %d: resolver %.1f ms, regular expression %.1f ms, colon scan %.2f ms\n", run, resolve.back(),
                    regexTimes.back(), floor.back());
    }
    // Same answers as the regular expression.
    for (size_t i = 0; i < std::min<size_t>(texts.size(), 200); ++i) {
        QString viaRegex;
        qsizetype at = 0;
        for (auto it = regex.globalMatch(texts[i]); it.hasNext();) {
            const auto m = it.next();
            viaRegex += QStringView(texts[i]).mid(at, m.capturedStart() - at);
            const QString value = EmojiNameResolver::Lookup(m.capturedView());
            viaRegex += value.isEmpty() ? m.captured() : EmojiNameResolver::ToUnicode(value);
            at = m.capturedEnd();
        }
        viaRegex += QStringView(texts[i]).mid(at);
        if (viaRegex != EmojiNameResolver::ShortnameToUnicode(texts[i])) {
            std::fprintf(stderr, "headline %zu differs from the regular expression's answer:\n  %s\n  %s\n  %s\n", i,
                         qPrintable(texts[i]), qPrintable(viaRegex),
                         qPrintable(EmojiNameResolver::ShortnameToUnicode(texts[i])));
            return 1;
        }
    }
    // Takes a copy, so sorting leaves the caller's run order alone. Seven runs give index 3, the
    // true middle; four give index 2, the upper of the two middle values. At least one run is
    // needed, which the option minimum ensures.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // ok compares the unrounded median, so 50.04 prints as 50.0 with ok=no. Missing the target
    // does not change the exit status.
    std::printf(
        "result: emoji_resolve headlines=%d chars=%d ms=%.1f regex_ms=%.1f scan_ms=%.2f target_ms=50 ok=%s "
        "(checksum %lld)\n",
        headlines, length, median(resolve), median(regexTimes), median(floor), median(resolve) <= 50 ? "yes" : "no",
        static_cast<long long>(sink % 1000));
    return 0;
}
