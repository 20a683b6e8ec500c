// Least readers of the mission sections whose modules land later (header extras, variables,
// containers, briefings, players, props, events, goals, waypoints, messages, reinforcements,
// backgrounds, asteroids, music, custom data) and the least post-processing. Each reader takes
// its section header as the file grammar requires and passes over the section's body, so the
// sections after it are read in place.

#include "ai/ai.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "ship/ship.h"

void mission_parse_skip_to_next_section()
{
	while (Mp != nullptr && *Mp != '\0') {
		ignore_white_space();
		if (*Mp == '#' || *Mp == '\0') {
			return;
		}
		advance_to_eoln(nullptr);
	}
}

namespace {
void optional_section(const char* header)
{
	if (optional_string(header)) {
		mission_parse_skip_to_next_section();
	}
}
void required_section(const char* header)
{
	required_string(header);
	mission_parse_skip_to_next_section();
}
} // namespace

void parse_cutscenes(mission*)
{
	optional_section("#Cutscenes");
}
void parse_fiction(mission*)
{
	optional_section("#Fiction Viewer");
}
void parse_cmd_briefs(mission*)
{
	for (int team = 0; team < Num_teams; ++team) {
		optional_section("#Command Briefing");
	}
}
void parse_briefing(mission*)
{
	for (int team = 0; team < Num_teams; ++team) {
		required_section("#Briefing");
	}
}
void parse_debriefing_new(mission*)
{
	for (int team = 0; team < Num_teams; ++team) {
		required_section("#Debriefing_info");
	}
}
void parse_player_info(mission*)
{
	optional_section("#Alternate Types:");
	optional_section("#Callsigns:");
	required_section("#Players");
}
void parse_props(mission*)
{
	optional_section("#Props");
}
void parse_bitmaps(mission*)
{
	required_section("#Background bitmaps");
}
void parse_asteroid_fields(mission*)
{
	optional_section("#Asteroid Fields");
}
void parse_music(mission*)
{
	optional_section("#Music");
}

void mission_parse_reset_team_warning() {}

// Least post-processing: what is present at the start is created and the player's ship found;
// the formula check, AI set-up and the mission-wide counters come with the full form.
bool post_process_mission(mission*)
{
	LEAST_CALL();
	for (auto& counts : Ship_type_counts) {
		counts = ship_counts();
	}
	post_process_ships_wings();

	const ship_registry_entry* entry = ship_registry_get(Player_start_shipname);
	if (Player_starts > 0 || Player_start_shipname[0] != '\0') {
		if (entry == nullptr) {
			Warning(LOCATION, "Player start ship '%s' does not exist!", Player_start_shipname);
			return false;
		}
		if (!entry->has_shipp()) {
			Warning(LOCATION,
			        "Player start ship '%s' was not created at mission start!  If the wing containing the player has a custom arrival cue, the cue must evaluate to true at the beginning of the mission.  Similarly, if the wing arrives from a hangar bay, the mothership must be present at the beginning of the mission.",
			        Player_start_shipname);
			return false;
		}
		Player_start_shipnum = entry->shipnum;
		Player_start_pobject = entry->has_p_objp() ? &Parse_objects[static_cast<size_t>(entry->pobj_num)] : nullptr;
		ship* shipp = entry->shipp();
		Player_obj = &Objects[shipp->objnum];
		Player_ship = shipp;
		Player_ai = &Ai_info[shipp->ai_index];
		if (Player != nullptr) {
			Player->objnum = shipp->objnum;
		}
		Player_obj->flags.set(Object::Object_Flags::Player_ship);
	}

	mission_parse_mark_non_arrivals();
	mission_parse_set_arrival_locations();
	return true;
}

void process_loadout_objects() {}
