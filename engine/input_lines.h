#pragma once
// The line of the eight newest input spectra of one input port. Slot 7 is the newest block,
// slot 7 - p the block p blocks earlier, slot 0 the oldest. Advancing a line moves the
// slot numbering, not the spectra: the arrays stay where they are and `oldest` names the
// array that holds slot 0, so a block costs one spectrum copy instead of eight.
//
// The engine's blocks and filters are real, so their 2N-point spectra are conjugate-
// symmetric (bin 2N - k is the conjugate of bin k). Input spectra, filter products and
// output spectra are kept and computed for bins 0..N only: Spectrum_Floats floats,
// interleaved re, im.
inline constexpr int SPECTRUM_LINE_SLOTS = 8;

inline constexpr int Spectrum_Floats(int block_frames) { return 2 * block_frames + 2; }

struct Spectrum_Line {
  float* arrays[SPECTRUM_LINE_SLOTS] = {};  // each at least 4N floats
  int oldest = 0;                           // array index of slot 0

  float* Slot(int slot) const { return arrays[(oldest + slot) & (SPECTRUM_LINE_SLOTS - 1)]; }
};

// Sets the first `floats` floats of every slot to 0 and restarts the numbering.
void Clear_Spectrum_Line(Spectrum_Line& line, int floats);

// Storage order of the lines in the shared input_spectra table: position of each input
// port's line (index port - 1). Readers always address a line by its port.
inline constexpr int SPECTRUM_LINE_POSITION[9] = {1, 6, 0, 3, 4, 2, 8, 7, 5};
inline constexpr int INPUT_SPECTRA_SLOTS_PER_LINE = 16;
