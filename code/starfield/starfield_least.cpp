#include "starfield/starfield.h"

int Nmodel_instance_num = -1;
