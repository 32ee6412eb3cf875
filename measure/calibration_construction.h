#pragma once
// Builds a microphone or preamplifier calibration curve from the five filter sections
// (calibration_sections.h) at every analysis bin, and the checks the "Done" button of the
// section dialog makes before it accepts them.

enum class Calibration_Target { Mike, Preamp };

// Chains the five sections at every bin of bin_freq_grid (inverting the product when
// cal_invert_response is 1) and stores level and phase into mike_cal or preamp_cal, the
// driver record's copy and the two display curves of mls_curves, which are made visible
// with their pens. Level floors: -100 dB for the microphone, -130 dB for the preamplifier.
void Construct_Calibration_Curve(Calibration_Target target);

// The construction run after the dialog ended with "Done": the microphone curve when
// use_mike_cal is 1, the preamplifier curve when use_preamp_cal is 1.
void Construct_Selected_Calibration_Curves();

// The first section (0..4) that is a Linkwitz of 6 or 18 dB per octave, or -1.
int Find_Inapplicable_Linkwitz_Section();
// The refusal text for that section.
const char* Linkwitz_Refusal_Text(int section);
