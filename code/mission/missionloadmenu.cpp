// The developer's mission load menu: every mission file, the recently played missions and a
// campaign filter; the chosen mission starts outside any campaign.

#include <algorithm>
#include <cstring>

#include "cfile/cfile.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "mission/missioncampaign.h"
#include "mission/missionload.h"
#include "ui/ui.h"
#include "vantor2/vantor2.h"

namespace {

constexpr int MAX_MLM_MISSIONS = 256;

// Guards against a second init while the menu is open; closing the menu clears it.
bool mlm_active = false;
// Every mission file, and the one list shown under the current filter.
TQX_vector<TQX_string> mlm_missions;
int mlm_nfiles = 0;
// The list boxes take arrays of char pointers, so this vector points into the strings of
// mlm_shown_names. When those strings change, the pointers must be built again.
TQX_vector<char*> mlm_shown;
TQX_vector<TQX_string> mlm_shown_names;
// The "Player Missions" filter has no missions of its own.
char** jtmp_missions = nullptr;
int jtmp_nfiles = 0;
TQX_vector<char*> recent_items;
TQX_vector<TQX_string> filter_names;
TQX_vector<char*> filter_items;

UI_WINDOW mlm_window;
UI_BUTTON mlm_ok;
UI_BUTTON mlm_cancel;
UI_LISTBOX mlm_mission_list;
UI_LISTBOX recent_mission_list;
UI_LISTBOX campaign_filter;
int Campaign_filter_index = 0;
// The current items as the last frame left them; a difference shows in which list a mission was
// picked.
int last_mlm_current = -1;
int last_recent_current = -1;

// The pointers lead into the strings' own buffers, so names must outlive the result and stay
// unchanged while a list box uses it.
TQX_vector<char*> pointers_to(TQX_vector<TQX_string>& names)
{
	TQX_vector<char*> items;
	items.reserve(names.size());
	for (auto& n : names) {
		items.push_back(n.data());
	}
	return items;
}

// Copies the names first and takes the pointers from the copy, so the caller's list may be a local
// one, as in apply_filter. With last_mlm_current at -1, the next frame treats a current item in
// the new list as a fresh pick.
void show_missions(const TQX_vector<TQX_string>& names)
{
	mlm_shown_names = names;
	mlm_shown = pointers_to(mlm_shown_names);
	mlm_mission_list.set_new_list(static_cast<int>(mlm_shown.size()), mlm_shown.data());
	last_mlm_current = -1;
}

// Filter 0 shows the full mission list and 1 the player list; from 2 on it is a campaign, so
// filter 5 leads to Campaign_file_names[3]. A campaign whose mission names cannot be read shows an
// empty list.
void apply_filter(int filter)
{
	Campaign_filter_index = filter;
	if (filter <= 0) {
		show_missions(mlm_missions);
		return;
	}
	if (filter == 1) {
		mlm_mission_list.set_new_list(jtmp_nfiles, jtmp_missions);
		last_mlm_current = -1;
		return;
	}
	const size_t campaign = static_cast<size_t>(filter - 2);
	TQX_vector<TQX_string> names;
	if (campaign < Campaign_file_names.size()) {
		static char files[MAX_MLM_MISSIONS][NAME_LENGTH];
		int num = 0;
		const TQX_string filename = Campaign_file_names[campaign] + CAMPAIGN_FILE_EXT;
		if (mission_campaign_get_filenames(filename.c_str(), files, &num) == 0) {
			for (int i = 0; i < std::min(num, MAX_MLM_MISSIONS); ++i) {
				names.emplace_back(files[i]);
			}
		}
	}
	show_missions(names);
}

// Moves the focus to the other mission list, its first item current.
void switch_lists(UI_LISTBOX& from, UI_LISTBOX& to)
{
	// An empty list has no first item to make current, so the focus stays where it is.
	if (from.CurSize() == 0 || to.CurSize() == 0) {
		return;
	}
	from.set_current(-1);
	to.set_focus();
	to.set_current(0);
}

void draw()
{
	gr_clear();
	gr_set_color_fast(&Color_bright);
	int w = 0;
	gr_get_string_size(&w, nullptr, "Select Mission");
	gr_string((gr_screen.max_w_unscaled - w) / 2, 10, "Select Mission", GR_RESIZE_MENU);
	gr_string(50, 135, "Campaign Filter", GR_RESIZE_MENU);
	gr_string(250, 135, "Recently Played", GR_RESIZE_MENU);
	gr_string(450, 135, "Mission List", GR_RESIZE_MENU);
	mlm_window.draw();
	gr_flip();
}

} // namespace

void mission_load_menu_init()
{
	if (mlm_active) {
		return;
	}
	mlm_active = true;

	mlm_missions.clear();
	cf_get_file_list(mlm_missions, CF_TYPE_MISSIONS, "*.vt2", CF_SORT_NAME);
	if (mlm_missions.size() > static_cast<size_t>(MAX_MLM_MISSIONS)) {
		mlm_missions.resize(MAX_MLM_MISSIONS);
	}
	mlm_nfiles = static_cast<int>(mlm_missions.size());

	mlm_window.create(100, 100, 500, 300, 0);
	mlm_ok.create(&mlm_window, "Ok", 125, 420, 80, 40);
	mlm_cancel.create(&mlm_window, "Cancel", 250, 420, 80, 40);
	mlm_cancel.set_hotkey(KEY_ESC);

	recent_items.clear();
	for (int i = 0; i < Num_recent_missions; ++i) {
		recent_items.push_back(Recent_missions[i]);
	}
	mlm_mission_list.create(&mlm_window, 450, 150, 150, 200, 0, nullptr);
	recent_mission_list.create(&mlm_window, 250, 150, 150, 200, static_cast<int>(recent_items.size()),
	                           recent_items.data());

	// The campaign names follow two fixed items, and apply_filter takes those two off to index
	// Campaign_file_names. A further fixed item here needs the same change there.
	mission_campaign_build_list(false, true, false);
	filter_names = {"All campaigns", "Player Missions"};
	filter_names.insert(filter_names.end(), Campaign_names.begin(), Campaign_names.end());
	filter_items = pointers_to(filter_names);
	campaign_filter.create(&mlm_window, 50, 150, 150, 200, static_cast<int>(filter_items.size()), filter_items.data());

	// The mission list was created empty and apply_filter fills it, so its first item can be made
	// current just after that. The last values are read at the end, so the first frame does not
	// see the setup as a pick.
	campaign_filter.set_current(0);
	apply_filter(0);
	mlm_mission_list.set_current(0);
	mlm_mission_list.set_focus();
	last_mlm_current = mlm_mission_list.current();
	last_recent_current = recent_mission_list.current();
}

void mission_load_menu_do()
{
	// Escape is the cancel button's hot key: the button answers it.
	const int key = mlm_window.process();
	if (key == KEY_LEFT || key == KEY_RIGHT) {
		if (mlm_mission_list.has_focus()) {
			switch_lists(mlm_mission_list, recent_mission_list);
		} else {
			switch_lists(recent_mission_list, mlm_mission_list);
		}
	}

	// A new filter replaces the mission list, so this comes before the current items are compared.
	if (campaign_filter.current() >= 0 && campaign_filter.current() != Campaign_filter_index) {
		apply_filter(campaign_filter.current());
	}

	// One current mission at a time, in whichever list it was last picked.
	if (mlm_mission_list.current() != last_mlm_current) {
		if (mlm_mission_list.current() >= 0) {
			recent_mission_list.set_current(-1);
		}
	} else if (recent_mission_list.current() != last_recent_current && recent_mission_list.current() >= 0) {
		mlm_mission_list.set_current(-1);
	}
	// Read again after the changes above, so that clearing the other list does not pass for a pick
	// in the next frame.
	last_mlm_current = mlm_mission_list.current();
	last_recent_current = recent_mission_list.current();

	if (mlm_cancel.pressed()) {
		gameseq_post_event(GS_EVENT_MAIN_MENU);
	}

	const char* chosen = nullptr;
	// Ok takes the current item, looking in the mission list first. Without Ok, an item that a
	// list reports as selected starts the mission directly.
	if (mlm_ok.pressed()) {
		chosen = mlm_mission_list.current() >= 0 ? mlm_mission_list.get_string(mlm_mission_list.current())
		                                         : recent_mission_list.get_string(recent_mission_list.current());
	} else if (mlm_mission_list.selected() >= 0) {
		chosen = mlm_mission_list.get_string(mlm_mission_list.selected());
	} else if (recent_mission_list.selected() >= 0) {
		chosen = recent_mission_list.get_string(recent_mission_list.selected());
	}
	if (chosen != nullptr) {
		Campaign.current_mission = -1;
		// mission_load reads this buffer when it is given null, so the name is complete before the
		// start event is posted. strncpy adds no terminator to a name that fills the space, hence
		// the next line.
		strncpy(Game_current_mission_filename, chosen, sizeof(Game_current_mission_filename) - 1);
		Game_current_mission_filename[sizeof(Game_current_mission_filename) - 1] = '\0';
		mprintf(("Selected '%s'\n", Game_current_mission_filename));
		gameseq_post_event(GS_EVENT_START_GAME);
	}

	draw();
}

void mission_load_menu_close()
{
	mlm_missions.clear();
	mlm_nfiles = 0;
	mlm_shown.clear();
	mlm_shown_names.clear();
	recent_items.clear();
	filter_items.clear();
	filter_names.clear();
	mlm_window.destroy();
	mlm_active = false;
}
