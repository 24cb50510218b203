/*
 * Small value types for positions, colours and boxes, with the arithmetic the engine needs on
 * them. They are passed by value, and the operators return new values. Equality compares the
 * floats exactly, with no tolerance.
 */
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  Vec2 xy() const { return {x, y}; }
};

// Counts z too; for a distance in the drawing plane, both points need the same z.
inline float distance(Vec3 a, Vec3 b) {
  return (a - b).length();
}

// t is not clamped: from 2 to 6, t 0.25 gives 3 and t 1.5 runs past the end to 8.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
inline float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// Colours are floats from 0 to 1, alpha last.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  friend bool operator==(Color, Color) = default;
};

inline Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// An axis-aligned box in world units.
struct Rect {
  float minX = 0;
  float minY = 0;
  float maxX = 0;
  float maxY = 0;

  // Edges belong to the box, here and in overlaps: boxes that only touch do overlap, and a default
  // Rect still contains the origin.
  bool contains(Vec2 p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
  bool overlaps(const Rect& o) const {
    return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
  }
  Vec2 center() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
  float width() const { return maxX - minX; }
  float height() const { return maxY - minY; }
  // Takes the full size, not half of it: center (1, 1) with size (4, 2) spans (-1, 0) to (3, 2). A
  // negative size puts min above max, and contains then rejects every point.
  static Rect around(Vec2 center, Vec2 size) {
    return {center.x - size.x / 2, center.y - size.y / 2, center.x + size.x / 2,
            center.y + size.y / 2};
  }
};

}  // namespace engine
