/*
 * Shows the guide's channel groups in a blocking layer and passes the chosen entry's name and id
 * back to the guide. The entries are made at the first showing and then kept. Showing and hiding
 * are passed on to the entries, which load and drop their logos accordingly.
 */
#include "guide/TvGuideGroupDialog.h"

#include <QCoreApplication>

#include "guide/TvGuideGroupItem.h"
#include "guide/TvGuidePanel.h"
#include "input/AppInputWrapper.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv {

TvGuideGroupDialog::TvGuideGroupDialog(TvGuidePanel* guide) : UiLayer(guide), _guide(guide) {
    setObjectName(QStringLiteral("TvGuideGroupDialog"));
    // Over the guide, which takes no keys while it shows.
    SetLayerKind(LayerKind::Overlay);
    SetBlocksBelow(true);
    SetKeymap({{UiAction::Back, [this] {
                    if (_guide) _guide->HideGroupDialog();
                }}});
    SetActive(false);
}

void TvGuideGroupDialog::Fill() {
    _filled = true;
    // Having no group makes this the entry for all channels; it comes first, ahead of the groups.
    _entries << new TvGuideGroupItem(this, std::nullopt, QCoreApplication::translate("Ui", "All channels"));
    for (const GroupModel& group : DbHelper::GetInstance().GetAllGroups())
        _entries << new TvGuideGroupItem(this, group, group.Name);
    Q_EMIT entriesChanged();
}

void TvGuideGroupDialog::OnEnable() {
    if (!_filled) Fill();
    for (TvGuideGroupItem* entry : _entries) entry->OnShow();
    if (!AppInputWrapper::IsTouchSupported()) RequestFocusAtEndOfFrame(QString::fromLatin1(FIRST_ENTRY));
}

void TvGuideGroupDialog::OnDisable() {
    for (TvGuideGroupItem* entry : _entries) entry->OnHide();
}

void TvGuideGroupDialog::OnEntryClick(TvGuideGroupItem* entry) {
    // A click that arrives while the dialog is hidden is dropped.
    if (!_guide || !entry || !IsActiveInHierarchy()) return;
    _guide->OnGroupSelected(entry->Name(), entry->GroupId());
}

}  // namespace com::fendo::quib::tv
