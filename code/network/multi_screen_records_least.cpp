// The multiplayer screens' records and the routines the scripted screens call, until the screens
// land: the records change as the screens would change them, anything the screens would send or
// show is noted.

#include "network/multi_screen_records.h"

#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/least_calls.h"
#include "localization/localize.h"
#include "network/multi_endgame.h"
#include "network/multi_options.h"
#include "network/multimsgs_game.h"
#include "network/multiui.h"
#include "object/object.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

#include <algorithm>
#include <cstring>

// Holds the state shared by the multiplayer screens and the calls that move it along. A choice
// that belongs to the session, such as the mission, a team or the start countdown, takes effect on
// the master; elsewhere at most a request is noted. The in-mission join is a sequence: its init
// clears the choice and starts the deadline, the availability pass fills the ship list, a
// selection stores an index into it, and accept checks that index.
char Multi_common_notify_text[MULTI_COMMON_NOTIFY_LEN] = {};
char Multi_common_all_text[MULTI_COMMON_TEXT_LEN] = {};

std::vector<active_game_entry> Active_games;
int Multi_join_selected_item = -1;
UI_TIMESTAMP Multi_join_sent_stamp;

netgame_info* Multi_sg_netgame = &Netgame;

// -1 means that no countdown has started. Once started it runs from 5 down to 0 and stays there
// until multi_sync_init puts it back.
int Multi_sync_countdown = -1;

// Object numbers, not ship numbers; Ingame_selected is an index into this list.
std::vector<int> Ingame_ship_choices;
multi_df_score Multi_df_score[MAX_PLAYERS];
int Multi_df_score_count = 0;

namespace {
UI_TIMESTAMP Ingame_join_deadline;
int Ingame_selected = -1;
bool Ingame_request_pending = false;
UI_TIMESTAMP Sync_countdown_step;
} // namespace

void multi_common_add_notify(const char* text)
{
	// A null text clears the line. strncpy writes no terminator when the text fills the space, so
	// the last byte is set by hand.
	strncpy(Multi_common_notify_text, text != nullptr ? text : "", MULTI_COMMON_NOTIFY_LEN - 1);
	Multi_common_notify_text[MULTI_COMMON_NOTIFY_LEN - 1] = '\0';
}

const color* multi_common_chat_color(int)
{
	return &Color_text_normal;
}

void multi_join_game_set_status_text(const active_game* ag, TQX_string& out)
{
	// Only bits 3 to 7 are compared, and as one value, so flags outside them have no effect and a
	// mixture that equals none of the cases shows as Unknown.
	switch (ag->flags & 0xF8) {
	case GAME_STATUS_FORMING:
		out = XSTR("Forming", 764);
		break;
	case GAME_STATUS_BRIEFING:
		out = XSTR("Briefing", 765);
		break;
	case GAME_STATUS_DEBRIEF:
		out = XSTR("Debrief", 766);
		break;
	case GAME_STATUS_PAUSED:
		out = XSTR("Paused", 767);
		break;
	case GAME_STATUS_IN_MISSION:
		out = XSTR("Playing", 768);
		break;
	default:
		out = XSTR("Unknown", 769);
		break;
	}
}

void multi_join_game_set_speed_text(const active_game* ag, int& con_type, TQX_string& out)
{
	static const char* const labels[] = {"< 56k", "56k", "isdn", "cable", "t1/adsl+"};
	// Bits 12 to 14 hold the type. Three bits can reach 7 but there are five labels, so 5 to 7
	// become 0 before the lookup: flags of 0x3000 give 3 and "cable", 0x6000 gives 6 and therefore
	// "< 56k".
	con_type = (ag->flags >> 12) & 0x7;
	if (con_type > 4) {
		con_type = 0;
	}
	out = labels[con_type];
}

void multi_join_send_join_request(bool as_observer)
{
	if (Multi_join_selected_item < 0 || Multi_join_selected_item >= static_cast<int>(Active_games.size())) {
		return;
	}
	least_calls::notef("multi_join_send_join_request %s", as_observer ? "observer" : "player");
	Multi_join_sent_stamp = ui_timestamp(10000);
	multi_common_add_notify(XSTR("Sending join request...", 716));
}

void multi_join_create_game()
{
	least_calls::note("multi_join_create_game");
}

void multi_create_list_set_item(int abs_index, int mode)
{
	const auto& list = mode == 1 ? Multi_create_campaign_list : Multi_create_mission_list;
	if (abs_index < 0 || abs_index >= static_cast<int>(list.size())) {
		return;
	}
	// Past this point Netgame is changed, which is left to the master; another machine returns
	// with its own copy as it was.
	if (!MULTIPLAYER_MASTER) {
		least_calls::notef("multi_create_list_set_item request %d %d", abs_index, mode);
		return;
	}
	const multi_create_info& item = list[abs_index];
	char* dest = mode == 1 ? Netgame.campaign_name : Netgame.mission_name;
	strncpy(dest, item.filename, MAX_GAMENAME_LEN);
	dest[MAX_GAMENAME_LEN] = '\0';
	// The first matching bit decides, so 0x30 gives a dogfight and not a team game. With none of
	// the three bits set, the former type stays.
	if (item.flags & 0x20) {
		Netgame.type_flags = NETGAME_TYPE_DOGFIGHT;
	} else if (item.flags & 0x10) {
		if (!(Netgame.type_flags & NETGAME_TYPE_WINGLADDER)) {
			Netgame.type_flags = NETGAME_TYPE_TEAM;
		}
	} else if (item.flags & 0x08) {
		Netgame.type_flags = NETGAME_TYPE_COOP;
	}
	Netgame.respawn = item.respawn;
	least_calls::notef("multi_create_list_set_item %d %d", abs_index, mode);
}

bool multi_create_ok_to_commit(int index)
{
	return index >= 0;
}

void multi_create_accept_hit(int campaign_mode, int index)
{
	least_calls::notef("multi_create_accept_hit %d %d", campaign_mode, index);
}

bool multi_is_item_builtin_quorvel(const char*)
{
	// No built-in mission table lists any file yet.
	return false;
}

void multi_ho_set_skill_level(int level)
{
	// Team and NETGAME_TYPE_WINGLADDER games are held at level 2 whatever level is asked for.
	Game_skill_level = (Netgame.type_flags & (NETGAME_TYPE_TEAM | NETGAME_TYPE_WINGLADDER)) ? 2 : level;
}

void multi_ho_apply_options()
{
	least_calls::note("multi_ho_apply_options");
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_GAME_HOST)) {
		multi_options_update_netgame();
	}
}

const char* multi_sync_get_state_string(const net_player* player)
{
	struct state_text {
		int state;
		const char* text;
		int id;
	};
	static const state_text texts[] = {
	    {NP_STATE_JOINING, "Joining", 806},
	    {NP_STATE_JOINED, "Joined", 807},
	    {NP_STATE_MISSION_LOADING, "Mission Loading", 802},
	    {NP_STATE_MISSION_LOADED, "Mission Loaded", 813},
	    {NP_STATE_BRIEFING, "Briefing", 765},
	    {NP_STATE_SHIP_SELECT, "Ship Select", 809},
	    {NP_STATE_WEAPON_SELECT, "Weapon Select", 810},
	    {NP_STATE_DATA_LOAD, "Data loading", 814},
	    {NP_STATE_WAITING, "Waiting", 811},
	    {NP_STATE_SLOT_ACK, "Slot Ack", 808},
	    {NP_STATE_IN_MISSION, "In Mission", 812},
	    {NP_STATE_INGAME_SHIPS, "Ingame Ships Packet Ack", 816},
	    {NP_STATE_INGAME_WINGS, "Ingame Wings Packet Ack", 817},
	    {NP_STATE_INGAME_RPTS, "Ingame Respawn Points Ack", 818},
	    {NP_STATE_INGAME_SHIP_SELECT, "Ingame Ship Select", 803},
	    {NP_STATE_DEBRIEF, "Debriefing", 804},
	    {NP_STATE_MISSION_SYNC, "Mission Sync", 805},
	    {NP_STATE_HOST_SETUP, "Host setup", 824},
	    {NP_STATE_READY_TO_ENTER, "Ready To Enter Mission", 815},
	    {NP_STATE_INGAME_WEAPON_SLOTS, "Ingame Weapon Slots Ack", 819},
	    {NP_STATE_POST_DATA_ACK, "Post Briefing Data Block Ack", 820},
	    {NP_STATE_WSS_ACK, "Weapon Slots Ack", 823},
	    {NP_STATE_FLAGS_ACK, "Flags Ack", 821},
	    {NP_STATE_TRACKER_STATS, "Corvask Online Stats Updating", 822},
	    {NP_STATE_MISSION_XFER, "Mission file xfer", 829},
	    {NP_STATE_DEBRIEF_ACCEPT, "Debrief accept", 825},
	    {NP_STATE_DEBRIEF_REPLAY, "Debrief replay", 826},
	    {NP_STATE_CAMPAIGN_POOL_ACK, "Campaign ship/weapon ack", 827},
	    {NP_STATE_CUTSCENE, "Cutscene", -1},
	    {NP_STATE_FICTION_VIEWER, "Fiction Viewer", -1},
	    {NP_STATE_CMD_BRIEF, "Command Briefing", -1},
	    {NP_STATE_RED_ALERT, "Red Alert", -1},
	};
	for (const state_text& t : texts) {
		if (t.state == player->state) {
			// An id of -1 marks a text without a translation entry, which is returned as it
			// stands: NP_STATE_CUTSCENE gives "Cutscene" without a call to XSTR.
			return t.id >= 0 ? XSTR(t.text, t.id) : t.text;
		}
	}
	nprintf(("Network", "Unhandled player state : %d !\n", player->state));
	return XSTR("Unknown", 433);
}

void multi_team_set_team(net_player* pl, int team)
{
	if (MULTIPLAYER_MASTER) {
		pl->p_info.team = team;
		pl->flags |= NETINFO_FLAG_TEAM_LOCKED;
		least_calls::notef("multi_team_set_team %d", team);
	} else {
		least_calls::notef("multi_team_set_team request %d", team);
	}
}

void multi_sync_init(bool)
{
	least_calls::note("multi_sync_init");
	Multi_sync_countdown = -1;
}

void multi_sync_do()
{
	least_calls::note("multi_sync_do");
	// Testing the count first keeps the stamp from being read before a countdown has set it. Each
	// step restarts the stamp from the present, so a late call still takes off one second and no
	// more.
	if (Multi_sync_countdown > 0 && ui_timestamp_elapsed(Sync_countdown_step)) {
		--Multi_sync_countdown;
		Sync_countdown_step = ui_timestamp(1000);
		least_calls::notef("multi_sync countdown %d", Multi_sync_countdown);
	}
}

void multi_sync_close(bool) { least_calls::note("multi_sync_close"); }

void multi_sync_start_countdown()
{
	// A count of 0 also blocks a new start, so a finished countdown is not repeated until
	// multi_sync_init has run.
	if (Multi_sync_countdown >= 0 || !(Game_mode & GM_MULTIPLAYER) || Net_player == nullptr) {
		return;
	}
	// The master is tested first, so a machine that is both master and host starts the countdown
	// itself; a host that is not the master notes a request.
	if (Net_player->flags & NETINFO_FLAG_AM_MASTER) {
		gamesnd_play_iface(InterfaceSounds::COMMIT_PRESSED);
		Multi_sync_countdown = 5;
		Sync_countdown_step = ui_timestamp(1000);
		least_calls::note("multi_sync countdown 5");
	} else if (Net_player->flags & NETINFO_FLAG_GAME_HOST) {
		least_calls::note("multi_sync countdown request");
	}
}

void multi_ingame_select_init(bool)
{
	least_calls::note("multi_ingame_select_init");
	Ingame_ship_choices.clear();
	Ingame_selected = -1;
	Ingame_request_pending = false;
	Ingame_join_deadline = ui_timestamp(MULTI_INGAME_JOIN_SECONDS * 1000);
}
void multi_ingame_select_do() { least_calls::note("multi_ingame_select_do"); }
void multi_ingame_select_close() { least_calls::note("multi_ingame_select_close"); }

void multi_ingame_join_calc_avail(bool)
{
	Ingame_ship_choices.clear();
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		const object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || !objp->flags[Object::Object_Flags::Could_be_player]) {
			continue;
		}
		const ship* shipp = &Ships[objp->instance];
		if (shipp->is_dying_or_departing()) {
			continue;
		}
		Ingame_ship_choices.push_back(so->objnum);
	}
}

int multi_ingame_handle_timeout(bool)
{
	// A deadline that was never set counts as expired. The result is in whole seconds rounded
	// down, so 1500 ms left gives 1, and 0 is returned during the last second as well as after
	// quitting.
	if (!Ingame_join_deadline.isValid() || ui_timestamp_elapsed(Ingame_join_deadline)) {
		multi_quit_game(false, MULTI_END_NOTIFY_INGAME_TIMEOUT);
		return 0;
	}
	return ui_timestamp_until(Ingame_join_deadline) / 1000;
}

bool multi_ingame_join_accept(bool)
{
	if (Netgame.game_state == NETGAME_STATE_PAUSED || Ingame_request_pending || Ingame_selected < 0 ||
	    Ingame_selected >= static_cast<int>(Ingame_ship_choices.size())) {
		return false;
	}
	// Stays set until multi_ingame_select_init runs, so a second accept in the same visit returns
	// false.
	Ingame_request_pending = true;
	least_calls::notef("multi_ingame_join_accept %d", Ingame_ship_choices[Ingame_selected]);
	return true;
}

void multi_ingame_set_selected(int index)
{
	// The bound here is MAX_PLAYERS and not the list's present length; multi_ingame_join_accept
	// makes that check. An index outside the bound leaves the former selection.
	if (index >= 0 && index < MAX_PLAYERS) {
		Ingame_selected = index;
	}
}

void multi_df_debrief_init(bool)
{
	least_calls::note("multi_df_debrief_init");
	Multi_df_score_count = 0;
	for (int i = 0; i < MAX_PLAYERS; ++i) {
		const net_player& np = Net_players[i];
		// Left out are empty slots, a master that is not also the host, and observers without
		// NETINFO_FLAG_OBS_PLAYER. The m_player test has to come before the copy below, which
		// reads through it.
		if (!MULTI_CONNECTED(np) || np.m_player == nullptr ||
		    ((np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST)) ||
		    ((np.flags & NETINFO_FLAG_OBSERVER) && !(np.flags & NETINFO_FLAG_OBS_PLAYER))) {
			continue;
		}
		// One row at most per slot keeps the count within MAX_PLAYERS. Rows are packed: if slot 1
		// is skipped, slot 2 fills row 1, and np_index keeps the 2 that leads back to the player.
		multi_df_score& s = Multi_df_score[Multi_df_score_count++];
		strncpy(s.callsign, np.m_player->callsign, CALLSIGN_LEN);
		s.callsign[CALLSIGN_LEN] = '\0';
		s.stats = np.m_player->stats;
		s.np_index = i;
	}
}
void multi_df_debrief_do() { least_calls::note("multi_df_debrief_do"); }
void multi_df_debrief_close(bool) { least_calls::note("multi_df_debrief_close"); }
