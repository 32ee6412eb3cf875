#pragma once
// The frame window's one-shot timers of the auto-start chain: the project load, one timer
// per design-dialog channel button (first .. last, in configuration order), then Play.
// The chain itself (app/auto_start_chain.h) and a profile recall that restarts it both
// take them from here.
enum Frame_Timer : int {
  TIMER_AUTO_START_LOAD = 10100,
  TIMER_AUTO_START_FIRST_BUTTON = 10101,
  TIMER_AUTO_START_LAST_BUTTON = 10109,
  TIMER_AUTO_START_PLAY = 10110,
};
