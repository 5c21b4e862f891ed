// Three 32-bit floats: positions, directions and normals of the world and the simulation.
// Every operation is written out component by component in a fixed order, so the server and
// every client's prediction compute the same bits.
#pragma once

#include <cmath>

namespace va {

struct Vector {
    float x = 0.0f, y = 0.0f, z = 0.0f;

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
// The same scalar added to or taken from every component (the box around a sphere).
inline Vector operator+(const Vector& a, float s) { return {a.x + s, a.y + s, a.z + s}; }
inline Vector operator-(const Vector& a, float s) { return {a.x - s, a.y - s, a.z - s}; }

inline float dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vector cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float length(const Vector& a) { return std::sqrt(dot(a, a)); }

// Each component divided by the length; a vector whose length is zero (or underflows to zero)
// stays the zero vector.
inline Vector normalize(const Vector& a) {
    const float len = length(a);
    if (len == 0.0f) return {};
    return {a.x / len, a.y / len, a.z / len};
}

inline bool isFinite(const Vector& a) {
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

}  // namespace va
