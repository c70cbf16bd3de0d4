#pragma once
#include <QString>

namespace com::fendo::quib::tv {

// One stored media file of the news feed; the database assigns the id.
class LongRssFeedModel {
public:
    int Id = 0;
    QString FilePath;

    LongRssFeedModel() = default;
    explicit LongRssFeedModel(QString filePath) : FilePath(std::move(filePath)) {}

    bool operator==(const LongRssFeedModel&) const = default;
};

}  // namespace com::fendo::quib::tv
