#pragma once
// The diagram tool of the channel panes. Shared by the panes, the toolbox and the channel
// store (a stored channel remembers the tool that was in force).
inline constexpr int TOOL_NONE = 0;
inline constexpr int TOOL_DRAW = 1;
inline constexpr int TOOL_MOVE = 5;
inline constexpr int TOOL_WIPE_COMPONENT = 6;
inline constexpr int TOOL_WIPE_WIRE = 8;

extern int edit_tool;
