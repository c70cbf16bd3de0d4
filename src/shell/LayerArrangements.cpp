/*
 * Interprets a navigator's table: Apply looks up a row by name and Run carries out its steps one
 * after another on the layers found by name. A step can itself name a row, which goes back through
 * Apply, so rows can be built from other rows.
 */
#include "shell/LayerArrangements.h"

#include "engine/Component.h"
#include "engine/Log.h"
#include "screens/SettingListPanel.h"
#include "ui/SlidePanel.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

Component* LayerArrangements::Find(const QString& name) const {
    for (const SceneLayer& layer : _layers)
        if (layer.name == name) return layer.component;
    return nullptr;
}

bool LayerArrangements::Apply(const QString& name) const {
    for (const Arrangement& arrangement : _table) {
        if (name != QLatin1String(arrangement.name)) continue;
        for (const ArrangementStep& step : arrangement.steps) Run(step);
        return true;
    }
    Log::Error(QStringLiteral("No arrangement %1").arg(name));
    return false;
}

// A nested row finishes before the next step of the outer one starts. Its result is not passed on:
// an unknown name is logged and the outer row continues. A row must not reach itself, or the
// recursion would not end.
void LayerArrangements::Run(const ArrangementStep& step) const {
    if (step.step == LayerStep::Run) {
        Apply(QString::fromLatin1(step.arg));
        return;
    }
    Component* component = Find(QString::fromLatin1(step.layer));
    if (!component) return;
    // Either cast gives null when the component is of another type, and the steps that need that
    // type then do nothing.
    auto* layer = qobject_cast<UiLayer*>(component);
    auto* panel = qobject_cast<SlidePanel*>(component);
    switch (step.step) {
        case LayerStep::Hide:
            component->SetActive(false);
            break;
        case LayerStep::Show:
            component->SetActive(true);
            break;
        case LayerStep::Live:
            if (layer) layer->SetInteractable(true);
            break;
        case LayerStep::Inert:
            if (layer) layer->SetInteractable(false);
            break;
        case LayerStep::SlideIn:
            if (panel) panel->SlideIn();
            break;
        case LayerStep::SlideOut:
            if (panel) panel->SlideOut();
            break;
        case LayerStep::MarkEntry:
            if (auto* menu = qobject_cast<SettingListPanel*>(component))
                menu->SetOpenEntry(QString::fromLatin1(step.arg));
            break;
        case LayerStep::Run:
            break;
    }
}

}  // namespace com::fendo::quib::tv
