/*
 * Stands in for lightning's per-frame, level-start and paging entry points.
 */
#include "nebula/neblightning.h"

#include "globalincs/least_calls.h"

void nebl_process() {}
void nebl_level_init() { LEAST_CALL(); }
void nebl_page_in() { LEAST_CALL(); }
