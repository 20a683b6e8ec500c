#include "controlconfig/controlsconfig.h"

// Least version until the control layer lands: there is no indicator to show.
void control_check_indicate() {}
