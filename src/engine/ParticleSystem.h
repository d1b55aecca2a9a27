#pragma once
// Light particle effects made of textured quads: bursts (emit) and continuous emission, each
// particle moving in world space under gravity and drag, changing size and colour over its life.
// Presets give the game's looks (ball pop, flames, water, leaves); the make* helpers create a
// self-destroying effect object in one call.
//
// All randomness is drawn from the engine's generator inside emit() and update(), never while
// drawing, so a run stays deterministic whether or not frames are rendered. Particles live in one
// vector reserved to maxParticles: a running effect does not allocate.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Drawable.h"
#include "engine/Graphics.h"

namespace engine {

class World;
class GameObject;

// A closed interval to draw a uniform value from.
struct FloatRange {
    float min = 0, max = 0;
};
struct CountRange {
    int min = 0, max = 0;
};

enum class EmitShape {
    Point,
    Circle,  // anywhere inside a disc of shapeRadius
    Line,    // anywhere along shapeWidth, on the object's x axis
};

enum class ParticlePreset { Burst, Flames, Water, Leaves };

struct ParticleSettings {
    std::string art = "particle_spark";
    bool additive = false;
    std::size_t maxParticles = 64;

    // Emission. play() emits `burst` particles at once, then `rate` a second for `duration`
    // seconds; with `loop` it starts over (burst included) instead of stopping.
    CountRange burst{0, 0};
    float rate = 0;
    float duration = 1;
    bool loop = false;
    bool playOnEnable = true;  // plays at the first update after the component is enabled
    bool autoDestroy = false;  // destroys the object once played and finished
    bool useUnscaledTime = false;
    EmitShape shape = EmitShape::Point;
    float shapeRadius = 0;
    float shapeWidth = 0;

    // Motion, in world units and seconds. Direction is in degrees (0 = +x, 90 = up), turned with
    // the object; `spread` is the full width of the cone of directions.
    FloatRange lifetime{0.5f, 1.0f};
    FloatRange speed{1, 2};
    float direction = 90;
    float spread = 360;
    Vec2 gravity{0, 0};
    float drag = 0;  // fraction of velocity lost per second (roughly)
    float swayAmplitude = 0;  // sideways drift, world units a second (falling leaves)
    float swayFrequency = 0;  // sways a second
    bool alignToVelocity = false;  // the art's "up" follows the direction of motion

    // Look. A particle's start and end size are drawn at the same point of their ranges.
    FloatRange startSize{0.2f, 0.2f};
    FloatRange endSize{0, 0};
    Color startColor = kWhite;
    Color endColor = kWhite.withAlpha(0);
    Color tint = kWhite;  // multiplies both colours
    FloatRange startRotation{0, 0};
    FloatRange rotationSpeed{0, 0};  // degrees a second
    float fadeIn = 0;   // seconds over which a new particle's alpha rises from 0
    float flicker = 0;  // 0..1: how much size and alpha waver (flames)
};

class ParticleSystem : public Drawable {
public:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, lifetime = 1;
        float startSize = 0, endSize = 0;
        float rotation = 0, rotationSpeed = 0;
        float phase = 0;  // per-particle offset of sway and flicker
    };

    ParticleSystem();
    explicit ParticleSystem(ParticleSettings settings);

    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }
    void setSettings(ParticleSettings settings);
    static ParticleSettings preset(ParticlePreset preset, Color tint = kWhite);

    // Starts a cycle: emits the burst and starts the rate emission.
    void play();
    // Emits `count` particles now at the object's position (up to maxParticles alive).
    void emit(int count);
    // No new particles; those alive finish their lives.
    void stopEmitting();
    // Removes every particle at once.
    void clear() { particles_.clear(); }

    bool isEmitting() const { return emitting_ || pendingPlay_; }
    // Still emitting, or particles left.
    bool isAlive() const { return isEmitting() || !particles_.empty(); }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    void draw(Graphics& g) override;

    // Effect objects at a world position; each destroys itself when finished.
    static GameObject* make(World& world, Vec2 position, ParticleSettings settings, std::string name = "Particles");
    // A ball pop: sparks in the ball's colour flying out, and a short flash.
    static GameObject* makeBurst(World& world, Vec2 position, Color tint);
    // Rising, flickering flames for `duration` seconds.
    static GameObject* makeFlames(World& world, Vec2 position, float duration = 1.0f);
    // A splash of water drops falling under gravity.
    static GameObject* makeWater(World& world, Vec2 position);
    // Leaves bursting out, then drifting down while they turn.
    static GameObject* makeLeaves(World& world, Vec2 position);

protected:
    void onEnable() override;
    void update() override;

private:
    void spawn(Vec2 origin, float objectRotation);
    void simulate(float dt);
    void finishIfDone();

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    float elapsed_ = 0;       // seconds into the current cycle
    float toEmit_ = 0;        // fractional particles owed by the rate
    bool emitting_ = false;
    bool pendingPlay_ = false;
    bool played_ = false;
};

}  // namespace engine
