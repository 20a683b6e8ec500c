#pragma once

// Built-in messages of the mission runtime.

struct player;

// Sends the built-in message of that name to one player. Least version until the mission runtime
// lands: the send is noted only.
void message_send_builtin_to_player(const char* builtin_name, const player* to);
