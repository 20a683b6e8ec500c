#include "prop/prop.h"

void prop_init() {}
