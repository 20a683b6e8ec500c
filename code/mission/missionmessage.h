#pragma once

// Built-in messages of the mission runtime.

struct player;

// Sends the built-in message of that name to one player. Least version until the mission runtime
// lands: the send is noted only.
void message_send_builtin_to_player(const char* builtin_name, const player* to);

class ship;
// Built-in message types by their number in the built-in table.
#define MESSAGE_REARM_REQUEST 22
#define MESSAGE_REPAIR_REQUEST 23
#define MESSAGE_ON_WAY 27
#define MESSAGE_ALREADY_ON_WAY 28
#define MESSAGE_REPAIR_DONE 29
#define MESSAGE_REPAIR_ABORTED 30
#define MESSAGE_SUPPORT_KILLED 31
#define MESSAGE_OOPS 34
#define MESSAGE_ANVIL_BRUTE 35
#define MESSAGE_INSTRUCTOR_HIT 40
#define MESSAGE_INSTRUCTOR_ATTACK 41
// Sends a built-in message from sender (null: command) about subject.
void message_send_builtin(int type, ship* sender, ship* subject, int multi_target, int multi_team_filter);

#include "globalincs/pstypes.h"

// A message persona; bit 1 of flags marks a wingman persona.
struct Persona {
	char name[NAME_LENGTH] = {};
	int flags = 0;
};
// The personas of the message table. Least version: empty until the mission runtime lands.
extern TQX_vector<Persona> Personas;
