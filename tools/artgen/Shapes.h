#pragma once
// Signed-distance shapes in design units (y grows downward) and their combinations. Each shape
// is a small value with box() and operator()(x, y); the combinations keep exact distances
// outside where they can and a usable approximation elsewhere, which is all the one-pixel
// antialiasing of Canvas::Fill needs.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "tools/artgen/Canvas.h"

namespace artgen {

inline constexpr float kPi = 3.14159265358979f;

template <class F>
struct Shape {
    Box bounds;
    F distance;
    Box box() const { return bounds; }
    float operator()(float x, float y) const { return distance(x, y); }
};
template <class F>
Shape<F> MakeShape(Box bounds, F distance) {
    return {bounds, distance};
}

inline Box Grow(Box b, float by) {
    return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by};
}
inline Box Join(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

inline auto Circle(float cx, float cy, float r) {
    return MakeShape({cx - r, cy - r, cx + r, cy + r},
                     [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
}

// A rectangle from (x0, y0) to (x1, y1) with corners rounded by r.
inline auto RoundRect(float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    return MakeShape({x0, y0, x1, y1}, [=](float x, float y) {
        const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
               std::min(std::max(qx, qy), 0.0f) - r;
    });
}
inline auto Rect(float x0, float y0, float x1, float y1) {
    return RoundRect(x0, y0, x1, y1, 0);
}

// A segment from a to b thickened by r (limbs, handles, strokes).
inline auto Capsule(float ax, float ay, float bx, float by, float r) {
    return MakeShape(
        {std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r},
        [=](float x, float y) {
            const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
            const float len2 = dx * dx + dy * dy;
            const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
            return std::hypot(px - dx * t, py - dy * t) - r;
        });
}

// An ellipse; the distance is scaled from the unit circle's, close enough near the edge.
inline auto Ellipse(float cx, float cy, float rx, float ry) {
    return MakeShape({cx - rx, cy - ry, cx + rx, cy + ry}, [=](float x, float y) {
        const float u = (x - cx) / rx, v = (y - cy) / ry;
        const float k = std::hypot(u, v);
        if (k == 0) return -std::min(rx, ry);
        // Gradient length of the implicit function, for a first-order distance.
        const float gx = u / (rx * k), gy = v / (ry * k);
        return (k - 1) / std::max(std::hypot(gx, gy), 1e-6f);
    });
}

// A convex polygon of N corners given in either winding.
template <std::size_t N>
auto Polygon(std::array<float, 2 * N> points) {
    Box b{points[0], points[1], points[0], points[1]};
    for (std::size_t i = 0; i < N; ++i)
        b = Join(b, {points[2 * i], points[2 * i + 1], points[2 * i], points[2 * i + 1]});
    return MakeShape(b, [=](float x, float y) {
        // Exact for convex polygons: the nearest edge's distance, signed by the crossings.
        float best = 1e30f;
        bool inside = false;
        for (std::size_t i = 0, j = N - 1; i < N; j = i++) {
            const float ax = points[2 * j], ay = points[2 * j + 1];
            const float bx = points[2 * i], by = points[2 * i + 1];
            const float dx = bx - ax, dy = by - ay, px = x - ax, py = y - ay;
            const float len2 = dx * dx + dy * dy;
            const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
            best = std::min(best, std::hypot(px - dx * t, py - dy * t));
            if ((ay > y) != (by > y) && x < ax + (y - ay) * dx / dy) inside = !inside;
        }
        return inside ? -best : best;
    });
}
inline auto Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    return Polygon<3>({ax, ay, bx, by, cx, cy});
}
inline auto Quad(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
    return Polygon<4>({ax, ay, bx, by, cx, cy, dx, dy});
}

// A regular star of `points` tips between radii inner and outer, first tip at `angle`.
inline auto Star(float cx, float cy, float inner, float outer, int points, float angle) {
    const float step = kPi / static_cast<float>(points);
    return MakeShape({cx - outer, cy - outer, cx + outer, cy + outer}, [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        const float r = std::hypot(dx, dy);
        float a = std::atan2(dy, dx) - angle;
        a = std::fmod(a, 2 * step);
        if (a < 0) a += 2 * step;
        a = std::abs(a - step);  // 0 at a valley, step at a tip
        // Distance to the edge from tip (outer, 0) to valley (inner, step) in polar-unfolded form.
        const float tx = outer, ty = 0;
        const float vx = inner * std::cos(step), vy = inner * std::sin(step);
        const float px = r * std::cos(step - a), py = r * std::sin(step - a);
        const float ex = vx - tx, ey = vy - ty;
        const float t =
            std::clamp(((px - tx) * ex + (py - ty) * ey) / (ex * ex + ey * ey), 0.f, 1.f);
        const float d = std::hypot(px - tx - ex * t, py - ty - ey * t);
        const float side = (px - tx) * ey - (py - ty) * ex;
        return side < 0 ? -d : d;
    });
}

// Combinations.
template <class A, class B>
auto Union(A a, B b) {
    return MakeShape(Join(a.box(), b.box()),
                     [=](float x, float y) { return std::min(a(x, y), b(x, y)); });
}
template <class A, class B>
auto Subtract(A a, B b) {
    return MakeShape(a.box(), [=](float x, float y) { return std::max(a(x, y), -b(x, y)); });
}
template <class A, class B>
auto Intersect(A a, B b) {
    return MakeShape(a.box(), [=](float x, float y) { return std::max(a(x, y), b(x, y)); });
}
// Grown (r > 0) or shrunk by r; growing also rounds the corners.
template <class A>
auto Offset(A a, float r) {
    return MakeShape(Grow(a.box(), std::max(r, 0.0f)),
                     [=](float x, float y) { return a(x, y) - r; });
}
// The outline of a shape, `width` wide, centred on its edge.
template <class A>
auto Stroke(A a, float width) {
    return MakeShape(Grow(a.box(), width / 2),
                     [=](float x, float y) { return std::abs(a(x, y)) - width / 2; });
}
// Moved by (dx, dy).
template <class A>
auto Move(A a, float dx, float dy) {
    const Box b = a.box();
    return MakeShape(Box{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy},
                     [=](float x, float y) { return a(x - dx, y - dy); });
}
// Turned by `angle` radians (clockwise on screen) around (cx, cy).
template <class A>
auto Rotate(A a, float cx, float cy, float angle) {
    const Box b = a.box();
    const float reach =
        std::max({std::hypot(b.x0 - cx, b.y0 - cy), std::hypot(b.x1 - cx, b.y0 - cy),
                  std::hypot(b.x0 - cx, b.y1 - cy), std::hypot(b.x1 - cx, b.y1 - cy)});
    const float c = std::cos(angle), s = std::sin(angle);
    return MakeShape(Box{cx - reach, cy - reach, cx + reach, cy + reach}, [=](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        return a(cx + dx * c + dy * s, cy - dx * s + dy * c);
    });
}

// Paints.
// A vertical gradient from `top` at y0 to `bottom` at y1.
inline auto VerticalGradient(Color top, Color bottom, float y0, float y1) {
    return [=](float, float y) {
        return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f));
    };
}

// A shape drawn with an outline: the outline colour grown by `ink` first, then the fill.
template <class S, class Paint>
void Outlined(Canvas& canvas, const S& shape, const Paint& fill, Color inkColor, float ink) {
    canvas.Fill(Offset(shape, ink), inkColor);
    canvas.Fill(shape, fill);
}

// A small deterministic generator for scattered details (xorshift32).
class Dice {
public:
    explicit Dice(std::uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    // A float in [lo, hi).
    float Range(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
    }
    int Pick(int count) { return static_cast<int>(Next() % static_cast<std::uint32_t>(count)); }

private:
    std::uint32_t _state;
};

}  // namespace artgen
