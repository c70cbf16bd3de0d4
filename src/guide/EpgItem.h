#pragma once
#include <QColor>
#include <QObject>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

#include "storage/EpgModel.h"

namespace com::fendo::quib::tv {

class ChannelEpgItem;

// One programme cell of a guide row: the programme and the part of it that
// lies inside the guide's window. Selecting a cell highlights it and tells
// the guide screen, which shows its details; the cell does not unhighlight
// the one selected before (the guide does).
class EpgItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString title READ Title CONSTANT)
    Q_PROPERTY(bool selected READ IsSelected NOTIFY changed)
    Q_PROPERTY(QColor selectedBackgroundColor READ SelectedBackgroundColor NOTIFY changed)

public:
    explicit EpgItem(ChannelEpgItem* row);

    void SetEpgModel(const EpgModel& epgModel);
    const EpgModel& Model() const { return _epgModel; }
    QString Title() const { return _title; }
    // The part inside the window, unix seconds.
    qint64 Begin = 0;
    qint64 End = 0;

    void OnSelect();
    void OnDeselect();
    // A tap: on touch devices the row becomes the selected one first.
    Q_INVOKABLE void OnEpgClick();
    bool IsSelected() const { return _selected; }

    // A colour scheme's selection colour: its red, green and blue; the alpha
    // stays the cell's own.
    void SetSelectedBackgroundColor(const QColor& color);
    QColor SelectedBackgroundColor() const { return _backgroundColorSelected; }

    ChannelEpgItem* Row() const { return _row; }

Q_SIGNALS:
    void changed();

private:
    ChannelEpgItem* _row;
    EpgModel _epgModel;
    QString _title;
    bool _selected = false;
    QColor _backgroundColorSelected{0xFF, 0x7A, 0x1A, 0x38};
};

}  // namespace com::fendo::quib::tv
