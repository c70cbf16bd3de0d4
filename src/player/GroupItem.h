#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "platform/RequestHandle.h"
#include "storage/GroupModel.h"

namespace com::fendo::quib::tv {

class PictureElement;

// One row of the group list: the group's name and logo with a highlight.
// The favourites group shows the built-in favourites picture, which is
// shared and never released; every other logo is loaded when the row
// becomes active and released when it is deactivated.
class GroupItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString name READ Name NOTIFY groupChanged)
    Q_PROPERTY(QString initials READ Initials NOTIFY groupChanged)
    Q_PROPERTY(bool favorites READ IsFavorites NOTIFY groupChanged)
    Q_PROPERTY(QUrl logoSource READ LogoSource NOTIFY logoChanged)
    Q_PROPERTY(bool selected READ IsSelected NOTIFY selectedChanged)
    Q_PROPERTY(QColor textColor READ TextColor NOTIFY textColorChanged)
    Q_PROPERTY(int position READ GetPosition CONSTANT)

public:
    // The built-in favourites picture ("Image/ic_favourites_110").
    static const QUrl& FavoritesImage();

    GroupItem(int position, const GroupModel& group, QObject* parent = nullptr);
    ~GroupItem() override;

    const GroupModel& GetGroupModel() const { return _groupModel; }
    bool IsSelected() const { return _isSelected; }
    void SetSelected(bool selected);
    void OnSelect();
    void OnDeselect();
    int GetPosition() const { return _position; }

    void LoadLogo();
    void AbortRequest();
    bool IsLogoRequestPending() const;
    void Activate();
    void Deactivate();
    bool IsActive() const { return _isActive; }

    void SetTextColors(const QColor& selected, const QColor& deselected);
    Q_INVOKABLE void SetDeselectedTextColor(const QColor& color);

    // A tap on the row (touch mode only): its list scrolls to it.
    Q_INVOKABLE void OnClick();
    void SetClickHandler(std::function<void(int position)> onClick) { _onClick = std::move(onClick); }

    // The favourites group by its name in the current language.
    QString Name() const;
    QString Initials() const;
    bool IsFavorites() const;
    QUrl LogoSource() const;
    PictureElement* LogoImage() const { return _logoImage; }
    QColor TextColor() const { return _isSelected ? _textColorSelected : _textColorDeselected; }

Q_SIGNALS:
    void groupChanged();
    void logoChanged();
    void selectedChanged();
    void textColorChanged();

private:
    int _position;
    GroupModel _groupModel;
    PictureElement* _logoImage;
    QColor _textColorSelected;
    QColor _textColorDeselected;
    RequestHandlePtr _loadLogoRequest;
    bool _isSelected = false;
    bool _isStarted = false;
    bool _isActive = false;
    std::function<void(int)> _onClick;
};

}  // namespace com::fendo::quib::tv
