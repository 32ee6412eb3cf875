#pragma once
// Stage 2 of one convolution worker for one block: the routed multiply-accumulate over the
// instance's output ports, then the output assembly of their spectra.
#include <cstdint>

#include "engine/convolution_mac.h"
#include "engine/output_assembly.h"

void Run_Convolution_Block(const Mac_Sources& sources, const Assembly_Instance& instance,
                           const Assembly_Settings& settings, const Assembly_Buffers& buffers,
                           const std::uint8_t* bank_of_bin, int block_frames);
