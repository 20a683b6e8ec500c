// The front-end screens until they land: each call is noted and does nothing else.

#include "menuui/barracks.h"
#include "menuui/credits.h"
#include "menuui/mainhall.h"
#include "menuui/playermenu.h"
#include "menuui/readyroom.h"
#include "menuui/techmenu.h"
#include "menuui/trainingmenu.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "globalincs/safe_strings.h"
#include "globalincs/least_calls.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "mission/missioncampaign.h"
#include "vantor2/vantor2.h"

bool Player_select_pilot_just_committed = false;

void barracks_init() { least_calls::note("barracks_init"); }
void barracks_do_frame(float) { least_calls::note("barracks_do_frame"); }
void barracks_close() { least_calls::note("barracks_close"); }
void techroom_init() { least_calls::note("techroom_init"); }
void techroom_do_frame(float) { least_calls::note("techroom_do_frame"); }
void techroom_close() { least_calls::note("techroom_close"); }
void credits_init() { least_calls::note("credits_init"); }
void credits_do_frame(float) { least_calls::note("credits_do_frame"); }
void credits_close() { least_calls::note("credits_close"); }
void sim_room_init() { least_calls::note("sim_room_init"); }
void sim_room_do_frame(float) { least_calls::note("sim_room_do_frame"); }
void sim_room_close() { least_calls::note("sim_room_close"); }
void campaign_room_init() { least_calls::note("campaign_room_init"); }
void campaign_room_do_frame(float) { least_calls::note("campaign_room_do_frame"); }
void campaign_room_close() { least_calls::note("campaign_room_close"); }
// A headless run has nobody in the ready room: it flies the campaign's next mission straight
// away, and quits once the campaign has none left.
void readyroom_continue_campaign()
{
	least_calls::note("readyroom_continue_campaign");
	if (!(Cmdline_benchmark_mode || Cmdline_noninteractive)) {
		return;
	}
	if (Campaign.current_mission < 0 && mission_campaign_next_mission() != 0) {
		mprintf(("Campaign '%s' has no mission left to fly\n", Campaign.name));
		gameseq_post_event(GS_EVENT_QUIT_GAME);
		return;
	}
	const cmission& next = Campaign.missions[static_cast<size_t>(Campaign.current_mission)];
	strcpy_s(Game_current_mission_filename, next.name.c_str());
	Game_mode |= GM_CAMPAIGN_MODE;
	gameseq_post_event(GS_EVENT_START_GAME);
}
void player_select_init() { least_calls::note("player_select_init"); }
void player_select_do() { least_calls::note("player_select_do"); }
void player_select_close() { least_calls::note("player_select_close"); }

void main_hall_init(const TQX_string& main_hall_name)
{
	least_calls::note("main_hall_init " + main_hall_name);
}

// Without a network layer multiplayer can never be entered.
bool main_hall_do_multi_ready()
{
	least_calls::note("main_hall_do_multi_ready");
	return false;
}

// The pilot asked for ("-pilot") is read from its pilot file, or made fresh when it has none,
// so a run that must not wait for a person still has a player to fly.
bool player_select_try_auto_select()
{
	if (!player_select_auto_select_requested()) {
		return false;
	}
	if (Player == nullptr) {
		static player Auto_pilot;
		Auto_pilot = player();
		Player = &Auto_pilot;
	}
	// The game start gives the local record; it is still nobody's until it has a callsign.
	if (Player->callsign[0] == '\0') {
		const char* callsign = Cmdline_pilot != nullptr ? Cmdline_pilot : "Pilot";
		const TQX_string file = TQX_string(callsign) + ".json";
		if (pilotfile_name_is_safe(callsign) && cf_exists_full(file.c_str(), CF_TYPE_PLAYERS)) {
			if (!Pilot.load_player(callsign, Player)) {
				// A fresh pilot of that name would overwrite the player's file at the next save.
				mprintf(("Pilot file '%s' cannot be read; it is kept and no pilot is selected\n", file.c_str()));
				return false;
			}
			mprintf(("Pilot '%s' selected from its pilot file\n", Player->callsign));
		} else {
			strcpy_s(Player->callsign, callsign);
			mprintf(("Pilot '%s' selected without a pilot file\n", Player->callsign));
		}
	}
	return true;
}
