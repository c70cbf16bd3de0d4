/*
 * Holds the message and byte counts of a waiting dialog and turns them into the fraction and text
 * that QML shows. Setters store the state and signal; Fraction() and ProgressText() compute from
 * it on each read.
 */
#include "ui/DataLoadingDialog.h"

#include <QCoreApplication>
#include <algorithm>

namespace com::fendo::quib::tv {

DataLoadingDialog::DataLoadingDialog(QObject* parent) : UiLayer(parent) {
    SetLayerKind(LayerKind::Dialog);
    SetActive(false);
}

void DataLoadingDialog::SetMessage(const QString& message) {
    if (_message == message) return;
    _message = message;
    Q_EMIT messageChanged();
}

void DataLoadingDialog::SetProgress(qint64 received, qint64 total) {
    _hasProgress = true;
    _received = std::max<qint64>(0, received);
    // Zero counts as unknown as well, which keeps Fraction() from dividing by it.
    _total = total > 0 ? total : -1;
    Q_EMIT progressChanged();
}

void DataLoadingDialog::ClearProgress() {
    if (!_hasProgress) return;
    _hasProgress = false;
    _received = 0;
    _total = -1;
    Q_EMIT progressChanged();
}

// Progress does not carry over into the next showing; the message does.
void DataLoadingDialog::OnDisable() { ClearProgress(); }

double DataLoadingDialog::Fraction() const {
    if (!IsTotalKnown()) return 0.0;
    // Receiving more than announced, say 12 of 10 bytes, still gives 1.0.
    return std::clamp(static_cast<double>(_received) / static_cast<double>(_total), 0.0, 1.0);
}

QString DataLoadingDialog::FormatBytes(qint64 bytes) {
    if (bytes < 1024) return QStringLiteral("%1 B").arg(bytes);
    // The unit is chosen before rounding, so 1048575 bytes read "1024 KB".
    if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg(static_cast<double>(bytes) / 1024.0, 0, 'f', 0);
    return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

QString DataLoadingDialog::ProgressText() const {
    if (!_hasProgress) return QString();
    if (!IsTotalKnown()) return FormatBytes(_received);
    return QCoreApplication::translate("Ui", "%1 of %2").arg(FormatBytes(_received), FormatBytes(_total));
}

}  // namespace com::fendo::quib::tv
