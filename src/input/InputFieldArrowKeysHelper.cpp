/*
 * Moves the focus through a listed order of fields when Up or Down is pressed. Update asks
 * Neighbour for the target, starting from the item EventSystem reports as selected, and hands the
 * result back to EventSystem. The list holds guarded pointers, so an item deleted elsewhere turns
 * into a null entry that the search steps over.
 */
#include "input/InputFieldArrowKeysHelper.h"

#include <QGuiApplication>
#include <QInputMethod>

#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"

namespace com::fendo::quib::tv {

InputFieldArrowKeysHelper::InputFieldArrowKeysHelper(QObject* parent) : ItemHelper(parent) {}

QQmlListProperty<QQuickItem> InputFieldArrowKeysHelper::Items() {
    return QQmlListProperty<QQuickItem>(this, nullptr, &Append, &Count, &At, &Clear);
}

void InputFieldArrowKeysHelper::SetItems(const std::vector<QQuickItem*>& items) {
    _items.assign(items.begin(), items.end());
}

void InputFieldArrowKeysHelper::Append(QQmlListProperty<QQuickItem>* list, QQuickItem* item) {
    static_cast<InputFieldArrowKeysHelper*>(list->object)->_items.emplace_back(item);
}
qsizetype InputFieldArrowKeysHelper::Count(QQmlListProperty<QQuickItem>* list) {
    return static_cast<qsizetype>(static_cast<InputFieldArrowKeysHelper*>(list->object)->_items.size());
}
QQuickItem* InputFieldArrowKeysHelper::At(QQmlListProperty<QQuickItem>* list, qsizetype index) {
    return static_cast<InputFieldArrowKeysHelper*>(list->object)->_items.at(static_cast<size_t>(index));
}
void InputFieldArrowKeysHelper::Clear(QQmlListProperty<QQuickItem>* list) {
    static_cast<InputFieldArrowKeysHelper*>(list->object)->_items.clear();
}

// The search does not wrap around. With fields 0, 1 and 2 and field 1 hidden, going below 0 starts
// at index 1, skips it and returns 2; going below 2 returns nullptr.
QQuickItem* InputFieldArrowKeysHelper::Neighbour(QQuickItem* item, bool below) const {
    if (!item) return nullptr;
    int index = -1;
    for (int i = 0; i < static_cast<int>(_items.size()) && index < 0; ++i) {
        QQuickItem* candidate = _items[static_cast<size_t>(i)];
        if (!candidate) continue;
        // The focus may sit on an inner item of a listed control, so an ancestor counts as a match
        // too.
        if (candidate == item || candidate->isAncestorOf(item)) index = i;
    }
    if (index < 0) return nullptr;
    const int step = below ? 1 : -1;
    for (int i = index + step; i >= 0 && i < static_cast<int>(_items.size()); i += step) {
        QQuickItem* candidate = _items[static_cast<size_t>(i)];
        if (EventSystem::IsActive(candidate)) return candidate;
    }
    return nullptr;
}

void InputFieldArrowKeysHelper::Update() {
    if (AppInputWrapper::IsTouchScreenKeyboardVisible()) return;
    AppInputWrapper* input = AppInputWrapper::Instance();
    EventSystem& events = EventSystem::Instance();
    QQuickItem* next = nullptr;
    if (input->DownArrow()) {
        // Down wins if both arrows are reported in one frame. With nothing selected, Neighbour
        // returns nullptr and the focus stays put.
        next = Neighbour(events.CurrentSelected(), true);
    } else if (input->UpArrow()) {
        next = Neighbour(events.CurrentSelected(), false);
    }
    if (!next) return;
    events.SetSelected(next);
    // Read again because focusing a focus scope can pass the focus on to an item inside it.
    QQuickItem* focused = events.CurrentSelected();
    if (EventSystem::IsTextInput(focused)) {
        // As if tapped: caret at the end and the on-screen keyboard up where there is one.
        const QVariant length = focused->property("length");
        if (length.isValid()) focused->setProperty("cursorPosition", length);
        if (QInputMethod* im = QGuiApplication::inputMethod()) im->show();
    }
}

}  // namespace com::fendo::quib::tv
