#pragma once
// How a channel pane draws its channel from the stored record (not the working copy): the
// white framed background, the raster, wires and symbols, the parameter labels, the node
// numbers when "Show Nodes" is on, and the channel's caption in the lower left corner, red for
// the active channel and green otherwise. The label pass also derives Input_Node and
// Output_Node into the record. Every routine returns 0 and draws nothing for a channel
// outside 1..9 or an unallocated record. UI thread only.
#include "platform/drawing.h"
#include "platform/window_types.h"
#include "records/channel_record.h"

int Paint_Pane(int channel, Window window, Drawing_Context& dc);

int Draw_Pane_Diagram(Channel_Record& record, Drawing_Context& dc);
int Draw_Element_Labels(Channel_Record& record, Drawing_Context& dc);
int Draw_Node_Numbers(const Channel_Record& record, Drawing_Context& dc);

// The caption of the pane of `channel`; the subwoofer panes' follow bass_mode and are
// empty for a mode outside 0..3.
const char* Pane_Channel_Caption(int channel);
