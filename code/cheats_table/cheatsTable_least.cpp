/*
 * Provides an empty cheat_table_init, so calling it changes no state.
 */
#include "cheats_table/cheatsTable.h"

void cheat_table_init() {}
