#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "engine/QmlModule.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class TvGuidePanel;
class TvGuideGroupItem;

// The guide's group dialog: the entry for all channels, then every group of
// the line-up in its order (favourites first). Filled once, when it is first
// shown; Back hides it. A chosen entry goes to the guide screen, which lists
// that group's channels and hides the dialog shortly after.
class TvGuideGroupDialog : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QQmlListProperty<TvGuideGroupItem> entries READ EntryList NOTIFY entriesChanged)

public:
    static constexpr const char* FIRST_ENTRY = "groupList";

    explicit TvGuideGroupDialog(TvGuidePanel* guide);

    const QList<TvGuideGroupItem*>& Entries() const { return _entries; }
    bool IsFilled() const { return _filled; }
    void OnEntryClick(TvGuideGroupItem* entry);

Q_SIGNALS:
    void entriesChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    QQmlListProperty<TvGuideGroupItem> EntryList() { return ReadOnlyQmlList<&TvGuideGroupDialog::Entries>(this); }
    void Fill();

    QPointer<TvGuidePanel> _guide;
    QList<TvGuideGroupItem*> _entries;
    bool _filled = false;
};

}  // namespace com::fendo::quib::tv
