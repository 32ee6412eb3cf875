#pragma once
// Handles and message words shared by every part of the windowing layer.
#include <cstdint>

struct Window_Object;
// A window, dialog or control. nullptr stands for "no owner" (the desktop).
using Window = Window_Object*;

using Message_Id = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
