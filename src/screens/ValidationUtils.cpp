/*
 * Matches sign-in texts against anchored regular expressions, each built on first use and kept in
 * a function-local static for later calls. The e-mail pattern is put together from small named
 * pieces in BuildEmailPattern.
 */
#include "screens/ValidationUtils.h"

#include <QRegularExpression>

namespace com::fendo::quib::tv {

namespace {
// \A and \z: the whole text, a trailing newline included, must match.
bool WholeMatch(const QRegularExpression& re, const QString& text) { return re.match(text).hasMatch(); }

QRegularExpression BuildEmailPattern() {
    const QString u = QStringLiteral(R"(\x{00A0}-\x{D7FF}\x{F900}-\x{FDCF}\x{FDF0}-\x{FFEF})");
    const QString atom = QStringLiteral(R"([a-z0-9!#$%&'*+\-/=?^_`{|}~%1]+)").arg(u);
    // Dots may only stand between atoms: "a.b" fits, ".a" and "a..b" do not.
    const QString dotAtom = QStringLiteral(R"(%1(?:\.%1)*)").arg(atom);
    const QString fws = QStringLiteral(R"((?:(?:[ \t]*\r\n)?[ \t]+))");
    // Leaves out the double quote (22) and the backslash (5C), which must be written as a
    // quotedPair inside a quoted part.
    const QString qtext =
        QStringLiteral(R"([\x{01}-\x{08}\x{0B}\x{0C}\x{0E}-\x{1F}\x{7F}\x{21}\x{23}-\x{5B}\x{5D}-\x{7E}%1])").arg(u);
    const QString quotedPair = QStringLiteral(R"(\\[\x{01}-\x{09}\x{0B}\x{0C}\x{0D}-\x{7F}%1])").arg(u);
    const QString quoted = QStringLiteral(R"("(?:%1?(?:%2|%3))*%1?")").arg(fws, qtext, quotedPair);
    const QString end = QStringLiteral("[a-z0-9%1]").arg(u);
    const QString mid = QStringLiteral(R"([a-z0-9\-._~%1]*)").arg(u);
    // One end character, or two with anything from mid between them: "a" and "a-b" fit, "-a" does
    // not.
    const QString label = QStringLiteral("(?:%1|%1%2%1)").arg(end, mid);
    const QString topEnd = QStringLiteral("[a-z%1]").arg(u);
    const QString topLabel = QStringLiteral("(?:%1|%1%2%1)").arg(topEnd, mid);
    const QString pattern = QStringLiteral(R"(\A(?:%1|%2)@(?:%3\.)+%4\.?\z)").arg(dotAtom, quoted, label, topLabel);
    return QRegularExpression(pattern);
}
}  // namespace

bool ValidationUtils::IsUsernameValid(const QString& username) {
    static const QRegularExpression re(QStringLiteral(R"(\A[0-9a-zA-Z_-]+\z)"));
    return WholeMatch(re, username);
}

bool ValidationUtils::IsExpDateValid(const QString& expirationDate) {
    static const QRegularExpression re(QStringLiteral(R"(\A[0-9]{2}/[0-9]{2}\z)"));
    return WholeMatch(re, expirationDate);
}

bool ValidationUtils::IsEmailValid(const QString& email) {
    static const QRegularExpression re = BuildEmailPattern();
    return WholeMatch(re, email);
}

}  // namespace com::fendo::quib::tv
