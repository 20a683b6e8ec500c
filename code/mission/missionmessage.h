#pragma once

// Built-in messages of the mission runtime.

struct player;

// Sends the built-in message of that name to one player. Least version until the mission runtime
// lands: the send is noted only.
void message_send_builtin_to_player(const char* builtin_name, const player* to);

#include "globalincs/pstypes.h"

// A message persona; bit 1 of flags marks a wingman persona.
struct Persona {
	char name[NAME_LENGTH] = {};
	int flags = 0;
};
// The personas of the message table. Least version: empty until the mission runtime lands.
extern TQX_vector<Persona> Personas;
