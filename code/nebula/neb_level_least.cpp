/*
 * Stands in for the nebula's level steps with functions that only invoke LEAST_CALL.
 */
#include "nebula/neb.h"

#include "globalincs/least_calls.h"

void neb2_level_init() { LEAST_CALL(); }
void neb2_page_in() { LEAST_CALL(); }
void neb2_level_close() { LEAST_CALL(); }
void volumetrics_level_close() { LEAST_CALL(); }
void neb2_post_level_init(bool) { LEAST_CALL(); }
bool Nebula_sexp_used = false;
