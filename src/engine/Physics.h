#pragma once
// 2D physics over Box2D, hidden behind world units, objects and plain structs.
// Colliders follow their object's transform (position, rotation, scale). A collider on an object
// with a Rigidbody belongs to that body; any other collider is static. Contacts between colliders
// whose layers the 32x32 table lets collide are reported after each step as trigger enter / stay /
// exit to the components of both objects (a solid contact is reported the same way). Queries never
// see disabled colliders and filter by a layer mask.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class World;
class GameObject;
class Collider;
class Rigidbody;

using LayerMask = std::uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask layerBit(int layer) { return LayerMask{1} << layer; }

struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;  // from the ray's origin, in world units
};

class Physics {
public:
    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    static constexpr float kStep = 0.02f;

    void setGravity(Vec2 g);
    Vec2 gravity() const;

    // Layer table: names and which pairs of layers collide (all pairs by default).
    void setLayerName(int layer, std::string name);
    const std::string& layerName(int layer) const;
    int layerByName(std::string_view name) const;  // -1 when unknown
    LayerMask maskOf(std::initializer_list<std::string_view> names) const;
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    // One fixed step: brings bodies and colliders in line with their objects, steps Box2D, writes
    // moved bodies back to their objects and works out which contacts began, lasted and ended.
    void step(float dt);
    // Calls the trigger hooks for the contacts found by the last step.
    void dispatchContacts();

    std::vector<Collider*> overlapCircleAll(Vec2 center, float radius, LayerMask mask = kAllLayers);
    Collider* overlapCircle(Vec2 center, float radius, LayerMask mask = kAllLayers);
    std::vector<Collider*> overlapPointAll(Vec2 point, LayerMask mask = kAllLayers);
    // Hits nearest first. A collider that contains the origin is hit at distance 0.
    std::vector<RaycastHit> raycastAll(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask = kAllLayers);
    std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask = kAllLayers);
    std::vector<RaycastHit> linecastAll(Vec2 from, Vec2 to, LayerMask mask = kAllLayers);
    std::optional<RaycastHit> linecast(Vec2 from, Vec2 to, LayerMask mask = kAllLayers);

    // Bookkeeping called by colliders, bodies and objects.
    void colliderChanged(Collider* c);   // enabled, shape, trigger flag, offset
    void colliderRemoved(Collider* c);
    void bodyChanged(Rigidbody* b);      // added, enabled, type, mass, flags
    void bodyRemoved(Rigidbody* b);
    void transformChanged(GameObject* o);
    void layerChanged(GameObject* o);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
