// Guide parse: time and peak memory of reading a large "epgall" answer.
//
//   bench_epg_parse [channels=1000] [days=14] [repeat=3]
//
// Generates the answer with the stand-in, then measures each reader. Peak
// memory is the growth of the resident set's high-water mark during the
// phase (reset between phases through /proc/self/clear_refs).
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "api/EpgAllBody.h"
#include "api/EpgAllResponse.h"
#include "api/QuibResponse.h"
#include "standin/StandIn.h"

using namespace com::fendo::quib::tv;

namespace {
long StatusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(strlen(field))).trimmed().split(' ').front().toLong();
    return -1;
}
void ResetPeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

struct Figures {
    double bestMs = 1e18;
    long peakExtraMb = 0;
};

Figures Measure(int repeat, const std::function<void()>& fn) {
    Figures out;
    for (int i = 0; i < repeat; ++i) {
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        fn();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const long peak = StatusKb("VmHWM:");
        out.bestMs = std::min(out.bestMs, ms);
        out.peakExtraMb = std::max(out.peakExtraMb, (peak - before) / 1024);
    }
    return out;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int channels = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int days = argc > 2 ? std::atoi(argv[2]) : 14;
    const int repeat = argc > 3 ? std::atoi(argv[3]) : 3;

    QByteArray bytes;
    {
        quib_standin::Options options;
        options.httpPort = -1;
        options.httpsPort = -1;
        options.channels = channels;
        options.days = days;
        quib_standin::StandIn standin(options);
        const std::string json = standin.EpgAllJson();
        bytes = QByteArray(json.data(), qsizetype(json.size()));
    }
    const QByteArray raw = bytes;  // shared, no copy
    EpgAllBody body(bytes);
    bytes = QByteArray();
    const auto summary = body.ScanAndCount();
    if (summary.result != EpgAllBody::Result::Ok) {
        std::fprintf(stderr, "unreadable guide: %s\n", qPrintable(summary.error));
        return 1;
    }
    std::printf("guide: %d channels, %lld programmes, %.1f MB; resident before measuring: %ld MB\n",
                body.ChannelCount(), body.ProgrammeCount(), double(body.SizeBytes()) / 1e6, StatusKb("VmRSS:") / 1024);

    qint64 sink = 0;
    const Figures scan = Measure(repeat, [&] { sink += body.Scan().programmes; });
    const Figures walk = Measure(repeat, [&] {
        body.ForEachProgramme([&](const EpgProgrammeView& p) {
            sink += p.Begin + qint64(p.Title.size()) + qint64(p.Description.size());
            return true;
        });
    });
    const Figures records = Measure(repeat, [&] {
        auto r = body.ToRecords();
        sink += r ? r->EpgAllList.size() : 0;
    });
    // Reference: Qt's JSON document over the same bytes.
    const Figures qt = Measure(1, [&] {
        const QJsonDocument doc = QJsonDocument::fromJson(raw);
        const QJsonArray list =
            doc.object().value(QLatin1String("response")).toObject().value(QLatin1String("data")).toArray();
        for (const QJsonValue& c : list) sink += c.toObject().value(QLatin1String("epg")).toArray().size();
    });

    std::printf("%-44s %10s %14s\n", "reader", "best ms", "peak extra MB");
    std::printf("%-44s %10.1f %14ld\n", "check pass (Scan: every field, no records)", scan.bestMs, scan.peakExtraMb);
    std::printf("%-44s %10.1f %14ld\n", "stream pass (ForEachProgramme, views)", walk.bestMs, walk.peakExtraMb);
    std::printf("%-44s %10.1f %14ld\n", "records (QuibResponse<EpgAllResponse>)", records.bestMs, records.peakExtraMb);
    std::printf("%-44s %10.1f %14ld\n", "reference: QJsonDocument", qt.bestMs, qt.peakExtraMb);
    std::printf("(checksum %lld)\n", sink);
    std::printf(
        "result: epg_parse check_ms=%.1f stream_ms=%.1f records_ms=%.1f baseline_qjson_ms=%.1f stream_peak_mb=%ld "
        "records_peak_mb=%ld\n",
        scan.bestMs, walk.bestMs, records.bestMs, qt.bestMs, walk.peakExtraMb, records.peakExtraMb);
    return 0;
}
