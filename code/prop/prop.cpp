#include "prop/prop.h"

void prop_delete(object*) {}
