#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// A modal waiting dialog with a message line. Its owner shows and hides it.
// When the owner reports progress (SetProgress), a bar shows the share
// received; with an unknown total it shows how much has arrived so far.
class DataLoadingDialog : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString message READ Message NOTIFY messageChanged)
    Q_PROPERTY(bool hasProgress READ HasProgress NOTIFY progressChanged)
    Q_PROPERTY(bool totalKnown READ IsTotalKnown NOTIFY progressChanged)
    Q_PROPERTY(double fraction READ Fraction NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ ProgressText NOTIFY progressChanged)

public:
    explicit DataLoadingDialog(QObject* parent = nullptr);

    Q_INVOKABLE void SetMessage(const QString& message);
    // `total` -1 (or any negative value) when the size is unknown.
    void SetProgress(qint64 received, qint64 total);
    void ClearProgress();

    QString Message() const { return _message; }
    bool HasProgress() const { return _hasProgress; }
    bool IsTotalKnown() const { return _hasProgress && _total > 0; }
    // 0..1 when the total is known, otherwise 0.
    double Fraction() const;
    // "3.4 MB of 12.0 MB", or "3.4 MB" received so far when the total is unknown.
    QString ProgressText() const;
    static QString FormatBytes(qint64 bytes);

Q_SIGNALS:
    void messageChanged();
    void progressChanged();

protected:
    void OnDisable() override;

private:
    QString _message;
    bool _hasProgress = false;
    qint64 _received = 0;
    qint64 _total = -1;
};

}  // namespace com::fendo::quib::tv
