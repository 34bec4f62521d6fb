// Two- and three-component vectors of the game's geometry.
#pragma once

#include "sysMath.h"

class Stream;

template <typename T>
struct Vector3 {
    // The process-wide zero vector, a constant of the program image.
    static const Vector3 zero;

    T x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(T s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(T s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(T s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }

    constexpr T dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector3 cross(const Vector3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr T sqrLength() const { return dot(*this); }
    T length() const { return fastSqrt(sqrLength()); }
    T sqrDistance(const Vector3& o) const { return (*this - o).sqrLength(); }
    T distance(const Vector3& o) const { return (*this - o).length(); }

    // Divides by the length when it is above 0 (a zero vector stays zero);
    // returns the length, 0 for a zero vector.
    T normalise() {
        T len = length();
        if (len > 0) {
            x /= len;
            y /= len;
            z /= len;
            return len;
        }
        return 0;
    }
    Vector3 normalised() const {
        Vector3 v = *this;
        v.normalise();
        return v;
    }

    // Three values x, y, z through the stream (text or binary as it is set).
    void read(Stream& s);
    void write(Stream& s);
};

// The stream forms exist for float alone (sysCommonU/geometryStream.cpp); they
// are declared here so that no source instantiates the template's members
// before it has seen that they are specialised.
template <>
void Vector3<float>::read(Stream& s);
template <>
void Vector3<float>::write(Stream& s);

template <typename T>
inline constexpr Vector3<T> Vector3<T>::zero{};

template <typename T>
constexpr Vector3<T> operator*(T s, const Vector3<T>& v) {
    return v * s;
}

template <typename T>
struct Vector2 {
    T x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(T x_, T y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(T s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    constexpr T dot(const Vector2& o) const { return x * o.x + y * o.y; }
    T length() const { return fastSqrt(dot(*this)); }
};

using Vector3f = Vector3<float>;
using Vector2f = Vector2<float>;
