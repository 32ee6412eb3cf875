#pragma once
// The second page ("Processing") of the MLS control dialog, from the template "TAB_MLS_Process":
// the five buffers with their sign boxes, thumbnails and Show Curve boxes, and the commands of
// measure/mls_process_commands.h and the diffraction add. The curves themselves are drawn by the
// frequency window's "Post Processing" page. Created by the dialog's tab control and destroyed when
// another tab is chosen; the buffers outlive it. UI thread only.
#include "platform/drawing.h"
#include "platform/messages.h"
#include "resources/mls_process_template.h"

// The statics the thumbnails are drawn in (nullptr while the page does not exist).
extern Window thumbnail_statics[PROCESS_BUFFERS];

LResult TAB_MLS_Process_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                    LParam lparam);

// Creates the page inside `dialog` and keeps it in mls_page_dialog.
Window Create_MLS_Process_Page(Window dialog);

// The level of buffer k (1..5) over the client rectangle `client`: 2 dB per pixel, 90 dB 15 px
// below the top, one vertex per bin up to 8 block_size on plot_freq_grid's columns.
void Paint_Buffer_Thumbnail(int k, Drawing_Context& dc, Rect client);
// The same drawn into thumbnail_statics[k - 1]. Returns 0.
int Draw_Buffer_Thumbnail(int k);

// The text the page refuses its commands with while the diffraction add runs.
inline constexpr char DIFFRACTION_ADD_BUSY[] = "Diffraction Add Still Running";
