// Message definitions of a mission file until the mission runtime reads them: each entry is passed
// over so the sections after it are read in place, and only counted.

#include "globalincs/least_calls.h"
#include "mission/missionmessage.h"
#include "parse/parselo.h"

int Default_command_persona = -1;
int Num_messages = 0;

void message_parse(MessageFormat)
{
	LEAST_CALL();
	required_string("$Name:");
	advance_to_eoln(nullptr);
	while (*Mp != '\0') {
		ignore_white_space();
		if (*Mp == '#' || !strnicmp(Mp, "$Name", 5)) {
			break;
		}
		advance_to_eoln(nullptr);
	}
	++Num_messages;
}

int message_persona_name_lookup(const char* name)
{
	for (size_t i = 0; i < Personas.size(); ++i) {
		if (!stricmp(Personas[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
