#pragma once
// Waits for the MLS run the test started to end by itself (the page waits for its end
// message instead) and joins it, as the page's end handler does.
#include "measure/mls_threads.h"
#include "support/eventually.h"

inline bool Wait_For_MLS_Run_End(int limit_ms = 20000) {
  const bool ended = Eventually_Holds([] { return MLS_Run().Ended(); }, limit_ms);
  Join_MLS_Run();
  return ended;
}
