/*
 * Draws the player's weapon banks, either as one panel holding primaries and secondaries or as two
 * separate lists. Setup code stores offsets and loads frame pieces, and each render call then
 * walks down the banks with two running heights, one for the background pieces and one for the
 * text. The gauges share the flash table, in which secondaries are numbered after the primaries,
 * and the helpers for class lookup, names and reload time. The panel can also draw a configuration
 * preview without a ship, while the lists draw nothing there.
 */
#include "hud/hudweapons.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bmpman/bmpman.h"
#include "hud/hud_status.h"
#include "hud/hudconfig.h"
#include "hud/hudtarget.h"
#include "localization/localize.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

// EMP text ids of the rows.
constexpr int Emp_header = 0;
constexpr int Emp_none_primary_list = 1;
constexpr int Emp_primary_name = 2;
constexpr int Emp_secondary_other = 4;
constexpr int Emp_secondary_first = 5;

// Ammunition counts for the preview, which has no ship to read them from.
constexpr int Preview_primary_ammo = 100;
constexpr int Preview_secondary_ammo = 13;

// Truncates towards zero, so 15 at scale 0.5 gives 7. Offsets are scaled one by one before they
// are added to an already converted position.
int scaled(int v, float scale)
{
	return static_cast<int>(static_cast<float>(v) * scale);
}

// Fills slot 0 with the normal art and slot 1 with the ballistic art. A missing ballistic file
// falls back to the normal frames without a warning, so drawing code can index either slot and
// need only test first_frame.
void load_pair(hud_frames (&pair)[2], const char* fname, const char* fname_ballistic, bool warn)
{
	hud_frames_load(&pair[0], fname, warn);
	if (!hud_frames_load(&pair[1], fname_ballistic, false)) {
		pair[1] = pair[0];
	}
}

// The mark is the glyph two places after the font's special index, so an index of 130 gives 132.
// An index of 0 means the font has none, and '>' is used.
ubyte link_icon(int font_num)
{
	const ubyte special = lcl_get_font_index(font_num);
	return special != 0 ? static_cast<ubyte>(special + 2) : static_cast<ubyte>('>');
}

// Turns a bank's class index into a pointer, or null when the index is outside Weapon_info.
// Callers draw a placeholder name for null, so a bank without a valid class still keeps its row.
const weapon_info* weapon_class(int index)
{
	return index >= 0 && index < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(index)]
	                                                                  : nullptr;
}

// The ship whose banks the in-flight gauges list; null while the player watches as an observer.
ship* player_weapons_ship()
{
	if (Player_obj == nullptr || Player_obj->type == OBJ_OBSERVER) {
		return nullptr;
	}
	Assertion(Player_obj->type == OBJ_SHIP, "Player_obj->type == OBJ_SHIP");
	Assertion(Player_obj->instance >= 0 && Player_obj->instance < MAX_SHIPS,
	          "Player_obj->instance >= 0 && Player_obj->instance < MAX_SHIPS");
	// Repeats the asserted conditions, so that where execution goes on after a failed assertion
	// the gauge is left out instead of indexing Ships out of range.
	if (Player_obj->type != OBJ_SHIP || Player_obj->instance < 0 || Player_obj->instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[Player_obj->instance];
}

// The preview's weapon names of the chosen HUD layout, else of the default one; null for none.
const TQX_vector<TQX_string>* preview_names(const std::unordered_map<TQX_string, TQX_vector<TQX_string>>& map)
{
	if (HC_chosen_hud >= 0 && HC_chosen_hud < static_cast<int>(HC_available_huds.size())) {
		const auto it = map.find(HC_available_huds[static_cast<size_t>(HC_chosen_hud)].second);
		if (it != map.end()) {
			return &it->second;
		}
	}
	const auto it = map.find("default");
	return it != map.end() ? &it->second : nullptr;
}

// Finds the class for a preview row in one of two ways. With a list, the name at pos must match,
// ignoring case, a player-allowed class of the right kind, otherwise the row gets null. Without a
// list, it counts through the fitting classes in table order and leaves out dogfight weapons.
const weapon_info* preview_class(const TQX_vector<TQX_string>* names, int pos, bool primary)
{
	auto fits = [primary](const weapon_info& wi) {
		return (primary ? wi.is_primary() : wi.is_secondary()) && wi.wi_flags[Weapon::Info_Flags::Player_allowed];
	};
	if (names != nullptr) {
		if (pos < 0 || pos >= static_cast<int>(names->size())) {
			return nullptr;
		}
		const TQX_string& want = (*names)[static_cast<size_t>(pos)];
		for (const weapon_info& wi : Weapon_info) {
			if (fits(wi) && stricmp(wi.name, want.c_str()) == 0) {
				return &wi;
			}
		}
		return nullptr;
	}
	int seen = 0;
	for (const weapon_info& wi : Weapon_info) {
		if (fits(wi) && !wi.wi_flags[Weapon::Info_Flags::Dogfight_weapon]) {
			// The count is compared before it is raised, so pos 0 takes the first fitting class
			// and pos 2 the third.
			if (seen++ == pos) {
				return &wi;
			}
		}
	}
	return nullptr;
}

// A display name wins over the table name. Without one, "cluster bomb" is shortened to "Cluster",
// and a null class gets a generic label.
const char* secondary_name(const weapon_info* wip)
{
	if (wip == nullptr) {
		return "Secondary weapon";
	}
	if (wip->has_display_name()) {
		return wip->display_name.c_str();
	}
	return stricmp(wip->name, "cluster bomb") == 0 ? "Cluster" : wip->name;
}

// Whether the selected secondary bank shows its reload countdown, and the seconds it shows.
int reload_seconds(const ship_weapon& sw, int pos, const weapon_info* wip)
{
	// A result of -1 means that no countdown is drawn. The timer read below belongs to the current
	// secondary bank, so callers must pass that bank's row as pos.
	if (wip == nullptr || sw.current_secondary_bank < 0 || sw.current_secondary_bank >= MAX_SHIP_SECONDARY_BANKS ||
	    !ship_secondary_has_ammo(&sw, pos)) {
		return -1;
	}
	return hud_weapons_reload_seconds(timestamp_until(sw.next_secondary_fire_stamp[sw.current_secondary_bank]),
	                                  wip->fire_wait);
}

template <typename Gauge>
void flash_row(Gauge* gauge, int index)
{
	// A row beyond the flash table keeps the colour already set and does not flash.
	if (index < 0 || index >= MAX_WEAPON_FLASH_LINES) {
		return;
	}
	gauge->setGaugeColor(HUD_C_NONE, false);
	// While the row's timer runs, its bit in is_bright picks bright or dim: row 3 tests the bit of
	// value 8. Once the timer has elapsed, the normal colour set above remains.
	if (!timestamp_elapsed(Weapon_flash_info.flash_duration[index])) {
		gauge->setGaugeColor((Weapon_flash_info.is_bright & (1 << index)) != 0 ? HUD_C_BRIGHT : HUD_C_DIM);
	}
}

} // namespace

// Turns the remaining milliseconds into whole seconds, or -1 to show nothing. With a fire_wait of
// 5, 2600 ms gives 3.
int hud_weapons_reload_seconds(int ms_left, float fire_wait)
{
	// Less than half a second would round to 0, so the smallest number shown is 1.
	if (ms_left < 500) {
		return -1;
	}
	// Weapons that refire in under a second would flicker a number after each shot. With a
	// fire_wait of 0.8, 700 ms left is hidden, but a longer delay of 1500 ms still shows 2.
	if (fire_wait < 1.0f && static_cast<float>(ms_left) <= fire_wait * 1000.0f) {
		return -1;
	}
	return static_cast<int>(std::lround(ms_left / 1000.0));
}

// ---- The panel -----------------------------------------------------------------------------------

HudGaugeWeapons::HudGaugeWeapons() : HudGauge(11, 16, false, false, 0x7D5, 255, 255, 255) {}

// Where a setter takes two sets of values, the first is for the normal layout and the _b one for
// the ballistic layout, matching the two slots of the frame pairs. These setters return the gauge
// so that calls can be chained.
HudGaugeWeapons* HudGaugeWeapons::initTopOffsetX(int x, int x_b)
{
	top_offset_x[0] = x;
	top_offset_x[1] = x_b;
	return this;
}

HudGaugeWeapons* HudGaugeWeapons::initHeaderOffsets(int x, int y, int x_b, int y_b)
{
	Weapon_header_offsets[0][0] = x;
	Weapon_header_offsets[0][1] = y;
	Weapon_header_offsets[1][0] = x_b;
	Weapon_header_offsets[1][1] = y_b;
	return this;
}

HudGaugeWeapons* HudGaugeWeapons::initFrameOffsetX(int x, int x_b)
{
	frame_offset_x[0] = x;
	frame_offset_x[1] = x_b;
	return this;
}

HudGaugeWeapons* HudGaugeWeapons::initPrimaryWeaponOffsets(int link_x, int name_x, int ammo_x)
{
	Weapon_plink_offset_x = link_x;
	Weapon_pname_offset_x = name_x;
	Weapon_pammo_offset_x = ammo_x;
	return this;
}

HudGaugeWeapons* HudGaugeWeapons::initSecondaryWeaponOffsets(int ammo_x, int name_x, int reload_x, int linked_x,
                                                             int unlinked_x)
{
	Weapon_sammo_offset_x = ammo_x;
	Weapon_sname_offset_x = name_x;
	Weapon_sreload_offset_x = reload_x;
	Weapon_slinked_offset_x = linked_x;
	Weapon_sunlinked_offset_x = unlinked_x;
	return this;
}

HudGaugeWeapons* HudGaugeWeapons::initStartNameOffsetsY(int p_y, int s_y)
{
	pname_start_offset_y = p_y;
	sname_start_offset_y = s_y;
	return this;
}

HudGaugeWeapons* HudGaugeWeapons::initPrimaryHeights(int top_h, int text_h)
{
	top_primary_h = top_h;
	primary_text_h = text_h;
	return this;
}

HudGaugeWeapons* HudGaugeWeapons::initSecondaryHeights(int top_h, int text_h)
{
	top_secondary_h = top_h;
	secondary_text_h = text_h;
	return this;
}

void HudGaugeWeapons::initBitmapsPrimaryTop(const char* fname, const char* fname_ballistic)
{
	load_pair(primary_top, fname, fname_ballistic, true);
}

void HudGaugeWeapons::initBitmapsPrimaryMiddle(const char* fname, const char* fname_ballistic)
{
	load_pair(primary_middle, fname, fname_ballistic, true);
}

void HudGaugeWeapons::initBitmapsPrimaryLast(const char* fname, const char* fname_ballistic)
{
	// Layouts without a separate last piece are common, so its absence is no warning.
	load_pair(primary_last, fname, fname_ballistic, false);
}

void HudGaugeWeapons::initBitmapsSecondaryTop(const char* fname, const char* fname_ballistic)
{
	load_pair(secondary_top, fname, fname_ballistic, true);
}

void HudGaugeWeapons::initBitmapsSecondaryMiddle(const char* fname, const char* fname_ballistic)
{
	load_pair(secondary_middle, fname, fname_ballistic, true);
}

void HudGaugeWeapons::initBitmapsSecondaryBottom(const char* fname, const char* fname_ballistic)
{
	load_pair(secondary_bottom, fname, fname_ballistic, true);
}

// The mark is looked up once from the font number held now, so the font must be set before this
// call.
void HudGaugeWeapons::initLinkIcon()
{
	Weapon_link_icon = link_icon(font_num);
}

void HudGaugeWeapons::pageIn()
{
	// The arrays decay to pointers in this list, so the loop visits the gauge's own pairs and
	// copies no frames.
	for (const hud_frames* pair : {primary_top, primary_middle, primary_last, secondary_top, secondary_middle,
	                               secondary_bottom}) {
		hud_frames_page_in(pair[0]);
		hud_frames_page_in(pair[1]);
	}
}

// The index is a row number across both weapon kinds: primaries start at 0 and secondaries follow
// the last primary.
void HudGaugeWeapons::maybeFlashWeapon(int index)
{
	flash_row(this, index);
}

// Draws from top to bottom: header, primary rows, secondary top piece, secondary rows, bottom
// piece. In the preview, classes and counts come from the chosen layout's name lists or from
// defaults. In flight they come from the player's ship, and nothing is drawn without one.
void HudGaugeWeapons::render(float, bool config)
{
	ship* shipp = nullptr;
	const TQX_vector<TQX_string>* pnames = nullptr;
	const TQX_vector<TQX_string>* snames = nullptr;
	int num_primaries = 0;
	int num_secondaries = 0;
	if (config) {
		pnames = preview_names(HC_hud_primary_weapons);
		snames = preview_names(HC_hud_secondary_weapons);
		num_primaries = pnames != nullptr ? static_cast<int>(pnames->size()) : 3;
		num_secondaries = snames != nullptr ? static_cast<int>(snames->size()) : 4;
	} else {
		shipp = player_weapons_ship();
		if (shipp == nullptr) {
			return;
		}
		// The counts bound every bank array access below, so they are held to the arrays' sizes.
		num_primaries = std::clamp(shipp->weapons.num_primary_banks, 0, MAX_SHIP_PRIMARY_BANKS);
		num_secondaries = std::clamp(shipp->weapons.num_secondary_banks, 0, MAX_SHIP_SECONDARY_BANKS);
	}
	// Null in the preview, so each use below has to stay behind a test of config.
	const ship_weapon* sw = shipp != nullptr ? &shipp->weapons : nullptr;

	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		// Converts the position and yields the preview's scale. Offsets added later must go
		// through scaled() to match, while in flight the scale stays 1.
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}
	const int L = ballistic_hud_index == 1 ? 1 : 0;
	const int frame_x = x + scaled(frame_offset_x[L], scale);
	// The result is compared with row numbers: a primary's own number brightens that row, and
	// num_primaries brightens the top piece of the secondaries.
	const int sexp_flash = maybeFlashSexp();

	setGaugeColor(HUD_C_NONE, config);
	if (primary_top[L].first_frame >= 0) {
		renderBitmap(primary_top[L].first_frame, x + scaled(top_offset_x[L], scale), y, scale, config);
	}
	renderString(x + scaled(Weapon_header_offsets[L][0], scale), y + scaled(Weapon_header_offsets[L][1], scale),
	             Emp_header, XSTR("weapons", 328), scale, config);

	// From here on, ty is where the next background piece goes and name_y where the next row's
	// text goes. They advance separately because the pieces and the text start at different
	// heights.
	int ty = y + scaled(top_primary_h, scale);
	int name_y = y + scaled(pname_start_offset_y, scale);
	char buf[32];

	for (int pos = 0; pos < num_primaries; ++pos) {
		setGaugeColor(HUD_C_NONE, config);
		// Row 0 lies on the top piece and needs no background of its own. Row 1 uses the middle
		// piece, and later rows use the last piece.
		if (pos == 1) {
			if (primary_middle[L].first_frame >= 0) {
				renderBitmap(primary_middle[L].first_frame, frame_x, ty, scale, config);
			}
		} else if (pos >= 2) {
			int piece = primary_last[L].first_frame;
			// The preview borrows the secondary middle piece when the layout has no last piece. In
			// flight such a row is drawn without a background.
			if (config && piece < 0) {
				piece = secondary_middle[L].first_frame;
			}
			if (piece >= 0) {
				renderBitmap(piece, frame_x, ty, scale, config);
			}
		}

		const weapon_info* wip = config ? preview_class(pnames, pos, true)
		                                : weapon_class(sw->primary_bank_weapons[pos]);
		const char* name = wip != nullptr ? wip->get_display_name() : "Primary weapon";

		// The flash helper sets the colour itself, so it is skipped here, or it would undo the
		// bright colour. The colour chosen also applies to the row's mark, name and ammunition.
		if (sexp_flash == pos) {
			setGaugeColor(HUD_C_BRIGHT, config);
		} else if (!config) {
			maybeFlashWeapon(pos);
		}

		if (!config) {
			const bool linked = shipp->flags[Ship::Ship_Flags::Primary_linked];
			// Unlinked, the current bank alone gets the mark. Linked, every bank with a known
			// class that allows linking gets it, so a Nolink weapon stays unmarked even when its
			// bank is the current one.
			if ((pos == sw->current_primary_bank && !linked) ||
			    (linked && wip != nullptr && !wip->wi_flags[Weapon::Info_Flags::Nolink])) {
				renderPrintf(x + scaled(Weapon_plink_offset_x, scale), name_y, scale, config, "%c",
				             Weapon_link_icon);
			}
		}

		if (wip != nullptr && wip->hud_image_index != -1) {
			renderBitmap(wip->hud_image_index, x + scaled(Weapon_pname_offset_x, scale), name_y, scale, config);
		} else {
			renderString(x + scaled(Weapon_pname_offset_x, scale), name_y, Emp_primary_name, name, scale, config);
		}

		if (wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Ballistic]) {
			snprintf(buf, sizeof(buf), "%d", config ? Preview_primary_ammo : sw->primary_bank_ammo[pos]);
			// The digits are converted before they are measured, so the width is that of the text
			// drawn. Subtracting it aligns the number to the right: an offset of 100 and a width
			// of 24 start the text at 76.
			hud_num_make_mono(buf, font_num);
			int w = 0;
			gr_get_string_size(&w, nullptr, buf, scale);
			renderString(x + scaled(Weapon_pammo_offset_x, scale) - w, name_y, buf, scale, config);
		}

		// The top piece already covers row 0, so ty does not move for it. Three rows of height 12
		// move ty by 24 but name_y by 36.
		if (pos != 0) {
			ty += scaled(primary_text_h, scale);
		}
		name_y += scaled(primary_text_h, scale);
	}

	if (sexp_flash == num_primaries) {
		setGaugeColor(HUD_C_BRIGHT, config);
	}
	if (secondary_top[L].first_frame >= 0) {
		renderBitmap(secondary_top[L].first_frame, frame_x, ty, scale, config);
	}
	// Taken before ty moves past the top piece, because the name offset counts from that piece's
	// upper edge.
	name_y = ty + scaled(sname_start_offset_y, scale);
	ty += scaled(top_secondary_h, scale);

	for (int pos = 0; pos < num_secondaries; ++pos) {
		setGaugeColor(HUD_C_NONE, config);
		const weapon_info* wip = config ? preview_class(snames, pos, false)
		                                : weapon_class(sw->secondary_bank_weapons[pos]);
		// The first secondary row lies on the top piece, so middle pieces begin with the second.
		if (pos > 0 && secondary_middle[L].first_frame >= 0) {
			renderBitmap(secondary_middle[L].first_frame, frame_x, ty, scale, config);
		}
		if (!config) {
			// Secondary rows follow the primaries in the flash table: with two primaries, the
			// second secondary is row 3.
			maybeFlashWeapon(num_primaries + pos);
		}
		const char* name = secondary_name(wip);
		const int emp = pos == 0 ? Emp_secondary_first : Emp_secondary_other;
		const int name_x = x + scaled(Weapon_sname_offset_x, scale);

		// The preview has no current bank and shows its first row as selected.
		const bool selected = config ? pos == 0 : pos == sw->current_secondary_bank;
		if (selected) {
			renderPrintf(x + scaled(Weapon_sunlinked_offset_x, scale), name_y, scale, config, "%c", Weapon_link_icon);
			// A second mark is added beside the first when dual fire is on and this bank can use
			// it.
			if (!config && shipp->flags[Ship::Ship_Flags::Secondary_dual_fire] &&
			    ship_secondary_bank_can_dual_fire(shipp, pos)) {
				renderPrintf(x + scaled(Weapon_slinked_offset_x, scale), name_y, scale, config, "%c",
				             Weapon_link_icon);
			}
			// A weapon's HUD image replaces its name in the selected row alone; the other rows
			// show text.
			if (wip != nullptr && wip->hud_image_index != -1) {
				renderBitmap(wip->hud_image_index, name_x, name_y, scale, config);
			} else {
				renderString(name_x, name_y, emp, name, scale, config);
			}
			if (!config) {
				const int seconds = reload_seconds(*sw, pos, wip);
				if (seconds >= 0) {
					renderPrintf(x + scaled(Weapon_sreload_offset_x, scale), name_y, scale, config, "%d", seconds);
				}
			}
		} else {
			renderString(name_x, name_y, emp, name, scale, config);
		}

		// In flight, weapons flagged as needing no ammunition show no count. A bank with an
		// unknown class still shows its stored number.
		if (config || wip == nullptr || !wip->wi_flags[Weapon::Info_Flags::SecondaryNoAmmo]) {
			snprintf(buf, sizeof(buf), "%d", config ? Preview_secondary_ammo : sw->secondary_bank_ammo[pos]);
			hud_num_make_mono(buf, font_num);
			int w = 0;
			gr_get_string_size(&w, nullptr, buf, scale);
			renderString(x + scaled(Weapon_sammo_offset_x, scale) - w, name_y, buf, scale, config);
		}

		if (pos != 0) {
			ty += scaled(secondary_text_h, scale);
		}
		name_y += scaled(secondary_text_h, scale);
	}

	// With no rows drawn, name_y is still at the first row's height, so the text takes that row's
	// place.
	if (num_secondaries == 0) {
		renderString(x + scaled(Weapon_pname_offset_x, scale), name_y, Emp_secondary_other, XSTR("<none>", 329), scale,
		             config);
	}

	if (secondary_bottom[L].first_frame >= 0) {
		renderBitmap(secondary_bottom[L].first_frame, frame_x, ty, scale, config);
	}

	if (config) {
		int bw = 0;
		int bh = 0;
		if (secondary_bottom[L].first_frame >= 0) {
			bm_get_info(secondary_bottom[L].first_frame, &bw, &bh);
		}
		// The clickable area runs from the gauge's corner to the far edge of the bottom piece. A
		// width of 150 and a frame offset of 10 at scale 0.5 make it 80 wide. Without a bottom
		// piece, its size counts as 0.
		hud_config_set_mouse_coords(gauge_config_id, x, x + scaled(bw + frame_offset_x[L], scale), y,
		                            ty + scaled(bh, scale));
	}
}

// ---- The lists -----------------------------------------------------------------------------------

HudGaugeWeaponList::HudGaugeWeaponList(int gauge_object)
	: HudGauge(gauge_object, 16, false, false, 0x7C5, 255, 255, 255)
{
}

void HudGaugeWeaponList::initBgFirstOffsetX(int x)
{
	_bg_first_offset_x = x;
}

void HudGaugeWeaponList::initBgEntryOffsetX(int x)
{
	_bg_entry_offset_x = x;
}

void HudGaugeWeaponList::initBgLastOffsetX(int x)
{
	_bg_last_offset_x = x;
}

void HudGaugeWeaponList::initBgLastOffsetY(int y)
{
	_bg_last_offset_y = y;
}

void HudGaugeWeaponList::initBgFirstHeight(int h)
{
	_background_first_h = h;
}

void HudGaugeWeaponList::initBgEntryHeight(int h)
{
	_background_entry_h = h;
}

void HudGaugeWeaponList::initEntryStartY(int y)
{
	_entry_start_y = y;
}

void HudGaugeWeaponList::initEntryHeight(int h)
{
	_entry_h = h;
}

void HudGaugeWeaponList::initHeaderOffsets(int x, int y)
{
	_header_offsets[0] = x;
	_header_offsets[1] = y;
}

void HudGaugeWeaponList::initHeaderText(const char* text)
{
	// The comparison includes equality because the terminating zero needs a byte too. Text that
	// does not fit is reported and not copied, so the earlier header stays.
	if (strlen(text) >= sizeof(header_text)) {
		Error(LOCATION, "%s: String error. Please Report.\nTrying to put into %zu byte buffer:\n%s", "header_text",
		      sizeof(header_text), text);
		return;
	}
	strcpy_s(header_text, text);
}

// A piece that fails to load brings a warning, and the drawing code tests first_frame and leaves
// that piece out.
void HudGaugeWeaponList::initBitmaps(const char* fname_first, const char* fname_entry, const char* fname_last)
{
	hud_frames_load(&_background_first, fname_first, true);
	hud_frames_load(&_background_entry, fname_entry, true);
	hud_frames_load(&_background_last, fname_last, true);
}

void HudGaugeWeaponList::initLinkIcon()
{
	Weapon_link_icon = link_icon(font_num);
}

// The shared base draws no rows; the two derived lists supply their own render.
void HudGaugeWeaponList::render(float, bool) {}

void HudGaugeWeaponList::pageIn()
{
	hud_frames_page_in(_background_first);
	hud_frames_page_in(_background_entry);
	hud_frames_page_in(_background_last);
}

void HudGaugeWeaponList::maybeFlashWeapon(int index)
{
	flash_row(this, index);
}

// Draws the first piece and the header, and returns whether the caller should go on with its rows.
// It sets the colour to normal first, so a flash elsewhere does not tint the header.
bool HudGaugeWeaponList::beginList(bool config)
{
	if (config) {
		return false;
	}
	setGaugeColor(HUD_C_NONE, false);
	if (_background_first.first_frame >= 0) {
		renderBitmap(_background_first.first_frame, position[0], position[1]);
	}
	renderString(position[0] + _header_offsets[0], position[1] + _header_offsets[1], Emp_header, header_text);
	return true;
}

HudGaugePrimaryWeapons::HudGaugePrimaryWeapons() : HudGaugeWeaponList(54) {}

void HudGaugePrimaryWeapons::initPrimaryLinkOffsetX(int x)
{
	_plink_offset_x = x;
}

void HudGaugePrimaryWeapons::initPrimaryNameOffsetX(int x)
{
	_pname_offset_x = x;
}

void HudGaugePrimaryWeapons::initPrimaryAmmoOffsetX(int x)
{
	_pammo_offset_x = x;
}

// Lists the primaries at the gauge's own position without scaling, since the preview has returned
// before any drawing.
void HudGaugePrimaryWeapons::render(float, bool config)
{
	if (config) {
		return;
	}
	ship* shipp = player_weapons_ship();
	if (shipp == nullptr || !beginList(config)) {
		return;
	}
	const ship_weapon& sw = shipp->weapons;
	const int x = position[0];
	const int y = position[1];
	// Both heights are relative to the gauge's top. The first piece holds just the header here, so
	// unlike in the panel each row, including the first, has its own background and moves both
	// heights.
	int bg_y = _background_first_h;
	int text_y = _entry_start_y;
	const int sexp_flash = maybeFlashSexp();
	const int num = std::clamp(sw.num_primary_banks, 0, MAX_SHIP_PRIMARY_BANKS);
	char buf[32];

	for (int pos = 0; pos < num; ++pos) {
		setGaugeColor(HUD_C_NONE);
		if (_background_entry.first_frame >= 0) {
			renderBitmap(_background_entry.first_frame, x, y + bg_y);
		}
		if (sexp_flash == pos) {
			setGaugeColor(HUD_C_BRIGHT);
		} else {
			maybeFlashWeapon(pos);
		}
		if (pos == sw.current_primary_bank || shipp->flags[Ship::Ship_Flags::Primary_linked]) {
			renderPrintf(x + _plink_offset_x, y + text_y, 1.0f, false, "%c", Weapon_link_icon);
		}
		const weapon_info* wip = weapon_class(sw.primary_bank_weapons[pos]);
		if (wip != nullptr && wip->hud_image_index != -1) {
			renderBitmap(wip->hud_image_index, x + _pname_offset_x, y + text_y);
		} else {
			renderString(x + _pname_offset_x, y + text_y, Emp_primary_name,
			             wip != nullptr ? wip->get_display_name() : "Primary weapon");
		}
		if (wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Ballistic]) {
			snprintf(buf, sizeof(buf), "%d", sw.primary_bank_ammo[pos]);
			hud_num_make_mono(buf, font_num);
			int w = 0;
			gr_get_string_size(&w, nullptr, buf);
			renderString(x + _pammo_offset_x - w, y + text_y, buf);
		}
		text_y += _entry_h;
		bg_y += _background_entry_h;
	}

	// An empty list still takes up one row, so the closing piece sits where it would with a single
	// bank: a first height of 20 and an entry height of 12 put it at 32, plus its own offset.
	if (num == 0) {
		if (_background_entry.first_frame >= 0) {
			renderBitmap(_background_entry.first_frame, x, y + bg_y);
		}
		renderString(x + _pname_offset_x, y + text_y, Emp_none_primary_list, XSTR("<none>", 329));
		bg_y += _background_entry_h;
	}

	if (_background_last.first_frame >= 0) {
		renderBitmap(_background_last.first_frame, x, y + bg_y + _bg_last_offset_y);
	}
}

HudGaugeSecondaryWeapons::HudGaugeSecondaryWeapons() : HudGaugeWeaponList(55) {}

void HudGaugeSecondaryWeapons::initSecondaryAmmoOffsetX(int x)
{
	_sammo_offset_x = x;
}

void HudGaugeSecondaryWeapons::initSecondaryNameOffsetX(int x)
{
	_sname_offset_x = x;
}

void HudGaugeSecondaryWeapons::initSecondaryReloadOffsetX(int x)
{
	_sreload_offset_x = x;
}

void HudGaugeSecondaryWeapons::initSecondaryLinkedOffsetX(int x)
{
	_slinked_offset_x = x;
}

void HudGaugeSecondaryWeapons::initSecondaryUnlinkedOffsetX(int x)
{
	_sunlinked_offset_x = x;
}

void HudGaugeSecondaryWeapons::render(float, bool config)
{
	if (config) {
		return;
	}
	ship* shipp = player_weapons_ship();
	if (shipp == nullptr || !beginList(config)) {
		return;
	}
	const ship_weapon& sw = shipp->weapons;
	const int x = position[0];
	const int y = position[1];
	int bg_y = _background_first_h;
	int text_y = _entry_start_y;
	// Needed for the flash index alone, because this list shows no primaries.
	const int num_primaries = std::clamp(sw.num_primary_banks, 0, MAX_SHIP_PRIMARY_BANKS);
	const int num = std::clamp(sw.num_secondary_banks, 0, MAX_SHIP_SECONDARY_BANKS);
	char buf[32];

	for (int pos = 0; pos < num; ++pos) {
		setGaugeColor(HUD_C_NONE);
		if (_background_entry.first_frame >= 0) {
			renderBitmap(_background_entry.first_frame, x, y + bg_y);
		}
		maybeFlashWeapon(num_primaries + pos);
		const weapon_info* wip = weapon_class(sw.secondary_bank_weapons[pos]);
		const char* name = secondary_name(wip);
		// The current bank's row carries the mark, a second one for dual fire, the weapon's image
		// if it has one, and the reload countdown. Other rows show the name as text.
		if (pos == sw.current_secondary_bank) {
			renderPrintf(x + _sunlinked_offset_x, y + text_y, 1.0f, false, "%c", Weapon_link_icon);
			if (shipp->flags[Ship::Ship_Flags::Secondary_dual_fire] && ship_secondary_bank_can_dual_fire(shipp, pos)) {
				renderPrintf(x + _slinked_offset_x, y + text_y, 1.0f, false, "%c", Weapon_link_icon);
			}
			if (wip != nullptr && wip->hud_image_index != -1) {
				renderBitmap(wip->hud_image_index, x + _sname_offset_x, y + text_y);
			} else {
				renderString(x + _sname_offset_x, y + text_y, Emp_secondary_first, name);
			}
			const int seconds = reload_seconds(sw, pos, wip);
			// A value of -1 means there is nothing to count down.
			if (seconds >= 0) {
				renderPrintf(x + _sreload_offset_x, y + text_y, 1.0f, false, "%d", seconds);
			}
		} else {
			renderString(x + _sname_offset_x, y + text_y, Emp_secondary_first, name);
		}
		if (wip == nullptr || !wip->wi_flags[Weapon::Info_Flags::SecondaryNoAmmo]) {
			snprintf(buf, sizeof(buf), "%d", sw.secondary_bank_ammo[pos]);
			hud_num_make_mono(buf, font_num);
			int w = 0;
			gr_get_string_size(&w, nullptr, buf);
			renderString(x + _sammo_offset_x - w, y + text_y, buf);
		}
		bg_y += _background_entry_h;
		text_y += _entry_h;
	}

	// As in the primary list, one row is filled with the "none" text so that the frame closes
	// below it.
	if (num == 0) {
		if (_background_entry.first_frame >= 0) {
			renderBitmap(_background_entry.first_frame, x, y + bg_y);
		}
		renderString(x + _sname_offset_x, y + text_y, Emp_secondary_other, XSTR("<none>", 329));
		bg_y += _background_entry_h;
	}

	if (_background_last.first_frame >= 0) {
		renderBitmap(_background_last.first_frame, x, y + bg_y + _bg_last_offset_y);
	}
}
