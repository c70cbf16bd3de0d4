#include "ui/TextCase.h"

namespace com::fendo::quib::tv {

namespace {
// Accents written over Greek letters: varia, tonos/oxia, perispomeni, psili, dasia.
bool IsGreekAccent(char16_t c) { return c == 0x0300 || c == 0x0301 || c == 0x0342 || c == 0x0313 || c == 0x0314; }
}  // namespace

QString TextCase::Capitals(const QString& text) {
    const QString upper = text.toUpper();
    bool greek = false;
    for (const QChar c : upper) greek = greek || c.script() == QChar::Script_Greek;
    if (!greek) return upper;
    const QString decomposed = upper.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    bool afterGreek = false;  // the last base letter is Greek
    for (const QChar c : decomposed) {
        if (c.isMark()) {
            if (afterGreek && IsGreekAccent(c.unicode())) continue;
        } else {
            afterGreek = c.script() == QChar::Script_Greek;
        }
        out += c;
    }
    return out.normalized(QString::NormalizationForm_C);
}

}  // namespace com::fendo::quib::tv
