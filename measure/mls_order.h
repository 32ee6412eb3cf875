#pragma once
// Order of the MLS of the measurement: mls_length_index + 13; the acquisition page keeps it
// at 18. Read by the time windows; UI thread only.
extern int mls_order;
