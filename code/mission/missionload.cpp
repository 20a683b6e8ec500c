// Loading a mission by name, and the list of recently played missions.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "controlconfig/controlsconfig.h"
#include "events/events.h"
#include "hud/hudparse.h"
#include "mission/missionload.h"
#include "missionui/missionshipchoice.h"
#include "mod_table/mod_table.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"

char Recent_missions[MAX_RECENT_MISSIONS][NAME_LENGTH];
int Num_recent_missions = 0;

// The cut is made at the last dot. The name is lowered here but the list is not, so an entry of
// Ignored_missions can match just when it is in lower case itself.
bool mission_is_ignored(const char* filename)
{
	TQX_string name = filename;
	const size_t dot = name.find_last_of('.');
	if (dot != TQX_string::npos) {
		name.resize(dot);
	}
	std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(tolower(c)); });
	return std::find(Ignored_missions.begin(), Ignored_missions.end(), name) != Ignored_missions.end();
}

// Builds the new list in a local copy: this name first, then the older ones in their order,
// without an earlier entry that differs at most in case. With A, B, C stored, playing B gives B,
// A, C. A full list loses its oldest name when a new one comes in.
void ml_update_recent_missions(const char* filename)
{
	const char* slash = strrchr(filename, '/');
	char name[NAME_LENGTH];
	strncpy_s(name, slash != nullptr ? slash + 1 : filename, NAME_LENGTH - 1);

	char updated[MAX_RECENT_MISSIONS][NAME_LENGTH];
	strcpy_s(updated[0], name);
	int count = 1;
	for (int i = 0; i < Num_recent_missions && count < MAX_RECENT_MISSIONS; ++i) {
		if (stricmp(Recent_missions[i], name) != 0) {
			strcpy_s(updated[count++], Recent_missions[i]);
		}
	}
	std::memcpy(Recent_missions, updated, sizeof(updated));
	Num_recent_missions = count;
}

bool mission_load(const char* filename)
{
	tracing::complete::ScopedCompleteEvent trace_scope(tracing::LoadMissionLoad);
	// A caller may pass null to load the name already in the global buffer, or that buffer itself;
	// neither needs a copy.
	if (filename != nullptr && filename != Game_current_mission_filename) {
		strncpy_s(Game_current_mission_filename, filename, sizeof(Game_current_mission_filename) - 1);
	}
	const char* name = filename != nullptr ? filename : Game_current_mission_filename;
	mprintf(("MISSION LOAD: '%s'\n", name));
	events::GameMissionLoad(name);

	char base[256];
	// Five bytes stay free: four for the extension added below and one for the terminator.
	strncpy_s(base, name, sizeof(base) - 5);
	if (char* dot = strrchr(base, '.')) {
		mprintf(("Hmmm... Extension passed to mission_load...\n"));
		*dot = '\0';
	}
	if (mission_is_ignored(base)) {
		mprintf(("MISSION LOAD: Tried to load an ignored mission!  Aborting...\n"));
		return false;
	}
	strcat_s(base, ".vt2");
	if (!parse_main(base)) {
		return false;
	}
	if (Select_default_ship) {
		create_default_player_ship();
	}
	// An ignored mission or one that failed to parse has returned by now and stays out of the
	// recent list.
	ml_update_recent_missions(name);
	control_reset_hook();
	init_hud();
	return true;
}
