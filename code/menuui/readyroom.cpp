// The mission simulator and the campaign room, and starting the campaign's next mission.

#include "menuui/readyroom.h"
#include "menuui/menuscreen_util.h"

#include <algorithm>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "gamehelp/contexthelp.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/safe_strings.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "localization/localize.h"
#include "menuui/techmenu.h"
#include "mission/missioncampaign.h"
#include "mission/missionload.h"
#include "mission/missionparse.h"
#include "missionui/missionscreencommon.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"
#include "vantor2/vantor2.h"

namespace scripting {
namespace hooks {
// Run by campaign_started, which is reached when a newly selected campaign has no previous mission
// and after a reset whose reload succeeded. Resuming a campaign with progress does not run it.
const std::shared_ptr<Hook<>> OnCampaignBegin =
	Hook<>::Factory("On Campaign Begin", "Called when a campaign is started from the beginning or is reset",
                    {{"Campaign", "string", "The campaign filename (without the extension)"}});
}
} // namespace scripting

// Filled by the two list builders in API mode, standalone missions here and those of the loaded
// campaign in Sim_CMissions. The builders append and do not clear either list first.
TQX_vector<sim_mission> Sim_Missions;
TQX_vector<sim_mission> Sim_CMissions;

namespace {

using menuscreen::font_height;
using menuscreen::res;
using menuscreen::set_mask_if_present;

constexpr int PF_AFFIRMATIVE = POPUP_FLAG_POSITIVE_ICON;
constexpr int MAX_MISSIONS = 1024;
constexpr int HASH_BUCKETS = 307;
constexpr int MAX_DESC_LINES = 20;
constexpr int MAX_DESC_LINE_LEN = 256;
constexpr int MAX_SIM_FILENAME_LEN = 28;

// One row of the list in either room. The name and filename are borrowed pointers into the mission
// or campaign name lists, so those strings must not be moved or cleared while the row is in use.
// The y is counted from the top of the unscrolled list, while x is a screen position. Bit 0 of
// flags marks a builtin mission or campaign file.
struct sim_room_line {
	int type = 0;
	const char* name = nullptr;
	const char* filename = nullptr;
	int x = 0;
	int y = 0;
	int flags = 0;
};

// ---- What both rooms share -----------------------------------------------------------------------

sim_room_line Sim_room_lines[MAX_SIM_ROOM_LINES];
int Num_lines = 0;
// Index of the line drawn in the first row. Row i on screen therefore stands for line
// Scroll_offset + i, which is how clicks are mapped back to lines.
int Scroll_offset = 0;
// In the simulator this is the player's own selection. The campaign room overwrites it from
// Selected_campaign_index in each frame before drawing, so there it serves the highlight alone.
int Selected_line = 0;
int Teased_line = -1;
int list_x1 = 0, list_w1 = 0, list_x2 = 0, list_w2 = 0, list_y = 0, list_h = 0;
UI_WINDOW Ui_window;
UI_BUTTON List_buttons[MAX_SIM_ROOM_LIST_BUTTONS];
int Background_bitmap = -1;
// Set by the init of either room and cleared by its close, so that a close without an open window
// does not destroy Ui_window. The two rooms share that window, the row buttons and the background,
// so one must be closed before the other opens.
bool Window_open = false;

int line_pitch()
{
	return font_height() + 2;
}

// The name has to carry its extension: callers append ".vt2" or the campaign extension where their
// list stores bare names.
int builtin_flag(const TQX_string& filename)
{
	return game_find_builtin_mission(filename.c_str()) != nullptr ? 1 : 0;
}


void draw_background()
{
	int bw = 0;
	int bh = 0;
	if (Background_bitmap >= 0) {
		bm_get_info(Background_bitmap, &bw, &bh);
	}
	// Clearing is skipped only when the art has exactly the size of the screen. Art of another
	// size may leave borders, which would otherwise keep the pixels of an earlier frame.
	if (Background_bitmap < 0 || bw != gr_screen.max_w || bh != gr_screen.max_h) {
		gr_clear();
	}
	if (Background_bitmap >= 0) {
		gr_set_bitmap(Background_bitmap);
		gr_bitmap(0, 0, GR_RESIZE_MENU);
	}
}

// The row buttons have no art and start hidden, disabled and at the origin. draw_lines later moves
// one under each row it draws and enables it, so they act as click areas for the text.
void create_list_buttons()
{
	for (auto& b : List_buttons) {
		b.create(&Ui_window, "", 0, 0, 60, 30, 0, 1);
		b.hide();
		b.disable();
	}
}

// ---- Mission simulator ---------------------------------------------------------------------------

constexpr int SIM_NUM_BUTTONS = 11;
// The values index Sim_buttons, so both orders must change together. The two scroll buttons must
// stay first, because sim_room_init creates buttons 0 and 1 with a different argument, and the
// four tabs must stay adjacent, because the frame code loops from SIM_TECH_TAB to SIM_CREDITS_TAB.
enum SimButton {
	SIM_SCROLL_UP, SIM_SCROLL_DOWN, SIM_SINGLE, SIM_CAMPAIGN, SIM_HELP, SIM_COMMIT, SIM_OPTIONS,
	SIM_TECH_TAB, SIM_SIM_TAB, SIM_CUTSCENES_TAB, SIM_CREDITS_TAB
};

const char* const Sim_filename[2] = {"LoadMission", "2_LoadMission"};
const char* const Sim_mask_filename[2] = {"LoadMission-m", "2_LoadMission-m"};
// Each row is x, y, width, height for one value of res(). This is the title column;
// Campaign_list_coords below gives the x and width of the filename column, whichever listing is
// shown.
const int Mission_list_coords[2][4] = {{33, 108, 402, 279}, {43, 175, 402, 459}};
const int Campaign_list_coords[2][4] = {{491, 108, 115, 279}, {491, 175, 115, 459}};
const int Sim_room_slider_coords[2][4] = {{4, 131, 20, 245}, {5, 209, 32, 392}};
const char* const Sim_room_slider_filename[2] = {"slider", "2_slider"};
const int Mission_icon_x[2] = {38, 49};

ui_button_info Sim_buttons[2][SIM_NUM_BUTTONS] = {
    {{"LMB_04", 1, 99, -1, -1, 4, {}},
     {"LMB_05", 1, 381, -1, -1, 5, {}},
     {"LMB_06", 6, 438, 40, 445, 6, {}},
     {"LMB_07", 6, 457, 40, 462, 7, {}},
     {"LMB_08", 534, 426, 500, 440, 8, {}},
     {"LMB_09", 571, 426, 572, 413, 9, {}},
     {"LMB_10", 534, 455, 480, 462, 10, {}},
     {"TDB_00", 7, 3, 37, 7, 0, {}},
     {"TDB_01", 7, 18, 37, 23, 1, {}},
     {"TDB_02", 7, 34, 37, 38, 2, {}},
     {"TDB_03", 7, 49, 37, 54, 3, {}}},
    {{"2_LMB_04", 2, 159, -1, -1, 4, {}},
     {"2_LMB_05", 2, 609, -1, -1, 5, {}},
     {"2_LMB_06", 10, 701, 64, 712, 6, {}},
     {"2_LMB_07", 10, 732, 64, 739, 7, {}},
     {"2_LMB_08", 854, 681, 800, 704, 8, {}},
     {"2_LMB_09", 914, 681, 915, 660, 9, {}},
     {"2_LMB_10", 854, 728, 780, 736, 10, {}},
     {"2_TDB_00", 12, 5, 59, 12, 0, {}},
     {"2_TDB_01", 12, 31, 59, 37, 1, {}},
     {"2_TDB_02", 12, 56, 59, 62, 2, {}},
     {"2_TDB_03", 12, 81, 59, 88, 3, {}}},
};

UI_XSTR Sim_text[2][11] = {
    {{"Single Missions", 1060, 40, 445, 0, 0, nullptr},
     {"Campaign Missions", 1061, 40, 462, 0, 0, nullptr},
     {"Help", 928, 500, 440, 0, 0, nullptr},
     {"Commit", 1062, 572, 413, 1, 0, nullptr},
     {"Options", 1036, 480, 462, 0, 0, nullptr},
     {"Technical Database", 1055, 37, 7, 0, 0, nullptr},
     {"Mission Simulator", 1056, 37, 23, 0, 0, nullptr},
     {"Cutscenes", 1057, 37, 38, 0, 0, nullptr},
     {"Credits", 1058, 37, 54, 0, 0, nullptr},
     {"Mission", 1063, 33, 95, 0, 0, nullptr},
     {"Filename", 1064, 491, 95, 0, 0, nullptr}},
    {{"Single Missions", 1060, 64, 712, 0, 0, nullptr},
     {"Campaign Missions", 1061, 64, 739, 0, 0, nullptr},
     {"Help", 928, 800, 704, 0, 0, nullptr},
     {"Commit", 1062, 915, 660, 1, 0, nullptr},
     {"Options", 1036, 780, 736, 0, 0, nullptr},
     {"Technical Database", 1055, 59, 12, 0, 0, nullptr},
     {"Mission Simulator", 1056, 59, 37, 0, 0, nullptr},
     {"Cutscenes", 1057, 59, 62, 0, 0, nullptr},
     {"Credits", 1058, 59, 88, 0, 0, nullptr},
     {"Mission", 1063, 43, 155, 0, 0, nullptr},
     {"Filename", 1064, 491, 155, 0, 0, nullptr}},
};
// Parallel to Sim_text: entry i is the button that label i belongs to. The last two are the column
// headings, which have no button, hence -1.
const int Sim_text_button[11] = {SIM_SINGLE, SIM_CAMPAIGN, SIM_HELP, SIM_COMMIT, SIM_OPTIONS, SIM_TECH_TAB,
                                 SIM_SIM_TAB, SIM_CUTSCENES_TAB, SIM_CREDITS_TAB, -1, -1};

// Campaign_mission_hash_table stores pointers to these strings, so this vector must not change
// while the table is in use.
TQX_vector<TQX_string> Campaign_missions;
TQX_vector<TQX_vector<const TQX_string*>> Campaign_mission_hash_table;
bool Hash_table_inited = false;

TQX_vector<TQX_string> Mission_filenames;
TQX_vector<TQX_string> Standalone_mission_names;
int Num_standalone_missions_with_info = 0;
bool Standalone_mission_names_inited = false;

TQX_vector<TQX_string> Campaign_mission_names;
int Num_campaign_missions_with_info = 0;
bool Campaign_mission_names_inited = false;
// Count of campaign missions listed so far in the current pass, used as the row number of the next
// one. It returns to 0 when the pass ends.
int Valid_missions_with_info = 0;

// When set, the campaign listing also shows missions not yet completed. Ctrl+Shift+S toggles it,
// and switching listings turns it off again.
int Simroom_show_all = 0;
// Makes the builders fill Sim_Missions and Sim_CMissions instead of adding rows and changing popup
// text.
bool Sim_api_mode = false;
UI_SLIDER2 Sim_room_slider;
// The slider needs its art; without it the list scrolls by its buttons and keys alone.
bool Slider_made = false;
int Sim_room_overlay_id = -1;
int Mission_icon_bitmap = -1;

// 1 lists standalone missions, 0 the missions of the campaign. Any other stored value, and having
// no player, counts as 0. The mode lives in the Player, so set_listing_mode has no effect without
// one.
int listing_mode()
{
	return Player != nullptr && Player->readyroom_listing_mode == 1 ? 1 : 0;
}

void set_listing_mode(int mode)
{
	if (Player != nullptr) {
		Player->readyroom_listing_mode = mode;
	}
}

// Leaves out the last four characters, taken to be the extension, and uses upper case so that
// names equal under stricmp share a bucket. For "ab.vt2" the steps are 65, then 65 * 16 + 66 =
// 1106, and 1106 % 307 gives bucket 185. Names of four characters or fewer land in bucket 0.
size_t hash_filename(const TQX_string& name)
{
	uint64_t h = 0;
	const size_t n = name.size() > 4 ? name.size() - 4 : 0;
	for (size_t i = 0; i < n; ++i) {
		const auto c = static_cast<signed char>(toupper(static_cast<unsigned char>(name[i])));
		h = h * 16 + static_cast<uint64_t>(static_cast<int64_t>(c));
	}
	return static_cast<size_t>(h % HASH_BUCKETS);
}

// Needs the table at its full HASH_BUCKETS size, since the bucket is indexed without a check.
// list_single_mission_files ensures this by returning early until gather_campaign_missions has
// run.
bool campaign_mission_collides(const TQX_string& filename)
{
	for (const TQX_string* name : Campaign_mission_hash_table[hash_filename(filename)]) {
		if (!stricmp(name->c_str(), filename.c_str())) {
			return true;
		}
	}
	return false;
}

// Used as a file filter for its side effect: while the campaign files are being enumerated, it
// collects the missions of each. The total is capped at MAX_MISSIONS, so with 1000 already
// collected the next campaign is asked for at most 24. A campaign whose list cannot be read is
// filtered out and adds nothing.
int campaign_missions_filter(const char* filename)
{
	TQX_vector<TQX_string> list;
	const int room = MAX_MISSIONS - static_cast<int>(Campaign_missions.size());
	if (mission_campaign_get_mission_list(filename, list, room) < 0) {
		return 0;
	}
	for (auto& m : list) {
		Campaign_missions.push_back(std::move(m));
	}
	return 1;
}

// Collects the missions of the campaign files, so that the standalone list can leave them out. The
// returned file names are not used; the work happens in the filter. The filter is a global, so the
// former one is put back afterwards.
void gather_campaign_missions()
{
	Campaign_missions.clear();
	const auto saved = Get_file_list_filter;
	Get_file_list_filter = campaign_missions_filter;
	TQX_vector<TQX_string> files;
	cf_get_file_list(files, CF_TYPE_MISSIONS, (TQX_string("*") + CAMPAIGN_FILE_EXT).c_str(), CF_SORT_NONE);
	Get_file_list_filter = saved;

	// Built only once Campaign_missions is complete: a push_back that makes the vector grow would
	// move the strings and leave the stored pointers dangling.
	Campaign_mission_hash_table.assign(HASH_BUCKETS, {});
	for (const auto& m : Campaign_missions) {
		Campaign_mission_hash_table[hash_filename(m)].push_back(&m);
	}
	Hash_table_inited = true;
}

// Keeps a file that belongs to no campaign and whose type is 0 or includes the single-player bit.
// The extension is added when absent, so "foo" becomes "foo.vt2" before it is compared with the
// campaign names and parsed.
int single_mission_filter(const char* filename)
{
	TQX_string name = filename;
	const TQX_string ext = ".vt2";
	if (name.size() < ext.size() || stricmp(name.c_str() + name.size() - ext.size(), ext.c_str()) != 0) {
		name += ext;
	}
	if (campaign_mission_collides(name)) {
		return 0;
	}
	char title[NAME_LENGTH] = {};
	const int type = mission_parse_is_multi(name.c_str(), title);
	return type == 0 || (type & MISSION_TYPE_SINGLE) ? 1 : 0;
}

void list_single_mission_files()
{
	Mission_filenames.clear();
	if (!Hash_table_inited) {
		return;
	}
	// The filter reads mission headers, and XSTR mismatches found there go into a throwaway flag.
	// They are not judged at this point; read_header checks each mission again and skips those
	// that mismatch.
	bool dummy = false;
	bool* saved_check = Lcl_unexpected_tstring_check;
	Lcl_unexpected_tstring_check = &dummy;
	const auto saved = Get_file_list_filter;
	Get_file_list_filter = single_mission_filter;
	cf_get_file_list(Mission_filenames, CF_TYPE_MISSIONS, "*.vt2", CF_SORT_NAME);
	Get_file_list_filter = saved;
	Lcl_unexpected_tstring_check = saved_check;
	if (Mission_filenames.size() > MAX_MISSIONS) {
		Mission_filenames.resize(MAX_MISSIONS);
	}
}

// Starts both readers from the beginning. It must follow list_single_mission_files and the loading
// of the campaign, since the title vectors take their sizes from those results. Sizing them up
// front also matters because rows keep pointers to the titles, which must not move while the list
// grows.
void reset_readers()
{
	Standalone_mission_names.assign(Mission_filenames.size(), TQX_string());
	Num_standalone_missions_with_info = 0;
	Standalone_mission_names_inited = false;
	Campaign_mission_names.assign(static_cast<size_t>(std::max(Campaign.num_missions, 0)), TQX_string());
	Num_campaign_missions_with_info = 0;
	Campaign_mission_names_inited = false;
	Valid_missions_with_info = 0;
	Simroom_show_all = 0;
}

// Reads the header of one mission file into mission m; false when it cannot be listed.
bool read_header(const TQX_string& file, mission& m)
{
	bool mismatch = false;
	bool* saved = Lcl_unexpected_tstring_check;
	Lcl_unexpected_tstring_check = &mismatch;
	const int rc = get_mission_info(file.c_str(), &m, true);
	Lcl_unexpected_tstring_check = saved;
	// A mismatch rejects the mission even when the header itself was read without error.
	if (mismatch) {
		mprintf(("Skipping %s due to XSTR mismatch\n", file.c_str()));
		return false;
	}
	return rc == 0;
}

// Reads one mission per call and returns true once the list is finished. This lets
// popup_till_condition stay responsive between files, while the API simply calls it in a loop.
// Progress is kept in Num_standalone_missions_with_info.
bool build_standalone_mission_list_do_frame()
{
	const int n = static_cast<int>(Mission_filenames.size());
	if (n == 0 || Num_standalone_missions_with_info >= n) {
		Standalone_mission_names_inited = true;
		return true;
	}
	const int i = Num_standalone_missions_with_info;
	TQX_string& title = Standalone_mission_names[static_cast<size_t>(i)];
	title.clear();
	const TQX_string& base = Mission_filenames[static_cast<size_t>(i)];
	// Base names of 28 characters or more are not listed; 27 is the longest accepted. The title
	// then stays empty, which is also the mark that keeps a mission out when the listing is
	// rebuilt from the stored titles.
	if (static_cast<int>(base.size()) < MAX_SIM_FILENAME_LEN) {
		const TQX_string file = base + ".vt2";
		if (!Sim_api_mode) {
			char text[256];
			snprintf(text, sizeof(text), XSTR("Single Mission\n\n%s", 989), file.c_str());
			popup_change_text(text);
		}
		mission m;
		if (!mission_is_ignored(file.c_str()) && read_header(file, m)) {
			title = m.name.empty() ? base : m.name;
			if (Sim_api_mode) {
				sim_mission sm;
				sm.name = title;
				sm.filename = file;
				sm.mission_desc = m.mission_desc;
				sm.author = m.author;
				sm.visible = 1;
				Sim_Missions.push_back(std::move(sm));
			} else {
				// The position comes from the number of rows, not from the file index, so skipped
				// files leave no gap: if file 0 is ignored, file 1 still gets y 0.
				sim_room_line_add(SIM_ROOM_LINE_SINGLE_MISSION, title.c_str(), base.c_str(), list_x1 + 19,
				                  Num_lines * line_pitch(), builtin_flag(file));
			}
		}
	}
	if (++Num_standalone_missions_with_info >= n) {
		Standalone_mission_names_inited = true;
		return true;
	}
	return false;
}

// The campaign counterpart of the builder above, again one mission per call. Outside API mode,
// missions not yet completed are passed over unless Simroom_show_all is set; in API mode they are
// reported too, with visible taken from the completed state.
bool build_campaign_mission_list_do_frame()
{
	// The smaller of the two counts is used, so that a num_missions larger than the vector cannot
	// index past its end.
	const int n = std::min(Campaign.num_missions, static_cast<int>(Campaign.missions.size()));
	if (n <= 0 || Num_campaign_missions_with_info >= n) {
		Valid_missions_with_info = 0;
		Campaign_mission_names_inited = true;
		return true;
	}
	const int i = Num_campaign_missions_with_info;
	if (Campaign_mission_names.size() < static_cast<size_t>(n)) {
		Campaign_mission_names.resize(static_cast<size_t>(n));
	}
	const cmission& cm = Campaign.missions[static_cast<size_t>(i)];
	if (!Sim_api_mode) {
		char text[256];
		snprintf(text, sizeof(text), XSTR("Campaign Mission\n\n%s", 990), cm.name.c_str());
		popup_change_text(text);
	}
	TQX_string& title = Campaign_mission_names[static_cast<size_t>(i)];
	title.clear();
	mission m;
	if ((cm.completed || Simroom_show_all || Sim_api_mode) && read_header(cm.name, m)) {
		title = m.name.empty() ? cm.name : m.name;
		if (Sim_api_mode) {
			sim_mission sm;
			sm.name = title;
			sm.filename = cm.name;
			sm.mission_desc = m.mission_desc;
			sm.author = m.author;
			sm.visible = cm.completed;
			Sim_CMissions.push_back(std::move(sm));
		} else {
			sim_room_line_add(SIM_ROOM_LINE_CAMPAIGN_MISSION, title.c_str(), cm.name.c_str(), list_x1 + 19,
			                  Valid_missions_with_info * line_pitch(), builtin_flag(cm.name));
		}
		++Valid_missions_with_info;
	}
	if (++Num_campaign_missions_with_info >= n) {
		Valid_missions_with_info = 0;
		Campaign_mission_names_inited = true;
		return true;
	}
	return false;
}

int campaign_reader_condition()
{
	return build_campaign_mission_list_do_frame() ? 1 : 0;
}

int single_reader_condition()
{
	return build_standalone_mission_list_do_frame() ? 1 : 0;
}

// Rebuilds the rows from nothing for the current mode. If the titles were already read, the rows
// come straight from them; otherwise a cancellable popup runs the reader, which adds rows as it
// goes. Whatever empties or reallocates the title vectors has to call this before the next draw,
// as the old rows point into them.
void sim_room_build_listing()
{
	Num_lines = 0;
	const int r = res();
	list_y = Mission_list_coords[r][1];
	list_h = Mission_list_coords[r][3];
	const int pitch = line_pitch();
	if (listing_mode() != 1) {
		// The campaign's name heads the list.
		list_y += pitch;
		list_h -= font_height() - 2;
		if (Campaign_mission_names_inited) {
			int y = 0;
			const int n = std::min(Campaign.num_missions, static_cast<int>(Campaign.missions.size()));
			for (int i = 0; i < n && i < static_cast<int>(Campaign_mission_names.size()); ++i) {
				// An empty title stands for a mission that was unreadable or not to be shown, so
				// it takes no row.
				if (!Campaign_mission_names[static_cast<size_t>(i)].empty()) {
					const TQX_string& file = Campaign.missions[static_cast<size_t>(i)].name;
					sim_room_line_add(SIM_ROOM_LINE_CAMPAIGN_MISSION, Campaign_mission_names[static_cast<size_t>(i)].c_str(),
					                  file.c_str(), list_x1 + 19, y, builtin_flag(file));
					y += pitch;
				}
			}
		} else {
			popup_till_condition(campaign_reader_condition, XSTR("&Cancel", 779),
			                     XSTR("Loading campaign missions", 992));
		}
	} else if (Hash_table_inited) {
		if (Standalone_mission_names_inited) {
			int y = 0;
			for (size_t i = 0; i < Mission_filenames.size() && i < Standalone_mission_names.size(); ++i) {
				if (!Standalone_mission_names[i].empty()) {
					sim_room_line_add(SIM_ROOM_LINE_SINGLE_MISSION, Standalone_mission_names[i].c_str(),
					                  Mission_filenames[i].c_str(), list_x1 + 19, y,
					                  builtin_flag(Mission_filenames[i] + ".vt2"));
					y += pitch;
				}
			}
		} else {
			popup_till_condition(single_reader_condition, XSTR("&Cancel", 779), XSTR("Loading missions", 991));
		}
	}
	stop_parse();
	if (Window_open && Slider_made) {
		// The slider counts scroll steps, not lines. With 40 lines, a list height of 279 and a
		// pitch of 12, 279 / 12 = 23 rows fit and 17 steps remain. A list that fits entirely gives
		// 0.
		Sim_room_slider.set_numberItems(std::max(Num_lines - list_h / pitch, 0));
	}
}

void sim_room_scroll_line_up()
{
	if (Selected_line <= 0) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	--Selected_line;
	// The list scrolls only when the selection would leave it at the top, and the slider is then
	// moved by the same single step.
	if (Selected_line < Scroll_offset) {
		Scroll_offset = Selected_line;
		if (Slider_made) {
			Sim_room_slider.forceUp();
		}
	}
	ui_play_iface(InterfaceSounds::SCROLL);
}

void sim_room_scroll_line_down()
{
	if (Selected_line >= Num_lines - 1) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	++Selected_line;
	// Scrolls until the selected row fits completely. The second condition ends the loop once the
	// selection is the top row, even if the list is too low to show a single full row.
	while (!sim_room_line_query_visible(Selected_line) && Scroll_offset < Selected_line) {
		++Scroll_offset;
		if (Slider_made) {
			Sim_room_slider.forceDown();
		}
	}
	ui_play_iface(InterfaceSounds::SCROLL);
}

// An empty filename is the mark for "no campaign loaded"; sim_room_load_campaign sets it on
// failure.
bool campaign_loaded_for_sim()
{
	return Campaign.filename[0] != '\0';
}

// On failure the campaign is emptied by hand, so the builders find no missions and the Campaign
// button refuses to switch. The room itself stays usable for standalone missions.
void sim_room_load_campaign()
{
	if (mission_load_up_campaign(false) != 0) {
		Campaign.filename[0] = '\0';
		Campaign.num_missions = 0;
	} else {
		mission_campaign_next_mission();
	}
}

void sim_room_commit()
{
	if (Selected_line < 0 || Selected_line >= Num_lines || Sim_room_lines[Selected_line].filename == nullptr) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	// strncpy writes no terminator when the source fills the buffer, so the last byte is set
	// separately.
	strncpy(Game_current_mission_filename, Sim_room_lines[Selected_line].filename, sizeof(Game_current_mission_filename) - 1);
	Game_current_mission_filename[sizeof(Game_current_mission_filename) - 1] = '\0';
	// A mission started from the simulator runs outside campaign mode, even when it was picked
	// from the campaign listing. readyroom_continue_campaign does the opposite and sets the flag.
	Game_mode &= ~GM_CAMPAIGN_MODE;
	gameseq_post_event(GS_EVENT_START_GAME);
	ui_play_iface(InterfaceSounds::COMMIT_PRESSED);
}

// Whether the screen changed.
bool sim_room_button_pressed(int n)
{
	// Returns true so that the caller ends the frame at once instead of drawing a screen that is
	// being left.
	const auto leave = [](int event) {
		ui_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(event);
		return true;
	};
	switch (n) {
	case SIM_SCROLL_UP:
		sim_room_scroll_screen_up();
		if (Slider_made) {
			Sim_room_slider.forceUp();
		}
		break;
	case SIM_SCROLL_DOWN:
		sim_room_scroll_screen_down();
		if (Slider_made) {
			Sim_room_slider.forceDown();
		}
		break;
	case SIM_SINGLE:
		Simroom_show_all = 0;
		set_listing_mode(1);
		Scroll_offset = Selected_line = 0;
		ui_play_iface(InterfaceSounds::USER_SELECT);
		sim_room_build_listing();
		break;
	case SIM_CAMPAIGN:
		// Refused without a loaded campaign, and the listing stays as it was. The message depends
		// on whether the file was missing or failed to load.
		if (!campaign_loaded_for_sim()) {
			popup(PF_AFFIRMATIVE | POPUP_FLAG_NO_NETWORK, 1, XSTR("&Ok", 503), "%s",
			      Campaign_file_missing
			          ? XSTR("The currently active campaign cannot be found.  Unable to switch to campaign mode.", 1612)
			          : XSTR("The currently active campaign cannot be loaded.  Unable to switch to campaign mode.", 1816));
			break;
		}
		// Show-all is dropped only when coming from the standalone listing; pressing the button
		// within the campaign listing keeps it.
		if (listing_mode() != 0) {
			Simroom_show_all = 0;
		}
		set_listing_mode(0);
		Scroll_offset = 0;
		ui_play_iface(InterfaceSounds::USER_SELECT);
		sim_room_build_listing();
		break;
	case SIM_HELP:
		launch_context_help();
		ui_play_iface(InterfaceSounds::HELP_PRESSED);
		break;
	case SIM_COMMIT:
		sim_room_commit();
		break;
	case SIM_OPTIONS:
		return leave(GS_EVENT_OPTIONS_MENU);
	case SIM_TECH_TAB:
		return leave(GS_EVENT_TECH_MENU);
	case SIM_CUTSCENES_TAB:
		return leave(GS_EVENT_GOTO_VIEW_CUTSCENES_SCREEN);
	case SIM_CREDITS_TAB:
		return leave(GS_EVENT_CREDITS);
	default:
		break;
	}
	return false;
}

// Draws the visible rows for both rooms and places a click button under each. The simulator adds
// the filename column and the icon for builtin missions; the campaign room marks the pilot's
// current campaign. Since the buttons are placed here, clicks are tested against the rows drawn in
// the previous frame.
void draw_lines(int rows_x, int rows_w, bool sim)
{
	const int fh = font_height();
	int row = 0;
	const int offset_y = Scroll_offset < Num_lines ? Sim_room_lines[Scroll_offset].y : 0;
	for (int line = Scroll_offset; line < Num_lines && row < MAX_SIM_ROOM_LIST_BUTTONS && sim_room_line_query_visible(line);
	     ++line, ++row) {
		const sim_room_line& l = Sim_room_lines[line];
		const int y = list_y + l.y - offset_y;
		if (sim && l.type == SIM_ROOM_LINE_CAMPAIGN) {
			List_buttons[row].disable();
		} else {
			List_buttons[row].update_dimensions(rows_x, y, rows_w, fh);
			List_buttons[row].enable();
		}
		if (line == Selected_line) {
			gr_set_color_fast(&Color_text_selected);
		} else if (line == Teased_line) {
			gr_set_color_fast(&Color_text_subselected);
		} else {
			gr_set_color_fast(&Color_text_normal);
		}
		// force_fit_string shortens the text in place, so it works on a copy and the stored name
		// stays whole.
		char buf[256];
		snprintf(buf, sizeof(buf), "%s", l.name != nullptr ? l.name : "");
		font::force_fit_string(buf, sizeof(buf) - 1, (sim ? list_x1 + list_w1 : rows_x + rows_w) - l.x);
		gr_string(l.x, y, buf, GR_RESIZE_MENU);
		if (sim && l.filename != nullptr) {
			snprintf(buf, sizeof(buf), "%s", l.filename);
			font::force_fit_string(buf, sizeof(buf) - 1, list_w2);
			gr_string(list_x2, y, buf, GR_RESIZE_MENU);
		}
		if (sim && (l.flags & 1) && Mission_icon_bitmap >= 0) {
			gr_set_bitmap(Mission_icon_bitmap);
			gr_bitmap(Mission_icon_x[res()], y - 1, GR_RESIZE_MENU);
		}
		// The marker to the left of the row is a circle around rows_x - 6 with four short ticks
		// pointing at its centre.
		if (!sim && Player != nullptr && l.filename != nullptr && !stricmp(l.filename, Player->current_campaign)) {
			const float cx = static_cast<float>(rows_x - 6);
			const float cy = static_cast<float>(y + fh / 2 - 1);
			gr_set_color_fast(&Color_white);
			gr_circle(static_cast<int>(cx), static_cast<int>(cy), 5, GR_RESIZE_MENU);
			gr_set_color_fast(&Color_bright_white);
			gr_line(rows_x - 10, static_cast<int>(cy), rows_x - 8, static_cast<int>(cy), GR_RESIZE_MENU);
			gr_line(rows_x - 4, static_cast<int>(cy), rows_x - 2, static_cast<int>(cy), GR_RESIZE_MENU);
			gr_line(rows_x - 6, static_cast<int>(cy) - 4, rows_x - 6, static_cast<int>(cy) - 2, GR_RESIZE_MENU);
			gr_line(rows_x - 6, static_cast<int>(cy) + 2, rows_x - 6, static_cast<int>(cy) + 4, GR_RESIZE_MENU);
		}
	}
	// Rows without a line lose their button, so a click on empty space selects nothing.
	for (; row < MAX_SIM_ROOM_LIST_BUTTONS; ++row) {
		List_buttons[row].disable();
	}
}

// Teased_line is worked out afresh in each call, so it falls back to -1 as soon as the mouse
// leaves the rows.
void list_buttons_select()
{
	Teased_line = -1;
	for (int i = 0; i < MAX_SIM_ROOM_LIST_BUTTONS; ++i) {
		if (List_buttons[i].is_mouse_on() && List_buttons[i].enabled()) {
			Teased_line = Scroll_offset + i;
		}
		if (List_buttons[i].pressed()) {
			Selected_line = Scroll_offset + i;
			ui_play_iface(InterfaceSounds::USER_SELECT);
		}
	}
}

// Closes a shown help overlay on a key or click; true when the key is to be dropped.
bool overlay_takes_key(int overlay, int k)
{
	if (overlay < 0 || !help_overlay_active(overlay)) {
		return false;
	}
	if (k != 0 || (ui_mouse.b1_status & UI_MOUSE_JUST_RELEASED)) {
		help_overlay_set_state(overlay, res(), 0);
		// Undoes the set_ignore_gadgets(1) that the frame functions apply while the overlay is up;
		// otherwise the buttons would stay dead after the help closes.
		Ui_window.set_ignore_gadgets(0);
		return true;
	}
	return false;
}

// Clears the hash table along with the strings it points to. Rows may still refer to the cleared
// names as well, so sim_room_close sets Num_lines to 0 right afterwards.
void sim_room_free()
{
	Campaign_missions.clear();
	Campaign_mission_hash_table.clear();
	Hash_table_inited = false;
	Mission_filenames.clear();
	Standalone_mission_names.clear();
	Campaign_mission_names.clear();
	Num_standalone_missions_with_info = 0;
	Standalone_mission_names_inited = false;
	Num_campaign_missions_with_info = 0;
	Campaign_mission_names_inited = false;
	Valid_missions_with_info = 0;
	mission_campaign_free_list();
}

// ---- Campaign room -------------------------------------------------------------------------------

constexpr int CR_NUM_BUTTONS = 6;
// Indexes Cr_buttons, so the orders must match. The two list buttons come first because
// campaign_room_init gives buttons 0 and 1 a different create argument.
enum CrButton { CR_LIST_UP, CR_LIST_DOWN, CR_DESC_UP, CR_DESC_DOWN, CR_RESTART, CR_SELECT };

const char* const Campaign_filename[2] = {"Campaign", "2_Campaign"};
const char* const Campaign_mask_filename[2] = {"Campaign-m", "2_Campaign-m"};
const int Cr_list_coords[2][4] = {{47, 21, 565, 233}, {64, 34, 916, 459}};
const int Cr_info_coords[2][4] = {{28, 267, 476, 103}, {45, 427, 761, 165}};

ui_button_info Cr_buttons[2][CR_NUM_BUTTONS] = {
    {{"CAB_00", 2, 42, -1, -1, 0, {}},
     {"CAB_01", 2, 89, -1, -1, 1, {}},
     {"CAB_02", 2, 279, -1, -1, 2, {}},
     {"CAB_03", 2, 325, -1, -1, 3, {}},
     {"CAB_04", 579, 353, -1, -1, 4, {}},
     {"CAB_05", 575, 434, -1, -1, 5, {}}},
    {{"2_CAB_00", 3, 68, -1, -1, 0, {}},
     {"2_CAB_01", 3, 142, -1, -1, 1, {}},
     {"2_CAB_02", 3, 446, -1, -1, 2, {}},
     {"2_CAB_03", 3, 520, -1, -1, 3, {}},
     {"2_CAB_04", 927, 565, -1, -1, 4, {}},
     {"2_CAB_05", 920, 694, -1, -1, 5, {}}},
};

UI_XSTR Cr_text[2][3] = {
    {{"Restart", 1403, 569, 326, 0, 0, nullptr},
     {"Campaign", 1404, 569, 337, 0, 0, nullptr},
     {"Select", 1409, 568, 413, 1, 0, nullptr}},
    {{"Restart", 1403, 922, 523, 0, 0, nullptr},
     {"Campaign", 1404, 922, 538, 0, 0, nullptr},
     {"Select", 1409, 921, 665, 1, 0, nullptr}},
};
// "Restart" and "Campaign" are two lines of one caption, so both belong to the restart button.
const int Cr_text_button[3] = {CR_RESTART, CR_RESTART, CR_SELECT};

// The campaign whose description is shown and which Select will commit. Active_campaign_index is
// the one that was loaded when the room opened; Restart acts on that one, whatever is selected.
int Selected_campaign_index = -1;
int Active_campaign_index = -1;
// The split lines of the description are not zero-terminated one by one. Their lengths are in
// Info_text_line_size, and drawing copies each into a buffer of its own.
const char* Info_text_ptrs[MAX_DESC_LINES];
int Info_text_line_size[MAX_DESC_LINES];
int Num_info_lines = 0;
int Desc_scroll_offset = 0;
int Campaign_background_bitmap_mask = -1;
int Campaign_room_overlay_id = -1;
bool Campaign_room_no_campaigns_shown = false;

void set_new_campaign_line(int n)
{
	Selected_campaign_index = n;
	// Text and scroll position are reset before the checks, so an index out of range or an empty
	// description shows nothing rather than the previous text.
	Num_info_lines = 0;
	Desc_scroll_offset = 0;
	if (n < 0 || n >= Num_campaigns || n >= static_cast<int>(Campaign_descs.size())) {
		return;
	}
	const TQX_string& desc = Campaign_descs[static_cast<size_t>(n)];
	if (desc.empty()) {
		return;
	}
	Num_info_lines = split_str(desc.c_str(), Cr_info_coords[res()][2], Info_text_line_size, Info_text_ptrs,
	                           MAX_DESC_LINES, MAX_DESC_LINE_LEN - 1);
	// The result is used as a loop limit over both arrays, so it is held within their size.
	Num_info_lines = std::clamp(Num_info_lines, 0, MAX_DESC_LINES);
}

// A campaign name from a script or the list is only ever a bare file name of the missions folder.
bool campaign_name_is_usable(const char* filename)
{
	// Null and empty names are refused here, so campaign_reset can pass its argument on unchecked.
	// Path separators and colons are refused before a file name is formed. The name comes without
	// extension, as CAMPAIGN_FILE_EXT is appended for the lookup.
	if (filename == nullptr || filename[0] == '\0' || !pilotfile_name_is_safe(filename) ||
	    strpbrk(filename, "/\\:") != nullptr) {
		return false;
	}
	return cf_exists_full((TQX_string(filename) + CAMPAIGN_FILE_EXT).c_str(), CF_TYPE_MISSIONS) != 0;
}

// The technical database is reset for the main campaign and for those flagged as having their own,
// and the savefile is written so that the reset lasts. The script hook runs after that and thus
// sees the reset state.
void campaign_started(const char* filename)
{
	if ((Campaign.flags & CF_CUSTOM_TECH_DATABASE) || !stricmp(filename, "vantor2")) {
		tech_reset_to_default();
		Pilot.save_savefile();
	}
	if (scripting::hooks::OnCampaignBegin->isActive()) {
		scripting::hooks::OnCampaignBegin->run(
			scripting::hook_param_list(scripting::hook_param("Campaign", 's', filename)));
	}
}

void campaign_room_scroll_info_up()
{
	if (Desc_scroll_offset > 0) {
		--Desc_scroll_offset;
		ui_play_iface(InterfaceSounds::SCROLL);
	} else {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
}

void campaign_room_scroll_info_down()
{
	// Scrolling stops once the rest of the text fits. With 12 lines, a font height of 10 and a box
	// of 103, offsets 0 and 1 leave 120 and 110, so scrolling goes on; at offset 2 the remaining
	// 100 fits.
	if ((Num_info_lines - Desc_scroll_offset) * font_height() > Cr_info_coords[res()][3]) {
		++Desc_scroll_offset;
		ui_play_iface(InterfaceSounds::SCROLL);
	} else {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
}

void campaign_room_commit()
{
	if (Selected_campaign_index < 0 || Selected_campaign_index >= Num_campaigns) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	// The main menu follows even when the selection changes nothing, either because the campaign
	// is already loaded or because it was refused and the old one stays.
	campaign_select_campaign(Campaign_file_names[static_cast<size_t>(Selected_campaign_index)].c_str());
	gameseq_post_event(GS_EVENT_MAIN_MENU);
	ui_play_iface(InterfaceSounds::COMMIT_PRESSED);
}

void campaign_room_reset_active()
{
	if (Active_campaign_index < 0 || Active_campaign_index >= Num_campaigns) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	const int choice = popup(PF_TITLE_BIG | PF_TITLE_RED, 2, XSTR("&Cancel", 779), XSTR("&Ok", 503), "%s",
	                         XSTR("Warning\nThis will cause all progress in your\ncurrent campaign to be lost", 110));
	// Cancel is the first button, so 1 is Ok. Any other result leaves the progress untouched.
	if (choice == 1) {
		campaign_reset(Campaign_file_names[static_cast<size_t>(Active_campaign_index)].c_str());
		ui_play_iface(InterfaceSounds::USER_SELECT);
	} else {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
	}
}

} // namespace

// ---- Shared list ---------------------------------------------------------------------------------

int sim_room_line_add(int type, const char* name, const char* filename, int x, int y, int flags)
{
	// A full list drops the line and returns 0, which is also the index of the first line, so the
	// result does not tell the two cases apart. The name and filename pointers are stored as given
	// and must outlive the row.
	if (Num_lines >= MAX_SIM_ROOM_LINES) {
		return 0;
	}
	sim_room_line& l = Sim_room_lines[Num_lines];
	l.type = type;
	l.name = name;
	l.filename = filename;
	l.x = x;
	l.y = y;
	l.flags = flags;
	return Num_lines++;
}

bool sim_room_line_query_visible(int line)
{
	if (line < 0 || line >= Num_lines || Scroll_offset < 0 || Scroll_offset >= Num_lines) {
		return false;
	}
	const int y = Sim_room_lines[line].y - Sim_room_lines[Scroll_offset].y;
	// The whole row must fit, not just its top. With a list height of 279, a font height of 10 and
	// a pitch of 12, row 22 ends at 274 and is visible, while row 23 would end at 286 and is not.
	return y >= 0 && y + font_height() <= list_h;
}

void sim_room_scroll_screen_up()
{
	if (Scroll_offset <= 0) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	--Scroll_offset;
	// In the standalone listing the selection is pulled up until it is visible again. In the
	// campaign listing it stays on its line and may scroll out of view.
	if (listing_mode() == 1) {
		while (!sim_room_line_query_visible(Selected_line) && Selected_line > Scroll_offset) {
			--Selected_line;
		}
	}
	ui_play_iface(InterfaceSounds::SCROLL);
}

void sim_room_scroll_screen_down()
{
	if (Num_lines <= 0 || Scroll_offset >= Num_lines) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	// Scrolling ends when the bottom of the last line is in view. With 30 lines, a pitch of 12, a
	// font height of 10 and a list height of 279, that bottom is 358; offset 6 reaches 351 and
	// offset 7 reaches 363, so 7 is the furthest. This equals the 30 - 23 steps given to the
	// slider.
	const int last_bottom = Sim_room_lines[Num_lines - 1].y + font_height();
	if (last_bottom <= Sim_room_lines[Scroll_offset].y + list_h) {
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		return;
	}
	++Scroll_offset;
	if (listing_mode() == 1) {
		while (Selected_line < Scroll_offset && Selected_line < Num_lines - 1) {
			++Selected_line;
		}
	}
	ui_play_iface(InterfaceSounds::SCROLL);
}

// ---- Mission simulator ---------------------------------------------------------------------------

TQX_vector<TQX_string> sim_room_single_mission_files()
{
	// Borrows the tables of the simulator screen and empties them again after copying the result.
	// It must not run while that screen is open, because its rows point into Mission_filenames.
	gather_campaign_missions();
	list_single_mission_files();
	TQX_vector<TQX_string> out = Mission_filenames;
	Campaign_missions.clear();
	Campaign_mission_hash_table.clear();
	Hash_table_inited = false;
	Mission_filenames.clear();
	return out;
}

void sim_room_init()
{
	const int r = res();
	list_x1 = Mission_list_coords[r][0];
	list_w1 = Mission_list_coords[r][2];
	list_x2 = Campaign_list_coords[r][0];
	list_w2 = Campaign_list_coords[r][2];
	list_y = Mission_list_coords[r][1];
	list_h = Mission_list_coords[r][3];
	// Writes back 0 for any stored value other than 1, so later comparisons with 0 and 1 cover all
	// cases.
	if (listing_mode() != 1) {
		set_listing_mode(0);
	}
	Game_current_mission_filename[0] = '\0';
	common_set_interface_palette("InterfacePalette");

	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	set_mask_if_present(Ui_window, Sim_mask_filename[r]);
	for (int i = 0; i < SIM_NUM_BUTTONS; ++i) {
		ui_button_info& b = Sim_buttons[r][i];
		b.button.create(&Ui_window, "", b.x, b.y, 60, 30, i < 2 ? 1 : 0, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	for (int i = 0; i < 11; ++i) {
		UI_XSTR& t = Sim_text[r][i];
		t.assoc = Sim_text_button[i] >= 0 ? &Sim_buttons[r][Sim_text_button[i]].button : nullptr;
		Ui_window.add_XSTR(&t);
	}
	create_list_buttons();
	Sim_buttons[r][SIM_SCROLL_UP].button.set_hotkey(KEY_PAGEUP);
	Sim_buttons[r][SIM_SCROLL_DOWN].button.set_hotkey(KEY_PAGEDOWN);
	Sim_buttons[r][SIM_COMMIT].button.set_hotkey(KEY_CTRLED | KEY_ENTER);
	Background_bitmap = bm_load(Sim_filename[r]);
	Sim_room_overlay_id = help_overlay_get_index("simulator");
	if (Sim_room_overlay_id >= 0) {
		help_overlay_set_state(Sim_room_overlay_id, r, 0);
	}
	Selected_line = Scroll_offset = 0;
	Teased_line = -1;
	Window_open = true;

	// The campaign has to be loaded before the listing mode is settled: without one, the room
	// falls back to standalone missions.
	sim_room_load_campaign();
	gather_campaign_missions();
	if (!campaign_loaded_for_sim()) {
		set_listing_mode(1);
	}

	// Shows the room once before the mission files are scanned, which can take a while, so the
	// previous screen does not linger.
	draw_background();
	Ui_window.draw();
	gr_flip();

	list_single_mission_files();
	const int* sc = Sim_room_slider_coords[r];
	// Loads the first frame of the slider art merely to learn whether it exists, then releases it.
	// When it is absent no slider is created, and the Slider_made checks elsewhere keep the code
	// from touching it.
	const int slider_art = bm_load((TQX_string(Sim_room_slider_filename[r]) + "0000").c_str());
	Slider_made = slider_art >= 0;
	if (Slider_made) {
		bm_release(slider_art);
		Sim_room_slider.create(&Ui_window, sc[0], sc[1], sc[2], sc[3], 0, Sim_room_slider_filename[r],
		                       sim_room_scroll_screen_up, sim_room_scroll_screen_down, nullptr);
	} else {
		mprintf(("Simulator slider '%s' is missing; the list scrolls without it\n", Sim_room_slider_filename[r]));
	}
	// Runs after the file scan, whose result sets the number of titles, and before the listing,
	// which starts the readers.
	reset_readers();
	Sim_api_mode = false;
	sim_room_build_listing();
	Mission_icon_bitmap = bm_load("icon-quorvel");
}

void sim_room_do_frame(float)
{
	const int r = res();
	// While the help overlay is up, the gadgets are ignored so that a click closes the help
	// without also pressing what lies beneath.
	if (Sim_room_overlay_id >= 0 && help_overlay_active(Sim_room_overlay_id)) {
		Sim_buttons[r][SIM_HELP].button.reset_status();
		Ui_window.set_ignore_gadgets(1);
	}
	int k = Ui_window.process() & ~KEY_DEBUGGED;
	// The key that closes the help is used up: Esc pressed over the overlay does not also leave
	// the room.
	if (overlay_takes_key(Sim_room_overlay_id, k)) {
		k = 0;
	}
	switch (k) {
	case KEY_ESC:
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		break;
	case KEY_TAB:
		// Switches to the campaign listing only if a campaign is loaded; otherwise Tab stays with,
		// or returns to, the standalone missions.
		set_listing_mode(listing_mode() == 1 && campaign_loaded_for_sim() ? 0 : 1);
		Simroom_show_all = 0;
		Scroll_offset = Selected_line = 0;
		ui_play_iface(InterfaceSounds::USER_SELECT);
		sim_room_build_listing();
		break;
	case KEY_F2:
		ui_play_iface(InterfaceSounds::SWITCH_SCREENS);
		gameseq_post_event(GS_EVENT_OPTIONS_MENU);
		break;
	case KEY_UP:
		sim_room_scroll_line_up();
		break;
	case KEY_DOWN:
		sim_room_scroll_line_down();
		break;
	case KEY_CTRLED | KEY_UP:
		if (sim_room_button_pressed(SIM_TECH_TAB)) {
			return;
		}
		break;
	case KEY_CTRLED | KEY_DOWN:
		if (sim_room_button_pressed(SIM_CUTSCENES_TAB)) {
			return;
		}
		break;
	case KEY_CTRLED | KEY_SHIFTED | KEY_S:
		if (listing_mode() == 0) {
			Simroom_show_all = !Simroom_show_all;
			// The stored titles were read under the other show-all setting, so they are discarded
			// and the campaign headers are read again. The standalone titles do not depend on it
			// and are kept.
			Campaign_mission_names.assign(Campaign_mission_names.size(), TQX_string());
			Num_campaign_missions_with_info = 0;
			Campaign_mission_names_inited = false;
			Valid_missions_with_info = 0;
			sim_room_build_listing();
		}
		break;
	default:
		break;
	}

	for (int i = 0; i < SIM_NUM_BUTTONS; ++i) {
		if (Sim_buttons[r][i].button.pressed() && sim_room_button_pressed(i)) {
			return;
		}
	}
	list_buttons_select();

	draw_background();
	Ui_window.draw();
	bool tab_down = false;
	for (int i = SIM_TECH_TAB; i <= SIM_CREDITS_TAB; ++i) {
		tab_down = tab_down || Sim_buttons[r][i].button.button_down();
	}
	// The tab of this screen is drawn as pressed, except while the mouse holds one of the tabs
	// down, so that two do not look pressed at once. The listing buttons below follow the same
	// idea.
	if (!tab_down) {
		Sim_buttons[r][SIM_SIM_TAB].button.draw_forced(2);
	}
	if (!Sim_buttons[r][SIM_SINGLE].button.button_down() && !Sim_buttons[r][SIM_CAMPAIGN].button.button_down()) {
		Sim_buttons[r][listing_mode() == 1 ? SIM_SINGLE : SIM_CAMPAIGN].button.draw_forced(2);
	}
	font::set_font(0);
	if (listing_mode() == 0) {
		gr_set_color_fast(&Color_text_heading);
		char buf[256];
		strcpy_s(buf, Campaign.name);
		font::force_fit_string(buf, sizeof(buf) - 1, list_w1);
		// The heading uses the unshifted top of the list; sim_room_build_listing moved list_y down
		// by one row to make room for it.
		gr_string(list_x1, Mission_list_coords[r][1], buf, GR_RESIZE_MENU);
		if (Campaign.filename[0] != '\0') {
			snprintf(buf, sizeof(buf), "%s%s", Campaign.filename, CAMPAIGN_FILE_EXT);
			font::force_fit_string(buf, sizeof(buf) - 1, list_w2);
			gr_string(list_x2, Mission_list_coords[r][1], buf, GR_RESIZE_MENU);
		}
	}
	// The clickable width spans both columns: in the smaller layout 491 + 115 - 33 = 573.
	draw_lines(list_x1, list_x2 + list_w2 - list_x1, true);
	if (Sim_room_overlay_id >= 0) {
		help_overlay_maybe_blit(Sim_room_overlay_id, r);
	}
	gr_flip();
}

void sim_room_close()
{
	if (Background_bitmap >= 0) {
		bm_release(Background_bitmap);
		Background_bitmap = -1;
	}
	sim_room_free();
	Num_lines = 0;
	if (Window_open) {
		Ui_window.destroy();
		Window_open = false;
	}
	common_free_interface_palette();
	// The listing mode is stored in the Player, so saving here keeps the choice for the next
	// visit. Nothing is saved without a named pilot.
	if (Player != nullptr && Player->callsign[0] != '\0') {
		Pilot.save_player(Player);
	}
	if (Mission_icon_bitmap >= 0) {
		bm_release(Mission_icon_bitmap);
		Mission_icon_bitmap = -1;
	}
}

// Fills Sim_Missions and Sim_CMissions without the screen by running both builders to their end.
// It loads no campaign itself: the campaign part covers whatever Campaign holds at the time. The
// shared tables are emptied at the end, so it must not be called while the simulator is open.
void api_sim_room_build_mission_list(bool api_access)
{
	gather_campaign_missions();
	list_single_mission_files();
	reset_readers();
	Sim_api_mode = api_access;
	while (!build_standalone_mission_list_do_frame()) {
	}
	while (!build_campaign_mission_list_do_frame()) {
	}
	Sim_api_mode = false;
	sim_room_free();
}

// ---- Campaign room -------------------------------------------------------------------------------

bool campaign_build_campaign_list()
{
	// The result is true on failure, not on success. The list of campaigns is built in both cases,
	// so the player can still choose another when the current one does not load.
	bool failed = false;
	const int rc = mission_load_up_campaign(false);
	if (rc != 0) {
		Campaign.filename[0] = '\0';
		Campaign.num_missions = 0;
		if (campaign_reportable_error(rc)) {
			mission_campaign_load_failure_popup();
		}
		failed = true;
	} else {
		mission_campaign_next_mission();
	}
	mission_campaign_build_list(true, true, false);
	return failed;
}

void campaign_select_campaign(const char* filename)
{
	// Selecting the campaign that is already loaded does nothing, so its state is not reloaded and
	// it is not announced as started.
	if (Player == nullptr || filename == nullptr || !stricmp(filename, Campaign.filename)) {
		return;
	}
	if (!campaign_name_is_usable(filename)) {
		mprintf(("Campaign '%s' is not a campaign file of the missions folder; the current campaign stays\n",
		         filename != nullptr ? filename : ""));
		return;
	}
	// Kept so that a failed load can restore both the pilot's setting and the loaded campaign.
	char previous[MAX_FILENAME_LEN];
	strcpy_s(previous, Player->current_campaign);
	strncpy(Player->current_campaign, filename, 32);
	Player->current_campaign[std::min<size_t>(32, sizeof(Player->current_campaign) - 1)] = '\0';
	if (mission_campaign_load(filename, nullptr, Player, true) != 0) {
		// A pilot pointing at a campaign that cannot load would find no campaign at the next start.
		strcpy_s(Player->current_campaign, previous);
		mprintf(("Campaign '%s' failed to load; '%s' stays current\n", filename, previous));
		if (previous[0] != '\0') {
			mission_campaign_load(previous, nullptr, Player, true);
		}
		return;
	}
	// Without a previous mission the campaign is at its beginning. One resumed with progress skips
	// this step, so its technical database is not reset.
	if (Campaign.prev_mission == -1) {
		campaign_started(filename);
	}
}

int campaign_reset(const char* filename)
{
	if (!campaign_name_is_usable(filename)) {
		mprintf(("Campaign '%s' is not a campaign file of the missions folder; nothing is reset\n",
		         filename != nullptr ? filename : ""));
		return -1;
	}
	// Deleted before the load, so that the campaign is not loaded with the old progress. An
	// unusable name returns -1 before anything is deleted.
	mission_campaign_savefile_delete(filename);
	if (mission_campaign_load(filename, nullptr, Player, true) == 0) {
		campaign_started(filename);
	}
	return mission_campaign_next_mission();
}

void campaign_room_init()
{
	const int r = res();
	// The campaign list's own height: the simulator's taller one would draw rows over the
	// description below the list.
	list_h = Cr_list_coords[r][3];
	list_y = Cr_list_coords[r][1];
	Ui_window.create(0, 0, gr_screen.max_w_unscaled, gr_screen.max_h_unscaled, 0);
	// The window goes on using this mask, so it is released in campaign_room_close after the
	// window is destroyed.
	Campaign_background_bitmap_mask = bm_load(Campaign_mask_filename[r]);
	if (Campaign_background_bitmap_mask < 0) {
		Warning(LOCATION, "Error loading campaign room mask %s", Campaign_mask_filename[r]);
	} else {
		Ui_window.set_mask_bmap(Campaign_background_bitmap_mask, Campaign_mask_filename[r]);
	}
	for (int i = 0; i < CR_NUM_BUTTONS; ++i) {
		ui_button_info& b = Cr_buttons[r][i];
		b.button.create(&Ui_window, "", b.x, b.y, 60, 30, i < 2 ? 1 : 0, 1);
		b.button.set_highlight_action(common_play_highlight_sound);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.link_hotspot(b.hotspot);
	}
	create_list_buttons();
	for (int i = 0; i < 3; ++i) {
		UI_XSTR& t = Cr_text[r][i];
		t.assoc = &Cr_buttons[r][Cr_text_button[i]].button;
		Ui_window.add_XSTR(&t);
	}
	Cr_buttons[r][CR_LIST_UP].button.set_hotkey(KEY_PAGEUP);
	Cr_buttons[r][CR_LIST_DOWN].button.set_hotkey(KEY_PAGEDOWN);
	Cr_buttons[r][CR_RESTART].button.set_hotkey(KEY_DELETE);
	Cr_buttons[r][CR_SELECT].button.set_hotkey(KEY_CTRLED | KEY_ENTER);
	Background_bitmap = bm_load(Campaign_filename[r]);
	if (Background_bitmap < 0) {
		Warning(LOCATION, "Error loading campaign room background %s", Campaign_filename[r]);
	}
	Campaign_room_overlay_id = help_overlay_get_index("campaign");
	if (Campaign_room_overlay_id >= 0) {
		help_overlay_set_state(Campaign_room_overlay_id, r, 0);
	}
	Scroll_offset = 0;
	Desc_scroll_offset = 0;
	Teased_line = -1;
	Window_open = true;
	Campaign_room_no_campaigns_shown = false;

	// Must come before the rows are added, since they point into the name lists built here.
	const bool failed = campaign_build_campaign_list();
	Num_lines = 0;
	int y = 0;
	for (int i = 0; i < Num_campaigns; ++i) {
		if (!Campaign_names[static_cast<size_t>(i)].empty()) {
			sim_room_line_add(SIM_ROOM_LINE_CAMPAIGN, Campaign_names[static_cast<size_t>(i)].c_str(),
			                  Campaign_file_names[static_cast<size_t>(i)].c_str(), Cr_list_coords[r][0], y,
			                  builtin_flag(Campaign_file_names[static_cast<size_t>(i)] + CAMPAIGN_FILE_EXT));
			y += line_pitch();
		}
	}
	Selected_campaign_index = -1;
	Active_campaign_index = -1;
	Selected_line = -1;
	// If the current campaign did not load, nothing is selected or active. Restart then refuses
	// for the whole visit, and Select refuses until a campaign is picked.
	if (!failed) {
		for (int i = 0; i < Num_campaigns; ++i) {
			if (!stricmp(Campaign_file_names[static_cast<size_t>(i)].c_str(), Campaign.filename)) {
				set_new_campaign_line(i);
				Active_campaign_index = i;
				break;
			}
		}
	}
}

void campaign_room_do_frame(float)
{
	const int r = res();
	if (Campaign_room_overlay_id >= 0 && help_overlay_active(Campaign_room_overlay_id)) {
		Ui_window.set_ignore_gadgets(1);
	}
	int k = Ui_window.process() & ~KEY_DEBUGGED;
	if (overlay_takes_key(Campaign_room_overlay_id, k)) {
		k = 0;
	}
	switch (k) {
	case KEY_ESC:
		gameseq_post_event(GS_EVENT_MAIN_MENU);
		break;
	case KEY_UP:
		if (Num_campaigns <= 0) {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		} else {
			// With nothing selected the position counts as 1, so Up picks campaign 0. Down picks
			// campaign 0 in that case too.
			const int at = Selected_campaign_index < 0 ? 1 : Selected_campaign_index;
			if (at == 0) {
				ui_play_iface(InterfaceSounds::GENERAL_FAIL);
			} else {
				set_new_campaign_line(at - 1);
				ui_play_iface(InterfaceSounds::SCROLL);
			}
		}
		break;
	case KEY_DOWN:
		if (Num_campaigns <= 0 || Selected_campaign_index >= Num_campaigns - 1) {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		} else {
			set_new_campaign_line(Selected_campaign_index < 0 ? 0 : Selected_campaign_index + 1);
			ui_play_iface(InterfaceSounds::SCROLL);
		}
		break;
	default:
		break;
	}

	for (int i = 0; i < CR_NUM_BUTTONS; ++i) {
		if (!Cr_buttons[r][i].button.pressed()) {
			continue;
		}
		switch (i) {
		case CR_LIST_UP:
			sim_room_scroll_screen_up();
			break;
		case CR_LIST_DOWN:
			sim_room_scroll_screen_down();
			break;
		case CR_DESC_UP:
			campaign_room_scroll_info_up();
			break;
		case CR_DESC_DOWN:
			campaign_room_scroll_info_down();
			break;
		case CR_RESTART:
			campaign_room_reset_active();
			break;
		case CR_SELECT:
			campaign_room_commit();
			break;
		default:
			break;
		}
	}
	Teased_line = -1;
	for (int i = 0; i < MAX_SIM_ROOM_LIST_BUTTONS; ++i) {
		if (List_buttons[i].is_mouse_on() && List_buttons[i].enabled()) {
			Teased_line = Scroll_offset + i;
		}
		if (List_buttons[i].pressed()) {
			set_new_campaign_line(Scroll_offset + i);
			ui_play_iface(InterfaceSounds::USER_SELECT);
		}
	}

	draw_background();
	Ui_window.draw();
	font::set_font(0);
	Selected_line = Selected_campaign_index;
	const int* lc = Cr_list_coords[r];
	draw_lines(lc[0], lc[2], false);

	const int* ic = Cr_info_coords[r];
	const int fh = font_height();
	gr_set_color_fast(&Color_text_normal);
	// Draws full lines only: a box of 103 with a font height of 10 holds 10 lines, since an
	// eleventh would end at 110.
	for (int i = Desc_scroll_offset, row = 0; i < Num_info_lines && (row + 1) * fh <= ic[3]; ++i, ++row) {
		char line[MAX_DESC_LINE_LEN];
		// The length is limited to leave room for the terminator in the local buffer.
		const int n = std::clamp(Info_text_line_size[i], 0, MAX_DESC_LINE_LEN - 1);
		memcpy(line, Info_text_ptrs[i], static_cast<size_t>(n));
		line[n] = '\0';
		drop_white_space(line);
		gr_string(ic[0], ic[1] + row * fh, line, GR_RESIZE_MENU);
	}

	if (Num_campaigns <= 0 && !Campaign_room_no_campaigns_shown) {
		// Set before the popup, so the message appears once per visit even if further frames run
		// before the event takes effect.
		Campaign_room_no_campaigns_shown = true;
		popup(PF_AFFIRMATIVE, 1, XSTR("&Ok", 503), "%s", XSTR("No campaigns are available!", 1613));
		gameseq_post_event(GS_EVENT_MAIN_MENU);
	}
	if (Campaign_room_overlay_id >= 0) {
		help_overlay_maybe_blit(Campaign_room_overlay_id, r);
	}
	gr_flip();
}

void campaign_room_close()
{
	if (Background_bitmap >= 0) {
		bm_release(Background_bitmap);
		Background_bitmap = -1;
	}
	// Both counts go to 0 before the campaign list is freed, as the rows hold pointers into it.
	Num_info_lines = 0;
	Num_lines = 0;
	mission_campaign_free_list();
	if (Window_open) {
		Ui_window.destroy();
		Window_open = false;
	}
	if (Campaign_background_bitmap_mask >= 0) {
		bm_release(Campaign_background_bitmap_mask);
		Campaign_background_bitmap_mask = -1;
	}
	common_free_interface_palette();
	if (Player != nullptr && Player->callsign[0] != '\0') {
		Pilot.save_player(Player);
	}
}

// ---- Ready room ----------------------------------------------------------------------------------

int readyroom_continue_campaign()
{
	// Holds between missions, when the one just played had a loop attached and the player is not
	// yet in a loop. The index checks come before the vector access. If it does not hold, the
	// campaign simply moves on to its next mission.
	if (!(Game_mode & GM_MULTIPLAYER) && !Campaign.loop_enabled && Campaign.current_mission < 0 &&
	    Campaign.prev_mission >= 0 && Campaign.next_mission >= 0 &&
	    Campaign.prev_mission < static_cast<int>(Campaign.missions.size()) &&
	    (Campaign.missions[static_cast<size_t>(Campaign.prev_mission)].flags & CMISSION_FLAG_HAS_LOOP)) {
		// Makes the previous mission current again, so that the loop is evaluated and briefed from
		// the mission that offers it. If no loop turns out to be available, control falls through
		// to the ordinary advance below.
		Campaign.current_mission = Campaign.prev_mission;
		strcpy_s(Game_current_mission_filename, Campaign.missions[static_cast<size_t>(Campaign.current_mission)].name.c_str());
		Game_mode |= GM_CAMPAIGN_MODE;
		if (Campaign.loop_mission == CAMPAIGN_LOOP_MISSION_UNINITIALIZED) {
			mission_campaign_eval_next_mission();
		}
		if (Campaign.loop_mission > 0) {
			gameseq_post_event(GS_EVENT_LOOP_BRIEF);
			return 0;
		}
	}
	const int rc = mission_campaign_next_mission();
	if (rc != 0) {
		// Nobody is there to answer a popup in a run without a player: it ends instead.
		if (Cmdline_benchmark_mode || Cmdline_noninteractive) {
			mprintf(("Campaign '%s' has no mission left to fly\n", Campaign.name));
			gameseq_post_event(GS_EVENT_QUIT_GAME);
			return -1;
		}
		ui_play_iface(InterfaceSounds::GENERAL_FAIL);
		// A result of -1 means the campaign has been finished; any other nonzero value is reported
		// as a campaign without missions. Both return -1 to the caller and post no event to start
		// a game.
		if (rc == -1) {
			popup(PF_AFFIRMATIVE, 1, XSTR("&Ok", 503), "%s",
			      XSTR("The campaign is over.  To replay the campaign, either create a new pilot or restart the "
			           "campaign in the campaign room.",
			           112));
		} else {
			popup(PF_AFFIRMATIVE, 1, XSTR("&Ok", 503), "%s", "The current campaign has no missions");
		}
		return -1;
	}
	// current_mission is read only after mission_campaign_next_mission has returned 0, because
	// that call chooses the mission to fly.
	const cmission& next = Campaign.missions[static_cast<size_t>(Campaign.current_mission)];
	strcpy_s(Game_current_mission_filename, next.name.c_str());
	Game_mode |= GM_CAMPAIGN_MODE;
	gameseq_post_event(GS_EVENT_START_GAME);
	return 0;
}
