#include "debris/debris.h"

TQX_vector<debris> Debris;

void debris_delete(object*) {}
void debris_process_post(object*, float) {}
