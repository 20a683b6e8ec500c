#include "stats/medals.h"

void medals_init() {}
