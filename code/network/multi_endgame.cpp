/*
 * Takes this machine out of a network game and brings the players out of a mission that has ended.
 * multi_quit_game decides whether leaving is allowed, warns the peers where needed and records
 * why; in most cases it just sets a waiting flag. multi_endgame_process, meant to be called
 * repeatedly, acts on that flag: a server first gives its clients time to disconnect, a client
 * goes straight on to multi_endgame_cleanup. The cleanup closes the sockets, posts the next game
 * state, shows the recorded reason and resets the shared state through multi_endgame_init. Socket
 * errors enter by the same route, while the warp-out functions use a player flag of their own.
 */
#include "network/multi_endgame.h"

#include <cstdio>
#include <cstring>

#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "controlconfig/controlsconfig_screen.h"
#include "hud/hudconfig.h"
#include "hud/hudmessage.h"
#include "localization/localize.h"
#include "menuui/optionsmenu.h"
#include "mission/missiongoals_screen.h"
#include "mission/missionhotkey.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_join.h"
#include "network/multimsgs_game.h"
#include "network/multimsgs_io.h"
#include "network/multiui.h"
#include "network/multiutil.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/afterburner.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "popup/popup.h"
#include "vantor2/vantor2.h"

int Multi_endgame_server_waiting = 0;
int Multi_endgame_client_waiting = 0;
// Seconds left of the server's wait for its clients; zero or below means that no countdown is
// running.
float Multi_endgame_server_wait_stamp = -1.0f;
// The three codes keep the reason from multi_quit_game until the cleanup shows it. -1 means none,
// which is how they stay when the player leaves by choice.
int Multi_endgame_notify_code = -1;
int Multi_endgame_error_code = -1;
int Multi_endgame_wsa_error = -1;

namespace {

// Set while multi_endgame_process runs. The waits inside it run further frames, and a nested call
// must not start a second cleanup.
int Multi_endgame_processing = 0;
// Set while multi_quit_game is deciding, because its popup can bring another quit request in.
// Every return after it is set clears it, so multi_endgame_init leaves it alone.
int Multi_quit_game = 0;

constexpr float Server_wait_seconds = 5.0f;

// An English text and the string id that XSTR looks it up by.
struct coded_text {
	const char* text;
	int id;
};

// Ordered by notify code, which starts at 1: code 6 reads index 5, the failed file transfer.
// Moving or inserting an entry changes the message of every code after it.
const coded_text Notify_texts[] = {
    {"You have been kicked", 651},
    {"The server has left the game", 652},
    {"Your mission file has been rejected by the server", 653},
    {"The game has ended while you were ingame joining", 654},
    {"You have waited too long to select a ship", 655},
    {"You were kicked because mission file xfer failed", 998},
    {"You were kicked because you do not have the builtin mission", 999},
    {"You were kicked because you were ingame joining a game that has ended", 1000},
};

// Ordered by error code in the same way, so the entries follow the codes and not the string ids:
// code 9 reads index 8, string 665.
const coded_text Error_texts[] = {
    {"Contact with server has been lost", 656},
    {"Failed to connect to server on reliable socket", 657},
    {"Failed to load mission file properly", 658},
    {"Unable to create ingame join player ship", 659},
    {"Received bogus packet data while ingame joining", 660},
    {"Server transfer failed (obsolete)", 661},
    {"Server encountered errors trying to assign players to ships", 662},
    {"Host has left the game, aborting...", 663},
    {"There was an error receiving the mission file!", 665},
    {"The player wings Alpha, Beta, Gamma, and Zeta must have only 1 wave.  One of these wings currently has more "
     "than 1 wave.",
     987},
    {"All players from team 1 have left the game", 1645},
    {"All players from team 2 have left the game", 1646},
    {"Team captain(s) have left the game, aborting...", 664},
};

bool am_server()
{
	return Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER);
}

bool in_debriefing()
{
	const int state = gameseq_get_state();
	return state == GS_STATE_DEBRIEF || state == GS_STATE_MULTI_DOGFIGHT_DEBRIEF;
}

// The ship must not fly on with the last input once its pilot is gone.
void stop_local_controls()
{
	if (Player == nullptr) {
		return;
	}
	Player->ci = control_info();
	Player->ci.afterburner_stop = 1;
	// The cleared controls are handed to the physics at once, so the ship does not depend on a
	// later control read to lose the old input.
	if (Player_obj != nullptr && Player_obj->type == OBJ_SHIP) {
		physics_read_flying_controls(&Player_obj->orient, &Player_obj->phys_info, &Player->ci, flFrametime);
	}
}

// Adapter giving popup_till_condition the int-returning callback it is passed.
int ok_to_leave_condition()
{
	return multi_endgame_server_ok_to_leave() ? 1 : 0;
}

} // namespace

void multi_endgame_init()
{
	Multi_endgame_server_waiting = 0;
	Multi_endgame_client_waiting = 0;
	Multi_endgame_processing = 0;
	Multi_endgame_server_wait_stamp = -1.0f;
	Multi_endgame_notify_code = -1;
	Multi_endgame_error_code = -1;
	Multi_endgame_wsa_error = -1;
}

bool multi_endgame_ending()
{
	return Multi_endgame_server_waiting || Multi_endgame_client_waiting;
}

// Returns 1 when the quit was carried out or scheduled, or when there is no connected local player
// to take out. It returns 0 when the request was refused, cancelled or absorbed by the debriefing.
// A return of 1 does not mean the game has been left: apart from a client's own choice to leave,
// the cleanup waits for multi_endgame_process.
int multi_quit_game(bool prompt, int notify_code, int err_code, int wsa_error)
{
	if (Multi_quit_game) {
		return 0;
	}
	if (Net_player == nullptr || !MULTI_CONNECTED(*Net_player)) {
		return 1;
	}
	Multi_quit_game = 1;

	if (Game_mode & GM_IN_MISSION) {
		stop_local_controls();
	}

	const bool server = am_server();
	// Neither code given means the player leaves by choice; this is the one branch that may ask
	// first. A quit already waiting is refused here, so the countdown is not restarted.
	if (notify_code == MULTI_END_NOTIFY_NONE && err_code == MULTI_END_ERROR_NONE) {
		if (server ? Multi_endgame_server_waiting : Multi_endgame_client_waiting) {
			Multi_quit_game = 0;
			return 0;
		}
		if (prompt) {
			// The host's leaving ends the game for all, so it is warned; anyone else is asked.
			const bool host = (Net_player->flags & NETINFO_FLAG_GAME_HOST) != 0;
			int flags = 0;
			if ((Game_mode & GM_IN_MISSION) && (host || popupdead_is_active())) {
				flags |= POPUP_FLAG_KEEP_STATE;
			}
			const int choice =
			    host ? popup(flags, 2, XSTR("&Cancel", 504), XSTR("&Ok", 503), "%s",
			                 XSTR("Warning - quitting will end the game for all players!", 647))
			         : popup(flags, 2, XSTR("&No", 506), XSTR("&Yes", 505), "%s",
			                 XSTR("Are you sure you want to quit?", 648));
			// The result is the button's index: 0 is Cancel or No, 1 is Ok or Yes. A negative
			// result counts as a refusal too.
			if (choice <= 0) {
				Multi_quit_game = 0;
				return 0;
			}
		}
		// The server has to stay until its clients have heard the news, so it only starts the
		// wait. A client has nobody to wait for and cleans up immediately.
		if (server) {
			send_netgame_end_error_packet(MULTI_END_NOTIFY_SERVER_LEFT, MULTI_END_ERROR_NONE);
			Multi_endgame_server_waiting = 1;
			Multi_endgame_server_wait_stamp = Server_wait_seconds;
		} else {
			multi_endgame_cleanup();
		}
	} else if (server) {
		// Once a wait is running, a further forced quit changes nothing: the first reason and the
		// remaining time are kept, and the call still returns 1.
		if (!Multi_endgame_server_waiting) {
			if (in_debriefing() && !(Game_mode & GM_STANDALONE_SERVER)) {
				// A hosting server stays in its debriefing and keeps its statistics.
				multi_debrief_server_left();
				multi_display_chat_msg(XSTR("<Team captains have left>", 649), 0, 0);
				Multi_quit_game = 0;
				send_netgame_end_error_packet(notify_code, err_code);
				return 0;
			}
			send_netgame_end_error_packet(notify_code, err_code);
			Multi_endgame_notify_code = notify_code;
			Multi_endgame_error_code = err_code;
			Multi_endgame_wsa_error = wsa_error;
			Multi_endgame_server_waiting = 1;
			Multi_endgame_server_wait_stamp = Server_wait_seconds;
		}
	} else if (!Multi_endgame_client_waiting) {
		if (in_debriefing()) {
			multi_debrief_server_left();
			multi_display_chat_msg(XSTR("<The server has ended the game>", 650), 0, 0);
			cvnet_rel_close_socket(Net_player->reliable_socket);
			Net_player->reliable_socket = 0xFFFFFFFF;
			// Only the networking flag goes. The connected flag stays, so when the player later
			// leaves the debriefing, a new call still passes the connection check at the top.
			Net_player->flags &= ~NETINFO_FLAG_NETWORK_ACTIVE;
			Multi_quit_game = 0;
			return 0;
		}
		Multi_endgame_notify_code = notify_code;
		Multi_endgame_error_code = err_code;
		Multi_endgame_wsa_error = wsa_error;
		Multi_endgame_client_waiting = 1;
	}
	Multi_quit_game = 0;
	return 1;
}

// Carries out a quit that multi_quit_game has scheduled. With a popup open nothing is cleaned up;
// the waiting flag stays set and a later call tries again.
void multi_endgame_process()
{
	if (Multi_endgame_processing) {
		return;
	}
	Multi_endgame_processing = 1;
	multi_endgame_check_for_warpout();
	if (am_server() && Multi_endgame_server_waiting && !popup_active()) {
		if (!multi_endgame_server_ok_to_leave()) {
			if (Game_mode & GM_STANDALONE_SERVER) {
				// There is no popup to keep a standalone server's frames going, so the loop runs
				// them itself. Setting the frame time each round is also what moves the countdown
				// on: at 0.1 second a frame, the 5 seconds last about 50 rounds.
				while (!multi_endgame_server_ok_to_leave()) {
					game_set_frametime(gameseq_get_state());
					game_do_state_common(gameseq_get_state());
				}
			} else {
				popup_till_condition(ok_to_leave_condition, XSTR("&Cancel", 645), "%s",
				                     XSTR("Waiting for clients to disconnect", 646));
			}
		}
		// Reached however the wait ended, including by the popup's Cancel button, so Cancel cuts
		// the wait short and does not call off the quit.
		multi_endgame_cleanup();
	} else if (!am_server() && Multi_endgame_client_waiting && !popup_active()) {
		multi_endgame_cleanup();
	}
	Multi_endgame_processing = 0;
}

// Not a plain query: each call takes one frame time off the countdown, so call it once a frame. It
// returns true on the call that brings the countdown to zero; otherwise the answer depends on
// whether any other player is still connected.
bool multi_endgame_server_ok_to_leave()
{
	if (Multi_endgame_server_wait_stamp > 0.0f) {
		Multi_endgame_server_wait_stamp -= flFrametime;
		if (Multi_endgame_server_wait_stamp <= 0.0f) {
			return true;
		}
	}
	for (const net_player& np : Net_players) {
		if (&np != Net_player && MULTI_CONNECTED(np)) {
			return false;
		}
	}
	return true;
}

// Order matters here. The leave packet is queued and the buffers are sent while the sockets are
// still open; only then are flags cleared, sockets closed and slots deleted.
void multi_endgame_cleanup()
{
	hud_config_as_player();
	send_leave_game_packet();
	multi_io_send_buffered_packets();

	const bool standalone = (Game_mode & GM_STANDALONE_SERVER) != 0;
	// A standalone server keeps its own flags, since it does not leave but resets itself further
	// down.
	if (!standalone && Net_player != nullptr) {
		Net_player->flags &= ~(NETINFO_FLAG_CONNECTED | NETINFO_FLAG_NETWORK_ACTIVE);
	}
	for (net_player& np : Net_players) {
		cvnet_rel_close_socket(np.reliable_socket);
		np.reliable_socket = 0xFFFFFFFF;
	}
	// The test still works after the flags were cleared above, because the master flag was not
	// among them. The server's own slot is kept.
	if (am_server()) {
		for (int i = 0; i < MAX_PLAYERS; ++i) {
			if (&Net_players[i] != Net_player) {
				delete_player(i, -1);
			}
		}
	}
	if (gameseq_get_state() == GS_STATE_MULTI_PAUSED) {
		gameseq_pop_state();
	}

	if (standalone) {
		multi_standalone_reset_all();
	} else {
		if (Player != nullptr) {
			Player->flags |= PLAYER_FLAGS_IS_MULTI;
		}
		gameseq_post_event(Multi_options_g.kvn ? GS_EVENT_KVN : GS_EVENT_MULTI_JOIN_GAME);
		if (Multi_endgame_notify_code != -1 || Multi_endgame_error_code != -1) {
			multi_endgame_popup(Multi_endgame_notify_code, Multi_endgame_error_code, Multi_endgame_wsa_error);
		}
	}
	// Must follow the popup, which needs the codes this resets. Until here the waiting flags also
	// keep multi_endgame_ending true.
	multi_endgame_init();
	multi_common_unload_palette();
}

// A notify code takes precedence; the error code is read only when the notify code is -1. Codes
// outside the tables add no text, so the result may be empty or hold just the socket error line.
// The text lives in a static buffer that the next call overwrites.
const char* multi_endgame_popup_text(int notify_code, int error_code, int wsa_error)
{
	static char text[512];
	text[0] = '\0';
	if (wsa_error != -1) {
		std::snprintf(text, sizeof text, "WSAERROR : %d\n\n", wsa_error);
	}
	const coded_text* entry = nullptr;
	if (notify_code == -1) {
		if (error_code >= 1 && error_code <= static_cast<int>(sizeof Error_texts / sizeof Error_texts[0])) {
			entry = &Error_texts[error_code - 1];
		}
	} else if (notify_code >= 1 && notify_code <= static_cast<int>(sizeof Notify_texts / sizeof Notify_texts[0])) {
		entry = &Notify_texts[notify_code - 1];
	}
	if (entry != nullptr) {
		const size_t used = std::strlen(text);
		std::snprintf(text + used, sizeof text - used, "%s", XSTR(entry->text, entry->id));
		if (notify_code == MULTI_END_NOTIFY_KICKED_CANT_XFER) {
			const size_t now = std::strlen(text);
			std::snprintf(text + now, sizeof text - now, " %s", Game_current_mission_filename);
		}
	}
	return text;
}

// If a popup is already up, it is closed and this message is not shown.
void multi_endgame_popup(int notify_code, int error_code, int wsa_error)
{
	if (popup_active()) {
		popup_kill_any_active();
		return;
	}
	const int flags = wsa_error != -1 ? POPUP_FLAG_TITLE_RED : 0;
	popup(flags, 1, XSTR("&Ok", 503), "%s", multi_endgame_popup_text(notify_code, error_code, wsa_error));
}

// Sorts errors on a reliable socket into those that end a connection and those that are only
// logged. 108 logs its own line and is then handled like 103 and 104.
void multi_eval_socket_error(unsigned int sock, int error)
{
	switch (error) {
	case 88:
		nprintf(("Network", "Socket connection terminated and/or nonexistent, bailing..\n"));
		return;
	case 108:
		nprintf(("Network", "Received WSAESHUTDOWN on client socket. Cool.\n"));
		[[fallthrough]];
	case 103:
	case 104:
		// For the server a lost socket costs one player, found by the socket. For a client it is
		// the link to the server, so the whole game is given up, without a prompt.
		if (am_server()) {
			nprintf(("Network", "pitching player because drop on reliable socket\n"));
			const int slot = find_player_socket(sock);
			if (slot >= 0) {
				delete_player(slot, -1);
			}
		} else {
			nprintf(("Network", "Communications to server lost -- quitting game\n"));
			multi_quit_game(false, MULTI_END_NOTIFY_NONE, MULTI_END_ERROR_CONTACT_LOST);
		}
		return;
	default:
		nprintf(("Network", "Error %d received on reliable socket -- ignoring\n", error));
		return;
	}
}

// ---- The end of a mission -----------------------------------------------------------------------

void multi_handle_sudden_mission_end()
{
	// A standalone server types no chat.
	if (am_server() && Net_player != nullptr && !(Net_player->flags & NETINFO_FLAG_GAME_HOST) &&
	    (Game_mode & GM_MULTIPLAYER)) {
		// A server that is not also the game's host stops here; hosting servers and clients go on
		// to the flush.
		return;
	}
	multi_msg_text_flush();
}

// Sends every connected player's ship into warp and the local player either into warp or straight
// to the debriefing. The warped-out flag makes it run once: later calls return at the top until
// the flag is cleared.
void multi_warpout_all_players()
{
	if (Net_player == nullptr || (Net_player->flags & NETINFO_FLAG_WARPED_OUT)) {
		return;
	}
	if (!(Game_mode & GM_STANDALONE_SERVER) && Player_obj != nullptr) {
		afterburners_stop(Player_obj);
	}
	for (net_player& np : Net_players) {
		if (&np == Net_player || !MULTI_CONNECTED(np) || np.m_player == nullptr) {
			continue;
		}
		const int objnum = np.m_player->objnum;
		if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP) {
			continue;
		}
		object* objp = &Objects[objnum];
		// Without collisions the departing ships cannot hit anything, or each other, on their way
		// out.
		obj_set_flags(objp, objp->flags - Object::Object_Flags::Collides);
		shipfx_warpout_start(objp);
	}
	Net_player->flags |= NETINFO_FLAG_WARPED_OUT;

	const bool watching = (Net_player->flags & (NETINFO_FLAG_IS_OBSERVER | NETINFO_FLAG_RESPAWNING)) != 0;
	// Counts as able to warp when there is no valid local ship to check; only a real ship that
	// fails the full check is held back.
	const bool can_warp = Player_obj == nullptr || Player_obj->type != OBJ_SHIP || Player_obj->instance < 0 ||
	                      Player_obj->instance >= MAX_SHIPS || ship_can_warp_full_check(&Ships[Player_obj->instance]);
	if (!watching && can_warp) {
		if (Player_obj != nullptr) {
			obj_set_flags(Player_obj, Player_obj->flags - Object::Object_Flags::Collides);
			Player_obj->phys_info.flags &= ~PHYS_GLIDING;
		}
		gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_START_FORCED);
		return;
	}
	// Observers, respawning players and ships unable to warp have no warp-out to play, so they go
	// directly to the debriefing that fits the game type.
	multi_handle_sudden_mission_end();
	gameseq_post_event((Netgame.type_flags & NETGAME_TYPE_DOGFIGHT) ? GS_EVENT_MULTI_DOGFIGHT_DEBRIEF : GS_EVENT_DEBRIEF);
}

// Catches players who were marked as warped out but cannot fly the warp: those in the death popup,
// respawning or observing. Once the game state is endgame or debriefing, it closes what they have
// open and sends them to the debriefing.
void multi_endgame_check_for_warpout()
{
	if (Net_player == nullptr || !(Net_player->flags & NETINFO_FLAG_WARPED_OUT) || !(Game_mode & GM_IN_MISSION) ||
	    (Netgame.game_state != NETGAME_STATE_ENDGAME && Netgame.game_state != NETGAME_STATE_DEBRIEF)) {
		return;
	}
	const bool stuck = popupdead_is_active() || (Net_player->flags & (NETINFO_FLAG_RESPAWNING | NETINFO_FLAG_IS_OBSERVER));
	if (!stuck) {
		return;
	}
	multi_handle_state_special();
	send_debrief_event();
	multi_msg_text_flush();
}

// Closes popups and then walks the whole state stack, not just the top, since a screen such as the
// options menu may lie beneath another. Each screen is left through its own exit function.
void multi_handle_state_special()
{
	popup_kill_any_active();
	if (popupdead_is_active()) {
		popupdead_close();
	}
	multi_pinfo_popup_kill();
	for (int depth = 0; depth <= gameseq_get_depth(); ++depth) {
		switch (gameseq_get_state(depth)) {
		case GS_STATE_OPTIONS_MENU:
			options_cancel_exit();
			break;
		case GS_STATE_HUD_CONFIG:
			hud_config_cancel(true);
			break;
		case GS_STATE_CONTROL_CONFIG:
			control_config_cancel_exit(false);
			break;
		case GS_STATE_MISSION_LOG_SCROLLBACK:
			hud_scrollback_exit();
			break;
		case GS_STATE_SHOW_GOALS:
			mission_goal_exit();
			break;
		case GS_STATE_HOTKEY_SCREEN:
			mission_hotkey_exit();
			break;
		case GS_STATE_MULTI_PAUSED:
			gameseq_pop_state();
			break;
		default:
			break;
		}
	}
}
