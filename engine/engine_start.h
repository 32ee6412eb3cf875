#pragma once
// The engine side of Play, on the UI thread, before Start_Engine_Threads: both filter banks
// and a clean engine state. Neither touches anything while a run of the live engine is
// still playing; a run that was stopped but not yet joined is joined first, so no engine
// thread ever reads a bank or a buffer while it is rebuilt or cleared.

// Builds the banks twice: first with "SPL Only EQ" forced on (fills the linear bank and
// copies it into the minimum-phase bank), then with the project's own setting (refills
// the linear bank). So "Min-PH" plays the SPL-only filters and "Lin-PH" the user's choice.
// Returns 0, or 1 when nothing was built (no project record, or a run still playing).
int Build_Both_FIR_Banks();
