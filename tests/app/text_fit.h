#pragma once
// Whether the texts of a window fit where they are put, measured in the fonts they are
// shown in: a control's text within the control (less its check box or frame), a painted
// text clear of the controls, of the frames painted around it and of the other texts.
// Each misfit is one line: "<text>: <why>".
#include <QFontMetrics>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/recording_drawing.h"
#include "platform/window_internals.h"
#include "platform/windows.h"

namespace text_fit {

inline QRect Q_Rect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

inline std::string Rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();  // blanks that wipe old values
  return s;
}

struct Placed_Control {
  Control_Kind kind;
  std::string text;
  QRect box;
  int id;
  // How a misfit names the control: its text, else its id.
  std::string Name() const {
    const std::string t = Rtrim(text);
    return t.empty() ? "control " + std::to_string(id) : t;
  }
};

inline bool Crosses(const QRect& text, const QRect& frame) {
  return text.intersects(frame) && !frame.contains(text);
}

inline std::vector<Placed_Control> Controls_Of(Window window) {
  std::vector<Placed_Control> controls;
  Window_Object* o = Live(window);
  if (!o) return controls;
  for (Window child : o->children) {
    Window_Object* c = Live(child);
    if (!c || c->type != Window_Type::Control || !c->widget || c->widget->isHidden()) continue;
    controls.push_back({c->kind, Get_Window_Text(child), c->widget->geometry(), c->id});
  }
  return controls;
}

inline std::vector<std::string> Control_Misfits(Window window) {
  std::vector<std::string> misfits;
  Window_Object* o = Live(window);
  if (!o) return {"no window"};
  for (Window child : o->children) {
    Window_Object* c = Live(child);
    if (!c || c->type != Window_Type::Control || !c->widget || c->widget->isHidden()) continue;
    const std::string text = Rtrim(Get_Window_Text(child));
    if (text.empty()) continue;
    const QFontMetrics m(c->widget->font());
    const int width = m.horizontalAdvance(QString::fromStdString(text));
    const QRect box = c->widget->geometry();
    int room = box.width();
    switch (c->kind) {
      case Control_Kind::Static_Text: break;
      case Control_Kind::Check_Box: case Control_Kind::Auto_Check_Box:
      case Control_Kind::Radio_Button: case Control_Kind::Auto_Radio_Button:
        room -= 13 + 4;  // the box and the gap after it
        break;
      case Control_Kind::Push_Button: case Control_Kind::Default_Push_Button:
        room -= 6;  // the raised edge on both sides
        break;
      case Control_Kind::Group_Box: room -= 2 * m.averageCharWidth(); break;
      default: continue;  // the user's own text: edits, lists
    }
    std::ostringstream why;
    if (width > room) why << width << " px wide in " << room << " px";
    else if (c->kind != Control_Kind::Group_Box && m.height() > box.height())
      why << m.height() << " px high in " << box.height() << " px";
    if (!why.str().empty()) misfits.push_back(text + ": " + why.str());
  }
  return misfits;
}

// Controls that reach past the window's client area, and controls on top of one another
// (a group box may hold others, but not cut through them).
inline std::vector<std::string> Layout_Misfits(Window window) {
  std::vector<std::string> misfits;
  const QRect client = Q_Rect(Get_Client_Rect(window));
  const std::vector<Placed_Control> controls = Controls_Of(window);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Placed_Control& c = controls[i];
    if (!client.contains(c.box)) misfits.push_back(c.Name() + ": runs out of the window");
    for (std::size_t k = i + 1; k < controls.size(); ++k) {
      const Placed_Control& o = controls[k];
      const bool a_frame = c.kind == Control_Kind::Group_Box;
      const bool b_frame = o.kind == Control_Kind::Group_Box;
      const bool clash = a_frame || b_frame
                             ? (a_frame ? Crosses(o.box, c.box) : Crosses(c.box, o.box))
                             : c.box.intersects(o.box);
      if (clash) misfits.push_back(c.Name() + ": on top of \"" + o.Name() + "\"");
    }
  }
  return misfits;
}

// The texts a painter drew, with the boxes they cover in the fonts selected for them.
struct Painted_Text {
  std::string text;
  QRect box;  // the cell: what an opaque background fills
  QRect ink;  // what the glyphs cover
};

inline Font Parse_Font(const std::string& call) {
  if (call == "font system") return System_Font();
  // "font <face> <height> <width> <weight>": the face may hold blanks.
  std::vector<std::string> words;
  std::istringstream in(call.substr(5));
  for (std::string w; in >> w;) words.push_back(w);
  if (words.size() < 4) return System_Font();
  std::string face;
  for (std::size_t i = 0; i + 3 < words.size(); ++i) face += (i ? " " : "") + words[i];
  const std::size_t n = words.size();
  return Create_Font(face, std::stoi(words[n - 3]), std::stoi(words[n - 2]), std::stoi(words[n - 1]));
}

inline std::vector<Painted_Text> Painted_Texts(const Recording_Drawing_Context& dc) {
  std::vector<Painted_Text> texts;
  Font font = System_Font();
  for (const std::string& call : dc.calls) {
    if (call.rfind("font ", 0) == 0) font = Parse_Font(call);
    if (call.rfind("text ", 0) != 0) continue;
    std::istringstream in(call.substr(5));
    int x = 0, y = 0;
    in >> x >> y;
    std::string text;
    std::getline(in, text);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    text = Rtrim(text);
    if (text.empty()) continue;
    const QFontMetrics m(To_Q_Font(font));
    const QString q = QString::fromStdString(text);
    texts.push_back({text, QRect(x, y, m.horizontalAdvance(q), m.height()),
                     m.tightBoundingRect(q).translated(x, y + m.ascent())});
  }
  return texts;
}

// Frames the painter drew ("rect" and "round-rect"): a text is inside one or outside it.
inline std::vector<QRect> Painted_Frames(const Recording_Drawing_Context& dc) {
  std::vector<QRect> frames;
  for (const std::string& call : dc.calls) {
    const bool round = call.rfind("round-rect ", 0) == 0;
    if (!round && call.rfind("rect ", 0) != 0) continue;
    std::istringstream in(call.substr(round ? 11 : 5));
    int l = 0, t = 0, r = 0, b = 0;
    in >> l >> t >> r >> b;
    frames.push_back(QRect(l, t, r - l, b - t));
  }
  return frames;
}

inline std::vector<std::string> Painted_Misfits(const Recording_Drawing_Context& dc,
                                                Window window) {
  std::vector<std::string> misfits;
  const std::vector<Painted_Text> texts = Painted_Texts(dc);
  const std::vector<QRect> frames = Painted_Frames(dc);
  const QRect client = Q_Rect(Get_Client_Rect(window));
  const std::vector<Placed_Control> controls = Controls_Of(window);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Painted_Text& t = texts[i];
    std::string why;
    if (!client.contains(t.box)) why = "runs out of the window";
    for (const Placed_Control& c : controls) {
      if (!why.empty()) break;
      const bool container = c.kind == Control_Kind::Group_Box;
      if (container ? Crosses(t.box, c.box) : t.box.intersects(c.box))
        why = "runs into the control \"" + c.text + "\"";
    }
    for (const QRect& f : frames)
      if (why.empty() && Crosses(t.box, f)) why = "crosses a painted frame";
    // Cells may overlap where no glyph is: a later text's cell (its background) must not
    // cover an earlier one's glyphs, and no glyphs may touch.
    for (std::size_t k = 0; k < texts.size() && why.empty(); ++k)
      if (k != i && (t.ink.intersects(texts[k].ink) || (k > i && t.ink.intersects(texts[k].box))))
        why = "runs into \"" + texts[k].text + "\"";
    if (!why.empty())
      misfits.push_back(t.text + " at (" + std::to_string(t.box.x()) + ", " +
                        std::to_string(t.box.y()) + "): " + why);
  }
  return misfits;
}

}  // namespace text_fit
