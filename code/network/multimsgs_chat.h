#pragma once

// Chat lines through the server, and plain HUD texts from it.

#include "globalincs/pstypes.h"

struct header;

#define CHAT_MODE_ALL 0
#define CHAT_MODE_FRIENDLY 1
#define CHAT_MODE_HOSTILE 2
#define CHAT_MODE_TARGET 3
#define CHAT_MODE_EXPR 4

void process_game_chat_packet(ubyte* data, header* hinfo);
void send_hud_msg_to_all(const char* msg);
void process_hud_message(ubyte* data, header* hinfo);
