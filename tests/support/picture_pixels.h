#pragma once
// Counting what a window's picture (Window_Picture) shows: the pixels drawn on its white
// background, and the pixels that changed between two pictures.
#include <climits>
#include <cstdint>

#include "platform/drawing.h"

// Pixels that are not white, in `box` or in the whole picture.
inline int Drawn_Pixels(const Bitmap& picture, Rect box = {0, 0, INT_MAX, INT_MAX}) {
  int drawn = 0;
  for (int y = box.top < 0 ? 0 : box.top; y < box.bottom && y < picture.height; ++y)
    for (int x = box.left < 0 ? 0 : box.left; x < box.right && x < picture.width; ++x)
      if ((picture.At(x, y) & 0xFFFFFF) != 0xFFFFFF) ++drawn;
  return drawn;
}

// Pixels that differ; every pixel when the sizes differ.
inline int Changed_Pixels(const Bitmap& before, const Bitmap& now) {
  if (before.width != now.width || before.height != now.height) return before.width * before.height;
  int changed = 0;
  for (std::size_t i = 0; i < before.pixels.size(); ++i)
    if ((before.pixels[i] & 0xFFFFFF) != (now.pixels[i] & 0xFFFFFF)) ++changed;
  return changed;
}
