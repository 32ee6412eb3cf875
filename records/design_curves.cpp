/*
 * Holds the show flags, which start at 0: every family hidden.
 */
#include "records/design_curves.h"

int plot_families[PLOT_FAMILY_COUNT];
