#pragma once
#include <QString>

namespace com::fendo::quib::tv {

// Texts set in capitals for labels (group and channel names over the guide).
// Greek capitals carry no accents, so upper-casing keeps none (Qt's
// capitalisation of a font keeps them); German ß becomes SS.
class TextCase {
public:
    static QString Capitals(const QString& text);
};

}  // namespace com::fendo::quib::tv
