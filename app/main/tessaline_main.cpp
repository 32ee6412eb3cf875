/*
 * Hands the command line to Tessaline_Main and exits with its result.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return Tessaline_Main(argc, argv); }
