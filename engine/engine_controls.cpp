// The values the player dialogs set and the engine reads, with their start-up values.
#include "engine/engine_controls.h"

std::atomic<float> master_gain{0.0f};
std::atomic<float> output_gains[16] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                       1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
int rear_ports[4] = {1, 1, 1, 1};
int tweeter_ports[3] = {1, 1, 1};
int bbm_output_ports[2] = {1, 1};
int sub_ports[2] = {1, 1};
int sub_cabs_ports[2] = {1, 1};
int tone_port = 0;
float tone_frequency = 0.0f;
