#pragma once
#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "cast/CastReceiverInfo.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class CastSender;
class PictureElement;

// The device dialog of the casting package: a card over the application
// with its title and the still picture dimmed behind it. Without a session
// it lists the receivers found so far (the list follows discovery while the
// dialog is open) and connects to the one chosen; with one, it names the
// receiver and what plays there and offers Disconnect. Up and Down move the
// highlight, OK acts on it, Back closes; touch works on the rows directly.
class CastDeviceDialog : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("storage/PictureElement.h")
    Q_PROPERTY(QString titleText READ TitleText NOTIFY contentChanged)
    Q_PROPERTY(PictureElement* picture READ PictureObject CONSTANT)
    // Rows: {name, detail, address}.
    Q_PROPERTY(QVariantList receivers READ Receivers NOTIFY receiversChanged)
    Q_PROPERTY(int selectedIndex READ SelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool searching READ IsSearching NOTIFY receiversChanged)
    Q_PROPERTY(bool connecting READ IsConnecting NOTIFY contentChanged)
    Q_PROPERTY(bool connected READ IsConnected NOTIFY contentChanged)
    Q_PROPERTY(QString deviceName READ DeviceName NOTIFY contentChanged)
    Q_PROPERTY(QString playingTitle READ PlayingTitle NOTIFY contentChanged)
    Q_PROPERTY(QString errorText READ ErrorText NOTIFY contentChanged)

public:
    static constexpr const char* DISCONNECT_BUTTON = "castDisconnectButton";
    static constexpr const char* CLOSE_BUTTON = "castCloseButton";
    // The focus name of the receiver row of that index.
    static QString ReceiverControl(int index);

    explicit CastDeviceDialog(QObject* parent = nullptr);
    ~CastDeviceDialog() override;

    void SetSender(CastSender* sender);
    void ShowPanel(const QString& title, const QImage& picture);
    Q_INVOKABLE void ClosePanel();
    // Connects to the receiver of that row; the dialog closes once it plays.
    Q_INVOKABLE void ConnectTo(int index);
    Q_INVOKABLE void Disconnect();
    Q_INVOKABLE void Select(int index);

    QString TitleText() const { return _titleText; }
    PictureElement* Picture() const { return _picture; }
    QVariantList Receivers() const;
    const QList<CastReceiverInfo>& ReceiverList() const { return _receivers; }
    int SelectedIndex() const { return _selectedIndex; }
    bool IsSearching() const;
    bool IsConnecting() const;
    bool IsConnected() const;
    QString DeviceName() const;
    QString PlayingTitle() const;
    QString ErrorText() const { return _errorText; }
    void SetErrorText(const QString& text);

Q_SIGNALS:
    void contentChanged();
    void receiversChanged();
    void selectedIndexChanged();

protected:
    void OnEnable() override;

private:
    PictureElement* PictureObject() const;
    void RefreshReceivers();
    void SetSelectedIndex(int index);
    // The control that holds the focus while the dialog shows: Disconnect, the
    // selected receiver or Close.
    QString FocusedControl() const;

    QPointer<CastSender> _sender;
    PictureElement* _picture;
    QString _titleText;
    QString _errorText;
    QList<CastReceiverInfo> _receivers;
    int _selectedIndex = 0;
};

}  // namespace com::fendo::quib::tv
