/*
 * Simulates and draws short-lived sprites, and builds ready-made effect objects from them. play()
 * starts a cycle and emit() adds particles through spawn(), which fixes a particle's random values
 * at birth. Gravity, drag, sway and colours are read from the settings every frame, so changing
 * them also alters particles already alive. update() moves and removes particles, then emits, then
 * checks whether the object can go; draw() only reads the result. The make functions position the
 * object before play(), because particles take their world position at birth.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

namespace {

constexpr float kTau = 6.2831853f;

Color mix(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// An empty or inverted range yields min without drawing a number, so widening a fixed range shifts
// every later value of the shared generator.
float pick(Random& random, FloatRange r) { return r.max > r.min ? random.range(r.min, r.max) : r.min; }

// The + 1 lets max itself come up: {12, 20} asks for range(12, 21).
int pick(Random& random, CountRange r) { return r.max > r.min ? random.range(r.min, r.max + 1) : r.min; }

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::ParticleSystem(ParticleSettings settings) : settings_(std::move(settings)) {}

// The running cycle and the live particles carry on. A lower maxParticles removes none of them; it
// only blocks new ones until enough have died.
void ParticleSystem::setSettings(ParticleSettings settings) { settings_ = std::move(settings); }

void ParticleSystem::onEnable() {
    Drawable::onEnable();
    if (settings_.playOnEnable) pendingPlay_ = true;
}

// Particles of an earlier cycle stay alive. Clearing pendingPlay_ keeps update() from playing a
// second time, and any fraction left in toEmit_ is dropped.
void ParticleSystem::play() {
    pendingPlay_ = false;
    played_ = true;
    emitting_ = true;
    elapsed_ = 0;
    toEmit_ = 0;
    emit(pick(world().engine().effectsRandom(), settings_.burst));
}

// Also cancels a play still waiting for update(). played_ is left alone, so a system stopped
// before it ever emitted does not trigger autoDestroy.
void ParticleSystem::stopEmitting() {
    emitting_ = false;
    pendingPlay_ = false;
}

void ParticleSystem::emit(int count) {
    if (count <= 0) return;
    if (particles_.capacity() < settings_.maxParticles) particles_.reserve(settings_.maxParticles);
    // Set here as well as in play(), so autoDestroy also works for a system driven by emit()
    // alone.
    played_ = true;
    const GameObject& o = gameObject();
    const Vec2 origin = o.position().xy();
    const float rotation = o.rotation();
    // Particles beyond the cap are dropped, not owed to a later frame.
    for (int i = 0; i < count && particles_.size() < settings_.maxParticles; ++i) spawn(origin, rotation);
}

// The order and number of random draws are part of the result: adding or moving one changes
// everything drawn afterwards.
void ParticleSystem::spawn(Vec2 origin, float objectRotation) {
    Random& random = world().engine().effectsRandom();
    const ParticleSettings& s = settings_;
    Vec2 offset{};
    if (s.shape == EmitShape::Circle && s.shapeRadius > 0) {
        // The square root spreads particles evenly over the disc's area. A draw of 0.25 gives half
        // the radius, and the inner half-radius disc holds just a quarter of the area.
        const float r = s.shapeRadius * std::sqrt(random.value());
        const float a = random.value() * kTau;
        offset = {r * std::cos(a), r * std::sin(a)};
    } else if (s.shape == EmitShape::Line && s.shapeWidth > 0) {
        offset = rotated({random.range(-0.5f, 0.5f) * s.shapeWidth, 0}, objectRotation);
    }
    Particle p;
    p.position = origin + offset;
    // Half the spread lies on each side: direction 90 and spread 30 give 75 to 105 degrees on an
    // unrotated object.
    const float angle = (s.direction + objectRotation + (random.value() - 0.5f) * s.spread) * kDegToRad;
    const float speed = pick(random, s.speed);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor keeps draw() from dividing the age by zero.
    p.lifetime = std::max(0.01f, pick(random, s.lifetime));
    // One draw serves both sizes, so a large spark stays large: at 0.5 the Burst ranges give 0.28
    // shrinking to 0.06.
    const float sizeAt = random.value();
    p.startSize = lerp(s.startSize.min, s.startSize.max, sizeAt);
    p.endSize = lerp(s.endSize.min, s.endSize.max, sizeAt);
    p.rotation = pick(random, s.startRotation);
    p.rotationSpeed = pick(random, s.rotationSpeed);
    p.phase = random.value() * kTau;
    particles_.push_back(p);
}

void ParticleSystem::update() {
    const Engine& e = world().engine();
    const float dt = settings_.useUnscaledTime ? e.unscaledDeltaTime() : e.deltaTime();
    // Runs before emission, so particles born in this update are first drawn at age 0, at their
    // spawn point.
    simulate(dt);
    if (pendingPlay_) {
        play();
    } else if (emitting_) {
        elapsed_ += dt;
        // Only the part of this frame that lies inside the cycle emits.
        const float overshoot = std::max(0.0f, elapsed_ - settings_.duration);
        // With duration 1, a step of 0.05 that brings elapsed_ to 1.02 counts only 0.03 seconds.
        // At zero duration nothing is added, which leaves just the burst.
        toEmit_ += settings_.rate * std::clamp(dt - overshoot, 0.0f, dt);
        const int n = static_cast<int>(toEmit_);
        // The remainder carries over so low rates still emit: 0.4 a frame builds up to 0.8, then
        // 1.2, which emits one and keeps 0.2.
        toEmit_ -= static_cast<float>(n);
        emit(n);
        if (elapsed_ >= settings_.duration) {
            // Without the duration test, a looping system of zero duration would fire its burst
            // again at every update.
            if (settings_.loop && settings_.duration > 0)
                play();
            else
                emitting_ = false;
        }
    }
    finishIfDone();
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0 || particles_.empty()) return;
    const ParticleSettings& s = settings_;
    // This form stays between 0 and 1 for any step, where 1 - drag * dt could turn negative and
    // reverse the motion. Drag 3 over 0.1 seconds keeps about 0.77.
    const float keep = s.drag > 0 ? 1.0f / (1.0f + s.drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += s.gravity * dt;
        p.velocity = p.velocity * keep;
        p.position += p.velocity * dt;
        // Sway shifts the position only, so neither drag nor alignToVelocity sees it.
        if (s.swayAmplitude != 0)
            p.position.x += s.swayAmplitude * std::sin(p.age * s.swayFrequency * kTau + p.phase) * dt;
        p.rotation += p.rotationSpeed * dt;
    }
    // In place, keeping the order (newer particles stay drawn on top).
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::finishIfDone() {
    // played_ protects a system that has not started yet, which also has no particles and would
    // otherwise look finished.
    if (!settings_.autoDestroy || !played_ || isAlive() || gameObject().isDestroyed()) return;
    // An effect made of several systems goes when the last of them has finished.
    for (const auto& c : gameObject().components())
        if (auto* other = dynamic_cast<const ParticleSystem*>(c.get()); other && other != this && other->isAlive())
            return;
    world().destroy(&gameObject());
}

void ParticleSystem::draw(Graphics& g) {
    const ParticleSettings& s = settings_;
    const Color start = multiply(s.startColor, s.tint), end = multiply(s.endColor, s.tint);
    for (const Particle& p : particles_) {
        const float t = clamp01(p.age / p.lifetime);
        float size = lerp(p.startSize, p.endSize, t);
        Color c = mix(start, end, t);
        if (s.fadeIn > 0) c.a *= clamp01(p.age / s.fadeIn);
        if (s.flicker > 0) {
            // A flicker of 0.6 varies size by 15 percent either way and scales alpha between 0.7
            // and 1. Size and alpha use different frequencies, so they don't pulse in step.
            size *= 1.0f + 0.25f * s.flicker * std::sin(p.age * 31.0f + p.phase);
            c.a *= 1.0f - 0.5f * s.flicker * (0.5f + 0.5f * std::sin(p.age * 47.0f + p.phase * 1.7f));
        }
        // A skipped particle is still alive and still counts towards maxParticles.
        if (c.a <= 0.004f || size <= 0) continue;
        float rotation = p.rotation;
        // Subtracting 90 leaves art unturned when moving straight up and turns it by -90 when
        // moving right. Near standstill the direction means nothing, so the turn is left out.
        if (s.alignToVelocity && p.velocity.lengthSquared() > 1e-6f)
            rotation += std::atan2(p.velocity.y, p.velocity.x) * kRadToDeg - 90.0f;
        if (s.additive)
            g.spriteGlow(s.art, p.position, {size, size}, rotation, c);
        else
            g.sprite(s.art, p.position, {size, size}, rotation, c, false, SizeHint::Changing);
    }
}

ParticleSettings ParticleSystem::preset(ParticlePreset preset, Color tint) {
    ParticleSettings s;
    s.tint = tint;
    switch (preset) {
        case ParticlePreset::Burst:
            // Sparks flying out of a popped ball, slowing down, shrinking and fading.
            s.art = "particle_spark";
            s.maxParticles = 24;
            s.burst = {12, 20};
            s.duration = 0;
            s.lifetime = {0.35f, 0.6f};
            s.speed = {2.0f, 4.5f};
            s.drag = 3.0f;
            s.gravity = {0, -2.5f};
            s.startSize = {0.22f, 0.34f};
            s.endSize = {0.04f, 0.08f};
            // The ball's colour, keeping some white in the core so sparks read as light on any
            // colour, fading to the pure colour.
            s.tint = kWhite;
            // The colour is baked in here, which is why tint is reset to white: draw() would
            // otherwise multiply by it again. A channel of 0.2 becomes 0.48.
            s.startColor = mix(tint, kWhite, 0.35f).withAlpha(tint.a);
            s.endColor = tint.withAlpha(0);
            s.startRotation = {0, 360};
            s.rotationSpeed = {-240, 240};
            break;
        case ParticlePreset::Flames:
            // Additive tongues rising from a small disc, orange-yellow turning red as they fade.
            s.art = "particle_flame";
            s.additive = true;
            s.maxParticles = 64;
            // At 45 a second and at most 0.7 seconds of life, about 32 flames are alive at once,
            // well under the cap.
            s.rate = 45;
            s.duration = 1;
            s.shape = EmitShape::Circle;
            s.shapeRadius = 0.15f;
            s.lifetime = {0.4f, 0.7f};
            s.speed = {0.7f, 1.3f};
            s.spread = 30;
            s.gravity = {0, 1.8f};
            s.startSize = {0.3f, 0.44f};
            s.endSize = {0.08f, 0.14f};
            s.startColor = Color{1.0f, 0.9f, 0.5f, 1.0f};
            s.endColor = Color{1.0f, 0.3f, 0.05f, 0.0f};
            s.startRotation = {-12, 12};
            s.fadeIn = 0.06f;
            s.flicker = 0.6f;
            break;
        case ParticlePreset::Water:
            // Drops thrown up and out, falling back under gravity, pointing where they go.
            s.art = "particle_water";
            s.maxParticles = 32;
            s.burst = {12, 18};
            s.duration = 0;
            s.shape = EmitShape::Circle;
            s.shapeRadius = 0.1f;
            s.lifetime = {0.55f, 0.85f};
            s.speed = {2.0f, 3.6f};
            s.spread = 130;
            s.gravity = {0, -9.0f};
            s.startSize = {0.2f, 0.3f};
            s.endSize = {0.12f, 0.18f};
            s.startColor = Color{0.85f, 0.95f, 1.0f, 1.0f};
            s.endColor = Color{0.55f, 0.8f, 1.0f, 0.0f};
            s.alignToVelocity = true;
            break;
        case ParticlePreset::Leaves:
            // A handful of leaves thrown out, then drifting down, swaying and turning.
            s.art = "particle_leaf";
            s.maxParticles = 32;
            s.burst = {6, 9};
            s.rate = 8;
            // The rate adds 8 * 0.6 = 4.8, so four more leaves follow the burst of 6 to 9.
            s.duration = 0.6f;
            s.shape = EmitShape::Circle;
            s.shapeRadius = 0.2f;
            s.lifetime = {1.2f, 1.8f};
            s.speed = {0.6f, 1.6f};
            s.spread = 200;
            s.gravity = {0, -1.4f};
            s.drag = 1.6f;
            s.swayAmplitude = 0.9f;
            s.swayFrequency = 1.2f;
            s.startSize = {0.22f, 0.32f};
            s.endSize = {0.18f, 0.26f};
            s.startColor = kWhite;
            s.endColor = kWhite.withAlpha(0);
            s.startRotation = {0, 360};
            s.rotationSpeed = {-160, 160};
            s.fadeIn = 0.08f;
            break;
    }
    return s;
}

// Overrides the caller's autoDestroy and playOnEnable. The returned pointer must not be kept past
// the end of the effect, when the object destroys itself.
GameObject* ParticleSystem::make(World& world, Vec2 position, ParticleSettings settings, std::string name) {
    GameObject* o = world.createObject(std::move(name));
    o->setPosition(Vec3(position, 0));
    settings.autoDestroy = true;
    settings.playOnEnable = false;  // played right here, so the first particles show this frame
    auto* ps = o->addComponent<ParticleSystem>(std::move(settings));
    ps->setSortingLayer(kLayerEffects);
    ps->play();
    return o;
}

// Both systems sit on one object, and finishIfDone() keeps it until both are done, so the short
// flash cannot cut off the longer-lived sparks.
GameObject* ParticleSystem::makeBurst(World& world, Vec2 position, Color tint) {
    GameObject* o = make(world, position, preset(ParticlePreset::Burst, tint), "PopBurst");
    // A short additive flash under the sparks.
    ParticleSettings flash;
    flash.art = "particle_burst";
    flash.additive = true;
    flash.maxParticles = 1;
    flash.burst = {1, 1};
    flash.duration = 0;
    flash.autoDestroy = true;
    flash.playOnEnable = false;
    flash.lifetime = {0.12f, 0.12f};
    flash.speed = {0, 0};
    flash.startSize = {0.45f, 0.45f};
    flash.endSize = {1.0f, 1.0f};
    flash.startColor = mix(tint, kWhite, 0.5f);
    flash.endColor = mix(tint, kWhite, 0.7f).withAlpha(0);
    flash.startRotation = {0, 45};
    auto* f = o->addComponent<ParticleSystem>(std::move(flash));
    f->setSortingLayer(kLayerEffects);
    f->setSortingOrder(-1);
    f->play();
    return o;
}

// The duration limits emission only; the last flames burn up to 0.7 seconds longer. With zero or
// less nothing is emitted and the object goes at its first update.
GameObject* ParticleSystem::makeFlames(World& world, Vec2 position, float duration) {
    ParticleSettings s = preset(ParticlePreset::Flames);
    s.duration = duration;
    return make(world, position, std::move(s), "Flames");
}

GameObject* ParticleSystem::makeWater(World& world, Vec2 position) {
    return make(world, position, preset(ParticlePreset::Water), "WaterSplash");
}

// Emission lasts 0.6 seconds and a leaf up to 1.8, so the object exists for roughly 2.4 seconds at
// most.
GameObject* ParticleSystem::makeLeaves(World& world, Vec2 position) {
    return make(world, position, preset(ParticlePreset::Leaves), "Leaves");
}

}  // namespace engine
