// Menus: a tree of our own (texts, ids, flags), mirrored into Qt actions once a menu bar is
// attached to a frame. Picks post MSG_COMMAND to the frame.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "platform/application.h"
#include "platform/menus.h"
#include "platform/window_internals.h"

// Keeps menus as trees of items and, for a menu bar attached to a frame, a matching set of Qt
// actions. Load_Menu builds the tree from a template and Build_Menu_Bar later creates the Qt menus
// from it. The setters change the item first and then copy it to its action, if there is one, so
// command items changed before attaching show their new state. A destroyed menu is only marked
// dead and stays in the list, so an old handle can still be tested. The QPointers turn null when
// Qt deletes an action or menu.
struct Menu_Object {
  struct Item {
    int id = 0;
    std::string text;
    std::uint32_t flags = 0;
    Menu sub = nullptr;
    QPointer<QAction> action;
    bool window_entry = false;  // listed MDI child
  };
  bool alive = true;
  std::string text;
  std::vector<Item> items;
  QPointer<QMenu> qmenu;
  Window owner = nullptr;
};

namespace {

// The objects are held by pointer, so a Menu handle stays valid while the list grows, as it does
// when Build calls itself for nested popups.
std::vector<std::unique_ptr<Menu_Object>>& All_Menus() {
  static auto* menus = new std::vector<std::unique_ptr<Menu_Object>>;
  return *menus;
}

// A menu the caller may use: alive, and asked for on the UI thread.
bool Usable(Menu menu) { return menu && menu->alive && Platform_On_UI_Thread(); }

Menu New_Menu() {
  All_Menus().push_back(std::make_unique<Menu_Object>());
  return All_Menus().back().get();
}

Menu Build(const Menu_Popup_Template& popup) {
  Menu m = New_Menu();
  m->text = popup.text ? popup.text : "";
  for (const Menu_Item_Template& t : popup.items) {
    Menu_Object::Item item;
    item.id = t.id;
    item.text = t.text ? t.text : "";
    item.flags = t.flags;
    if (t.popup) item.sub = Build(*t.popup);
    m->items.push_back(std::move(item));
  }
  return m;
}

// Searches depth first in item order, so an id used twice gives the first one met. Popups and
// separators never match, whatever id they carry.
Menu_Object::Item* Find(Menu menu, int id) {
  if (!Usable(menu)) return nullptr;
  for (auto& item : menu->items) {
    if (!item.sub && !(item.flags & MENU_SEPARATOR) && item.id == id) return &item;
    if (item.sub)
      if (auto* found = Find(item.sub, id)) return found;
  }
  return nullptr;
}

QString Q_Text(const std::string& s) { return QString::fromUtf8(s.c_str()); }

void Sync_Action(Menu_Object::Item& item) {
  if (!item.action) return;
  item.action->setText(Q_Text(item.text));
  item.action->setEnabled(!(item.flags & MENU_GRAYED));
  // An item is checkable only while it is checked; Qt would otherwise set a mark by itself when an
  // unchecked one is picked.
  item.action->setCheckable((item.flags & MENU_CHECKED) != 0);
  item.action->setChecked((item.flags & MENU_CHECKED) != 0);
}

QAction* Make_Action(QMenu* qmenu, Menu_Object::Item& item, Window frame) {
  QAction* action = qmenu->addAction(Q_Text(item.text));
  item.action = action;
  // Captured by value: items move when their vector grows, so a reference to the item could dangle
  // by the time of a pick.
  const int id = item.id;
  QObject::connect(action, &QAction::triggered, [frame, id] {
    if (Live(frame)) Post_Message(frame, MSG_COMMAND, Make_WParam(static_cast<std::uint32_t>(id), 0), 0);
  });
  Sync_Action(item);
  return action;
}

void Populate(Menu menu, QMenu* qmenu, Window frame) {
  // Refresh_Window_Menu needs both of these later to add entries to a popup that is already shown
  // in a frame.
  menu->qmenu = qmenu;
  menu->owner = frame;
  for (auto& item : menu->items) {
    if (item.flags & MENU_SEPARATOR) {
      item.action = qmenu->addSeparator();
    } else if (item.sub) {
      QMenu* child = qmenu->addMenu(Q_Text(item.text));
      item.action = child->menuAction();
      Populate(item.sub, child, frame);
    } else {
      Make_Action(qmenu, item, frame);
    }
  }
}

}  // namespace

Menu Load_Menu(const Menu_Template& t) {
  if (!Platform_On_UI_Thread()) return nullptr;
  Menu bar = New_Menu();
  bar->text = t.name ? t.name : "";
  for (const Menu_Popup_Template& popup : t.popups) {
    Menu_Object::Item item;
    item.text = popup.text ? popup.text : "";
    item.id = -1;
    item.sub = Build(popup);
    bar->items.push_back(std::move(item));
  }
  return bar;
}

bool Destroy_Menu(Menu menu) {
  if (!Usable(menu)) return false;
  // A menu owned by a live window is refused until that window is being destroyed.
  if (Window_Object* o = Live(menu->owner); o && !o->destroying) return false;
  menu->alive = false;
  for (auto& item : menu->items)
    if (item.sub) {
      // The popup goes with its parent, whatever owner Populate recorded in it.
      item.sub->owner = nullptr;
      Destroy_Menu(item.sub);
    }
  return true;
}

QWidget* Build_Menu_Bar(Menu menu, QMainWindow* owner, Window frame) {
  QMenuBar* bar = owner->menuBar();
  menu->owner = frame;
  for (auto& item : menu->items) {
    if (!item.sub) continue;
    QMenu* qmenu = bar->addMenu(Q_Text(item.text));
    item.action = qmenu->menuAction();
    Populate(item.sub, qmenu, frame);
  }
  return bar;
}

Menu Get_Sub_Menu(Menu menu, int index) {
  if (!Usable(menu) || index < 0 || index >= static_cast<int>(menu->items.size())) return nullptr;
  return menu->items[static_cast<std::size_t>(index)].sub;
}

int Get_Menu_Item_Count(Menu menu) {
  return Usable(menu) ? static_cast<int>(menu->items.size()) : -1;
}

int Get_Menu_Item_Id(Menu menu, int position) {
  if (!Usable(menu) || position < 0 || position >= static_cast<int>(menu->items.size())) return 0;
  const auto& item = menu->items[static_cast<std::size_t>(position)];
  if (item.sub) return -1;
  if (item.flags & MENU_SEPARATOR) return 0;
  return item.id;
}

bool Set_Menu_Item_Text(Menu menu, int id, const char* text) {
  auto* item = Find(menu, id);
  if (!item) return false;
  item->text = text ? text : "";
  Sync_Action(*item);
  return true;
}

std::string Get_Menu_Item_Text(Menu menu, int id) {
  auto* item = Find(menu, id);
  return item ? item->text : std::string();
}

std::string Get_Menu_Item_Text_At(Menu menu, int position) {
  if (!Usable(menu) || position < 0 || position >= static_cast<int>(menu->items.size())) return {};
  return menu->items[static_cast<std::size_t>(position)].text;
}

bool Enable_Menu_Item(Menu menu, int id, bool enable) {
  auto* item = Find(menu, id);
  if (!item) return false;
  item->flags = enable ? (item->flags & ~MENU_GRAYED) : (item->flags | MENU_GRAYED);
  Sync_Action(*item);
  return true;
}

bool Check_Menu_Item(Menu menu, int id, bool check) {
  auto* item = Find(menu, id);
  if (!item) return false;
  item->flags = check ? (item->flags | MENU_CHECKED) : (item->flags & ~MENU_CHECKED);
  Sync_Action(*item);
  return true;
}

bool Trigger_Menu_Item(Menu menu, int id) {
  auto* item = Find(menu, id);
  if (!item || (item->flags & MENU_GRAYED)) return false;
  // A menu not yet attached has no actions, so the result is false. The trigger only posts
  // MSG_COMMAND; the command itself runs when the queue is dispatched.
  if (item->action) {
    item->action->trigger();
    return true;
  }
  return false;
}

// Records the owner for this menu alone; popups get theirs in Populate.
void Menu_Attach_To_Window(Menu menu, Window window) {
  if (menu) menu->owner = window;
}

// The window menu lists the open MDI children after its own items, numbered from the
// client's first child id.
void Refresh_Window_Menu(Window mdi_client) {
  Window_Object* client = Live(mdi_client);
  if (!client || !client->window_menu || !client->window_menu->alive) return;
  Menu menu = client->window_menu;
  // The old actions leave the Qt menu before the items are erased, because the items hold the
  // pointers to them.
  for (auto& item : menu->items)
    if (item.window_entry && item.action) {
      if (menu->qmenu) menu->qmenu->removeAction(item.action);
      item.action->deleteLater();
    }
  std::erase_if(menu->items, [](const Menu_Object::Item& item) { return item.window_entry; });
  int n = 0;
  for (Window child : client->mdi_children) {
    if (!Live(child)) continue;
    Menu_Object::Item item;
    item.window_entry = true;
    // The separator comes only with the first live child, and is marked as a window entry so that
    // the next refresh removes it too.
    if (n == 0) {
      Menu_Object::Item line;
      line.window_entry = true;
      line.flags = MENU_SEPARATOR;
      if (menu->qmenu) line.action = menu->qmenu->addSeparator();
      menu->items.push_back(std::move(line));
    }
    item.id = client->first_child_id + n;
    // With first_child_id 100 and live children "A" and "B", the entries are 100 "1 A" and 101 "2
    // B".
    item.text = std::to_string(n + 1) + " " + child->text;
    menu->items.push_back(std::move(item));
    // Works on the stored item, after the push, so that the action is recorded in the item the
    // menu keeps.
    if (menu->qmenu) Make_Action(menu->qmenu, menu->items.back(), menu->owner);
    ++n;
  }
}

// Counts live children just as Refresh_Window_Menu does, so an id leads to the child listed under
// it as long as the list has not changed since. With first_child_id 100 and children dead, A, B,
// id 101 gives B; an id past the last live child gives nullptr.
Window Mdi_Child_For_Command(Window mdi_client, int id) {
  Window_Object* client = Live(mdi_client);
  if (!client || id < client->first_child_id) return nullptr;
  int n = 0;
  for (Window child : client->mdi_children) {
    if (!Live(child)) continue;
    if (client->first_child_id + n == id) return child;
    ++n;
  }
  return nullptr;
}
