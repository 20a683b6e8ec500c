/*
 * Each model entry point here does nothing beyond running LEAST_CALL.
 */
#include "model/model.h"

#include "globalincs/least_calls.h"

void model_page_in_start() { LEAST_CALL(); }
void model_page_in_stop() { LEAST_CALL(); }
void model_instance_free_all() { LEAST_CALL(); }
