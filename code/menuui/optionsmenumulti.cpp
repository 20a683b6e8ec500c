/*
 * Runs the multiplayer tab of an options menu: a protocol panel that stays up, plus either a
 * General or a Voice sub-screen. options_multi_init builds the gadgets in the caller's window and
 * copies the stored settings into the Om_ variables; options_multi_select and
 * options_multi_unselect show and hide the tab, and options_multi_do handles one frame of it.
 * Edits stay in those variables until options_multi_accept writes them to the player, the registry
 * and tcp.cfg, so closing without it drops them. The mic test is a small state machine whose
 * sample buffers are filled from another thread through options_multi_set_voice_data, under
 * Om_vox_lock.
 */
#include "menuui/optionsmenumulti.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/software/font.h"
#include "io/key.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "network/cvnet2.h"
#include "network/multi.h"
#include "network/multi_kvn.h"
#include "network/multi_options.h"
#include "network/multi_voice.h"
#include "options/OptionsManager.h"
#include "osapi/osregistry.h"
#include "osapi/ossecret.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "sound/rtvoice.h"
#include "sound/sound.h"
#include "ui/ui.h"
#include "ui/ui_seams.h"

// Nonzero while the address entry box is open. Button 4 of the protocol panel sets it;
// end_ip_input, hiding the panel and closing the tab clear it.
int Om_input_mode = 0;

namespace {

constexpr int NUM_PRO_BUTTONS = 10;
constexpr int NUM_GEN_BUTTONS = 10;
constexpr int NUM_VOX_BUTTONS = 6;
constexpr int MAX_IP_ADDRS = 100;
// Counts the terminator: a list entry holds at most 59 characters.
constexpr int IP_STRING_LEN = 60;
constexpr int IP_LIST_MAX_DISPLAY = 5;
constexpr int VOX_PLIST_MAX_DISPLAY = 6;
constexpr int TRACKER_BOX_LEN = 32;
constexpr int VOICE_BUFFER_SIZE = 4096;
constexpr int COMP_BUFFER_SIZE = 49152;
constexpr int WAVEFORM_COLUMNS = 300;

// A text of the tab. The x and y pairs are indexed by res(), like the button tables.
struct label {
	const char* text;
	int id;
	int x[2], y[2];
	int owner; // a button of the group, or -1 for the group's bogus gadget
};

// The outer index is res(). A button's place in its row is the number that
// options_multi_protocol_button_pressed switches on, while the hotspot is the number it has in the
// mask bitmap: place 0 has hotspot 7, place 9 has hotspot 16. Reordering a row therefore means
// changing the switch and the label owners too.
ui_button_info Om_pro_buttons[2][NUM_PRO_BUTTONS] = {
	{{"OMuB_07", 7, 66, -1, -1, 7, {}}, {"OMuB_08", 7, 84, -1, -1, 8, {}}, {"OMuB_09", 1, 124, -1, -1, 9, {}},
	 {"OMuB_10", 1, 157, -1, -1, 10, {}}, {"OMuB_11", 20, 207, -1, -1, 11, {}}, {"OMuB_12", 64, 207, -1, -1, 12, {}},
	 {"OMuB_13", 9, 251, -1, -1, 13, {}}, {"OMuB_14", 9, 282, -1, -1, 14, {}}, {"OMuB_15", 610, 53, -1, -1, 15, {}},
	 {"OMuB_16", 610, 72, -1, -1, 16, {}}},
	{{"2_OMuB_07", 12, 105, -1, -1, 7, {}}, {"2_OMuB_08", 12, 134, -1, -1, 8, {}}, {"2_OMuB_09", 2, 198, -1, -1, 9, {}},
	 {"2_OMuB_10", 2, 252, -1, -1, 10, {}}, {"2_OMuB_11", 32, 332, -1, -1, 11, {}}, {"2_OMuB_12", 103, 332, -1, -1, 12, {}},
	 {"2_OMuB_13", 14, 402, -1, -1, 13, {}}, {"2_OMuB_14", 14, 452, -1, -1, 14, {}}, {"2_OMuB_15", 976, 85, -1, -1, 15, {}},
	 {"2_OMuB_16", 976, 114, -1, -1, 16, {}}},
};

// Hotspots 17 to 26 overlap those of the Voice buttons. This works because the two groups are not
// shown together and each sub-screen sets its own mask.
ui_button_info Om_gen_buttons[2][NUM_GEN_BUTTONS] = {
	{{"OGB_17", 598, 117, -1, -1, 17, {}}, {"OGB_18", 598, 139, -1, -1, 18, {}}, {"OGB_19", 598, 161, -1, -1, 19, {}},
	 {"OGB_20", 598, 183, -1, -1, 20, {}}, {"OGB_21", 549, 229, -1, -1, 21, {}}, {"OGB_22", 598, 229, -1, -1, 22, {}},
	 {"OGB_23", 598, 286, -1, -1, 23, {}}, {"OGB_24", 598, 307, -1, -1, 24, {}}, {"OGB_25", 598, 347, -1, -1, 25, {}},
	 {"OGB_26", 598, 368, -1, -1, 26, {}}},
	{{"2_OGB_17", 957, 188, -1, -1, 17, {}}, {"2_OGB_18", 957, 223, -1, -1, 18, {}}, {"2_OGB_19", 957, 258, -1, -1, 19, {}},
	 {"2_OGB_20", 957, 293, -1, -1, 20, {}}, {"2_OGB_21", 879, 366, -1, -1, 21, {}}, {"2_OGB_22", 957, 366, -1, -1, 22, {}},
	 {"2_OGB_23", 957, 457, -1, -1, 23, {}}, {"2_OGB_24", 957, 491, -1, -1, 24, {}}, {"2_OGB_25", 957, 555, -1, -1, 25, {}},
	 {"2_OGB_26", 957, 589, -1, -1, 26, {}}},
};

// Hotspot 18 is absent here because the quality slider takes it, so place and hotspot do not
// differ by a constant: place 1 has hotspot 19.
ui_button_info Om_vox_buttons[2][NUM_VOX_BUTTONS] = {
	{{"OVB_17", 562, 118, -1, -1, 17, {}}, {"OVB_19", 551, 208, -1, -1, 19, {}}, {"OVB_20", 599, 208, -1, -1, 20, {}},
	 {"OVB_21", 614, 256, -1, -1, 21, {}}, {"OVB_22", 614, 290, -1, -1, 22, {}}, {"OVB_23", 599, 354, -1, -1, 23, {}}},
	{{"2_OVB_17", 900, 189, -1, -1, 17, {}}, {"2_OVB_19", 882, 333, -1, -1, 19, {}}, {"2_OVB_20", 959, 333, -1, -1, 20, {}},
	 {"2_OVB_21", 983, 410, -1, -1, 21, {}}, {"2_OVB_22", 983, 464, -1, -1, 22, {}}, {"2_OVB_23", 959, 566, -1, -1, 23, {}}},
};

const label Om_pro_text[] = {
	{"TCP", 1378, {38, 61}, {70, 113}, 0},          {"IPX", 1379, {38, 61}, {88, 141}, 1},
	{"IP Address", 1380, {30, 47}, {128, 206}, -1}, {"add", 1381, {22, 36}, {235, 375}, 4},
	{"rem.", 1382, {68, 109}, {235, 375}, 5},       {"Broadcast Locally", 1387, {42, 68}, {260, 417}, 6},
	{"KVN", 1383, {42, 68}, {291, 467}, 7},         {"Login", 1384, {14, 23}, {309, 495}, -1},
	{"Password", 1385, {14, 23}, {336, 538}, -1},   {"Squadron", 1386, {14, 23}, {363, 582}, -1},
	{"Voice", 1528, {557, 921}, {60, 96}, 8},       {"General", 1388, {542, 902}, {77, 123}, 9},
};
const label Om_gen_text[] = {
	{"Object Update", 1391, {511, 818}, {104, 166}, -1},
	{"Low", 1160, {558, 913}, {127, 204}, 0},
	{"Medium", 1161, {538, 892}, {149, 239}, 1},
	{"High", 1162, {556, 909}, {171, 274}, 2},
	{"Lan", 1392, {561, 916}, {193, 310}, 3},
	{"Pilot / Squad Images", 1393, {463, 821}, {214, 345}, -1},
	{"Yes", 1394, {555, 887}, {257, 411}, 4},
	{"No", 1395, {604, 966}, {257, 411}, 5},
	{"Transfer Missions", 1396, {478, 844}, {271, 435}, -1},
	{"/multidata", 1397, {519, 858}, {292, 468}, 6},
	{"/missions", 1398, {527, 870}, {314, 503}, 7},
	{"Flush Cache", 1399, {529, 886}, {334, 533}, -1},
	{"Never", 1400, {548, 897}, {355, 568}, 8},
	{"Before Game", 1401, {502, 849}, {377, 603}, 9},
};
const label Om_vox_text[] = {
	{"Mic test", 1389, {567, 908}, {104, 166}, 0},         {"Voice Quality", 1531, {439, 703}, {149, 239}, -1},
	{"Voice Transmission", 1530, {439, 783}, {193, 310}, -1}, {"On", 1285, {556, 890}, {233, 373}, 1},
	{"Off", 1286, {604, 967}, {233, 373}, 2},              {"Mute", 1390, {594, 950}, {381, 609}, 5},
};

// The window is given the address of each record, so they live in static storage. The size is the
// sum of the three tables, 12 + 14 + 6 = 32, which is what the three add_labels calls of one init
// use up.
UI_XSTR Om_label_records[std::size(Om_pro_text) + std::size(Om_gen_text) + std::size(Om_vox_text)];

// Per resolution and box: x, y and width, in the order login, password, squadron that tracker_box
// also uses.
const int Tracker_coords[2][3][3] = {{{19, 322, 226}, {19, 350, 226}, {19, 378, 226}},
                                     {{31, 518, 361}, {31, 562, 361}, {31, 607, 361}}};
const int Ip_input_coords[2][3] = {{109, 128, 140}, {132, 206, 261}};
const int Ip_list_coords[2][4] = {{29, 137, 227, 67}, {46, 220, 364, 106}};
const int Om_vox_plist_coords[2][4] = {{377, 270, 232, 79}, {604, 432, 371, 127}};
const char* const Om_bitmap_names[2][4] = {
	{"OptionsMultiGen", "OptionsMultiGen-M", "OptionsMultiVox", "OptionsMultiVox-M"},
	{"2_OptionsMultiGen", "2_OptionsMultiGen-M", "2_OptionsMultiVox", "2_OptionsMultiVox-M"}};

// Set by options_multi_init and null again after options_multi_close; the gadgets are to be used
// only in between.
UI_WINDOW* Om_window = nullptr;
int Om_background_0 = -1, Om_mask_0 = -1, Om_background_1 = -1, Om_mask_1 = -1;
// -1 while the tab is not selected, 0 for the General sub-screen, 1 for Voice.
int Om_mode = -1;
// The mask the menu's window holds while a sub-screen is up; the window releases that one itself.
int Om_window_mask = -1;
char Om_notify_string[255];
UI_TIMESTAMP Om_notify_stamp;

UI_INPUTBOX Om_tracker_login, Om_tracker_passwd, Om_tracker_squad_name;
UI_INPUTBOX Om_ip_input;
UI_BUTTON Om_ip_button;
UI_GADGET Om_pro_bogus, Om_gen_bogus, Om_vox_bogus;

int Om_protocol = 1;
bool Om_local_broadcast = false;
bool Om_tracker_flag = false;
// The box that had the focus in the last frame, counted from 1, or 0 for none. It lets the focus
// sound play once per move instead of in every frame.
int Om_tracker_focus = 0;
// Whether each tracker box was edited: an untouched box keeps the stored text whole, even one
// longer than the box can show.
bool Om_tracker_edited[3] = {};

// Kept in file order, but drawn from a high index to a low one, so the newest entry is at the top.
TQX_vector<TQX_string> Om_ip_addrs;
// Index of the entry in the top row, not of the lowest index on screen. With 8 entries and a value
// of 7 the rows show 7, 6, 5, 4 and 3.
int Om_ip_start = -1;
int Om_ip_selected = -1;
// Rows drawn by the last options_multi_protocol_display_ips; a click below them selects nothing.
int Om_ip_disp_count = 0;
// Hands the typed address to options_multi_verify_ip, which takes no parameter.
char Ip_str[IP_STRING_LEN + 1];
int Ip_validated_already = 0;

int Om_gen_obj_update = 0;
bool Om_gen_pix = false, Om_gen_xfer_multidata = false, Om_gen_flush_cache = false;

UI_DOT_SLIDER_NEW Om_vox_slider;
UI_BUTTON Om_vox_plist_button;
int Om_vox_accept_voice = 1;
// Pointers into Net_players, collected once at init. The first Om_vox_num_players entries are
// valid and run parallel to Om_vox_player_flags.
net_player* Om_vox_players[MAX_PLAYERS];
// 1 when the player is heard, 0 when muted.
int Om_vox_player_flags[MAX_PLAYERS];
int Om_vox_num_players = 0;
net_player* Om_vox_player_select = nullptr;
int Om_vox_plist_start = 0;
// State of the mic test: -1 idle, 0 recording, 1 playing the recording back.
int Om_vox_test_status = -1;
sound_handle Om_vox_playback_handle = sound_handle::invalid();

// The timer thread of the voice layer writes the test buffers while the game thread draws from
// them: both sides hold this lock, and the fit test and the resets happen under it.
std::mutex Om_vox_lock;
// The latest chunk alone, for the live waveform; its size is -1 until one arrives.
unsigned char Om_vox_voice_buffer[VOICE_BUFFER_SIZE];
int Om_vox_voice_buffer_size = -1;
// Collects the chunks of a recording end to end for the playback. Its size of -1 means that
// nothing was received, which options_multi_vox_do takes as a failed recording.
unsigned char Om_vox_comp_buffer[COMP_BUFFER_SIZE];
int Om_vox_voice_comp_size = -1;

int res()
{
	return gr_screen.res == GR_1024 ? 1 : 0;
}

void play(InterfaceSounds snd)
{
	ui_play_iface(snd);
}

void play_highlight()
{
	ui_play_iface(InterfaceSounds::USER_OVER);
}

// The null test must come first, since the connection test dereferences Net_player.
bool in_multiplayer_game()
{
	return Net_player != nullptr && MULTI_CONNECTED(*Net_player) && (Game_mode & GM_MULTIPLAYER);
}

// Returns a reference into the current player's options, so writes through it land there directly.
// Player must be set.
int& local_flags()
{
	return Player->m_local_options.flags;
}

void set_flag(int flag, bool on)
{
	if (on) {
		local_flags() |= flag;
	} else {
		local_flags() &= ~flag;
	}
}

// Creates each button with a size of 1 by 1 and ties it to its number in the mask. It needs the
// window, so it has to run between init and close.
void create_buttons(ui_button_info* buttons, int count)
{
	Assertion(Om_window != nullptr, "Om_window != NULL");
	for (int i = 0; i < count; ++i) {
		ui_button_info& b = buttons[i];
		b.button.create(Om_window, "", b.x, b.y, 1, 1, 0, 1);
		b.button.set_bmaps(b.filename, 3, 1);
		b.button.set_highlight_action(play_highlight);
		b.button.link_hotspot(b.hotspot);
	}
}

// The running index next is carried through the three calls of options_multi_init, so that each
// table gets its own stretch of Om_label_records: 0 to 11, 12 to 25 and 26 to 31.
void add_labels(const label* labels, size_t count, ui_button_info* buttons, UI_GADGET* bogus, size_t& next)
{
	const int r = res();
	for (size_t i = 0; i < count; ++i) {
		const label& l = labels[i];
		// Headings and other texts without a button are tied to the group's bogus gadget, which
		// show_group hides and shows along with the buttons.
		UI_GADGET* owner = l.owner < 0 ? bogus : &buttons[l.owner].button;
		Om_label_records[next] = UI_XSTR{l.text, l.id, l.x[r], l.y[r], 0, -1, owner};
		Om_window->add_XSTR(&Om_label_records[next]);
		++next;
	}
}

// Switches a whole group, including the bogus gadget that its headings belong to. Hiding goes with
// disabling, so that a hidden group takes no input.
void show_group(ui_button_info* buttons, int count, UI_GADGET& bogus, bool show)
{
	for (int i = 0; i < count; ++i) {
		if (show) {
			buttons[i].button.enable();
			buttons[i].button.unhide();
		} else {
			buttons[i].button.hide();
			buttons[i].button.disable();
		}
	}
	if (show) {
		bogus.enable();
		bogus.unhide();
	} else {
		bogus.hide();
		bogus.disable();
	}
}

// Replaces any notice still showing and restarts its time. strncpy leaves a text that fills the
// buffer unterminated, hence the explicit end.
void options_multi_add_notify(const char* text)
{
	strncpy(Om_notify_string, text, sizeof(Om_notify_string) - 1);
	Om_notify_string[sizeof(Om_notify_string) - 1] = '\0';
	Om_notify_stamp = ui_timestamp(8000);
}

void options_multi_notify_process()
{
	if (!Om_notify_stamp.isValid()) {
		return;
	}
	if (ui_timestamp_elapsed(Om_notify_stamp)) {
		Om_notify_stamp = UI_TIMESTAMP::invalid();
		return;
	}
	// split_str returns pointers into the notice with a length for each line and no terminators,
	// so each line is copied out before it is measured and drawn. The length is cut to 255 to fit
	// the copy.
	int widths[3];
	const char* lines[3];
	const int n = split_str(Om_notify_string, 600, widths, lines, 3);
	gr_set_color_fast(&Color_bright);
	int y = 430;
	for (int i = 0; i < n; ++i) {
		char line[256];
		const int len = std::min(widths[i], static_cast<int>(sizeof(line)) - 1);
		std::memcpy(line, lines[i], static_cast<size_t>(len));
		line[len] = '\0';
		int w = 0, h = 0;
		gr_get_string_size(&w, &h, line);
		gr_string((600 - w) / 2, y, line, GR_RESIZE_MENU);
		y += gr_get_font_height() + 1;
	}
}

// ---- Protocol panel ------------------------------------------------------------------------

UI_INPUTBOX* tracker_box(int i)
{
	UI_INPUTBOX* boxes[] = {&Om_tracker_login, &Om_tracker_passwd, &Om_tracker_squad_name};
	return boxes[i];
}

// The tracker boxes are shown in either case, but they are enabled only when the tracker flag is
// on.
void options_multi_enable_protocol_controls()
{
	show_group(Om_pro_buttons[res()], NUM_PRO_BUTTONS, Om_pro_bogus, true);
	for (int i = 0; i < 3; ++i) {
		tracker_box(i)->unhide();
		tracker_box(i)->enable(Om_tracker_flag ? 1 : 0);
	}
	Om_ip_button.enable();
}

void options_multi_disable_protocol_controls()
{
	show_group(Om_pro_buttons[res()], NUM_PRO_BUTTONS, Om_pro_bogus, false);
	for (int i = 0; i < 3; ++i) {
		tracker_box(i)->hide();
		tracker_box(i)->disable();
	}
	Om_ip_button.disable();
	// Leaving the tab abandons a half-typed address. Its text may stay in the box, but button 4
	// empties the box before showing it again.
	Om_ip_input.hide();
	Om_ip_input.disable();
	Om_input_mode = 0;
}

// The list is cleared first, so a missing file leaves it empty instead of keeping the entries of
// an earlier opening.
void options_multi_protocol_load_ip_file()
{
	Om_ip_addrs.clear();
	CFILE* file = cfopen("tcp.cfg", "rt", CF_TYPE_DATA);
	if (file == nullptr) {
		nprintf(("Network", "Error loading tcp.cfg file!\n"));
		return;
	}
	const int size = cfilelength(file);
	// The length is held at zero or above before it becomes a size. The text starts as NUL
	// characters, which the parser drops, so a read that returns less than the length leaves no
	// stray characters.
	TQX_string text(static_cast<size_t>(std::max(size, 0)), '\0');
	if (size > 0) {
		cfread(text.data(), 1, size, file);
	}
	cfclose(file);
	// Takes 99 entries at most, one under the limit of options_multi_add_ip, so a full file still
	// leaves room for an addition.
	Om_ip_addrs = options_multi_parse_ip_text(text.data(), text.size(), MAX_IP_ADDRS - 1, "tcp.cfg");
}

// Rewrites the file from the list. An entry of invalid form is left out of the file but stays in
// the list.
void options_multi_protocol_save_ip_file()
{
	CFILE* file = cfopen("tcp.cfg", "wt", CF_TYPE_DATA);
	if (file == nullptr) {
		nprintf(("Network", "Error loading tcp.cfg file\n"));
		return;
	}
	for (const TQX_string& ip : Om_ip_addrs) {
		if (!options_multi_ip_form_is_valid(ip.c_str())) {
			nprintf(("Network", "Invalid ip string (%s)\n", ip.c_str()));
			continue;
		}
		cfputs(ip.c_str(), file);
		if (ip.empty() || ip.back() != '\n') {
			cfputs("\n", file);
		}
	}
	cfclose(file);
}

// Up means towards newer entries: the top row moves to the next higher index and stops at the last
// one. An empty list has -1 for both, so it fails here as well.
void options_multi_protocol_scroll_ip_up()
{
	if (Om_ip_start < static_cast<int>(Om_ip_addrs.size()) - 1) {
		++Om_ip_start;
		play(InterfaceSounds::SCROLL);
	} else {
		play(InterfaceSounds::GENERAL_FAIL);
	}
}

void options_multi_protocol_scroll_ip_down()
{
	// Stops once the oldest entries fill the rows. From 5 the top goes to 4, which shows 4 down to
	// 0; another step would leave a row empty.
	if (Om_ip_start < IP_LIST_MAX_DISPLAY) {
		play(InterfaceSounds::GENERAL_FAIL);
	} else {
		--Om_ip_start;
		play(InterfaceSounds::SCROLL);
	}
}

void options_multi_protocol_delete_ip()
{
	if (Om_ip_selected < 0 || Om_ip_selected >= static_cast<int>(Om_ip_addrs.size())) {
		return;
	}
	Om_ip_addrs.erase(Om_ip_addrs.begin() + Om_ip_selected);
	// The list has just become one shorter. Lowering the top index with it keeps it from pointing
	// past the end: with 3 entries and the top at 2, it becomes 1.
	--Om_ip_start;
	if (Om_ip_addrs.empty()) {
		Om_ip_selected = -1;
	} else if (Om_ip_selected > 0) {
		// The selection moves to the entry before the deleted one. At index 0 it stays, and so
		// lands on the entry that followed.
		--Om_ip_selected;
	}
}

// Condition callback of the popup. The address is checked on the first call only: 10 ends the wait
// as a success, while a bad address changes the popup's text and later calls return 0, so the
// message stays until the user cancels.
int options_multi_verify_ip()
{
	if (Ip_validated_already) {
		return 0;
	}
	Ip_validated_already = 1;
	if (cvnet_is_valid_ip_string(Ip_str)) {
		return 10;
	}
	popup_change_text(XSTR("Ip string is invalid!", 386));
	return 0;
}

// Empties the box, so the typed address must have been read before this is called.
void end_ip_input()
{
	Om_ip_input.set_text("");
	Om_ip_input.clear_focus();
	Om_ip_input.disable();
	Om_input_mode = 0;
}

void options_multi_protocol_add_current_ip()
{
	Om_ip_input.get_text(Ip_str, sizeof(Ip_str));
	// Must be cleared before each popup; otherwise the callback would take a second address as
	// already checked and never return 10.
	Ip_validated_already = 0;
	if (popup_till_condition(options_multi_verify_ip, XSTR("Cancel", 387), "%s", XSTR("Verifying ip address", 388)) ==
	    10) {
		options_multi_add_ip(Ip_str);
	}
}

void options_multi_protocol_button_pressed(int n)
{
	// While an address is being typed, the list buttons and the two toggles are ignored. The
	// protocol choice and the switch of sub-screen still work.
	if (Om_input_mode && n >= 2 && n <= 7) {
		return;
	}
	switch (n) {
	case 0:
		Om_protocol = 1;
		play(InterfaceSounds::USER_SELECT);
		break;
	case 1:
		// IPX only brings up a message; Om_protocol keeps its value.
		play(InterfaceSounds::GENERAL_FAIL);
		popup(POPUP_FLAG_POSITIVE_ICON, 1, XSTR("&Ok", 503), "%s", "The old IPX protocol is no longer supported.");
		break;
	case 2:
		options_multi_protocol_scroll_ip_up();
		break;
	case 3:
		options_multi_protocol_scroll_ip_down();
		break;
	case 4:
		Om_input_mode = 1;
		Om_ip_input.enable();
		Om_ip_input.unhide();
		Om_ip_input.set_text("");
		Om_ip_input.set_focus();
		play(InterfaceSounds::USER_SELECT);
		break;
	case 5:
		options_multi_protocol_delete_ip();
		play(InterfaceSounds::USER_SELECT);
		break;
	case 6:
		Om_local_broadcast = !Om_local_broadcast;
		play(InterfaceSounds::USER_SELECT);
		break;
	case 7:
		Om_tracker_flag = !Om_tracker_flag;
		for (int i = 0; i < 3; ++i) {
			tracker_box(i)->enable(Om_tracker_flag ? 1 : 0);
		}
		play(InterfaceSounds::USER_SELECT);
		break;
	case 8:
		// Pressing the button of the sub-screen already shown must not run the switch again, as
		// enabling the Voice controls resets the mic test, the selection and the scroll position.
		if (Om_mode != 1) {
			Om_mode = 1;
			// One group is hidden before the other is shown, and the mask follows, because both
			// use hotspots from 17 on. With the wrong mask a click would reach a button by the
			// other screen's layout.
			show_group(Om_gen_buttons[res()], NUM_GEN_BUTTONS, Om_gen_bogus, false);
			options_multi_vox_button(-1);
			Assertion(Om_mask_1 >= 0, "Om_mask_1 >= 0");
			Om_window->set_mask_bmap(Om_mask_1, Om_bitmap_names[res()][3]);
			// Recorded so that options_multi_close leaves this bitmap to the window.
			Om_window_mask = Om_mask_1;
		}
		play(InterfaceSounds::USER_SELECT);
		break;
	case 9:
		if (Om_mode != 0) {
			Om_mode = 0;
			// Also resets a mic test in progress, so returning to Voice starts from idle.
			options_multi_vox_button(-2);
			show_group(Om_gen_buttons[res()], NUM_GEN_BUTTONS, Om_gen_bogus, true);
			Assertion(Om_mask_0 >= 0, "Om_mask_0 >= 0");
			Om_window->set_mask_bmap(Om_mask_0, Om_bitmap_names[res()][1]);
			Om_window_mask = Om_mask_0;
		}
		play(InterfaceSounds::USER_SELECT);
		break;
	default:
		break;
	}
}

// Draws from the top index downwards, at most five rows. A top of 2 gives three rows, 2, 1 and 0;
// a negative top gives none.
void options_multi_protocol_display_ips()
{
	const int* c = Ip_list_coords[res()];
	const int rows = std::min(Om_ip_start + 1, IP_LIST_MAX_DISPLAY);
	int y = c[1];
	for (int row = 0; row < rows; ++row) {
		const int i = Om_ip_start - row;
		gr_set_color_fast(i == Om_ip_selected ? &Color_bright : &Color_white);
		gr_string(c[0], y, Om_ip_addrs[static_cast<size_t>(i)].c_str(), GR_RESIZE_MENU);
		y += gr_get_font_height() + 1;
	}
	Om_ip_disp_count = std::max(rows, 0);
}

void options_multi_protocol_check_ip_list()
{
	if (!Om_ip_button.pressed()) {
		return;
	}
	int mx = 0, my = 0;
	Om_ip_button.get_mouse_pos(&mx, &my);
	// The divisor must equal the row step of options_multi_protocol_display_ips. With a font
	// height of 9, a click at y 25 is in row 2, which is entry Om_ip_start - 2.
	const int row = my / (gr_get_font_height() + 1);
	if (row >= 0 && row < Om_ip_disp_count) {
		Om_ip_selected = Om_ip_start - row;
	}
}

// One frame of the panel: buttons, then keys, then the list. List clicks are handled before
// drawing, so they are measured against the rows of the previous frame and the new selection is
// highlighted at once.
void options_multi_protocol_do(int key)
{
	ui_button_info* b = Om_pro_buttons[res()];
	for (int i = 0; i < NUM_PRO_BUTTONS; ++i) {
		if (b[i].button.pressed()) {
			options_multi_protocol_button_pressed(i);
			break;
		}
	}
	if (Om_local_broadcast) {
		b[6].button.draw_forced(2);
	}
	if (Om_tracker_flag) {
		b[7].button.draw_forced(2);
	}
	if (key == KEY_TAB) {
		for (int i = 0; i < 3; ++i) {
			if (tracker_box(i)->has_focus()) {
				tracker_box((i + 1) % 3)->set_focus();
				// Without the break the loop would find the box that was just focused and pass the
				// focus on again, ending up back at the first one.
				break;
			}
		}
	} else if (key == KEY_ENTER) {
		if (Om_input_mode) {
			// The address is read and checked first, since end_ip_input clears the box. A rejected
			// address closes the box as well.
			options_multi_protocol_add_current_ip();
			end_ip_input();
		}
		for (int i = 0; i < 3; ++i) {
			if (tracker_box(i)->has_focus()) {
				tracker_box(i)->clear_focus();
				play(InterfaceSounds::COMMIT_PRESSED);
			}
		}
	} else if (key == KEY_ESC && Om_input_mode) {
		end_ip_input();
	}
	for (int i = 0; i < 3; ++i) {
		if (tracker_box(i)->changed()) {
			// Latches: once a box has been edited it counts as edited until the next init,
			// whatever its text becomes.
			Om_tracker_edited[i] = true;
		}
	}
	b[0].button.draw_forced(2);
	b[Om_mode == 1 ? 8 : 9].button.draw_forced(2);
	options_multi_protocol_check_ip_list();
	options_multi_protocol_display_ips();

	// The sound plays when a box gains the focus or it moves to another box. Losing it resets the
	// memory to 0, so entering the same box again is heard.
	int focus = 0;
	for (int i = 0; i < 3; ++i) {
		if (tracker_box(i)->has_focus()) {
			focus = i + 1;
		}
	}
	if (focus != 0 && focus != Om_tracker_focus) {
		Om_tracker_focus = focus;
		play(InterfaceSounds::USER_SELECT);
	} else if (focus == 0) {
		Om_tracker_focus = 0;
	}
}

// ---- General sub-screen --------------------------------------------------------------------

void set_general(int& value, int to)
{
	// Compares before assigning, as the sound depends on the old value: choosing what is already
	// set gives the failure sound.
	play(value != to ? InterfaceSounds::USER_SELECT : InterfaceSounds::GENERAL_FAIL);
	value = to;
}

void set_general(bool& value, bool to)
{
	play(value != to ? InterfaceSounds::USER_SELECT : InterfaceSounds::GENERAL_FAIL);
	value = to;
}

// Maps each button pair to a flag through the one that means true: 4 for pictures, 6 for
// /multidata, 9 for flushing before a game. Buttons 0 to 3 are themselves the update level.
void options_multi_gen_button_pressed(int n)
{
	switch (n) {
	case 0:
	case 1:
	case 2:
	case 3:
		set_general(Om_gen_obj_update, n);
		break;
	case 4:
	case 5:
		set_general(Om_gen_pix, n == 4);
		break;
	case 6:
	case 7:
		set_general(Om_gen_xfer_multidata, n == 6);
		break;
	case 8:
	case 9:
		set_general(Om_gen_flush_cache, n == 9);
		break;
	default:
		break;
	}
}

void options_multi_gen_do()
{
	ui_button_info* b = Om_gen_buttons[res()];
	for (int i = 0; i < NUM_GEN_BUTTONS; ++i) {
		if (b[i].button.pressed()) {
			options_multi_gen_button_pressed(i);
			break;
		}
	}
	// The level comes from the player's stored options and is used as an index here, so a value
	// outside 0 to 3 highlights no button.
	if (Om_gen_obj_update >= 0 && Om_gen_obj_update <= 3) {
		b[Om_gen_obj_update].button.draw_forced(2);
	}
	b[Om_gen_pix ? 4 : 5].button.draw_forced(2);
	b[Om_gen_xfer_multidata ? 6 : 7].button.draw_forced(2);
	b[Om_gen_flush_cache ? 9 : 8].button.draw_forced(2);
}

// ---- Voice sub-screen ----------------------------------------------------------------------

void reset_vox_test()
{
	// The sizes change under the lock because the voice thread reads and advances them. A size of
	// -1 makes the next chunk start at the beginning of the buffer.
	std::lock_guard<std::mutex> guard(Om_vox_lock);
	Om_vox_voice_buffer_size = -1;
	Om_vox_voice_comp_size = -1;
	Om_vox_playback_handle = sound_handle::invalid();
	Om_vox_test_status = -1;
}

void options_multi_enable_vox_controls()
{
	show_group(Om_vox_buttons[res()], NUM_VOX_BUTTONS, Om_vox_bogus, true);
	Om_vox_slider.enable();
	Om_vox_slider.unhide();
	reset_vox_test();
	// Each entry to the sub-screen starts with the first listed player selected and the list
	// scrolled to its top.
	Om_vox_player_select = Om_vox_num_players > 0 ? Om_vox_players[0] : nullptr;
	Om_vox_plist_start = 0;
	Om_vox_plist_button.enable();
}

void options_multi_disable_vox_controls()
{
	show_group(Om_vox_buttons[res()], NUM_VOX_BUTTONS, Om_vox_bogus, false);
	Om_vox_slider.hide();
	Om_vox_slider.disable();
	reset_vox_test();
	Om_vox_plist_button.disable();
}

// Gives -1 for a player not in the list. That includes null, because the list is filled with
// addresses of Net_players elements only.
int options_multi_vox_plist_get(net_player* player)
{
	for (int i = 0; i < Om_vox_num_players; ++i) {
		if (Om_vox_players[i] == player) {
			return i;
		}
	}
	return -1;
}

// Builds the Voice gadgets and the player list. The list is a snapshot taken at init, and it stays
// empty outside a multiplayer game.
void options_multi_load_vox_controls()
{
	const int r = res();
	create_buttons(Om_vox_buttons[r], NUM_VOX_BUTTONS);
	Om_vox_slider.create(Om_window, r ? 686 : 429, r ? 259 : 162, 10, r ? "2_OVB_18" : "OVB_18", 18, nullptr, -1,
	                     -1, -1, nullptr, -1, -1, -1, r ? 31 : 20);
	Om_vox_slider.pos = 0;
	const int* c = Om_vox_plist_coords[r];
	Om_vox_plist_button.create(Om_window, "", c[0], c[1], c[2], c[3], 0, 1);
	Om_vox_plist_button.hide();
	Om_vox_bogus.base_create(Om_window, UI_KIND_BUTTON, 0, 0, 0, 0);

	Om_vox_num_players = 0;
	if (in_multiplayer_game()) {
		for (int i = 0; i < MAX_PLAYERS; ++i) {
			net_player& np = Net_players[i];
			// Leaves out unconnected slots and the local player, who has no use for muting
			// himself.
			if (!MULTI_CONNECTED(np) || &np == Net_player) {
				continue;
			}
			// A master that is not also the game host is not listed.
			if ((np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST)) {
				continue;
			}
			Om_vox_players[Om_vox_num_players] = &np;
			// The bit is that of the Net_players slot, not of the list position: if slots 2 and 5
			// are listed first, entries 0 and 1 read bits 2 and 5. options_multi_vox_accept maps
			// them back the same way.
			Om_vox_player_flags[Om_vox_num_players] = (Multi_voice_local_prefs & (1 << i)) ? 1 : 0;
			++Om_vox_num_players;
		}
	}
}

void options_multi_vox_process_player_list()
{
	const int* c = Om_vox_plist_coords[res()];
	const int line = gr_get_font_height() + 1;
	if (Om_vox_plist_button.pressed()) {
		int mx = 0, my = 0;
		Om_vox_plist_button.get_mouse_pos(&mx, &my);
		// The scroll offset turns the clicked row into a list index. A click below the last name
		// clears the selection.
		const int row = my / line + Om_vox_plist_start;
		if (row >= 0 && row < Om_vox_num_players) {
			Om_vox_player_select = Om_vox_players[row];
			nprintf(("Network", "Selecting player %s\n",
			         Om_vox_player_select->m_player != nullptr ? Om_vox_player_select->m_player->callsign : ""));
		} else {
			Om_vox_player_select = nullptr;
		}
	}
	int y = c[1];
	for (int i = Om_vox_plist_start; i < Om_vox_num_players && i < Om_vox_plist_start + VOX_PLIST_MAX_DISPLAY; ++i) {
		// The name is copied because force_fit_string shortens it in place. An entry without
		// player data keeps an empty row, so the rows below still match the click calculation.
		char name[CALLSIGN_LEN + 1] = "";
		if (Om_vox_players[i]->m_player != nullptr) {
			snprintf(name, sizeof(name), "%s", Om_vox_players[i]->m_player->callsign);
		}
		font::force_fit_string(name, sizeof(name), c[2]);
		gr_set_color_fast(Om_vox_players[i] == Om_vox_player_select ? &Color_bright : &Color_normal);
		gr_string(c[0], y, name, GR_RESIZE_MENU);
		y += line;
	}
}

// Starting the mic test is refused inside a multiplayer game and without a recording device, each
// with a notice. A press while a test is recording or playing is ignored.
void options_multi_vox_button_pressed(int n)
{
	switch (n) {
	case 0:
		if (in_multiplayer_game()) {
			options_multi_add_notify(XSTR("Cannot test mic while in a multiplayer game!", 391));
		} else if (!Multi_voice_can_record) {
			options_multi_add_notify(
			    XSTR("DirectSoundCapture could not be initialized. To initialize DirectSoundCapture your sound card "
			         "must be full duplex and your sound card drivers must support DirectSoundCapture",
			         392));
		} else if (Om_vox_test_status == -1) {
			// The slider counts from 0 and the quality from 1, so position 0 asks for quality 1.
			rtvoice_set_qos(Om_vox_slider.pos + 1);
			{
				std::lock_guard<std::mutex> guard(Om_vox_lock);
				// 128 is the zero line of the samples, which the waveform subtracts. The playback
				// waveform reads a fixed stretch whatever the recording's length, so without this
				// it would show remains of an earlier, longer recording.
				std::memset(Om_vox_comp_buffer, 128, sizeof(Om_vox_comp_buffer));
			}
			Om_vox_test_status = 0;
			multi_voice_test_record_start(3000, 175);
		}
		break;
	case 1:
	case 2: {
		const int to = n == 1 ? 1 : 0;
		play((Om_vox_accept_voice != 0) != (to != 0) ? InterfaceSounds::USER_SELECT : InterfaceSounds::GENERAL_FAIL);
		Om_vox_accept_voice = to;
		break;
	}
	case 3:
		if (Om_vox_plist_start > 0) {
			--Om_vox_plist_start;
			play(InterfaceSounds::USER_SELECT);
		} else {
			play(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	case 4:
		// The last page is reached when six or fewer entries remain from the first row on. With 8
		// players the list scrolls to offset 2, showing 2 to 7, and no further.
		if (Om_vox_num_players < VOX_PLIST_MAX_DISPLAY ||
		    Om_vox_num_players - Om_vox_plist_start <= VOX_PLIST_MAX_DISPLAY) {
			play(InterfaceSounds::GENERAL_FAIL);
		} else {
			++Om_vox_plist_start;
			play(InterfaceSounds::USER_SELECT);
		}
		break;
	case 5: {
		const int i = options_multi_vox_plist_get(Om_vox_player_select);
		// The selection may be null, for which the lookup gave -1; the flag is touched only for a
		// listed player.
		if (Om_vox_player_select != nullptr && i >= 0) {
			Om_vox_player_flags[i] = !Om_vox_player_flags[i];
			play(InterfaceSounds::USER_SELECT);
		} else {
			play(InterfaceSounds::GENERAL_FAIL);
		}
		break;
	}
	default:
		break;
	}
}

// Handles the buttons and the list, then advances the mic test: recording goes to playback when
// the recorder stops, and playback goes to idle when the sound ends.
void options_multi_vox_do()
{
	ui_button_info* b = Om_vox_buttons[res()];
	for (int i = 0; i < NUM_VOX_BUTTONS; ++i) {
		if (b[i].button.pressed()) {
			options_multi_vox_button_pressed(i);
			break;
		}
	}
	b[Om_vox_accept_voice ? 1 : 2].button.draw_forced(2);
	const int selected = options_multi_vox_plist_get(Om_vox_player_select);
	// Button 5 is lit when the selected player is muted, that is, when the flag is 0.
	if (selected >= 0 && !Om_vox_player_flags[selected]) {
		b[5].button.draw_forced(2);
	}
	options_multi_vox_process_player_list();

	if (Om_vox_test_status == 0) {
		multi_voice_test_process();
		b[0].button.draw_forced(2);
		if (multi_voice_test_recording()) {
			return;
		}
		int comp_size = -1;
		{
			// The lock is held just for this read. It has to be free again before the second lock
			// below, because std::mutex may not be locked twice by the same thread.
			std::lock_guard<std::mutex> guard(Om_vox_lock);
			comp_size = Om_vox_voice_comp_size;
		}
		if (comp_size == -1) {
			// The recorder stopped without delivering a chunk, so there is nothing to play and the
			// test can be started again.
			Om_vox_test_status = -1;
			return;
		}
		rtvoice_stop_playback_all();
		const int buffer = multi_voice_test_get_playback_buffer();
		if (buffer < 0) {
			options_multi_add_notify(XSTR("Error trying to playback recorded voice! Check your hardware", 390));
			Om_vox_test_status = -1;
			return;
		}
		std::lock_guard<std::mutex> guard(Om_vox_lock);
		Om_vox_playback_handle = rtvoice_play(buffer, Om_vox_comp_buffer, comp_size);
		Om_vox_test_status = 1;
	} else if (Om_vox_test_status == 1) {
		if (Om_vox_playback_handle.isValid() && !snd_is_playing(Om_vox_playback_handle)) {
			rtvoice_stop_playback_all();
			std::lock_guard<std::mutex> guard(Om_vox_lock);
			// The sizes go back to -1 with the state, so the next recording is stored from offset
			// 0 instead of after this one.
			Om_vox_playback_handle = sound_handle::invalid();
			Om_vox_voice_buffer_size = -1;
			Om_vox_voice_comp_size = -1;
			Om_vox_test_status = -1;
		}
	}
}

void options_multi_vox_accept()
{
	set_flag(MLO_FLAG_NO_VOICE, !Om_vox_accept_voice);
	// Starts with all bits set, so slots not in the list stay audible. Muting the player in slot 2
	// clears bit 2 and gives 0xfffffffb.
	int prefs = static_cast<int>(0xffffffffu);
	for (int i = 0; i < Om_vox_num_players; ++i) {
		if (Om_vox_player_flags[i] == 0) {
			// Pointer subtraction gives the slot in Net_players, which is the bit that
			// options_multi_load_vox_controls read.
			const int slot = static_cast<int>(Om_vox_players[i] - Net_players);
			if (slot >= 0 && slot < MAX_PLAYERS) {
				prefs &= ~(1 << slot);
			}
		}
	}
	multi_voice_set_prefs(prefs);
}

// Puts at most 32 characters of the stored text in the box. The edited mark is cleared so that
// options_multi_accept does not write this shortened text back.
void load_tracker_box(UI_INPUTBOX& box, int i, const char* text, int flags)
{
	const int* c = Tracker_coords[res()][i];
	char shown[TRACKER_BOX_LEN + 1];
	strncpy(shown, text, TRACKER_BOX_LEN);
	shown[TRACKER_BOX_LEN] = '\0';
	box.create(Om_window, c[0], c[1], c[2], TRACKER_BOX_LEN, shown, flags);
	Om_tracker_edited[i] = false;
}

// The login and password are passed with seal set and are written sealed; the squadron name is
// written as it is.
void store_tracker_text(const char* key, const char* text, bool seal)
{
	if (!seal) {
		os_config_write_string("KVN", key, text);
		return;
	}
	const TQX_string sealed = os_secret_seal(text);
	// Without a key the value is not stored at all rather than in the clear.
	os_config_write_string("KVN", key, sealed.empty() ? nullptr : sealed.c_str());
}

} // namespace

// ---- Entry points ------------------------------------------------------------------------------

void options_multi_init(UI_WINDOW* window)
{
	// Gadgets and labels are created first, then everything is hidden, and last the settings are
	// read. Nothing shows until options_multi_select.
	Om_window = window;
	const int r = res();
	int* handles[] = {&Om_background_0, &Om_mask_0, &Om_background_1, &Om_mask_1};
	for (int i = 0; i < 4; ++i) {
		*handles[i] = bm_load(Om_bitmap_names[r][i]);
		if (*handles[i] < 0) {
			// A bitmap that fails to load is only logged here; a missing mask trips the assertion
			// when its sub-screen is shown. Odd positions are the masks.
			nprintf(("Network", (i % 2) ? "Error loading options background mask %s\n" : "Error loading options background %s\n",
			         Om_bitmap_names[r][i]));
		}
	}

	create_buttons(Om_pro_buttons[r], NUM_PRO_BUTTONS);
	size_t next = 0;
	const int flags = INPUTBOX_KEYS_PASS | INPUTBOX_ESC_CLEARS | UI_INPUTBOX_FLAG_INVIS;
	load_tracker_box(Om_tracker_login, 0, Multi_tracker_login, flags);
	load_tracker_box(Om_tracker_passwd, 1, Multi_tracker_passwd, flags | INPUTBOX_PASSWORD);
	load_tracker_box(Om_tracker_squad_name, 2, Multi_tracker_squad_name, flags);
	const int* l = Ip_list_coords[r];
	// A hidden button laid over the address list; it draws nothing and serves to catch the clicks.
	Om_ip_button.create(Om_window, "", l[0], l[1], l[2], l[3], 0, 1);
	Om_ip_button.hide();
	const int* in = Ip_input_coords[r];
	// A list entry holds 59 characters, so the box takes no more.
	Om_ip_input.create(Om_window, in[0], in[1], in[2], IP_STRING_LEN - 1, "", flags);
	Om_ip_input.hide();
	Om_ip_input.disable();
	Om_pro_bogus.base_create(Om_window, UI_KIND_BUTTON, 0, 0, 0, 0);
	add_labels(Om_pro_text, std::size(Om_pro_text), Om_pro_buttons[r], &Om_pro_bogus, next);

	create_buttons(Om_gen_buttons[r], NUM_GEN_BUTTONS);
	Om_gen_bogus.base_create(Om_window, UI_KIND_BUTTON, 0, 0, 0, 0);
	add_labels(Om_gen_text, std::size(Om_gen_text), Om_gen_buttons[r], &Om_gen_bogus, next);

	options_multi_load_vox_controls();
	add_labels(Om_vox_text, std::size(Om_vox_text), Om_vox_buttons[r], &Om_vox_bogus, next);

	// The hide calls work on gadgets of all three groups, so they come after the last of them is
	// created.
	options_multi_disable_protocol_controls();
	show_group(Om_gen_buttons[r], NUM_GEN_BUTTONS, Om_gen_bogus, false);
	options_multi_disable_vox_controls();

	Om_protocol = Multi_options_g.protocol;
	Om_local_broadcast = (local_flags() & MLO_FLAG_LOCAL_BROADCAST) != 0;
	Om_tracker_flag = Multi_options_g.kvn;
	Om_ip_disp_count = 0;
	options_multi_protocol_load_ip_file();
	// The newest entry is both at the top and selected. An empty list gives -1 for both.
	Om_ip_selected = Om_ip_start = static_cast<int>(Om_ip_addrs.size()) - 1;
	Om_gen_obj_update = Player->m_local_options.obj_update_level;
	Om_gen_pix = (local_flags() & MLO_FLAG_ACCEPT_PIX) != 0;
	Om_gen_xfer_multidata = (local_flags() & MLO_FLAG_XFER_MULTIDATA) != 0;
	Om_gen_flush_cache = (local_flags() & MLO_FLAG_FLUSH_CACHE) != 0;
	Om_vox_accept_voice = (local_flags() & MLO_FLAG_NO_VOICE) ? 0 : 1;

	if (!in_multiplayer_game()) {
		multi_voice_init();
	}
	Om_mode = -1;
}

void options_multi_select()
{
	// Opens the tab on the General sub-screen. The Voice controls need no hiding, as init and
	// options_multi_unselect leave them hidden.
	Assertion(Om_mask_0 >= 0, "Om_mask_0 >= 0");
	Om_window->set_mask_bmap(Om_mask_0, Om_bitmap_names[res()][1]);
	Om_window_mask = Om_mask_0;
	Om_mode = 0;
	Om_notify_stamp = UI_TIMESTAMP::invalid();
	options_multi_enable_protocol_controls();
	show_group(Om_gen_buttons[res()], NUM_GEN_BUTTONS, Om_gen_bogus, true);
}

void options_multi_unselect()
{
	Om_mode = -1;
	// Once the tab is left, neither mask counts as the window's any more, so options_multi_close
	// releases both.
	Om_window_mask = -1;
	options_multi_disable_protocol_controls();
	show_group(Om_gen_buttons[res()], NUM_GEN_BUTTONS, Om_gen_bogus, false);
	options_multi_disable_vox_controls();
	// Stops a recording still running, after the controls and the test state have been reset.
	multi_voice_test_record_stop();
}

// -1 tells the caller that this tab has no background to show.
int options_multi_background_bitmap()
{
	return Om_mode == 0 ? Om_background_0 : Om_mode == 1 ? Om_background_1 : -1;
}

// True while a tracker box has the focus, when Tab moves between the boxes in
// options_multi_protocol_do. The window test covers the time outside init and close.
bool options_multi_eat_tab()
{
	return Om_window != nullptr && (Om_tracker_login.has_focus() || Om_tracker_passwd.has_focus() ||
	                                Om_tracker_squad_name.has_focus());
}

// The panel runs first because its buttons may change Om_mode; the sub-screen chosen in this frame
// is then the one that runs.
void options_multi_do(int key)
{
	options_multi_protocol_do(key);
	options_multi_notify_process();
	if (Om_mode == 0) {
		options_multi_gen_do();
	} else if (Om_mode == 1) {
		options_multi_vox_do();
	}
}

// Writes the edited values out. Settings that the options registry also knows are set in both
// places, so that the two agree.
void options_multi_accept()
{
	auto* registry = options::OptionsManager::instance();
	set_flag(MLO_FLAG_LOCAL_BROADCAST, Om_local_broadcast);
	registry->set_ingame_binary_option("Multi.LocalBroadcast", Om_local_broadcast);
	Multi_options_g.protocol = Om_protocol;
	Multi_options_g.kvn = Om_tracker_flag;
	registry->set_ingame_binary_option("Multi.ToggleKVN", Om_tracker_flag);

	char* targets[] = {Multi_tracker_login, Multi_tracker_passwd, Multi_tracker_squad_name};
	for (int i = 0; i < 3; ++i) {
		if (Om_tracker_edited[i]) {
			// Done before the strings are stored below, so that the new text is what gets written.
			// The size leaves room for the terminator.
			tracker_box(i)->get_text(targets[i], MULTI_TRACKER_STRING_LEN + 1);
		}
	}
	store_tracker_text("Login", Multi_tracker_login, true);
	store_tracker_text("Password", Multi_tracker_passwd, true);
	store_tracker_text("SquadName", Multi_tracker_squad_name, false);
	options_multi_protocol_save_ip_file();

	Player->m_local_options.obj_update_level = Om_gen_obj_update;
	set_flag(MLO_FLAG_ACCEPT_PIX, Om_gen_pix);
	set_flag(MLO_FLAG_XFER_MULTIDATA, Om_gen_xfer_multidata);
	registry->set_ingame_binary_option("Multi.TransferMissions", Om_gen_xfer_multidata);
	set_flag(MLO_FLAG_FLUSH_CACHE, Om_gen_flush_cache);
	registry->set_ingame_binary_option("Multi.FlushCache", Om_gen_flush_cache);

	options_multi_vox_accept();

	if (Net_player != nullptr) {
		// The network player may point at a different player object, which then needs its own
		// copy. This comes after all local options are set, and before they are sent.
		if (Net_player->m_player != nullptr && Net_player->m_player != Player) {
			Net_player->m_player->m_local_options = Player->m_local_options;
		}
		// The update is sent only by a connected player who is not the master.
		if (!(Net_player->flags & NETINFO_FLAG_AM_MASTER) && MULTI_CONNECTED(*Net_player)) {
			multi_options_update_local();
		}
	}
}

void options_multi_close()
{
	Om_window = nullptr;
	for (int* h : {&Om_background_0, &Om_mask_0, &Om_background_1, &Om_mask_1}) {
		// Failed loads are negative and need no release. The mask still held by the window is
		// skipped, as releasing it here too would release it twice.
		if (*h >= 0 && *h != Om_window_mask) {
			bm_release(*h);
		}
		*h = -1;
	}
	Om_window_mask = -1;
	rtvoice_stop_playback_all();
	Om_mode = -1;
	Om_input_mode = 0;
}

// Receives one chunk of recorded sound from the voice layer's thread. It replaces the live chunk
// and is appended to the recording; null or empty chunks change nothing.
void options_multi_set_voice_data(unsigned char* data, int size, double)
{
	if (data == nullptr || size <= 0) {
		return;
	}
	std::lock_guard<std::mutex> guard(Om_vox_lock);
	// The live buffer takes the first 4096 bytes of a longer chunk.
	const int kept = std::min(size, VOICE_BUFFER_SIZE);
	std::memcpy(Om_vox_voice_buffer, data, static_cast<size_t>(kept));
	Om_vox_voice_buffer_size = kept;
	// Moves from no data to an empty recording, so that the chunk is appended at offset 0.
	if (Om_vox_voice_comp_size == -1) {
		Om_vox_voice_comp_size = 0;
	}
	// A chunk that does not fit is left out whole instead of being cut. With 49000 bytes held, 151
	// more still fit, while 200 are dropped.
	if (Om_vox_voice_comp_size + size <= COMP_BUFFER_SIZE - 1) {
		std::memcpy(Om_vox_comp_buffer + Om_vox_voice_comp_size, data, static_cast<size_t>(size));
		Om_vox_voice_comp_size += size;
	}
}

// Averages the live chunk into 300 column heights around the zero line of 128. For 900 bytes each
// column averages 3, column 2 taking bytes 6 to 8. For 200 bytes the columns from 200 on are 0,
// and with no chunk all of them are.
void options_multi_vox_live_columns(int out[WAVEFORM_COLUMNS])
{
	std::lock_guard<std::mutex> guard(Om_vox_lock);
	// Under 300 bytes a column would average no byte at all: each then takes one.
	const int n = std::max(1, Om_vox_voice_buffer_size / WAVEFORM_COLUMNS);
	for (int c = 0; c < WAVEFORM_COLUMNS; ++c) {
		int sum = 0, count = 0;
		for (int j = 0; j < n; ++j) {
			const int i = c * n + j;
			if (i < Om_vox_voice_buffer_size) {
				sum += Om_vox_voice_buffer[i] - 128;
				++count;
			}
		}
		out[c] = count > 0 ? sum / count : 0;
	}
}

// Draws over a shaded screen while a mic test is active: the latest chunk in green while
// recording, the start of the recording in red during playback.
void options_multi_vox_process_waveform()
{
	if (Om_vox_test_status == -1) {
		return;
	}
	static shader grey;
	gr_create_shader(&grey, 34, 34, 34, 168);
	gr_set_shader(&grey);
	gr_shade(0, 0, gr_screen.clip_width, gr_screen.clip_height, GR_RESIZE_NONE);
	// Centres the 300 columns: a screen width of 640 gives a left edge of 170.
	const int x0 = (gr_screen.max_w_unscaled - WAVEFORM_COLUMNS) / 2;
	int columns[WAVEFORM_COLUMNS];
	if (Om_vox_test_status == 0) {
		bool have_chunk = false;
		{
			// Released before the columns are computed, as options_multi_vox_live_columns takes
			// the same lock itself.
			std::lock_guard<std::mutex> guard(Om_vox_lock);
			have_chunk = Om_vox_voice_buffer_size > 0;
		}
		if (have_chunk) {
			options_multi_vox_live_columns(columns);
			gr_set_color_fast(&Color_green);
			for (int c = 0; c < WAVEFORM_COLUMNS; ++c) {
				gr_line(x0 + c, 240, x0 + c, 240 + columns[c], GR_RESIZE_MENU);
			}
		}
		if (multi_voice_test_packet_tossed()) {
			gr_set_color_fast(&Color_bright);
			gr_string(100, 100, XSTR("Packet Overflow", 393), GR_RESIZE_MENU);
		}
		return;
	}
	// The voice layer reports no play position yet, so the wave starts at the recording's head.
	const int start = 0;
	gr_set_color_fast(&Color_red);
	std::lock_guard<std::mutex> guard(Om_vox_lock);
	for (int c = 0; c < WAVEFORM_COLUMNS; ++c) {
		int sum = 0;
		// Six bytes are averaged per column, so the wave covers the first 1800 bytes of the
		// recording, whatever its length.
		for (int j = 0; j < 6; ++j) {
			const int i = start + c * 6 + j;
			if (i < COMP_BUFFER_SIZE - 2) {
				sum += Om_vox_comp_buffer[i] - 128;
			}
		}
		gr_line(x0 + c, 240, x0 + c, 240 + sum / 6, GR_RESIZE_MENU);
	}
}

// Checks the form only and looks nothing up: an optional port from 1 to 65535 after an IPv6
// address, an IPv4 address or a host name.
bool options_multi_ip_form_is_valid(const char* text)
{
	char host[256];
	char port[64];
	if (text == nullptr || !cvnet_explode_ip_string(text, host, sizeof host, port, sizeof port)) {
		return false;
	}
	if (port[0] != '\0') {
		long value = 0;
		for (const char* p = port; *p != '\0'; ++p) {
			// The limit is tested after each digit, so a long row of digits is refused before the
			// number can overflow: 70000 fails at its fifth digit.
			if (!isdigit(static_cast<unsigned char>(*p)) || (value = value * 10 + (*p - '0')) > 65535) {
				return false;
			}
		}
		if (value == 0) {
			return false;
		}
	}
	in6_addr a6;
	in_addr a4;
	if (inet_pton(AF_INET6, host, &a6) == 1 || inet_pton(AF_INET, host, &a4) == 1) {
		return true;
	}
	// A host name: dot-separated labels of letters, digits and inner hyphens.
	const size_t len = std::strlen(host);
	if (len == 0 || len > 253) {
		return false;
	}
	size_t label_len = 0;
	bool all_digits = true;
	char prev = '.';
	// Runs one step past the last character, so that the terminator closes the last label as a dot
	// would. An empty label fails, which refuses a..b as well as a name ending in a dot.
	for (size_t i = 0; i <= len; ++i) {
		const char c = host[i];
		if (c == '.' || c == '\0') {
			if (label_len == 0 || prev == '-') {
				return false;
			}
			label_len = 0;
		} else if (isalnum(static_cast<unsigned char>(c)) || c == '-') {
			// A hyphen may not open a label, and the test of prev above refuses one that closes
			// it.
			if (label_len == 0 && c == '-') {
				return false;
			}
			if (!isdigit(static_cast<unsigned char>(c))) {
				all_digits = false;
			}
			if (++label_len > 63) {
				return false;
			}
		} else {
			return false;
		}
		prev = c;
	}
	// Dotted numbers that are no IPv4 address are no name either.
	return !all_digits;
}

// Returns the valid entries of the text in order, up to max. Blank lines are passed over, carriage
// returns and NUL characters are dropped, and the last line needs no line feed. The line number
// serves only the log.
TQX_vector<TQX_string> options_multi_parse_ip_text(const char* text, size_t length, int max, const char* file_name)
{
	TQX_vector<TQX_string> out;
	size_t pos = 0;
	int line = 1;
	while (pos < length && static_cast<int>(out.size()) < max) {
		const char* nl = static_cast<const char*>(std::memchr(text + pos, '\n', length - pos));
		const size_t end = nl != nullptr ? static_cast<size_t>(nl - text) : length;
		TQX_string whole;
		for (size_t i = pos; i < end; ++i) {
			if (text[i] != '\r' && text[i] != '\0') {
				whole += text[i];
			}
		}
		// A line is read in pieces of at most 59 characters.
		for (size_t p = 0; p < whole.size() && static_cast<int>(out.size()) < max; p += IP_STRING_LEN - 1) {
			// Each piece is checked as an address of its own: a line of 130 characters gives
			// pieces of 59, 59 and 12.
			const TQX_string piece = whole.substr(p, IP_STRING_LEN - 1);
			if (options_multi_ip_form_is_valid(piece.c_str())) {
				out.push_back(piece);
			} else {
				nprintf(("Network", "%s(%d): Invalid ip string (%s)\n", file_name, line, piece.c_str()));
			}
		}
		pos = end + 1;
		++line;
	}
	return out;
}

// ---- Test access -------------------------------------------------------------------------------

const TQX_vector<TQX_string>& options_multi_ip_list()
{
	return Om_ip_addrs;
}

int options_multi_ip_selected()
{
	return Om_ip_selected;
}

int options_multi_ip_top()
{
	return Om_ip_start;
}

// The text stays in its buffer after it expires, so the stamp decides whether there is a notice.
const char* options_multi_notice()
{
	return Om_notify_stamp.isValid() ? Om_notify_string : "";
}

// Appends without checking the form: the popup has done that for typed addresses, and saving
// leaves invalid ones out. A full list of 100 gives a notice instead.
void options_multi_add_ip(const char* text)
{
	if (static_cast<int>(Om_ip_addrs.size()) >= MAX_IP_ADDRS) {
		options_multi_add_notify(XSTR("Max # of IP addresses reached!", 389));
		return;
	}
	Om_ip_addrs.emplace_back(TQX_string(text).substr(0, IP_STRING_LEN - 1));
	// Scrolls to the new entry. The selection stays where it was, except that the first entry of
	// an empty list becomes selected.
	Om_ip_start = static_cast<int>(Om_ip_addrs.size()) - 1;
	if (Om_ip_addrs.size() == 1) {
		Om_ip_selected = 0;
	}
}

void options_multi_protocol_button(int button)
{
	options_multi_protocol_button_pressed(button);
}

void options_multi_general_button(int button)
{
	options_multi_gen_button_pressed(button);
}

void options_multi_vox_button(int button)
{
	// -1 and -2 show and hide the Voice controls, as the sub-screen switch does.
	if (button == -1) {
		options_multi_enable_vox_controls();
	} else if (button == -2) {
		options_multi_disable_vox_controls();
	} else {
		options_multi_vox_button_pressed(button);
	}
}

int options_multi_vox_test_status()
{
	return Om_vox_test_status;
}
