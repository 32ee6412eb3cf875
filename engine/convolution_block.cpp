/*
 * Runs one block in a fixed order: the multiply-accumulate fills buffers.spectra, then the
 * assembly gets those buffers.
 */
#include "engine/convolution_block.h"

void Run_Convolution_Block(const Mac_Sources& sources, const Assembly_Instance& instance,
                           const Assembly_Settings& settings, const Assembly_Buffers& buffers,
                           const std::uint8_t* bank_of_bin, int block_frames) {
  int ports[16];
  int count = 0;
  // Both ends are inclusive, so 1 to 8 lists eight ports; the range may span 16 at most.
  for (int o = instance.first_port; o <= instance.last_port; ++o) ports[count++] = o;
  Run_Routed_MAC(sources, ports, count, bank_of_bin, buffers.spectra, block_frames);
  Assemble_Output_Block(instance, settings, buffers, block_frames);
}
