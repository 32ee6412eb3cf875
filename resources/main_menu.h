#pragma once
// The menu resource "Main_Menu" of the frame: seven popups whose item ids are the frame's
// command ids. The first popup ("   File   ") doubles as the window menu.
#include "platform/menus.h"

extern const Menu_Template main_menu_resource;
