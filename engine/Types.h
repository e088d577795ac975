// Small value types shared by the whole engine layer: points, sizes, rectangles, colours and
// 2D affine transforms. Scene coordinates are design points, origin at the bottom left.
#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

/// A point or vector in 2D.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    constexpr Vec2() = default;
    /// The point (x, y).
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
};

/// A width and height.
struct Size {
    float width = 0.0f;
    float height = 0.0f;
    constexpr Size() = default;
    /// A size of w by h.
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

/// An axis-aligned rectangle given by its lower-left origin and size (bottom-left origin spaces),
/// or by its top-left origin when it names a region of an image.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    /// The rectangle from (x, y) of w by h.
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    /// The left edge.
    float minX() const { return origin.x; }
    /// The right edge.
    float maxX() const { return origin.x + size.width; }
    /// The lower edge (the top one of an image region).
    float minY() const { return origin.y; }
    /// The upper edge (the bottom one of an image region).
    float maxY() const { return origin.y + size.height; }
    /// The x of the centre.
    float midX() const { return origin.x + size.width * 0.5f; }
    /// The y of the centre.
    float midY() const { return origin.y + size.height * 0.5f; }
    /// True when p lies inside or on the edge.
    bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    constexpr bool operator==(const Rect&) const = default;
};

/// An RGB colour, each channel 0-255 (a node's tint).
struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    /// The colour of those red, green and blue values.
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B&) const = default;
    /// White: no tint.
    static constexpr Color3B white() { return {255, 255, 255}; }
    /// Black.
    static constexpr Color3B black() { return {0, 0, 0}; }
};

/// An RGBA colour.
struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

/// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    /// Applies the transform to a point.
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Returns this * o (o applied first, then this).
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    /// The inverse transform (identity when the transform is singular).
    Affine inverse() const {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    /// A move by (x, y).
    static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    /// A scale by sx and sy about the origin.
    static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// A rotation by deg degrees, clockwise on screen (y axis up).
    static Affine rotate(float deg) {
        float r = -deg * 3.14159265358979f / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

}  // namespace eng
