/*
 * Builds connected point groups from the wires of the working copy and uses a group's index as the
 * node number of the terminals in it. Rebuild_Nets clears the table and feeds in the wires one at
 * a time; after each one, nets that now share a point are merged and the terminals renumbered.
 * Port nodes are derived last, because they read those numbers. Nets and the points inside them
 * are kept packed from slot 0, so the first empty entry ends a scan.
 */
#include "design/nets.h"

#include <cstring>

#include "records/message_boxes.h"
#include "design/channel_store.h"

namespace {



bool Same(const Net_Point& a, int x, int y) { return a.x == x && a.y == y; }
// Only x is tested, so a point at x = 0 can't be stored: it would read as the end of its net.
bool Empty(const Net_Point& p) { return p.x == 0; }
bool Net_Empty(const Net_Point* net) { return Empty(net[0]); }

int First_Empty_Point(const Net_Point* net) {
  for (int p = 0; p < MAX_ELEMENTS; ++p)
    if (Empty(net[p])) return p;
  return -1;
}

bool Holds(const Net_Point* net, int x, int y) {
  for (int p = 0; p < MAX_ELEMENTS && !Empty(net[p]); ++p)
    if (Same(net[p], x, y)) return true;
  return false;
}

// The index returned is the node number; -1 means that no wire reaches the point.
int Net_Of_Point(const Channel_Record& r, int x, int y) {
  for (int n = 0; n < MAX_ELEMENTS; ++n)
    if (Holds(r.Nets[n], x, y)) return n;
  return -1;
}

// Later nets drop by one index, so node numbers assigned earlier are stale until
// Assign_Element_Nodes runs again.
void Remove_Net(Channel_Record& r, int j) {
  for (int n = j; n + 1 < MAX_ELEMENTS; ++n) std::memcpy(r.Nets[n], r.Nets[n + 1], sizeof r.Nets[n]);
  std::memset(r.Nets[MAX_ELEMENTS - 1], 0, sizeof r.Nets[0]);
}

// Joins net j into net i from i's first empty slot: 0 when it fitted, 1 when the slot after
// the last stored point would be past the end, -1 when net i had no room at all.
int Join_Into(Net_Point* net_i, const Net_Point* net_j) {
  int slot = First_Empty_Point(net_i);
  if (slot < 0) return -1;
  for (int q = 0; q < MAX_ELEMENTS && !Empty(net_j[q]); ++q) {
    net_i[slot++] = net_j[q];
    // Tested after the store, so an exact fit also returns 1: with MAX_ELEMENTS - 2 points in net
    // i, two more fill it and are reported, while one more returns 0.
    if (slot == MAX_ELEMENTS) return 1;
  }
  return 0;
}

}  // namespace

int Is_Wire_On_Terminals(int x1, int y1, int x2, int y2) {
  if (!work_channel) return 0;
  const int n = Element_List_Length(*work_channel);
  // The two ends are checked independently, so both may lie on the same element.
  auto on_terminal = [&](int x, int y) {
    for (int i = 0; i < n; ++i) {
      const Element_Geometry& g = work_channel->Geometry[i];
      if ((g.X1 == x && g.Y1 == y) || (g.X2 == x && g.Y2 == y)) return true;
    }
    return false;
  };
  return on_terminal(x1, y1) && on_terminal(x2, y2) ? 1 : 0;
}

int Remove_Duplicate_Net_Points() {
  if (!work_channel) return 0;
  for (auto& net : work_channel->Nets) {
    if (Net_Empty(net)) break;
    for (int p = 0; p < MAX_ELEMENTS; ++p) {
      for (int q = p + 1; q < MAX_ELEMENTS; ++q) {
        if (net[q].x != net[p].x || net[q].y != net[p].y) continue;
        // Closing the gap keeps the points packed; a hole would hide those after it.
        for (int m = q; m + 1 < MAX_ELEMENTS; ++m) net[m] = net[m + 1];
        net[MAX_ELEMENTS - 1] = {0, 0};
      }
    }
  }
  return 0;
}

int Merge_Nets() {
  if (!work_channel) return 0;
  Channel_Record& r = *work_channel;
// A join lengthens net i and renumbers the nets after j, so the search begins again. Each restart
// has removed one net, which bounds the repetition.
restart:
  for (int i = 0; i < MAX_ELEMENTS; ++i) {
    if (Net_Empty(r.Nets[i])) {
      r.Net_Count = i;
      return 0;
    }
    for (int p = 0; p < MAX_ELEMENTS && !Empty(r.Nets[i][p]); ++p) {
      const Net_Point point = r.Nets[i][p];
      for (int j = i + 1; j < MAX_ELEMENTS; ++j) {
        if (!Holds(r.Nets[j], point.x, point.y)) continue;
        const int joined = Join_Into(r.Nets[i], r.Nets[j]);
        if (joined < 0) continue;  // no room in net i: try the next pair
        if (joined > 0) return 1;
        Remove_Duplicate_Net_Points();
        Remove_Net(r, j);
        goto restart;
      }
    }
  }
  Remove_Duplicate_Net_Points();
  r.Net_Count = MAX_ELEMENTS;
  return 0;
}

int Assign_Element_Nodes() {
  if (!work_channel) return 0;
  Channel_Record& r = *work_channel;
  // Slots past the element list are reset too, since later scans run over the whole Geometry
  // array.
  for (Element_Geometry& g : r.Geometry) g.Node1 = g.Node2 = -1;
  const int n = Element_List_Length(r);
  for (int i = 0; i < n; ++i) {
    Element_Geometry& g = r.Geometry[i];
    g.Node1 = Net_Of_Point(r, g.X1, g.Y1);
    g.Node2 = Net_Of_Point(r, g.X2, g.Y2);
  }
  return 0;
}

// With wires A-B, C-D and B-C, the first two open nets 0 and 1. The third finds B in net 0 and
// appends C; the merge then sees C in net 1 and leaves one net, A B C D.
Checked_Result Add_Wire_To_Nets(int a, int b, int c, int d) {
  if (!work_channel) return {};
  Channel_Record& r = *work_channel;
  for (auto& net : r.Nets) {
    if (Net_Empty(net)) {
      net[0] = {a, b};
      net[1] = {c, d};
      break;
    }
    const int free_slot = First_Empty_Point(net);
    if (free_slot < 0) continue;
    if (Holds(net, a, b)) {
      net[free_slot] = {c, d};
      break;
    }
    if (Holds(net, c, d)) {
      net[free_slot] = {a, b};
      break;
    }
  }
  if (Merge_Nets() != 0) return {1, {"Unable to proceed, too many joints !", NETLIST_CAPTION}};
  Assign_Element_Nodes();
  return {};
}

Checked_Result Rebuild_Nets() {
  if (!work_channel) return {};
  Channel_Record& r = *work_channel;
  std::memset(r.Nets, 0, sizeof r.Nets);
  Checked_Result joints;
  const int wires = Bounded_Count(r.Wire_Count);
  // Without wires the loop below never runs, so the count and nodes it would have set are reset
  // here.
  if (wires == 0) {
    r.Net_Count = 0;
    for (Element_Geometry& g : r.Geometry) g.Node1 = g.Node2 = -1;
  }
  for (int w = 0; w < wires; ++w) {
    const Wire& wire = r.Wires[w];
    // Every wire is entered even after a full net; the first such failure is the one told.
    Checked_Result added = Add_Wire_To_Nets(wire.X1, wire.Y1, wire.X2, wire.Y2);
    if (!added.ok() && joints.ok()) joints = added;
  }
  // Done before the parallel check, which can return early.
  Derive_Port_Nodes(r);
  const int n = Element_List_Length(r);
  for (int i = 0; i < n; ++i) {
    const Element_Geometry& gi = r.Geometry[i];
    // Unwired outputs all carry -1 and must not count as connected to each other.
    if (gi.Element_Kind != ELEMENT_FILTER || gi.Node2 == -1) continue;
    for (int j = i + 1; j < MAX_ELEMENTS; ++j) {
      const Element_Geometry& gj = r.Geometry[j];
      if (gj.Element_Kind == ELEMENT_FILTER && gj.Node2 == gi.Node2) {
        if (!joints.ok()) return joints;
        return {1,
                {"Parallel Connection of Outputs Is NOT Permitted\nPlease Disconnect This Link",
                 NETLIST_CAPTION}};
      }
    }
  }
  return joints;
}

// Needs current Node1/Node2 values. A parameter keeps its earlier value when no input element or
// matching ground is found.
void Derive_Port_Nodes(Channel_Record& r) {
  const int n = Element_List_Length(r);
  for (int i = 0; i < n; ++i) {
    if (r.Geometry[i].Element_Kind == ELEMENT_INPUT) {
      r.Params[i][P_INPUT_NODE] = static_cast<float>(r.Geometry[i].Node1);
      break;
    }
  }
  for (int i = 0; i < n; ++i) {
    const Element_Geometry& drv = r.Geometry[i];
    if (drv.Element_Kind != ELEMENT_DRIVER) continue;
    for (const Element_Geometry& gnd : r.Geometry) {
      if (gnd.Element_Kind != ELEMENT_GROUND) continue;
      // The driver's other terminal is the output: with Node1 = 2, Node2 = 0 and a ground on node
      // 0, the second test matches and 2 is stored.
      if (drv.Node1 == gnd.Node1 || drv.Node1 == gnd.Node2) {
        r.Params[i][P_OUTPUT_NODE] = static_cast<float>(drv.Node2);
        break;
      }
      if (drv.Node2 == gnd.Node1 || drv.Node2 == gnd.Node2) {
        r.Params[i][P_OUTPUT_NODE] = static_cast<float>(drv.Node1);
        break;
      }
    }
  }
}
