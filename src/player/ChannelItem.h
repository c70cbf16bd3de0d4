#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "platform/RequestHandle.h"
#include "storage/ChannelModel.h"

namespace com::fendo::quib::tv {

class PictureElement;

// One channel row of a channel list (the player's overlay, the guide): the
// channel number and its logo, with a highlight. The name of the
// highlighted channel is shown by the list, not by the row.
//
// A row is active while it lies in its list's visible window. The first
// activation with a channel shows the number, starts the logo load and
// shows the highlight when the row is selected; each later activation loads
// the logo again; each deactivation aborts the logo request and releases the
// picture, so rows off screen hold no logo memory.
//
// Lists keep only the rows of their window as objects and hand them from
// one list position to another as the window moves (UpdateChannelModel).
class ChannelItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("storage/PictureElement.h")
    Q_PROPERTY(QString positionText READ PositionText NOTIFY channelChanged)
    Q_PROPERTY(QString name READ Name NOTIFY channelChanged)
    Q_PROPERTY(QString initials READ Initials NOTIFY channelChanged)
    Q_PROPERTY(int channelId READ ChannelIdValue NOTIFY channelChanged)
    Q_PROPERTY(bool favorite READ IsFavoriteCopy NOTIFY channelChanged)
    Q_PROPERTY(PictureElement* logo READ LogoObject CONSTANT)
    Q_PROPERTY(bool selected READ IsSelected NOTIFY selectedChanged)
    Q_PROPERTY(QColor numberColor READ NumberColor NOTIFY numberColorChanged)
    Q_PROPERTY(bool active READ IsActive NOTIFY activeChanged)
    Q_PROPERTY(int position READ GetPosition NOTIFY positionChanged)

public:
    using RowHandler = std::function<void(int position)>;

    explicit ChannelItem(QObject* parent = nullptr);
    ~ChannelItem() override;

    const ChannelModel& GetChannelModel() const { return _channelModel; }
    void SetChannelModel(const ChannelModel& model);
    bool IsSelected() const { return _isSelected; }
    void SetSelected(bool selected);

    // Highlight on: background shown, number in the selected colour.
    void OnSelect();
    void OnDeselect();

    // The row's index in its list.
    int GetPosition() const { return _position; }
    void SetPosition(int position);

    // The transparent logo when there is one, else the plain logo.
    void LoadLogo();
    void AbortRequest();
    // Takes another channel: aborts the logo load, shows the new number,
    // clears the logo and loads the new one (when active).
    void UpdateChannelModel(const ChannelModel& model);

    void SetTextColors(const QColor& selected, const QColor& deselected);
    // Colour scheme hook: the deselected colour takes the red, green and
    // blue of `color` and keeps its own alpha.
    Q_INVOKABLE void SetDeselectedTextColor(const QColor& color);

    // Tap and long press: touch mode only; they pass the row's position on.
    Q_INVOKABLE void OnClick();
    Q_INVOKABLE void OnLongClick();
    void SetClickHandlers(RowHandler onClick, RowHandler onLongClick);

    void Activate();
    void Deactivate();
    bool IsActive() const { return _isActive; }
    bool IsLogoRequestPending() const;

    QString PositionText() const { return _positionText; }
    QString Name() const { return _channelModel.Name; }
    QString Initials() const { return InitialsOf(_channelModel.Name); }
    int ChannelIdValue() const { return _channelModel.Id; }
    bool IsFavoriteCopy() const { return _channelModel.Id <= 0; }
    PictureElement* LogoImage() const { return _logoImage; }
    QColor NumberColor() const { return _isSelected ? _textColorSelected : _textColorDeselected; }
    QColor SelectedTextColor() const { return _textColorSelected; }
    QColor DeselectedTextColor() const { return _textColorDeselected; }

    // Up to two letters for a tile that stands in for a missing logo:
    // the first letters of the first two words ("Sport Extra" -> "SE"), or
    // the first two letters of a single word.
    static QString InitialsOf(const QString& name);

Q_SIGNALS:
    void channelChanged();
    void selectedChanged();
    void numberColorChanged();
    void activeChanged();
    void positionChanged();

private:
    PictureElement* LogoObject() const;

    QString _positionText;
    PictureElement* _logoImage;
    QColor _textColorSelected{0x0E, 0x11, 0x16};
    QColor _textColorDeselected{0xF2, 0xF4, 0xF8};
    ChannelModel _channelModel;
    bool _isSelected = false;
    RequestHandlePtr _loadLogoRequest;
    bool _isStarted = false;
    bool _isActive = false;
    int _position = -1;
    RowHandler _onClick;
    RowHandler _onLongClick;
};

}  // namespace com::fendo::quib::tv
