#pragma once
#include <QString>
#include <vector>

#include "ui/SceneGroup.h"

namespace com::fendo::quib::tv {

class Component;

// What one step of an arrangement does to one layer of the group.
enum class LayerStep {
    Hide,       // not shown
    Show,       // shown (taking input as it did)
    Live,       // takes input
    Inert,      // takes no input; shown, it stays on screen
    SlideIn,    // a side panel slides open and takes input
    SlideOut,   // a side panel slides shut (still shown, inert)
    MarkEntry,  // the menu shows `arg` as the entry whose screen is open ("" for none)
    Run,        // the arrangement named `arg` runs at this point
};

struct ArrangementStep {
    const char* layer;  // the layer's name in the group's list (none for Run)
    LayerStep step;
    const char* arg = "";
};

// A row of a navigator's table: an arrangement by name, as the steps that
// make it, in the order they run.
struct Arrangement {
    const char* name;
    std::vector<ArrangementStep> steps;
};

// A navigator's screens and arrangements: the group's layers by name and the
// table that says, for each arrangement, which of them are shown and which
// take input. A step for a layer the group does not have is skipped (a test
// may give only the screens it drives).
class LayerArrangements {
public:
    explicit LayerArrangements(const std::vector<Arrangement>& table) : _table(table) {}

    void SetLayers(std::vector<SceneLayer> layers) { _layers = std::move(layers); }
    const std::vector<SceneLayer>& Layers() const { return _layers; }
    const std::vector<Arrangement>& Table() const { return _table; }

    // The layer of that name (null when the group has none).
    Component* Find(const QString& name) const;
    // The first layer of that type (null when the group has none).
    template <typename T>
    T* Find() const {
        for (const SceneLayer& layer : _layers)
            if (auto* found = qobject_cast<T*>(layer.component)) return found;
        return nullptr;
    }
    // Runs the arrangement's steps; false (logged) for a name the table does not hold.
    bool Apply(const QString& name) const;

private:
    void Run(const ArrangementStep& step) const;

    const std::vector<Arrangement>& _table;
    std::vector<SceneLayer> _layers;
};

}  // namespace com::fendo::quib::tv
