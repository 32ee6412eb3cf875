/*
 * Keeps the playlist slot, loaded song and sample width; release empties only the song.
 */
#include "players/song_state.h"

int song_index = 0;
Wav_Song song_data;
int song_24_bit = 0;

void Release_Song() { song_data = Wav_Song{}; }
