// Controls on Qt widgets, reporting to their parent as the procedures expect.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/window_internals.h"

namespace {

// Builds controls as Qt widgets tied to Window_Object records and turns Qt signals into messages
// to the parent window. Create_Control_Window makes the widget, connects its signals and stores it
// in the record; the functions after it find the widget again through As and read or change it.
// User actions leave through Notify_Parent_Command, Send_Scroll or a direct MSG_NOTIFY, while
// changes made by the program are kept quiet with suppress_notify or blocked signals. Scroll
// positions, limits and fonts live in the record, so a handler can change them while a Qt signal
// is still being delivered.
QString Q(const std::string& s) { return QString::fromUtf8(s.c_str()); }
QString Q(const char* s) { return QString::fromUtf8(s ? s : ""); }

// Gives the control's widget as a T, or null when the handle is not live, is not a control, holds
// another widget class or the call comes from outside the UI thread. Callers take null as failure.
// The cast is dynamic_cast because classes here such as Tab_Container have no Q_OBJECT, which
// qobject_cast needs.
template <class T>
T* As(Window control) {
  Window_Object* o = Live(control);
  if (!o || o->type != Window_Type::Control || !Platform_On_UI_Thread()) return nullptr;
  return dynamic_cast<T*>(o->widget.data());
}

// Check boxes and radio buttons with the system's proportions: a 13-pixel box and the text
// 4 pixels after it, so that a label keeps the room it was laid out with.
class Button_Box_Style final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth: case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth: case PM_ExclusiveIndicatorHeight:
        return 13;
      case PM_CheckBoxLabelSpacing: case PM_RadioButtonLabelSpacing:
        return 4;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

// One style object serves the check boxes and radio buttons alike, since QWidget::setStyle does
// not take ownership. It is made on first use, so the QApplication must exist by then to become
// its parent.
QStyle* Button_Box_Style_Instance() {
  // Lives as long as the process: the buttons using it may outlive any owner we could give.
  static QStyle* style = [] {
    QStyle* s = new Button_Box_Style;
    s->setParent(qApp);
    return s;
  }();
  return style;
}

// Qt calls nextCheckState on a click and then still emits clicked. With the step empty, the parent
// gets BUTTON_CLICKED while the mark stays as it was until Button_Set_Check changes it.
class Manual_Check_Box final : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {}  // the program sets the state itself
};

// The radio counterpart of Manual_Check_Box. Create_Control_Window also turns auto-exclusion off
// for it, so checking one does not clear its neighbours.
class Manual_Radio final : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void nextCheckState() override {}
};

class Owner_Draw_Button final : public QPushButton {
 public:
  Owner_Draw_Button(Window control, QWidget* parent) : QPushButton(parent), control_(control) {}

 protected:
  // The parent draws the button: it gets MSG_DRAWITEM with a context on an off-screen image, and
  // the image is then copied to the widget. Send_Message has to finish before the copy, as info
  // and its context live only for this call.
  void paintEvent(QPaintEvent*) override {
    Window_Object* o = Live(control_);
    if (!o) return;
    // A widget of zero size would give a null image, which cannot be painted on, so each side is
    // at least 1 pixel.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Button));
    Drawing_Context* dc = New_Image_Drawing_Context(&image, control_);
    if (o->has_font) dc->Select_Font(o->font);
    // The flags add up: a button held down while it has the focus is sent DRAW_SELECTED and
    // DRAW_FOCUS together.
    std::uint32_t state = 0;
    if (isDown()) state |= DRAW_SELECTED;
    if (hasFocus()) state |= DRAW_FOCUS;
    if (!isEnabled()) state |= DRAW_DISABLED;
    Draw_Item_Info info{o->id, control_, dc, {0, 0, width(), height()}, state};
    Send_Message(o->parent, MSG_DRAWITEM, static_cast<WParam>(o->id), reinterpret_cast<LParam>(&info));
    // The context goes before the image is copied, so that nothing is still painting on the image
    // when it is read.
    delete dc;
    QPainter p(this);
    p.drawImage(0, 0, image);
  }

 private:
  Window control_;
};

// Statics ask their parent for colours (MSG_CTLCOLORSTATIC) before they paint.
// A group box as the system draws it: an etched frame whose top line runs through the
// middle of the title, the title on the background of the window it sits on.
class Group_Frame final : public QGroupBox {
 public:
  Group_Frame(Window control, const QString& title, QWidget* parent)
      : QGroupBox(title, parent), control_(control) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    Window_Object* o = Live(control_);
    Window_Object* parent = o ? Live(o->parent) : nullptr;
    // The colour comes from the parent's record, as the title has to blend into the parent's
    // background. Without a live parent the button face colour stands in.
    const Colour back = parent ? parent->background : Get_System_Colour(COLOUR_BUTTON_FACE);
    QPainter p(this);
    const QFontMetrics m(font());
    // The frame starts half a text height down, so with a font 16 pixels high its top line is at y
    // = 8. One pixel is left free at the right and bottom for the second outline: in a widget 100
    // wide the dark outline covers columns 0 to 98 and the light one 1 to 99. That offset of one
    // pixel gives the etched look.
    const QRect frame = rect().adjusted(0, m.height() / 2, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(frame.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(frame.adjusted(1, 1, 0, 0));
    if (title().isEmpty()) return;
    // The title starts one average character in, and the 4 extra pixels leave 2 on either side of
    // the centred text. The box is filled after the frame is drawn, which is what cuts the gap in
    // the top line.
    const QRect text_box(m.averageCharWidth(), 0, m.horizontalAdvance(title()) + 4, m.height());
    p.fillRect(text_box, QColor(Colour_Red(back), Colour_Green(back), Colour_Blue(back)));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(text_box, Qt::AlignCenter | Qt::TextSingleLine, title());
  }

 private:
  Window control_;
};

class Static_Label final : public QLabel {
 public:
  Static_Label(Window control, QWidget* parent) : QLabel(parent), control_(control) {}

 protected:
  // The parent answers MSG_CTLCOLORSTATIC with a Brush for the background, or with 0 to leave the
  // painting to QLabel. It may also set the text colour on the context or draw on it; such drawing
  // lands on a transparent overlay. With a brush the order is background, text, overlay, so the
  // parent's own drawing stays on top. With 0 the overlay is dropped.
  void paintEvent(QPaintEvent* e) override {
    Window_Object* o = Live(control_);
    if (!o) return;
    QImage overlay(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    Drawing_Context* dc = New_Image_Drawing_Context(&overlay, control_);
    const LResult r = Send_Message(o->parent, MSG_CTLCOLORSTATIC, reinterpret_cast<WParam>(dc),
                                   reinterpret_cast<LParam>(control_));
    // The colour has to be read before the context is deleted in the next step.
    const Colour text_colour = Context_Text_Colour(dc);
    delete dc;
    if (!r) {
      QLabel::paintEvent(e);
      return;
    }
    const auto* brush = reinterpret_cast<const Brush*>(r);
    QPainter p(this);
    // A hollow brush skips the fill, so what lies behind the label shows through the text.
    if (!brush->hollow)
      p.fillRect(rect(), QColor(Colour_Red(brush->colour), Colour_Green(brush->colour), Colour_Blue(brush->colour)));
    p.setPen(QColor(Colour_Red(text_colour), Colour_Green(text_colour), Colour_Blue(text_colour)));
    p.drawText(rect(), static_cast<int>(alignment()), text());
    p.drawImage(0, 0, overlay);
  }

 private:
  Window control_;
};

class Limited_Edit final : public QLineEdit {
 public:
  Limited_Edit(Window control, QWidget* parent) : QLineEdit(parent), control_(control) {}

 protected:
  // Refuses a typed character once the limit is reached and reports EDIT_MAXTEXT instead. With a
  // limit of 5 and the text "abcde", typing "f" is refused. Backspace passes because its text is
  // not printable, and a key typed over a selection passes because it replaces text. A limit of 0
  // means no limit.
  void keyPressEvent(QKeyEvent* e) override {
    Window_Object* o = Live(control_);
    if (o && o->edit_limit > 0 && !e->text().isEmpty() && e->text().at(0).isPrint() &&
        !hasSelectedText() && text().size() >= o->edit_limit) {
      Notify_Parent_Command(control_, EDIT_MAXTEXT);
      return;
    }
    QLineEdit::keyPressEvent(e);
  }

 private:
  Window control_;
};

// Focus changes of edits and lists become notifications.
class Focus_Filter final : public QObject {
 public:
  Focus_Filter(Window control, std::uint32_t on_in, std::uint32_t on_out, QObject* parent)
      : QObject(parent), control_(control), in_(on_in), out_(on_out) {}
  // The notification goes out before the widget handles the event. Returning false lets the event
  // go on to the widget, which needs it for its own focus handling.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) Notify_Parent_Command(control_, in_);
    if (e->type() == QEvent::FocusOut) Notify_Parent_Command(control_, out_);
    return false;
  }

 private:
  Window control_;
  std::uint32_t in_, out_;
};

// Marks a click in progress on a list, so that the change of the current entry during the
// press does not report besides the click itself.
class Press_Filter final : public QObject {
 public:
  Press_Filter(Window control, QObject* parent) : QObject(parent), control_(control) {}
  // The flag is kept in the control's record, where the currentRowChanged handler set up in
  // Create_Control_Window reads it. The events are watched but not consumed, so the list still
  // selects as usual.
  bool eventFilter(QObject*, QEvent* e) override {
    if (Window_Object* o = Live(control_)) {
      if (e->type() == QEvent::MouseButtonPress) o->mouse_down = true;
      if (e->type() == QEvent::MouseButtonRelease) o->mouse_down = false;
    }
    return false;
  }

 private:
  Window control_;
};

// Tab controls: a container whose tab bar runs along the top; pages are its children.
class Tab_Container final : public QWidget {
 public:
  explicit Tab_Container(QWidget* parent) : QWidget(parent), bar(new QTabBar(this)) {}
  QTabBar* bar;

 protected:
  void resizeEvent(QResizeEvent*) override { Place_Bar(); }

 public:
  // The bar spans the full width and takes its height from its size hint. That hint depends on the
  // font and the tabs, so the bar has to be placed again when either changes and not just on a
  // resize.
  void Place_Bar() { bar->setGeometry(0, 0, width(), bar->sizeHint().height()); }
};

// Sends MSG_VSCROLL or MSG_HSCROLL by the kind of the bar, with code and position packed into the
// first parameter. A window's own bar sends 0 in place of its handle, which lets the receiver tell
// it from a scroll bar control.
void Send_Scroll(Window control, std::uint32_t code, int position) {
  Window_Object* o = Live(control);
  if (!o) return;
  const Message_Id id = o->kind == Control_Kind::Vertical_Scroll_Bar ? MSG_VSCROLL : MSG_HSCROLL;
  Send_Message(o->parent, id, Make_WParam(code, static_cast<std::uint32_t>(position)),
               o->own_bar ? 0 : reinterpret_cast<LParam>(control));
}

// The table holds no data of its own to ask: the parent fills the buffer while it handles
// NOTIFY_LISTVIEW_GETDISPINFO. The buffer starts zeroed, so a parent that writes nothing yields an
// empty text.
std::string Ask_List_View_Text(Window control, int item, int sub_item) {
  Window_Object* o = Live(control);
  if (!o) return {};
  char buffer[512] = {0};
  List_View_Display_Info info{{control, o->id, NOTIFY_LISTVIEW_GETDISPINFO}, item, sub_item, 0, buffer,
                              static_cast<int>(sizeof buffer)};
  Send_Message(o->parent, MSG_NOTIFY, static_cast<WParam>(o->id), reinterpret_cast<LParam>(&info));
  // Ends the text even if the handler filled the whole buffer, so at most 511 bytes come back.
  buffer[sizeof buffer - 1] = 0;
  return buffer;
}

// Asks the parent once per column and puts a new item into each cell. The table owns the items and
// deletes the one it replaces. The flags leave out editing, so a cell can be selected but not
// changed.
void Fill_List_View_Row(Window control, QTableWidget* table, int row) {
  for (int col = 0; col < table->columnCount(); ++col) {
    auto* cell = new QTableWidgetItem(Q(Ask_List_View_Text(control, row, col)));
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    table->setItem(row, col, cell);
  }
}

}  // namespace

// The common way out for MSG_COMMAND, carrying the control's id, the code and the handle. Nothing
// is sent while suppress_notify is set, which Quiet does around changes made by the program, or
// once the control is being destroyed.
void Notify_Parent_Command(Window control, std::uint32_t code) {
  Window_Object* o = Live(control);
  if (!o || o->suppress_notify || o->destroying) return;
  // A window being destroyed takes no more notifications: the focus its controls lose on
  // the way out would otherwise read their stale texts back into the records.
  Window_Object* parent = Live(o->parent);
  if (!parent || parent->destroying) return;
  Send_Message(o->parent, MSG_COMMAND, Make_WParam(static_cast<std::uint32_t>(o->id), code),
               reinterpret_cast<LParam>(control));
}

// The height of a list box of at most `height` pixels that shows a whole number of rows
// (at least one), in the list's font.
static int Whole_Rows_Height(QListWidget* list, int height) {
  list->addItem(QStringLiteral("Xg"));
  const int row = std::max(list->sizeHintForRow(0), 1);
  delete list->takeItem(0);
  const int frame = 2 * list->frameWidth();
  const int rows = std::max((height - frame) / row, 1);
  return std::min(height, frame + rows * row);
}

// Makes the record, then the widget for the kind, then applies font, size and state. The font
// comes before the size because the heights of closed drop-down lists and of list boxes are worked
// out from it. Returns null when the parent has no client widget, before any record is made.
Window Create_Control_Window(Control_Kind kind, const char* text, std::uint32_t style, int x,
                             int y, int width, int height, Window parent, int id) {
  QWidget* host = Client_Widget(parent);
  if (!host) return nullptr;
  Window w = New_Window_Object(Window_Type::Control);
  w->kind = kind;
  w->id = id;
  w->style = style;
  w->parent = parent;
  w->text = text ? text : "";
  w->background = Get_System_Colour(COLOUR_BUTTON_FACE);
  // The record joins the parent's children before its widget exists, so until w->widget is set
  // below, As finds no widget for it.
  parent->children.push_back(w);
  QWidget* widget = nullptr;
  // If both style bits are set, centring wins over right alignment.
  const Qt::Alignment align = (style & TEXT_CENTER)  ? Qt::AlignHCenter
                              : (style & TEXT_RIGHT) ? Qt::AlignRight
                                                     : Qt::AlignLeft;
  switch (kind) {
    case Control_Kind::Push_Button:
    case Control_Kind::Default_Push_Button: {
      auto* b = new QPushButton(Q(text), host);
      b->setDefault(kind == Control_Kind::Default_Push_Button);
      // Without this a push button in a dialog would become the default one as soon as it gets the
      // focus.
      b->setAutoDefault(false);
      QObject::connect(b, &QPushButton::clicked, [w] { Notify_Parent_Command(w, BUTTON_CLICKED); });
      widget = b;
      break;
    }
    case Control_Kind::Owner_Draw_Button: {
      auto* b = new Owner_Draw_Button(w, host);
      QObject::connect(b, &QPushButton::clicked, [w] { Notify_Parent_Command(w, BUTTON_CLICKED); });
      // The parent draws the pressed look from the DRAW_SELECTED flag, so both press and release
      // have to ask for a new paint.
      QObject::connect(b, &QPushButton::pressed, [b] { b->update(); });
      QObject::connect(b, &QPushButton::released, [b] { b->update(); });
      widget = b;
      break;
    }
    case Control_Kind::Check_Box:
    case Control_Kind::Auto_Check_Box: {
      QCheckBox* b = kind == Control_Kind::Check_Box ? new Manual_Check_Box(Q(text), host)
                                                     : new QCheckBox(Q(text), host);
      QObject::connect(b, &QCheckBox::clicked, [w] { Notify_Parent_Command(w, BUTTON_CLICKED); });
      b->setStyle(Button_Box_Style_Instance());
      widget = b;
      break;
    }
    case Control_Kind::Radio_Button:
    case Control_Kind::Auto_Radio_Button: {
      QRadioButton* b = kind == Control_Kind::Radio_Button ? new Manual_Radio(Q(text), host)
                                                           : new QRadioButton(Q(text), host);
      // Only the auto kind clears its neighbours by itself. Button_Set_Check reads this setting to
      // decide how to uncheck.
      b->setAutoExclusive(kind == Control_Kind::Auto_Radio_Button);
      b->setStyle(Button_Box_Style_Instance());
      QObject::connect(b, &QRadioButton::clicked, [w] { Notify_Parent_Command(w, BUTTON_CLICKED); });
      widget = b;
      break;
    }
    case Control_Kind::Group_Box: {
      auto* g = new Group_Frame(w, Q(text), host);
      // The frame lies over the same area as the controls it surrounds, and clicks inside it must
      // reach what is under it.
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      widget = g;
      break;
    }
    case Control_Kind::Static_Text: {
      auto* l = new Static_Label(w, host);
      l->setText(Q(text));
      l->setAlignment(align | Qt::AlignTop);
      widget = l;
      break;
    }
    case Control_Kind::Static_Canvas:
      widget = New_Surface_Widget(w, host);
      // Like a plain static, a canvas takes no clicks: they reach the window under it.
      widget->setAttribute(Qt::WA_TransparentForMouseEvents);
      break;
    case Control_Kind::Edit: {
      auto* e = new Limited_Edit(w, host);
      e->setText(Q(text));
      e->setReadOnly(style & EDIT_READONLY);
      e->setAlignment(align);
      if (style & EDIT_PASSWORD) e->setEchoMode(QLineEdit::Password);
      // Connected after the first setText, so that creating an edit with a text does not report
      // EDIT_CHANGE.
      QObject::connect(e, &QLineEdit::textChanged, [w] { Notify_Parent_Command(w, EDIT_CHANGE); });
      e->installEventFilter(new Focus_Filter(w, EDIT_SETFOCUS, EDIT_KILLFOCUS, e));
      widget = e;
      break;
    }
    case Control_Kind::Drop_Down_List: {
      auto* c = new QComboBox(host);
      // The activated signal comes when the user picks an entry, even the current one, and not
      // when the program sets the index.
      QObject::connect(c, &QComboBox::activated, [w] { Notify_Parent_Command(w, COMBO_SELCHANGE); });
      c->installEventFilter(new Focus_Filter(w, COMBO_SETFOCUS, COMBO_KILLFOCUS, c));
      widget = c;
      break;
    }
    case Control_Kind::List_Box: {
      auto* l = new QListWidget(host);
      l->setSortingEnabled(style & LIST_SORT);
      // One report per pick: a click reports on release (also on the entry that is already
      // current), keyboard moves report as they happen.
      QObject::connect(l, &QListWidget::currentRowChanged, [w] {
        if (Window_Object* o = Live(w); o && !o->mouse_down) Notify_Parent_Command(w, LIST_SELCHANGE);
      });
      // Mouse events of a Qt list arrive at its viewport, while focus events arrive at the list
      // itself, which is why the two filters sit on different objects. Both have the list as
      // parent and go with it.
      l->viewport()->installEventFilter(new Press_Filter(w, l));
      QObject::connect(l, &QListWidget::itemClicked, [w, l] {
        if (l->currentRow() >= 0) Notify_Parent_Command(w, LIST_SELCHANGE);
      });
      QObject::connect(l, &QListWidget::itemDoubleClicked, [w] { Notify_Parent_Command(w, LIST_DBLCLK); });
      l->installEventFilter(new Focus_Filter(w, LIST_SETFOCUS, LIST_KILLFOCUS, l));
      widget = l;
      break;
    }
    case Control_Kind::Horizontal_Scroll_Bar:
    case Control_Kind::Vertical_Scroll_Bar: {
      auto* s = new QScrollBar(kind == Control_Kind::Vertical_Scroll_Bar ? Qt::Vertical : Qt::Horizontal, host);
      s->setRange(w->scroll_min, w->scroll_max);
      s->setPageStep(1);
      // Qt emits this after moving the slider position but before the value follows. The parent is
      // told what happened and answers by calling Scroll_Set_Position, so the position in the
      // record decides where the bar ends up.
      QObject::connect(s, &QScrollBar::actionTriggered, [w, s](int action) {
        std::uint32_t code;
        switch (action) {
          case QAbstractSlider::SliderSingleStepSub: code = SCROLL_LINELEFT; break;
          case QAbstractSlider::SliderSingleStepAdd: code = SCROLL_LINERIGHT; break;
          case QAbstractSlider::SliderPageStepSub: code = SCROLL_PAGELEFT; break;
          case QAbstractSlider::SliderPageStepAdd: code = SCROLL_PAGERIGHT; break;
          case QAbstractSlider::SliderToMinimum: code = SCROLL_LEFT; break;
          case QAbstractSlider::SliderToMaximum: code = SCROLL_RIGHT; break;
          case QAbstractSlider::SliderMove: code = SCROLL_THUMBTRACK; break;
          default: return;
        }
        // Already includes the step Qt made for this action, so during a drag it is the place of
        // the thumb.
        const int thumb = s->sliderPosition();
        // During a drag the bar is not set back afterwards, as that would pull the thumb away from
        // the mouse.
        Send_Scroll(w, code, thumb);
        // The bar shows the position the program chose, not where Qt moved it.
        if (Window_Object* o = Live(w); o && code != SCROLL_THUMBTRACK) s->setSliderPosition(o->scroll_pos);
      });
      // The end of a drag sends the final position and then SCROLL_ENDSCROLL. A handler may
      // destroy the control, so it is looked up again after each message before the record or the
      // bar is used.
      QObject::connect(s, &QScrollBar::sliderReleased, [w, s] {
        Send_Scroll(w, SCROLL_THUMBPOSITION, s->sliderPosition());
        if (Window_Object* o = Live(w)) {
          Send_Scroll(w, SCROLL_ENDSCROLL, 0);
          if (Live(w)) s->setSliderPosition(o->scroll_pos);
        }
      });
      widget = s;
      break;
    }
    case Control_Kind::Tab_Control: {
      auto* t = new Tab_Container(host);
      // Qt emits currentChanged for changes by the user and by the program alike. This message
      // does not pass through Notify_Parent_Command, so suppress_notify has to be tested here.
      QObject::connect(t->bar, &QTabBar::currentChanged, [w] {
        Window_Object* o = Live(w);
        if (!o || o->suppress_notify) return;
        Notify_Header header{w, o->id, NOTIFY_TAB_SELCHANGE};
        Send_Message(o->parent, MSG_NOTIFY, static_cast<WParam>(o->id), reinterpret_cast<LParam>(&header));
      });
      widget = t;
      break;
    }
    case Control_Kind::List_View: {
      auto* t = new QTableWidget(host);
      t->setSelectionBehavior(QAbstractItemView::SelectRows);
      t->setSelectionMode(QAbstractItemView::SingleSelection);
      t->setEditTriggers(QAbstractItemView::NoEditTriggers);
      t->verticalHeader()->hide();
      t->setShowGrid(style & LISTVIEW_GRID_LINES);
      QObject::connect(t, &QTableWidget::cellClicked, [w](int row, int col) {
        Window_Object* o = Live(w);
        if (!o) return;
        List_View_Activate info{{w, o->id, NOTIFY_CLICK}, row, col};
        Send_Message(o->parent, MSG_NOTIFY, static_cast<WParam>(o->id), reinterpret_cast<LParam>(&info));
      });
      widget = t;
      break;
    }
  }
  // A widget that already carries the property keeps the binding it has.
  if (!widget->property("tq_window").isValid()) Bind_Widget(w, widget);
  w->widget = widget;
  w->outer = widget;
  // A dialog hands its template font down to its controls (and a control to the controls
  // on it); the controls of a plain window draw in the system font.
  if (parent->type != Window_Type::Dialog && parent->type != Window_Type::Control)
    widget->setFont(To_Q_Font(System_Font()));
  // A drop-down list's height in a template includes its open list; closed it is one line.
  if (kind == Control_Kind::Drop_Down_List) height = std::min(height, widget->sizeHint().height());
  // A list box shows whole rows only: unless told otherwise it shrinks to the rows that fit,
  // which keeps a half row from reaching over the label the template puts under it.
  if (kind == Control_Kind::List_Box && !(style & LIST_NO_INTEGRAL_HEIGHT))
    height = Whole_Rows_Height(static_cast<QListWidget*>(widget), height);
  // Zero or negative sizes become 1 pixel.
  widget->setGeometry(x, y, std::max(width, 1), std::max(height, 1));
  if (style & STYLE_DISABLED) widget->setEnabled(false);
  // The controls inside a group box are its siblings, not its children, so the frame goes to the
  // bottom of the stack to keep from painting over them.
  if (kind == Control_Kind::Group_Box) widget->lower();
  // The explicit hide in the other branch matters: a child hidden this way stays hidden when its
  // parent is shown later.
  if (style & STYLE_VISIBLE) widget->show();
  else widget->hide();
  return w;
}

Window Create_Control(Control_Kind kind, const char* text, std::uint32_t style, int x, int y,
                      int width, int height, Window parent, int id) {
  return Create_Control_Window(kind, text, style | STYLE_CHILD, x, y, width, height, parent, id);
}

// The kind pointer may be null when the caller just wants to know whether the window is a control.
bool Get_Control_Kind(Window window, Control_Kind* kind) {
  Window_Object* o = Live(window);
  if (!o || o->type != Window_Type::Control) return false;
  if (kind) *kind = o->kind;
  return true;
}

// The text goes into the record for each kind of control, and then to the widget if it is an edit,
// button, label or group box. For other widgets the record alone changes.
void Control_Set_Text(Window control, const std::string& text) {
  Window_Object* o = Live(control);
  if (!o) return;
  o->text = text;
  QWidget* w = o->widget;
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // setText reports EDIT_CHANGE even when the text stays the same, as the callers expect.
    const bool same = e->text() == Q(text);
    e->setText(Q(text));
    if (same) Notify_Parent_Command(control, EDIT_CHANGE);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(Q(text));
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    // Qt skips an unchanged text; a static is painted again whenever its text is set, so
    // that a read-out its parent draws from other values shows the latest ones. Set while
    // its parent paints, it is drawn with that paint: asking again would repaint the
    // parent beneath it, and so without end.
    l->setText(Q(text));
    const Window_Object* parent = Live(o->parent);
    if (!parent || !(parent->in_paint_message || parent->in_paint || parent->in_qt_paint)) l->update();
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(Q(text));
  }
}

// Edits and drop-down lists are read from the widget, since the user changes them without the
// record being updated. The others return the text last stored in the record.
std::string Control_Get_Text(Window control) {
  Window_Object* o = Live(control);
  if (!o) return {};
  if (auto* e = qobject_cast<QLineEdit*>(o->widget.data())) return e->text().toStdString();
  if (auto* c = qobject_cast<QComboBox*>(o->widget.data())) return c->currentText().toStdString();
  return o->text;
}

// A click by code takes the same path as one by the mouse, so the parent gets BUTTON_CLICKED and
// an auto kind changes its mark. A disabled button returns false and sends nothing.
bool Click_Button(Window control) {
  auto* b = As<QAbstractButton>(control);
  if (!b || !b->isEnabled()) return false;
  b->click();
  return true;
}

// The font is kept in the record as well as in the widget, because Owner_Draw_Button selects it
// into its context and Get_Control_Font returns it.
bool Set_Control_Font(Window control, const Font& font) {
  auto* widget = As<QWidget>(control);
  if (!widget) return false;
  Window_Object* o = Live(control);
  o->has_font = true;
  o->font = font;
  const QFont q_font = To_Q_Font(font);
  if (auto* tabs = dynamic_cast<Tab_Container*>(widget)) {
    // Only the tabs: Qt would hand the font down to the pages and their controls.
    tabs->bar->setFont(q_font);
    tabs->Place_Bar();
  } else {
    widget->setFont(q_font);
  }
  widget->update();
  return true;
}

Font Get_Control_Font(Window control) {
  Window_Object* o = Live(control);
  return o && o->type == Window_Type::Control && o->has_font ? o->font : System_Font();
}

// Any state other than 0 checks the button. No BUTTON_CLICKED is sent, since setChecked does not
// emit clicked.
bool Button_Set_Check(Window control, int state) {
  auto* b = As<QAbstractButton>(control);
  if (!b) return false;
  const bool exclusive = b->autoExclusive();
  // A plain push button is not checkable at first and would ignore setChecked.
  if (!exclusive) b->setCheckable(true);
  if (state == 0 && exclusive) {
    // Qt refuses to uncheck the checked button of an exclusive group, so exclusion is lifted for
    // the moment of the change.
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  } else {
    b->setChecked(state != 0);
  }
  return true;
}

int Button_Get_Check(Window control) {
  auto* b = As<QAbstractButton>(control);
  return b && b->isChecked() ? 1 : 0;
}

// Stores the limit that Limited_Edit tests on each key press. Negative values become 0, which
// means no limit. Text set by the program is not measured against it.
bool Edit_Set_Limit(Window control, int max_characters) {
  Window_Object* o = Live(control);
  if (!o || !As<QLineEdit>(control)) return false;
  o->edit_limit = std::max(max_characters, 0);
  return true;
}

bool Edit_Set_Read_Only(Window control, bool read_only) {
  auto* e = As<QLineEdit>(control);
  if (!e) return false;
  e->setReadOnly(read_only);
  return true;
}

namespace {
// Silences a control's notifications for one scope. The earlier value is put back rather than
// false, so scopes can nest. The record is held by pointer, so the control must outlive the scope;
// a dead handle makes this do nothing.
struct Quiet {
  explicit Quiet(Window w) : o(Live(w)) {
    if (o) {
      previous = o->suppress_notify;
      o->suppress_notify = true;
    }
  }
  ~Quiet() {
    if (o) o->suppress_notify = previous;
  }
  Window_Object* o;
  bool previous = false;
};
}  // namespace

int List_Add_String(Window control, const char* text) { return List_Insert_String(control, -1, text); }

// Returns the row where the entry ended up, or -1 if the control is neither kind of list. An index
// below 0 or past the end appends: with 3 entries, -1 and 7 both become 3.
int List_Insert_String(Window control, int index, const char* text) {
  Quiet quiet(control);
  if (auto* l = As<QListWidget>(control)) {
    auto* item = new QListWidgetItem(Q(text));
    if (index < 0 || index > l->count()) index = l->count();
    l->insertItem(index, item);
    // A list that sorts places the item itself, so the row is asked for instead of returning the
    // index passed in.
    return l->row(item);
  }
  if (auto* c = As<QComboBox>(control)) {
    if (index < 0 || index > c->count()) index = c->count();
    c->insertItem(index, Q(text));
    // A combo box does not sort on insertion, so the model is sorted after each entry and the
    // entry is looked up by its text. Among equal texts this gives the first one.
    if (Live(control)->style & LIST_SORT) {
      c->model()->sort(0);
      return c->findText(Q(text));
    }
    return index;
  }
  return -1;
}

// Silent, because removing the current entry makes Qt move to another one, which would report
// LIST_SELCHANGE. takeItem hands over ownership, hence the delete.
bool List_Delete_String(Window control, int index) {
  Quiet quiet(control);
  if (auto* l = As<QListWidget>(control)) {
    if (index < 0 || index >= l->count()) return false;
    delete l->takeItem(index);
    return true;
  }
  if (auto* c = As<QComboBox>(control)) {
    if (index < 0 || index >= c->count()) return false;
    c->removeItem(index);
    return true;
  }
  return false;
}

bool List_Reset(Window control) {
  Quiet quiet(control);
  if (auto* l = As<QListWidget>(control)) {
    l->clear();
    return true;
  }
  if (auto* c = As<QComboBox>(control)) {
    c->clear();
    return true;
  }
  return false;
}

int List_Get_Count(Window control) {
  if (auto* l = As<QListWidget>(control)) return l->count();
  if (auto* c = As<QComboBox>(control)) return c->count();
  return -1;
}

std::string List_Get_Text(Window control, int index) {
  if (auto* l = As<QListWidget>(control)) {
    if (auto* item = l->item(index)) return item->text().toStdString();
  }
  if (auto* c = As<QComboBox>(control)) {
    if (index >= 0 && index < c->count()) return c->itemText(index).toStdString();
  }
  return {};
}

// An index of -1 removes the selection; anything lower or past the end is refused and changes
// nothing.
bool List_Set_Selection(Window control, int index) {
  Quiet quiet(control);
  if (auto* l = As<QListWidget>(control)) {
    if (index < -1 || index >= l->count()) return false;
    l->setCurrentRow(index);
    // The current row and the selection are separate in Qt, and List_Get_Selection reads the
    // selection, so it is cleared too.
    if (index < 0) l->clearSelection();
    return true;
  }
  if (auto* c = As<QComboBox>(control)) {
    if (index < -1 || index >= c->count()) return false;
    c->setCurrentIndex(index);
    return true;
  }
  return false;
}

int List_Get_Selection(Window control) {
  if (auto* l = As<QListWidget>(control)) {
    const auto selected = l->selectedItems();
    return selected.isEmpty() ? -1 : l->row(selected.front());
  }
  if (auto* c = As<QComboBox>(control)) return c->currentIndex();
  return -1;
}

// The current row can exist without being selected, so it is asked first. The selection is used
// when there is no current row, and for drop-down lists.
int List_Get_Caret_Index(Window control) {
  if (auto* l = As<QListWidget>(control)) return l->currentRow() >= 0 ? l->currentRow() : List_Get_Selection(control);
  return List_Get_Selection(control);
}

bool List_Set_Caret_Index(Window control, int index) { return List_Set_Selection(control, index); }

// Compares whole texts with case and returns the first match. Null is treated as an empty text.
// For a control that is no list the count is -1, so the loop does not run.
int List_Find_String(Window control, const char* text) {
  const int n = List_Get_Count(control);
  for (int i = 0; i < n; ++i)
    if (List_Get_Text(control, i) == (text ? text : "")) return i;
  return -1;
}

// Bounds given in reverse are swapped, and the stored position is pulled into the new range:
// position 50 becomes 20 for a range of 0 to 20.
bool Scroll_Set_Range(Window control, int minimum, int maximum, bool) {
  auto* s = As<QScrollBar>(control);
  if (!s) return false;
  Window_Object* o = Live(control);
  o->scroll_min = std::min(minimum, maximum);
  o->scroll_max = std::max(minimum, maximum);
  o->scroll_pos = std::clamp(o->scroll_pos, o->scroll_min, o->scroll_max);
  // Moving the slider by code makes Qt emit actionTriggered, which would reach the parent as
  // SCROLL_THUMBTRACK.
  const QSignalBlocker block(s);
  s->setRange(o->scroll_min, o->scroll_max);
  // A page is a tenth of the range but at least 1: a range of 0 to 200 gives 20, and 0 to 5 gives
  // 1.
  s->setPageStep(std::max((o->scroll_max - o->scroll_min) / 10, 1));
  s->setSliderPosition(o->scroll_pos);
  return true;
}

bool Scroll_Get_Range(Window control, int* minimum, int* maximum) {
  Window_Object* o = Live(control);
  if (!o || !As<QScrollBar>(control)) return false;
  if (minimum) *minimum = o->scroll_min;
  if (maximum) *maximum = o->scroll_max;
  return true;
}

// Returns the position before the change, or 0 if the control is no scroll bar. The new one is
// clamped to the range, so the range should be set first.
int Scroll_Set_Position(Window control, int position, bool) {
  auto* s = As<QScrollBar>(control);
  if (!s) return 0;
  Window_Object* o = Live(control);
  const int previous = o->scroll_pos;
  o->scroll_pos = std::clamp(position, o->scroll_min, o->scroll_max);
  const QSignalBlocker block(s);
  s->setSliderPosition(o->scroll_pos);
  return previous;
}

int Scroll_Get_Position(Window control) {
  Window_Object* o = Live(control);
  return o && As<QScrollBar>(control) ? o->scroll_pos : 0;
}

// Works out the new position for a scroll message without touching any bar. Unknown codes, such as
// SCROLL_ENDSCROLL, keep the position, and each result is clamped: position 5 with SCROLL_LINELEFT
// and a line of 10 gives -5, which becomes the minimum of 0.
int Scroll_Position_After(int position, std::uint32_t code, int thumb, const Scroll_Steps& s) {
  switch (code) {
    case SCROLL_LINELEFT: position -= s.line; break;
    case SCROLL_LINERIGHT: position += s.line; break;
    case SCROLL_PAGELEFT: position -= s.page; break;
    case SCROLL_PAGERIGHT: position += s.page; break;
    case SCROLL_THUMBPOSITION:
    case SCROLL_THUMBTRACK: position = thumb; break;
    case SCROLL_LEFT: position = s.minimum; break;
    case SCROLL_RIGHT: position = s.maximum; break;
    default: break;
  }
  return position < s.minimum ? s.minimum : position > s.maximum ? s.maximum : position;
}

// Sends the message a user's action would send but leaves the bar where it is. The bar moves if
// the parent's handler sets a new position.
bool Scroll_Simulate(Window control, std::uint32_t code, int thumb_position) {
  if (!As<QScrollBar>(control)) return false;
  Send_Scroll(control, code, thumb_position);
  return true;
}

int Tab_Insert_Item(Window control, int index, const char* text) {
  auto* t = As<Tab_Container>(control);
  if (!t) return -1;
  // The first tab added becomes the current one by itself, which would report
  // NOTIFY_TAB_SELCHANGE.
  Quiet quiet(control);
  const int at = t->bar->insertTab(index < 0 ? t->bar->count() : index, Q(text));
  t->bar->setGeometry(0, 0, t->width(), t->bar->sizeHint().height());
  return at;
}

int Tab_Get_Count(Window control) {
  auto* t = As<Tab_Container>(control);
  return t ? t->bar->count() : -1;
}

int Tab_Get_Selection(Window control) {
  auto* t = As<Tab_Container>(control);
  return t ? t->bar->currentIndex() : -1;
}

// Returns the tab that was current before, or -1 if there was none or the control is no tab
// control. The parent is not told of the change.
int Tab_Set_Selection(Window control, int index) {
  auto* t = As<Tab_Container>(control);
  if (!t) return -1;
  Quiet quiet(control);
  const int previous = t->bar->currentIndex();
  t->bar->setCurrentIndex(index);
  return previous;
}

// The area below the tabs, in the container's coordinates: a container of 400 by 300 with a bar 24
// high gives {0, 24, 400, 300}.
Rect Tab_Get_Page_Rect(Window control) {
  auto* t = As<Tab_Container>(control);
  if (!t) return {};
  const int top = t->bar->sizeHint().height();
  return {0, top, t->width(), t->height()};
}

Rect Tab_Get_Item_Rect(Window control, int index) {
  auto* t = As<Tab_Container>(control);
  if (!t || index < 0 || index >= t->bar->count()) return {};
  const QRect r = t->bar->tabRect(index).translated(t->bar->pos());
  // QRect::right() is the last pixel inside, while Rect ends one past it, so the edges are
  // computed from the size: left 60 and width 50 give right 110, not 109.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// An index below 0 or past the end appends the column. Rows that already exist get no text in it
// until List_View_Refresh asks for it.
int List_View_Insert_Column(Window control, int index, const char* title, int width) {
  auto* t = As<QTableWidget>(control);
  if (!t) return -1;
  if (index < 0 || index > t->columnCount()) index = t->columnCount();
  t->insertColumn(index);
  t->setHorizontalHeaderItem(index, new QTableWidgetItem(Q(title)));
  t->setColumnWidth(index, width);
  return index;
}

// The parent is asked for texts during this call, so its data must already include the new row.
// Inserting at 2 into 5 rows asks for rows 2 to 5.
int List_View_Insert_Item(Window control, int index, LParam) {
  auto* t = As<QTableWidget>(control);
  if (!t) return -1;
  if (index < 0 || index > t->rowCount()) index = t->rowCount();
  t->insertRow(index);
  // Rows below keep their numbers' texts only after a refresh; ask again for all of them.
  for (int row = index; row < t->rowCount(); ++row) Fill_List_View_Row(control, t, row);
  return index;
}

bool List_View_Delete_All(Window control) {
  auto* t = As<QTableWidget>(control);
  if (!t) return false;
  t->setRowCount(0);
  return true;
}

int List_View_Get_Count(Window control) {
  auto* t = As<QTableWidget>(control);
  return t ? t->rowCount() : -1;
}

// The search begins after start, so -1 begins at row 0, and passing the last result continues from
// there.
int List_View_Get_Next_Selected(Window control, int start) {
  auto* t = As<QTableWidget>(control);
  if (!t) return -1;
  for (int row = start + 1; row < t->rowCount(); ++row)
    if (t->selectionModel()->isRowSelected(row, QModelIndex())) return row;
  return -1;
}

// An index of -1 clears the selection. No NOTIFY_CLICK is sent, as that comes from cellClicked
// alone.
bool List_View_Select(Window control, int index) {
  auto* t = As<QTableWidget>(control);
  if (!t || index < -1 || index >= t->rowCount()) return false;
  if (index < 0) t->clearSelection();
  else t->selectRow(index);
  return true;
}

bool List_View_Refresh(Window control) {
  auto* t = As<QTableWidget>(control);
  if (!t) return false;
  for (int row = 0; row < t->rowCount(); ++row) Fill_List_View_Row(control, t, row);
  return true;
}

// Asks the parent anew instead of reading the cell, so the result can be newer than what the table
// shows.
std::string List_View_Get_Text(Window control, int item, int sub_item) {
  auto* t = As<QTableWidget>(control);
  if (!t || item < 0 || item >= t->rowCount()) return {};
  return Ask_List_View_Text(control, item, sub_item);
}

// ---- A window's own scroll bars -------------------------------------------------------

namespace {
// Finds a window's own scroll bar, index 0 for horizontal and 1 for vertical, and makes it if
// asked to and none is live. Controls are refused, as they do not get bars of their own here.
Window Own_Bar(Window window, Scroll_Bar_Kind which, bool create) {
  Window_Object* o = Live(window);
  if (!o || o->type == Window_Type::Control || !Platform_On_UI_Thread()) return nullptr;
  const int index = which == SCROLL_BAR_VERTICAL ? 1 : 0;
  if (!Live(o->own_bars[index]) && create) {
    const Control_Kind kind = index ? Control_Kind::Vertical_Scroll_Bar : Control_Kind::Horizontal_Scroll_Bar;
    Window bar = Create_Control_Window(kind, "", STYLE_CHILD | STYLE_VISIBLE, 0, 0, 1, 1, window, -1);
    if (!bar) return nullptr;
    // From here on Send_Scroll leaves the handle out of this bar's messages.
    bar->own_bar = true;
    o->own_bars[index] = bar;
    Place_Own_Scroll_Bars(window);
    Fit_Surface(window);
    if (o->last_size.width >= 0) Report_Size(window);  // not before MSG_CREATE
  }
  return Live(o->own_bars[index]);
}
}  // namespace

// Setting a range or a position creates the bar when it is missing, whereas the getters pass false
// and leave the window as it is.
bool Set_Window_Scroll_Range(Window window, Scroll_Bar_Kind which, int minimum, int maximum,
                             bool redraw) {
  Window bar = Own_Bar(window, which, true);
  return bar && Scroll_Set_Range(bar, minimum, maximum, redraw);
}

int Set_Window_Scroll_Position(Window window, Scroll_Bar_Kind which, int position, bool redraw) {
  Window bar = Own_Bar(window, which, true);
  return bar ? Scroll_Set_Position(bar, position, redraw) : 0;
}

// Returns 0 when the window has no such bar, which cannot be told from a bar standing at 0;
// Get_Window_Scroll_Bar tells the two apart.
int Get_Window_Scroll_Position(Window window, Scroll_Bar_Kind which) {
  Window bar = Own_Bar(window, which, false);
  return bar ? Scroll_Get_Position(bar) : 0;
}

Window Get_Window_Scroll_Bar(Window window, Scroll_Bar_Kind which) {
  return Own_Bar(window, which, false);
}
