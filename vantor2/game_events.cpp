#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"
#include <SDL.h>

#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

int Select_default_ship = 0;
float Start_time = 0.0f;

namespace {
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

const char* state_name(int state)
{
	return (state >= 0 && state < Num_gs_state_text) ? GS_state_text[state] : "<unknown state>";
}
const char* event_name(int event)
{
	return (event >= 0 && event < Num_gs_event_text) ? GS_event_text[event] : "<unknown event>";
}
} // namespace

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
		if (Game_mode & GM_MULTIPLAYER) {
			gameseq_set_state(GS_STATE_GAME_PLAY);
		} else {
			gameseq_set_state(GS_STATE_GAME_PLAY, 1);
		}
		Start_time = static_cast<float>(SDL_GetTicks()) / 1000.0f;
		mprintf(("Entering game at time = %7.3f\n", Start_time));
		break;
	case GS_EVENT_START_GAME_QUICK:
		Select_default_ship = 1;
		gameseq_post_event(GS_EVENT_ENTER_GAME);
		break;
	case GS_EVENT_END_GAME:
		if (current_state == GS_STATE_GAME_PLAY || current_state == GS_STATE_DEATH_DIED ||
		    current_state == GS_STATE_DEATH_BLEW_UP || current_state == GS_STATE_DEBRIEF ||
		    current_state == GS_STATE_MULTI_DOGFIGHT_DEBRIEF) {
			gameseq_set_state(GS_STATE_MAIN_MENU);
		} else {
			Error(LOCATION, "VNO reached an end game state from an invalid state: %d", current_state);
		}
		break;
	case GS_EVENT_QUIT_GAME:
		gameseq_set_state(GS_STATE_QUIT_GAME);
		break;
	case GS_EVENT_PREVIOUS_STATE:
		gameseq_pop_state();
		break;
	case GS_EVENT_DEATH_BLEW_UP:
		if (current_state == GS_STATE_DEATH_DIED) {
			gameseq_set_state(GS_STATE_DEATH_BLEW_UP);
		} else {
			mprintf(("Ignoring GS_EVENT_DEATH_BLEW_UP because we're in state %d\n", current_state));
		}
		break;
	case GS_EVENT_DEBRIEF:
		gameseq_set_state(GS_STATE_DEBRIEF);
		break;
	case GS_EVENT_GAME_INIT:
		// No pilot can be selected automatically until the pilot records exist.
		gameseq_set_state(GS_STATE_INITIAL_PLAYER_SELECT);
		break;
	case GS_EVENT_NEW_CAMPAIGN:
	case GS_EVENT_CAMPAIGN_CHEAT:
	case GS_EVENT_PLAYER_WARPOUT_START:
	case GS_EVENT_PLAYER_WARPOUT_START_FORCED:
	case GS_EVENT_PLAYER_WARPOUT_STOP:
	case GS_EVENT_PLAYER_WARPOUT_DONE_STAGE1:
	case GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2:
	case GS_EVENT_PLAYER_WARPOUT_DONE:
		// Campaigns and the player's ship are not part of the engine yet; these change no state.
		break;
	default:
		Error(LOCATION, "VNO does not have a valid game state to set. It tried to set %d", event);
		break;
	}
}
