// Costs of the channel panes as a user feels them: one step of a Move ghost, a full repaint
// of the 7.2 layout's nine panes at 1920 x 1080 (through the layer, and the same painter
// calls into a plain QImage for comparison), and a toolbox channel button end to end.
//   bench_design_panes --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <vector>

#include "design/channel_panes.h"
#include "design/channel_store.h"
#include "design/edit_tool.h"
#include "design/layout_windows.h"
#include "design/nets.h"
#include "design/pane_editing.h"
#include "design/pane_painter.h"
#include "design/pane_state.h"
#include "design/templates.h"
#include "design/frequency_grids.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "players/toolbox_dialog.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "resources/toolbox_template.h"

namespace {

// Function-local statics make each step run once per process, so every benchmark can call this
// before it touches the shared records. The && skips the second allocation when the first returns
// nonzero, and either failure aborts.
void Allocate_Storage_Once() {
  static const bool ok = Allocate_Design_Buffers() == 0 && Allocate_Work_Channel() == 0;
  if (!ok) std::abort();
  // The comma expression drops the call's own result and yields true, which lets a static
  // initialiser run it exactly once, and only after the buffers exist.
  static const bool gdi = (Create_Frame_GDI_Objects(), true);
  (void)gdi;
}

// The class is registered on the first call and found on later ones. Its procedure is the default
// one, so these windows run no pane code of their own and the benchmarks do the painting. The
// caller destroys the window.
Window Host(int width, int height) {
  if (!Is_Class_Registered("Bench_Host")) Register_Window_Class({"Bench_Host", &Def_Window_Proc});
  return Create_Window("Bench_Host", "bench", 0, 0, 0, width, height, nullptr);
}

// ---- Move ghost ------------------------------------------------------------------------

void BM_Move_Ghost_Step(benchmark::State& state) {
  Allocate_Storage_Once();
  Window pane = Host(800, 600);
  Reset_Channel_Record(work_channel, 0);
  Channel_Record& r = *work_channel;
  r.Element_Count = 1;
  Element_Geometry& g = r.Geometry[0];
  g = Element_Geometry{};
  g.Element_Kind = ELEMENT_FILTER;
  // A horizontal element 40 pixels long; its two ends are the points where the wires below start.
  g.X1 = 300, g.Y1 = 300, g.X2 = 340, g.Y2 = 300;
  g.Selected = 1;
  // Four tagged wires: two on each terminal.
  r.Wire_Count = 4;
  r.Wires[0] = Wire{300, 300, 100, 100, 1, 0};
  r.Wires[1] = Wire{300, 300, 100, 500, 1, 0};
  r.Wires[2] = Wire{340, 300, 600, 100, 3, 0};
  r.Wires[3] = Wire{340, 300, 600, 500, 3, 0};
  // The drag is armed by hand, with a ghost marked as drawn at the element's first end, so the
  // loop times move steps alone and no button press.
  drag_state.Armed = 1;
  ghost_drawn = 1;
  drag_state.Ghost = {300, 300};
  const Pane p{pane, CHANNEL_FL};
  int step = 0;
  for (auto _ : state) {
    Drawing_Context* dc = Get_DC(pane);
    ++step;
    // x runs through 40 positions and y advances once per 40 steps: step 1 gives (301, 300), step
    // 40 gives (300, 301). Because step is raised first and x changes every time, no move repeats
    // the position before it.
    Move_Tool_Move(p, *dc, {300 + step % 40, 300 + (step / 40) % 40});
    Release_DC(pane, dc);
  }
  // The drag state outlives this function, so it goes back to its default value before the next
  // benchmark.
  drag_state = Drag_State{};
  Destroy_Window(pane);
}
BENCHMARK(BM_Move_Ghost_Step)->Unit(benchmark::kMicrosecond);

// ---- Full repaint ----------------------------------------------------------------------

// The same primitives straight into a QImage with QPainter, none of the layer's GDI rules.
class Plain_Image_Context final : public Drawing_Context {
 public:
  // The painter stays open on the image for the life of this object, so the image must outlive it
  // and can have only one such context at a time.
  explicit Plain_Image_Context(QImage& image) : image_(image), painter_(&image) {}
  // Returns the previous pen, as GDI selection does, so a caller can put it back. The copy in pen_
  // is also what Text_Out restores from.
  Pen Select_Pen(const Pen& p) override {
    const Pen old = pen_;
    pen_ = p;
    painter_.setPen(QPen(QColor(Colour_Red(p.colour), Colour_Green(p.colour), Colour_Blue(p.colour)),
                         p.width));
    return old;
  }
  Brush Select_Brush(const Brush& b) override {
    const Brush old = brush_;
    brush_ = b;
    // A default QBrush has no fill style, so a hollow brush leaves shapes as outlines.
    painter_.setBrush(b.hollow ? QBrush() : QBrush(QColor(Colour_Red(b.colour), Colour_Green(b.colour),
                                                          Colour_Blue(b.colour))));
    return old;
  }
  Font Select_Font(const Font& f) override {
    const Font old = font_;
    font_ = f;
    QFont q(QString::fromStdString(f.face));
    // Qt accepts only positive pixel sizes; for any other height the font keeps its default size.
    if (f.height > 0) q.setPixelSize(f.height);
    painter_.setFont(q);
    return old;
  }
  // After the swap c holds the previous colour, which is returned; the new one takes effect in
  // Text_Out.
  Colour Set_Text_Colour(Colour c) override { std::swap(c, text_); return c; }
  // Backgrounds and raster operations have no effect on this path. Handing the argument back keeps
  // the select-and-restore pattern of callers working.
  Colour Set_Background_Colour(Colour c) override { return c; }
  Background_Mode Set_Background_Mode(Background_Mode m) override { return m; }
  Raster_Op Set_Raster_Op(Raster_Op op) override { return op; }
  void Move_To(int x, int y) override { at_ = QPoint(x, y); }
  void Line_To(int x, int y) override {
    painter_.drawLine(at_, QPoint(x, y));
    at_ = QPoint(x, y);
  }
  // Starting at 1 means an empty or one-point span draws nothing. The current position of Move_To
  // and Line_To is left alone.
  void Polyline(std::span<const Point> points) override {
    for (std::size_t i = 1; i < points.size(); ++i)
      painter_.drawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  }
  void Polygon(std::span<const Point> points) override {
    std::vector<QPoint> q;
    for (const Point& p : points) q.emplace_back(p.x, p.y);
    painter_.drawPolygon(q.data(), static_cast<int>(q.size()));
  }
  // GDI leaves out the right and bottom edges, while a one-pixel outline in Qt covers width + 1
  // pixels. For l = 10 and r = 20 the width passed is 9, which paints columns 10 to 19.
  void Rectangle(int l, int t, int r, int b) override { painter_.drawRect(l, t, r - l - 1, b - t - 1); }
  // The corner arguments are full ellipse diameters, whereas Qt takes radii, hence the halving.
  void Round_Rect(int l, int t, int r, int b, int cw, int ch) override {
    painter_.drawRoundedRect(l, t, r - l - 1, b - t - 1, cw / 2.0, ch / 2.0);
  }
  void Ellipse(int l, int t, int r, int b) override { painter_.drawEllipse(l, t, r - l - 1, b - t - 1); }
  // Arcs, like bitmaps below, draw nothing here, so they add no painting cost to the plain-image
  // timing.
  void Arc(int, int, int, int, int, int, int, int) override {}
  void Fill_Rect(const Rect& r, const Brush& b) override {
    painter_.fillRect(r.left, r.top, r.Width(), r.Height(),
                      QColor(Colour_Red(b.colour), Colour_Green(b.colour), Colour_Blue(b.colour)));
  }
  void Set_Pixel(int x, int y, Colour c) override {
    // Qt's setPixel requires coordinates inside the image, so points beyond the edges are dropped
    // first.
    if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height())
      image_.setPixel(x, y, qRgb(Colour_Red(c), Colour_Green(c), Colour_Blue(c)));
  }
  void Text_Out(int x, int y, std::string_view text) override {
    // Qt draws text with the pen, so the text colour replaces it for this call and
    // Select_Pen(pen_) puts the line pen back. The y passed in is the top of the text but drawText
    // wants the baseline, hence the 12 added.
    painter_.setPen(QColor(Colour_Red(text_), Colour_Green(text_), Colour_Blue(text_)));
    painter_.drawText(x, y + 12, QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    Select_Pen(pen_);
  }
  // A fixed cell of 8 by 16 per byte, whatever the font: five bytes measure 40 by 16.
  Size Get_Text_Extent(std::string_view text) override { return {static_cast<int>(text.size()) * 8, 16}; }
  void Draw_Bitmap(const Rect&, const Bitmap&, const Rect&) override {}
  Size Get_Size() override { return {image_.width(), image_.height()}; }

 private:
  QImage& image_;
  QPainter painter_;
  Pen pen_;
  Brush brush_;
  Font font_;
  Colour text_ = 0;
  QPoint at_;
};

// Front-left holds 32 labelled elements: drivers and filters in a grid, nets numbered.
void Fill_Busy_Channel() {
  Channel_Record& r = *channel_records[0];
  Reset_Channel_Record(&r, CHANNEL_FL);
  for (int i = 0; i < MAX_ELEMENTS; ++i) {
    Element_Geometry& g = r.Geometry[i];
    const bool driver = i % 2 == 0;
    g.Element_Kind = driver ? ELEMENT_DRIVER : ELEMENT_FILTER;
    // Eight elements to a row. For i = 9 the column and row are both 1, so the start is (110,
    // 170); being odd it is a filter and ends at (150, 170). Drivers run 40 pixels down instead.
    g.X1 = 40 + 70 * (i % 8);
    g.Y1 = 40 + 130 * (i / 8);
    g.X2 = driver ? g.X1 : g.X1 + 40;
    g.Y2 = driver ? g.Y1 + 40 : g.Y1;
    // Each element's second node is the next element's first, so the numbers form one chain.
    g.Node1 = i;
    g.Node2 = i + 1;
    r.Params[i][P_OUTPUT_PORT] = static_cast<float>(i % 16 + 1);
    r.Params[i][P_FILTER_CONFIGURATION] = static_cast<float>(i % 12);
  }
  r.Element_Count = MAX_ELEMENTS;
  r.Wire_Count = 0;
}

// placements[i] and panes[i] describe the same pane, so the two vectors must keep the same order
// and length. The panes are children of host, and the benchmark destroys only host.
struct Nine_Panes {
  Window host = nullptr;
  std::vector<Pane_Placement> placements;
  std::vector<Window> panes;
};

Nine_Panes Open_Nine_Panes() {
  Nine_Panes n;
  n.host = Host(1920, 1080);
  // The four split positions are the thirds of the width and of the height.
  n.placements = Layout_Pane_Rects(Layout_Kind::bbm_7_2, 1920, 1080, {640, 1280, 360, 720});
  for (const Pane_Placement& p : n.placements)
    n.panes.push_back(Create_Window("Bench_Host", "pane", STYLE_CHILD | STYLE_VISIBLE, p.rect.left, p.rect.top,
                                    p.rect.Width(), p.rect.Height(), n.host));
  return n;
}

void BM_Repaint_Nine_Panes(benchmark::State& state) {
  Allocate_Storage_Once();
  Fill_Busy_Channel();
  show_nodes = show_raster = 1;
  Nine_Panes n = Open_Nine_Panes();
  for (auto _ : state) {
    for (std::size_t i = 0; i < n.panes.size(); ++i) {
      // Invalidates the whole pane, so every pass is a full repaint and not just the first.
      Invalidate_Window(n.panes[i], nullptr, true);
      Drawing_Context* dc = Begin_Paint(n.panes[i]);
      Paint_Pane(n.placements[i].pane, n.panes[i], *dc);
      End_Paint(n.panes[i], dc);
    }
  }
  Destroy_Window(n.host);
}
BENCHMARK(BM_Repaint_Nine_Panes)->Unit(benchmark::kMillisecond);

void BM_Repaint_Nine_Panes_Plain_QImage(benchmark::State& state) {
  Allocate_Storage_Once();
  Fill_Busy_Channel();
  show_nodes = show_raster = 1;
  const auto placements = Layout_Pane_Rects(Layout_Kind::bbm_7_2, 1920, 1080, {640, 1280, 360, 720});
  // The images are made before the loop, so their allocation is not timed. Sizes are raised to at
  // least 1 because a QImage with a zero side is null and cannot be painted on.
  std::vector<QImage> images;
  for (const Pane_Placement& p : placements)
    images.emplace_back(std::max(1, p.rect.Width()), std::max(1, p.rect.Height()), QImage::Format_RGB32);
  for (auto _ : state) {
    for (std::size_t i = 0; i < placements.size(); ++i) {
      // A new context per pane starts from default pens and closes its painter before the next one
      // opens; that set-up is part of the measured time.
      Plain_Image_Context dc(images[i]);
      Paint_Pane(placements[i].pane, nullptr, dc);
    }
  }
}
BENCHMARK(BM_Repaint_Nine_Panes_Plain_QImage)->Unit(benchmark::kMillisecond);

// ---- Channel button --------------------------------------------------------------------

void BM_Channel_Button(benchmark::State& state) {
  Allocate_Storage_Once();
  const int n = static_cast<int>(state.range(0));
  // The toolbox takes its block geometry from the project's block-size index.
  TQ_Buffer_Size = n == 512 ? 0 : 3;
  // Any argument other than 512 selects index 3, so the registered 4096 does. The N counter
  // reports the block size actually in force.
  Set_Block_Geometry(TQ_Buffer_Size);
  Build_Bin_Grid(48000);
  Reset_Work_Channel();
  Build_4_Way_Template();
  // Gives the four drivers distinct output ports: 12 becomes 13, 6 becomes 7, 9 becomes 10 and 18
  // becomes 3.
  for (int d : {12, 6, 9, 18}) work_channel->Params[d][P_OUTPUT_PORT] = static_cast<float>(d % 16 + 1);
  work_channel->Params[0][P_INPUT_PORT] = 1;
  // Stored before the dialog opens, so that the presses in the loop work on a front-left channel
  // that holds a design.
  Store_Channel(CHANNEL_FL);
  Window dialog = Create_Dialog(toolbox_template, nullptr, &ComponentCADSelection_Dialog_Proc, 0);
  // Sending, unlike posting, returns only once the message has been handled, so each iteration
  // covers the whole response to the button.
  for (auto _ : state) Send_Message(dialog, MSG_COMMAND, ID_CHANNEL_FRONT_LEFT, 0);
  state.counters["N"] = block_size;
  Destroy_Window(dialog);
}
BENCHMARK(BM_Channel_Button)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
