#pragma once
// What a window does with a computation's result: shows its box (recorded by Scripted_Modals
// in tests) and goes on with the code.
#include "records/frame_handles.h"
#include "records/message_boxes.h"

inline int Shown(const Checked_Result& result, Window owner = frame_window) {
  return Show_If_Failed(owner, result);
}
