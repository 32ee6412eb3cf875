// Weak start-up definitions of the values other modules own (see engine/engine_controls.h
// and app/shared_buffers.h); the owning module's definition replaces each one at link time.
#include <cstdint>

#include "app/shared_buffers.h"
#include "engine/engine_controls.h"

#define TQ_FALLBACK [[gnu::weak]]

TQ_FALLBACK std::atomic<float> master_gain{0.0f};
TQ_FALLBACK std::atomic<float> output_gains[16] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                   1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                                   1.0f, 1.0f, 1.0f, 1.0f};
TQ_FALLBACK int rear_ports[4] = {1, 1, 1, 1};
TQ_FALLBACK int tweeter_ports[3] = {1, 1, 1};
TQ_FALLBACK int bbm_output_ports[2] = {1, 1};
TQ_FALLBACK int sub_ports[2] = {1, 1};
TQ_FALLBACK int sub_cabs_ports[2] = {1, 1};
TQ_FALLBACK int tone_port = 0;
TQ_FALLBACK float tone_frequency = 0.0f;
TQ_FALLBACK int cabs_enable[16] = {};
TQ_FALLBACK int cabs_delay_samples[16] = {};
TQ_FALLBACK float ms_per_tick = 1000.0f / 10000000.0f;
TQ_FALLBACK std::string pwszID_Delta_Capture;
TQ_FALLBACK std::string pwszID_Delta_Render;

// Shared records and buffers (app/shared_buffers.h) that the engine reads.
TQ_FALLBACK Project_Record* pr_file = nullptr;
TQ_FALLBACK float* input_blocks[11] = {};
TQ_FALLBACK float* input_spectra[144] = {};
TQ_FALLBACK float* output_spectra[FIR_OUTPUTS] = {};
TQ_FALLBACK float* overlap_tails[FIR_OUTPUTS] = {};
TQ_FALLBACK float* fir_bank_lin[FIR_OUTPUTS][FIR_PARTITIONS] = {};
TQ_FALLBACK float* fir_bank_min[FIR_OUTPUTS][FIR_PARTITIONS] = {};
