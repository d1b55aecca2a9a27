// Object and component lifecycle: the order of the hooks inside one frame, start before the first
// update, awake / enable on creation and activation, deferred destruction, lookup by name and tag,
// and scene loading with objects kept across loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace engine {
namespace {

using Trace = std::vector<std::string>;

// Writes every hook it receives into a shared log as "<name>.<hook>".
class Recorder : public Component {
public:
    // Only the pointer to the log is kept, so the log must live for as long as this component can
    // receive a hook. The tests get this by declaring the Trace before the Engine, which makes it
    // the later of the two to be destroyed.
    Recorder(Trace* log, std::string name) : log_(log), name_(std::move(name)) {}

    // Both callbacks are optional and run after the hook's own entry is written, so whatever a
    // callback causes is logged behind it: a component added from here shows its awake after this
    // recorder's update.
    std::function<void(Recorder&)> onUpdate;     // runs inside update()
    std::function<void(Recorder&)> onDestroyed;  // runs inside onDestroy()

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override {
        note("update");
        // The test for an empty function matters, since calling an empty std::function throws
        // std::bad_function_call.
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override {
        note("onDestroy");
        if (onDestroyed) onDestroyed(*this);
    }

private:
    // Joins the name and the hook with a dot, so "victim" and "update" give "victim.update". The
    // tests compare these strings exactly or search for the name with its dot, so the format must
    // not change alone.
    void note(const char* hook) { log_->push_back(name_ + "." + hook); }
    Trace* log_;
    std::string name_;
};

// Counts the hooks without keeping their order.
class Counter : public Component {
public:
    // Public so that tests can read the totals directly. They start at zero before awake, so an
    // active object's component already shows one awake and one enable as soon as it is added.
    int awakes = 0, enables = 0, starts = 0, updates = 0, disables = 0, destroys = 0;

protected:
    void awake() override { ++awakes; }
    void onEnable() override { ++enables; }
    void start() override { ++starts; }
    void update() override { ++updates; }
    void onDisable() override { ++disables; }
    void onDestroy() override { ++destroys; }
};

// An endless sequence that waits before it logs, so starting it writes nothing; the first entry
// comes when a physics step resumes it. The log pointer is a by-value parameter and so lives in
// the coroutine's own frame.
Task logEveryPhysicsStep(Trace* log) {
    for (;;) {
        co_await physicsStep();
        log->push_back("physicsStepWait");
    }
}

Task logEveryFrame(Trace* log) {
    for (;;) {
        co_await nextFrame();
        log->push_back("frameWait");
    }
}

// Resumes after the render hook, which is why its entry is expected between "render" and the scene
// load.
Task logEveryEndOfFrame(Trace* log) {
    for (;;) {
        co_await endOfFrame();
        log->push_back("endOfFrameWait");
    }
}

// Everything a frame can do, logged from one object: its hooks, one sequence per wait kind, a tween,
// a destruction requested in update, the render hook and a scene load requested in update.
class FrameOrderProbe : public Component {
public:
    // The victim is borrowed, not owned. The pointer is used for a single destroy request and is
    // stale once that frame has ended.
    FrameOrderProbe(Trace* log, GameObject* victim) : log_(log), victim_(victim) {}
    bool armed = false;  // when set, the next update destroys the victim and requests a load

protected:
    // Runs in the first frame, so by the second one all three sequences are already waiting and
    // the tween is under way. That lets the second frame show one entry from each.
    void start() override {
        (void)startCoroutine(logEveryPhysicsStep(log_));
        (void)startCoroutine(logEveryFrame(log_));
        (void)startCoroutine(logEveryEndOfFrame(log_));
        // Copying the member into a local lets the lambda capture the log pointer itself instead
        // of this, so the tween's callback does not reach through the component.
        Trace* log = log_;
        world().engine().tweens().value(0, 1, 100, Ease::Linear, [log](float) { log->push_back("tween"); });
    }
    void fixedUpdate() override { log_->push_back("fixedUpdate"); }
    void update() override {
        log_->push_back("update");
        if (!armed) return;
        // Cleared before the requests so they are made once. The host is kept across the load and
        // could update again, and by then victim_ would point to a destroyed object.
        armed = false;
        world().destroy(victim_);
        world().loadScene("next");
    }
    void lateUpdate() override { log_->push_back("lateUpdate"); }

private:
    Trace* log_;
    GameObject* victim_;
};

// Uses the first frame to get everything started, clears the log, then arms the probe so that the
// second frame alone contains each phase, including the destruction and the scene load.
TEST(Lifecycle, OneFrameRunsEveryPhaseInTheDocumentedOrder) {
    Trace log;  // outlives the engine, whose shutdown still calls hooks
    Engine eng;
    // The scene has to be registered before the probe asks for it, because a load of an unknown
    // name is refused.
    eng.world().registerScene("next", [&log](World&) { log.push_back("sceneBuilt"); });
    eng.world().onSceneLoaded([&log](const std::string& name) { log.push_back("sceneLoaded:" + name); });
    eng.setRenderHook([&log] { log.push_back("render"); });

    GameObject* victim = eng.world().createObject("Victim");
    victim->addComponent<Recorder>(&log, "victim");
    GameObject* host = eng.world().createObject("Host");
    // The probe's object must outlast the load it requests itself; objects that are not kept are
    // destroyed when the new scene comes in.
    eng.world().keepAcrossLoads(host);
    auto* probe = host->addComponent<FrameOrderProbe>(&log, victim);

    eng.frame();  // frame 1 has no physics step (16.7 ms < 20 ms): starts the sequences and the tween
    log.clear();
    probe->armed = true;
    const auto stepsBefore = eng.physicsStepCount();
    // Two frames of 16.7 ms make 33.3 ms, which passes the 20 ms step once and leaves 13.3 ms
    // over. The assertion below stops the test if that changes, as the expected trace has room for
    // one fixedUpdate only.
    eng.frame();  // frame 2 holds exactly one physics step
    ASSERT_EQ(eng.physicsStepCount() - stepsBefore, 1);

    // The victim is destroyed after lateUpdate but before render, while the scene is replaced only
    // after the end-of-frame waits have resumed. Listeners are told of the scene after its builder
    // has run.
    const Trace expected = {"fixedUpdate",    "physicsStepWait", "update",         "frameWait",
                          "tween",          "lateUpdate",      "victim.onDisable", "victim.onDestroy",
                          "render",         "endOfFrameWait",  "sceneBuilt",     "sceneLoaded:next"};
    // The victim's own update and lateUpdate run too; drop them to compare the engine's phases.
    Trace phases;
    // Filters by exact entry, so victim.onDisable and victim.onDestroy stay in: they mark the
    // phase in which destruction happens.
    for (auto& entry : log)
        if (entry != "victim.update" && entry != "victim.lateUpdate" && entry != "victim.fixedUpdate")
            phases.push_back(entry);
    EXPECT_EQ(phases, expected);
}

TEST(Lifecycle, StartRunsBeforeTheFirstUpdateAndTheFirstFixedUpdate) {
    Trace log;  // outlives the engine, whose shutdown still calls hooks
    Engine eng;
    // Frame 1 has no physics step: start, then update. A component made during frame 1's update is
    // started in frame 2, whose physics step comes before its update.
    GameObject* first = eng.world().createObject("First");
    auto* spawner = first->addComponent<Recorder>(&log, "first");
    // The frame count already reads 1 during the first frame's updates. The check limits the
    // spawning to that frame; without it each update would add another "Second".
    spawner->onUpdate = [&log](Recorder& self) {
        if (self.gameObject().world().engine().frameCount() == 1)
            self.world().createObject("Second")->addComponent<Recorder>(&log, "second");
    };
    eng.frame();
    // Adding a component to an active object calls awake and onEnable at once, so they land
    // between first.update and first.lateUpdate. The new component has not started yet and
    // therefore gets no lateUpdate in this frame.
    const Trace frame1 = {"first.awake", "first.onEnable", "first.start", "first.update",
                        "second.awake", "second.onEnable", "first.lateUpdate"};
    EXPECT_EQ(log, frame1);

    log.clear();
    eng.frame();
    // Pending starts run ahead of the physics step, so second.start comes even before the
    // fixedUpdate of the older component. Within each phase the hooks then follow creation order.
    const Trace frame2 = {"second.start", "first.fixedUpdate", "second.fixedUpdate", "first.update",
                        "second.update", "first.lateUpdate", "second.lateUpdate"};
    EXPECT_EQ(log, frame2);
}

TEST(Lifecycle, AwakeAndEnableAtCreationOnActiveObjectsAndAtActivationOtherwise) {
    Trace log;  // outlives the engine, whose shutdown still calls hooks
    Engine eng;
    GameObject* active = eng.world().createObject("Active");
    active->addComponent<Recorder>(&log, "a");
    EXPECT_EQ(log, (Trace{"a.awake", "a.onEnable"}));

    log.clear();
    // Two ways to be inactive are set up: the child is active itself but sits under an inactive
    // parent, while the dormant object is switched off directly. In both cases adding a component
    // must call no hook.
    GameObject* parent = eng.world().createObject("Parent");
    parent->setActive(false);
    GameObject* child = eng.world().createObject("Child", parent);
    child->addComponent<Recorder>(&log, "c");
    GameObject* dormant = eng.world().createObject("Dormant");
    dormant->setActive(false);
    auto* disabled = dormant->addComponent<Recorder>(&log, "d");
    // Disabling a component that has not been awakened calls no onDisable, as the log checked
    // after the two frames shows.
    disabled->setEnabled(false);
    eng.runFrames(2);
    // The first frame gives start, update and lateUpdate without a physics step; the second adds
    // fixedUpdate in front. Nothing from the two inactive objects appears.
    EXPECT_EQ(log, (Trace{"a.start", "a.update", "a.lateUpdate", "a.fixedUpdate", "a.update", "a.lateUpdate"}));

    log.clear();
    parent->setActive(true);
    dormant->setActive(true);
    // The log is checked before another frame runs, which shows that activation calls awake and
    // onEnable inside setActive itself and leaves only start for the next frame.
    EXPECT_EQ(log, (Trace{"c.awake", "c.onEnable", "d.awake"}));  // d is disabled: awake only
    log.clear();
    eng.frame();  // frame 3 has a physics step: the newly active component starts inside it
    // The disabled component is absent here although its object is now active: being awake is not
    // enough to be started or updated.
    EXPECT_EQ(log, (Trace{"c.start", "a.fixedUpdate", "c.fixedUpdate", "a.update", "c.update", "a.lateUpdate",
                        "c.lateUpdate"}));
}

TEST(Lifecycle, SetEnabledTogglesEnableAndDisableAndTheUpdates) {
    Engine eng;
    auto* c = eng.world().createObject("O")->addComponent<Counter>();
    eng.frame();
    ASSERT_EQ(c->updates, 1);

    // Each row holds running totals, not changes. They begin at one enable from creation, no
    // disable and one update from the first frame, and each row carries on from the one before, so
    // the rows cannot be reordered.
    struct Step {
        bool enable;
        int enables, disables, updatesAfterFrame;
    };
    const Step steps[] = {
        {false, 1, 1, 1},  // disabling calls onDisable; no update while disabled
        {false, 1, 1, 1},  // disabling again changes nothing
        {true, 2, 1, 2},   // enabling calls onEnable; updates resume
        {true, 2, 1, 3},
    };
    for (const auto& s : steps) {
        c->setEnabled(s.enable);
        EXPECT_EQ(c->enabled(), s.enable);
        // Checked before the frame runs, because setEnabled calls the hooks immediately; the
        // update total can only be judged after the frame.
        EXPECT_EQ(c->enables, s.enables);
        EXPECT_EQ(c->disables, s.disables);
        eng.frame();
        EXPECT_EQ(c->updates, s.updatesAfterFrame);
    }
    // Start and awake belong to the component's whole life, so switching it off and on again
    // repeats neither.
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->awakes, 1);
}

// The wait comes before the increment, so the count is the number of frames that resumed the
// sequence. Started before the first frame, it reads 3 after three frames. The caller's integer
// must outlive the sequence.
Task countFrames(int* count) {
    for (;;) {
        co_await nextFrame();
        ++*count;
    }
}

TEST(Lifecycle, DeactivatingAParentDisablesChildrenAndEndsTheirSequences) {
    Engine eng;
    GameObject* parent = eng.world().createObject("Parent");
    GameObject* child = eng.world().createObject("Child", parent);
    GameObject* grandchild = eng.world().createObject("Grandchild", child);
    auto* c1 = child->addComponent<Counter>();
    auto* c2 = grandchild->addComponent<Counter>();
    int ticks = 0;
    // Started on the grandchild's component, two levels below the object that is deactivated
    // later, so the test covers the whole subtree and not just direct children. The id lets the
    // scheduler be asked about the sequence afterwards.
    const RoutineId id = c2->startCoroutine(countFrames(&ticks));
    eng.runFrames(3);
    ASSERT_EQ(ticks, 3);
    ASSERT_EQ(c2->updates, 3);

    parent->setActive(false);
    EXPECT_EQ(c1->disables, 1);
    EXPECT_EQ(c2->disables, 1);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    // Deactivating an ancestor leaves the object's own flag alone. That is why reactivating the
    // parent is enough to bring the whole subtree back.
    EXPECT_TRUE(grandchild->activeSelf());
    EXPECT_FALSE(eng.scheduler().isRunning(id));
    eng.runFrames(3);
    EXPECT_EQ(c2->updates, 3);
    EXPECT_EQ(ticks, 3);

    parent->setActive(true);
    EXPECT_EQ(c1->enables, 2);
    EXPECT_EQ(c2->enables, 2);
    eng.runFrames(2);
    // Three updates before the pause plus two after it make 5; the three frames spent inactive add
    // nothing.
    EXPECT_EQ(c2->updates, 5);
    EXPECT_EQ(ticks, 3);  // a sequence ended by deactivation does not come back
    EXPECT_EQ(c2->starts, 1);
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    Trace log;  // outlives the engine, whose shutdown still calls hooks
    Engine eng;
    GameObject* victim = eng.world().createObject("Victim");
    auto* victimRecorder = victim->addComponent<Recorder>(&log, "victim");
    GameObject* child = eng.world().createObject("VictimChild", victim);
    child->addComponent<Recorder>(&log, "child");

    // Each flag starts as the opposite of what is expected, so the test also fails if the probe or
    // the render hook does not run.
    bool foundInLateUpdate = false, foundInRender = true;
    GameObject* killer = eng.world().createObject("Killer");
    auto* k = killer->addComponent<Recorder>(&log, "killer");
    k->onUpdate = [](Recorder& self) {
        // Tied to the second frame so that the first can start all components. By the third frame
        // the lookup would no longer find the victim.
        if (self.world().engine().frameCount() == 2) self.world().destroy(self.world().find("Victim"));
    };
    eng.setRenderHook([&] { foundInRender = eng.world().find("Victim") != nullptr; });
    struct LateProbe : Component {
        bool* found;
        explicit LateProbe(bool* f) : found(f) {}
        void lateUpdate() override {
            // Writes in the second frame only: a write in the first would set the flag before any
            // destruction was requested, and a write in the third would replace the answer with
            // false.
            if (world().engine().frameCount() == 2) *found = world().find("Victim") != nullptr;
        }
    };
    killer->addComponent<LateProbe>(&foundInLateUpdate);

    // Handles are taken while the objects exist, since the raw pointers cannot be used to ask
    // whether their targets are still there. After the destruction the handles test false and
    // yield null.
    const Handle<GameObject> objectHandle = victim->handle();
    const Handle<GameObject> childHandle = child->handle();
    const Handle<Component> componentHandle(victimRecorder);
    eng.frame();
    log.clear();
    const std::size_t before = eng.world().objectCount();
    eng.frame();

    EXPECT_TRUE(foundInLateUpdate) << "the object is still there for the rest of the frame";
    EXPECT_FALSE(foundInRender) << "gone once the frame's destruction has run";
    EXPECT_EQ(eng.world().find("Victim"), nullptr);
    EXPECT_EQ(eng.world().find("VictimChild"), nullptr);
    EXPECT_FALSE(objectHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(objectHandle.get(), nullptr);
    // The victim, its child and the killer make three objects before; losing the first two leaves
    // one.
    EXPECT_EQ(eng.world().objectCount(), before - 2);

    // rfind with position 0 can match only at the start, so this is a prefix test. The dot keeps a
    // name from matching a longer one that begins with it.
    auto hooksOf = [&log](const std::string& name) {
        Trace out;
        for (auto& e : log)
            if (e.rfind(name + ".", 0) == 0) out.push_back(e);
        return out;
    };
    // The victim updates before the killer (creation order); once its destruction is requested it
    // gets no lateUpdate, then onDisable and onDestroy at the end of the frame.
    EXPECT_EQ(hooksOf("victim"), (Trace{"victim.fixedUpdate", "victim.update", "victim.onDisable", "victim.onDestroy"}));
    EXPECT_EQ(hooksOf("child"), (Trace{"child.fixedUpdate", "child.update", "child.onDisable", "child.onDestroy"}));
    // Further frames would expose a second onDestroy if the destroyed objects were still queued.
    eng.runFrames(2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "victim.onDestroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "child.onDestroy"), 1);
}

// The children of a destroyed object get onDisable and onDestroy once each, like their parent.
TEST(Lifecycle, ChildrenAreDestroyedWithTheirParentAndEachHookRunsOnce) {
    Trace log;  // outlives the engine, whose shutdown still calls hooks
    Engine eng;
    GameObject* root = eng.world().createObject("Root");
    root->addComponent<Recorder>(&log, "root");
    GameObject* mid = eng.world().createObject("Mid", root);
    mid->addComponent<Recorder>(&log, "mid");
    GameObject* leaf = eng.world().createObject("Leaf", mid);
    leaf->addComponent<Recorder>(&log, "leaf");
    GameObject* other = eng.world().createObject("Other");
    other->addComponent<Recorder>(&log, "other");
    eng.frame();
    log.clear();

    eng.world().destroy(root);
    // The middle object is already going as part of the root's tree, so this request overlaps the
    // first one and must not make its hooks run twice.
    eng.world().destroy(mid);  // asking twice changes nothing
    eng.frame();
    // Only each object's own order is fixed here, onDisable before onDestroy. The order among
    // root, mid and leaf is deliberately left unchecked by these expectations.
    for (const char* name : {"root", "mid", "leaf"}) {
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(name) + ".onDisable"), 1) << name;
        EXPECT_EQ(std::count(log.begin(), log.end(), std::string(name) + ".onDestroy"), 1) << name;
        const auto disable = std::find(log.begin(), log.end(), std::string(name) + ".onDisable");
        const auto destroy = std::find(log.begin(), log.end(), std::string(name) + ".onDestroy");
        EXPECT_LT(disable, destroy) << name;
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "other.onDestroy"), 0);
    EXPECT_EQ(eng.world().objectCount(), 1u);
    EXPECT_EQ(eng.world().find("Leaf"), nullptr);
}

// An onDestroy that destroys another object: the other object is finished (onDisable, onDestroy)
// in the same end of frame, whatever the creation order of the two.
class DestroysOnDestroy : public Component {
public:
    DestroysOnDestroy(std::string target, int* destroyCount) : target_(std::move(target)), count_(destroyCount) {}

protected:
    void onDestroy() override {
        ++*count_;
        // The target is looked up by name when the hook runs, not stored as a pointer, so the
        // trigger can be set up before its target exists.
        if (!target_.empty()) world().destroy(world().find(target_));
    }

private:
    std::string target_;
    int* count_;
};

TEST(Lifecycle, DestroyingFromOnDestroyFinishesTheOtherObjectInEitherCreationOrder) {
    for (const bool targetCreatedFirst : {true, false}) {
        SCOPED_TRACE(targetCreatedFirst ? "target created first" : "target created last");
        // Declared before the engine because the components hold pointers to these counters and
        // write to them in onDestroy.
        int triggerDestroys = 0, targetDestroys = 0;
        Engine eng;
        auto makeTarget = [&] {
            return eng.world().createObject("Target")->addComponent<DestroysOnDestroy>("", &targetDestroys);
        };
        // One of the two calls to makeTarget runs in each pass: here when the target comes first,
        // or below, after the trigger has been created.
        Component* target = targetCreatedFirst ? makeTarget() : nullptr;
        GameObject* trigger = eng.world().createObject("Trigger");
        trigger->addComponent<DestroysOnDestroy>("Target", &triggerDestroys);
        if (!target) target = makeTarget();
        auto* targetCounter = target->gameObject().addComponent<Counter>();
        (void)targetCounter;
        const Handle<Component> targetHandle(target);
        eng.frame();

        eng.world().destroy(trigger);
        eng.frame();
        // One frame must be enough for both objects, although the target's destruction is only
        // requested while the trigger's is being carried out.
        EXPECT_EQ(triggerDestroys, 1);
        EXPECT_EQ(targetDestroys, 1);
        EXPECT_FALSE(targetHandle);
        EXPECT_EQ(eng.world().objectCount(), 0u);
        eng.runFrames(3);  // the dispatch lists hold nothing stale
        EXPECT_EQ(targetDestroys, 1);
    }
}

TEST(Lifecycle, DestroyingAComponentAloneLeavesItsObject) {
    Engine eng;
    GameObject* o = eng.world().createObject("O");
    // Two components of the same type on one object, with the one to be destroyed added first, so
    // a lookup by type has to pass over it to reach the other.
    auto* gone = o->addComponent<Counter>();
    auto* kept = o->addComponent<Counter>();
    const Handle<Component> goneHandle(gone);
    eng.frame();
    eng.world().destroy(gone);
    // Checked before the frame ends the component. This differs from find on an object, which
    // still returns an object whose destruction was requested earlier in the frame.
    EXPECT_EQ(o->getComponent<Counter>(), kept) << "a component being destroyed is no longer found";
    eng.frame();
    EXPECT_FALSE(goneHandle);
    EXPECT_EQ(o->components().size(), 1u);
    // One update from each of the two frames: losing its sibling does not cost the remaining
    // component a turn.
    EXPECT_EQ(kept->updates, 2);
    EXPECT_EQ(eng.world().find("O"), o);
}

TEST(Lifecycle, FindByNameSeesActiveObjectsOnly) {
    Engine eng;
    // The inactive object shares its name with the active one and is created first, so the lookup
    // must skip it instead of stopping at the first matching name.
    GameObject* hidden = eng.world().createObject("Panel");
    hidden->setActive(false);
    GameObject* shown = eng.world().createObject("Panel");
    GameObject* parent = eng.world().createObject("Parent");
    GameObject* nested = eng.world().createObject("Nested", parent);

    EXPECT_EQ(eng.world().find("Panel"), shown);
    EXPECT_EQ(eng.world().find("Nested"), nested);
    EXPECT_EQ(eng.world().find("Nobody"), nullptr);
    parent->setActive(false);
    // The nested object's own flag was not touched; an inactive parent is enough to hide it from
    // the search.
    EXPECT_EQ(eng.world().find("Nested"), nullptr);
    shown->setActive(false);
    EXPECT_EQ(eng.world().find("Panel"), nullptr);
    hidden->setActive(true);
    EXPECT_EQ(eng.world().find("Panel"), hidden);
    // Unlike the world's lookup, findChild still returns the child while both it and its parent
    // are inactive.
    EXPECT_EQ(parent->findChild("Nested"), nested);
}

TEST(Lifecycle, FindAllWithTagListsActiveObjectsInCreationOrder) {
    Engine eng;
    struct Entry {
        const char* name;
        const char* tag;
        bool active;
    };
    const Entry entries[] = {{"b1", "Ball", true},  {"w1", "Wall", true},  {"b2", "Ball", false},
                          {"b3", "Ball", true},  {"w2", "Wall", true},  {"b4", "Ball", true}};
    for (const auto& s : entries) {
        GameObject* o = eng.world().createObject(s.name);
        o->setTag(s.tag);
        o->setActive(s.active);
    }
    // Reparenting does not change the enumeration order.
    eng.world().find("b1")->setParent(eng.world().find("b4"));

    auto names = [](const std::vector<GameObject*>& objects) {
        std::vector<std::string> out;
        for (auto* o : objects) out.push_back(o->name());
        return out;
    };
    // b2 is left out because it is inactive, and b1 still comes first although it now sits under
    // b4, the last ball created.
    EXPECT_EQ(names(eng.world().findAllWithTag("Ball")), (std::vector<std::string>{"b1", "b3", "b4"}));
    EXPECT_EQ(names(eng.world().findAllWithTag("Wall")), (std::vector<std::string>{"w1", "w2"}));
    EXPECT_TRUE(eng.world().findAllWithTag("Star").empty());
    EXPECT_EQ(eng.world().findWithTag("Ball")->name(), "b1");

    // The destruction takes effect at the end of the frame, hence the frame before the list is
    // read again.
    eng.world().destroy(eng.world().find("b3"));
    eng.frame();
    EXPECT_EQ(names(eng.world().findAllWithTag("Ball")), (std::vector<std::string>{"b1", "b4"}));
}

TEST(Lifecycle, SceneLoadAtTheEndOfTheFrameKeepsOnlyObjectsKeptAcrossLoads) {
    Trace log;  // outlives the engine, whose shutdown still calls hooks
    Engine eng;
    int builds = 0;
    eng.world().registerScene("game", [&builds](World& w) {
        ++builds;
        w.createObject("Built");
    });
    std::vector<std::string> loaded;
    const int listener = eng.world().onSceneLoaded([&loaded](const std::string& name) { loaded.push_back(name); });

    GameObject* keeper = eng.world().createObject("Keeper");
    keeper->addComponent<Recorder>(&log, "keeper");
    GameObject* keptChild = eng.world().createObject("KeptChild", keeper);
    // Asked for on the child, but the mark reaches the root as well: keeper->keptAcrossLoads() is
    // expected to be true below.
    eng.world().keepAcrossLoads(keptChild);  // keeping a child keeps its whole tree
    GameObject* temp = eng.world().createObject("Temp");
    auto* tempCounter = temp->addComponent<Counter>();
    (void)tempCounter;
    const Handle<GameObject> tempHandle = temp->handle();
    eng.frame();

    // Starting values are the reverse of the expected ones. Together they show that at render time
    // the old scene is still in place and the new one has not been built.
    bool tempSeenAtRender = false, builtSeenAtRender = true;
    eng.setRenderHook([&] {
        tempSeenAtRender = eng.world().find("Temp") != nullptr;
        builtSeenAtRender = eng.world().find("Built") != nullptr;
    });
    // Only records the request; the load itself takes place at the end of the next frame.
    eng.world().loadScene("game");
    EXPECT_TRUE(eng.world().loadPending());
    // The pending load of "game" must survive the refused request, which the single build and the
    // one listener call below confirm.
    eng.world().loadScene("no such scene");  // unknown names are refused and change nothing
    log.clear();
    eng.frame();

    EXPECT_TRUE(tempSeenAtRender);
    EXPECT_FALSE(builtSeenAtRender);
    EXPECT_FALSE(eng.world().loadPending());
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"game"}));
    EXPECT_EQ(eng.world().sceneName(), "game");
    EXPECT_FALSE(tempHandle);
    EXPECT_EQ(eng.world().find("Keeper"), keeper);
    EXPECT_EQ(eng.world().find("KeptChild"), keptChild);
    EXPECT_TRUE(keeper->keptAcrossLoads());
    EXPECT_NE(eng.world().find("Built"), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "keeper.onDestroy"), 0);
    // The keeper, its child and the new Built object; Temp is gone.
    EXPECT_EQ(eng.world().objectCount(), 3u);

    // With the listener removed, the second load raises the build count to 2 while the list of
    // loaded names stays at one entry.
    eng.world().removeSceneLoadedListener(listener);
    eng.world().loadScene("game");
    eng.frame();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(loaded.size(), 1u);
    // Loading the same scene again destroys the earlier Built, since it was not kept, and builds a
    // new one. The total therefore stays at three objects instead of growing by one per load.
    int built = 0;
    for (auto& o : eng.world().objects()) built += o->name() == "Built";
    EXPECT_EQ(built, 1) << "the first Built was replaced";
    EXPECT_EQ(eng.world().objectCount(), 3u);
}

}  // namespace
}  // namespace engine
