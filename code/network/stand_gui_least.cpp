#include "network/stand_gui.h"

void std_multi_set_standalone_missiontime(float) {}

void std_init_standalone() {}
void std_deinit_standalone() {}
void std_update_player_ping(net_player*) {}
