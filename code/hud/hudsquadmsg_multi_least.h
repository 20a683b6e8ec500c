#pragma once

// The network side of player orders: permission, relay to the server and the server's own evaluation.
// Least versions until the multiplayer message layer lands.

class object;
struct ai_info;

// Whether network player player_num may give orders.
bool multi_can_message(int player_num);
// A client's order packet to the server: kind (ship, wing, all fighters, reinforcement), index, order.
void send_player_order_packet(int kind, int index, int command);
// True when the server handled the reply itself and the local one is dropped.
bool multi_msg_eval_ship_squadmsg(int shipnum, int command, ai_info* aif, int player_num);
bool multi_msg_eval_wing_squadmsg(int wingnum, int command, ai_info* aif, int player_num);
