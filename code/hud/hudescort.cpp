/*
 * Keeps the list of ships, or of players in a multiplayer dogfight, that the escort gauge shows,
 * and draws that gauge. One sorted list, Escort_ships, is shared by the functions that build,
 * edit, cull and sort it and by the gauge that reads it by row index. An entry names either an
 * object slot with the signature the object had when added, or a player id, and is turned back
 * into a live object on use. Additions append, then sort, then cut, in that order, so that the
 * lowest-ranked entries are the ones lost. Hits start timers in the entry, the update function
 * flips its brightness, and the gauge picks the row's colour from both.
 */
#include "hud/hudescort.h"

#include <cmath>
#include <cstring>

#include "ai/ai.h"
#include "bmpman/bmpman.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/alphacolors.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "graphics/software/font.h"
#include "hud/hud.h"
#include "hud/hudconfig.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"
#include "hud/hudtarget.h"
#include "iff_defs/iff_defs.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "network/multiutil.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "sound/sound.h"

// While this is 0 the gauge draws nothing outside the configuration screen; the list itself is
// still kept up to date.
int Show_escort_view = 0;

namespace {

// The escort list's built-in gauge number (pop-ups and configuration).
constexpr int Escort_gauge = 17;
constexpr int Escort_popup_ms = 4000;
constexpr int Escort_disabled_views = VM_EXTERNAL | VM_DEAD_VIEW | VM_OTHER_SHIP | VM_WARP_CHASE | VM_PADLOCK_ANY;

// EMP text ids of the shown entries start here.
constexpr int Escort_text_id = 6;

// Holds at most MAX_COMPLETE_ESCORT_LIST entries once a change is finished; the gauge shows only
// the first Max_escort_ships of them.
TQX_list<escort_info> Escort_ships;
// Row last reached by hud_escort_target_next(). It starts at -1 because that function increments
// first, so the first call lands on row 0.
int Last_target_index = -1;

// In this mode the entries are players ranked by kills, so the functions that add, remove or flash
// ships return at once.
bool multi_dogfight()
{
	return (Game_mode & GM_MULTIPLAYER) && (The_mission.game_type & MISSION_TYPE_MULTI_DOGFIGHT);
}

// A timer of 0 never runs; one that was set runs until it elapses.
bool timer_running(TIMESTAMP t)
{
	return t != TIMESTAMP::never() && !timestamp_elapsed(t);
}

void play_fail_sound()
{
	snd_play(gamesnd_get_game_sound(gamesnd_of(GameSounds::TARGET_FAIL)));
}

// Gives null for an id that no longer belongs to a player. The entry holds the id, not the index,
// so the lookup is repeated on each use.
const net_player* entry_player(const escort_info& e)
{
	const int idx = find_player_index(e.np_id);
	return idx >= 0 && idx < MAX_PLAYERS ? &Net_players[idx] : nullptr;
}

// The caller must have checked m_player for null first, as escort_compare() does.
int player_kills(const net_player* np)
{
	return np->m_player->stats.m_kill_count_ok;
}

// The object an entry stands for: its ship while the slot still holds the object it was made for,
// or a player's ship in multiplayer.
object* entry_object(const escort_info& e)
{
	if (e.objnum >= 0) {
		// Object slots are reused, so an equal index proves nothing; a differing signature means
		// that the original object is gone.
		if (e.objnum >= MAX_OBJECTS || Objects[e.objnum].signature != e.obj_signature) {
			return nullptr;
		}
		return &Objects[e.objnum];
	}
	if ((Game_mode & GM_MULTIPLAYER) && e.np_id >= 0) {
		const net_player* np = entry_player(e);
		if (np != nullptr && np->m_player != nullptr && np->m_player->objnum >= 0 &&
		    np->m_player->objnum < MAX_OBJECTS) {
			return &Objects[np->m_player->objnum];
		}
	}
	return nullptr;
}

// Returns true when a belongs above b. Dogfights rank by kills, highest first; elsewhere player
// entries come before ships in multiplayer, and then the higher priority wins.
bool escort_compare(const escort_info& a, const escort_info& b)
{
	if (multi_dogfight()) {
		const net_player* pa = entry_player(a);
		const net_player* pb = entry_player(b);
		if (pa == nullptr || pb == nullptr || pa->m_player == nullptr || pb->m_player == nullptr) {
			return false;
		}
		// Ties go by player id so the order is a strict weak ordering.
		const int ka = player_kills(pa);
		const int kb = player_kills(pb);
		return ka != kb ? ka > kb : a.np_id < b.np_id;
	}
	if (Game_mode & GM_MULTIPLAYER) {
		if (a.np_id >= 0 && b.np_id < 0) {
			return true;
		}
		if (a.np_id < 0 && b.np_id >= 0) {
			return false;
		}
	}
	if (a.priority != b.priority) {
		return a.priority > b.priority;
	}
	// Without a ship behind both entries there are no names to compare, so the two count as equal.
	if (a.objnum < 0 || b.objnum < 0 || Objects[a.objnum].instance < 0 || Objects[b.objnum].instance < 0) {
		return false;
	}
	return stricmp(Ships[Objects[a.objnum].instance].ship_name, Ships[Objects[b.objnum].instance].ship_name) > 0;
}

void sort_escort_list()
{
	Escort_ships.sort(escort_compare);
}

// Drops entries from the end, so the list must be sorted beforehand or the wrong ones are lost.
void cut_escort_list()
{
	while (Escort_ships.size() > MAX_COMPLETE_ESCORT_LIST) {
		Escort_ships.pop_back();
	}
}

// Returns end() when the object is not listed. Slot and signature must both match, so an entry
// left from an earlier user of the slot is not taken for this object.
auto find_by_signature(const object* objp)
{
	return std::find_if(Escort_ships.begin(), Escort_ships.end(), [objp](const escort_info& e) {
		return e.objnum == OBJ_INDEX(objp) && e.obj_signature == objp->signature;
	});
}

// Decides both which ships enter a rebuilt list and which survive a cull. A stealth ship passes
// only if it is on the player's team and not flagged invisible to friends; with no player ship,
// every stealth ship fails.
bool ship_may_be_escorted(const ship& sp)
{
	if (!sp.flags[Ship::Ship_Flags::Escort] || sp.flags[Ship::Ship_Flags::Hidden_from_sensors]) {
		return false;
	}
	if (!sp.flags[Ship::Ship_Flags::Stealth]) {
		return true;
	}
	return Player_ship != nullptr && sp.team == Player_ship->team &&
	       !sp.flags[Ship::Ship_Flags::Friendly_stealth_invis];
}

// Only appends; the caller clears the list first and sorts and cuts it afterwards.
void hud_create_complete_escort_list()
{
	if (multi_dogfight()) {
		for (const net_player& np : Net_players) {
			// A master that is not also the game host runs no player of its own, so it gets no
			// row.
			const bool standalone = (np.flags & NETINFO_FLAG_AM_MASTER) && !(np.flags & NETINFO_FLAG_GAME_HOST);
			if (MULTI_CONNECTED(np) && !(np.flags & NETINFO_FLAG_OBSERVER) && !standalone) {
				escort_info e;
				e.np_id = np.player_id;
				Escort_ships.push_back(e);
			}
		}
		return;
	}
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		Assertion(so->objnum >= 0 && so->objnum < MAX_OBJECTS, "so->objnum >= 0 && so->objnum < MAX_OBJECTS");
		const object& obj = Objects[so->objnum];
		Assertion(obj.type == OBJ_SHIP, "objp->type == OBJ_SHIP");
		if (obj.flags[Object::Object_Flags::Should_be_dead] || !ship_may_be_escorted(Ships[obj.instance])) {
			continue;
		}
		escort_info e;
		e.objnum = so->objnum;
		e.obj_signature = obj.signature;
		// This is a copy taken now: sorting reads the priority in the entry, not the one in the
		// ship.
		e.priority = Ships[obj.instance].escort_priority;
		Escort_ships.push_back(e);
	}
}

// Expects an iterator from find_by_signature(), which guarantees that the slot still holds the
// listed object. The flag has to be cleared before the erase, since the iterator is no longer
// valid after it.
void remove_entry(TQX_list<escort_info>::iterator it)
{
	if (it->objnum >= 0 && Objects[it->objnum].type == OBJ_SHIP) {
		Ships[Objects[it->objnum].instance].flags.remove(Ship::Ship_Flags::Escort);
	}
	Escort_ships.erase(it);
	hud_gauge_popup_start(Escort_gauge, Escort_popup_ms);
}

} // namespace

// Walks the list from the top, counting index down to 0, and returns null for a negative index or
// one past the end. The pointer leads into Escort_ships, so don't keep it across a change to the
// list.
const escort_info* get_escort_entry_from_index(int index)
{
	if (index < 0) {
		return nullptr;
	}
	for (const escort_info& e : Escort_ships) {
		if (index-- == 0) {
			return &e;
		}
	}
	return nullptr;
}

// Lowers Max_escort_ships to what the list can hold, so the gauge is never set to show more rows
// than can exist.
void hud_escort_init()
{
	Last_target_index = -1;
	if (Max_escort_ships > MAX_COMPLETE_ESCORT_LIST) {
		Max_escort_ships = MAX_COMPLETE_ESCORT_LIST;
	}
}

// Rebuilds the list from scratch, but does nothing once the game is in a mission, where the list
// changes through the add, remove and cull functions. A nonzero level also turns the view on; zero
// leaves the view as it was.
void hud_setup_escort_list(int level)
{
	if (Game_mode & GM_IN_MISSION) {
		return;
	}
	Escort_ships.clear();
	hud_create_complete_escort_list();
	sort_escort_list();
	cut_escort_list();
	if (level) {
		Show_escort_view = 1;
	}
}

void hud_escort_clear_all(bool clear_flags)
{
	if (clear_flags) {
		for (const escort_info& e : Escort_ships) {
			object* objp = entry_object(e);
			// Player entries have no ship flag to clear, and a reused slot gives a null object, so
			// the flag of an unrelated ship is left alone.
			if (e.objnum >= 0 && objp != nullptr && objp->type == OBJ_SHIP) {
				Ships[objp->instance].flags.remove(Ship::Ship_Flags::Escort);
			}
		}
	}
	Escort_ships.clear();
}

// Adds a ship, or just pops the gauge up if it is already listed. With supress_feedback set,
// failures make no sound and print no message.
void hud_add_ship_to_escort(int objnum, int supress_feedback)
{
	if (multi_dogfight()) {
		return;
	}
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		Assertion(objnum >= 0, "Invalid objnum passed to hud_add_ship_to_escort()!");
		return;
	}
	object* objp = &Objects[objnum];
	if (objp->type != OBJ_SHIP) {
		if (!supress_feedback) {
			play_fail_sound();
		}
		return;
	}
	if (find_by_signature(objp) == Escort_ships.end()) {
		escort_info e;
		e.objnum = objnum;
		e.obj_signature = objp->signature;
		e.priority = Ships[objp->instance].escort_priority;
		Escort_ships.push_back(e);
		sort_escort_list();
		// Without this flag the next hud_escort_cull_list() would drop the entry again.
		Ships[objp->instance].flags.set(Ship::Ship_Flags::Escort);
	}
	if (Escort_ships.size() > MAX_COMPLETE_ESCORT_LIST) {
		cut_escort_list();
		// The cut removes the lowest-ranked entry, which need not be the new one. The player hears
		// of a full list only if the ship just added is the one that fell off.
		if (!supress_feedback && find_by_signature(objp) == Escort_ships.end()) {
			HUD_sourced_printf(HUD_SOURCE_HIDDEN, XSTR("Escort list is full with %d ships", 288),
			                   MAX_COMPLETE_ESCORT_LIST);
			play_fail_sound();
		}
	}
	hud_gauge_popup_start(Escort_gauge, Escort_popup_ms);
}

void hud_remove_ship_from_escort(int objnum)
{
	if (multi_dogfight()) {
		return;
	}
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		Int3();
		return;
	}
	const auto it = find_by_signature(&Objects[objnum]);
	if (it != Escort_ships.end()) {
		remove_entry(it);
	}
}

// Toggles: a listed ship is taken off, an unlisted one is added.
void hud_add_remove_ship_escort(int objnum, int supress_feedback)
{
	if (multi_dogfight()) {
		return;
	}
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		Int3();
		return;
	}
	object* objp = &Objects[objnum];
	if (objp->type != OBJ_SHIP) {
		if (!supress_feedback) {
			play_fail_sound();
		}
		return;
	}
	const auto it = find_by_signature(objp);
	if (it != Escort_ships.end()) {
		remove_entry(it);
	} else {
		hud_add_ship_to_escort(objnum, supress_feedback);
	}
}

// Makes the row of a ship that was hit flash for 1400 ms, with the first change of brightness
// after 200 ms. A further hit restarts both timers. Objects not on the list are ignored.
void hud_escort_ship_hit(const object* objp, int)
{
	if (multi_dogfight() || objp == nullptr) {
		return;
	}
	// Matched by signature too: the entry's slot may hold another object by now.
	for (escort_info& e : Escort_ships) {
		if (e.objnum == OBJ_INDEX(objp) && e.obj_signature == objp->signature) {
			hud_gauge_popup_start(Escort_gauge, Escort_popup_ms);
			e.escort_hit_timer = _timestamp(1400);
			e.escort_hit_next_flash = _timestamp(200);
			return;
		}
	}
}

// Has to run regularly for rows to flash: each call flips the brightness of those whose 200 ms
// step has elapsed. After a single hit the flips fall due at about 200, 400 and so on up to 1200
// ms, before the 1400 ms timer ends. The bright flag may stay set after that;
// setGaugeColorEscort() ignores it once the timer has run out.
void hud_escort_update_list()
{
	for (escort_info& e : Escort_ships) {
		if (timer_running(e.escort_hit_timer) &&
		    timestamp_elapsed(e.escort_hit_next_flash)) {
			e.escort_show_bright = !e.escort_show_bright;
			e.escort_hit_next_flash = _timestamp(200);
		}
	}
}

// Removes entries whose subject is gone or may no longer be shown. Player entries last as long as
// their id can be found; ship entries need a live object with the same signature that still passes
// ship_may_be_escorted().
void hud_escort_cull_list()
{
	const bool dogfight = multi_dogfight();
	for (auto it = Escort_ships.begin(); it != Escort_ships.end();) {
		bool drop = false;
		if (dogfight || ((Game_mode & GM_MULTIPLAYER) && it->np_id >= 0)) {
			drop = find_player_index(it->np_id) < 0;
		} else if (it->objnum < 0 || it->objnum >= MAX_OBJECTS) {
			drop = true;
		} else {
			const object& obj = Objects[it->objnum];
			// A reused slot holds another object: the escorted ship is gone.
			if (obj.signature != it->obj_signature || obj.flags[Object::Object_Flags::Should_be_dead]) {
				drop = true;
			} else if (obj.type == OBJ_SHIP) {
				Assertion(obj.instance >= 0 && obj.instance < MAX_SHIPS, "shipnum >= 0 && shipnum < MAX_SHIPS");
				drop = !ship_may_be_escorted(Ships[obj.instance]);
			}
		}
		// Erasing invalidates the current iterator, so the loop goes on from the one that erase()
		// returns.
		it = drop ? Escort_ships.erase(it) : std::next(it);
	}
}

void hud_resort_escort_list()
{
	sort_escort_list();
}

void hud_escort_view_toggle()
{
	Show_escort_view = !Show_escort_view;
	if (Show_escort_view) {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Escort view enabled", 286));
	} else {
		HUD_sourced_printf(HUD_SOURCE_HIDDEN, "%s", XSTR("Escort view disabled", 287));
	}
}

// Steps the player's target down the list and wraps to the top. A row that stands for a player has
// no objnum, so the step is made but the target stays as it was.
void hud_escort_target_next()
{
	if (Escort_ships.empty()) {
		play_fail_sound();
		return;
	}
	++Last_target_index;
	// Also catches a list that has shrunk since the last call: with the index at 5 and three
	// entries left, it restarts at row 0.
	if (Last_target_index >= static_cast<int>(Escort_ships.size())) {
		Last_target_index = 0;
	}
	const escort_info* e = get_escort_entry_from_index(Last_target_index);
	if (e != nullptr && e->objnum >= 0 && Player_ai != nullptr) {
		set_target_objnum(Player_ai, e->objnum);
		if (Objects[e->objnum].type == OBJ_SHIP) {
			hud_restore_subsystem_target(&Ships[Objects[e->objnum].instance]);
		}
	}
}

// Returns -1 for a row that doesn't exist, for a player's entry, and for a ship whose slot has
// been reused.
int hud_escort_return_objnum(int index)
{
	const escort_info* e = get_escort_entry_from_index(index);
	if (e == nullptr || e->objnum < 0 || e->objnum >= MAX_OBJECTS ||
	    Objects[e->objnum].signature != e->obj_signature) {
		return -1;
	}
	return e->objnum;
}

int hud_escort_num_ships_on_list()
{
	return static_cast<int>(Escort_ships.size());
}

// Unlike the ship functions this works in dogfights too. An id already listed is ignored, and on a
// full list the sort decides who is cut, which can be the new player.
void hud_escort_add_player(short id)
{
	Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
	if (!(Game_mode & GM_MULTIPLAYER)) {
		return;
	}
	if (std::any_of(Escort_ships.begin(), Escort_ships.end(), [id](const escort_info& e) { return e.np_id == id; })) {
		return;
	}
	escort_info e;
	e.np_id = id;
	Escort_ships.push_back(e);
	sort_escort_list();
	cut_escort_list();
}

// Only the entry goes: player entries carry no objnum, so there is no ship flag to clear.
void hud_escort_remove_player(short id)
{
	Assertion(Game_mode & GM_MULTIPLAYER, "Game_mode & GM_MULTIPLAYER");
	if (!(Game_mode & GM_MULTIPLAYER)) {
		return;
	}
	const auto it =
	    std::find_if(Escort_ships.begin(), Escort_ships.end(), [id](const escort_info& e) { return e.np_id == id; });
	if (it != Escort_ships.end()) {
		Escort_ships.erase(it);
	}
}

// ---- Gauge -------------------------------------------------------------------------------------

HudGaugeEscort::HudGaugeEscort()
	: HudGauge(18, Escort_gauge, false, false, Escort_disabled_views, 255, 255, 255)
{
}

// Loads the top, middle and bottom images in that order and stops at the first failure, leaving
// the later ones unloaded. render() needs only the top image and skips either of the others if its
// first frame is negative.
void HudGaugeEscort::initBitmaps(const char* fname_top, const char* fname_middle, const char* fname_bottom)
{
	const char* names[3] = {fname_top, fname_middle, fname_bottom};
	for (int i = 0; i < 3; ++i) {
		Escort_gauges[i].first_frame = bm_load_animation(names[i], &Escort_gauges[i].num_frames);
		if (Escort_gauges[i].first_frame < 0) {
			Warning(LOCATION, "Could not load in ani: %s\n", names[i]);
			return;
		}
	}
}

void HudGaugeEscort::initHeaderText(const char* text)
{
	// A table text too long for the field is cut rather than ending the game.
	if (strlen(text) >= sizeof(header_text)) {
		Warning(LOCATION, "Escort list header text '%s' is longer than %d characters; it is cut", text,
		        static_cast<int>(sizeof(header_text)) - 1);
	}
	strncpy(header_text, text, sizeof(header_text) - 1);
	// strncpy() writes no terminator when the text fills the whole count, so the last byte is set
	// by hand.
	header_text[sizeof(header_text) - 1] = '\0';
}

HudGaugeEscort* HudGaugeEscort::initHeaderTextOffsets(int x, int y)
{
	header_text_offsets[0] = x;
	header_text_offsets[1] = y;
	return this;
}

HudGaugeEscort* HudGaugeEscort::initListStartOffsets(int x, int y)
{
	list_start_offsets[0] = x;
	list_start_offsets[1] = y;
	return this;
}

HudGaugeEscort* HudGaugeEscort::initEntryHeight(int h)
{
	entry_h = h;
	return this;
}

HudGaugeEscort* HudGaugeEscort::initEntryStaggerWidth(int w)
{
	entry_stagger_w = w;
	return this;
}

HudGaugeEscort* HudGaugeEscort::initBottomBgOffset(int offset)
{
	// Moves only the bottom image; the text of the last row stays where the row spacing puts it.
	bottom_bg_offset = offset;
	return this;
}

HudGaugeEscort* HudGaugeEscort::initShipNameOffsets(int x, int y)
{
	ship_name_offsets[0] = x;
	ship_name_offsets[1] = y;
	return this;
}

HudGaugeEscort* HudGaugeEscort::initShipIntegrityOffsets(int x, int y)
{
	ship_integrity_offsets[0] = x;
	ship_integrity_offsets[1] = y;
	return this;
}

HudGaugeEscort* HudGaugeEscort::initShipStatusOffsets(int x, int y)
{
	ship_status_offsets[0] = x;
	ship_status_offsets[1] = y;
	return this;
}

HudGaugeEscort* HudGaugeEscort::initShipNameMaxWidth(int w)
{
	// Longer names are shortened to this width, and right-aligned names end at it.
	ship_name_max_width = w;
	return this;
}

HudGaugeEscort* HudGaugeEscort::initRightAlignNames(bool align)
{
	right_align_names = align;
	return this;
}

void HudGaugeEscort::pageIn()
{
	for (const hud_frames& f : Escort_gauges) {
		if (f.first_frame >= 0) {
			bm_page_in_aabitmap(f.first_frame, f.num_frames);
		}
	}
}

// Draws the top image with the header, then one row per entry, each shifted by the stagger width
// and the entry height. In the configuration screen it draws three sample rows whatever the list
// holds.
void HudGaugeEscort::render(float, bool config)
{
	if (Escort_gauges[0].first_frame < 0) {
		return;
	}
	if (!config && (!Show_escort_view || Escort_ships.empty())) {
		return;
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}
	// Offsets are scaled one by one and truncated to whole pixels: 15 at a scale of 0.5 becomes 7.
	const auto scaled = [scale](int v) { return static_cast<int>(static_cast<float>(v) * scale); };

	setGaugeColor(HUD_C_NONE, config);
	renderBitmap(Escort_gauges[0].first_frame, x, y, scale, config);
	renderString(x + scaled(header_text_offsets[0]), y + scaled(header_text_offsets[1]), header_text, scale, config);

	int lx = x + scaled(list_start_offsets[0]);
	int ly = y + scaled(list_start_offsets[1]);
	// n is the index of the last row, which is drawn on the bottom image instead of a middle one.
	// With five entries and a limit of three, n is 2: rows 0 and 1 get middle images and row 2 the
	// bottom. A limit of 0 gives -1, for which renderIcon() finds no entry and draws nothing.
	int n = std::min(static_cast<int>(Escort_ships.size()), Max_escort_ships) - 1;
	if (config) {
		n = 2;
	}
	for (int i = 0; i < n; ++i) {
		if (Escort_gauges[1].first_frame >= 0) {
			renderBitmap(Escort_gauges[1].first_frame, lx, ly, scale, config);
		}
		renderIcon(lx, ly, i, scale, config);
		lx += scaled(entry_stagger_w);
		ly += scaled(entry_h);
	}
	if (Escort_gauges[2].first_frame >= 0) {
		renderBitmap(Escort_gauges[2].first_frame, lx, ly + scaled(bottom_bg_offset), scale, config);
	}
	renderIcon(lx, ly, n, scale, config);

	if (config) {
		int bw = 0;
		int bh = 0;
		if (Escort_gauges[2].first_frame >= 0) {
			bm_get_info(Escort_gauges[2].first_frame, &bw, &bh);
		}
		// The clickable box runs from the gauge's corner to the last row's position plus the size
		// of the bottom image, so it has to be set after the loop has moved lx and ly.
		hud_config_set_mouse_coords(gauge_config_id, x, lx + scaled(bw), y, ly + scaled(bh));
	}
}

// Sets the drawing colour for a row from the ship's team as the player's team sees it, bright
// during the lit half of a hit flash. If the row has no entry or live object, the current colour
// is left unchanged.
void HudGaugeEscort::setGaugeColorEscort(int index, int team)
{
	if (multi_dogfight()) {
		setGaugeColor();
		return;
	}
	const escort_info* e = get_escort_entry_from_index(index);
	if (e == nullptr) {
		return;
	}
	const object* objp = entry_object(*e);
	if (objp == nullptr) {
		return;
	}
	const bool flashing = timer_running(e->escort_hit_timer);
	const int bright = flashing && e->escort_show_bright ? 1 : 0;
	const int seen_from = Player_ship != nullptr ? Player_ship->team : -1;
	const color* c = iff_get_color_by_team_and_object(team, seen_from, bright, objp);
	if (c != nullptr) {
		gr_set_color_fast(c);
	}
}

namespace {

// Looks the team up by name, ignoring case, because the teams come from a table that may not
// define this one; the fallback is used then.
const color* preview_iff_color(const char* iff_name, const color* fallback)
{
	for (const iff_info& iff : Iff_info) {
		if (!stricmp(iff.iff_name, iff_name)) {
			return iff_get_color(iff.color_index, 0);
		}
	}
	return fallback;
}

} // namespace

// Draws one row: the disabled mark, the name and the hull percentage. With config set it invents
// the data from the index (row 1 is disabled, row 2 hostile) and touches no ship, so sp and objp
// stay null.
void HudGaugeEscort::renderIcon(int x, int y, int index, float scale, bool config)
{
	if (!config && multi_dogfight() && index <= 2) {
		renderIconDogfight(x, y, index);
		return;
	}
	const auto scaled = [scale](int v) { return static_cast<int>(static_cast<float>(v) * scale); };

	const ship* sp = nullptr;
	object* objp = nullptr;
	if (!config) {
		const escort_info* e = get_escort_entry_from_index(index);
		if (e == nullptr) {
			return;
		}
		objp = entry_object(*e);
		if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0) {
			return;
		}
		sp = &Ships[objp->instance];
		setGaugeColorEscort(index, sp->team);
	} else {
		const color* c = index == 2 ? preview_iff_color("hostile", &Color_bright_red)
		                            : preview_iff_color("friendly", &Color_bright_green);
		if (c != nullptr) {
			gr_set_color_fast(c);
		}
	}

	// Disrupted engines show the same mark as a disabled ship.
	const bool disabled = config ? index == 1
	                             : sp->flags[Ship::Ship_Flags::Disabled] || ship_subsys_disrupted(sp, SUBSYSTEM_ENGINE);
	if (disabled) {
		renderString(x + scaled(ship_status_offsets[0]), y + scaled(ship_status_offsets[1]), XSTR("D", 284), scale,
		             config);
	}

	char name[256] = {};
	if (config) {
		static const char* const preview_names[] = {"Friendly Ship", "Friendly Disabled Ship", "Hostile Ship"};
		strcpy_s(name, index < 3 ? preview_names[index] : "Escort Ship");
	} else {
		// The team is range-checked before it indexes Iff_info. Ships in a wing whose team hides
		// wing names are shown by class, as are ships with their own name hidden.
		const bool wing_name_hidden = sp->team >= 0 && sp->team < static_cast<int>(Iff_info.size()) &&
		                              (Iff_info[static_cast<size_t>(sp->team)].flags & IFFF_WING_NAME_HIDDEN) &&
		                              sp->wingnum >= 0;
		if (wing_name_hidden || sp->flags[Ship::Ship_Flags::Hide_ship_name]) {
			hud_stuff_ship_class(name, sizeof(name), sp);
		} else {
			char callsign[256] = {};
			if (!Dont_show_callsigns_in_escort_list) {
				hud_stuff_ship_callsign(callsign, sizeof(callsign), sp);
			}
			hud_stuff_ship_name(name, sizeof(name), sp);
			// A nameless ship shows its callsign alone; with both, the row reads "Name
			// (Callsign)". The callsign is appended within the space left in the buffer, so a long
			// pair is cut rather than overrunning it.
			if (name[0] == '\0') {
				strcpy_s(name, callsign);
			} else if (callsign[0] != '\0') {
				const size_t len = strlen(name);
				snprintf(name + len, sizeof(name) - len, " (%s)", callsign);
			}
		}
	}

	const int max_w = scaled(ship_name_max_width);
	font::force_fit_string(name, sizeof(name) - 1, max_w, scale);
	int w = 0;
	// Measured after the fitting, since right alignment needs the final width: with a limit of 100
	// and a name 60 wide, the text starts 40 pixels further right.
	gr_get_string_size(&w, nullptr, name, scale);
	const int name_x = x + scaled(ship_name_offsets[0]) + (right_align_names ? max_w - w : 0);
	renderString(name_x, y + scaled(ship_name_offsets[1]), Escort_text_id + index, name, scale, config);

	int hull = 100;
	if (config) {
		hull = index == 1 ? 25 : index == 2 ? 50 : 100;
	} else {
		const float fraction = hud_get_target_strength(objp, nullptr, nullptr);
		hull = static_cast<int>(std::lround(fraction * 100.0f));
		// Rounding must not show a living ship at 0: a fraction of 0.004 rounds to 0 and is raised
		// to 1, while exactly 0 stays 0.
		if (hull == 0 && fraction > 0.0f) {
			hull = 1;
		}
	}
	// Values below 100 have fewer digits, so they are nudged right by two pixels.
	const int shift = hull < 100 ? 2 : 0;
	renderPrintfWithGauge(x + scaled(ship_integrity_offsets[0]) + shift, y + scaled(ship_integrity_offsets[1]), -1,
	                      scale, config, "%d", hull);
	// Puts the normal gauge colour back, so that the next row's background image is not drawn in
	// this ship's colour.
	setGaugeColor(HUD_C_NONE, config);
}

// Draws a player's callsign, hull and kills. It uses unscaled offsets, which works because
// renderIcon() comes here only outside the configuration screen.
void HudGaugeEscort::renderIconDogfight(int x, int y, int index)
{
	setGaugeColor();
	const escort_info* e = get_escort_entry_from_index(index);
	if (e == nullptr) {
		return;
	}
	const int np_index = find_player_index(e->np_id);
	if (np_index < 0 || np_index >= MAX_PLAYERS || Net_players[np_index].m_player == nullptr) {
		return;
	}
	const player* pl = Net_players[np_index].m_player;
	char name[256] = {};
	strcpy_s(name, pl->callsign);
	font::force_fit_string(name, sizeof(name) - 1, 60);
	renderString(x + ship_name_offsets[0], y + ship_name_offsets[1], Escort_text_id + index, name);

	// Starts 40 pixels left of the usual hull position to make room for the longer text, such as
	// "(87%) 5".
	const int stats_x = x + ship_integrity_offsets[0] - 40;
	const int stats_y = y + ship_integrity_offsets[1];
	// A player whose object is not a ship at the moment has no hull to show, so only the kills are
	// printed.
	if (pl->objnum >= 0 && pl->objnum < MAX_OBJECTS && Objects[pl->objnum].type == OBJ_SHIP) {
		const object& obj = Objects[pl->objnum];
		const ship& sp = Ships[obj.instance];
		// The check on the maximum avoids a division by zero. The percentage is truncated, not
		// rounded as in renderIcon(), so 87.9 shows as 87.
		int hull = sp.ship_max_hull_strength > 0.0f
		               ? static_cast<int>(obj.hull_strength / sp.ship_max_hull_strength * 100.0f)
		               : 0;
		// Hull strength can be below zero, which would otherwise print a negative percentage.
		hull = std::max(hull, 0);
		renderPrintf(stats_x, stats_y, 1.0f, false, "(%d%%) %d", hull, pl->stats.m_kill_count_ok);
	} else {
		renderPrintf(stats_x, stats_y, 1.0f, false, "%d", pl->stats.m_kill_count_ok);
	}
}
