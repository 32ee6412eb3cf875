/*
 * Gives the shared order its one definition, starting at 18.
 */
#include "measure/mls_order.h"

int mls_order = 18;
