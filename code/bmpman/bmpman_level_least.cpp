/*
 * Supplies page-in, pruning and logging calls that run LEAST_CALL; texture page-in does nothing.
 */
#include "bmpman/bmpman.h"

#include "globalincs/least_calls.h"

void bm_page_in_start() { LEAST_CALL(); }
void bm_page_in_stop() { LEAST_CALL(); }
void tex_cache_prune() { LEAST_CALL(); }
void bm_print_bitmaps() { LEAST_CALL(); }

void bm_page_in_texture(int, int) {}
