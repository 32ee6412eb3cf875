#pragma once
// Lines of the text files other programs write: a line ends at LF, with or without a CR
// before it (files from Linux and many exports have LF alone), and the comment and header
// lines those programs put around their numbers.
#include <cstddef>

struct Text_Line {
  std::size_t begin;  // first character
  std::size_t end;    // one past the last character, before the CR LF or LF
  std::size_t next;   // where the following line starts (length at the end of the data)
};

// The line that starts at `from` (from < length).
Text_Line Next_Text_Line(const char* data, std::size_t length, std::size_t from);

// Where the line break that ends a line starting at `from` begins, looking no further than
// `limit` characters past `from`, and not at `from` itself (an empty line there joins the
// next one). `*next` receives the start of the following line. False when no line break
// shows within the limit or before the end of the data.
bool Find_Line_Break(const char* data, std::size_t length, std::size_t from, std::size_t limit,
                     std::size_t* at, std::size_t* next);

// A comment or header line: its first character other than a blank cannot begin a number
// (not a digit, sign or decimal point): "*", "#", ";", a letter (column titles, units, dates,
// the name of the program that wrote the file), a quote (the sensitivity line measurement
// microphones' calibration files start with) and the like. A blank line is none.
bool Is_Comment_Line(const char* data, const Text_Line& line);
