/*
 * Traces a shot as up to two straight legs through a list of boxes and reports where it stops.
 * traceAim asks lineHits for the boxes along each leg in order of distance, then lets each box's
 * kind decide whether to skip it, stop, or mirror the direction and start the second leg. lineHits
 * combines two tests, contains for boxes around the start and entry for boxes the segment runs
 * into. Both work on a rectangle in its own unturned frame, while circles are tested in world
 * space. Nothing is kept between calls.
 */
#include "field/AimGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace field::aim {

namespace {

struct V {
    float x = 0, y = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(V a, float s) { return {a.x * s, a.y * s}; }
V operator*(float s, V a) { return {s * a.x, s * a.y}; }
float dot(V a, V b) { return a.x * b.x + a.y * b.y; }
V of(FieldPoint p) { return {p.x, p.y}; }
FieldPoint asPoint(V v) { return {v.x, v.y}; }

// A box's frame: the inverse turn applied to a world point relative to its centre.
struct Frame {
    float s, c;
    V p;
    explicit Frame(const AimBox& b) : s(std::sin(b.turnRadians)), c(std::cos(b.turnRadians)), p(of(b.centre)) {}
    V toLocal(V v) const {
        const V d = v - p;
        // With a quarter turn (s = 1, c = 0), the world offset (0, 1) becomes (1, 0) in the box's
        // frame.
        return {c * d.x + s * d.y, -s * d.x + c * d.y};
    }
};

// The corners and outward normals of a box, in the order the physics layer builds them.
struct BoxShape {
    // Vertex i must lie on the side that normal i faces, because the side tests pair them by
    // index.
    V vertices[4];
    V normals[4];
    explicit BoxShape(const AimBox& b) {
        const float hx = b.halfWidth, hy = b.halfHeight;
        const V o = of(b.offset);
        vertices[0] = V{-hx, -hy} + o;
        vertices[1] = V{hx, -hy} + o;
        vertices[2] = V{hx, hy} + o;
        vertices[3] = V{-hx, hy} + o;
        normals[0] = {0.0f, -1.0f};
        normals[1] = {1.0f, 0.0f};
        normals[2] = {0.0f, 1.0f};
        normals[3] = {-1.0f, 0.0f};
    }
};

// A circle's middle: its centre moved by the offset turned with it.
V circleMiddle(const AimBox& b) {
    const float s = std::sin(b.turnRadians), c = std::cos(b.turnRadians);
    const V o = of(b.offset);
    return of(b.centre) + V{c * o.x - s * o.y, s * o.x + c * o.y};
}

bool contains(const AimBox& b, V point) {
    if (b.circle) {
        const V d = point - circleMiddle(b);
        return dot(d, d) <= b.halfWidth * b.halfWidth;
    }
    const BoxShape shape(b);
    const V local = Frame(b).toLocal(point);
    for (int i = 0; i < 4; ++i)
        if (dot(shape.normals[i], local - shape.vertices[i]) > 0.0f) return false;
    return true;
}

// The fraction along p1..p2 where the segment enters the box (clipping against each side).
std::optional<float> circleEntry(const AimBox& b, V p1, V p2) {
    const V s = p1 - circleMiddle(b);
    const float k = dot(s, s) - b.halfWidth * b.halfWidth;
    const V r = p2 - p1;
    const float c = dot(s, r);
    const float rr = dot(r, r);
    // Solves |s + t*r| = radius for the smaller t, with a holding t*rr until the division. For s =
    // (-5, 0), r = (10, 0) and radius 1, k is 24, c is -50 and sigma is 100, so a is 40 and the
    // fraction 0.4.
    const float sigma = c * c - rr * k;
    if (sigma < 0.0f || rr < std::numeric_limits<float>::epsilon()) return std::nullopt;
    float a = -(c + std::sqrt(sigma));
    // A start inside the circle makes the smaller root negative and is rejected here; contains
    // reports that case.
    if (!(0.0f <= a && a <= 1.0f * rr)) return std::nullopt;
    a /= rr;
    return a;
}

std::optional<float> entry(const AimBox& b, V p1w, V p2w) {
    if (b.circle) return circleEntry(b, p1w, p2w);
    const BoxShape shape(b);
    const Frame frame(b);
    const V p1 = frame.toLocal(p1w);
    const V p2 = frame.toLocal(p2w);
    const V d = p2 - p1;
    // Each side narrows the span lower..upper still inside the box. From (-2, 0) to (2, 0) through
    // a box of half size 1, the left side raises lower to 0.25 and the right side cuts upper to
    // 0.75.
    float lower = 0.0f, upper = 1.0f;
    int index = -1;
    for (int i = 0; i < 4; ++i) {
        const float numerator = dot(shape.normals[i], shape.vertices[i] - p1);
        const float denominator = dot(shape.normals[i], d);
        if (denominator == 0.0f) {
            // The segment runs parallel to this side and starts beyond it.
            if (numerator < 0.0f) return std::nullopt;
        } else if (denominator < 0.0f && numerator < lower * denominator) {
            lower = numerator / denominator;
            index = i;
        } else if (denominator > 0.0f && numerator < upper * denominator) {
            upper = numerator / denominator;
        }
        if (upper < lower) return std::nullopt;
    }
    // No side raised lower above 0, so the segment did not enter from outside.
    if (index < 0) return std::nullopt;
    return lower;
}

float length(V v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

float aimDegrees(int step) { return 24.0f + 2.0f * static_cast<float>(step); }

FieldPoint aimDirection(int step) {
    const float a = aimDegrees(step) * 3.14159265f / 180.0f;
    return {std::cos(a), std::sin(a)};
}

FieldPoint aimPoint(FieldPoint launcher, int step) { return asPoint(of(launcher) + of(aimDirection(step)) * 4.0f); }

std::vector<LineHit> lineHits(const AimScene& scene, FieldPoint fromPoint, FieldPoint toPoint) {
    std::vector<LineHit> out;
    const V from = of(fromPoint);
    const V d = of(toPoint) - from;
    const float len = length(d);
    if (!(len > 0)) return out;
    const V dir{d.x / len, d.y / len};
    const float maxDistance = std::min(len, 1e6f);
    for (const AimBox& b : scene.boxes)
        if (contains(b, from)) out.push_back({&b, fromPoint, 0.0f});
    // Marks the prefix of boxes holding the start, so that a start exactly on a circle's rim is
    // not listed twice.
    const std::size_t inside = out.size();
    const V p1 = from;
    const V p2 = from + dir * maxDistance;
    for (const AimBox& b : scene.boxes) {
        const std::optional<float> fraction = entry(b, p1, p2);
        if (!fraction) continue;
        if (std::any_of(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(inside), [&b](const LineHit& h) { return h.box == &b; }))
            continue;
        const V point = (1.0f - *fraction) * p1 + *fraction * p2;
        out.push_back({&b, asPoint(point), *fraction * maxDistance});
    }
    // Stability keeps equal distances in scene order.
    std::stable_sort(out.begin(), out.end(), [](const LineHit& a, const LineHit& b) { return a.distance < b.distance; });
    return out;
}

std::optional<AimEnd> traceAim(const AimScene& scene, FieldPoint fromPoint, FieldPoint dirPoint) {
    V start = of(fromPoint);
    V dir = of(dirPoint);
    bool offWall = false;
    for (int leg = 0; leg < 2; ++leg) {
        bool turned = false;
        for (const LineHit& hit : lineHits(scene, asPoint(start + dir * 0.05f), asPoint(start + dir * 40.0f))) {
            const AimBox& box = *hit.box;
            const V point = of(hit.point);
            if (box.kind == Obstacle::PassedBy) continue;
            if (box.kind == Obstacle::Ball) return AimEnd{asPoint(point - dir * (0.45f * 1.0f)), box.id, offWall};
            if (box.kind == Obstacle::TopEdge) {
                if (scene.roundField) return std::nullopt;
                return AimEnd{asPoint(point - V{0, 0.3f}), -1, offWall};
            }
            start = point;
            // Only x flips, which treats the wall as vertical: (0.6, 0.8) becomes (-0.6, 0.8).
            dir = {-dir.x, dir.y};
            turned = offWall = true;
            // The remaining hits belong to the old direction.
            break;
        }
        if (!turned) break;
    }
    return std::nullopt;
}

}  // namespace field::aim
