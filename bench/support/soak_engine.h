#pragma once
// What both real-time soaks set up before they run: the engine's own shared buffers (zero
// pages taken lazily, so only what N touches is used), an 8-partition bank whose first
// partition passes everything at half level, input (o mod 9) routed to output o, unity gain
// and a reset engine. False, after a message on stderr, when memory runs out.
bool Prepare_Soak_Engine(int block_frames, bool with_output_queue);
