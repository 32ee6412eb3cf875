#pragma once
// "Test Tones": chooses the sine the live engine writes instead of the convolved audio, on
// one output port, on all of them or on none. Its edit and list take effect on every
// notification while nothing plays and are ignored while audio runs; Done and the close
// box end it with 1, Cancel with 0 (what was taken stays either way).
#include "platform/dialog_template.h"
#include "platform/messages.h"

enum Test_Tones_Control : int {
  TEST_TONES_PORT_LIST = 5037,
  TEST_TONES_FREQUENCY = 5038,
};

inline constexpr int TONE_FREQUENCY_TEXT_SIZE = 10;
extern char tone_frequency_text[TONE_FREQUENCY_TEXT_SIZE];
extern const char* const TONE_PORT_NAMES[18];

extern const Dialog_Template test_tones_template;

// The decimal value of the text (0 when it does not start with a number).
float Tone_Frequency_From_Text(const char* text);

LResult Test_Tones_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam);
