#pragma once
#include "records/audio_endpoints.h"
// Values that the player dialogs, the design side and the preferences write and the engine
// reads while it runs; engine/engine_controls.cpp defines them with their start-up values.
// Written during playback (hot keys, scroll bar): atomics, read with relaxed loads.
#include <atomic>
#include <string>

#include "design/solver.h"  // cabs_enable, cabs_delay_samples

// Linear master gain (0 below -50 dB) and per-output trims, index output port - 1.
extern std::atomic<float> master_gain;
extern std::atomic<float> output_gains[16];

// Output port groups parsed from the project's port texts (each 1..16); set when a player
// dialog opens or a profile is recalled, never while the engine runs.
extern int rear_ports[4];
extern int tweeter_ports[3];
extern int bbm_output_ports[2];
extern int sub_ports[2];
extern int sub_cabs_ports[2];

// Test tone: 0 "NONE", 1..16 one port, 17 "ALL"; frequency in Hz. Changed only while idle.
extern int tone_port;
extern float tone_frequency;

// cabs_enable / cabs_delay_samples (per output port - 1, CABS delay on and its length in
// samples) come from the solve.


// The endpoint ids of the chosen capture and render devices, pwszID_Delta_Capture and
// pwszID_Delta_Render, are kept by the endpoint lists (records/audio_endpoints.h).

