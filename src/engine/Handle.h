#pragma once
// Weak references to objects and components. A handle reports a destroyed target as empty, so
// code that outlives what it points at asks "is it still there?" instead of dereferencing a
// dangling pointer.

#include <memory>

namespace engine {

// Base of everything a handle can point at: owns the token whose expiry marks the end of life.
class Tracked {
public:
    Tracked() = default;
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() = default;

    std::weak_ptr<const int> lifeToken() const { return life_; }

protected:
    // Called by the owner when the target is really gone (after deferred destruction).
    void endLife() { life_.reset(); }

private:
    std::shared_ptr<const int> life_ = std::make_shared<const int>(0);
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : target_(target) {
        if (target) life_ = static_cast<const Tracked*>(target)->lifeToken();
    }

    T* get() const { return target_ && !life_.expired() ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset() { *this = Handle(); }

    // Two handles are equal when they point at the same live target, or are both empty.
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

private:
    T* target_ = nullptr;
    std::weak_ptr<const int> life_;
};

}  // namespace engine
