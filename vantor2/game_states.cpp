/*
 * Moves the game between its screens and runs one frame of the current one. A change closes the
 * old state through game_leave_state and opens the new one through game_enter_state, and script
 * hooks around both can replace the built-in work. game_do_state then drives each frame: shared
 * upkeep first, then a script override or the state's own frame function. Game_mode carries what
 * outlives a single screen, such as the multiplayer, in-mission and death bits, and many branches
 * depend on it. Key polling and the reaction to a lost window focus also go by the current state.
 */
#include "ai/ai.h"
#include "cmdline/cmdline.h"
#include "controlconfig/controlsconfig.h"
#include "cutscene/cutscenes.h"
#include "debugconsole/console.h"
#include "events/events.h"
#include "gamehelp/gameplayhelp.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudmessage.h"
#include "io/cursor.h"
#include "io/joy.h"
#include "io/joy_ff.h"
#include "io/key.h"
#include "io/mouse.h"
#include "lab/lab.h"
#include "localization/localize.h"
#include "menuui/barracks.h"
#include "menuui/credits.h"
#include "menuui/mainhall.h"
#include "menuui/mainhallmenu.h"
#include "menuui/optionsmenu.h"
#include "menuui/playermenu.h"
#include "menuui/readyroom.h"
#include "menuui/snazzyui.h"
#include "menuui/techmenu.h"
#include "menuui/trainingmenu.h"
#include "mission/missioncampaign.h"
#include "mission/missiongoals.h"
#include "mission/missionload.h"
#include "missionui/fictionviewer.h"
#include "missionui/missionbrief.h"
#include "missionui/missioncmdbrief.h"
#include "missionui/missiondebrief.h"
#include "missionui/missionloopbrief.h"
#include "missionui/missionpause.h"
#include "missionui/missionscreencommon.h"
#include "missionui/missionshipchoice.h"
#include "missionui/missionweaponchoice.h"
#include "missionui/redalert.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multi_kvn.h"
#include "network/multimsgs.h"
#include "network/multiui.h"
#include "network/stand_gui.h"
#include "object/object.h"
#include "gamehelp/contexthelp.h"
#include "options/OptionsManager.h"
#include "options/ingame_options.h"
#include "osapi/osapi.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"
#include "parse/sexp.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "popup/popup.h"
#include "radar/radar.h"
#include "scripting/global_hooks.h"
#include "scripting/scripting.h"
#include "scripting/scripting_state.h"
#include "ship/ship.h"
#include "sound/audiostr.h"
#include "sound/sound.h"
#include "sound/speech.h"
#include "stats/medals.h"
#include "stats/scoring.h"
#include "gamesnd/eventmusic.h"
#include "tracing/tracing.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon_frame.h"

int Quim_running = 0;
// Cleared at the start of game_do_state and looked at again after the shared upkeep, so code
// called from there can cancel the rest of the frame.
int Game_do_state_should_skip = 0;
// When the previous frame ran. Until the first frame it is not finite, and the stall test in
// game_do_state_common is skipped.
UI_TIMESTAMP Last_frame_ui_timestamp;
// The joystick button as last seen by joy_mouse_frame, which turns just the changes into mouse
// button marks.
int Joymouse_button_status = 0;
int Use_joy_mouse = 0;
int game_single_step = 0;
// The step mode of the frame before. game_do_frame waits for a key once both values agree, so the
// frame in which the mode is switched on still runs through.
int last_single_step = 0;
// Lets the command line start or join a network game a single time; later visits to the main menu
// stay there.
int Main_hall_netgame_started = 0;

namespace {
bool state_in(int state, std::initializer_list<int> states)
{
	for (const int s : states) {
		if (s == state) {
			return true;
		}
	}
	return false;
}

// States shown over a mission in progress: leaving play for one of them only suspends it.
bool keeps_mission(int new_state)
{
	// GS_STATE_GAME_PLAY is not listed, so end_mission is also true on the way back into play, and
	// that is what makes leave_pause close its screen. GS_STATE_DEATH_BLEW_UP is not listed
	// either, and leave_death_state has to test for it itself.
	return state_in(new_state, {GS_STATE_GAME_PAUSED, GS_STATE_OPTIONS_MENU, GS_STATE_DEBUG_PAUSED,
	                            GS_STATE_CONTROL_CONFIG, GS_STATE_MISSION_LOG_SCROLLBACK, GS_STATE_DEATH_DIED,
	                            GS_STATE_SHOW_GOALS, GS_STATE_HOTKEY_SCREEN, GS_STATE_MULTI_PAUSED,
	                            GS_STATE_TRAINING_PAUSED, GS_STATE_EVENT_DEBUG, GS_STATE_GAMEPLAY_HELP, GS_STATE_LAB,
	                            GS_STATE_SCRIPTING_MISSION, GS_STATE_INGAME_OPTIONS});
}

bool single_player()
{
	return !(Game_mode & GM_MULTIPLAYER);
}

scripting::HookVariableList state_hook_params(int old_state, int new_state)
{
	return scripting::hook_param_list(scripting::hook_param("OldState", 'i', old_state),
	                                  scripting::hook_param("NewState", 'i', new_state));
}

// A pre-mission screen gives up the loadout unless the next screen still shows it, and the
// mission too when the way leads back to a menu.
void pre_mission_release(int new_state)
{
	// The options, hotkey and help screens count as briefing states, so a visit to them keeps the
	// loadout. On the way into play the selection is closed but the mission stays loaded.
	if (!going_to_briefing_state(new_state)) {
		common_select_close();
		if (going_to_menu_state(new_state)) {
			vantor_stop_mission();
		}
	}
}

void stop_main_hall_sounds()
{
	main_hall_stop_music(true);
	main_hall_stop_ambient();
}

// The lab and the in-game options draw their own pointer; the plain one comes back after them.
void restore_cursor()
{
	if (Is_standalone) {
		return;
	}
	auto* cursors = io::mouse::CursorManager::get();
	if (cursors == nullptr) {
		return;
	}
	if (auto* cursor = cursors->loadCursor("cursor")) {
		cursors->setCurrentCursor(cursor);
	}
}

void show_cursor(bool show, bool grab)
{
	if (auto* cursors = io::mouse::CursorManager::get()) {
		cursors->showCursor(show, grab);
	}
}

// Suspends or ends the mission, depending on end_mission. The prefs saved here come back in
// enter_play, which also hides the pointer again and reopens the trace closed here.
void leave_play(int new_state, bool end_mission)
{
	tracing::async::end(tracing::MainFrame, tracing::MainFrameScope);
	if (!(Game_mode & GM_STANDALONE_SERVER)) {
		player_save_target_and_weapon_link_prefs();
		game_stop_looped_sounds();
	}
	sound_env_disable();
	joy_ff_stop_effects();

	const bool single = single_player();
	// Single player stops the clock for everything but the two death states, in which the mission
	// flies on. A network mission goes on behind its screens and stops just for the shared pause
	// or the end.
	if (end_mission || (single && new_state != GS_STATE_DEATH_DIED && new_state != GS_STATE_DEATH_BLEW_UP) ||
	    (!single && new_state == GS_STATE_MULTI_PAUSED)) {
		game_stop_time(false);
	}

	if (end_mission) {
		if (!single && new_state == GS_STATE_MAIN_MENU) {
			// The session is left before the mission it belongs to is torn down.
			multi_quit_game(false);
		}
		vantor_stop_mission();
		// Both buffers black before the lobby draws over them.
		if (new_state == GS_STATE_KVN) {
			for (int i = 0; i < 2; ++i) {
				gr_clear();
				gr_flip(true);
			}
		}
		if (Cmdline_benchmark_mode) {
			// A benchmark is over when its mission is, so the program quits instead of waiting in
			// a menu.
			gameseq_post_event(GS_EVENT_QUIT_GAME);
		}
	}
	show_cursor(true, false);
}

void leave_pause(bool end_mission)
{
	// Matches the stop in init_state. Pausing from single player play stops the clock twice, in
	// leave_play and in init_state, and resuming starts it twice, here and in enter_play.
	game_start_time(false);
	if (end_mission) {
		pause_close();
	}
}

// A death state left for a screen that keeps the mission changes nothing, so the death bits
// survive a visit to the options. Otherwise its own bit is cleared, and what follows depends on
// where the game goes.
void leave_death_state(int old_state, int new_state, bool end_mission)
{
	if (!end_mission) {
		return;
	}
	Game_mode &= ~(old_state == GS_STATE_DEATH_DIED ? GM_DEAD_DIED : GM_DEAD_BLEW_UP);
	// Dying leads on to blowing up within the same mission: the first bit is gone now, and
	// enter_blew_up sets the second.
	if (new_state == GS_STATE_DEATH_BLEW_UP) {
		return;
	}
	// In single player even the way back into play ends the mission here, because enter_play
	// starts it again from the beginning.
	if (single_player()) {
		popupdead_close(false);
		vantor_stop_mission();
	} else if (new_state != GS_STATE_GAME_PLAY && new_state != GS_STATE_MULTI_PAUSED) {
		// Anything but a respawn ends the network mission.
		game_stop_time(false);
		popupdead_close(false);
		vantor_stop_mission();
	}
}

void leave_options_menu(int new_state)
{
	if (new_state == GS_STATE_MULTI_JOIN_GAME) {
		multi_join_clear_game_list();
	}
	options_menu_close();
	// The options may have been opened from a briefing, whose selection was kept for the return. A
	// way out to a menu gives it up here.
	if (going_to_menu_state(new_state)) {
		common_select_close();
	}
	// Undoes the pause made by enter_options_menu. On the way to a further settings screen the
	// mission has to stay silent and stopped, so nothing is resumed.
	if (!state_in(new_state, {GS_STATE_CONTROL_CONFIG, GS_STATE_HUD_CONFIG, GS_STATE_INGAME_OPTIONS}) &&
	    (Game_mode & GM_IN_MISSION)) {
		weapon_unpause_sounds();
		audiostream_unpause_all(false);
		message_resume_all();
		if (single_player()) {
			game_start_time(false);
		}
	}
}

void leave_mission_sync(int new_state)
{
	if (!going_to_briefing_state(new_state)) {
		common_select_close();
	}
	// The sync screen stays open under the options, and init_state likewise does not open it again
	// on the way back.
	if (new_state == GS_STATE_OPTIONS_MENU) {
		return;
	}
	Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
	multi_sync_close(false);
	if (new_state == GS_STATE_GAME_PLAY) {
		// Set before the packet is sent, so that the update goes out with the new state.
		Net_player->state = NETPLAYER_STATE_IN_MISSION;
		send_netplayer_update_packet(nullptr);
		Game_mode |= GM_IN_MISSION;
	} else if (going_to_menu_state(new_state)) {
		vantor_stop_mission();
	}
	stop_main_hall_sounds();
}

// Counterpart of init_state. Where one of them skips its work for a certain neighbour state, the
// other has to match: the barracks, for instance, are not closed on the way to the medals and not
// opened on the way back. A mismatch would open a screen twice or leave it open.
void close_state(int old_state, int new_state, bool end_mission)
{
	switch (old_state) {
	case GS_STATE_MAIN_MENU:
		main_hall_close();
		break;
	case GS_STATE_GAME_PLAY:
		leave_play(new_state, end_mission);
		break;
	case GS_STATE_GAME_PAUSED:
		leave_pause(end_mission);
		break;
	case GS_STATE_OPTIONS_MENU:
		leave_options_menu(new_state);
		break;
	case GS_STATE_BARRACKS_MENU:
		// The medals are shown on top of the barracks, which stay loaded beneath them.
		if (new_state != GS_STATE_VIEW_MEDALS) {
			barracks_close();
		}
		break;
	case GS_STATE_TECH_MENU:
		techroom_close();
		break;
	case GS_STATE_TRAINING_MENU:
		training_menu_close();
		break;
	case GS_STATE_LOAD_MISSION_MENU:
		mission_load_menu_close();
		break;
	case GS_STATE_BRIEFING:
		brief_stop_voices();
		pre_mission_release(new_state);
		break;
	case GS_STATE_SHIP_SELECT:
	case GS_STATE_WEAPON_SELECT:
	case GS_STATE_TEAM_SELECT:
		pre_mission_release(new_state);
		break;
	case GS_STATE_DEBUG_PAUSED:
		game_start_time(false);
		pause_debug_close();
		break;
	case GS_STATE_HUD_CONFIG:
		hud_config_close(false);
		break;
	case GS_STATE_MULTI_JOIN_GAME:
		if (new_state != GS_STATE_OPTIONS_MENU) {
			multi_join_game_close(false);
		}
		break;
	case GS_STATE_CONTROL_CONFIG:
		control_config_close(false);
		break;
	case GS_STATE_MISSION_LOG_SCROLLBACK:
		hud_scrollback_close();
		break;
	case GS_STATE_DEATH_DIED:
	case GS_STATE_DEATH_BLEW_UP:
		leave_death_state(old_state, new_state, end_mission);
		break;
	case GS_STATE_SIMULATOR_ROOM:
		sim_room_close();
		break;
	case GS_STATE_CREDITS:
		credits_close();
		// init_state silenced the main hall for the credits, so its music is started again here.
		main_hall_start_music();
		break;
	case GS_STATE_SHOW_GOALS:
		mission_show_goals_close();
		break;
	case GS_STATE_HOTKEY_SCREEN:
		if (new_state != GS_STATE_OPTIONS_MENU) {
			mission_hotkey_close();
		}
		break;
	case GS_STATE_VIEW_MEDALS:
		medal_main_close();
		break;
	case GS_STATE_MULTI_HOST_SETUP:
		if (new_state != GS_STATE_MULTI_HOST_OPTIONS && new_state != GS_STATE_OPTIONS_MENU) {
			multi_create_game_close();
		}
		break;
	case GS_STATE_MULTI_CLIENT_SETUP:
		if (new_state != GS_STATE_MULTI_HOST_OPTIONS && new_state != GS_STATE_OPTIONS_MENU) {
			multi_game_client_setup_close();
		}
		break;
	case GS_STATE_DEBRIEF:
		// The medals and the options return to the same debriefing. Closing it, stopping the
		// speech and playing the cutscene wait until the player really moves on.
		if (new_state != GS_STATE_VIEW_MEDALS && new_state != GS_STATE_OPTIONS_MENU) {
			debrief_close(false);
			vtspeech_stop();
			common_maybe_play_cutscene(CUTSCENE_POST_DEBRIEFING, false, 0);
		}
		break;
	case GS_STATE_VIEW_CUTSCENES:
		cutscenes_screen_close();
		break;
	case GS_STATE_MULTI_STD_WAIT:
		multi_standalone_wait_close();
		break;
	case GS_STATE_STANDALONE_MAIN:
		standalone_main_close();
		if (new_state == GS_STATE_MULTI_STD_WAIT) {
			init_multiplayer_stats();
		}
		break;
	case GS_STATE_MULTI_PAUSED:
		multi_pause_close(end_mission, false);
		break;
	case GS_STATE_TRAINING_PAUSED:
		Training_num_lines = 0;
		leave_pause(end_mission);
		break;
	case GS_STATE_INGAME_PRE_JOIN:
		multi_ingame_select_close();
		break;
	case GS_STATE_STANDALONE_POSTGAME:
		multi_standalone_postgame_close();
		break;
	case GS_STATE_INITIAL_PLAYER_SELECT:
		player_select_close();
		break;
	case GS_STATE_MULTI_MISSION_SYNC:
		leave_mission_sync(new_state);
		break;
	case GS_STATE_MULTI_START_GAME:
		multi_start_game_close(false);
		break;
	case GS_STATE_MULTI_HOST_OPTIONS:
		multi_host_options_close();
		break;
	case GS_STATE_MULTI_DOGFIGHT_DEBRIEF:
		multi_df_debrief_close(false);
		break;
	case GS_STATE_CAMPAIGN_ROOM:
		campaign_room_close();
		break;
	case GS_STATE_CMD_BRIEF:
		// On hold, the briefing can go on where it was; init_state releases it when the options
		// are left. The other ways out close it and may release the mission.
		if (new_state == GS_STATE_OPTIONS_MENU) {
			cmd_brief_hold();
		} else {
			cmd_brief_close();
			pre_mission_release(new_state);
		}
		break;
	case GS_STATE_RED_ALERT:
		red_alert_close();
		pre_mission_release(new_state);
		break;
	case GS_STATE_END_OF_CAMPAIGN:
		mission_campaign_end_close();
		break;
	case GS_STATE_LOOP_BRIEF:
		loop_brief_close();
		break;
	case GS_STATE_KVN:
		if (new_state != GS_STATE_KVN_HELP) {
			multi_kvn_close(false);
		}
		break;
	case GS_STATE_LAB:
		lab_close(new_state != GS_STATE_OPTIONS_MENU);
		restore_cursor();
		break;
	case GS_STATE_KVN_HELP:
		multi_kvn_help_close();
		break;
	case GS_STATE_FICTION_VIEWER:
		fiction_viewer_close();
		pre_mission_release(new_state);
		break;
	case GS_STATE_SCRIPTING:
	case GS_STATE_SCRIPTING_MISSION:
		pre_mission_release(new_state);
		scripting_state_close();
		break;
	case GS_STATE_INGAME_OPTIONS:
		ingame_options_close();
		restore_cursor();
		break;
	default:
		break;
	}
}

// Rebuilds Game_mode from the pilot's type, opens the main hall that belongs to the campaign's
// next mission, and then obeys a command line that asks for a network game or a mission.
void enter_main_menu(bool pilot_just_committed)
{
	if (Game_mode & GM_MULTIPLAYER) {
		Assertion(Net_player != nullptr, "Net_player != nullptr");
		// Has to look at the old multiplayer bit, which the lines below remove.
		if (Net_player != nullptr) {
			Net_player->flags &= ~NETINFO_FLAG_DO_NETWORKING;
		}
	}
	Game_mode &= ~GM_MULTIPLAYER;
	Assertion(Player != nullptr, "Player != nullptr");
	const bool multi_pilot = Player != nullptr && (Player->flags & PLAYER_FLAGS_IS_MULTI);
	// A plain assignment, so bits left from a mission, such as those for death or being in a
	// mission, are dropped as well.
	Game_mode = multi_pilot ? GM_MULTIPLAYER : GM_NORMAL;

	if (mission_load_up_campaign(pilot_just_committed) != 0) {
		main_hall_init("");
	} else {
		// A next mission of -1 is read as the first one. The index is still checked against the
		// list, so an empty campaign gives a hall without a name instead of reading past the end.
		const int next = Campaign.next_mission == -1 ? 0 : Campaign.next_mission;
		const bool known = next >= 0 && next < static_cast<int>(Campaign.missions.size());
		main_hall_init(known ? Campaign.missions[next].main_hall : TQX_string());
	}

	// A network start outranks a mission start: when both are given, the mission request is logged
	// and dropped.
	if ((Cmdline_start_netgame || Cmdline_connect_addr != nullptr) && !Main_hall_netgame_started) {
		Main_hall_netgame_started = 1;
		main_hall_do_multi_ready();
		if (Cmdline_start_mission != nullptr) {
			mprintf(("Ignoring the -start_mission commandline because it is incompatible with multiplayer.\n"));
			Cmdline_start_mission = nullptr;
		}
	} else if (Cmdline_start_mission != nullptr) {
		strncpy_s(Game_current_mission_filename, Cmdline_start_mission, MAX_FILENAME_LEN - 1);
		mprintf(("Straight to mission '%s'\n", Game_current_mission_filename));
		if (Game_mode & GM_MULTIPLAYER) {
			// The requested mission runs as single player, even when the pilot is a multiplayer
			// one.
			Game_mode = GM_NORMAL;
			mprintf(("Forcing to single player mode.  Multiplayer is not compatible with the -start_mission "
			         "commandline.\n"));
		}
		gameseq_post_event(GS_EVENT_START_GAME);
		// Acts once: a later return to the main menu stays there.
		Cmdline_start_mission = nullptr;
	}
}

// Brings the player into flight. The old state tells how much is needed: coming from a briefing,
// the mission is already loaded; from the main menu or after death it is started here; after a
// pause it simply goes on.
void enter_play(int old_state)
{
	const bool single = single_player();
	if (state_in(old_state, {GS_STATE_BRIEFING, GS_STATE_SHIP_SELECT, GS_STATE_WEAPON_SELECT, GS_STATE_RED_ALERT})) {
		common_maybe_play_cutscene(CUTSCENE_PRE_GAME, false, 0);
	}
	if (state_in(old_state, {GS_STATE_GAME_PLAY, GS_STATE_BRIEFING, GS_STATE_DEBRIEF, GS_STATE_SHIP_SELECT,
	                         GS_STATE_WEAPON_SELECT, GS_STATE_RED_ALERT})) {
		Sexp_hud_display_warpout = 0;
	}
	// Coming back from a pause, the radar, HUD and cockpit displays are still set up, so they are
	// left alone. A standalone server has no player view and sets up just the HUD choice.
	if (!state_in(old_state, {GS_STATE_GAME_PAUSED, GS_STATE_MULTI_PAUSED, GS_STATE_MAIN_MENU})) {
		if (!Is_standalone) {
			radar_mission_init();
		}
		set_current_hud();
		if (!Is_standalone) {
			ship_init_cockpit_displays(Player_ship);
		}
	}
	// These states come here without passing enter_start_game, which starts the mission on the way
	// to a briefing.
	if (single && state_in(old_state, {GS_STATE_MAIN_MENU, GS_STATE_GAME_PLAY, GS_STATE_DEATH_BLEW_UP})) {
		if (!game_start_mission()) {
			// The mission did not start, so the in-mission bit is not set and the clock is not
			// started.
			return;
		}
	}
	if (single && state_in(old_state, {GS_STATE_BRIEFING, GS_STATE_SHIP_SELECT, GS_STATE_WEAPON_SELECT,
	                                   GS_STATE_MAIN_MENU, GS_STATE_MULTI_STD_WAIT, GS_STATE_SIMULATOR_ROOM})) {
		HUD_printf(XSTR("Skill level is set to ** %s **", 772), Skill_level_names(Game_skill_level, 1));
		stop_main_hall_sounds();
		event_music_first_pattern();
	}
	// No selection screen was passed on this way. If the stored loadout belongs to the same
	// mission, the ships and weapons chosen before are put back; stricmp returns 0 for equal
	// names.
	if (single && state_in(old_state, {GS_STATE_MAIN_MENU, GS_STATE_DEATH_BLEW_UP, GS_STATE_GAME_PLAY}) &&
	    !stricmp(Player_loadout.filename, Game_current_mission_filename)) {
		wss_direct_restore_loadout();
	}
	if (single && old_state == GS_STATE_DEATH_BLEW_UP) {
		event_music_first_pattern();
	}
	if (!(Game_mode & GM_STANDALONE_SERVER) && old_state != GS_STATE_GAME_PAUSED &&
	    old_state != GS_STATE_MULTI_PAUSED) {
		event_music_first_pattern();
	}
	player_restore_target_and_weapon_link_prefs();
	Game_mode |= GM_IN_MISSION;

	// Centres the mouse and empties the input queues, so that movement and keys from the last
	// screen do not reach the ship.
	mouse_force_pos(static_cast<float>(gr_screen.max_w) * 0.5f, static_cast<float>(gr_screen.max_h) * 0.5f);
	game_flush();

	// In a network game the clock is started just after a shared pause, the sync or an in-game
	// join. After other screens it was not stopped in the first place, as leave_play shows.
	if ((single && old_state != GS_STATE_VIEW_CUTSCENES) ||
	    (!single && state_in(old_state, {GS_STATE_MULTI_PAUSED, GS_STATE_MULTI_MISSION_SYNC,
	                                     GS_STATE_INGAME_PRE_JOIN}))) {
		game_start_time(false);
	}

	if (!single) {
		if (old_state == GS_STATE_MULTI_PAUSED) {
			multi_reset_timestamps();
		}
		const bool master = Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER);
		// The master sets up its update rates after a pause or the sync, while the other players
		// do it on each entry into play.
		if (!master || old_state == GS_STATE_MULTI_PAUSED || old_state == GS_STATE_MULTI_MISSION_SYNC) {
			multi_oo_rate_init_all();
		}
		multi_ping_reset_players();
	}

	Game_subspace_effect = The_mission.flags[Mission::Mission_Flags::Subspace] ? 1 : 0;
	sound_env_set(&Game_sound_env);

	// The ship's class is checked against the table before its rotation time is used for the force
	// feedback.
	if (Player_ship != nullptr && Player_ship->ship_info_index >= 0 &&
	    Player_ship->ship_info_index < static_cast<int>(Ship_info.size())) {
		joy_ff_mission_init(Ship_info[Player_ship->ship_info_index].rotation_time);
	}

	memset(Multi_ship_status_bi, 0, sizeof(Multi_ship_status_bi));
	show_cursor(false, true);
	// Opens the frame trace that the page flip closes and reopens and that leave_play closes for
	// good.
	tracing::async::begin(tracing::MainFrame, tracing::MainFrameScope);
}

void enter_blew_up()
{
	// Without a target, dead_view_eye takes the branch that drifts away from the wreck. When the
	// popup is already up, the player has returned from another screen, and a target picked since
	// is kept.
	if (!popupdead_is_active() && Player_ai != nullptr) {
		Player_ai->target_objnum = -1;
	}
	emp_stop_local();
	if (Player != nullptr) {
		Player->flags &= ~PLAYER_FLAGS_AUTO_TARGETING;
	}
	Game_mode |= GM_DEAD_BLEW_UP;
	// Lets the view messages start afresh, so "Viewing from self" waits until the view has moved
	// to something else.
	Show_viewing_from_self = 0;
	if (!popupdead_is_active()) {
		// Gives the player 2.5 seconds to watch the explosion; game_do_full_frame starts the popup
		// after that.
		Player_died_popup_wait = ui_timestamp(2500);
	}
}

// Loads a single player mission and posts the event for its first screen. It shows nothing itself,
// and when the loading fails it posts nothing.
void enter_start_game()
{
	stop_main_hall_sounds();
	if (single_player() && !game_start_mission()) {
		return;
	}
	mission_campaign_maybe_play_movie(1);
	// The order decides when a mission has several of these: one with both fiction and a command
	// briefing begins with the fiction.
	if (mission_has_fiction()) {
		gameseq_post_event(GS_EVENT_FICTION_VIEWER);
	} else if (mission_has_cmd_brief()) {
		gameseq_post_event(GS_EVENT_CMD_BRIEF);
	} else if (red_alert_mission()) {
		gameseq_post_event(GS_EVENT_RED_ALERT);
	} else {
		gameseq_post_event(GS_EVENT_START_BRIEFING);
	}
}

void enter_mission_sync()
{
	switch (Multi_sync_mode) {
	case MULTI_SYNC_PRE_BRIEFING:
	case MULTI_SYNC_INGAME:
		multi_sync_init(false);
		break;
	case MULTI_SYNC_POST_BRIEFING:
		// After the briefing two updates go out in a row, so that the slots and then the later
		// data are each acknowledged on their own.
		multi_sync_init(false);
		Net_player->state = NETPLAYER_STATE_SLOT_ACK;
		send_netplayer_update_packet(nullptr);
		Net_player->state = NETPLAYER_STATE_POST_DATA_ACK;
		send_netplayer_update_packet(nullptr);
		break;
	default:
		break;
	}
}

void enter_options_menu(int old_state)
{
	options_menu_init();
	// Coming back from the control or HUD settings, the mission is still paused from the first
	// visit, and a second pause would not be matched by leave_options_menu.
	if (old_state != GS_STATE_CONTROL_CONFIG && old_state != GS_STATE_HUD_CONFIG && (Game_mode & GM_IN_MISSION)) {
		weapon_pause_sounds();
		audiostream_pause_all(false);
		message_pause_all();
		if (single_player()) {
			game_stop_time(false);
		}
	}
}

// Opens the new state's screen; close_state must mirror the exceptions made here. States without a
// case need no setup and just run their frame function.
void init_state(int old_state, int new_state, bool pilot_just_committed)
{
	switch (new_state) {
	case GS_STATE_MAIN_MENU:
		enter_main_menu(pilot_just_committed);
		break;
	case GS_STATE_GAME_PLAY:
		enter_play(old_state);
		break;
	case GS_STATE_GAME_PAUSED:
		game_stop_time(false);
		pause_init();
		break;
	case GS_STATE_OPTIONS_MENU:
		enter_options_menu(old_state);
		break;
	case GS_STATE_BARRACKS_MENU:
		if (old_state != GS_STATE_VIEW_MEDALS) {
			barracks_init();
		}
		break;
	case GS_STATE_TECH_MENU:
		techroom_init();
		break;
	case GS_STATE_LOAD_MISSION_MENU:
		mission_load_menu_init();
		break;
	case GS_STATE_BRIEFING:
		common_select_init(false);
		// The cutscene belongs to the first arrival. Moving between the briefing and the selection
		// screens, or back from the options or the help, does not play it again.
		if (!state_in(old_state, {GS_STATE_TEAM_SELECT, GS_STATE_SHIP_SELECT, GS_STATE_WEAPON_SELECT,
		                          GS_STATE_OPTIONS_MENU, GS_STATE_GAMEPLAY_HELP})) {
			common_maybe_play_cutscene(CUTSCENE_BRIEFING, false, 0);
		}
		brief_init(false);
		break;
	case GS_STATE_SHIP_SELECT:
		ship_select_init();
		break;
	case GS_STATE_DEBUG_PAUSED:
	case GS_STATE_TRAINING_PAUSED:
		// Both kinds of pause stop the clock on the way in. The debug pause starts it again in its
		// own case of close_state, the training pause through leave_pause.
		game_stop_time(false);
		pause_debug_init();
		break;
	case GS_STATE_HUD_CONFIG:
		hud_config_init(false, 0, 0, -1, -1);
		break;
	case GS_STATE_MULTI_JOIN_GAME:
		multi_join_clear_game_list();
		if (old_state != GS_STATE_OPTIONS_MENU) {
			multi_join_game_init(false);
		}
		break;
	case GS_STATE_CONTROL_CONFIG:
		control_config_init(false);
		break;
	case GS_STATE_WEAPON_SELECT:
		weapon_select_init();
		break;
	case GS_STATE_MISSION_LOG_SCROLLBACK:
		hud_scrollback_init();
		break;
	case GS_STATE_DEATH_DIED:
		if (single_player()) {
			player_show_death_message();
		}
		Game_mode |= GM_DEAD_DIED;
		break;
	case GS_STATE_DEATH_BLEW_UP:
		enter_blew_up();
		break;
	case GS_STATE_SIMULATOR_ROOM:
		sim_room_init();
		break;
	case GS_STATE_CREDITS:
		stop_main_hall_sounds();
		credits_init();
		break;
	case GS_STATE_SHOW_GOALS:
		mission_show_goals_init();
		break;
	case GS_STATE_HOTKEY_SCREEN:
		mission_hotkey_init();
		break;
	case GS_STATE_VIEW_MEDALS:
		medal_main_init(Player, 0);
		break;
	case GS_STATE_MULTI_HOST_SETUP:
		if (old_state != GS_STATE_MULTI_HOST_OPTIONS && old_state != GS_STATE_OPTIONS_MENU) {
			multi_create_game_init(false);
		}
		break;
	case GS_STATE_MULTI_CLIENT_SETUP:
		if (old_state != GS_STATE_OPTIONS_MENU) {
			multi_game_client_setup_init(false);
		}
		break;
	case GS_STATE_DEBRIEF:
		game_stop_looped_sounds();
		// Open goals are failed before debrief_init builds the screen, so it reports a finished
		// list.
		mission_goal_fail_incomplete();
		hud_config_as_player();
		if (old_state != GS_STATE_VIEW_MEDALS && old_state != GS_STATE_OPTIONS_MENU) {
			common_maybe_play_cutscene(CUTSCENE_DEBRIEFING, false, 0);
			debrief_init(false);
		}
		break;
	case GS_STATE_VIEW_CUTSCENES:
		cutscenes_screen_init();
		break;
	case GS_STATE_MULTI_STD_WAIT:
		multi_standalone_wait_init();
		break;
	case GS_STATE_STANDALONE_MAIN:
		// After a game the server screen is set up again just when the session itself is ending;
		// otherwise the one from before is used.
		if (old_state != GS_STATE_STANDALONE_POSTGAME || multi_endgame_ending()) {
			standalone_main_init();
		}
		break;
	case GS_STATE_MULTI_PAUSED:
		multi_pause_init(false);
		break;
	case GS_STATE_TEAM_SELECT:
		multi_ts_init();
		break;
	case GS_STATE_INGAME_PRE_JOIN:
		multi_ingame_select_init(false);
		break;
	case GS_STATE_STANDALONE_POSTGAME:
		multi_standalone_postgame_init();
		break;
	case GS_STATE_INITIAL_PLAYER_SELECT:
		player_select_init();
		break;
	case GS_STATE_MULTI_MISSION_SYNC:
		if (old_state != GS_STATE_OPTIONS_MENU) {
			enter_mission_sync();
		}
		break;
	case GS_STATE_MULTI_START_GAME:
		multi_start_game_init(false);
		break;
	case GS_STATE_MULTI_HOST_OPTIONS:
		multi_host_options_init();
		break;
	case GS_STATE_MULTI_DOGFIGHT_DEBRIEF:
		multi_df_debrief_init(false);
		break;
	case GS_STATE_CAMPAIGN_ROOM:
		campaign_room_init();
		break;
	case GS_STATE_CMD_BRIEF:
		if (old_state == GS_STATE_OPTIONS_MENU) {
			cmd_brief_unhold();
		} else {
			common_select_init(false);
			common_maybe_play_cutscene(CUTSCENE_COMMAND_BRIEFING, false, 0);
			cmd_brief_init(0);
		}
		break;
	case GS_STATE_RED_ALERT:
		common_select_init(false);
		common_maybe_play_cutscene(CUTSCENE_BRIEFING, false, 0);
		red_alert_init();
		break;
	case GS_STATE_END_OF_CAMPAIGN:
		mission_campaign_end_init();
		break;
	case GS_STATE_GAMEPLAY_HELP:
		gameplay_help_init();
		break;
	case GS_STATE_LOOP_BRIEF:
		if (old_state == GS_STATE_MAIN_MENU) {
			stop_main_hall_sounds();
		}
		loop_brief_init();
		break;
	case GS_STATE_KVN:
		if (old_state != GS_STATE_KVN_HELP) {
			multi_kvn_init(0, false);
		}
		break;
	case GS_STATE_LAB:
		lab_init();
		break;
	case GS_STATE_KVN_HELP:
		multi_kvn_help_init();
		break;
	case GS_STATE_START_GAME:
		enter_start_game();
		break;
	case GS_STATE_FICTION_VIEWER:
		common_select_init(false);
		common_maybe_play_cutscene(CUTSCENE_FICTION_VIEWER, false, 0);
		fiction_viewer_init();
		break;
	case GS_STATE_SCRIPTING:
	case GS_STATE_SCRIPTING_MISSION:
		scripting_state_init();
		break;
	case GS_STATE_INGAME_OPTIONS:
		ingame_options_init();
		break;
	default:
		break;
	}
}
} // namespace

// The states in which the chosen loadout has to survive. The options, hotkey and help screens are
// included because they lead back to the briefing they were opened from.
bool going_to_briefing_state(int new_state)
{
	return state_in(new_state, {GS_STATE_OPTIONS_MENU, GS_STATE_BRIEFING, GS_STATE_SHIP_SELECT, GS_STATE_WEAPON_SELECT,
	                            GS_STATE_HOTKEY_SCREEN, GS_STATE_TEAM_SELECT, GS_STATE_MULTI_MISSION_SYNC,
	                            GS_STATE_CMD_BRIEF, GS_STATE_RED_ALERT, GS_STATE_GAMEPLAY_HELP,
	                            GS_STATE_FICTION_VIEWER});
}

// Going to one of these means that a mission prepared or loaded so far is given up, which is why
// callers stop it and close the selection.
bool going_to_menu_state(int new_state)
{
	return state_in(new_state, {GS_STATE_MAIN_MENU, GS_STATE_QUIT_GAME, GS_STATE_MULTI_JOIN_GAME,
	                            GS_STATE_STANDALONE_MAIN, GS_STATE_KVN});
}

// Closes the old state in a fixed order: engine event, announcing hook, a possible override, the
// built-in close, and the end hook last.
void game_leave_state(int old_state, int new_state)
{
	events::GameLeaveState(old_state, new_state);
	model_clear_cached_ui_render_instances();

	const bool end_mission = !keeps_mission(new_state);

	if (old_state == GS_STATE_GAME_PLAY && new_state != GS_STATE_GAME_PLAY) {
		// Photo mode belongs to live play, so it does not carry over to a screen, not even one
		// that merely suspends the mission.
		photo_mode_set_active(false);
	}
	if (old_state == GS_STATE_OPTIONS_MENU && new_state != GS_STATE_CONTROL_CONFIG &&
	    new_state != GS_STATE_HUD_CONFIG) {
		options::OptionsManager::instance()->printValues();
	}

	using namespace scripting::hooks;
	// The parameters are built just when one of the two hooks has a listener.
	const bool hooked = OnStateAboutToEnd->isActive() || OnStateEnd->isActive();
	const auto params = hooked ? state_hook_params(old_state, new_state) : scripting::HookVariableList{};
	if (OnStateAboutToEnd->isActive()) {
		OnStateAboutToEnd->run(params);
	}
	// The script takes over the whole closing: neither the image unloading nor close_state runs,
	// so the old screen's own close function is not called from here.
	if (OnStateEnd->isActive() && OnStateEnd->isOverride({}, params)) {
		OnStateEnd->run(params);
		return;
	}

	Script_system.UnloadImages();
	close_state(old_state, new_state, end_mission);

	// On the normal way the hook runs after the built-in close and finds the old screen already
	// gone.
	if (OnStateEnd->isActive()) {
		OnStateEnd->run(params);
	}
}

// Opens the new state after game_leave_state has closed the old one. A script override stands in
// for init_state; otherwise the start hook runs once the screen is set up.
void game_enter_state(int old_state, int new_state)
{
	events::GameEnterState(old_state, new_state);
	using namespace scripting::hooks;
	const auto params = state_hook_params(old_state, new_state);

	bool pilot_just_committed = false;
	if (new_state == GS_STATE_MAIN_MENU) {
		// Read and cleared before the override test, so the flag is used up even when a script
		// replaces the main menu, and a later visit does not see it again.
		pilot_just_committed = Player_select_pilot_just_committed;
		Player_select_pilot_just_committed = false;
	}

	if (OnStateStart->isActive() && OnStateStart->isOverride({}, params)) {
		OnStateStart->run(params);
		return;
	}

	init_state(old_state, new_state, pilot_just_committed);

	if (OnStateStart->isActive()) {
		OnStateStart->run(params);
	}
}

// Both death states count as playing, because the mission goes on around the player in them;
// state_frame runs the same frame for all three.
bool game_actually_playing()
{
	const int state = gameseq_get_state();
	return state == GS_STATE_GAME_PLAY || state == GS_STATE_DEATH_DIED || state == GS_STATE_DEATH_BLEW_UP;
}

// The upkeep that each state needs: making up for stalls, the pointer, sound, music and the
// network. It runs before the state's own frame and also serves the debug console in multiplayer.
void game_do_state_common(int state, int no_networking)
{
	if (!Cmdline_slow_frames_ok && !timestamp_is_paused() && Last_frame_ui_timestamp.isFinite()) {
		const int span = ui_timestamp_since(Last_frame_ui_timestamp);
		// A frame gap above 5 seconds is a stall, not play. A gap of 8000 ms shifts the timestamps
		// by 7980, so timers see 20 ms pass and do not run out together.
		if (span > 5000) {
			const int adjust = span - 20;
			mprintf(("Too much time passed between frames.  Adjusting timestamp by %i milliseconds to compensate\n",
			         adjust));
			timestamp_adjust_pause_offset(adjust);
		}
	}
	Last_frame_ui_timestamp = ui_timestamp();

	io::mouse::CursorManager::doFrame();
	snd_do_frame();
	event_music_do_frame();
	multi_log_process();

	// Without networking or a network game the work ends here. The debug console's callback passes
	// 0 and so keeps the network going.
	if (no_networking || !(Game_mode & GM_MULTIPLAYER)) {
		return;
	}
	switch (state) {
	case GS_STATE_OPTIONS_MENU:
	case GS_STATE_HUD_CONFIG:
	case GS_STATE_CONTROL_CONFIG:
	case GS_STATE_MISSION_LOG_SCROLLBACK:
	case GS_STATE_SHOW_GOALS:
	case GS_STATE_HOTKEY_SCREEN:
	case GS_STATE_VIEW_CUTSCENES:
	case GS_STATE_EVENT_DEBUG:
	case GS_STATE_GAMEPLAY_HELP:
		// These screens lie over a network mission that cannot wait for one player, so it is flown
		// on behind them.
		multi_maybe_do_frame();
		break;
	default:
		break;
	}
	game_do_networking();
}

void multi_maybe_do_frame()
{
	if ((Game_mode & GM_MULTIPLAYER) && (Game_mode & GM_IN_MISSION) && Multi_pause_status == 0) {
		// False because the screen's own frame measures the time afterwards in state_frame;
		// measuring twice would split the frame.
		game_do_frame(false);
	}
}

// Advances the mission by one frame. A caller that has its frame time measured elsewhere passes
// false.
void game_do_frame(bool set_frametime)
{
	if (set_frametime) {
		game_set_frametime(GS_STATE_GAME_PLAY);
	}
	game_update_missiontime();
	photo_mode_clear_screenshot_queued_flag();
	if (Game_mode & GM_STANDALONE_SERVER) {
		// Mission time is fixed point with 65536 to the second, so 98304 becomes 1.5.
		std_multi_set_standalone_missiontime(static_cast<float>(Missiontime) / 65536.0f);
	}

	// In step mode the frame holds here until a key comes, then runs once and holds again next
	// time.
	if (game_single_step && game_single_step == last_single_step) {
		os_set_title("SINGLE STEP MODE (Pause exits, any other key steps)");
		while (!key_checkch()) {
			os_sleep(10);
		}
		os_set_title(XSTR("Vantor", 171));
		// Resets the frame clock, so the time spent waiting for the key does not count as flight
		// time.
		Last_time = timer_get_fixed_seconds();
	}
	last_single_step = game_single_step;

	game_frame(false);
}

namespace {
// The screen frames of the states that measure their own frame time first.
struct screen_frame {
	int state;
	// Takes no argument. The lambdas read flFrametime when they are called, after state_frame has
	// measured it, so they pass on the current value.
	void (*frame)();
};

// One row per state. A state that has neither a row here nor a case in state_frame gets no frame
// of its own, so a new screen needs one of the two.
const screen_frame Screen_frames[] = {
	{GS_STATE_MAIN_MENU, [] { main_hall_do(flFrametime); }},
	{GS_STATE_OPTIONS_MENU, [] { options_menu_do_frame(flFrametime); }},
	{GS_STATE_BARRACKS_MENU, [] { barracks_do_frame(flFrametime); }},
	{GS_STATE_TECH_MENU, [] { techroom_do_frame(flFrametime); }},
	{GS_STATE_TRAINING_MENU, [] { training_menu_do_frame(flFrametime); }},
	{GS_STATE_LOAD_MISSION_MENU, mission_load_menu_do},
	{GS_STATE_BRIEFING, [] { brief_do_frame(flFrametime); }},
	{GS_STATE_SHIP_SELECT, [] { ship_select_do(flFrametime); }},
	{GS_STATE_DEBUG_PAUSED, pause_debug_do},
	{GS_STATE_HUD_CONFIG, [] { hud_config_do_frame(flFrametime); }},
	{GS_STATE_MULTI_JOIN_GAME, multi_join_game_do_frame},
	{GS_STATE_CONTROL_CONFIG, [] { control_config_do_frame(flFrametime); }},
	{GS_STATE_WEAPON_SELECT, [] { weapon_select_do(flFrametime); }},
	{GS_STATE_MISSION_LOG_SCROLLBACK, [] { hud_scrollback_do_frame(flFrametime); }},
	{GS_STATE_SIMULATOR_ROOM, [] { sim_room_do_frame(flFrametime); }},
	{GS_STATE_CREDITS, [] { credits_do_frame(flFrametime); }},
	{GS_STATE_SHOW_GOALS, [] { mission_show_goals_do_frame(flFrametime); }},
	{GS_STATE_HOTKEY_SCREEN, [] { mission_hotkey_do_frame(flFrametime); }},
	{GS_STATE_VIEW_MEDALS, [] { medal_main_do(); }},
	{GS_STATE_MULTI_HOST_SETUP, multi_create_game_do},
	{GS_STATE_MULTI_CLIENT_SETUP, multi_game_client_setup_do_frame},
	{GS_STATE_DEBRIEF, [] { debrief_do_frame(flFrametime); }},
	{GS_STATE_VIEW_CUTSCENES, cutscenes_screen_do_frame},
	{GS_STATE_MULTI_STD_WAIT, multi_standalone_wait_do},
	{GS_STATE_STANDALONE_MAIN, standalone_main_do},
	{GS_STATE_MULTI_PAUSED, multi_pause_do},
	{GS_STATE_TEAM_SELECT, multi_ts_do},
	{GS_STATE_INGAME_PRE_JOIN, multi_ingame_select_do},
	{GS_STATE_EVENT_DEBUG, [] { game_show_event_debug(flFrametime); }},
	{GS_STATE_STANDALONE_POSTGAME, multi_standalone_postgame_do},
	{GS_STATE_INITIAL_PLAYER_SELECT, player_select_do},
	{GS_STATE_MULTI_MISSION_SYNC, multi_sync_do},
	{GS_STATE_MULTI_START_GAME, multi_start_game_do},
	{GS_STATE_MULTI_HOST_OPTIONS, multi_host_options_do},
	{GS_STATE_MULTI_DOGFIGHT_DEBRIEF, multi_df_debrief_do},
	{GS_STATE_CAMPAIGN_ROOM, [] { campaign_room_do_frame(flFrametime); }},
	{GS_STATE_CMD_BRIEF, [] { cmd_brief_do_frame(flFrametime); }},
	{GS_STATE_RED_ALERT, [] { red_alert_do_frame(flFrametime); }},
	{GS_STATE_GAMEPLAY_HELP, [] { gameplay_help_do_frame(flFrametime); }},
	{GS_STATE_LOOP_BRIEF, [] { loop_brief_do(flFrametime); }},
	{GS_STATE_KVN, multi_kvn_do},
	{GS_STATE_LAB, [] { lab_do_frame(flFrametime); }},
	{GS_STATE_KVN_HELP, multi_kvn_help_do},
	{GS_STATE_FICTION_VIEWER, [] { fiction_viewer_do_frame(flFrametime); }},
	{GS_STATE_SCRIPTING, [] { scripting_state_do_frame(flFrametime, true); }},
	{GS_STATE_SCRIPTING_MISSION, [] { scripting_state_do_frame(flFrametime, false); }},
	{GS_STATE_INGAME_OPTIONS, ingame_options_do_frame},
};

void state_frame(int state)
{
	switch (state) {
	case GS_STATE_GAME_PLAY:
	case GS_STATE_DEATH_DIED:
	case GS_STATE_DEATH_BLEW_UP:
		// True because play measures its own frame time, unlike the table rows, for which it is
		// done below.
		game_do_frame(true);
		return;
	case GS_STATE_GAME_PAUSED:
		// The viewable pause keeps flying the mission behind the pause screen.
		if (pause_get_type() == 1) {
			read_player_controls(Player_obj, flFrametime);
			game_frame(true);
		}
		pause_do();
		return;
	case GS_STATE_TRAINING_PAUSED:
		game_training_pause_do();
		return;
	case GS_STATE_END_OF_CAMPAIGN:
		mission_campaign_end_do();
		return;
	default:
		break;
	}
	for (const auto& row : Screen_frames) {
		if (row.state == state) {
			// Has to come first, since the row's function reads the time measured here.
			game_set_frametime(state);
			row.frame();
			return;
		}
	}
}
} // namespace

// One pass of the main loop for the current state: the shared upkeep, then the script's frame or
// the built-in one, then the debug window.
void game_do_state(int state)
{
	Game_do_state_should_skip = 0;
	game_do_state_common(state, 0);
	// Something in the upkeep asked to end this frame, for example because the state it was called
	// for no longer holds.
	if (Game_do_state_should_skip) {
		return;
	}

	// A script replaces the state's frame, but time keeping, key polling and the page flip still
	// happen, so the global keys go on working.
	if (scripting::hooks::OnFrame->isActive() && scripting::hooks::OnFrame->isOverride({})) {
		game_set_frametime(state);
		game_check_key();
		gr_clear();
		gr_flip(true);
		return;
	}

	state_frame(state);

	if (Cmdline_debug_window) {
		outwnd_debug_window_do_frame(flFrametime);
	}
}

// Throws away pending input between screens. With the stored joystick button set to up, a button
// still held is marked as a new press by joy_mouse_frame.
void game_flush()
{
	key_flush();
	mouse_flush();
	snazzy_flush();
	Joymouse_button_status = 0;
}

namespace {
// Handed to the debug console as a callback, so that a network game keeps being served while the
// console is open.
void game_do_dc_networking()
{
	Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
	game_do_state_common(gameseq_get_state(), 0);
}

void joy_mouse_frame()
{
	auto* cursors = io::mouse::CursorManager::get();
	if (!Use_joy_mouse || !os_foreground() || cursors == nullptr || cursors->isCursorShown()) {
		return;
	}
	int axis[2] = {32768, 32768};
	joystick_read_raw_axis(0, 2, axis);
	// A full deflection moves the pointer 500 pixels a second. Half of it, 32768, in a frame of
	// 0.02 s gives 0.5 * 0.02 * 500 = 5 pixels; less than one pixel is cut to none.
	const int dx = static_cast<int>(static_cast<float>(joy_get_scaled_reading(axis[0])) / 65536.0f * flFrametime * 500.0f);
	const int dy = static_cast<int>(static_cast<float>(joy_get_scaled_reading(axis[1])) / 65536.0f * flFrametime * 500.0f);
	if (dx != 0 || dy != 0) {
		int x = 0, y = 0;
		mouse_get_real_pos(&x, &y);
		mouse_set_pos(x + dx, y + dy);
	}

	const auto* joystick = io::joystick::getPlayerJoystick(0);
	const int button = (joystick != nullptr && joystick->isButtonDown(0)) ? 1 : 0;
	// Acts on changes alone, so a held button makes one press and not one per frame.
	if (button != Joymouse_button_status) {
		Joymouse_button_status = button;
		// If the real mouse already has the wanted state, nothing is marked, so the two devices do
		// not produce the same event twice.
		const bool mouse_held = mouse_down(MOUSE_LEFT_BUTTON) != 0;
		if (button && !mouse_held) {
			mouse_mark_button(MOUSE_LEFT_BUTTON, 1);
		} else if (!button && mouse_held) {
			mouse_mark_button(MOUSE_LEFT_BUTTON, 0);
		}
	}
}

// Asks for a numbered picture of the screen. The number is kept in the settings, so a later run
// goes on counting instead of overwriting.
void game_screenshot()
{
	static bool counter_loaded = false;
	static unsigned int counter = 0;

	photo_mode_set_screenshot_queued_flag();
	// The stored number is read at the first screenshot; after that the static counter holds the
	// truth.
	if (!counter_loaded) {
		counter = os_config_read_uint(nullptr, "ScreenshotNum", 0);
		counter_loaded = true;
	}
	char name[32];
	// The number is padded to four digits: 7 gives "screen0007".
	snprintf(name, sizeof(name), "screen%.4u", counter);
	++counter;
	// 9999 is still used for a name. The step to 10000 then wraps to 0, and the oldest names come
	// round again.
	if (counter > 9999) {
		Warning(LOCATION, "Screenshot count has reached max of 9999. Resetting to 0.");
		counter = 0;
	}
	mprintf(("Dumping screen to '%s'\n", name));
	gr_request_screenshot(name);
	os_config_write_uint(nullptr, "ScreenshotNum", counter);
}

// The global keys; returns the key for the caller, or 0 when it was consumed.
int game_handle_global_key(int k)
{
	const int state = gameseq_get_state();
	const bool multi = (Game_mode & GM_MULTIPLAYER) != 0;

	switch (k) {
	case KEY_F1:
		launch_context_help();
		return 0;
	case KEY_F2:
		// While leaving by warp the options are not opened, and the key goes on to the caller.
		if (multi && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_WARPING_OUT)) {
			return k;
		}
		if (state_in(state, {GS_STATE_OPTIONS_MENU, GS_STATE_HUD_CONFIG, GS_STATE_CONTROL_CONFIG, GS_STATE_DEATH_DIED,
		                     GS_STATE_VIEW_MEDALS, GS_STATE_INITIAL_PLAYER_SELECT})) {
			return k;
		}
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		return 0;
	case KEY_F3:
		if (state_in(state, {GS_STATE_TEAM_SELECT, GS_STATE_BRIEFING, GS_STATE_SHIP_SELECT, GS_STATE_WEAPON_SELECT,
		                     GS_STATE_GAME_PLAY, GS_STATE_GAME_PAUSED})) {
			gameseq_post_event(GS_EVENT_HOTKEY_SCREEN);
			return 0;
		}
		return k;
	case KEY_F4: {
		// In a network game the goals cannot be opened from the death states; in single player
		// they can.
		const bool posts = multi ? state_in(state, {GS_STATE_GAME_PLAY, GS_STATE_MULTI_PAUSED})
		                         : state_in(state, {GS_STATE_GAME_PLAY, GS_STATE_DEATH_DIED, GS_STATE_DEATH_BLEW_UP,
		                                            GS_STATE_GAME_PAUSED});
		if (posts) {
			gameseq_post_event(GS_EVENT_SHOW_GOALS);
			return 0;
		}
		return k;
	}
	case KEY_PRINT_SCRN:
		game_screenshot();
		return 0;
	case KEY_SHIFTED | KEY_ESC:
		if (multi) {
			// Leaves the network session before the quit event is posted.
			multi_quit_game(false);
		}
		gameseq_post_event(GS_EVENT_QUIT_GAME);
		return 0;
	case KEY_SHIFTED | KEY_ENTER:
		// Single player stops the clock while the console is open. A network game cannot stop and
		// hands over a callback that keeps it served.
		if (!multi) {
			game_stop_time(false);
		}
		debug_console(multi ? game_do_dc_networking : nullptr);
		game_flush();
		if (!multi) {
			game_start_time(false);
		}
		return k;
	default:
		return k;
	}
}
} // namespace

// Takes the next key and offers it in turn to the network code, an open popup and the global keys.
// A result of 0 means no key, or one that was used up.
int game_poll()
{
	// Without the focus, a single player game sleeps a moment with the clock stopped, which saves
	// processor time and keeps the pause out of the flight time.
	if (pause_if_unfocused() && !os_foreground() && !(Game_mode & GM_MULTIPLAYER)) {
		game_stop_time(true);
		os_sleep(1);
		game_start_time(true);
		// An open popup already holds the game, and a pause screen on top of it would get in its
		// way.
		if (gameseq_get_state() == GS_STATE_GAME_PLAY && !popup_active() && !popupdead_is_active()) {
			game_process_pause_key();
		}
	}

	const int k = key_inkey();
	joy_mouse_frame();

	// The network code may refuse a key, and it is then dropped before anything else sees it.
	if ((Game_mode & GM_MULTIPLAYER) && multi_ignore_controls(k)) {
		return 0;
	}
	// A popup gets its keys untouched by the global ones. The blown-up state is excepted, so the
	// global keys stay usable there.
	if (popup_active() && gameseq_get_state() != GS_STATE_DEATH_BLEW_UP) {
		return k;
	}
	return game_handle_global_key(k);
}

// The key poll for the screens, with the keypad's Enter turned into the normal one. The global
// keys have been handled by then and still see the keypad's code.
int game_check_key()
{
	int k = game_poll();
	if ((k & 0xff) == KEY_PADENTER) {
		// Just the low byte is replaced. Modifier bits sit above it, so Shift with the keypad's
		// Enter becomes Shift with Enter.
		k = (k & ~0xff) | KEY_ENTER;
	}
	return k;
}

bool pause_if_unfocused()
{
	// A benchmark flies to its end on its own: on a display without a window manager its window is
	// never given the focus, and the pause screen would wait for a player who is not there.
	if (Cmdline_noninteractive || Cmdline_benchmark_mode) {
		return false;
	}
	// The player's setting in the in-game options counts when those are in use; otherwise the
	// command line decides.
	if (Using_in_game_options) {
		return UnfocusedPauseOption->getValue();
	}
	return !Cmdline_no_unfocus_pause;
}

namespace {
// Why a focus change reaches no screen: before the first state, when the player keeps the game
// running unfocused, and in multiplayer where the session cannot stop.
bool focus_change_ignored()
{
	return gameseq_get_depth() < 0 || !pause_if_unfocused() || (Game_mode & GM_MULTIPLAYER);
}
} // namespace

// Called when the window loses the focus. It silences whatever the current screen plays, and
// game_unpause has the matching case; both lists need an entry when a screen has sounds or voices
// of its own.
void game_pause()
{
	if (focus_change_ignored()) {
		return;
	}
	switch (gameseq_get_state()) {
	case GS_STATE_MAIN_MENU:
		main_hall_pause();
		break;
	case GS_STATE_GAME_PLAY:
		// With a popup up the game is already held, so no pause screen is opened beneath it.
		if (!popup_active() && !popupdead_is_active()) {
			pause_init();
		}
		break;
	case GS_STATE_GAME_PAUSED:
		audiostream_pause_all(false);
		break;
	case GS_STATE_OPTIONS_MENU:
	case GS_STATE_HUD_CONFIG:
		// In a mission the main hall is not playing, and enter_options_menu has already paused the
		// mission's sounds.
		if (!(Game_mode & GM_IN_MISSION)) {
			main_hall_stop_ambient();
			main_hall_stop_music(true);
		}
		break;
	case GS_STATE_BARRACKS_MENU:
	case GS_STATE_TECH_MENU:
		main_hall_stop_ambient();
		main_hall_stop_music(true);
		break;
	case GS_STATE_BRIEFING:
		brief_pause();
		break;
	case GS_STATE_DEBRIEF:
		debrief_pause();
		break;
	case GS_STATE_INITIAL_PLAYER_SELECT:
		main_hall_stop_ambient();
		break;
	case GS_STATE_CMD_BRIEF:
		cmd_brief_pause();
		break;
	case GS_STATE_RED_ALERT:
		red_alert_voice_pause();
		break;
	case GS_STATE_FICTION_VIEWER:
		fiction_viewer_pause();
		break;
	default:
		audiostream_pause_all(false);
		break;
	}
}

// Brings back what game_pause stopped for the same screen, after the same test for being ignored.
void game_unpause()
{
	if (focus_change_ignored()) {
		return;
	}
	switch (gameseq_get_state()) {
	case GS_STATE_MAIN_MENU:
		main_hall_unpause();
		break;
	case GS_STATE_GAME_PLAY:
	// Regaining the focus does not resume flight: the pause screen stays until the player leaves
	// it.
	case GS_STATE_GAME_PAUSED:
		break;
	case GS_STATE_OPTIONS_MENU:
	case GS_STATE_HUD_CONFIG:
		// In a mission the sounds stay paused, because leave_options_menu resumes them when the
		// screen is left.
		if (!(Game_mode & GM_IN_MISSION)) {
			main_hall_start_ambient();
			main_hall_start_music();
		}
		break;
	case GS_STATE_BARRACKS_MENU:
	case GS_STATE_TECH_MENU:
		main_hall_start_ambient();
		main_hall_start_music();
		break;
	case GS_STATE_BRIEFING:
		brief_unpause();
		break;
	case GS_STATE_DEBRIEF:
		debrief_unpause();
		break;
	case GS_STATE_INITIAL_PLAYER_SELECT:
		main_hall_start_ambient();
		break;
	case GS_STATE_CMD_BRIEF:
		cmd_brief_unpause();
		break;
	case GS_STATE_RED_ALERT:
		red_alert_voice_unpause();
		break;
	case GS_STATE_FICTION_VIEWER:
		fiction_viewer_unpause();
		break;
	default:
		audiostream_unpause_all(false);
		break;
	}
}
