// What the loadout screens ask of multiplayer team selection and the loadout packets until those
// land: every slot is open to its player, nothing is locked, and each send is noted.

#include "missionui/loadout_exchange.h"
#include "globalincs/least_calls.h"

int multi_ts_disabled_slot(int, int) { return 0; }
int multi_ts_disabled_high_slot(int, int) { return 0; }
int multi_ts_is_locked() { return 0; }
void multi_ts_commit_pressed() { least_calls::note("multi_ts_commit_pressed"); }
void multi_ts_lock_pressed() { least_calls::note("multi_ts_lock_pressed"); }
void send_wss_request_packet(short, int, int, int, int, int, int, int, int) { least_calls::note("send_wss_request_packet"); }
void send_wss_update_packet(int, const ubyte*, int) { least_calls::note("send_wss_update_packet"); }
