/*
 * Runs the menu shown after the player dies, one step per flight frame instead of in a blocking
 * loop. Starting it builds the choice list for single player or multiplayer and then the window,
 * unless a script takes the dialog over. Each frame then gathers an answer from a script, the
 * keys, the mouse or the respawn timer and returns the stored result, which stays -1 until
 * something decides it. Closing undoes the cursor change and must follow a start before the next
 * start has any effect.
 */
#include <algorithm>

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "hud/hudmessage.h"
#include "io/cursor.h"
#include "io/key.h"
#include "localization/localize.h"
#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multiutil.h"
#include "osapi/dialogs.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "popup/popup.h"
#include "scripting/dialog_hooks.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"
#include "vantor2/vantor2.h"

// Closing leaves this value in place; only the next start puts it back to -1.
int Popupdead_choice = -1;

namespace {

// Also the row length of the coordinate and filename tables below. A single player red alert
// mission fills all four.
constexpr int POPUPDEAD_NUM_CHOICES_MAX = 4;

int Popupdead_active = 0;
int Popupdead_num_choices = 0;
const char* Popupdead_button_text[POPUPDEAD_NUM_CHOICES_MAX] = {};
int Popupdead_default_choice = 0;
// Set by popupdead_start: 1 is observer only, 2 observer or return, 3 respawn only, 4 respawn with
// return unless the command line forbids it. It stays -1 in single player.
int Popupdead_multi_type = -1;
int Popupdead_skip_already_shown = 0;
UI_TIMESTAMP Popupdead_timer;
// True only while the window and its buttons exist. It stays false when a script overrides the
// dialog, which keeps input and drawing off widgets that were not created.
bool Popupdead_built = false;

UI_WINDOW Popupdead_window;
UI_BUTTON Popupdead_buttons[POPUPDEAD_NUM_CHOICES_MAX];
UI_BUTTON Popupdead_button_regions[POPUPDEAD_NUM_CHOICES_MAX];

const char* const Popupdead_background_filename[2] = {"PopDeath", "2_PopDeath"};
const int Popupdead_background_coords[2][2] = {{131, 363}, {205, 581}};
const int Popupdead_button_coords[2][POPUPDEAD_NUM_CHOICES_MAX][2] = {
	{{478, 387}, {478, 410}, {478, 432}, {478, 455}},
	{{760, 620}, {760, 656}, {760, 692}, {760, 728}},
};
const char* const Popupdead_button_filenames[2][POPUPDEAD_NUM_CHOICES_MAX] = {
	{"PopD_00", "PopD_01", "PopD_02", "PopD_03"},
	{"2_PopD_00", "2_PopD_01", "2_PopD_02", "2_PopD_03"},
};
// Each row is left, top, right, bottom. The label ends at the left edge, and popupdead_start
// widens the clickable area to cover it.
const int Popupdead_region_coords[2][POPUPDEAD_NUM_CHOICES_MAX][4] = {
	{{464, 389, 497, 403}, {464, 413, 497, 427}, {464, 435, 497, 446}, {464, 457, 497, 466}},
	{{745, 627, 809, 664}, {745, 663, 809, 700}, {745, 699, 809, 736}, {745, 735, 809, 772}},
};

// The result indexes the two-row tables above, so any resolution other than GR_1024 falls back to
// the first row.
int res()
{
	return gr_screen.res == GR_1024 ? GR_1024 : GR_640;
}

bool multiplayer()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

// In seconds; a negative value means there is no automatic respawn.
int respawn_delay()
{
	return The_mission.max_respawn_delay;
}

// Keeps the pointer, not a copy, so the text must outlive the popup. A fifth choice is dropped
// silently.
void add_choice(const char* text)
{
	if (Popupdead_num_choices < POPUPDEAD_NUM_CHOICES_MAX) {
		Popupdead_button_text[Popupdead_num_choices++] = text;
	}
}

bool return_offered()
{
	return Popupdead_multi_type == 2 || (Popupdead_multi_type == 4 && !Cmdline_mpnoreturn);
}

// Turns a button index into the multiplayer result: 0 respawns, 1 observes, 2 returns to the
// flight deck. The same index differs by type: button 0 gives 1 for type 2 but 0 for type 4.
int map_multi_choice(int c)
{
	Assertion(Popupdead_multi_type != -1, "Popupdead_multi_type != -1");
	switch (Popupdead_multi_type) {
	case 1:
		return 1;
	case 2:
		return c == 1 ? 2 : 1;
	case 3:
		return 0;
	case 4:
		// Escape also arrives as 1, even when no second button exists; without a return on offer
		// it counts as a respawn.
		return c == 1 && return_offered() ? 2 : 0;
	default:
		Error(LOCATION, "Invalid or unknown popupdead multi type %d!", Popupdead_multi_type);
		return -1;
	}
}

// Lets key moves stay silent while the mouse is on a choice, since draw hands the default back to
// a highlighted choice anyway.
bool mouse_over_a_choice()
{
	for (int i = 0; i < Popupdead_num_choices; ++i) {
		UI_BUTTON& region = Popupdead_button_regions[i];
		UI_BUTTON& icon = Popupdead_buttons[i];
		if (region.button_down() || (region.button_hilighted() && !icon.button_down()) || icon.button_hilighted()) {
			return true;
		}
	}
	return false;
}

// Returns a choice index for Escape or Enter, and -1 for keys that only move the default or do
// nothing.
int process_keys(int k)
{
	if (k <= 0) {
		return -1;
	}
	switch (k) {
	case KEY_ESC:
		// In single player, index 1 is the return to the flight deck. In multiplayer,
		// map_multi_choice gives it a meaning that fits the type.
		return 1;
	case KEY_ENTER:
		return Popupdead_default_choice;
	case KEY_TAB:
	case KEY_DOWN:
	case KEY_PAD2:
		if (!mouse_over_a_choice()) {
			ui_play_iface(InterfaceSounds::USER_SELECT);
		}
		// Wraps past the end: with three choices, 2 moves to 0. The minimum of 1 avoids a division
		// by zero when the list is empty.
		Popupdead_default_choice = (Popupdead_default_choice + 1) % std::max(1, Popupdead_num_choices);
		break;
	case KEY_UP:
	case KEY_PAD8:
	case KEY_SHIFTED | KEY_TAB:
		if (!mouse_over_a_choice()) {
			ui_play_iface(InterfaceSounds::USER_SELECT);
		}
		Popupdead_default_choice =
			Popupdead_default_choice > 0 ? Popupdead_default_choice - 1 : std::max(0, Popupdead_num_choices - 1);
		break;
	case KEY_PAUSE:
		game_process_pause_key();
		break;
	default:
		break;
	}
	return -1;
}

// A choice can be clicked on its icon or on its text region; the lowest index wins if several
// report a press.
int check_buttons()
{
	for (int i = 0; i < Popupdead_num_choices; ++i) {
		if (Popupdead_button_regions[i].pressed() || Popupdead_buttons[i].pressed()) {
			return i;
		}
	}
	return -1;
}

void draw()
{
	if (!Popupdead_built) {
		return;
	}
	Popupdead_window.draw();
	bool drawn = false;
	for (int i = 0; i < Popupdead_num_choices; ++i) {
		UI_BUTTON& region = Popupdead_button_regions[i];
		UI_BUTTON& icon = Popupdead_buttons[i];
		if (region.button_down()) {
			icon.draw_forced(2);
			drawn = true;
		} else if (icon.button_hilighted() || (region.button_hilighted() && !icon.button_down())) {
			// Hovering moves the default too, so Enter picks the choice last under the mouse.
			Popupdead_default_choice = i;
			icon.draw_forced(1);
			drawn = true;
		}
	}
	// With no mouse feedback drawn, the keyboard default is shown highlighted. A lone choice needs
	// no such marker.
	if (!drawn && Popupdead_num_choices >= 2) {
		Popupdead_buttons[Popupdead_default_choice].draw_forced(1);
	}
	font::set_font(0);
	gr_set_color_fast(&Color_bright_blue);
	const int r = res();
	for (int i = 0; i < Popupdead_num_choices; ++i) {
		int w = 0;
		gr_get_string_size(&w, nullptr, Popupdead_button_text[i]);
		// Right-aligns the label against the region's left edge: at 464 with a width of 100, it
		// starts at 364.
		gr_string(Popupdead_region_coords[r][i][0] - w, Popupdead_region_coords[r][i][1] + 4,
		          Popupdead_button_text[i], GR_RESIZE_MENU);
	}
}

// Offers to skip a mission failed five times; true when the campaign moved on.
bool maybe_offer_skip()
{
	if (Popupdead_skip_already_shown || Player == nullptr || !Player->show_skip_popup || multiplayer() ||
	    !(Game_mode & GM_CAMPAIGN_MODE) || Player->failures_this_session < 5) {
		return false;
	}
	// This call blocks until answered. Choice 0, Escape and a kill all leave the death popup open.
	const int choice = popup(0, 3, XSTR("Do Not Skip This Mission", 1473), XSTR("Advance To The Next Mission", 1474),
	                         XSTR("Don't Show Me This Again", 1475), "%s",
	                         XSTR("You have failed this mission five times.  If you like, you may advance to the "
	                              "next mission.",
	                              1472));
	if (choice == 1) {
		// The death popup is closed before the campaign moves on, and the caller must do nothing
		// more with it this frame.
		popupdead_close(false);
		mission_campaign_skip_to_next();
		gameseq_post_event(GS_EVENT_START_GAME);
		return true;
	}
	if (choice == 2) {
		Player->show_skip_popup = 0;
	}
	// Stops the question from returning every frame. Closing clears it, so the next death may ask
	// again.
	Popupdead_skip_already_shown = 1;
	return false;
}

} // namespace

bool popupdead_is_active()
{
	return Popupdead_active != 0;
}

void popupdead_start()
{
	// A repeated start must not count one death as two failures or push the cursor state twice.
	if (Popupdead_active) {
		return;
	}
	if (Player != nullptr) {
		++Player->failures_this_session;
	}
	Popupdead_num_choices = 0;
	Popupdead_multi_type = -1;

	const bool in_limbo = Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_LIMBO);
	if (multiplayer() && respawn_delay() >= 0) {
		// The delay is converted to milliseconds, so 5 seconds becomes 5000. popupdead_do_frame
		// checks this timer under the same delay condition.
		Popupdead_timer = ui_timestamp(respawn_delay() * 1000);
		if (!in_limbo) {
			if (respawn_delay() > 0) {
				HUD_printf("Player will automatically respawn in %d seconds", respawn_delay());
			} else {
				HUD_printf("Player will automatically respawn now");
			}
		}
	}

	if (!multiplayer()) {
		add_choice(XSTR("Quick Start Mission", 105));
		add_choice(XSTR("Return To Flight Deck", 106));
		add_choice(XSTR("Return To Briefing", 107));
		if (The_mission.flags[Mission::Mission_Flags::Red_alert]) {
			add_choice(XSTR("Replay previous mission", 1432));
		}
	} else {
		const int flags = Net_player != nullptr ? Net_player->flags : 0;
		// A team captain, or a master with other players in the game, is not offered the return; a
		// master playing alone is.
		const bool alone_kind =
			((flags & NETINFO_FLAG_AM_MASTER) && multi_num_players() > 1) || (flags & NETINFO_FLAG_TEAM_CAPTAIN);
		if (in_limbo) {
			Popupdead_multi_type = alone_kind ? 1 : 2;
			add_choice(XSTR("Observer Mode", 108));
			if (Popupdead_multi_type == 2) {
				add_choice(XSTR("Return To Flight Deck", 106));
			}
		} else {
			Popupdead_multi_type = alone_kind ? 3 : 4;
			add_choice(XSTR("Respawn", 109));
			if (Popupdead_multi_type == 4 && !Cmdline_mpnoreturn) {
				add_choice(XSTR("Return To Flight Deck", 106));
			}
		}
	}

	if (auto* cm = io::mouse::CursorManager::get()) {
		// Paired with popStatus in popupdead_close, which restores the cursor state from before
		// the popup.
		cm->pushStatus();
		cm->showCursor(true, false);
	}
	Popupdead_default_choice = 0;
	Popupdead_choice = -1;
	Popupdead_active = 1;
	Popupdead_built = false;

	using namespace scripting;
	if (hooks::OnDialogInit->isActive()) {
		TQX_vector<DialogChoice> choices;
		HookTable table;
		for (int i = 0; i < Popupdead_num_choices; ++i) {
			DialogChoice c;
			c.text = Popupdead_button_text[i];
			choices.push_back(std::move(c));
			// The keys count from 1, while the index a script submits later counts from 0.
			table.emplace_back(std::to_string(i + 1), 0.0);
		}
		set_dialog_choices(std::move(choices));
		HookVariableList vars;
		vars.push_back({"Choices", 't', table});
		vars.push_back(hook_param("IsTimeStopped", 'b', false));
		vars.push_back(hook_param("IsStateRunning", 'b', true));
		vars.push_back(hook_param("IsInputPopup", 'b', false));
		vars.push_back(hook_param("IsDeathPopup", 'b', true));
		vars.push_back(hook_param("DeathMessage", 's', Player != nullptr ? Player->death_message : TQX_string()));
		hooks::OnDialogInit->run(vars);
		// A script that overrides leaves the popup active but unbuilt, so the answer must come
		// from a submit or the respawn timer.
		if (hooks::OnDialogInit->isOverride(NoConditions{}, vars)) {
			return;
		}
	}

	const int r = res();
	Popupdead_window.create(Popupdead_background_coords[r][0], Popupdead_background_coords[r][1], 1, 1, 0);
	Popupdead_window.set_foreground_bmap(Popupdead_background_filename[r]);
	font::set_font(0);
	for (int i = 0; i < Popupdead_num_choices; ++i) {
		UI_BUTTON& b = Popupdead_buttons[i];
		b.create(&Popupdead_window, "", Popupdead_button_coords[r][i][0], Popupdead_button_coords[r][i][1], 30, 20, 0,
		         1);
		b.set_bmaps(Popupdead_button_filenames[r][i], 3, 0);
		b.set_highlight_action(common_play_highlight_sound);
		int w = 0;
		gr_get_string_size(&w, nullptr, Popupdead_button_text[i]);
		const int* reg = Popupdead_region_coords[r][i];
		// The region grows left by the text width: with a width of 100, 464 to 497 becomes x 364
		// and width 133, keeping the right edge.
		Popupdead_button_regions[i].create(&Popupdead_window, "", reg[0] - w, reg[1], reg[2] - reg[0] + w,
		                                   reg[3] - reg[1], 0, 1);
		// The region only catches the mouse; draw shows its state through the icon.
		Popupdead_button_regions[i].hide();
	}
	Popupdead_built = true;
}

int popupdead_do_frame(float)
{
	if (!Popupdead_active) {
		return -1;
	}
	if (maybe_offer_skip()) {
		return -1;
	}

	using namespace scripting;
	int choice = -1;
	bool overridden = false;
	if (hooks::OnDialogFrame->isActive()) {
		// The callback writes to a local variable, so the submit must be closed again before this
		// function returns.
		const int handle = dialog_submit_open([&choice](const DialogSubmitValue& v) {
			if (v.kind != DialogSubmitValue::Kind::Number) {
				dialog_script_error("Invalid type supplied to dialog submit function!");
				return false;
			}
			// The fraction is cut off, so 1.9 selects choice 1.
			const int n = static_cast<int>(v.number);
			// A number outside the choices would leave the shell without an answer it knows.
			if (n < 0 || n >= Popupdead_num_choices) {
				dialog_script_error("Invalid type supplied to dialog submit function!");
				return false;
			}
			choice = n;
			return true;
		});
		HookVariableList vars;
		vars.push_back(hook_param("Submit", 'i', handle));
		vars.push_back(hook_param("Text", 's', TQX_string()));
		vars.push_back(hook_param("IsDeathPopup", 'b', true));
		vars.push_back(hook_param("Freeze", 'b', popup_active()));
		hooks::OnDialogFrame->run(vars);
		overridden = hooks::OnDialogFrame->isOverride(NoConditions{}, vars);
		dialog_submit_close();
	}

	// While another popup is open it owns the input, so keys and buttons are ignored here and a
	// script's submitted choice is discarded.
	if (!popup_active()) {
		if (!overridden && choice < 0 && Popupdead_built) {
			// Processing the window also updates the button states that check_buttons and draw
			// read afterwards. A key takes precedence over a click in the same frame.
			choice = process_keys(Popupdead_window.process());
			if (choice < 0) {
				choice = check_buttons();
			}
		}
		if (choice >= 0) {
			Popupdead_choice = multiplayer() ? map_multi_choice(choice) : choice;
		}
	} else {
		choice = -1;
	}
	if (!overridden) {
		draw();
	}
	// A choice made in this frame beats the timer. Only the respawn types expire; a player in
	// limbo keeps waiting for an answer.
	if (multiplayer() && respawn_delay() >= 0 && choice < 0 && ui_timestamp_elapsed(Popupdead_timer) &&
	    (Popupdead_multi_type == 3 || Popupdead_multi_type == 4)) {
		Popupdead_choice = 0;
	}
	return Popupdead_choice;
}

void popupdead_close(bool play_sound)
{
	if (!Popupdead_active) {
		return;
	}
	if (play_sound) {
		ui_play_iface(InterfaceSounds::POPUP_DISAPPEAR);
	}
	Popupdead_window.destroy();
	Popupdead_built = false;
	game_flush();
	if (auto* cm = io::mouse::CursorManager::get()) {
		cm->popStatus();
	}
	Popupdead_active = 0;
	Popupdead_skip_already_shown = 0;
	if (scripting::hooks::OnDialogClose->isActive()) {
		scripting::hooks::OnDialogClose->run(
			scripting::hook_param_list(scripting::hook_param("IsDeathPopup", 'b', true)));
	}
}
