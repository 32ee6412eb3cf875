#pragma once
// Text rules of the frame: its caption, the default name offered by "Save Driver As" and
// the file-name part of a path. Pure functions on bounded buffers, so they are testable
// without any window.
#include <cstddef>
#include <string>

inline constexpr char FRAME_CAPTION[] = "Tessaline V10.0 - Marlex";
inline constexpr std::size_t FRAME_TITLE_SIZE = 2048;
inline constexpr std::size_t FILE_NAME_BUFFER_SIZE = 2048;

// Path separator of the platform's file names (start_dir ends in it).
inline constexpr char PATH_SEPARATOR = '/';

// Copies `src` into `dest` (capacity `capacity` bytes including the terminator), cutting it
// when it does not fit. Always terminates. Returns true when nothing was cut.
bool Copy_Bounded(char* dest, std::size_t capacity, const char* src);

// "Tessaline V10.0 - Marlex - <path>", cut to fit FRAME_TITLE_SIZE.
std::string Build_Frame_Title(const char* path);

// The name "Save Driver As" proposes for `name`: the text before its last '.' (a '.' at
// position 0 does not count; without one nothing is kept), then "_", the four-character
// block size of `buffer_size_index`, "b_", the two-character rate of `sampling_index`, "k".
// Woofer.WFR, index 2, rate 1 -> Woofer_2048b_48k. The result fits FILE_NAME_BUFFER_SIZE.
std::string Derive_Driver_Save_Name(const char* name, int buffer_size_index, int sampling_index);

// The characters after the last separator of `path` (the search runs from the end down to
// position 1). Returns false, leaving `name` as it was, when there is no separator.
bool File_Name_After_Last_Separator(const char* path, char* name, std::size_t capacity);

// The text of a 2,048-byte path field of a record read from a file, which may lack its
// terminator.
std::string Path_Field_Text(const char (&field)[2048]);
