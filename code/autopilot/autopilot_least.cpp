#include "autopilot/autopilot.h"

void NavSystem_Do() {}
