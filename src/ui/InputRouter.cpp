/*
 * Decides once per frame which layer's command answers each fired trigger. Stack() walks the
 * object tree below the root layers and sorts the shown ones topmost first. Dispatch(), driven by
 * the frame loop's routingStep signal, asks the source which of their triggers fired, offers these
 * from the top down and records the taken ones in _routes, which LastTakenBy() reads until the
 * next dispatch.
 */
#include "ui/InputRouter.h"

#include <algorithm>

#include "engine/FrameLoop.h"
#include "input/KeyCodes.h"
#include "ui/ScreenInput.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

namespace {
// The numeric order of the LayerKind values is the stacking order: a larger value lies higher.
int Band(const UiLayer* layer) { return static_cast<int>(layer->Kind()); }

bool IsRoot(const UiLayer* layer) {
    for (QObject* p = layer->parent(); p; p = p->parent()) {
        if (qobject_cast<UiLayer*>(p)) return false;
    }
    return true;
}

// The shown UiLayers of `object`'s tree in depth-first order (parents first).
void Collect(QObject* object, std::vector<UiLayer*>& out) {
    if (auto* layer = qobject_cast<UiLayer*>(object)) {
        if (!layer->IsActiveInHierarchy()) return;  // nothing under a hidden layer shows
        out.push_back(layer);
    }
    // Objects that are no layers are walked through, so layers nested below them are found too.
    for (QObject* child : object->children()) Collect(child, out);
}
}  // namespace

QString Trigger::Name() const {
    switch (kind) {
        case Kind::Key:
            return QStringLiteral("key %1").arg(KeyCodes::Name(code));
        case Kind::RawKey:
            return QStringLiteral("raw key %1").arg(KeyCodes::Name(code));
        case Kind::Text:
            return QStringLiteral("text");
        case Kind::Action:
            break;
    }
    // Indexed by UiAction value, so the order must match that enum: Back is 6 and so is its name
    // here.
    static const char* const kNames[] = {"Left",     "Right", "Up",   "Down", "Submit",
                                         "SubmitUp", "Back",  "Menu", "Red",  "Digits"};
    return code >= 0 && code < static_cast<int>(std::size(kNames)) ? QString::fromLatin1(kNames[code])
                                                                   : QStringLiteral("action %1").arg(code);
}

InputRouter& InputRouter::Instance() {
    static auto* router = new InputRouter();  // lives for the process, like the frame loop
    return *router;
}

InputRouter::InputRouter() { connect(&FrameLoop::Instance(), &FrameLoop::routingStep, this, &InputRouter::Dispatch); }

void InputRouter::Add(UiLayer* layer) {
    std::erase_if(_layers, [](const QPointer<UiLayer>& l) { return l.isNull(); });
    _layers.emplace_back(layer);
}

void InputRouter::SetSource(std::shared_ptr<InputSource> source) { _source = std::move(source); }

std::vector<UiLayer*> InputRouter::Stack() const {
    std::vector<UiLayer*> layers;
    for (const auto& layer : _layers) {
        // Starting from roots only keeps nested layers, which are in _layers as well, from being
        // collected twice.
        if (layer && IsRoot(layer)) Collect(layer, layers);
    }
    // Topmost first: by kind, then later (in tree order) above earlier.
    std::vector<std::pair<size_t, UiLayer*>> ordered;
    ordered.reserve(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) ordered.emplace_back(i, layers[i]);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        const int bandA = Band(a.second), bandB = Band(b.second);
        // Within one kind a child, collected after its parent, lies above it.
        return bandA != bandB ? bandA > bandB : a.first > b.first;
    });
    std::vector<UiLayer*> stack;
    stack.reserve(ordered.size());
    for (const auto& entry : ordered) stack.push_back(entry.second);
    return stack;
}

bool InputRouter::IsCovered(const UiLayer* layer) const {
    // A layer that is not shown is never met here, so any shown blocking layer makes it count as
    // covered.
    for (UiLayer* above : Stack()) {
        if (above == layer) return false;
        if (above->BlocksBelow()) return true;
    }
    return false;
}

void InputRouter::Dispatch() {
    // Cleared before the early return below, so a frame in which nothing fired leaves no old
    // routes.
    _routes.clear();
    const std::vector<UiLayer*> snapshot = Stack();
    // Guarded pointers, because a command may destroy layers that are still to be visited.
    std::vector<QPointer<UiLayer>> stack(snapshot.begin(), snapshot.end());

    // Every trigger some shown layer listens to, read once.
    static const ScreenInput appSource;
    const InputSource& source = _source ? *_source : static_cast<const InputSource&>(appSource);
    std::vector<Trigger> fired;
    for (UiLayer* layer : snapshot) {
        for (const KeyBinding& binding : layer->GetKeymap()) {
            if (std::find(fired.begin(), fired.end(), binding.trigger) != fired.end()) continue;
            // All triggers are read before the first command runs, so commands cannot change what
            // fired this frame.
            if (source.Fired(binding.trigger)) fired.push_back(binding.trigger);
        }
    }
    if (fired.empty()) return;

    const auto taken = [this](const Trigger& t) {
        return std::any_of(_routes.begin(), _routes.end(), [&](const Route& r) { return r.trigger == t; });
    };
    for (const QPointer<UiLayer>& layer : stack) {
        // Commands above may have hidden or destroyed it.
        if (!layer || !layer->IsActiveInHierarchy()) continue;
        if (layer->AcceptsKeys()) {
            for (const KeyBinding& binding : layer->GetKeymap()) {
                if (taken(binding.trigger) || std::find(fired.begin(), fired.end(), binding.trigger) == fired.end()) {
                    continue;
                }
                // A row whose condition fails leaves the trigger untaken for later rows and lower
                // layers.
                if (binding.when && !binding.when()) continue;
                // Recorded before the command runs, since that may destroy the layer and its name.
                _routes.push_back({binding.trigger, layer->objectName(), true});
                const std::function<void()> command = binding.command;  // it may replace the keymap
                if (command) command();
                // Besides limiting the layer to one command, this leaves the keymap before a
                // replaced one could be iterated further.
                break;
            }
        }
        if (layer && layer->BlocksBelow()) {
            // If Submit and Left fired and a blocking dialog ran its Submit row, Left is recorded
            // here with `ran` false and reaches no layer below.
            for (const Trigger& t : fired) {
                if (!taken(t)) _routes.push_back({t, layer->objectName(), false});
            }
            break;
        }
    }
}

QString InputRouter::LastTakenBy(const Trigger& trigger) const {
    for (const Route& r : _routes) {
        if (r.trigger == trigger) return r.layer;
    }
    return QString();
}

}  // namespace com::fendo::quib::tv
