#pragma once
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace com::fendo::quib::tv {

// Switches a tab between its selected and unselected colours: the text
// element takes the selected or unselected text colour, the picture element
// (any item with a `color` property) the selected or unselected picture
// colour. Elements and colours are set in the layout; the tab's toggle calls
// SetSelected (or binds `selected`).
//
// QML: MenuEntry { TabImage { tabText: label; tabImage: marker; selected: ... } }
class TabImage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* tabText READ TabText WRITE SetTabText NOTIFY changed)
    Q_PROPERTY(QQuickItem* tabImage READ TabImageItem WRITE SetTabImage NOTIFY changed)
    Q_PROPERTY(QColor selectedTextColor MEMBER _selectedTextColor NOTIFY changed)
    Q_PROPERTY(QColor unselectedTextColor MEMBER _unselectedTextColor NOTIFY changed)
    Q_PROPERTY(QColor selectedImageColor MEMBER _selectedImageColor NOTIFY changed)
    Q_PROPERTY(QColor unselectedImageColor MEMBER _unselectedImageColor NOTIFY changed)
    Q_PROPERTY(bool selected READ IsSelected WRITE SetSelected NOTIFY selectedChanged)

public:
    explicit TabImage(QObject* parent = nullptr);

    Q_INVOKABLE void SetSelected(bool isSelected);
    bool IsSelected() const { return _selected; }
    QQuickItem* TabText() const { return _tabText; }
    void SetTabText(QQuickItem* item);
    QQuickItem* TabImageItem() const { return _tabImage; }
    void SetTabImage(QQuickItem* item);

Q_SIGNALS:
    void changed();
    void selectedChanged();

private:
    void Paint();

    QPointer<QQuickItem> _tabText;
    QPointer<QQuickItem> _tabImage;
    QColor _selectedTextColor{Qt::white};
    QColor _unselectedTextColor{Qt::gray};
    QColor _selectedImageColor{Qt::white};
    QColor _unselectedImageColor{Qt::gray};
    bool _selected = false;
};

}  // namespace com::fendo::quib::tv
