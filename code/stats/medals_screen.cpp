// The medals screen: the medals a pilot holds on a background, the one under the mouse named, the
// callsign and the rank insignia; a game state of its own (mode 0) or inside a caller's loop
// (mode 1). The debug command "medals" changes what it shows.

#include "stats/medals.h"

#include "bmpman/bmpman.h"
#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "localization/localize.h"
#include "menuui/snazzyui.h"
#include "mod_table/mod_table.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "stats/scoring.h"
#include "ui/ui.h"

// Shows one pilot's medals and lets the mouse name them. medal_main_init copies the pilot's totals
// into Medals_stats, then loads the background, the mask and the pictures; medal_main_do draws one
// frame and reports whether to go on; medal_main_close releases everything and must run before the
// next init. Drawing and labels work from Medals_stats, not from the pilot, so the debug command
// can change it freely, but has to call init_medal_bitmaps afterwards because the pictures depend
// on the counts and the rank. Counts, medals, places and regions share the medal's table index.
player* Medals_player = nullptr;
scoring_struct Medals_stats;
int Medals_mode = 0;

namespace {

// Used when the medal table gives no exit hotspot.
constexpr int Medals_exit_hotspot = 18;
// This and the next constant are bits of Medals_loaded. The screen can run without its background
// but not without its mask.
constexpr int Medals_loaded_background = 1;
constexpr int Medals_loaded_mask = 2;

struct medals_exit_button {
	const char* filename;
	int x, y;
	int text_x, text_y;
};
// Indexed by medals_layout: the 640 layout first, then the 1024 one.
const medals_exit_button Medals_exit[2] = {{"MEB_18", 574, 432, 587, 416}, {"2_MEB_18", 919, 691, 943, 673}};

UI_WINDOW Medals_window;
UI_BUTTON Medals_exit_button;
int Medals_background = -1;
int Medals_mask = -1;
// Points into the locked mask bitmap, so it is valid only from the lock in medal_main_init to the
// unlock in medal_main_close.
ubyte* Medals_mask_data = nullptr;
int Medals_mask_w = 0;
int Medals_mask_h = 0;
int Medals_loaded = 0;
TQX_vector<menu_region> Medal_regions;
// Set while the regions exist; medal_main_init asserts on it to catch a second opening without a
// close.
bool Medal_regions_made = false;
int Rank_bm = -1;

int medals_layout()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

TQX_string medals_layout_name(const char* name)
{
	return medals_layout() == 1 ? TQX_string("2_") + name : TQX_string(name);
}

void medals_release_pictures()
{
	for (auto& d : Medal_display_info) {
		if (d.bitmap >= 0) {
			bm_release(d.bitmap);
			// Resetting the handle lets this run repeatedly, on each reload and on close, without
			// releasing a picture twice.
			d.bitmap = -1;
		}
	}
	if (Rank_bm >= 0) {
		bm_release(Rank_bm);
		Rank_bm = -1;
	}
}

void blit_label(const char* name, int count)
{
	gr_set_color_fast(&Color_bright);
	// The translation works in place, so it gets a copy with some room beyond a full-length name
	// rather than the table's own text.
	char text[NAME_LENGTH + 16];
	strcpy_s(text, name);
	if (!Disable_built_in_translations) {
		if (Lcl_gr) {
			lcl_translate_medal_name_gr(text);
		} else if (Lcl_pl) {
			lcl_translate_medal_name_pl(text);
		}
	}
	const TQX_string label = medal_label_text(text, count);
	const coord2dw& at = Medals_label_coords[medals_layout()];
	int w = 0;
	gr_get_string_size(&w, nullptr, label.c_str());
	// Centres the label in its box: with x 241, width 300 and a text 100 wide it starts at 241 +
	// 100 = 341.
	gr_string(at.x + (at.w - w) / 2, at.y, label.c_str(), GR_RESIZE_MENU);
}

} // namespace

void init_medal_bitmaps()
{
	// The old pictures go first, which makes the function fit for reloading after a count or the
	// rank has changed.
	medals_release_pictures();
	const int layout = medals_layout();
	for (size_t i = 0; i < Medals.size() && i < Medal_display_info.size(); ++i) {
		// The counts may be shorter than the medal table; a medal beyond their end counts as not
		// held.
		const int count = Medals_stats.medal_counts.in_bounds(i) ? Medals_stats.medal_counts[i] : 0;
		if (count <= 0) {
			// The handle stays -1, and medal_main_do skips such medals.
			continue;
		}
		const TQX_string file = medal_version_bitmap(Medals[i], count, layout);
		Medal_display_info[i].bitmap = bm_load(file.c_str());
		// A missing picture is reported and the medal left out, not a stop.
		if (Medal_display_info[i].bitmap < 0) {
			Warning(LOCATION, "Medal picture %s for medal %s could not be loaded", file.c_str(), Medals[i].name);
		}
	}
	if (!Ranks.empty()) {
		char name[NAME_LENGTH];
		// The rank goes through verify_rank before it is used as an index, here and wherever else
		// a rank is looked up on this screen.
		strncpy(name, medals_layout_name(Ranks[static_cast<size_t>(verify_rank(Medals_stats.rank))].bitmap).c_str(),
		        NAME_LENGTH - 1);
		// strncpy adds no terminator when the name fills the buffer, so it is set by hand.
		name[NAME_LENGTH - 1] = '\0';
		Rank_bm = bm_load(name);
	}
}

void medals_stats_for(player* pl, int mode, scoring_struct* out)
{
	// Another pilot's medals (a network player's information, or any pilot but the local one)
	// come from that pilot's record; the pilot file's totals are the local pilot's.
	if (mode == 1 || pl != Player) {
		*out = pl->stats;
	} else {
		Pilot.export_stats(out);
	}
	// The record may have fewer counts than the table has medals, and the loop below writes by
	// table index.
	if (out->medal_counts.size() < Medals.size()) {
		out->medal_counts.resize(Medals.size(), 0);
	}
	for (size_t i = 0; i < Medals.size(); ++i) {
		const int own = pl->stats.medal_counts.in_bounds(i) ? pl->stats.medal_counts[i] : 0;
		// A medal available from the start is shown once even if the pilot's own record has none;
		// the record itself is not changed.
		if (Medals[i].available_from_start && own < 1) {
			out->medal_counts[i] = 1;
		}
	}
}

void medal_main_init(player* pl, int mode)
{
	Assertion(pl != nullptr, "pl != NULL");
	if (pl == nullptr) {
		return;
	}
	Medals_player = pl;
	// Must come before init_medal_bitmaps below, which chooses the pictures by these counts.
	medals_stats_for(pl, mode, &Medals_stats);
	Medals_mode = mode;

	snazzy_menu_init();
	Medals_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	const int layout = medals_layout();
	// An override of 0 or more replaces the built-in hotspot, so 0 is a usable value.
	const int hotspot = Exit_button_hotspot_override >= 0 ? Exit_button_hotspot_override : Medals_exit_hotspot;
	const medals_exit_button& eb = Medals_exit[layout];
	Medals_exit_button.create(&Medals_window, "", eb.x, eb.y, 60, 30, 0, 1);
	Medals_exit_button.set_highlight_action(common_play_highlight_sound);
	Medals_exit_button.set_bmaps(eb.filename, 3, 0);
	Medals_exit_button.link_hotspot(hotspot);
	Medals_window.add_XSTR("Exit", 1466, eb.text_x, eb.text_y, &Medals_exit_button, UI_XSTR_COLOR_GREEN);

	Medals_loaded = 0;
	const TQX_string background = medals_layout_name(Medals_background_filename);
	Medals_background = bm_load(background.c_str());
	// A missing background is only reported; medal_main_do then clears the screen instead.
	if (Medals_background < 0) {
		Warning(LOCATION, "Error loading medal background bitmap %s", background.c_str());
	} else {
		Medals_loaded |= Medals_loaded_background;
	}
	const TQX_string mask = medals_layout_name(Medals_mask_filename);
	Medals_mask = bm_load(mask.c_str());
	Medals_mask_data = nullptr;
	if (Medals_mask < 0) {
		Warning(LOCATION, "Error loading medal mask file %s", mask.c_str());
	} else {
		Medals_loaded |= Medals_loaded_mask;
		// Locked at 8 bits, so each byte is the value of one mask pixel. The lock is held until
		// medal_main_close.
		bitmap* locked = bm_lock(Medals_mask, 8, BMP_AABITMAP | BMP_MASK_BITMAP);
		Medals_mask_data = locked != nullptr ? reinterpret_cast<ubyte*>(locked->data) : nullptr;
		bm_get_info(Medals_mask, &Medals_mask_w, &Medals_mask_h);
		// The pictures are loaded only along with the mask, since medal_main_do shows nothing
		// without it.
		init_medal_bitmaps();
	}

	Assertion(!Medal_regions_made, "Medal_regions == NULL");
	Medal_regions.assign(Medals.size(), menu_region());
	for (size_t i = 0; i < Medals.size(); ++i) {
		// Each region carries its medal's table index as its number.
		snazzy_menu_add_region(&Medal_regions[i], "", static_cast<int>(i), 0);
	}
	Medal_regions_made = true;

	gr_set_color_fast(&Color_normal);
	if (Medals_mask >= 0) {
		Medals_window.set_mask_bmap(Medals_mask, mask.c_str());
	}
}

int medal_main_do()
{
	// Without a mask or a pilot there is nothing to show: mode 0 asks for the previous state, and
	// a mode-1 caller ends its loop on the 0.
	if (!(Medals_loaded & Medals_loaded_mask) || Medals_player == nullptr) {
		if (Medals_mode == 0) {
			gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
		}
		return 0;
	}
	// Runs before the exit button is queried, so that pressed() reflects this frame's input.
	const int key = Medals_window.process();
	if (key == KEY_ESC && Medals_mode == 0) {
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
	}

	gr_reset_clip();
	int bw = 0, bh = 0;
	// The screen is cleared only when the background does not cover it exactly, for example when
	// it is missing or has another size.
	if (Medals_background < 0 || bm_get_info(Medals_background, &bw, &bh) < 0 || bw != gr_screen.max_w ||
	    bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Medals_background >= 0) {
		gr_set_bitmap(Medals_background);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}

	if (key == (KEY_CTRLED | KEY_ENTER) || Medals_exit_button.pressed()) {
		gamesnd_play_iface(InterfaceSounds::COMMIT_PRESSED);
		// Mode 1 leaves at once, without finishing the frame. Mode 0 only posts the event, so this
		// frame is still completed.
		if (Medals_mode == 1) {
			return 0;
		}
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
	}

	const int layout = medals_layout();
	for (size_t i = 0; i < Medals.size() && i < Medal_display_info.size(); ++i) {
		const int count = Medals_stats.medal_counts.in_bounds(i) ? Medals_stats.medal_counts[i] : 0;
		// The rank entry is left out here because its place belongs to the pilot's current
		// insignia, drawn after the loop.
		if (static_cast<int>(i) == Rank_medal_index || count <= 0 || Medal_display_info[i].bitmap < 0) {
			continue;
		}
		gr_set_bitmap(Medal_display_info[i].bitmap);
		gr_bitmap(Medal_display_info[i].coords[layout].x, Medal_display_info[i].coords[layout].y, GR_RESIZE_MENU);
	}
	if (Rank_bm >= 0 && Medal_display_info.in_bounds(Rank_medal_index)) {
		const coord2d& at = Medal_display_info[static_cast<size_t>(Rank_medal_index)].coords[layout];
		gr_set_bitmap(Rank_bm);
		gr_bitmap(at.x, at.y, GR_RESIZE_MENU);
	}

	gr_set_color_fast(&Color_normal);
	const coord2d& cs = Medals_callsign_coords[layout];
	int x = cs.x;
	// A negative x asks for centring: 640 wide with a callsign of 100 starts at 270.
	if (x < 0) {
		int w = 0;
		gr_get_string_size(&w, nullptr, Medals_player->callsign);
		x = (gr_screen.clip_width_unscaled - w) / 2;
	}
	gr_string(x, cs.y, Medals_player->callsign, GR_RESIZE_MENU);

	int action = -1;
	// Without mask data the region is -1, as it would be with the mouse over nothing.
	const int region = Medals_mask_data != nullptr
	                       ? snazzy_menu_do(Medals_mask_data, Medals_mask_w, Medals_mask_h,
	                                        static_cast<int>(Medal_regions.size()), Medal_regions.data(), &action, 1)
	                       : -1;
	int hovered = -1;
	for (size_t i = 0; i < Medals.size(); ++i) {
		// The region is matched against each medal's mask index, not its table position, as a
		// table may set them apart. If two medals share a value, the later one wins.
		if (Medals[i].mask_index == region) {
			hovered = static_cast<int>(i);
		}
	}
	// Tested before the medal counts matter, so the rank is named whatever the count of its entry.
	// The fixed count of 1 keeps "(n)" off the label.
	if (hovered >= 0 && hovered == Rank_medal_index && !Ranks.empty()) {
		blit_label(get_rank_display_name(&Ranks[static_cast<size_t>(verify_rank(Medals_stats.rank))]), 1);
	} else if (region == ESC_PRESSED) {
		if (Medals_mode == 1) {
			return 0;
		}
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
	} else if (hovered >= 0) {
		const int count = Medals_stats.medal_counts.in_bounds(hovered) ? Medals_stats.medal_counts[hovered] : 0;
		// Hovering over a medal the pilot does not hold shows no name.
		if (count > 0) {
			blit_label(Medals[static_cast<size_t>(hovered)].get_display_name(), count);
		}
	}

	// Drawn last, so the exit button and its text lie over the pictures.
	Medals_window.draw();
	gr_flip();
	return 1;
}

void medal_main_close()
{
	if (Medals_background >= 0) {
		bm_release(Medals_background);
		Medals_background = -1;
	}
	if (Medals_mask >= 0) {
		// Matches the lock made in medal_main_init and has to come before the mask is released.
		bm_unlock(Medals_mask);
	}
	medals_release_pictures();
	Medal_regions.clear();
	Medal_regions_made = false;
	// The window was given the mask bitmap, so it is destroyed before that bitmap goes.
	Medals_window.destroy();
	if (Medals_mask >= 0) {
		bm_release(Medals_mask);
		Medals_mask = -1;
	}
	// The pointer would otherwise refer to the released mask.
	Medals_mask_data = nullptr;
	Medals_loaded = 0;
	snazzy_menu_close();
}

DCF(medals, "Grant or revoke medals")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: medals all | clear | promote | demote | [index]\n");
		dc_printf("       [index] --  index of medal to grant\n");
		dc_printf("       with no parameters, displays the available medals.\n");
		dc_printf("       Note: Modifying only works on the medals screen and is not permanent.\n");
		return;
	}
	// The branches below index the counts by medal, so there must be one for each. Only
	// Medals_stats changes, and the next opening of the screen fills it afresh.
	if (Medals_stats.medal_counts.size() < Medals.size()) {
		Medals_stats.medal_counts.resize(Medals.size(), 0);
	}
	// Becomes -1 when there are no ranks, so promoting then does nothing.
	const int last_rank = static_cast<int>(Ranks.size()) - 1;
	const char* rank_name = Ranks.empty() ? "" : Ranks[static_cast<size_t>(verify_rank(Medals_stats.rank))].name;
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("You have the following medals:\n");
		for (size_t i = 0; i < Medals.size(); ++i) {
			if (Medals_stats.medal_counts[i] > 0) {
				dc_printf("%d %s\n", Medals_stats.medal_counts[i], Medals[i].name);
			}
		}
		dc_printf("%s\n", rank_name);
	} else if (dc_optional_string("all")) {
		for (size_t i = 0; i < Medals.size(); ++i) {
			// Adds one to each count instead of setting it to 1, so repeated use steps through the
			// versions of a medal.
			++Medals_stats.medal_counts[i];
		}
		init_medal_bitmaps();
		dc_printf("Granted all medals\n");
	} else if (dc_optional_string("clear")) {
		for (size_t i = 0; i < Medals.size(); ++i) {
			Medals_stats.medal_counts[i] = 0;
		}
		init_medal_bitmaps();
		dc_printf("Cleared all medals\n");
	} else if (dc_optional_string("promote")) {
		if (Medals_stats.rank < last_rank) {
			++Medals_stats.rank;
			// The insignia is loaded by the same function, so a new rank needs the reload too.
			init_medal_bitmaps();
		}
		dc_printf("Promoted to %s\n", Ranks.empty() ? "" : Ranks[static_cast<size_t>(verify_rank(Medals_stats.rank))].name);
	} else if (dc_optional_string("demote")) {
		if (Medals_stats.rank > 0) {
			--Medals_stats.rank;
			init_medal_bitmaps();
		}
		dc_printf("Demoted to %s\n", Ranks.empty() ? "" : Ranks[static_cast<size_t>(verify_rank(Medals_stats.rank))].name);
	} else {
		int index = -1;
		// Without a number the command lists the medals with the indices it accepts.
		if (dc_maybe_stuff_int(&index)) {
			// The index comes straight from the console and must be checked before it reaches the
			// counts.
			if (index < 0 || static_cast<size_t>(index) >= Medals.size()) {
				dc_printf("Medal index %d is out of range\n", index);
				return;
			}
			++Medals_stats.medal_counts[static_cast<size_t>(index)];
			init_medal_bitmaps();
			dc_printf("Granted %s\n", Medals[static_cast<size_t>(index)].name);
		} else {
			dc_printf("The following medals are available:\n");
			for (size_t i = 0; i < Medals.size(); ++i) {
				dc_printf("%d: %s\n", static_cast<int>(i), Medals[i].name);
			}
		}
	}
}
