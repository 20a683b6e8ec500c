#include "starfield/starfield.h"

int Nmodel_instance_num = -1;

void stars_init() {}
void stars_close() {}
