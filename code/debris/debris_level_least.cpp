/*
 * Gives debris_init and debris_page_in bodies that make only a LEAST_CALL.
 */
#include "debris/debris.h"

#include "globalincs/least_calls.h"

void debris_init() { LEAST_CALL(); }
void debris_page_in() { LEAST_CALL(); }
