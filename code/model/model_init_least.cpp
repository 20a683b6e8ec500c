/*
 * Empty bodies let callers of these model hooks link and run.
 */
#include "model/model.h"

void model_init() {}
void model_free_all() {}
void virtual_qmf_init() {}
void glowpoint_init() {}
