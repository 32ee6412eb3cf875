#pragma once
// Menus built from the tables in resources/: a bar of popups, each with items that carry
// a command id and a text. Picking an item posts MSG_COMMAND (id in the low word, 0 in
// the high word, lparam 0) to the window whose menu bar holds it. UI thread only.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/window_types.h"

struct Menu_Popup_Template;

enum : std::uint32_t {
  MENU_SEPARATOR = 0x800,  // a line; id and text are ignored
  MENU_GRAYED = 0x1,       // shown disabled
  MENU_CHECKED = 0x8,
};

struct Menu_Item_Template {
  int id;
  const char* text;
  std::uint32_t flags = 0;
  const Menu_Popup_Template* popup = nullptr;  // a nested popup instead of a command
};

struct Menu_Popup_Template {
  const char* text;
  std::span<const Menu_Item_Template> items;
};

struct Menu_Template {
  const char* name;  // "Main_Menu"
  std::span<const Menu_Popup_Template> popups;
};

// Builds a menu bar from the template. It lives until Destroy_Menu (a menu in use by a
// window is destroyed with the window instead; Destroy_Menu on it then does nothing).
Menu Load_Menu(const Menu_Template& menu_template);
bool Destroy_Menu(Menu menu);

// Popup `index` of a bar, or a nested popup of a popup; nullptr when there is none.
Menu Get_Sub_Menu(Menu menu, int index);
int Get_Menu_Item_Count(Menu menu);
// Command id of the item at `position` (-1 for a popup, 0 for a separator).
int Get_Menu_Item_Id(Menu menu, int position);

// Item texts by command id, searched in the menu and its popups. Set keeps the id.
bool Set_Menu_Item_Text(Menu menu, int id, const char* text);
std::string Get_Menu_Item_Text(Menu menu, int id);
// Text of the item at `position` (popups included).
std::string Get_Menu_Item_Text_At(Menu menu, int position);
bool Enable_Menu_Item(Menu menu, int id, bool enable);
bool Check_Menu_Item(Menu menu, int id, bool check);

// Tests: activates the item as a user pick would. False when there is no enabled item.
bool Trigger_Menu_Item(Menu menu, int id);
