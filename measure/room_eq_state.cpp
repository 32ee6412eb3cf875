/*
 * Gives the shared equaliser state its start-up values; levels begin zeroed.
 */
#include "measure/room_eq_state.h"

int eq_threshold_position = 70;
int room_eq_curves_block_index = -1;
float room_eq_levels[ROOM_EQ_LEVEL_COUNT];
