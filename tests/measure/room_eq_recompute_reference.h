#pragma once
// The room equaliser's recompute as one routine on the globals, kept as the reference of the
// tests: same arguments and result as Recompute_Room_EQ.
namespace room_eq_reference {
int Recompute(bool clear_whole_buffers);
}
