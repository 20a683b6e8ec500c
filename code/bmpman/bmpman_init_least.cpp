/*
 * Supplies bodies that do nothing for three bitmap manager calls.
 */
#include "bmpman/bmpman.h"

void bm_set_low_mem(int) {}
void bm_unload_all() {}
void tex_cache_disable_option() {}
