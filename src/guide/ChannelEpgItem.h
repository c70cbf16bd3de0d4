#pragma once
#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "storage/ChannelModel.h"

namespace com::fendo::quib::tv {

class ChannelItem;
class EpgItem;
class PictureElement;
class TvGuidePanel;

// One row of the guide grid: a channel (number and logo, in a ChannelItem
// like the rows of the player's channel list) and its
// programmes in the guide's two-hour window, as cells laid out left to
// right with widths proportional to their length. Where the guide has a gap
// a blank cell fills it; a window without programmes of the channel shows
// the empty label instead of cells.
//
// The row is a list model of its cells, in layout order (programme and
// blank cells interleaved), so the view only places what the row computed:
//   title, x, width (layout units), blank, selected, past, now, cell.
// Row objects are recycled by the guide's row list: ScrollCellIndex binds a
// row to another channel and rebuilds its cells from the database.
class ChannelEpgItem : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("player/ChannelItem.h")
    Q_MOC_INCLUDE("storage/PictureElement.h")
    Q_PROPERTY(int position READ Position NOTIFY boundChanged)
    Q_PROPERTY(bool bound READ IsBound NOTIFY boundChanged)
    Q_PROPERTY(double rowY READ RowY NOTIFY boundChanged)
    Q_PROPERTY(QString channelNumber READ ChannelNumber NOTIFY boundChanged)
    Q_PROPERTY(QString channelName READ ChannelName NOTIFY boundChanged)
    Q_PROPERTY(QString channelInitials READ ChannelInitials NOTIFY boundChanged)
    Q_PROPERTY(PictureElement* logo READ LogoObject CONSTANT)
    Q_PROPERTY(ChannelItem* channelItem READ ChannelItemObject CONSTANT)
    Q_PROPERTY(bool channelSelected READ IsChannelSelected NOTIFY channelSelectedChanged)
    Q_PROPERTY(bool empty READ IsEmpty NOTIFY cellsChanged)
    Q_PROPERTY(QString emptyText READ EmptyText CONSTANT)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        XRole,
        WidthRole,
        BlankRole,
        SelectedRole,
        PastRole,
        NowRole,
        CellRole,
    };
    // One entry of the row's layout: a programme cell or a blank cell.
    struct Cell {
        EpgItem* item = nullptr;  // none for a blank cell
        qint64 begin = 0;         // unix seconds, clipped to the window
        qint64 end = 0;
        double x = 0;
        double width = 0;
        bool past = false;
        bool now = false;
    };

    explicit ChannelEpgItem(TvGuidePanel* guide, QObject* parent = nullptr);
    ~ChannelEpgItem() override;

    // ---- Model ----
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // ---- Binding ----
    // Binds the row to channel index `index` of the guide and rebuilds its cells.
    void ScrollCellIndex(int index);
    // The row shows no channel (past the end of the list).
    void Unbind();
    // Rebuilds the cells for the guide's current window.
    void UpdateActiveEpgList() { UpdateEpgItems(); }
    void UpdateEpgItems();
    // Marks the cells that have ended or run at `unixNow`.
    void RefreshTimeFlags(qint64 unixNow);

    // ---- Selection ----
    // Highlights the channel and selects the cell nearest in time.
    void SelectChannelEpg();
    // The cell whose (clipped) begin is nearest to the guide's last
    // selected begin; the earliest of equally near ones.
    void SelectNearEpgItem();
    bool SelectNextEpg();
    bool SelectPreviousEpg();
    void SetSelectedEpg(int position);
    void DeselectChannel();
    // Tap on the channel cell: a second tap on the selected row watches it.
    Q_INVOKABLE void OnChannelItemClick();
    // Makes this the guide's selected row (a tap on it or on one of its cells).
    void SelectChannelOnTouch();
    // Tap on the cell at layout index `cellIndex`.
    Q_INVOKABLE void OnEpgClick(int cellIndex);

    // ---- State ----
    int Position() const { return _position; }
    bool IsBound() const { return _position >= 0; }
    const ChannelModel& Channel() const { return _channelModel; }
    double RowY() const { return _rowY; }
    void SetRowY(double y);
    QString ChannelNumber() const;
    QString ChannelName() const { return _channelModel.Name; }
    QString ChannelInitials() const;
    PictureElement* Logo() const;
    ChannelItem* GetChannelItem() const { return _channelItem; }
    bool IsChannelSelected() const;
    bool IsEmpty() const { return _isEmpty; }
    static QString EmptyText();
    const std::vector<EpgItem*>& EpgItems() const { return _epgItemList; }
    const std::vector<Cell>& Cells() const { return _cells; }
    int SelectedEpgPosition() const { return _selectedEpgPosition; }
    qint64 BeginUnixSeconds() const { return _beginUnixSeconds; }
    qint64 EndUnixSeconds() const { return _endUnixSeconds; }
    TvGuidePanel* Guide() const;
    // Releases the logo and its request (the guide is hidden).
    void ReleaseLogo();
    // Loads the logo again (the guide is shown again).
    void LoadLogo();

    // A cell's look changed.
    void CellChanged(EpgItem* item);

Q_SIGNALS:
    void boundChanged();
    void channelSelectedChanged();
    void cellsChanged();

private:
    PictureElement* LogoObject() const;
    ChannelItem* ChannelItemObject() const;
    void ReplaceCells(std::vector<Cell> cells, std::vector<EpgItem*> items);

    QPointer<TvGuidePanel> _tvGuidePanel;
    ChannelModel _channelModel;
    int _position = -1;
    double _rowY = 0;
    bool _isEmpty = false;
    std::vector<EpgItem*> _epgItemList;
    std::vector<Cell> _cells;
    int _selectedEpgPosition = 0;
    qint64 _beginUnixSeconds = 0;
    qint64 _endUnixSeconds = 0;
    ChannelItem* _channelItem;
};

}  // namespace com::fendo::quib::tv
