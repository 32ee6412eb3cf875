#pragma once
// Turns the wires of the working copy into its net table and gives every element terminal
// its node number. UI thread only. All routines work on `work_channel`.
#include "records/channel_record.h"
#include "records/message_boxes.h"

// 1 when both ends are terminal points of elements of the working copy, else 0.
int Is_Wire_On_Terminals(int x1, int y1, int x2, int y2);
// Rebuilds Nets, Net_Count, Node1/Node2 and the derived Input_Node/Output_Node from the
// wires. Code 0, or 1 with the box to show: the first "too many joints" of a wire, else the
// parallel-output refusal (the table is complete all the same).
Checked_Result Rebuild_Nets();
// Enters one wire's end points; code 1 with "Unable to proceed, too many joints !" when a
// joined net runs out of room.
Checked_Result Add_Wire_To_Nets(int x1, int y1, int x2, int y2);
// Joins nets that share a point and sets Net_Count; 1 when a joined net runs out of room.
int Merge_Nets();
int Remove_Duplicate_Net_Points();
int Assign_Element_Nodes();

// Derives Input_Node of the first input element and Output_Node of every driver (the
// terminal that is not tied to a ground) from the node numbers of `record`. The panes'
// label pass and the net rebuild both use it, so the solver never waits for a paint.
void Derive_Port_Nodes(Channel_Record& record);
