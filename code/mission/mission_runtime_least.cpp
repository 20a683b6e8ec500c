#include "globalincs/least_calls.h"
#include "mission/missionmessage.h"

TQX_vector<Persona> Personas;

void message_send_builtin_to_player(const char* builtin_name, const player*)
{
	least_calls::notef("message_send_builtin %s", builtin_name);
}

