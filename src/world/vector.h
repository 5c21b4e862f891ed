// Three 32-bit floats: positions, directions and normals of the world, the game state and the
// simulation. Every operation is written out component by component in a fixed order, so the
// server and every client's prediction compute the same bits. A plain record without
// initialisers, so the game state can hold it in its unions: give a declaration {} for zero.
#pragma once

#include <cmath>

namespace va {

struct Vector {
    float x, y, z;

    // Axis 0, 1 or 2 for x, y or z.
    float operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }
};

static_assert(sizeof(Vector) == 12);

inline Vector operator+(const Vector& a, const Vector& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector operator-(const Vector& a, const Vector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector operator-(const Vector& a) { return {-a.x, -a.y, -a.z}; }
inline Vector operator*(const Vector& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector operator*(float s, const Vector& a) { return {s * a.x, s * a.y, s * a.z}; }
// The same scalar added to or taken from every component (the box around a sphere).
inline Vector operator+(const Vector& a, float s) { return {a.x + s, a.y + s, a.z + s}; }
inline Vector operator-(const Vector& a, float s) { return {a.x - s, a.y - s, a.z - s}; }
inline Vector& operator+=(Vector& a, const Vector& b) { return a = a + b; }
inline Vector& operator-=(Vector& a, const Vector& b) { return a = a - b; }
inline Vector& operator*=(Vector& a, float s) { return a = a * s; }
inline bool operator==(const Vector& a, const Vector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline float dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vector cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float lengthSquared(const Vector& a) { return dot(a, a); }
inline float length(const Vector& a) { return std::sqrt(dot(a, a)); }

// The two ways to a unit vector round differently in the last bit, and recorded games depend on
// each where it is used: keep every caller on the one it has.
//
// Each component divided by the length; a vector whose length is zero (or underflows to zero)
// stays the zero vector. Collision and polygon normals.
inline Vector normalize(const Vector& a) {
    const float len = length(a);
    if (len == 0.0f) return {};
    return {a.x / len, a.y / len, a.z / len};
}

// Each component multiplied by the reciprocal of the length; a zero or NaN length gives the zero
// vector. Knockback directions, and the directions of the effects drawn.
inline Vector normalizeByReciprocal(const Vector& a) {
    const float len = length(a);
    return len > 0.0f ? a * (1.0f / len) : Vector{};
}

inline bool isFinite(const Vector& a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

}  // namespace va
