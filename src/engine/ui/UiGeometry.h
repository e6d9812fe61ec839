#pragma once

// Plain 2D geometry for UI layout: axis-aligned rectangles and the affine
// map from an element's local units to screen pixels.

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

// x, y is the bottom-left corner (y grows upwards).
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static UiRect FromMinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open on the top and right edges, so abutting rects never both hit.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool IsEmpty() const { return !(width > 0.0f) || !(height > 0.0f); }
    UiRect Intersect(const UiRect& o) const {
        const Vector2 lo = glm::max(Min(), o.Min());
        const Vector2 hi = glm::max(glm::min(Max(), o.Max()), lo);
        return FromMinMax(lo, hi);
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// screen = a * local.x + c * local.y + t (columns of a 2x2 matrix plus a
// translation). Built from Transform matrices, so it carries their scale
// and the z part of their rotation.
struct Affine2 {
    Vector2 a{1.0f, 0.0f};
    Vector2 c{0.0f, 1.0f};
    Vector2 t{0.0f, 0.0f};

    static Affine2 FromMatrix(const Matrix4& m) { return {Vector2(m[0]), Vector2(m[1]), Vector2(m[3])}; }
    static Affine2 TranslateScale(Vector2 translation, float scale) {
        return {{scale, 0.0f}, {0.0f, scale}, translation};
    }

    Vector2 Apply(Vector2 p) const { return a * p.x + c * p.y + t; }
    Vector2 ApplyVector(Vector2 v) const { return a * v.x + c * v.y; }
    Affine2 operator*(const Affine2& o) const { return {ApplyVector(o.a), ApplyVector(o.c), Apply(o.t)}; }
    float Determinant() const { return a.x * c.y - c.x * a.y; }
    bool IsInvertible() const { return std::fabs(Determinant()) > 1e-12f; }
    // Only meaningful when IsInvertible().
    Vector2 InverseApply(Vector2 p) const {
        const Vector2 q = p - t;
        const float det = Determinant();
        return {(c.y * q.x - c.x * q.y) / det, (a.x * q.y - a.y * q.x) / det};
    }
    bool HasRotation() const { return std::fabs(a.y) > 1e-6f || std::fabs(c.x) > 1e-6f; }
};

}  // namespace engine
