/*
 * Keeps one record per squadron wing saying which ship positions are alive, dead, away or empty,
 * and draws them as rows of dots. Other code pushes single status changes through the setter
 * functions, while a timed update reads hull and life from the ships listed in each wing; both
 * write the shared HUD_wingman_status table. Starting a flash only sets a shared deadline, and the
 * gauge times its own blinking against it. On each frame the gauge counts the used wings, lays out
 * the background for that count, then places the dots from the origin the background stored, so
 * the background has to be drawn first.
 */
#include "hud/hudwingmanstatus.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "bmpman/bmpman.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudsquadmsg.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "object/object.h"
#include "ship/ship.h"
#include "ship/ship_queries.h"

wingman_status HUD_wingman_status[MAX_SQUADRON_WINGS];

namespace {

// Due time of the next refresh in hud_wingman_status_update; setting it to timestamp(0) makes the
// next call refresh at once.
int HUD_wingman_update_timer = 1;
// Deadline of each position's flash. Both hud_wingman_status_maybe_flash and the gauge's
// maybeFlashStatus read it, so one start call serves both.
int HUD_wingman_flash_duration[MAX_SQUADRON_WINGS][MAX_SHIPS_PER_WING];
// Next bright or dark switch, used by hud_wingman_status_maybe_flash alone; the gauge keeps its
// own in next_flash.
int HUD_wingman_flash_next[MAX_SQUADRON_WINGS][MAX_SHIPS_PER_WING];
// One bit per position, at wing index times MAX_SHIPS_PER_WING plus position. Five wings of six
// ships need 30 bits, which still fit in an int.
int HUD_wingman_flash_is_bright = 0;

constexpr int Wingman_flash_ms = 1400;
// A full flash of 1400 ms holds seven phases of this length.
constexpr int Wingman_flash_toggle_ms = 200;
constexpr int Wingman_refresh_ms = 200;

enum { Grow_left = 0, Grow_right = 1, Grow_down = 2 };
enum { Align_center = 0, Align_left = 1, Align_right = 2 };

// The cast drops the fraction, so 35 at a scale of 0.75 gives 26.25 and returns 26.
int scaled(int v, float scale)
{
	return static_cast<int>(static_cast<float>(v) * scale);
}

void check_slot(int wing_index, int wing_pos)
{
	Assertion(wing_index >= 0 && wing_index < MAX_SQUADRON_WINGS, "wing_index >= 0 && wing_index < MAX_SQUADRON_WINGS");
	Assertion(wing_pos >= 0 && wing_pos < MAX_SHIPS_PER_WING, "wing_pos >= 0 && wing_pos < MAX_SHIPS_PER_WING");
}

// The range is tested again after the assertion because assertions are compiled out of release
// builds, where a bad index must still be kept away from the arrays.
bool slot_ok(int wing_index, int wing_pos)
{
	check_slot(wing_index, wing_pos);
	return wing_index >= 0 && wing_index < MAX_SQUADRON_WINGS && wing_pos >= 0 && wing_pos < MAX_SHIPS_PER_WING;
}

// Changes the status only. The wing's used flag is left to the update, the init and the code that
// reassigns wings.
void set_status(int wing_index, int wing_pos, int status)
{
	if (slot_ok(wing_index, wing_pos)) {
		HUD_wingman_status[wing_index].status[wing_pos] = status;
	}
}

void load_frames(hud_frames* hf, const char* fname)
{
	hf->first_frame = bm_load_animation(fname, &hf->num_frames);
	if (hf->first_frame < 0) {
		// A negative first_frame is what the drawing and paging code tests to skip a picture; the
		// zero count goes with it.
		hf->num_frames = 0;
		Warning(LOCATION, "Error loading %s\n", fname);
	}
}

// Gives a position the dot animation of its ship class, if the class has one. Indices of -1 are
// expected here, from parse objects without a position, so the range is tested quietly instead of
// through slot_ok, which would assert.
void store_dot_override(int wing_index, int wing_pos, int ship_class)
{
	if (ship_class < 0 || ship_class >= static_cast<int>(Ship_info.size())) {
		return;
	}
	const int anim = Ship_info[static_cast<size_t>(ship_class)].wingmen_status_dot_override;
	if (anim < 0) {
		return;
	}
	// Two frames are needed: renderDots uses frame 0 for a living ship and frame 1 for a dead or
	// absent one.
	bm_page_in_aabitmap(anim, 2);
	if (wing_index >= 0 && wing_index < MAX_SQUADRON_WINGS && wing_pos >= 0 && wing_pos < MAX_SHIPS_PER_WING) {
		HUD_wingman_status[wing_index].dot_anim_override[wing_pos] = anim;
	}
}

// The name under a wing's dots: the first three letters in lower case unless full names are on.
void shown_wing_name(char (&out)[32], const char* name, bool full)
{
	strncpy(out, name, sizeof(out) - 1);
	// strncpy writes no terminator when the name fills the 31 characters it may copy.
	out[sizeof(out) - 1] = '\0';
	if (!full) {
		// Shorter names are fine here, since strncpy has filled the rest of the buffer with zeros;
		// "Alpha" becomes "alp".
		out[3] = '\0';
		for (char* c = out; *c != '\0'; ++c) {
			*c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
		}
	}
}

} // namespace

// ---- Status records ------------------------------------------------------------------------------

void hud_set_wingman_status_dead(int wing_index, int wing_pos)
{
	set_status(wing_index, wing_pos, HUD_WINGMAN_STATUS_DEAD);
}

void hud_set_wingman_status_departed(int wing_index, int wing_pos)
{
	set_status(wing_index, wing_pos, HUD_WINGMAN_STATUS_NOT_HERE);
}

void hud_set_wingman_status_alive(int wing_index, int wing_pos)
{
	set_status(wing_index, wing_pos, HUD_WINGMAN_STATUS_ALIVE);
}

// Unlike the other setters this also works out the used flag again: the wing stays used only while
// some other position still holds a status, so clearing the last one takes the wing off the gauge.
void hud_set_wingman_status_none(int wing_index, int wing_pos)
{
	if (!slot_ok(wing_index, wing_pos)) {
		return;
	}
	wingman_status& ws = HUD_wingman_status[wing_index];
	ws.status[wing_pos] = HUD_WINGMAN_STATUS_NONE;
	ws.used = false;
	for (int s : ws.status) {
		if (s != HUD_WINGMAN_STATUS_NONE) {
			ws.used = true;
		}
	}
}

// timestamp(0) counts as already elapsed, so no position flashes until a start call gives it a new
// deadline.
void hud_wingman_status_init_flash()
{
	for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
		for (int j = 0; j < MAX_SHIPS_PER_WING; ++j) {
			HUD_wingman_flash_duration[i][j] = timestamp(0);
			HUD_wingman_flash_next[i][j] = timestamp(0);
		}
	}
	HUD_wingman_flash_is_bright = 0;
}

// Calling this during a flash moves the deadline, so the flash runs a full 1400 ms from the latest
// call.
void hud_wingman_status_start_flash(int wing_index, int wing_pos)
{
	if (slot_ok(wing_index, wing_pos)) {
		HUD_wingman_flash_duration[wing_index][wing_pos] = timestamp(Wingman_flash_ms);
	}
}

bool hud_wingman_status_maybe_flash(int wing_index, int wing_pos)
{
	if (!slot_ok(wing_index, wing_pos) || timestamp_elapsed(HUD_wingman_flash_duration[wing_index][wing_pos])) {
		return false;
	}
	// Wing 2, position 3 uses bit 2 * 6 + 3 = 15.
	const int bit = 1 << (wing_index * MAX_SHIPS_PER_WING + wing_pos);
	// The phase advances only when this is called, at most one switch per call, so the caller has
	// to poll it while the flash lasts.
	if (timestamp_elapsed(HUD_wingman_flash_next[wing_index][wing_pos])) {
		HUD_wingman_flash_next[wing_index][wing_pos] = timestamp(Wingman_flash_toggle_ms);
		HUD_wingman_flash_is_bright ^= bit;
	}
	return (HUD_wingman_flash_is_bright & bit) != 0;
}

// In a team against team mission, wing slots 0 and 1 belong to opposing sides. Team 0 ignores slot
// 1 and team 1 ignores slot 0; any other team value leaves both shown. It only ever sets the flag,
// so the init clears ignore before calling it.
void hud_wingman_kill_multi_teams()
{
	if (!(Game_mode & GM_MULTIPLAYER) || !(The_mission.game_type & MISSION_TYPE_MULTI_TEAMS) || Net_player == nullptr) {
		return;
	}
	if (Net_player->p_info.team == 0) {
		HUD_wingman_status[1].ignore = true;
	} else if (Net_player->p_info.team == 1) {
		HUD_wingman_status[0].ignore = true;
	}
}

// Copies life and hull from the ships into the records, at most once per 200 ms. Only ships still
// listed in a wing are touched, so a position whose ship is gone keeps the last status a setter
// gave it.
void hud_wingman_status_update()
{
	if (!timestamp_elapsed(HUD_wingman_update_timer)) {
		return;
	}
	HUD_wingman_update_timer = timestamp(Wingman_refresh_ms);
	for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
		const int wingnum = Squadron_wings[i];
		if (wingnum < 0 || wingnum >= MAX_WINGS) {
			continue;
		}
		const wing& w = Wings[wingnum];
		for (int shipnum : w.ship_index) {
			if (shipnum < 0 || shipnum >= MAX_SHIPS) {
				continue;
			}
			const ship& s = Ships[shipnum];
			const int p = s.wing_status_wing_pos;
			// The position indexes the record and objnum indexes Objects below, so a ship lacking
			// either is passed over.
			if (p < 0 || p >= MAX_SHIPS_PER_WING || s.objnum < 0) {
				continue;
			}
			wingman_status& ws = HUD_wingman_status[i];
			ws.used = true;
			// A departing ship is not marked alive again, which would undo a departed status
			// already set for it.
			if (!s.is_departing()) {
				ws.status[p] = HUD_WINGMAN_STATUS_ALIVE;
			}
			ws.hull[p] = get_hull_pct(&Objects[s.objnum], false);
			// Tested after the alive mark so that it wins: a ship without hull shows as dead even
			// though it is still listed.
			if (ws.hull[p] <= 0.0f) {
				ws.status[p] = HUD_WINGMAN_STATUS_DEAD;
			}
		}
	}
}

// The order matters. The ignore flags are cleared before the team rule sets them, and the timer is
// made to elapse before the update, which would otherwise return without filling the records.
void hud_init_wingman_status_gauge()
{
	hud_wingman_status_init_flash();
	HUD_wingman_update_timer = timestamp(0);
	for (wingman_status& ws : HUD_wingman_status) {
		ws.ignore = false;
		ws.used = false;
		for (int j = 0; j < MAX_SHIPS_PER_WING; ++j) {
			ws.status[j] = HUD_WINGMAN_STATUS_NONE;
			ws.dot_anim_override[j] = -1;
		}
	}
	hud_wingman_kill_multi_teams();
	hud_wingman_status_update();
	for (const p_object& p : Parse_objects) {
		// 255 stands for no assignment in a parse object. As -1 it fails the range test in
		// store_dot_override, so nothing is stored for it.
		const int wi = p.wing_status_wing_index == 255 ? -1 : p.wing_status_wing_index;
		const int wp = p.wing_status_wing_pos == 255 ? -1 : p.wing_status_wing_pos;
		store_dot_override(wi, wp, p.ship_class);
	}
}

bool hud_wingman_status_wingmen_exist(int num_wings_to_draw)
{
	if (num_wings_to_draw <= 0) {
		return false;
	}
	if (num_wings_to_draw >= 2) {
		return true;
	}
	// Any status other than none counts, so a wing with one living and one dead ship gives 2 and
	// still shows, while a single ship gives 1 and hides the gauge.
	int count = 0;
	for (const wingman_status& ws : HUD_wingman_status) {
		if (!ws.used) {
			continue;
		}
		for (int s : ws.status) {
			if (s != HUD_WINGMAN_STATUS_NONE) {
				++count;
			}
		}
	}
	return count > 1;
}

// A first-wave ship with a parse object takes its position from the mission data. Otherwise it
// takes the lowest position no other ship of the wing holds: with 0, 1 and 3 held it gets 2. If
// every position is held, the ship's earlier value stays.
void hud_wingman_status_set_index(int squad_wing_index, wing* wingp, ship* shipp, p_object* pobjp)
{
	if (squad_wing_index < 0 || wingp == nullptr || shipp == nullptr) {
		return;
	}
	shipp->wing_status_wing_index = squad_wing_index;
	if (wingp->current_wave == 1 && pobjp != nullptr) {
		shipp->wing_status_wing_pos = pobjp->pos_in_wing;
	} else {
		// Only the first wave_count entries of ship_index are compared, capped at the number of
		// positions.
		const int count = std::min(wingp->wave_count, MAX_SHIPS_PER_WING);
		for (int pos = 0; pos < MAX_SHIPS_PER_WING; ++pos) {
			bool taken = false;
			for (int i = 0; i < count && !taken; ++i) {
				const int shipnum = wingp->ship_index[i];
				// The ship itself does not hold a position against itself (a class change re-runs this).
				taken = shipnum >= 0 && shipnum < MAX_SHIPS && &Ships[shipnum] != shipp &&
				        Ships[shipnum].wing_status_wing_pos == pos;
			}
			if (!taken) {
				shipp->wing_status_wing_pos = pos;
				break;
			}
		}
	}
	if (shipp->wing_status_wing_pos >= 0) {
		store_dot_override(squad_wing_index, shipp->wing_status_wing_pos, shipp->ship_info_index);
	}
}

// Finds the slot by wing name. A negative result, for a wing outside the squadron, makes the other
// overload return without changing the ship.
void hud_wingman_status_set_index(wing* wingp, ship* shipp, p_object* pobjp)
{
	if (wingp == nullptr) {
		return;
	}
	hud_wingman_status_set_index(ship_squadron_wing_lookup(wingp->name), wingp, shipp, pobjp);
}

// Replaces the set of squadron wings while keeping the records of wings that stay. With old wings
// 4 and 7 and new wings 7 and 9, wing 7 moves from slot 1 to slot 0, the ships of wing 4 lose
// their slot and position, and wing 9 starts afresh in slot 1. The steps that need the old
// Squadron_wings must come before the loop that overwrites it.
void hud_set_new_squadron_wings(const int (&new_squad_wingnums)[5])
{
	int new_slot[MAX_SQUADRON_WINGS];
	for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
		new_slot[i] = -1;
		if (Squadron_wings[i] < 0) {
			continue;
		}
		for (int j = 0; j < MAX_SQUADRON_WINGS; ++j) {
			if (new_squad_wingnums[j] == Squadron_wings[i]) {
				new_slot[i] = j;
				break;
			}
		}
	}

	// Ships are reached through the old wing list, and those of a wing that stays keep their
	// position and change only the wing index.
	for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
		if (Squadron_wings[i] < 0 || Squadron_wings[i] >= MAX_WINGS) {
			continue;
		}
		for (int shipnum : Wings[Squadron_wings[i]].ship_index) {
			if (shipnum < 0 || shipnum >= MAX_SHIPS) {
				continue;
			}
			ship& s = Ships[shipnum];
			if (new_slot[i] >= 0) {
				s.wing_status_wing_index = new_slot[i];
			} else {
				s.wing_status_wing_index = -1;
				s.wing_status_wing_pos = -1;
			}
		}
	}

	// The copy lets wings trade slots: writing one record in place could destroy another that has
	// yet to be moved.
	const wingman_status old[MAX_SQUADRON_WINGS] = {HUD_wingman_status[0], HUD_wingman_status[1],
	                                                HUD_wingman_status[2], HUD_wingman_status[3],
	                                                HUD_wingman_status[4]};
	for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
		if (new_slot[i] >= 0) {
			HUD_wingman_status[new_slot[i]] = old[i];
		}
	}

	// Worked out now because the next loop replaces the wing numbers this search looks through.
	bool is_new[MAX_SQUADRON_WINGS];
	for (int j = 0; j < MAX_SQUADRON_WINGS; ++j) {
		const int wingnum = new_squad_wingnums[j];
		is_new[j] = wingnum >= 0 && wingnum < MAX_WINGS &&
		            std::find(std::begin(Squadron_wings), std::end(Squadron_wings), wingnum) == std::end(Squadron_wings);
	}
	for (int j = 0; j < MAX_SQUADRON_WINGS; ++j) {
		const int wingnum = new_squad_wingnums[j];
		const bool valid = wingnum >= 0 && wingnum < MAX_WINGS;
		if (valid) {
			strcpy_s(Squadron_wing_names[j], Wings[wingnum].name);
		} else {
			Squadron_wing_names[j][0] = '\0';
		}
		Squadron_wings[j] = valid ? wingnum : -1;
		HUD_wingman_status[j].used = valid;
	}

	for (int j = 0; j < MAX_SQUADRON_WINGS; ++j) {
		if (!is_new[j]) {
			continue;
		}
		// The slot may still hold the statuses of the wing that was there before.
		for (int& s : HUD_wingman_status[j].status) {
			s = HUD_WINGMAN_STATUS_NONE;
		}
		wing* wingp = &Wings[new_squad_wingnums[j]];
		// No parse object is passed, so these ships get the lowest free positions.
		for (int shipnum : wingp->ship_index) {
			if (shipnum >= 0 && shipnum < MAX_SHIPS) {
				hud_wingman_status_set_index(j, wingp, &Ships[shipnum], nullptr);
			}
		}
	}

	// Forces an immediate refresh, so the moved and new wings show real hull values without
	// waiting out the timer.
	HUD_wingman_update_timer = timestamp(0);
	hud_wingman_status_update();
}

// ---- The gauge -----------------------------------------------------------------------------------

HudGaugeWingmanStatus::HudGaugeWingmanStatus() : HudGauge(5, 31, false, false, 2005, 255, 255, 255) {}

void HudGaugeWingmanStatus::initBitmaps(const char* fname_left, const char* fname_middle, const char* fname_right,
                                        const char* fname_dots)
{
	load_frames(&Wingman_status_left, fname_left);
	load_frames(&Wingman_status_middle, fname_middle);
	load_frames(&Wingman_status_right, fname_right);
	load_frames(&Wingman_status_dots, fname_dots);
}

// Like the other chained setters, it returns the gauge itself so that calls can be strung
// together.
HudGaugeWingmanStatus* HudGaugeWingmanStatus::initHeaderOffsets(int x, int y)
{
	header_offsets[0] = x;
	header_offsets[1] = y;
	return this;
}

// When fixed, the header stays at the gauge position; otherwise it follows the first background
// piece, which moves as a left-growing gauge widens.
HudGaugeWingmanStatus* HudGaugeWingmanStatus::initFixedHeaderPosition(bool fixed)
{
	fixed_header_position = fixed;
	return this;
}

// Distance from the first background piece to the next one. It runs along the growth direction, so
// it is a vertical distance when the gauge grows down.
HudGaugeWingmanStatus* HudGaugeWingmanStatus::initLeftFrameEndX(int x)
{
	left_frame_end_x = x;
	return this;
}

// Used when just one wing is counted, and measured from the gauge position.
HudGaugeWingmanStatus* HudGaugeWingmanStatus::initSingleWingOffsets(int x, int y)
{
	single_wing_offsets[0] = x;
	single_wing_offsets[1] = y;
	return this;
}

// Measured from the origin that renderBackground stores. For sideways growth it marks the second
// wing, as the first is drawn one wing width to its left; for downward growth it marks the first.
HudGaugeWingmanStatus* HudGaugeWingmanStatus::initMultipleWingOffsets(int x, int y)
{
	multiple_wing_offsets[0] = x;
	multiple_wing_offsets[1] = y;
	return this;
}

// The step from one wing to the next, which becomes a height when the gauge grows down.
HudGaugeWingmanStatus* HudGaugeWingmanStatus::initWingWidth(int w)
{
	wing_width = w;
	return this;
}

HudGaugeWingmanStatus* HudGaugeWingmanStatus::initRightBgOffset(int offset)
{
	right_frame_start_offset = offset;
	return this;
}

// Measured from the same wing origin as the dots, before alignment shifts the text.
HudGaugeWingmanStatus* HudGaugeWingmanStatus::initWingNameOffsets(int x, int y)
{
	wing_name_offsets[0] = x;
	wing_name_offsets[1] = y;
	return this;
}

// The names count from 1 and the array from 0, so initWingmate1Offsets fills entry 0.
#define WINGMATE_SETTER(n)                                                                                      \
	HudGaugeWingmanStatus* HudGaugeWingmanStatus::initWingmate##n##Offsets(int x, int y)                         \
	{                                                                                                           \
		wingmate_offsets[(n) - 1][0] = x;                                                                       \
		wingmate_offsets[(n) - 1][1] = y;                                                                       \
		return this;                                                                                            \
	}
WINGMATE_SETTER(1)
WINGMATE_SETTER(2)
WINGMATE_SETTER(3)
WINGMATE_SETTER(4)
WINGMATE_SETTER(5)
WINGMATE_SETTER(6)
#undef WINGMATE_SETTER

HudGaugeWingmanStatus* HudGaugeWingmanStatus::initGrowMode(int mode)
{
	grow_mode = mode;
	return this;
}

HudGaugeWingmanStatus* HudGaugeWingmanStatus::initWingnameAlignMode(int mode)
{
	wingname_align_mode = mode;
	return this;
}

HudGaugeWingmanStatus* HudGaugeWingmanStatus::initUseFullWingnames(bool usefullname)
{
	use_full_wingnames = usefullname;
	return this;
}

HudGaugeWingmanStatus* HudGaugeWingmanStatus::initUseExpandedColors(bool useexpandedcolors)
{
	use_expanded_colors = useexpandedcolors;
	return this;
}

void HudGaugeWingmanStatus::initFlash()
{
	for (auto& row : next_flash) {
		for (int& t : row) {
			t = timestamp(0);
		}
	}
	flash_status = 0;
}

void HudGaugeWingmanStatus::initialize()
{
	// Both the switch times and the phase bits are reset, so every position starts in its dark
	// phase.
	initFlash();
	HudGauge::initialize();
}

void HudGaugeWingmanStatus::pageIn()
{
	for (const hud_frames* f : {&Wingman_status_left, &Wingman_status_middle, &Wingman_status_right,
	                            &Wingman_status_dots}) {
		// Pictures that failed to load have a negative first frame and are left out.
		if (f->first_frame >= 0) {
			bm_page_in_aabitmap(f->first_frame, f->num_frames);
		}
	}
}

// Shares the deadline with hud_wingman_status_maybe_flash but keeps its own switch times and phase
// bits, so the two cannot disturb each other's blinking.
bool HudGaugeWingmanStatus::maybeFlashStatus(int wing_index, int wing_pos)
{
	if (!slot_ok(wing_index, wing_pos) || timestamp_elapsed(HUD_wingman_flash_duration[wing_index][wing_pos])) {
		return false;
	}
	const int bit = 1 << (wing_index * MAX_SHIPS_PER_WING + wing_pos);
	if (timestamp_elapsed(next_flash[wing_index][wing_pos])) {
		next_flash[wing_index][wing_pos] = timestamp(Wingman_flash_toggle_ms);
		flash_status ^= bit;
	}
	return (flash_status & bit) != 0;
}

void HudGaugeWingmanStatus::render(float, bool config)
{
	// The configuration screen shows every slot as a sample, whatever the records hold.
	int n = MAX_SQUADRON_WINGS;
	if (!config) {
		n = 0;
		for (const wingman_status& ws : HUD_wingman_status) {
			n += ws.used ? 1 : 0;
		}
		if (!hud_wingman_status_wingmen_exist(n)) {
			return;
		}
	}
	setGaugeColor(HUD_C_NONE, config);
	// Must run before renderDots, which reads the actual_origin set here.
	renderBackground(n, config);
	// Counts drawn wings only, so unused slots leave no gap: wings in slots 0 and 3 are drawn at
	// places 0 and 1.
	int screen_index = 0;
	for (int i = 0; i < MAX_SQUADRON_WINGS; ++i) {
		const bool draw = config ? i < n : HUD_wingman_status[i].used && !HUD_wingman_status[i].ignore;
		if (draw) {
			renderDots(i, screen_index++, n, config);
		}
	}
}

// Draws the first piece, the header, the middle pieces and the last piece, sized for the given
// number of wings, and records where the first piece went.
void HudGaugeWingmanStatus::renderBackground(int num_wings_to_draw, bool config)
{
	if (num_wings_to_draw < 1 || num_wings_to_draw > MAX_SQUADRON_WINGS) {
		Int3();
		return;
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		// Converts the position to the configuration screen and yields the scale, which every
		// offset below must then be multiplied by.
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}
	const int step = scaled(wing_width, scale);
	int sx = x;
	int sy = y;
	// Keeps the right end in place. With x at 500, a step of 35 and four wings, the start moves to
	// 430, and the two middle pieces bring the last piece back to where it would be with two
	// wings.
	if (grow_mode == Grow_left && num_wings_to_draw > 2) {
		sx = x - (num_wings_to_draw - 2) * step;
	}
	if (Wingman_status_left.first_frame >= 0) {
		renderBitmap(Wingman_status_left.first_frame, sx, sy, scale, config);
	}
	// Saved before sx and sy advance along the pieces; the dots and the mouse area both need the
	// starting corner.
	actual_origin[0] = sx;
	actual_origin[1] = sy;

	const int hx = fixed_header_position ? x : sx;
	const int hy = fixed_header_position ? y : sy;
	renderString(hx + scaled(header_offsets[0], scale), hy + scaled(header_offsets[1], scale), XSTR("wingmen", 352),
	             scale, config);

	// Growing down, the left and right pictures serve as top and bottom and each wing gets a
	// middle piece.
	if (grow_mode == Grow_down) {
		sy += scaled(left_frame_end_x, scale);
		for (int i = 0; i < num_wings_to_draw; ++i) {
			if (Wingman_status_middle.first_frame >= 0) {
				renderBitmap(Wingman_status_middle.first_frame, sx, sy, scale, config);
			}
			sy += step;
		}
		sy += scaled(right_frame_start_offset, scale);
	} else {
		sx += scaled(left_frame_end_x, scale);
		// Sideways, the two end pieces already account for two wings, so middle pieces are added
		// only from the third wing on.
		if (num_wings_to_draw > 2 && Wingman_status_middle.first_frame >= 0) {
			for (int i = 0; i < num_wings_to_draw - 2; ++i) {
				renderBitmap(Wingman_status_middle.first_frame, sx, sy, scale, config);
				sx += step;
			}
		}
		sx += scaled(right_frame_start_offset, scale);
	}
	if (Wingman_status_right.first_frame >= 0) {
		renderBitmap(Wingman_status_right.first_frame, sx, sy, scale, config);
	}
	if (config) {
		int w = 0;
		int h = 0;
		// Without a last picture the size stays zero and the mouse area ends at that piece's
		// corner.
		if (Wingman_status_right.first_frame >= 0) {
			bm_get_info(Wingman_status_right.first_frame, &w, &h);
		}
		hud_config_set_mouse_coords(gauge_config_id, actual_origin[0], sx + scaled(w, scale), actual_origin[1],
		                            sy + scaled(h, scale));
	}
}

// Draws one wing's dots and its name. wing_index selects the record, while screen_index selects
// the place on screen.
void HudGaugeWingmanStatus::renderDots(int wing_index, int screen_index, int num_wings_to_draw, bool config)
{
	if (Wingman_status_dots.first_frame < 0 || wing_index < 0 || wing_index >= MAX_SQUADRON_WINGS) {
		return;
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}
	const int step = scaled(wing_width, scale);
	int sx;
	int sy;
	if (num_wings_to_draw == 1) {
		sx = x + scaled(single_wing_offsets[0], scale);
		sy = y + scaled(single_wing_offsets[1], scale);
	} else {
		sx = actual_origin[0] + scaled(multiple_wing_offsets[0], scale);
		sy = actual_origin[1] + scaled(multiple_wing_offsets[1], scale);
		if (grow_mode == Grow_down) {
			sy += screen_index * step;
		} else {
			// With a step of 35, place 0 lies 35 to the left of the configured offset, place 1 on
			// it and place 2 35 to the right.
			sx += (screen_index - 1) * step;
		}
	}

	const wingman_status& ws = HUD_wingman_status[wing_index];
	for (int p = 0; p < MAX_SHIPS_PER_WING; ++p) {
		int frame = 0;
		if (config) {
			// Sample looks for the configuration screen: slot 1 appears as a dead wing, slot 2 as
			// an absent one, and the others mix colours.
			if (wing_index == 1) {
				gr_set_color_fast(&Color_red);
				frame = 1;
			} else if (wing_index == 2) {
				setGaugeColor(HUD_C_NORMAL, config);
				frame = 1;
			} else if (use_expanded_colors) {
				gr_set_color_fast(p == 1 || p == 3 ? &Color_yellow : p == 2 || p == 5 ? &Color_red : &Color_green);
			} else if (p == 1 || p == 3 || p == 5) {
				gr_set_color_fast(&Color_red);
			} else {
				setGaugeColor(HUD_C_NORMAL, config);
			}
		} else {
			// Polled for every position, including empty ones, and this call is also what advances
			// the blinking.
			const bool lit = maybeFlashStatus(wing_index, p);
			switch (ws.status[p]) {
			case HUD_WINGMAN_STATUS_DEAD:
				gr_set_color_fast(lit ? &Color_bright_red : &Color_red);
				frame = 1;
				break;
			case HUD_WINGMAN_STATUS_ALIVE: {
				const float hull = ws.hull[p];
				if (use_expanded_colors) {
					// The limits belong to the lower band: a hull of exactly 0.67 is yellow and
					// 0.34 is red. With the plain colours, exactly 0.5 is already red.
					if (hull > 0.67f) {
						gr_set_color_fast(lit ? &Color_bright_green : &Color_green);
					} else if (hull > 0.34f) {
						gr_set_color_fast(lit ? &Color_bright_yellow : &Color_yellow);
					} else {
						gr_set_color_fast(lit ? &Color_bright_red : &Color_red);
					}
				} else if (hull > 0.5f) {
					setGaugeColor(lit ? HUD_C_BRIGHT : HUD_C_NORMAL);
				} else {
					gr_set_color_fast(lit ? &Color_bright_red : &Color_red);
				}
				break;
			}
			case HUD_WINGMAN_STATUS_NOT_HERE:
				setGaugeColor(lit ? HUD_C_BRIGHT : HUD_C_NORMAL);
				frame = 1;
				break;
			default:
				// Continues the position loop, not the switch, so an empty position draws no dot.
				continue;
			}
		}
		int bitmap = Wingman_status_dots.first_frame;
		// The samples on the configuration screen keep the gauge's own dots, since the records
		// describe a mission's ships.
		if (!config && ws.dot_anim_override[p] >= 0) {
			bitmap = ws.dot_anim_override[p];
		}
		// The frame offset applies to an override as well, so an override animation needs the same
		// alive and not-alive frame order.
		renderBitmap(bitmap + frame, sx + scaled(wingmate_offsets[p][0], scale),
		             sy + scaled(wingmate_offsets[p][1], scale), scale, config);
	}

	// The dots leave their last colour set, so the gauge colour is restored for the name.
	setGaugeColor(HUD_C_NONE, config);
	const char* source = "";
	if (config) {
		source = HC_wingam_gauge_status_names[wing_index];
	} else if (Squadron_wings[wing_index] >= 0 && Squadron_wings[wing_index] < MAX_WINGS) {
		source = Wings[Squadron_wings[wing_index]].get_display_name();
	} else {
		// Reached when the slot has no valid wing number; the stored name is then all there is to
		// show.
		source = Squadron_wing_names[wing_index];
	}
	char name[32];
	shown_wing_name(name, source, use_full_wingnames);
	int w = 0;
	// Measured after shortening and at the drawing scale, so that the alignment matches the text
	// as drawn.
	gr_get_string_size(&w, nullptr, name, scale);
	int nx = sx + scaled(wing_name_offsets[0], scale);
	const int ny = sy + scaled(wing_name_offsets[1], scale);
	if (wingname_align_mode == Align_right) {
		nx -= w;
	} else if (wingname_align_mode == Align_center) {
		// Half widths round up: a name 21 wide moves left by 11. Left alignment needs no shift.
		nx -= static_cast<int>(std::lround(w / 2.0));
	}
	renderString(nx, ny, name, scale, config);
}
