#pragma once
#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace com::fendo::quib::tv {

class ChannelEpgItem;
class TvGuidePanel;

// The guide's recycling list of rows. It keeps only as many row objects as
// fit in its viewport plus one spare (the row that slides in while the list
// scrolls), binds each to a channel index through ScrollCellIndex, can be
// refilled so that an index is the first row, and scrolls with animation to
// make an index the first row. Row objects are reused: when an index leaves
// the rows held, its row object is rebound to the index that came in.
//
// As a model it lists the row objects (role "row"); their order never
// changes, each row says where it stands (rowY, layout units from the top
// of the list's content) and the view shifts the content by contentY.
class GuideRowList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(double contentY READ ContentY NOTIFY contentYChanged)
    Q_PROPERTY(double rowHeight READ RowHeight NOTIFY geometryChanged)
    Q_PROPERTY(double viewportHeight READ ViewportHeight NOTIFY geometryChanged)

public:
    enum Role { RowRole = Qt::UserRole + 1 };
    static constexpr double DEFAULT_ROW_HEIGHT = 96;

    explicit GuideRowList(TvGuidePanel* guide, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Row height and viewport height, layout units. The number of row
    // objects follows the next refill.
    void SetGeometry(double rowHeight, double viewportHeight);
    double RowHeight() const { return _rowHeight; }
    double ViewportHeight() const { return _viewportHeight; }
    // Rows that fit whole in the viewport.
    int FittingRows() const;

    // Number of channels the list shows.
    void SetItemCount(int count);
    int ItemCount() const { return _itemCount; }
    // Makes `first` the first row at once; every row object is bound anew.
    void Refill(int first);
    // Starts scrolling so that `first` becomes the first row, at `speed`
    // layout units per second; Step() moves it on each frame.
    void ScrollTo(int first, double speed);
    // Advances the scroll by `dt` seconds; true when it has arrived.
    bool Step(double dt);
    bool IsScrolling() const { return _scrolling; }
    // The first row once the scroll has ended.
    int TargetFirst() const { return _targetFirst; }

    double ContentY() const { return _contentY; }
    const std::vector<ChannelEpgItem*>& Rows() const { return _rows; }
    // Number of row objects.
    int Count() const { return static_cast<int>(_rows.size()); }

Q_SIGNALS:
    void contentYChanged();
    void geometryChanged();

private:
    void EnsureRowObjects();
    void SetContentY(double y);
    // Rebinds rows so that the indices around contentY are held.
    void Recycle();
    int FirstHeld() const;

    TvGuidePanel* _guide;
    std::vector<ChannelEpgItem*> _rows;
    double _rowHeight = DEFAULT_ROW_HEIGHT;
    double _viewportHeight = DEFAULT_ROW_HEIGHT * 7;
    int _itemCount = 0;
    double _contentY = 0;
    double _targetY = 0;
    double _speed = 0;
    int _targetFirst = 0;
    bool _scrolling = false;
};

}  // namespace com::fendo::quib::tv
