#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "platform/RequestHandle.h"
#include "storage/GroupModel.h"

namespace com::fendo::quib::tv {

class PictureElement;
class TvGuideGroupDialog;

// One entry of the guide's group dialog: a channel group with its name and
// logo, or (without a group) the entry for all channels. Its logo is loaded
// while the dialog shows and released when it hides (the favourites group
// shows the built-in favourites picture and asks the network for nothing).
class TvGuideGroupItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("storage/PictureElement.h")
    Q_PROPERTY(QString name READ Name CONSTANT)
    Q_PROPERTY(PictureElement* logo READ LogoObject CONSTANT)
    Q_PROPERTY(int groupId READ GroupId CONSTANT)
    Q_PROPERTY(bool allChannels READ IsAllChannels CONSTANT)

public:
    // An entry for `group`, or for all channels with `name`.
    TvGuideGroupItem(TvGuideGroupDialog* dialog, std::optional<GroupModel> group, const QString& name);
    ~TvGuideGroupItem() override;

    QString Name() const { return _nameText; }
    // The group's id, or ALL_GROUP_ID for the entry without a group.
    int GroupId() const;
    bool IsAllChannels() const { return !_groupModel.has_value(); }
    PictureElement* Logo() const { return _logoImage; }
    bool IsStarted() const { return _isStarted; }

    void OnShow();
    void OnHide();
    Q_INVOKABLE void OnClick();

    // The group shown; none for the entry of all channels.
    const std::optional<GroupModel>& Group() const { return _groupModel; }

private:
    PictureElement* LogoObject() const;
    void LoadLogo();

    std::optional<GroupModel> _groupModel;
    TvGuideGroupDialog* _dialog;
    QString _nameText;
    PictureElement* _logoImage;
    RequestHandlePtr _loadLogoRequest;
    bool _isStarted = false;
};

}  // namespace com::fendo::quib::tv
