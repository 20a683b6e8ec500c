/*
 * Each cargo message is a bare LEAST_CALL that uses neither the ship nor the subsystem index.
 */
#include "globalincs/least_calls.h"
#include "network/multimsgs.h"

void send_cargo_revealed_packet(ship*) { LEAST_CALL(); }
void send_subsystem_cargo_revealed_packet(ship*, int) { LEAST_CALL(); }
void send_cargo_hidden_packet(ship*) { LEAST_CALL(); }
void send_subsystem_cargo_hidden_packet(ship*, int) { LEAST_CALL(); }
