/*
 * Defines an empty medal table and an init that reads nothing.
 */
#include "stats/medals.h"

TQX_vector<medal_stuff> Medals;

void medals_init() {}
