#include "network/stand_gui.h"

void std_init_standalone() {}
void std_deinit_standalone() {}
