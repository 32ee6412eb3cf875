#include "tools/edge_diffraction.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_term_sum.h"
#include "tools/baffle_model_settings.h"
#include "tools/baffle_presets.h"

float pressure_re = 0.0f;
float pressure_im = 0.0f;
const Element_Cache* element_cache = nullptr;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kEdgeGain = -0.8571428571428572;  // -6/7
constexpr double kOmegaPerHz = 6.284;              // TWO_PI as the program uses it
constexpr double kSpeedOfSound = 344.0;
constexpr double kCmToM = 0.01;
// Sample points one sweep may visit side by side; more (never met in practice) start over.
constexpr std::size_t kMaxSourcePoints = 1024;

// Profile factors 1/(k pi).
constexpr long double kPiLong = std::numbers::pi_v<long double>;
constexpr double kSquareFactor = static_cast<double>(1.0L / (1.55L * kPiLong));
constexpr double kBevelFactor = static_cast<double>(1.0L / (1.7L * kPiLong));
constexpr double kRoundFactor = static_cast<double>(1.0L / (1.75L * kPiLong));

// Everything a source point's data depend on besides the point itself; when any of it
// changes, every kept point is stale.
struct Geometry_Key {  // u: cm per raster unit, h: microphone height in cm
  const void* record = nullptr;
  std::uint32_t generation = 0;
  std::int32_t elements = 0;
  float u = 0, h = 0, mike_x = 0, mike_y = 0;
  std::int32_t edge_type = 0, directivity = 0, dipole = 0;
  float bevel_a = 0, bevel_b = 0, round_r = 0;
  bool operator==(const Geometry_Key&) const = default;
};

// One edge source reduced to what the bins need: amplitude and travel time beyond the
// reference path.
struct Edge_Term {
  double amplitude;
  double delay;  // s
};

struct Source_Point {
  float x = 0, y = 0;
  bool silent = false;  // zero (or unusable) direct distance: the point adds nothing
  double direct_amplitude = 0;
  double direct_delay = 0;
  std::vector<Element_Cache> elements;
  std::vector<Edge_Term> terms;
};

struct Source_Store {
  Geometry_Key key;
  std::vector<Source_Point> points;
  std::unordered_map<std::uint64_t, std::size_t> index;
  std::size_t last = 0;
  char raster_text[RASTER_TEXT_SIZE] = {};
  float raster_cm = 0.0f;
  bool raster_read = false;
};

Source_Store store;

std::uint64_t Point_Key(float x, float y) {
  // +0.0f folds -0 onto 0: the same place is the same point.
  return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(x + 0.0f)) << 32) |
         std::bit_cast<std::uint32_t>(y + 0.0f);
}

// The Raster text converts at every use; reading it again only when its bytes change keeps
// that out of the per-bin path.
float Raster_Now(const Diffraction_Record& r) {
  if (!store.raster_read || std::memcmp(store.raster_text, r.Raster, RASTER_TEXT_SIZE) != 0) {
    std::memcpy(store.raster_text, r.Raster, RASTER_TEXT_SIZE);
    store.raster_cm = Raster_Centimetres();
    store.raster_read = true;
  }
  return store.raster_cm;
}

double Raster_Distance(double ax, double ay, double bx, double by) {
  return std::hypot(ax - bx, ay - by);
}

// The angle A-S-B under which an element is seen from S, by the law of tangents in the two
// triangles S-Mid-A and S-Mid-B.
double Seen_Angle(const Edge_Element& e, double sx, double sy, double half_length_m,
                  double source_path_m) {
  const double mb = Raster_Distance(e.Mid.X, e.Mid.Y, e.B.X, e.B.Y);
  const double ms = Raster_Distance(e.Mid.X, e.Mid.Y, sx, sy);
  if (!(mb > 0.0)) return 0.0;  // an element of no length is seen under no angle
  if (!(ms > 0.0)) return kPi;  // a source on the midpoint sees the element straight across
  const double sb = Raster_Distance(sx, sy, e.B.X, e.B.Y);
  const double cos_theta = std::clamp((mb * mb + ms * ms - sb * sb) / (2.0 * mb * ms), -1.0, 1.0);
  const double t = std::tan(std::acos(cos_theta) / 2.0);
  const double o = (half_length_m - source_path_m) / (half_length_m + source_path_m);
  const double angle = std::atan2(o / t + o * t, 1.0 - o * o) + kHalfPi;
  return std::isfinite(angle) ? angle : 0.0;  // source on an element's end: undefined
}

void Add_Term(Source_Point& p, double factor, double alpha, double weight, double path,
              double spread, double reference) {
  if (!(spread > 0.0)) return;  // an edge source at the microphone itself has no level
  const double amplitude = kEdgeGain * factor * alpha * weight / spread;
  const double delay = (path - reference) / kSpeedOfSound;
  if (std::isfinite(amplitude) && std::isfinite(delay)) p.terms.push_back({amplitude, delay});
}

void Build_Source_Point(Source_Point& p, float x, float y, const Geometry_Key& k) {
  p.x = x;
  p.y = y;
  const double u = k.u * kCmToM;  // metres per raster unit
  const double h = static_cast<double>(k.h) * kCmToM;  // microphone height, m
  const double d = std::hypot(Raster_Distance(x, y, k.mike_x, k.mike_y) * u, h);
  p.silent = !(d > 0.0) || !std::isfinite(d);
  const double reference = k.directivity == 1 ? 0.0 : d;
  p.direct_amplitude = 2.0 / d;
  p.direct_delay = (d - reference) / kSpeedOfSound;

  const double dipole_scale = k.dipole == 1 ? 2.0 : 1.0;
  const double bevel_depth = k.bevel_a * kCmToM;
  const double bevel_width = k.bevel_b * kCmToM;
  const double bevel_face = std::hypot(double{k.bevel_a}, double{k.bevel_b}) * kCmToM;
  const double radius = k.round_r * kCmToM;
  const double arc_chord = 2.0 * radius * std::sin(kPi / 16.0);
  // Arc angles of the rounded edge's rear sources; the second is 0.7855 rad, not pi/4.
  constexpr double arc_angles[4] = {kPi / 8.0, 0.7855, 3.0 * kPi / 8.0, kPi / 2.0};
  constexpr double arc_weights[4] = {0.25, 0.12, 0.06, 0.03};

  p.elements.resize(static_cast<std::size_t>(k.elements));
  p.terms.clear();
  for (int i = 0; i < k.elements; ++i) {
    const Edge_Element& e = edge_elements[i];
    Element_Cache& c = p.elements[static_cast<std::size_t>(i)];
    const double length = Raster_Distance(e.A.X, e.A.Y, e.B.X, e.B.Y) * u;
    const double mike_path =
        std::hypot(h, Raster_Distance(k.mike_x, k.mike_y, e.Mid.X, e.Mid.Y) * u);
    const double s = Raster_Distance(x, y, e.Mid.X, e.Mid.Y) * u;
    const double alpha = Seen_Angle(e, x, y, length / 2.0, s);
    c = Element_Cache{static_cast<float>(length), static_cast<float>(alpha),
                      static_cast<float>(mike_path), static_cast<float>(s)};
    const double m = mike_path;
    if (k.edge_type == EDGE_TYPE_BEVEL) {
      Add_Term(p, kBevelFactor, alpha, 0.65 * dipole_scale, s + m, m, reference);
      const double r2 = std::hypot(h + bevel_depth, s + bevel_width);
      Add_Term(p, kBevelFactor, alpha, 0.55 * dipole_scale, s + bevel_face + r2,
               r2 + bevel_face, reference);
    } else if (k.edge_type == EDGE_TYPE_ROUND) {
      Add_Term(p, kRoundFactor, alpha, 0.45 * dipole_scale, s + m, m, reference);
      // The rear sources sit as if the microphone stood over the source point: their
      // in-plane distance to it is s plus their outward offset.
      for (int j = 0; j < 4; ++j) {
        const double beta = arc_angles[j];
        const double rj =
            std::hypot(h + radius * (1.0 - std::cos(beta)), s + radius * std::sin(beta));
        const double arc = (j + 1) * arc_chord;
        Add_Term(p, kRoundFactor, alpha, arc_weights[j] * dipole_scale, s + arc + rj, arc + rj,
                 reference);
      }
    } else {
      Add_Term(p, kSquareFactor, alpha, dipole_scale, s + m, m, reference);
    }
  }
}

// The kept data of source point (x, y), built when the point is new or a sweep starts.
Source_Point& Find_Source_Point(float x, float y, bool sweep_start) {
  const std::uint64_t key = Point_Key(x, y);
  // Sweeps visit their points in the same order at every bin: try the one after the last.
  std::size_t at = store.last + 1 < store.points.size() ? store.last + 1 : 0;
  if (at >= store.points.size() || Point_Key(store.points[at].x, store.points[at].y) != key) {
    const auto found = store.index.find(key);
    if (found != store.index.end()) {
      at = found->second;
    } else {
      if (store.points.size() >= kMaxSourcePoints) {
        store.points.clear();
        store.index.clear();
      }
      at = store.points.size();
      store.points.emplace_back();
      store.index.emplace(key, at);
      sweep_start = true;
    }
  }
  store.last = at;
  Source_Point& p = store.points[at];
  if (sweep_start) Build_Source_Point(p, x, y, store.key);
  return p;
}

// The key of the current baffle, microphone and model settings at u cm per raster unit.
Geometry_Key Current_Geometry_Key(float u) {
  const Diffraction_Record& r = *diffraction_record;
  Geometry_Key key;
  key.record = &r;
  key.generation = edge_build_generation;
  key.elements = std::clamp(edge_point_count, 0, EDGE_CAPACITY);
  key.u = u;
  key.h = TQ_Driver_Data->dr.Mike_Distance;
  key.mike_x = r.Mike.X;
  key.mike_y = r.Mike.Y;
  key.edge_type = edge_type;
  key.directivity = directivity;
  key.dipole = dipole;
  key.bevel_a = bevel_a;
  key.bevel_b = bevel_b;
  key.round_r = round_r;
  return key;
}

bool Raster_Usable(float u) { return u > 0.0f && std::isfinite(u); }

// The pressure one source point adds at frequency f (double precision); false when it adds
// nothing.
bool Point_Pressure(const Source_Point& p, float f, double& re, double& im) {
  if (p.silent) return false;
  const double w = kOmegaPerHz * static_cast<double>(f);
  const double direct_phase = -w * p.direct_delay;
  re = p.direct_amplitude * std::cos(direct_phase);
  im = p.direct_amplitude * std::sin(direct_phase);
  for (const Edge_Term& t : p.terms) {
    const double phase = -w * t.delay;
    re += t.amplitude * std::cos(phase);
    im += t.amplitude * std::sin(phase);
  }
  return std::isfinite(re) && std::isfinite(im);
}

}  // namespace

struct Baffle_Source_Snapshot {
  bool no_raster = false;  // the kernel's (1, 0) answer for an unusable Raster
  std::vector<Term_Point> points;
  std::vector<float> frequencies;  // bin_freq_grid as it was
  double step_hz = 0;              // its spacing above bin 0
  double max_delay = 0;            // largest |delay| of any term
};

namespace {

// The point's terms, the direct sound first; none when it is silent.
void Point_Terms(const Source_Point& p, std::vector<Baffle_Term>& terms) {
  terms.clear();
  if (p.silent) return;
  terms.push_back({p.direct_amplitude, p.direct_delay});
  for (const Edge_Term& t : p.terms) terms.push_back({t.amplitude, t.delay});
}

}  // namespace

Baffle_Source_Kind Baffle_Source_Terms(float x, float y, std::vector<Baffle_Term>& terms) {
  terms.clear();
  if (diffraction_record == nullptr || TQ_Driver_Data == nullptr) return Baffle_Source_Kind::Silent;
  const float u = Raster_Now(*diffraction_record);
  if (!Raster_Usable(u)) return Baffle_Source_Kind::No_Raster;
  Source_Point p;
  Build_Source_Point(p, x, y, Current_Geometry_Key(u));
  Point_Terms(p, terms);
  return p.silent ? Baffle_Source_Kind::Silent : Baffle_Source_Kind::Sounding;
}

std::int32_t Add_Baffle_Source(float x, float y, std::int32_t bin) {
  if (diffraction_record == nullptr || TQ_Driver_Data == nullptr) return 0;
  if (bin < 0 || bin >= FFT_BINS) return 0;
  const float u = Raster_Now(*diffraction_record);
  if (!Raster_Usable(u)) {
    pressure_re = 1.0f;
    pressure_im = 0.0f;
    return 0;
  }

  const Geometry_Key key = Current_Geometry_Key(u);
  if (!(key == store.key)) {
    store.points.clear();
    store.index.clear();
    store.key = key;
  }

  const Source_Point& p = Find_Source_Point(x, y, bin == 0);
  element_cache = p.elements.data();
  double re, im;
  if (!Point_Pressure(p, bin_freq_grid[bin], re, im)) return 0;
  pressure_re += static_cast<float>(re);
  pressure_im += static_cast<float>(im);
  return 0;
}

std::shared_ptr<const Baffle_Source_Snapshot> Snapshot_Baffle_Sources(
    std::span<const Baffle_Source_Position> positions) {
  auto snapshot = std::make_shared<Baffle_Source_Snapshot>();
  if (diffraction_record == nullptr || TQ_Driver_Data == nullptr) return snapshot;
  const float u = Raster_Centimetres();
  if (!Raster_Usable(u)) {
    snapshot->no_raster = true;
    return snapshot;
  }
  const Geometry_Key key = Current_Geometry_Key(u);
  snapshot->frequencies.assign(bin_freq_grid, bin_freq_grid + FFT_BINS);
  snapshot->step_hz = Even_Grid_Step(snapshot->frequencies.data(), FFT_BINS);
  snapshot->points.resize(positions.size());
  Source_Point p;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    Build_Source_Point(p, positions[i].x, positions[i].y, key);
    Point_Terms(p, snapshot->points[i].terms);
    Rotate_Term_Point(snapshot->points[i], snapshot->step_hz, snapshot->max_delay);
  }
  return snapshot;
}

void Add_Snapshot_Source_Bins(const Baffle_Source_Snapshot& snapshot, std::size_t first,
                              std::size_t count, std::int32_t first_bin, std::int32_t bins,
                              float* re, float* im) {
  if (first_bin < 0 || bins <= 0 || first_bin + bins > FFT_BINS) return;
  if (snapshot.no_raster) {
    std::fill(re, re + bins, 1.0f);
    std::fill(im, im + bins, 0.0f);
    return;
  }
  const std::size_t begin = std::min(first, snapshot.points.size());
  const std::size_t end = std::min(first + count, snapshot.points.size());
  const std::span<const Term_Point> points(snapshot.points.data() + begin, end - begin);
  const Term_Grid grid{snapshot.frequencies.data(), snapshot.step_hz, snapshot.max_delay};
  Add_Term_Points(points, grid, first_bin, bins, re, im);
}

void Add_Snapshot_Sources(const Baffle_Source_Snapshot& snapshot, std::size_t first,
                          std::size_t count, std::int32_t bin, float& re, float& im) {
  Add_Snapshot_Source_Bins(snapshot, first, count, bin, 1, &re, &im);
}

std::int32_t Add_Baffle_Source_MLS(float x, float y, std::int32_t bin) {
  return Add_Baffle_Source(x, y, bin);
}

void Forget_Baffle_Sources() {
  store.points = {};
  store.index = {};
  store.last = 0;
  store.key = Geometry_Key{};
  element_cache = nullptr;
}
