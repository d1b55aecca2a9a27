// Starts in creation order across sweeps (a component enabled by a start), and finding components
// by a class that has subclasses, or by an interface beside Component, again and again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

class Starter : public Component {
public:
    Starter(Trace* log, std::string name) : log_(log), name_(std::move(name)) {}
    Component* enableOnStart = nullptr;    // enabled inside this one's start
    GameObject* activateOnStart = nullptr;  // turned on inside this one's start

protected:
    void start() override {
        log_->push_back(name_);
        if (enableOnStart) enableOnStart->setEnabled(true);
        if (activateOnStart) activateOnStart->setActive(true);
    }

private:
    Trace* log_;
    std::string name_;
};

TEST(StartOrder, OneEnabledByALaterStartWaitsForTheNextSweepAndOneAfterItStartsInTheSame) {
    Trace log;
    Engine eng;
    World& w = eng.world();
    // a (off) and b (on an inactive object) come before c; c's start turns both on. a is earlier in
    // the creation order than c, so it starts at the next sweep (the fixed step of frame 2); d, made
    // after c and turned on by c's start too, starts in the same sweep as c.
    auto* a = w.createObject("A")->addComponent<Starter>(&log, "a");
    a->setEnabled(false);
    GameObject* bObject = w.createObject("B");
    bObject->setActive(false);
    bObject->addComponent<Starter>(&log, "b");
    auto* c = w.createObject("C")->addComponent<Starter>(&log, "c");
    auto* d = w.createObject("D")->addComponent<Starter>(&log, "d");
    d->setEnabled(false);
    c->enableOnStart = a;
    c->activateOnStart = bObject;
    auto* e = w.createObject("E")->addComponent<Starter>(&log, "e");
    e->enableOnStart = d;  // e is later than d: d waits, as a did
    eng.frame();
    EXPECT_EQ(log, (Trace{"c", "e"}));
    eng.runFrames(2);
    EXPECT_EQ(log, (Trace{"c", "e", "a", "b", "d"}));
}

class Shape : public Component {
public:
    virtual int corners() const = 0;
};
class Square final : public Shape {
public:
    int corners() const override { return 4; }
};
class Triangle : public Shape {
public:
    int corners() const override { return 3; }
};
class Named {
public:
    virtual ~Named() = default;
    virtual std::string name() const = 0;
};
class Label final : public Component, public Named {
public:
    std::string name() const override { return "label"; }
};
class Plain final : public Component {};

TEST(ComponentLookup, AClassWithSubclassesAndAnInterfaceFindTheirComponentsEveryTime) {
    Engine eng;
    World& w = eng.world();
    GameObject* parent = w.createObject("Parent");
    parent->addComponent<Triangle>();
    GameObject* child = w.createObject("Child", parent);
    child->addComponent<Plain>();
    child->addComponent<Label>();
    child->addComponent<Square>();
    GameObject* bare = w.createObject("Bare");
    bare->addComponent<Plain>();
    for (int round = 0; round < 3; ++round) {  // the first asks the cast, the others the learned answer
        ASSERT_NE(child->getComponent<Shape>(), nullptr);
        EXPECT_EQ(child->getComponent<Shape>()->corners(), 4);
        EXPECT_EQ(child->getComponents<Shape>().size(), 1u);
        EXPECT_EQ(parent->getComponent<Shape>()->corners(), 3);
        EXPECT_EQ(bare->getComponent<Shape>(), nullptr);
        EXPECT_EQ(child->getComponentInParent<Triangle>(), parent->getComponent<Triangle>());
        ASSERT_NE(child->getComponent<Named>(), nullptr);
        EXPECT_EQ(child->getComponent<Named>()->name(), "label");
        EXPECT_EQ(bare->getComponent<Named>(), nullptr);
        EXPECT_EQ(w.findObjectsOfType<Shape>().size(), 2u);
    }
}

}  // namespace
}  // namespace engine
