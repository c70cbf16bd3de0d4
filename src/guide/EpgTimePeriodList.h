#pragma once
#include <QObject>
#include <QStringList>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

// The time header above the guide grid: one label per half hour of the
// window, the local wall-clock time ("HH:mm") of that instant; a label that
// falls on local midnight shows the date instead ("dd.MM.yy"). The labels
// follow the instants, so on the day the clocks change they name what the
// cells under them show (02:00, 02:30, 02:00, 02:30 in the repeated hour).
class EpgTimePeriodList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QStringList labels READ Labels NOTIFY labelsChanged)
    // Distance between two labels, layout units (half an hour of the grid).
    Q_PROPERTY(double labelSpacing READ LabelSpacing NOTIFY labelsChanged)

public:
    static constexpr int LABEL_COUNT = 4;

    explicit EpgTimePeriodList(QObject* parent = nullptr);

    // Relabels for a window that starts at `beginUnixSeconds`.
    void UpdateTime(qint64 beginUnixSeconds);
    QStringList Labels() const { return _epgTimeText; }
    double LabelSpacing() const { return _labelSpacing; }
    void SetLabelSpacing(double spacing);

Q_SIGNALS:
    void labelsChanged();

private:
    QStringList _epgTimeText;
    double _labelSpacing = 0;
};

}  // namespace com::fendo::quib::tv
