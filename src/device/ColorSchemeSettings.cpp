/*
 * Reads the accent colour record from JSON held in Qt resources. LoadResource() finds the bytes
 * and FromJson() validates them; both return nothing on failure and leave the choice of a default
 * to the caller.
 */
#include "device/ColorSchemeSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace com::fendo::quib::tv {

std::optional<ColorSchemeSettings> ColorSchemeSettings::FromJson(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonValue main = document.object().value(QStringLiteral("mainColor"));
    if (!main.isObject()) return std::nullopt;
    const QJsonObject c = main.toObject();
    // Red, green and blue must all be numbers, or the record is refused. Only alpha may be absent
    // or of another type, and it then counts as 1, opaque.
    for (const char* key : {"r", "g", "b"})
        if (!c.value(QLatin1String(key)).isDouble()) return std::nullopt;
    const auto channel = [&c](const char* key, double fallback) {
        const QJsonValue v = c.value(QLatin1String(key));
        // Brings channels into the range fromRgbF() accepts: 1.7 becomes 1 and -0.2 becomes 0.
        return std::clamp(v.isDouble() ? v.toDouble() : fallback, 0.0, 1.0);
    };
    ColorSchemeSettings settings;
    settings.mainColor = QColor::fromRgbF(static_cast<float>(channel("r", 0)), static_cast<float>(channel("g", 0)),
                                          static_cast<float>(channel("b", 0)), static_cast<float>(channel("a", 1)));
    return settings;
}

std::optional<ColorSchemeSettings> ColorSchemeSettings::LoadResource(const QString& name) {
    // The QML module's assets carry the record.
    for (const QString& path :
         {QStringLiteral(":/qt/qml/Quib/assets/%1.json").arg(name), QStringLiteral(":/assets/%1.json").arg(name)}) {
        QFile file(path);
        // The first path that opens decides. If its content is not a valid record the result is
        // nothing, and the second path is not tried.
        if (file.open(QIODevice::ReadOnly)) return FromJson(file.readAll());
    }
    return std::nullopt;
}

}  // namespace com::fendo::quib::tv
