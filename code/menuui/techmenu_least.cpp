#include "menuui/techmenu.h"

void techroom_intel_init() {}
