/*
 * Keeps the set of enabled drawables and paints them from the lowest sorting layer up, then runs
 * the overlay passes. Enabling a component adds it to the engine's draw list and disabling takes
 * it out; the next draw copies the changed membership into a second list, which keeps its sorted
 * order between frames.
 */
#include "engine/Drawable.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

void Drawable::onEnable() { world().engine().drawList().add(this); }

void Drawable::onDisable() { world().engine().drawList().remove(this); }

void DrawList::add(Drawable* d) {
    d->sequence_ = nextSequence_++;
    items_.push_back(d);
    membersChanged_ = true;
}

void DrawList::remove(Drawable* d) {
    std::erase(items_, d);
    membersChanged_ = true;
}

int DrawList::addOverlay(std::function<void(Graphics&)> pass) {
    overlays_.emplace_back(nextOverlay_, std::move(pass));
    return nextOverlay_++;
}

void DrawList::removeOverlay(int id) {
    std::erase_if(overlays_, [id](const auto& o) { return o.first == id; });
}

void DrawList::draw(Graphics& g) {
    // The order rarely changes from one frame to the next: sort again only when it did.
    if (membersChanged_) {
        sorted_ = items_;
        membersChanged_ = false;
    }
    auto before = [](const Drawable* a, const Drawable* b) {
        if (a->sortingLayer_ != b->sortingLayer_) return a->sortingLayer_ < b->sortingLayer_;
        if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
        return a->sequence_ < b->sequence_;
    };
    // Layer and order setters don't touch membersChanged_, so the order is checked every frame.
    // Unique sequence numbers break ties, so std::sort needn't be stable.
    if (!std::is_sorted(sorted_.begin(), sorted_.end(), before)) std::sort(sorted_.begin(), sorted_.end(), before);
    for (Drawable* d : sorted_) d->draw(g);
    for (auto& [id, pass] : overlays_) pass(g);
}

}  // namespace engine
