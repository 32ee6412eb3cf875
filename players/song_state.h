#pragma once
// The WAV player's song state, shared by the player dialog and the playlist editor.
// UI thread only; the render thread sees the song through the view its run was given.
#include "players/wav_song_reader.h"

extern int song_index;      // playlist slot to load next (0-based)
extern Wav_Song song_data;  // the loaded song's data chunk; empty when none is held
extern int song_24_bit;     // 0 16-bit samples, 1 24-bit

// Frees the loaded song. Only while no run plays it (after the run is joined).
void Release_Song();
