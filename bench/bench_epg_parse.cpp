// Guide parse: time and peak memory of reading a large "epgall" answer.
//
//   bench_epg_parse [channels=1000] [days=14] [repeat=3]
//       [--guide-style plain|realistic] [--piece BYTES] [--no-records]
//
// Generates the answer with the stand-in (the plain test guide unless
// --guide-style realistic), then measures each reader. The streaming reader
// is measured on the whole body and fed in pieces of --piece bytes (16 KiB:
// what the download hands it). --no-records leaves out the record readers
// (the realistic guide's records take GBs). Peak memory is the growth of the
// resident set's high-water mark during the phase (reset between phases
// through /proc/self/clear_refs).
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
#include "api/EpgStreamReader.h"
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
    int numbers[3] = {1000, 14, 3};  // channels, days, repeat
    int positional = 0;
    quib_standin::GuideStyle style = quib_standin::GuideStyle::Plain;
    size_t piece = 16 << 10;
    bool withRecords = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--guide-style" && i + 1 < argc)
            style = std::string(argv[++i]) == "realistic" ? quib_standin::GuideStyle::Realistic
                                                          : quib_standin::GuideStyle::Plain;
        else if (a == "--piece" && i + 1 < argc)
            piece = size_t(std::max(1, std::atoi(argv[++i])));
        else if (a == "--no-records")
            withRecords = false;
        else if (positional < 3)
            numbers[positional++] = std::atoi(a.c_str());
    }
    const int channels = numbers[0], days = numbers[1], repeat = std::max(1, numbers[2]);

    QByteArray bytes;
    {
        quib_standin::Options options;
        options.httpPort = -1;
        options.httpsPort = -1;
        options.channels = channels;
        options.days = days;
        options.guideStyle = style;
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
    // As the download hands the body over: in pieces, entries assembled.
    const Figures pieces = Measure(repeat, [&] {
        EpgStreamReader reader([&](const EpgProgrammeView& p) {
            sink += p.Begin + qint64(p.Title.size()) + qint64(p.Description.size());
            return true;
        });
        const char* at = raw.constData();
        const char* const end = at + raw.size();
        while (at < end) {
            const size_t n = std::min(piece, size_t(end - at));
            if (!reader.Feed(at, n)) break;
            at += n;
        }
        sink += reader.Finish().programmes;
    });
    Figures records{0, 0}, qt{0, 0};  // 0: not measured
    if (withRecords) {
        records = Measure(repeat, [&] {
            auto r = body.ToRecords();
            sink += r ? r->EpgAllList.size() : 0;
        });
        // Reference: Qt's JSON document over the same bytes.
        qt = Measure(1, [&] {
            const QJsonDocument doc = QJsonDocument::fromJson(raw);
            const QJsonArray list =
                doc.object().value(QLatin1String("response")).toObject().value(QLatin1String("data")).toArray();
            for (const QJsonValue& c : list) sink += c.toObject().value(QLatin1String("epg")).toArray().size();
        });
    }
    std::printf("%-44s %10s %14s\n", "reader", "best ms", "peak extra MB");
    std::printf("%-44s %10.1f %14ld\n", "check pass (Scan: every field, no records)", scan.bestMs, scan.peakExtraMb);
    std::printf("%-44s %10.1f %14ld\n", "stream pass (ForEachProgramme, views)", walk.bestMs, walk.peakExtraMb);
    std::printf("%-44s %10.1f %14ld\n", "stream pass fed in pieces (as downloaded)", pieces.bestMs, pieces.peakExtraMb);
    std::printf("%-44s %10.1f %14ld\n", "records (QuibResponse<EpgAllResponse>)", records.bestMs, records.peakExtraMb);
    std::printf("%-44s %10.1f %14ld\n", "reference: QJsonDocument", qt.bestMs, qt.peakExtraMb);
    std::printf("(checksum %lld)\n", sink);
    std::printf(
        "result: epg_parse check_ms=%.1f stream_ms=%.1f pieces_ms=%.1f records_ms=%.1f baseline_qjson_ms=%.1f "
        "stream_peak_mb=%ld "
        "records_peak_mb=%ld\n",
        scan.bestMs, walk.bestMs, pieces.bestMs, records.bestMs, qt.bestMs, walk.peakExtraMb, records.peakExtraMb);
    return 0;
}
