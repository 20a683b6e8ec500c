/*
 * An empty snazzy_flush that keeps no mouse state; linking it with snazzyui.cpp would define the
 * function twice.
 */
#include "menuui/snazzyui.h"

void snazzy_flush() {}
