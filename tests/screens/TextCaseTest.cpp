/*
 * Runs TextCase::Capitals over a table of mixed Greek and Latin strings and compares the UTF-8
 * result with the expected capitals.
 */
#include <gtest/gtest.h>

#include "ui/TextCase.h"

using namespace com::fendo::quib::tv;

namespace {

TEST(TextCase, CapitalsDropGreekAccentsOnly) {
    const struct {
        const char* text;
        const char* capitals;
    } cases[] = {
        {"Docu World", "DOCU WORLD"},
        {"Ελληνική Τηλεόραση", "ΕΛΛΗΝΙΚΗ ΤΗΛΕΟΡΑΣΗ"},
        {"Ὅμηρος", "ΟΜΗΡΟΣ"},            // breathing and accent
        {"Προϊόντα", "ΠΡΟΪΟΝΤΑ"},        // the dialytika stays
        {"Télé Genève", "TÉLÉ GENÈVE"},  // Latin accents stay
        {"Straße", "STRASSE"},
        {"Café Ελλάδα", "CAFÉ ΕΛΛΑΔΑ"},  // both in one name
        {"", ""},
    };
    // The source text is printed on a mismatch, because one loop covers all the rows.
    for (const auto& c : cases)
        EXPECT_EQ(TextCase::Capitals(QString::fromUtf8(c.text)).toStdString(), std::string(c.capitals)) << c.text;
}

}  // namespace
