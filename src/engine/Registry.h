#pragma once
// One typed slot per class for the objects the whole game reaches: the player's profile, the menu
// manager, the sound bank, the level session of the scene in play, the services. A component puts
// itself in its slot while it lives (`Registry::Entry` or `set`/`clear`), a long-lived object is
// handed over to be owned (`own`). The registry belongs to the engine, so every engine — every test,
// every headless run — starts with empty slots and no state carries over from a previous one.

#include <cassert>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry() { releaseOwned(); }

    // The object in T's slot, or nullptr.
    template <class T>
    T* find() const {
        const Slot* slot = slotOf(key<T>());
        return slot ? static_cast<T*>(slot->object) : nullptr;
    }

    // The object in T's slot; the slot must be filled.
    template <class T>
    T& get() const {
        T* object = find<T>();
        assert(object && "registry slot is empty");
        return *object;
    }

    // Puts `object` in T's slot (not owned), replacing whatever was there.
    template <class T>
    void set(T* object) {
        Slot& slot = slotFor(key<T>());
        slot.owned.reset();
        slot.object = object;
    }

    // Empties T's slot if it still holds `object` (a newer one may have replaced it).
    template <class T>
    void clear(const T* object) {
        const std::size_t i = indexOf(key<T>());
        if (i < keys_.size() && slots_[i]->object == object && !slots_[i]->owned) erase(i);
    }

    // Takes ownership of `object` and puts it in T's slot; it lives until replaced or the engine goes.
    template <class T>
    T& own(std::unique_ptr<T> object) {
        T* raw = object.get();
        Slot& slot = slotFor(key<T>());
        slot.owned = std::shared_ptr<void>(std::move(object));
        slot.object = raw;
        return *raw;
    }

    // The owned object in T's slot, made with `make()` the first time it is asked for.
    template <class T, class Make>
    T& ownOnce(Make&& make) {
        if (T* existing = find<T>()) return *existing;
        return own<T>(make());
    }

    // Destroys the owned objects and then empties every slot, so a slot that named an owned object
    // under another type (an interface it implements) does not outlive it. The engine calls this
    // once the world is cleared and before it takes its parts down, so an owned object may still use
    // the preference store while it goes.
    void releaseOwned() {
        // An owned object may use the registry while it goes: its slot is out of the lists first.
        for (std::size_t i = 0; i < slots_.size();) {
            if (slots_[i]->owned) {
                std::shared_ptr<void> owned = std::move(slots_[i]->owned);
                erase(i);
                owned.reset();
            } else {
                ++i;
            }
        }
        keys_.clear();
        slots_.clear();
    }

    // Keeps a component in T's slot for as long as the entry lives: a member of the component,
    // so the slot empties itself when the component goes.
    template <class T>
    class Entry {
    public:
        Entry(Registry& registry, T* object) : registry_(&registry), object_(object) { registry.set<T>(object); }
        ~Entry() {
            if (registry_) registry_->clear<T>(object_);
        }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        Registry* registry_;
        T* object_;
    };

private:
    // A key per class: the address of a variable of its own. Cheaper to hash and compare than a
    // type_index (which hashes and compares the class's name), and the game asks every frame.
    template <class T>
    static inline const char keyOf = 0;
    template <class T>
    static const void* key() {
        return &keyOf<T>;
    }

    struct Slot {
        void* object = nullptr;
        std::shared_ptr<void> owned;
    };
    // A few dozen slots, looked up many times a frame: the keys side by side, searched in order, are
    // quicker than a hash. Each slot lives on its own, so a reference to it outlasts other changes.
    std::size_t indexOf(const void* k) const {
        std::size_t i = 0;
        while (i < keys_.size() && keys_[i] != k) ++i;
        return i;
    }
    const Slot* slotOf(const void* k) const {
        const std::size_t i = indexOf(k);
        return i < keys_.size() ? slots_[i].get() : nullptr;
    }
    Slot& slotFor(const void* k) {
        const std::size_t i = indexOf(k);
        if (i < keys_.size()) return *slots_[i];
        keys_.push_back(k);
        return *slots_.emplace_back(std::make_unique<Slot>());
    }
    void erase(std::size_t i) {
        keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::vector<const void*> keys_;
    std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace engine
