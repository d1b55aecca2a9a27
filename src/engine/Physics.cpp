// The physics layer over Box2D.
//
// Index:
//   helpers            conversions, shape building, the exact overlap test
//   LayerFilter        Box2D contact filter over our 32x32 layer table
//   Impl               bookkeeping and the sync phase (all Box2D structural work happens here)
//   contacts           overlap pairs after each step, turned into enter / stay / exit events
//   Physics            the public surface: step, dispatch, layer table, queries
//
// Ownership: a Collider owns one fixture. On an object with an enabled Rigidbody the fixture sits
// on that body; otherwise the collider has its own static body at the object's world transform.
// Components only tell us what changed; the Box2D world is brought in line in sync(), which runs
// before every step and at the start of every query, and only touches what changed. Removals
// detach the fixture from its collider at once (so nothing can reach freed memory through Box2D
// user data) and free it at the next sync.
//
// Contacts: Box2D's own sensor events arrive one step late and not at all for a kinematic body
// against a static one, so after every step we compute the overlapping pairs ourselves and
// compare them with the previous step's pairs.

#include "engine/Physics.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/World.h"

namespace engine {

namespace {

// Shapes whose cores are this close (beyond their radii) count as touching.
constexpr float kOverlapSlop = 1e-6f;
// Rays longer than this are cut: Box2D needs a finite end point and float precision fades.
constexpr float kMaxRayLength = 1e6f;
// Box2D misbehaves with shapes of no extent.
constexpr float kMinHalfExtent = 1e-4f;

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }
b2Body* asBody(void* p) { return static_cast<b2Body*>(p); }
b2Fixture* asFixture(void* p) { return static_cast<b2Fixture*>(p); }

Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
Rigidbody* rigidbodyOf(b2Body* b) { return reinterpret_cast<Rigidbody*>(b->GetUserData().pointer); }

// The radius that belongs to the shape itself (a circle's), or with Box2D's polygon skin too.
float radiusOf(const b2Shape& s, bool withSkin) {
    return withSkin || s.GetType() == b2Shape::e_circle ? s.m_radius : 0.0f;
}

// A circle against a convex polygon, in the polygon's frame: the distance from the centre to the
// polygon (0 inside it) against the circle's radius and, with the skin, the polygon's.
bool circleTouchesPolygon(const b2CircleShape& circle, const b2Transform& xc, const b2PolygonShape& poly,
                          const b2Transform& xp, bool withSkin) {
    const b2Vec2 p = b2MulT(xp, b2Mul(xc, circle.m_p));
    const float reach = circle.m_radius + (withSkin ? poly.m_radius : 0.0f) + kOverlapSlop;
    bool inside = true;
    float nearest = b2_maxFloat;
    for (int i = 0; i < poly.m_count; ++i) {
        const b2Vec2 v1 = poly.m_vertices[i];
        const b2Vec2 v2 = poly.m_vertices[(i + 1) % poly.m_count];
        if (b2Dot(poly.m_normals[i], p - v1) > 0) inside = false;
        const b2Vec2 edge = v2 - v1;
        const float t = std::clamp(b2Dot(p - v1, edge) / std::max(edge.LengthSquared(), b2_epsilon), 0.0f, 1.0f);
        nearest = std::min(nearest, (p - (v1 + t * edge)).LengthSquared());
    }
    return inside || nearest < reach * reach;
}

// Overlap of two shapes. Queries and triggers use the exact shapes: Box2D's b2TestOverlap counts
// each polygon's 0.01 skin, which would make neighbouring boxes 0.02 apart touch. Two solid shapes
// are tested with the skin, because the solver rests them on it, just clear of the exact shape.
bool shapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb,
                   bool withSkin = false) {
    if (a.GetType() == b2Shape::e_circle && b.GetType() == b2Shape::e_circle) {
        // Two circles, the common case of a field of balls: their centres' distance is exact.
        const b2Vec2 d = b2Mul(xb, static_cast<const b2CircleShape&>(b).m_p) -
                         b2Mul(xa, static_cast<const b2CircleShape&>(a).m_p);
        const float reach = a.m_radius + b.m_radius + kOverlapSlop;
        return d.LengthSquared() < reach * reach;
    }
    if (a.GetType() == b2Shape::e_circle && b.GetType() == b2Shape::e_polygon)
        return circleTouchesPolygon(static_cast<const b2CircleShape&>(a), xa, static_cast<const b2PolygonShape&>(b), xb,
                                    withSkin);
    if (a.GetType() == b2Shape::e_polygon && b.GetType() == b2Shape::e_circle)
        return circleTouchesPolygon(static_cast<const b2CircleShape&>(b), xb, static_cast<const b2PolygonShape&>(a), xa,
                                    withSkin);
    b2DistanceInput in;
    in.proxyA.Set(&a, 0);
    in.proxyB.Set(&b, 0);
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance < radiusOf(a, withSkin) + radiusOf(b, withSkin) + kOverlapSlop;
}

bool fixturesOverlap(b2Fixture* f, b2Fixture* g) {
    const bool solid = !f->IsSensor() && !g->IsSensor();
    return shapesOverlap(*f->GetShape(), f->GetBody()->GetTransform(), *g->GetShape(), g->GetBody()->GetTransform(),
                         solid);
}

// QueryAABB with a lambda.
template <class Fn>
class QueryCallback : public b2QueryCallback {
public:
    explicit QueryCallback(Fn& fn) : fn_(fn) {}
    bool ReportFixture(b2Fixture* f) override {
        fn_(f);
        return true;
    }

private:
    Fn& fn_;
};

template <class Fn>
void queryAabb(b2World& world, b2Vec2 lo, b2Vec2 hi, Fn fn) {
    QueryCallback<Fn> cb(fn);
    b2AABB box;
    box.lowerBound = lo;
    box.upperBound = hi;
    world.QueryAABB(&cb, box);
}

// RayCast with a lambda that sees every hit (Box2D reports them in no useful order).
template <class Fn>
class RayCallback : public b2RayCastCallback {
public:
    explicit RayCallback(Fn& fn) : fn_(fn) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        fn_(f, point, normal, fraction);
        return 1.0f;  // keep the full length: collect everything
    }

private:
    Fn& fn_;
};

}  // namespace

// Box2D's own contacts (solid collisions) between layers the table lets collide. Triggers never
// push, and their overlaps are computed by us, so Box2D gets no contacts for them at all.
class LayerFilter : public b2ContactFilter {
public:
    explicit LayerFilter(const std::array<LayerMask, 32>& table) : table_(table) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (a->IsSensor() || b->IsSensor()) return false;
        Collider* ca = colliderOf(a);
        Collider* cb = colliderOf(b);
        if (!ca || !cb) return false;
        return (table_[ca->gameObject().layer()] & layerBit(cb->gameObject().layer())) != 0;
    }

private:
    const std::array<LayerMask, 32>& table_;
};

namespace {

// Two colliders that overlap, the one created first as `a`.
struct Pair {
    Collider* a;
    Collider* b;
    std::uint64_t ka, kb;
    bool operator<(const Pair& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
    bool operator==(const Pair& o) const { return ka == o.ka && kb == o.kb; }
};

enum class ContactKind { Enter, Stay, Exit };

struct ContactEvent {
    ContactKind kind;
    Handle<Collider> a, b;
};

// What the physics layer knows about one object.
struct ObjectEntry {
    std::vector<Collider*> colliders;   // registered, in registration order
    std::vector<Rigidbody*> bodies;     // registered, in registration order; the first one owns the colliders
};

}  // namespace

struct Physics::Impl {
    explicit Impl(World& w) : world(w), filter(collide) {
        collide.fill(kAllLayers);
        names[0] = "Default";
        b2w.SetContactFilter(&filter);
        b2w.SetAllowSleeping(false);  // a sleeping body would stop sensing
    }

    World& world;
    std::array<LayerMask, 32> collide{};  // bit j of collide[i]: layers i and j collide
    std::array<std::string, 32> names;
    LayerFilter filter;                   // declared before the Box2D world, which points at it
    b2World b2w{b2Vec2(0.0f, -9.81f)};

    std::unordered_map<const GameObject*, ObjectEntry> objects;
    std::vector<Rigidbody*> bodies;          // every registered body, in registration order

    // Work for the next sync.
    std::vector<Rigidbody*> queuedBodies;
    std::vector<Collider*> queuedColliders;
    std::vector<GameObject*> moved;          // each once (its dirty mark); nulled when it leaves physics
    std::vector<b2Body*> deadBodies;
    std::vector<b2Fixture*> deadFixtures;    // on bodies that stay (or die later in the same sync)
    bool refilterAll = false;

    // Contacts.
    std::vector<Pair> contacts;              // overlapping pairs of the last step, sorted
    std::vector<Pair> found;                 // scratch for the step in progress
    std::vector<ContactEvent> removalExits;  // pairs ended by a collider going away, for the next step
    std::vector<ContactEvent> events;        // what the last step found, for dispatchContacts
    std::vector<ContactEvent> delivering;

    bool pending() const {
        return !queuedBodies.empty() || !queuedColliders.empty() || !moved.empty() || !deadBodies.empty() ||
               !deadFixtures.empty() || refilterAll;
    }

    // ---- bookkeeping -------------------------------------------------------------------------

    static bool orderBefore(const Collider* a, const Collider* b) { return a->order_ < b->order_; }

    ObjectEntry& entryOf(GameObject& o) { return objects[&o]; }

    void leaveIfEmpty(GameObject& o) {
        auto it = objects.find(&o);
        if (it == objects.end() || !it->second.colliders.empty() || !it->second.bodies.empty()) return;
        // It may be freed before the next sync: forget it in the list of moved objects.
        if (o.inPhysicsDirtyList_) std::replace(moved.begin(), moved.end(), &o, static_cast<GameObject*>(nullptr));
        o.clearPhysicsDirtyMark();
        objects.erase(it);
    }

    // The body that carries the object's colliders: its first enabled Rigidbody.
    Rigidbody* ownerOf(const GameObject& o) const {
        auto it = objects.find(&o);
        return it == objects.end() || it->second.bodies.empty() ? nullptr : it->second.bodies.front();
    }

    void queue(Collider* c) {
        if (c->queued_) return;
        c->queued_ = true;
        queuedColliders.push_back(c);
    }

    void queue(Rigidbody* rb) {
        if (rb->queued_) return;
        rb->queued_ = true;
        queuedBodies.push_back(rb);
    }

    void registerCollider(Collider* c) {
        c->registered_ = true;
        GameObject& o = c->gameObject();
        entryOf(o).colliders.push_back(c);
        o.addPhysicsUser(+1);
    }

    void unregisterCollider(Collider* c) {
        c->registered_ = false;
        if (c->fixture_) {
            b2Fixture* f = asFixture(c->fixture_);
            f->GetUserData().pointer = 0;
            if (c->staticBody_)
                deadBodies.push_back(asBody(c->staticBody_));
            else
                deadFixtures.push_back(f);
            c->fixture_ = nullptr;
            c->staticBody_ = nullptr;
        }
        if (c->queued_) {
            std::erase(queuedColliders, c);
            c->queued_ = false;
        }
        GameObject& o = c->gameObject();
        std::erase(entryOf(o).colliders, c);
        o.addPhysicsUser(-1);
        leaveIfEmpty(o);
        endContactsOf(c);
    }

    void registerBody(Rigidbody* rb) {
        rb->registered_ = true;
        bodies.push_back(rb);
        GameObject& o = rb->gameObject();
        entryOf(o).bodies.push_back(rb);
        o.addPhysicsUser(+1);
    }

    void unregisterBody(Rigidbody* rb) {
        rb->registered_ = false;
        GameObject& o = rb->gameObject();
        if (b2Body* b = asBody(rb->body_)) {
            rb->velocity_ = fromB2(b->GetLinearVelocity());
            rb->angularVelocity_ = b->GetAngularVelocity() * kRadToDeg;
            b->GetUserData().pointer = 0;
            // Its colliders become static (or move to another body of the object) at the next sync.
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                if (Collider* c = colliderOf(f)) {
                    c->fixture_ = nullptr;
                    f->GetUserData().pointer = 0;
                    queue(c);
                }
            }
            deadBodies.push_back(b);
            rb->body_ = nullptr;
        }
        if (rb->queued_) {
            std::erase(queuedBodies, rb);
            rb->queued_ = false;
        }
        std::erase(bodies, rb);
        std::erase(entryOf(o).bodies, rb);
        o.addPhysicsUser(-1);
        leaveIfEmpty(o);
    }

    // ---- sync: every Box2D structural change happens here --------------------------------------

    void sync() {
        if (!pending()) return;
        assert(!b2w.IsLocked());
        for (b2Fixture* f : deadFixtures) {
            b2Body* b = f->GetBody();
            b->DestroyFixture(f);
            if (Rigidbody* rb = rigidbodyOf(b)) applyMass(rb);
        }
        deadFixtures.clear();
        for (b2Body* b : deadBodies) b2w.DestroyBody(b);
        deadBodies.clear();

        // Bodies first: creating one queues the object's colliders to move onto it.
        for (std::size_t i = 0; i < queuedBodies.size(); ++i) syncBody(queuedBodies[i]);
        queuedBodies.clear();
        for (std::size_t i = 0; i < queuedColliders.size(); ++i) rebuild(queuedColliders[i]);
        queuedColliders.clear();

        for (std::size_t i = 0; i < moved.size(); ++i)
            if (GameObject* o = moved[i]) syncObject(*o);
        moved.clear();

        if (refilterAll) {
            refilterAll = false;
            for (Rigidbody* rb : bodies)
                if (b2Body* b = asBody(rb->body_))
                    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
        }
    }

    static b2BodyType typeOf(const Rigidbody& rb) {
        return rb.type_ == BodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody;
    }

    void placed(Rigidbody& rb, const GameObject& o) {
        b2Body* b = asBody(rb.body_);
        rb.placedPosition_ = o.position().xy();
        rb.placedRotation_ = o.rotation();
        rb.bodyPosition_ = fromB2(b->GetPosition());
        rb.bodyAngle_ = b->GetAngle();
    }

    void syncBody(Rigidbody* rb) {
        rb->queued_ = false;
        if (!rb->registered_) return;
        GameObject& o = rb->gameObject();
        b2Body* b = asBody(rb->body_);
        if (!b) {
            b2BodyDef def;
            def.type = typeOf(*rb);
            def.position = toB2(o.position().xy());
            def.angle = o.rotation() * kDegToRad;
            def.linearVelocity = toB2(rb->velocity_);
            def.angularVelocity = rb->freezeRotation_ ? 0.0f : rb->angularVelocity_ * kDegToRad;
            def.gravityScale = rb->gravityScale_;
            def.fixedRotation = rb->freezeRotation_;
            def.allowSleep = false;
            def.userData.pointer = reinterpret_cast<std::uintptr_t>(rb);
            b = b2w.CreateBody(&def);
            rb->body_ = b;
            placed(*rb, o);
            if (ownerOf(o) == rb)
                for (Collider* c : objects[&o].colliders) queue(c);
            applyMass(rb);
            if (rb->pendingImpulse_ != Vec2{}) b->ApplyLinearImpulseToCenter(toB2(rb->pendingImpulse_), true);
            if (rb->pendingForce_ != Vec2{}) b->ApplyForceToCenter(toB2(rb->pendingForce_), true);
            rb->pendingImpulse_ = {};
            rb->pendingForce_ = {};
            return;
        }
        b->SetType(typeOf(*rb));
        b->SetGravityScale(rb->gravityScale_);
        b->SetFixedRotation(rb->freezeRotation_);
        applyMass(rb);
    }

    // The mass is the Rigidbody's, whatever its fixtures; their shape only sets the inertia.
    static void applyMass(Rigidbody* rb) {
        b2Body* b = asBody(rb->body_);
        if (!b || b->GetType() != b2_dynamicBody) return;
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        const float m = rb->mass_;
        md.I = md.mass > 0 ? md.I * (m / md.mass) : 0.0f;
        md.mass = m;
        b->SetMassData(&md);
    }

    void destroyFixtureNow(Collider* c) {
        if (!c->fixture_) return;
        if (c->staticBody_) {
            b2w.DestroyBody(asBody(c->staticBody_));
        } else {
            b2Fixture* f = asFixture(c->fixture_);
            b2Body* b = f->GetBody();
            b->DestroyFixture(f);
            if (Rigidbody* rb = rigidbodyOf(b)) applyMass(rb);
        }
        c->fixture_ = nullptr;
        c->staticBody_ = nullptr;
    }

    void rebuild(Collider* c) {
        c->queued_ = false;
        destroyFixtureNow(c);
        if (!c->registered_) return;
        GameObject& o = c->gameObject();
        const Vec3 s = o.lossyScale();
        const Vec2 center{c->offset_.x * s.x, c->offset_.y * s.y};

        b2CircleShape circle;
        b2PolygonShape box;
        b2FixtureDef def;
        if (auto* cc = detail::componentAs<CircleCollider>(c)) {
            circle.m_p = toB2(center);
            circle.m_radius = cc->radius() * std::max(std::fabs(s.x), std::fabs(s.y));
            def.shape = &circle;
        } else if (auto* bc = detail::componentAs<BoxCollider>(c)) {
            const Vec2 size = bc->size();
            box.SetAsBox(std::max(size.x * 0.5f * std::fabs(s.x), kMinHalfExtent),
                         std::max(size.y * 0.5f * std::fabs(s.y), kMinHalfExtent), toB2(center), 0.0f);
            def.shape = &box;
        } else {
            return;  // a collider kind this layer does not know
        }
        def.isSensor = c->trigger_;
        def.density = 1.0f;
        def.friction = 0.4f;
        def.restitution = 0.0f;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(c);

        Rigidbody* rb = ownerOf(o);
        b2Body* target = rb ? asBody(rb->body_) : nullptr;
        if (!target) {
            b2BodyDef bd;
            bd.type = b2_staticBody;
            bd.position = toB2(o.position().xy());
            bd.angle = o.rotation() * kDegToRad;
            target = b2w.CreateBody(&bd);
            c->staticBody_ = target;
        }
        c->fixture_ = target->CreateFixture(&def);
        c->builtScale_ = s.xy();
        if (rb && target == rb->body_) applyMass(rb);
    }

    void syncObject(GameObject& o) {
        o.clearPhysicsDirtyMark();
        auto it = objects.find(&o);
        if (it == objects.end()) return;
        ObjectEntry& e = it->second;
        const Vec2 p = o.position().xy();
        const float rot = o.rotation();
        const Vec2 s = o.lossyScale().xy();
        for (Rigidbody* rb : e.bodies) {
            b2Body* b = asBody(rb->body_);
            if (!b || (p == rb->placedPosition_ && rot == rb->placedRotation_)) continue;
            b->SetTransform(toB2(p), rot * kDegToRad);  // a teleport; the velocity is kept
            placed(*rb, o);
        }
        const float angle = rot * kDegToRad;
        for (std::size_t i = 0; i < e.colliders.size(); ++i) {
            Collider* c = e.colliders[i];
            if (!c->fixture_) continue;  // waits for a rebuild, which reads the transform itself
            if (s != c->builtScale_) {
                rebuild(c);
                continue;
            }
            if (b2Body* b = asBody(c->staticBody_))
                if (fromB2(b->GetPosition()) != p || b->GetAngle() != angle) b->SetTransform(toB2(p), angle);
        }
    }

    // After a step: moved bodies put their object where the simulation left them.
    void writeBack() {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            Rigidbody* rb = bodies[i];
            b2Body* b = asBody(rb->body_);
            if (!b) continue;
            const Vec2 bp = fromB2(b->GetPosition());
            const float ba = b->GetAngle();
            if (bp == rb->bodyPosition_ && ba == rb->bodyAngle_) continue;
            GameObject& o = rb->gameObject();
            o.setPosition(Vec3(bp, o.position().z));
            if (!rb->freezeRotation_) o.setRotation(ba * kRadToDeg);
            placed(*rb, o);
        }
    }

    // ---- contacts ------------------------------------------------------------------------------

    static bool live(const Collider* c) {
        return c && c->registered_ && !c->isDestroyed() && !c->gameObject().isDestroyed();
    }

    bool layersMeet(const Collider* a, const Collider* b) const {
        return (collide[a->gameObject().layer()] & layerBit(b->gameObject().layer())) != 0;
    }

    static Pair makePair(Collider* x, Collider* y) {
        if (orderBefore(y, x)) std::swap(x, y);
        return {x, y, x->order_, y->order_};
    }

    void endContactsOf(Collider* c) {
        std::erase_if(contacts, [&](const Pair& p) {
            if (p.a != c && p.b != c) return false;
            removalExits.push_back({ContactKind::Exit, Handle<Collider>(p.a), Handle<Collider>(p.b)});
            return true;
        });
    }

    // Every pair of live colliders that overlap now, at least one of them on a moving body.
    void findOverlaps() {
        found.clear();
        for (Rigidbody* rb : bodies) {
            b2Body* body = asBody(rb->body_);
            if (!body) continue;
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                Collider* c = colliderOf(f);
                if (!live(c)) continue;
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
                queryAabb(b2w, box.lowerBound, box.upperBound, [&](b2Fixture* g) {
                    if (g->GetBody() == body) return;
                    Collider* d = colliderOf(g);
                    if (!live(d) || !layersMeet(c, d)) return;
                    if (fixturesOverlap(f, g)) found.push_back(makePair(c, d));
                });
            }
        }
        // Two moving bodies find each other twice.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }

    void findContacts() {
        findOverlaps();
        events.clear();
        events.insert(events.end(), removalExits.begin(), removalExits.end());
        removalExits.clear();
        // Both lists are sorted: one merge yields the ends, then the beginnings and the stays.
        std::vector<ContactEvent> begins, stays;
        std::size_t i = 0, j = 0;
        while (i < contacts.size() || j < found.size()) {
            if (j == found.size() || (i < contacts.size() && contacts[i] < found[j])) {
                events.push_back({ContactKind::Exit, Handle<Collider>(contacts[i].a), Handle<Collider>(contacts[i].b)});
                ++i;
            } else if (i == contacts.size() || found[j] < contacts[i]) {
                begins.push_back({ContactKind::Enter, Handle<Collider>(found[j].a), Handle<Collider>(found[j].b)});
                ++j;
            } else {
                stays.push_back({ContactKind::Stay, Handle<Collider>(found[j].a), Handle<Collider>(found[j].b)});
                ++i;
                ++j;
            }
        }
        events.insert(events.end(), begins.begin(), begins.end());
        events.insert(events.end(), stays.begin(), stays.end());
        contacts.swap(found);
    }

    // ---- queries -------------------------------------------------------------------------------

    static bool queryable(const Collider* c, LayerMask mask) {
        return live(c) && (mask & layerBit(c->gameObject().layer())) != 0;
    }
};

// ---- Physics ---------------------------------------------------------------------------------------

Physics::Physics(World& world) : impl_(std::make_unique<Impl>(world)) {}

Physics::~Physics() {
    // Colliders and bodies that outlive the Box2D world must not keep pointers into it.
    for (auto& [object, entry] : impl_->objects) {
        for (Collider* c : entry.colliders) {
            c->fixture_ = nullptr;
            c->staticBody_ = nullptr;
            c->registered_ = false;
            c->queued_ = false;
        }
        for (Rigidbody* rb : entry.bodies) {
            rb->body_ = nullptr;
            rb->registered_ = false;
            rb->queued_ = false;
        }
    }
}

void Physics::setGravity(Vec2 g) { impl_->b2w.SetGravity(toB2(g)); }

Vec2 Physics::gravity() const { return fromB2(impl_->b2w.GetGravity()); }

void Physics::setLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) impl_->names[layer] = std::move(name);
}

const std::string& Physics::layerName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < 32 ? impl_->names[layer] : none;
}

int Physics::layerByName(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (impl_->names[i] == name) return i;
    return -1;
}

LayerMask Physics::maskOf(std::initializer_list<std::string_view> names) const {
    LayerMask mask = 0;
    for (auto n : names)
        if (int l = layerByName(n); l >= 0) mask |= layerBit(l);
    return mask;
}

void Physics::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& t = impl_->collide;
    if (collide) {
        t[a] |= layerBit(b);
        t[b] |= layerBit(a);
    } else {
        t[a] &= ~layerBit(b);
        t[b] &= ~layerBit(a);
    }
    impl_->refilterAll = true;
}

bool Physics::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->collide[a] & layerBit(b)) != 0;
}

void Physics::step(float dt) {
    Impl& m = *impl_;
    m.sync();
    m.b2w.Step(dt, 8, 3);
    m.writeBack();
    m.sync();  // colliders hanging under moved bodies follow before contacts are computed
    m.findContacts();
}

void Physics::dispatchContacts() {
    Impl& m = *impl_;
    // Hooks may start another step's worth of changes; deliver from a private copy.
    m.delivering.swap(m.events);
    m.events.clear();
    for (const ContactEvent& e : m.delivering) {
        for (int side = 0; side < 2; ++side) {
            const Handle<Collider>& self = side == 0 ? e.a : e.b;
            const Handle<Collider>& other = side == 0 ? e.b : e.a;
            Collider* me = self.get();
            if (!me || !other) continue;
            GameObject& o = me->gameObject();
            if (o.isDestroyed()) continue;
            const Handle<GameObject> alive(&o);
            const std::size_t n = o.components().size();
            for (std::size_t i = 0; i < n && i < o.components().size(); ++i) {
                // Re-check before every call: the previous hook may have destroyed or disabled anything.
                if (!alive || o.isDestroyed() || !self || !other) break;
                Component* c = o.components()[i].get();
                if (!c->awoken_ || c->destroyRequested_ || c->destroyedCalled_ || !c->isActiveAndEnabled()) continue;
                Collider& them = *other.get();
                switch (e.kind) {
                    case ContactKind::Enter: c->onTriggerEnter(them); break;
                    case ContactKind::Stay: c->onTriggerStay(them); break;
                    case ContactKind::Exit: c->onTriggerExit(them); break;
                }
            }
        }
    }
    m.delivering.clear();
}

std::vector<Collider*> Physics::overlapCircleAll(Vec2 center, float radius, LayerMask mask) {
    Impl& m = *impl_;
    m.sync();
    radius = std::max(radius, 0.0f);
    b2CircleShape probe;
    probe.m_p = toB2(center);
    probe.m_radius = radius;
    const b2Transform identity(b2Vec2(0, 0), b2Rot(0));
    std::vector<Collider*> out;
    queryAabb(m.b2w, toB2(center - Vec2{radius, radius}), toB2(center + Vec2{radius, radius}), [&](b2Fixture* f) {
        Collider* c = colliderOf(f);
        if (Impl::queryable(c, mask) && shapesOverlap(probe, identity, *f->GetShape(), f->GetBody()->GetTransform()))
            out.push_back(c);
    });
    std::sort(out.begin(), out.end(), Impl::orderBefore);
    return out;
}

Collider* Physics::overlapCircle(Vec2 center, float radius, LayerMask mask) {
    auto all = overlapCircleAll(center, radius, mask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider*> Physics::overlapPointAll(Vec2 point, LayerMask mask) {
    Impl& m = *impl_;
    m.sync();
    std::vector<Collider*> out;
    queryAabb(m.b2w, toB2(point), toB2(point), [&](b2Fixture* f) {
        Collider* c = colliderOf(f);
        if (Impl::queryable(c, mask) && f->TestPoint(toB2(point))) out.push_back(c);
    });
    std::sort(out.begin(), out.end(), Impl::orderBefore);
    return out;
}

std::vector<RaycastHit> Physics::raycastAll(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask) {
    std::vector<RaycastHit> out;
    const float len = direction.length();
    if (!(len > 0) || !(maxDistance >= 0)) return out;
    const Vec2 dir = direction / len;
    maxDistance = std::min(maxDistance, kMaxRayLength);

    // Box2D does not report a shape the ray starts in; such a collider is hit at the origin.
    for (Collider* c : overlapPointAll(origin, mask)) out.push_back({c, origin, -dir, 0.0f});
    const std::size_t inside = out.size();

    if (maxDistance > 0) {
        auto collect = [&](b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) {
            Collider* c = colliderOf(f);
            if (!Impl::queryable(c, mask)) return;
            for (std::size_t i = 0; i < inside; ++i)
                if (out[i].collider == c) return;
            out.push_back({c, fromB2(point), fromB2(normal), fraction * maxDistance});
        };
        RayCallback<decltype(collect)> cb(collect);
        impl_->b2w.RayCast(&cb, toB2(origin), toB2(origin + dir * maxDistance));
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : Impl::orderBefore(a.collider, b.collider);
    });
    return out;
}

std::optional<RaycastHit> Physics::raycast(Vec2 origin, Vec2 direction, float maxDistance, LayerMask mask) {
    auto all = raycastAll(origin, direction, maxDistance, mask);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<RaycastHit> Physics::linecastAll(Vec2 from, Vec2 to, LayerMask mask) {
    const Vec2 d = to - from;
    const float len = d.length();
    if (!(len > 0)) return raycastAll(from, {1, 0}, 0, mask);  // a point: what contains it
    return raycastAll(from, d, len, mask);
}

std::optional<RaycastHit> Physics::linecast(Vec2 from, Vec2 to, LayerMask mask) {
    auto all = linecastAll(from, to, mask);
    if (all.empty()) return std::nullopt;
    return all.front();
}

void Physics::colliderChanged(Collider* c) {
    if (!c->registered_) impl_->registerCollider(c);
    impl_->queue(c);
}

void Physics::colliderRemoved(Collider* c) {
    if (c->registered_) impl_->unregisterCollider(c);
}

void Physics::bodyChanged(Rigidbody* b) {
    if (!b->registered_) impl_->registerBody(b);
    impl_->queue(b);
}

void Physics::bodyRemoved(Rigidbody* b) {
    if (b->registered_) impl_->unregisterBody(b);
}

void Physics::transformChanged(GameObject* o) {
    // The object calls this once until its mark is cleared, so the list holds it once.
    impl_->moved.push_back(o);
}

void Physics::layerChanged(GameObject* o) {
    auto it = impl_->objects.find(o);
    if (it == impl_->objects.end()) return;
    for (Collider* c : it->second.colliders)
        if (c->fixture_) asFixture(c->fixture_)->Refilter();
}

}  // namespace engine
