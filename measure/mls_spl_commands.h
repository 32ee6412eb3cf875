#pragma once
// The acquisition page's commands around the SPL calculation: the calibration curves
// (import, show, reset, create, export), the template curve and the resampling of a 48 kHz
// impulse response to 44.1 kHz. UI thread only.
#include "platform/window_types.h"

extern int resampling_mode;  // 0 linear interpolation, 1 upsample by 147 / decimate by 160
extern int show_template;

// Selects tab `tab` of the MLS frequency-domain window, when it is open, and has the window
// show that page as if the user had chosen it.
void Show_MLS_Frequency_Tab(int tab);

// Calibration curves 25/26 (microphone) and 27/28 (preamplifier) from mike_cal / preamp_cal.
void Import_Calibration_Curve(bool mike);
void Show_Calibration_Curves();
void Reset_Calibration_Curves();
void Create_Calibration_Curves();
void Export_Calibration_Curve();

// Toggles show_template; when it turns on, curve 51 := 90 - Lin_SPL and 52 := Lin_Phase.
void Toggle_Template_Curves();

// Resamples x (ref_channel or in_channel, 1,072,000 samples) from 48 kHz to 44.1 kHz for an
// MLS of m points, by resampling_mode, through resample_scratch.
void Resample_48k_Response(float* x, int m, int mode);
