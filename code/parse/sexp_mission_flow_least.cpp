// Least form of "end-mission" until the mission-flow operators land: a single-player mission
// can end itself, so a headless run reaches its debriefing. Fills the operator's slot only when
// no body has claimed it, whatever the order the tables are filled in.

#include "gamesequence/gamesequence.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "parse/sexp.h"
#include "ship/ship.h"

namespace {

bool optional_true(int& n, bool fallback)
{
	if (n < 0) {
		return fallback;
	}
	const bool value = is_sexp_true(n);
	n = CDR_or_none(n);
	return value;
}

int op_end_mission_least(int n, int, int)
{
	LEAST_CALL();
	const bool even_if_dead = optional_true(n, true);
	const bool to_mainhall = optional_true(n, false);
	const bool mainhall_after_debrief = optional_true(n, false);
	if (!even_if_dead && Player_ship != nullptr && Player_ship->flags[Ship::Ship_Flags::Dying]) {
		return SEXP_TRUE;
	}
	The_mission.flags.set(Mission::Mission_Flags::End_to_mainhall, mainhall_after_debrief);
	gameseq_post_event(to_mainhall && !(Game_mode & GM_MULTIPLAYER) ? GS_EVENT_END_GAME : GS_EVENT_DEBRIEF);
	return SEXP_TRUE;
}

struct filler {
	filler()
	{
		auto& slot = Sexp_operator_functions[OP_END_MISSION - FIRST_OP];
		if (slot == nullptr) {
			slot = op_end_mission_least;
		}
	}
} Filler;

} // namespace
