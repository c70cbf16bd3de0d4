/*
 * Reads and writes a document whose "apps" key holds the ApplicationDTO list, using the one-entry
 * table below directly, without a QuibResponse around it.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/ApplicationDTO.h"
#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// The application-info document (not enveloped).
class ApplicationResponse : public JsonSerializable<ApplicationResponse> {
public:
    QVector<ApplicationDTO> packageList;  // "apps"

    static constexpr auto JsonFields() { return std::make_tuple(JsonKey("apps", &ApplicationResponse::packageList)); }
};

}  // namespace com::fendo::quib::tv
