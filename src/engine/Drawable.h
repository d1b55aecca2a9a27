#pragma once
// Everything drawn in the world: a component that draws itself through Graphics when its object
// is active. The draw list orders drawables by sorting layer, then sorting order, then the order
// in which they were enabled; overlay passes (the user interface) are drawn after the world.

#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {

class Graphics;

enum SortingLayer : int {
    kLayerBackground = 0,
    kLayerDefault = 1,
    kLayerField = 2,
    kLayerBalls = 3,
    kLayerEffects = 4,
    kLayerForeground = 5,
};

class Drawable : public Component {
public:
    int sortingLayer() const { return sortingLayer_; }
    void setSortingLayer(int layer) { sortingLayer_ = layer; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    virtual void draw(Graphics& g) = 0;

protected:
    // Subclasses that override these must call them.
    void onEnable() override;
    void onDisable() override;

private:
    friend class DrawList;
    int sortingLayer_ = kLayerDefault;
    int sortingOrder_ = 0;
    std::uint64_t sequence_ = 0;
};

class DrawList {
public:
    void add(Drawable* d);
    void remove(Drawable* d);
    std::size_t size() const { return items_.size(); }

    // Overlay passes run after the world, in the order added; returns an id for removal.
    int addOverlay(std::function<void(Graphics&)> pass);
    void removeOverlay(int id);

    // Draws the world's drawables in sorting order, then the overlays.
    void draw(Graphics& g);

private:
    std::vector<Drawable*> items_;
    std::vector<Drawable*> sorted_;
    bool membersChanged_ = false;
    std::uint64_t nextSequence_ = 1;
    std::vector<std::pair<int, std::function<void(Graphics&)>>> overlays_;
    int nextOverlay_ = 1;
};

}  // namespace engine
