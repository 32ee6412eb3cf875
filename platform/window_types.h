#pragma once
// Handles, message words and small geometry types shared by every part of the windowing
// layer. No Qt here: application code includes these headers only.
#include <cstdint>

struct Window_Object;
// A window, dialog or control. nullptr stands for "no owner" (the desktop).
using Window = Window_Object*;

using Message_Id = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// A window or dialog procedure: (window, message, wparam, lparam) -> result.
using Window_Proc = LResult (*)(Window, Message_Id, WParam, LParam);

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Edges in pixels; right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Colour as 0x00BBGGRR, the layout the stored pen tables use.
using Colour = std::uint32_t;
constexpr Colour Make_Colour(int red, int green, int blue) {
  return static_cast<Colour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int Colour_Red(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int Colour_Green(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int Colour_Blue(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// Packing of two 16-bit values into a message word (low word first).
constexpr std::uint32_t Low_Word(std::uintptr_t v) { return static_cast<std::uint32_t>(v & 0xFFFF); }
constexpr std::uint32_t High_Word(std::uintptr_t v) {
  return static_cast<std::uint32_t>((v >> 16) & 0xFFFF);
}
// Signed halves, for coordinates carried in lparam.
constexpr int Low_Signed(std::intptr_t v) { return static_cast<std::int16_t>(v & 0xFFFF); }
constexpr int High_Signed(std::intptr_t v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }
constexpr WParam Make_WParam(std::uint32_t low, std::uint32_t high) {
  return static_cast<WParam>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
constexpr LParam Make_LParam(int low, int high) {
  return static_cast<LParam>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}

struct Menu_Object;
// A menu bar or popup loaded from a menu template; nullptr for none.
using Menu = Menu_Object*;

struct Icon_Object;
// A picture shown in captions and the task bar (icons.h); nullptr for none.
using Icon = const Icon_Object*;

// Window styles (Create_Window, Create_Control, dialog templates). Control-specific bits
// live in dialog_template.h.
enum : std::uint32_t {
  STYLE_CHILD = 0x40000000u,
  STYLE_POPUP = 0x80000000u,
  STYLE_VISIBLE = 0x10000000u,
  STYLE_DISABLED = 0x08000000u,
  STYLE_CLIPSIBLINGS = 0x04000000u,
  STYLE_CLIPCHILDREN = 0x02000000u,
  STYLE_CAPTION = 0x00C00000u,
  STYLE_BORDER = 0x00800000u,
  STYLE_VSCROLL = 0x00200000u,
  STYLE_HSCROLL = 0x00100000u,
  STYLE_SYSMENU = 0x00080000u,
  STYLE_THICKFRAME = 0x00040000u,
  STYLE_GROUP = 0x00020000u,
  STYLE_TABSTOP = 0x00010000u,
  STYLE_MINIMIZEBOX = 0x00020000u,
  STYLE_MAXIMIZEBOX = 0x00010000u,
  STYLE_OVERLAPPED_WINDOW = STYLE_CAPTION | STYLE_SYSMENU | STYLE_THICKFRAME | 0x00030000u,
};
