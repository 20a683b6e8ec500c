/*
 * Turns each game event into a change of game state. A table handles the events that need one
 * transition and nothing else; the rest go through a switch whose cases add checks and side
 * effects. The player's warp-out is a sequence spread over several events, held together by the
 * player's control mode, the saved viewer mode and Warpout_forced. Some follow-up steps are posted
 * as new events, so a handler can return before its final result is in place.
 */
#include "camera/camera.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/eventmusic.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "io/timer.h"
#include "menuui/mainhall.h"
#include "menuui/playermenu.h"
#include "menuui/readyroom.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "playerman/player.h"
#include "scripting/global_hooks.h"
#include "ship/shipfx.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"

// Set to 1 by a quick start and to 0 by a normal one, in both cases before the next state or event
// is requested.
int Select_default_ship = 0;
float Start_time = 0.0f;
// While this is nonzero, warpout_stop refuses to end the warp-out.
int Warpout_forced = 0;
sound_handle Warpout_sound;
float Warpout_time = 0.0f;

namespace {
// SET replaces the current state. PUSH puts the new one on top, so that GS_EVENT_PREVIOUS_STATE
// can return to the one below; use it for screens that must come back to where they were opened.
// The first row with a matching event wins, and an event listed in the table does not reach the
// switch in game_process_event.
struct event_row {
	int event;
	enum { SET, PUSH } action;
	int state;
};

// Events whose whole handling is one transition.
const event_row Transitions[] = {
	{GS_EVENT_MAIN_MENU, event_row::SET, GS_STATE_MAIN_MENU},
	{GS_EVENT_PAUSE_GAME, event_row::PUSH, GS_STATE_GAME_PAUSED},
	{GS_EVENT_OPTIONS_MENU, event_row::PUSH, GS_STATE_OPTIONS_MENU},
	{GS_EVENT_BARRACKS_MENU, event_row::SET, GS_STATE_BARRACKS_MENU},
	{GS_EVENT_TRAINING_MENU, event_row::SET, GS_STATE_TRAINING_MENU},
	{GS_EVENT_TECH_MENU, event_row::SET, GS_STATE_TECH_MENU},
	{GS_EVENT_LOAD_MISSION_MENU, event_row::SET, GS_STATE_LOAD_MISSION_MENU},
	{GS_EVENT_SHIP_SELECTION, event_row::SET, GS_STATE_SHIP_SELECT},
	{GS_EVENT_START_BRIEFING, event_row::SET, GS_STATE_BRIEFING},
	{GS_EVENT_DEBUG_PAUSE_GAME, event_row::PUSH, GS_STATE_DEBUG_PAUSED},
	{GS_EVENT_HUD_CONFIG, event_row::PUSH, GS_STATE_HUD_CONFIG},
	{GS_EVENT_MULTI_JOIN_GAME, event_row::SET, GS_STATE_MULTI_JOIN_GAME},
	{GS_EVENT_CONTROL_CONFIG, event_row::PUSH, GS_STATE_CONTROL_CONFIG},
	{GS_EVENT_EVENT_DEBUG, event_row::PUSH, GS_STATE_EVENT_DEBUG},
	{GS_EVENT_WEAPON_SELECTION, event_row::SET, GS_STATE_WEAPON_SELECT},
	{GS_EVENT_MISSION_LOG_SCROLLBACK, event_row::PUSH, GS_STATE_MISSION_LOG_SCROLLBACK},
	{GS_EVENT_GAMEPLAY_HELP, event_row::PUSH, GS_STATE_GAMEPLAY_HELP},
	{GS_EVENT_DEATH_DIED, event_row::SET, GS_STATE_DEATH_DIED},
	{GS_EVENT_CREDITS, event_row::SET, GS_STATE_CREDITS},
	{GS_EVENT_SHOW_GOALS, event_row::PUSH, GS_STATE_SHOW_GOALS},
	{GS_EVENT_HOTKEY_SCREEN, event_row::PUSH, GS_STATE_HOTKEY_SCREEN},
	{GS_EVENT_VIEW_MEDALS, event_row::PUSH, GS_STATE_VIEW_MEDALS},
	{GS_EVENT_MULTI_HOST_SETUP, event_row::SET, GS_STATE_MULTI_HOST_SETUP},
	{GS_EVENT_MULTI_CLIENT_SETUP, event_row::SET, GS_STATE_MULTI_CLIENT_SETUP},
	{GS_EVENT_GOTO_VIEW_CUTSCENES_SCREEN, event_row::SET, GS_STATE_VIEW_CUTSCENES},
	{GS_EVENT_MULTI_STD_WAIT, event_row::SET, GS_STATE_MULTI_STD_WAIT},
	{GS_EVENT_STANDALONE_MAIN, event_row::SET, GS_STATE_STANDALONE_MAIN},
	{GS_EVENT_MULTI_PAUSE, event_row::PUSH, GS_STATE_MULTI_PAUSED},
	{GS_EVENT_TEAM_SELECT, event_row::SET, GS_STATE_TEAM_SELECT},
	{GS_EVENT_TRAINING_PAUSE, event_row::PUSH, GS_STATE_TRAINING_PAUSED},
	{GS_EVENT_INGAME_PRE_JOIN, event_row::SET, GS_STATE_INGAME_PRE_JOIN},
	{GS_EVENT_STANDALONE_POSTGAME, event_row::SET, GS_STATE_STANDALONE_POSTGAME},
	{GS_EVENT_INITIAL_PLAYER_SELECT, event_row::SET, GS_STATE_INITIAL_PLAYER_SELECT},
	{GS_EVENT_MULTI_MISSION_SYNC, event_row::SET, GS_STATE_MULTI_MISSION_SYNC},
	{GS_EVENT_MULTI_START_GAME, event_row::SET, GS_STATE_MULTI_START_GAME},
	{GS_EVENT_MULTI_HOST_OPTIONS, event_row::SET, GS_STATE_MULTI_HOST_OPTIONS},
	{GS_EVENT_MULTI_DOGFIGHT_DEBRIEF, event_row::SET, GS_STATE_MULTI_DOGFIGHT_DEBRIEF},
	{GS_EVENT_CAMPAIGN_ROOM, event_row::SET, GS_STATE_CAMPAIGN_ROOM},
	{GS_EVENT_CMD_BRIEF, event_row::SET, GS_STATE_CMD_BRIEF},
	{GS_EVENT_RED_ALERT, event_row::SET, GS_STATE_RED_ALERT},
	{GS_EVENT_SIMULATOR_ROOM, event_row::SET, GS_STATE_SIMULATOR_ROOM},
	{GS_EVENT_END_CAMPAIGN, event_row::SET, GS_STATE_END_OF_CAMPAIGN},
	{GS_EVENT_LOOP_BRIEF, event_row::SET, GS_STATE_LOOP_BRIEF},
	{GS_EVENT_KVN, event_row::SET, GS_STATE_KVN},
	{GS_EVENT_LAB, event_row::PUSH, GS_STATE_LAB},
	{GS_EVENT_KVN_HELP, event_row::SET, GS_STATE_KVN_HELP},
	{GS_EVENT_FICTION_VIEWER, event_row::SET, GS_STATE_FICTION_VIEWER},
	{GS_EVENT_SCRIPTING, event_row::SET, GS_STATE_SCRIPTING},
	{GS_EVENT_SCRIPTING_MISSION, event_row::PUSH, GS_STATE_SCRIPTING_MISSION},
	{GS_EVENT_INGAME_OPTIONS, event_row::PUSH, GS_STATE_INGAME_OPTIONS},
};

// The range is checked because the log line in game_process_event prints the number before
// anything else has looked at it.
const char* state_name(int state)
{
	return (state >= 0 && state < Num_gs_state_text) ? GS_state_text[state] : "<unknown state>";
}
const char* event_name(int event)
{
	return (event >= 0 && event < Num_gs_event_text) ? GS_event_text[event] : "<unknown event>";
}

void enter_game(int current_state)
{
	if (Game_mode & GM_MULTIPLAYER) {
		if (current_state == GS_STATE_DEATH_BLEW_UP) {
			Viewer_mode = 0; // a respawn starts from the cockpit
		}
		gameseq_set_state(GS_STATE_GAME_PLAY);
	} else {
		// A restart from play leaves and enters play again.
		gameseq_set_state(GS_STATE_GAME_PLAY, 1);
	}
	memset(Multi_ship_status_bi, 0, sizeof(Multi_ship_status_bi));

	if (scripting::hooks::OnGameplayStart->isActive()) {
		scripting::hooks::OnGameplayStart->run(scripting::hook_param_list(
			scripting::hook_param("Player", 'o', Player_obj, Player_obj != nullptr)));
	}

	// The timer value is in 16.16 fixed point: 98304 becomes 1.5 seconds.
	Start_time = static_cast<float>(timer_get_approx_seconds()) / 65536.0f;
	mprintf(("Entering game at time = %7.3f\n", Start_time));
	openxr_start_mission();
}

// Begins stage 1. An ordinary start is taken only in normal mode, a forced one in any mode. The
// viewer mode is saved so that warpout_stop and warpout_done can put it back.
void warpout_start(bool forced)
{
	if (Player == nullptr) {
		return;
	}
	if (forced) {
		Warpout_forced = 1;
	} else if (Player->control_mode != PCM_NORMAL) {
		// A refused start leaves a running (possibly forced) warp-out as it is.
		mprintf(("Player isn't in normal mode; cannot warp out.\n"));
		return;
	}
	Player->saved_viewer_mode = Viewer_mode;
	Player->control_mode = PCM_WARPOUT_STAGE1;
	Warpout_sound = snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::PLAYER_WARP_OUT)), 0.0f, 1.0f, 1, false);
	Warpout_time = 0.0f;
	Warpout_forced = forced ? 1 : 0;
}

// Ends only a warp-out that was not forced. In normal mode there is nothing to undo, so a stop
// event that arrives late or twice does nothing.
void warpout_stop()
{
	if (Player == nullptr || Player->control_mode == PCM_NORMAL || Warpout_forced) {
		return;
	}
	Player->control_mode = PCM_NORMAL;
	Viewer_mode = Player->saved_viewer_mode;
	hud_subspace_notify_abort();
	mprintf(("Player put back to normal mode.\n"));
	if (Warpout_sound.isValid()) {
		snd_stop(Warpout_sound);
		// An empty handle marks the sound as finished with, so that a later stop does not act on
		// the old one.
		Warpout_sound = sound_handle();
	}
}

// Valid only in stage 1. Out of order it changes no mode itself but posts a stop event, and
// warpout_stop decides what happens when that event is handled.
void warpout_stage1_done()
{
	if (Player == nullptr || Player->control_mode != PCM_WARPOUT_STAGE1) {
		gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_STOP);
		mprintf(("Player put back to normal mode, because of invalid sequence in stage1.\n"));
		return;
	}
	mprintf(("Hit target speed.  Starting warp effect and moving to stage 2!\n"));
	shipfx_warpout_start(Player_obj);
	Player->control_mode = PCM_WARPOUT_STAGE2;
	if (!The_mission.ai_profile()->flags[AI::Profile_Flags::No_warp_camera]) {
		// Saved again because the view may have changed since stage 1 began. This must come before
		// the warp chase bit is added, or restoring the mode would bring the bit back.
		Player->saved_viewer_mode = Viewer_mode;
		Viewer_mode |= VM_WARP_CHASE;
		Warp_camera = warp_camera(Player_obj);
	}
}

// Has the same order check as stage 1 but only moves the control mode on; the camera set up there
// stays in use.
void warpout_stage2_done()
{
	if (Player == nullptr || Player->control_mode != PCM_WARPOUT_STAGE2) {
		gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_STOP);
		mprintf(("Player put back to normal mode, because of invalid sequence in stage2.\n"));
		return;
	}
	mprintf(("Hit warp effect.  Moving to stage 3!\n"));
	Player->control_mode = PCM_WARPOUT_STAGE3;
}

// Accepts the event in any stage. The control and viewer modes are put back before the debrief
// event is sent, so the warp-out view does not last into the debriefing.
void warpout_done()
{
	mprintf(("Player warped out.  Going to debriefing!\n"));
	if (Player != nullptr) {
		Player->control_mode = PCM_NORMAL;
		Viewer_mode = Player->saved_viewer_mode;
	}
	// The sound plays out on its own.
	Warpout_sound = sound_handle();
	send_debrief_event();
}

// A result of 0 means that the campaign was loaded. With any other result nothing further happens
// and the state stays as it is.
void start_campaign()
{
	if (mission_load_up_campaign(false) == 0) {
		readyroom_continue_campaign();
	}
}
} // namespace

// Searches the table first, then the switch. Apart from the log, current_state matters only to the
// events whose effect depends on where they come from: entering the game, ending it and the
// player's ship blowing up.
void game_process_event(int current_state, int event)
{
	mprintf(("Got event %s (%d) in state %s (%d)\n", event_name(event), event, state_name(current_state), current_state));

	for (const auto& row : Transitions) {
		if (row.event == event) {
			if (row.action == event_row::SET) {
				gameseq_set_state(row.state);
			} else {
				gameseq_push_state(row.state);
			}
			return;
		}
	}

	switch (event) {
	case GS_EVENT_START_GAME:
		Select_default_ship = 0;
		gameseq_set_state(GS_STATE_START_GAME);
		break;
	case GS_EVENT_ENTER_GAME:
		enter_game(current_state);
		break;
	case GS_EVENT_START_GAME_QUICK:
		// The flag is set and the entry is then left to GS_EVENT_ENTER_GAME, so that a quick start
		// goes through enter_game like any other.
		Select_default_ship = 1;
		gameseq_post_event(GS_EVENT_ENTER_GAME);
		break;
	case GS_EVENT_END_GAME:
		// Only play, the two death states and the two debriefings may end a game. From elsewhere
		// the event is reported as an error and no transition is made.
		if (current_state == GS_STATE_GAME_PLAY || current_state == GS_STATE_DEATH_DIED ||
		    current_state == GS_STATE_DEATH_BLEW_UP || current_state == GS_STATE_DEBRIEF ||
		    current_state == GS_STATE_MULTI_DOGFIGHT_DEBRIEF) {
			gameseq_set_state(GS_STATE_MAIN_MENU);
		} else {
			Error(LOCATION, "VNO reached an end game state from an invalid state: %d", current_state);
		}
		break;
	case GS_EVENT_QUIT_GAME:
		main_hall_stop_music(true);
		main_hall_stop_ambient();
		gameseq_set_state(GS_STATE_QUIT_GAME);
		break;
	case GS_EVENT_PREVIOUS_STATE:
		gameseq_pop_state();
		break;
	case GS_EVENT_DEATH_BLEW_UP:
		// Valid only as the follow-up to GS_STATE_DEATH_DIED. If the player has already left that
		// state, the event is logged and dropped, and the death music is not triggered.
		if (current_state == GS_STATE_DEATH_DIED) {
			gameseq_set_state(GS_STATE_DEATH_BLEW_UP);
			event_music_player_death();
		} else {
			mprintf(("Ignoring GS_EVENT_DEATH_BLEW_UP because we're in state %d\n", current_state));
		}
		break;
	case GS_EVENT_DEBRIEF:
		// A campaign that ends through the supernova skips the debriefing.
		if (Campaign_ending_via_supernova && (Game_mode & GM_CAMPAIGN_MODE)) {
			gameseq_post_event(GS_EVENT_END_CAMPAIGN);
		} else {
			gameseq_set_state(GS_STATE_DEBRIEF);
		}
		break;
	case GS_EVENT_GAME_INIT:
		// The selection screen appears only when no player could be chosen automatically.
		gameseq_set_state(player_select_try_auto_select() ? GS_STATE_MAIN_MENU : GS_STATE_INITIAL_PLAYER_SELECT);
		break;
	case GS_EVENT_NEW_CAMPAIGN:
	case GS_EVENT_CAMPAIGN_CHEAT:
		start_campaign();
		break;
	case GS_EVENT_PLAYER_WARPOUT_START:
		warpout_start(false);
		break;
	case GS_EVENT_PLAYER_WARPOUT_START_FORCED:
		warpout_start(true);
		break;
	case GS_EVENT_PLAYER_WARPOUT_STOP:
		warpout_stop();
		break;
	case GS_EVENT_PLAYER_WARPOUT_DONE_STAGE1:
		warpout_stage1_done();
		break;
	case GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2:
		warpout_stage2_done();
		break;
	case GS_EVENT_PLAYER_WARPOUT_DONE:
		warpout_done();
		break;
	default:
		// Reached by an event with neither a table row nor a case, so a new event needs one of the
		// two.
		Error(LOCATION, "VNO does not have a valid game state to set. It tried to set %d", event);
		break;
	}
}
