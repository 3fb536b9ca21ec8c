#pragma once

#include <array>

namespace quillmoor {

// A rectangle in window (or an area's) coordinates, right and bottom exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// A point or a pair of values from the skin (x, y), in pixels.
struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// The four edges in the order left, top, right, bottom (for comparisons).
inline std::array<int, 4> Edges(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

inline Rect MakeRect(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

inline Rect Offset(Rect r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Right and bottom are outside the rectangle.
inline bool Contains(const Rect& r, Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

inline bool IsEmptyRect(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace quillmoor
