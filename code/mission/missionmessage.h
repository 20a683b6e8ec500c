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

// Where a message definition is read from.
enum class MessageFormat { VT1_MISSION = 0, VT2_MISSION = 1, TABLED = 2 };
// Reads one message definition at the parse position and appends it to the mission's messages.
void message_parse(MessageFormat format);
// The index of the first persona of that name (any case), or -1.
int message_persona_name_lookup(const char* name);
// The persona command messages speak with; -1 until the message table sets it.
extern int Default_command_persona;
// Messages of the mission's own, read from its #Messages section.
extern int Num_messages;
