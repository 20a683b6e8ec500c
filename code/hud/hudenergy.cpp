/*
 * Draws the player's weapon energy or ammunition, afterburner fuel, countermeasures, warheads and
 * the two automatic toggles on the HUD. Each gauge is first given its art and layout through its
 * init methods, most of which return the gauge so that calls can be chained, and render then reads
 * the player's ship afresh on each call. With config set, render draws a preview instead: it uses
 * fixed values in place of ship data, converts position and scale, and registers the clickable
 * area; the warhead gauge has no preview. The two bar gauges turn a fill fraction into a number of
 * empty rows and share one routine for drawing them, and the two toggles share another that
 * differs only in frames, flag and word. A negative first_frame stands for missing art throughout,
 * and what a gauge still draws without art differs from one to the next.
 */
#include "hud/hudenergy.h"

#include "hud/hud_status.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "globalincs/alphacolors.h"
#include "graphics/software/font.h"
#include "hud/hudconfig.h"
#include "hud/hudtarget.h"
#include "localization/localize.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace {

// The two masks differ only in VM_OTHER_SHIP, which Views_own leaves out; the warhead gauge is the
// one that uses Views_own.
constexpr int Views_usual = VM_EXTERNAL | VM_DEAD_VIEW | VM_OTHER_SHIP | VM_WARP_CHASE | VM_PADLOCK_ANY;
constexpr int Views_own = VM_EXTERNAL | VM_DEAD_VIEW | VM_WARP_CHASE | VM_PADLOCK_ANY;

// The cast drops the fraction toward zero, so scaled(55, 0.5) is 27 and not 28.
int scaled(int v, float scale)
{
	return static_cast<int>(static_cast<float>(v) * scale);
}

// Halves go away from zero: 2.5 becomes 3. The bar heights use this, while offsets and widths go
// through scaled, which cuts the fraction off.
int round_to_int(float v)
{
	return static_cast<int>(std::lround(v));
}

// dst must have room for two ints. The pair is usually an offset, but the warhead symbol size is
// kept the same way, as width and height.
void store(int* dst, int x, int y)
{
	dst[0] = x;
	dst[1] = y;
}

// The clickable area of a preview: the size of one frame at (x, y).
void set_preview_area(const TQX_string& id, int frame, int x, int y, float scale)
{
	// render_toggle passes -1 when its animation is missing; the preview then has no clickable
	// area, as there is no bitmap to take a size from.
	if (frame < 0) {
		return;
	}
	int w = 0, h = 0;
	bm_get_info(frame, &w, &h);
	hud_config_set_mouse_coords(id, x, x + scaled(w, scale), y, y + scaled(h, scale));
}

int text_width(const char* text, float scale = 1.0f)
{
	int w = 0;
	gr_get_string_size(&w, nullptr, text, scale);
	return w;
}

// Where a text whose alignment is RIGHT ends; any other alignment starts there.
int aligned_x(int x, HudAlignment align, const char* text, float scale = 1.0f)
{
	// With x = 100 and a text 40 wide, RIGHT starts drawing at 60 and any other alignment at 100.
	// The width is measured at the scale used for drawing, or the right edge would drift in a
	// scaled preview.
	return align == HudAlignment::RIGHT ? x - text_width(text, scale) : x;
}

// Besides the pointers this checks the class index, because player_class indexes Ship_info without
// a test of its own.
bool player_ship_valid()
{
	return Player_obj != nullptr && Player_ship != nullptr && Player_ship->ship_info_index >= 0 &&
	       Player_ship->ship_info_index < static_cast<int>(Ship_info.size());
}

// Call only after player_ship_valid has returned true: neither the pointer nor the index is
// checked here.
const ship_info& player_class()
{
	return Ship_info[static_cast<size_t>(Player_ship->ship_info_index)];
}

// Null stands for a bank without a usable weapon, such as an index of -1, so callers must test the
// result before using it.
const weapon_info* weapon_of(int index)
{
	return index >= 0 && index < static_cast<int>(Weapon_info.size()) ? &Weapon_info[static_cast<size_t>(index)]
	                                                                   : nullptr;
}

// A bank without a valid weapon counts as not ballistic.
bool ballistic(int weapon_index)
{
	const weapon_info* wip = weapon_of(weapon_index);
	return wip != nullptr && wip->wi_flags[Weapon::Info_Flags::Ballistic];
}

// The preview stands a primary class the player may fly with in for each bank.
const char* preview_primary_name(int pos, const char* fallback)
{
	// Counts the classes that qualify, not all weapons: pos 2 gives the third primary the player
	// may use. The comparison takes the count before it is raised, so pos starts at 0.
	int seen = 0;
	for (const weapon_info& wi : Weapon_info) {
		if (wi.is_primary() && wi.wi_flags[Weapon::Info_Flags::Player_allowed]) {
			if (seen++ == pos) {
				return wi.get_display_name();
			}
		}
	}
	// Reached when fewer than pos + 1 classes qualify.
	return fallback;
}

// The bank number is not checked, so callers keep it within the ship's banks. An unknown weapon
// gives an empty text, never null, which keeps the result fit for "%s" and for measuring.
const char* bank_weapon_name(const ship_weapon& swp, int bank)
{
	const weapon_info* wip = weapon_of(swp.primary_bank_weapons[bank]);
	return wip != nullptr ? wip->get_display_name() : "";
}

// A missing ship counts as not linked.
bool primaries_linked()
{
	return Player_ship != nullptr && Player_ship->flags[Ship::Ship_Flags::Primary_linked];
}

// The empty frame over the top clip_h rows of a bar, the full frame below them.
void render_bar(const HudGauge& gauge, int empty_frame, int full_frame, int bar_h, int clip_h, int x, int y,
                float scale, bool config)
{
	// Sizes are taken from the empty frame and applied to both, so the two frames are expected to
	// match in size.
	int w = 0, h = 0;
	bm_get_info(empty_frame, &w, &h);
	// Neither a clip height the table set beyond the bitmap nor more ammunition than the bank
	// started with takes rows from outside it.
	clip_h = std::max(clip_h, 0);
	if (clip_h > 0) {
		gauge.renderBitmapEx(empty_frame, x, y, w, std::min(clip_h, h), 0, 0, scale, config);
	}
	// The source row and the place on screen move down by the same clip height, which keeps the
	// two parts aligned. For a bitmap 60 high and clip_h 45, 45 empty rows are followed by 15 full
	// ones; at clip_h 60 or more no full row is left.
	if (bar_h >= clip_h && h > clip_h) {
		gauge.renderBitmapEx(full_frame, x, y + scaled(clip_h, scale), w, h - clip_h, 0, clip_h, scale, config);
	}
}

} // namespace

// ---- Weapon energy -------------------------------------------------------------------------------

HudGaugeWeaponEnergy::HudGaugeWeaponEnergy()
	: HudGauge(29, 21, true, false, Views_usual, 255, 255, 255)
{
}

void HudGaugeWeaponEnergy::initBitmaps(const char* fname)
{
	hud_frames_load(&Energy_bar, fname);
	// The count is tested only when something was loaded, so missing art does not raise this
	// warning as well. Four frames are needed because renderStandard draws the third and fourth.
	if (Energy_bar.first_frame >= 0 && Energy_bar.num_frames != 4) {
		Warning(LOCATION,
		        "The animation '%s' has %d frames but the energy bar requires 4 frames in the animation! "
		        "Ignoring animation...",
		        fname, Energy_bar.num_frames);
		// The release has to come before the reset, which discards the handle it needs.
		bm_release(Energy_bar.first_frame);
		Energy_bar = hud_frames();
	}
}

// Offsets are relative to the gauge's position and unscaled; renderStandard applies the scale.
HudGaugeWeaponEnergy* HudGaugeWeaponEnergy::initTextOffsets(int x, int y)
{
	store(Wenergy_text_offsets, x, y);
	return this;
}

// The number of rows over which the level falls. It is set apart from the bitmap's height, and
// render_bar copes with a value larger than that.
HudGaugeWeaponEnergy* HudGaugeWeaponEnergy::initEnergyHeight(int h)
{
	Wenergy_h = h;
	return this;
}

// The first alignment is for the number beside the bar, the second for the weapon names.
HudGaugeWeaponEnergy* HudGaugeWeaponEnergy::initAlignments(HudAlignment text_align, HudAlignment armed_align)
{
	Text_alignment = text_align;
	Armed_alignment = armed_align;
	return this;
}

// The height h goes into the vertical step between names when several are listed; a single name
// does not use it.
HudGaugeWeaponEnergy* HudGaugeWeaponEnergy::initArmedOffsets(int x, int y, int h, bool show)
{
	store(Armed_name_offsets, x, y);
	Armed_name_h = h;
	Show_armed = show;
	return this;
}

// Without this, the percentage appears only once 30% or less is left.
HudGaugeWeaponEnergy* HudGaugeWeaponEnergy::initAlwaysShowText(bool show_text)
{
	Always_show_text = show_text;
	return this;
}

// When set, the number sinks with the level, by the height of the bar's empty part.
HudGaugeWeaponEnergy* HudGaugeWeaponEnergy::initMoveText(bool move_text)
{
	Moving_text = move_text;
	return this;
}

// Makes the standard bar and its number follow ammunition instead of weapon energy. The separate
// ballistic layout does not depend on it.
HudGaugeWeaponEnergy* HudGaugeWeaponEnergy::initShowBallistics(bool show_ballistics)
{
	Show_ballistic = show_ballistics;
	return this;
}

void HudGaugeWeaponEnergy::pageIn()
{
	hud_frames_page_in(Energy_bar);
}

void HudGaugeWeaponEnergy::render(float, bool config)
{
	// The ballistic layout needs both the command line option and at least one ballistic primary
	// on a valid ship; a preview therefore keeps the standard layout.
	bool ballistic_display = false;
	if (!config && Cmdline_ballistic_gauge && player_ship_valid()) {
		const ship_weapon& swp = Player_ship->weapons;
		for (int i = 0; i < std::min(swp.num_primary_banks, MAX_SHIP_PRIMARY_BANKS); ++i) {
			ballistic_display = ballistic_display || ballistic(swp.primary_bank_weapons[i]);
		}
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
		if (Energy_bar.first_frame >= 0) {
			// This is the empty frame that renderStandard draws, so the clickable area matches the
			// visible bar.
			set_preview_area(gauge_config_id, Energy_bar.first_frame + 2, x, y, scale);
		}
	}
	if (ballistic_display) {
		renderBallistic(x, y, scale, config);
	} else {
		renderStandard(x, y, scale, config);
	}
}

// Stacks an energy bar and then one name and bar for each ballistic bank, with line as the running
// vertical position. Outside a preview the caller must already have checked the ship, since
// Player_ship is used here without a test.
void HudGaugeWeaponEnergy::renderBallistic(int x, int y, float scale, bool config)
{
	const int max_w = scaled(gr_screen.max_w_unscaled == 640 ? 60 : 100, scale);
	const int cx = x + scaled(10, scale);
	int line = y;
	const int line_h = static_cast<int>(static_cast<float>(gr_get_font_height()) * scale) + 1;
	// Null in a preview, so each later use of swp has to stay behind a test of config or of the
	// pointer.
	const ship_weapon* swp = config ? nullptr : &Player_ship->weapons;

	setGaugeColor(HUD_C_NORMAL, config);
	// The label is bright only while the selected primary's weapon uses energy.
	if (swp != nullptr && swp->current_primary_bank >= 0 && swp->current_primary_bank < MAX_SHIP_PRIMARY_BANKS) {
		const weapon_info* wip = weapon_of(swp->primary_bank_weapons[swp->current_primary_bank]);
		if (wip != nullptr && wip->energy_consumed > 0.0f) {
			setGaugeColor(HUD_C_BRIGHT, config);
		}
	}
	renderString(cx, line, XSTR("Energy", 1616), scale, config);
	line += line_h;

	setGaugeColor(HUD_C_DIM, config);
	renderRect(cx, line, max_w, scaled(10, scale), config);
	setGaugeColor(HUD_C_NORMAL, config);
	int length = max_w;
	if (!config) {
		// An all-ballistic class may hold no reserve at all: then there is no energy to show.
		const float reserve = player_class().max_weapon_reserve;
		// With max_w 100 and 40 of 80 units left, the filled part is 50 wide.
		length = reserve > 0.01f ? static_cast<int>(static_cast<float>(max_w) * Player_ship->weapon_energy / reserve)
		                         : 0;
	}
	if (length > 0) {
		setGaugeColor(HUD_C_BRIGHT, config);
		for (int i = 0; i < 10; ++i) {
			renderGradientLine(cx, line + i, cx + length, line + i, config);
		}
	}
	line += scaled(12, scale);

	const int banks = config ? 3 : std::min(swp->num_primary_banks, MAX_SHIP_PRIMARY_BANKS);
	for (int pos = 0; pos < banks; ++pos) {
		// Energy weapons are skipped before line moves on, so the ballistic rows close up without
		// gaps.
		if (!config && !ballistic(swp->primary_bank_weapons[pos])) {
			continue;
		}
		// Linked primaries are all shown as selected, whichever bank is current.
		const bool selected = !config && (pos == swp->current_primary_bank || primaries_linked());
		setGaugeColor(selected ? HUD_C_BRIGHT : HUD_C_NORMAL, config);
		// The name is copied because fitting it below changes the text itself, which must not
		// reach the weapon's own name. Anything beyond 31 characters is cut.
		char name[32];
		snprintf(name, sizeof(name), "%s",
		         config ? preview_primary_name(pos, "primary weapon") : bank_weapon_name(*swp, pos));
		if (gr_screen.max_w_unscaled == 640) {
			font::force_fit_string(name, 31, scaled(55, scale), scale);
		}
		renderString(cx, line, name, scale, config);
		line += line_h;

		setGaugeColor(HUD_C_DIM, config);
		renderRect(cx, line, max_w, scaled(10, scale), config);
		setGaugeColor(HUD_C_NORMAL, config);
		// A bank that started with no ammunition keeps a full bar, which avoids dividing by zero.
		float fraction = 1.0f;
		if (!config && swp->primary_bank_start_ammo[pos] >= 1) {
			fraction = static_cast<float>(swp->primary_bank_ammo[pos]) /
			           static_cast<float>(swp->primary_bank_start_ammo[pos]);
		}
		// The 4 leaves a margin of 2 on either side of the frame. With max_w 100 and 30 of 120
		// rounds, the filled part is 96 * 0.25 = 24 wide.
		const int ammo_w = static_cast<int>(static_cast<float>(max_w - 4) * fraction);
		if (ammo_w > 0) {
			renderRect(cx + 2, line + 2, ammo_w, scaled(6, scale), config);
		}
		line += scaled(12, scale);
	}
}

// Works out the fraction left, from energy or ammunition, then draws number, names and bar in that
// order. The order matters for color, as each step sets the color the next drawing uses.
void HudGaugeWeaponEnergy::renderStandard(int x, int y, float scale, bool config)
{
	// Without art nothing is drawn at all, neither the number nor the names.
	if (Energy_bar.first_frame < 0) {
		return;
	}
	float percent_left = 1.0f;
	int ammo = 100;
	if (!config) {
		if (!player_ship_valid()) {
			return;
		}
		const ship_weapon& swp = Player_ship->weapons;
		if (swp.num_primary_banks <= 0) {
			return;
		}
		if (Show_ballistic) {
			int start = 0;
			ammo = 0;
			// Linked banks are pooled, ballistic ones only: 50 of 100 and 30 of 60 rounds show as
			// 80 and a half-full bar.
			if (primaries_linked()) {
				for (int i = 0; i < std::min(swp.num_primary_banks, MAX_SHIP_PRIMARY_BANKS); ++i) {
					if (ballistic(swp.primary_bank_weapons[i])) {
						ammo += swp.primary_bank_ammo[i];
						start += swp.primary_bank_start_ammo[i];
					}
				}
			} else if (swp.current_primary_bank >= 0 && swp.current_primary_bank < MAX_SHIP_PRIMARY_BANKS) {
				ammo = swp.primary_bank_ammo[swp.current_primary_bank];
				start = swp.primary_bank_start_ammo[swp.current_primary_bank];
			}
			// With no starting ammunition, or no bank selected, the bar is drawn full instead of
			// dividing by zero.
			percent_left = start < 1 ? 1.0f : static_cast<float>(ammo) / static_cast<float>(start);
		} else {
			const float reserve = player_class().max_weapon_reserve;
			// A class with practically no energy reserve gets no gauge here, which also keeps the
			// division below valid.
			if (reserve <= 0.01f) {
				return;
			}
			// Capped at 1 so that energy above the reserve cannot make the empty part negative.
			percent_left = std::min(Player_ship->weapon_energy / reserve, 1.0f);
		}
	}
	// The height of the empty part: with Wenergy_h 80 and 30% left it is 56 rows.
	const int clip_h = round_to_int((1.0f - percent_left) * static_cast<float>(Wenergy_h));

	if (percent_left <= 0.3f || Show_ballistic || Always_show_text) {
		// Red is for less than a tenth; exactly 10% still has the gauge's color.
		if (percent_left < 0.1f) {
			gr_set_color_fast(&Color_bright_red);
		} else {
			setGaugeColor(HUD_C_NONE, config);
		}
		char text[32];
		if (Show_ballistic) {
			snprintf(text, sizeof(text), "%d", ammo);
		} else {
			snprintf(text, sizeof(text), XSTR("%d%%", 326), round_to_int(percent_left * 100.0f));
		}
		// Has to come before aligned_x, which must measure the characters that will really be
		// drawn.
		hud_num_make_mono(text, font_num);
		const int dy = Moving_text ? static_cast<int>(static_cast<float>(clip_h) * scale) : 0;
		const int tx = aligned_x(x + scaled(Wenergy_text_offsets[0], scale), Text_alignment, text, scale);
		renderString(tx, y + scaled(Wenergy_text_offsets[1], scale) + dy, text, scale, config);
	}

	// Takes the red of a low reading off again before the names and the bar are drawn.
	setGaugeColor(HUD_C_NONE, config);
	if (Show_armed) {
		renderArmedNames(x, y, scale, config);
	}
	if (!config) {
		for (int i = 0; i < MAX_WEAPON_FLASH_LINES; ++i) {
			// One line that is still flashing, is marked in flash_energy and has its bit in
			// is_bright is enough to brighten the bar. The check comes after the names, so they do
			// not flash with it.
			if (!timestamp_elapsed(Weapon_flash_info.flash_duration[i]) && Weapon_flash_info.flash_energy[i] &&
			    (Weapon_flash_info.is_bright & (1 << i)) != 0) {
				setGaugeColor(HUD_C_BRIGHT, config);
				break;
			}
		}
	}
	render_bar(*this, Energy_bar.first_frame + 2, Energy_bar.first_frame + 3, Wenergy_h, clip_h, x, y, scale,
	           config);
}

void HudGaugeWeaponEnergy::renderArmedNames(int x, int y, float scale, bool config)
{
	const int nx = x + scaled(Armed_name_offsets[0], scale);
	if (config || primaries_linked()) {
		const int banks = config ? 3 : std::min(Player_ship->weapons.num_primary_banks, MAX_SHIP_PRIMARY_BANKS);
		const float pitch = static_cast<float>(Armed_name_offsets[1]) + static_cast<float>(Armed_name_h) * scale;
		for (int pos = 0; pos < banks; ++pos) {
			const char* name = config ? preview_primary_name(pos, "Primary weapon")
			                          : bank_weapon_name(Player_ship->weapons, pos);
			renderString(aligned_x(nx, Armed_alignment, name, scale),
			             y + static_cast<int>(pitch * static_cast<float>(pos)), name, scale, config);
		}
		return;
	}
	const ship_weapon& swp = Player_ship->weapons;
	// With no valid bank selected there is no name to show.
	if (swp.current_primary_bank < 0 || swp.current_primary_bank >= MAX_SHIP_PRIMARY_BANKS) {
		return;
	}
	const char* name = bank_weapon_name(swp, swp.current_primary_bank);
	renderString(aligned_x(nx, Armed_alignment, name, scale), y + scaled(Armed_name_offsets[1], scale), name,
	             scale, config);
}

// ---- Afterburner ---------------------------------------------------------------------------------

HudGaugeAfterburner::HudGaugeAfterburner()
	: HudGauge(28, 20, true, false, Views_usual, 255, 255, 255)
{
}

// The first frame is used as the empty bar and the second as the full one.
void HudGaugeAfterburner::initBitmaps(const char* fname)
{
	hud_frames_load(&Energy_bar, fname);
}

// The rows over which the fuel level falls, as for the weapon energy bar.
HudGaugeAfterburner* HudGaugeAfterburner::initEnergyHeight(int h)
{
	Energy_h = h;
	return this;
}

void HudGaugeAfterburner::pageIn()
{
	hud_frames_page_in(Energy_bar);
}

void HudGaugeAfterburner::render(float, bool config)
{
	if (Energy_bar.first_frame < 0) {
		return;
	}
	// A preview keeps this value and shows a full tank.
	float percent_left = 1.0f;
	if (!config) {
		Assertion(Player_ship != nullptr, "Player_ship");
		// Ships whose class has no afterburner do not show the gauge.
		if (!player_ship_valid() || !player_class().flags[Ship::Info_Flags::Afterburner]) {
			return;
		}
		// A class with an afterburner but no fuel tank shows it empty rather than dividing by zero.
		const float capacity = player_class().afterburner_fuel_capacity;
		percent_left =
		    capacity > 0.0f ? std::clamp(Player_ship->afterburner_fuel / capacity, 0.0f, 1.0f) : 0.0f;
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
		set_preview_area(gauge_config_id, Energy_bar.first_frame, x, y, scale);
	}
	// With 75 of 300 units of fuel and Energy_h 60, a quarter is left and the top 45 rows are
	// drawn empty.
	const int clip_h = round_to_int((1.0f - percent_left) * static_cast<float>(Energy_h));
	setGaugeColor(HUD_C_NONE, config);
	render_bar(*this, Energy_bar.first_frame, Energy_bar.first_frame + 1, Energy_h, clip_h, x, y, scale, config);
}

// ---- Countermeasures -----------------------------------------------------------------------------

HudGaugeCmeasures::HudGaugeCmeasures()
	: HudGauge(8, 29, false, false, Views_usual, 255, 255, 255)
{
}

void HudGaugeCmeasures::initBitmaps(const char* fname)
{
	hud_frames_load(&Cmeasure_gauge, fname);
}

// Places the fixed label; the number has its own offsets, so the two can be moved apart.
HudGaugeCmeasures* HudGaugeCmeasures::initCountTextOffsets(int x, int y)
{
	store(Cm_text_offsets, x, y);
	return this;
}

HudGaugeCmeasures* HudGaugeCmeasures::initCountValueOffsets(int x, int y)
{
	store(Cm_text_val_offsets, x, y);
	return this;
}

void HudGaugeCmeasures::pageIn()
{
	hud_frames_page_in(Cmeasure_gauge);
}

void HudGaugeCmeasures::render(float, bool config)
{
	if (Cmeasure_gauge.first_frame < 0) {
		return;
	}
	// Negative values hide the gauge. A maximum of zero passes, so such a class still shows a
	// count.
	if (!config && (!player_ship_valid() || player_class().cmeasure_max < 0 || player_class().cmeasure_type < 0)) {
		return;
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
		set_preview_area(gauge_config_id, Cmeasure_gauge.first_frame, x, y, scale);
	}
	setGaugeColor(HUD_C_NONE, config);
	renderBitmap(Cmeasure_gauge.first_frame, x, y, scale, config);
	renderString(x + scaled(Cm_text_offsets[0], scale), y + scaled(Cm_text_offsets[1], scale), XSTR("cm.", 327),
	             scale, config);
	// At least two digits are shown, so 5 reads 05; a preview shows 00 without reading the ship.
	renderPrintf(x + scaled(Cm_text_val_offsets[0], scale), y + scaled(Cm_text_val_offsets[1], scale), scale, config,
	             "%02d", config ? 0 : Player_ship->cmeasure_count);
}

// ---- Warhead count -------------------------------------------------------------------------------

HudGaugeWarheadCount::HudGaugeWarheadCount()
	: HudGauge(52, 16, false, false, Views_own, 255, 255, 255)
{
}

void HudGaugeWarheadCount::initBitmap(const char* fname)
{
	hud_frames_load(&Warhead, fname);
}

HudGaugeWarheadCount* HudGaugeWarheadCount::initNameOffsets(int x, int y)
{
	store(Warhead_name_offsets, x, y);
	return this;
}

// Serves both forms of the count: the place of the number and that of the first symbol.
HudGaugeWarheadCount* HudGaugeWarheadCount::initCountOffsets(int x, int y)
{
	store(Warhead_count_offsets, x, y);
	return this;
}

// Used as the step from one symbol to the next, across and down, and not to resize the bitmap.
HudGaugeWarheadCount* HudGaugeWarheadCount::initCountSizes(int w, int h)
{
	store(Warhead_count_size, w, h);
	return this;
}

// The largest count still drawn as symbols; above it a number takes their place.
HudGaugeWarheadCount* HudGaugeWarheadCount::initMaxSymbols(int count)
{
	Max_symbols = count;
	return this;
}

// Values below 1 put all symbols in a single row.
HudGaugeWarheadCount* HudGaugeWarheadCount::initMaxColumns(int count)
{
	Max_columns = count;
	return this;
}

// NONE hides the name and the number, and also takes away the sideways step between symbols.
HudGaugeWarheadCount* HudGaugeWarheadCount::initTextAlign(HudAlignment align)
{
	Text_align = align;
	return this;
}

void HudGaugeWarheadCount::pageIn()
{
	hud_frames_page_in(Warhead);
}

// Fills row by row, leftward for RIGHT and rightward for LEFT; any other alignment has no sideways
// step. With step {10, 12}, four columns and RIGHT, symbol 6 is in column 2 of row 1, giving dx
// -20 and dy 12.
void hud_warhead_symbol_offset(int i, HudAlignment align, const int* step, int max_columns, int* dx, int* dy)
{
	const int step_x = align == HudAlignment::RIGHT ? -step[0] : align == HudAlignment::LEFT ? step[0] : 0;
	const int column = max_columns < 1 ? i : i % max_columns;
	*dx = column * step_x;
	*dy = max_columns < 1 ? 0 : (i / max_columns) * step[1];
}

void HudGaugeWarheadCount::render(float, bool config)
{
	// Nothing is drawn in a preview, so the positions below need no scale. An observer has no
	// entry in Ships to read, and must be turned away before the assertions.
	if (config || Player_obj == nullptr || Player_obj->type == OBJ_OBSERVER) {
		return;
	}
	Assertion(Player_obj->type == OBJ_SHIP, "Player_obj->type == OBJ_SHIP");
	Assertion(Player_obj->instance >= 0 && Player_obj->instance < MAX_SHIPS,
	          "Player_obj->instance >= 0 && Player_obj->instance < MAX_SHIPS");
	const ship_weapon& swp = Ships[Player_obj->instance].weapons;
	const int bank = swp.current_secondary_bank;
	if (swp.num_secondary_banks <= 0 || bank < 0 || bank >= MAX_SHIP_SECONDARY_BANKS) {
		return;
	}
	const int ammo = swp.secondary_bank_ammo[bank];
	// An empty bank hides the name as well as the count.
	if (ammo <= 0) {
		return;
	}
	const int x = position[0];
	const int y = position[1];

	setGaugeColor(HUD_C_NONE, config);
	const weapon_info* wip = weapon_of(swp.secondary_bank_weapons[bank]);
	if (wip != nullptr && Text_align != HudAlignment::NONE) {
		const char* name = wip->get_display_name();
		renderString(aligned_x(x + Warhead_name_offsets[0], Text_align, name), y + Warhead_name_offsets[1], name);
	}
	// Set only after the name, so that just the count is bright.
	setGaugeColor(HUD_C_BRIGHT, config);

	// With Max_symbols 6, six warheads give six symbols and seven give the text "7". This comes
	// before the test for art, so the number works without a bitmap.
	if (ammo > Max_symbols) {
		if (Text_align != HudAlignment::NONE) {
			char text[32];
			snprintf(text, sizeof(text), "%d", ammo);
			hud_num_make_mono(text, font_num);
			renderString(aligned_x(x + Warhead_count_offsets[0], Text_align, text), y + Warhead_count_offsets[1],
			             text);
		}
		return;
	}
	if (Warhead.first_frame < 0) {
		return;
	}
	for (int i = 0; i < ammo; ++i) {
		int dx = 0, dy = 0;
		hud_warhead_symbol_offset(i, Text_align, Warhead_count_size, Max_columns, &dx, &dy);
		renderBitmap(Warhead.first_frame, x + Warhead_count_offsets[0] + dx, y + Warhead_count_offsets[1] + dy);
	}
}

// ---- Automatic targeting and speed matching ------------------------------------------------------

namespace {

// A -1 in any one component means that no color of its own was set; the toggle's text then keeps
// the gauge's color.
void init_toggle_color(color* clr, bool* use, int r, int g, int b, int a)
{
	if (r == -1 || g == -1 || b == -1 || a == -1) {
		*use = false;
		*clr = color{};
		return;
	}
	*use = true;
	gr_init_alphacolor(clr, r, g, b, a);
}

// What the two toggles share; frame_offset picks the pair of frames (0 for targeting, 2 for speed).
template <typename G>
void render_toggle(G& gauge, bool config, int frame_offset, int player_flag, const char* word, const int* word_offsets)
{
	// A ship with primitive sensors shows neither toggle.
	if (!config && (Player_ship == nullptr || Player_ship->flags[Ship::Ship_Flags::Primitive_sensors])) {
		return;
	}
	// A preview always shows the off state.
	const bool on = !config && Player != nullptr && (Player->flags & player_flag) != 0;
	int x = gauge.position[0];
	int y = gauge.position[1];
	float scale = 1.0f;
	// Each pair holds the off frame and then the on frame, so offset 2 with the toggle on picks
	// first_frame + 3. Without art the value is -1 and only the words are drawn.
	const int frame = gauge.Toggle_frame.first_frame >= 0 ? gauge.Toggle_frame.first_frame + frame_offset + (on ? 1 : 0)
	                                                      : -1;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, gauge.base_w, gauge.base_h, &scale);
		set_preview_area(gauge.gauge_config_id, frame, x, y, scale);
	}
	gauge.setGaugeColor(HUD_C_NONE, config);
	if (frame >= 0) {
		gauge.renderBitmap(frame, x, y, scale, config);
	}
	// Applied after the bitmap, so a color of its own affects the two words and not the frame.
	if (on ? gauge.Use_on_color : gauge.Use_off_color) {
		gr_set_color_fast(on ? &gauge.On_color : &gauge.Off_color);
	}
	gauge.renderString(x + scaled(gauge.Auto_text_offsets[0], scale), y + scaled(gauge.Auto_text_offsets[1], scale),
	                   XSTR("auto", 1463), scale, config);
	gauge.renderString(x + scaled(word_offsets[0], scale), y + scaled(word_offsets[1], scale), word, scale, config);
}

} // namespace

HudGaugeAutoTarget::HudGaugeAutoTarget()
	: HudGauge(7, 14, false, false, Views_usual, 255, 255, 255)
{
}

void HudGaugeAutoTarget::initBitmaps(const char* fname)
{
	hud_frames_load(&Toggle_frame, fname);
}

HudGaugeAutoTarget* HudGaugeAutoTarget::initAutoTextOffsets(int x, int y)
{
	store(Auto_text_offsets, x, y);
	return this;
}

HudGaugeAutoTarget* HudGaugeAutoTarget::initTargetTextOffsets(int x, int y)
{
	store(Target_text_offsets, x, y);
	return this;
}

// Applies to the words while the toggle is on; -1 in any component leaves them in the gauge's
// color.
HudGaugeAutoTarget* HudGaugeAutoTarget::initOnColor(int r, int g, int b, int a)
{
	init_toggle_color(&On_color, &Use_on_color, r, g, b, a);
	return this;
}

HudGaugeAutoTarget* HudGaugeAutoTarget::initOffColor(int r, int g, int b, int a)
{
	init_toggle_color(&Off_color, &Use_off_color, r, g, b, a);
	return this;
}

void HudGaugeAutoTarget::pageIn()
{
	hud_frames_page_in(Toggle_frame);
}

void HudGaugeAutoTarget::render(float, bool config)
{
	// Offset 0 takes the first two frames of the animation.
	render_toggle(*this, config, 0, PLAYER_FLAGS_AUTO_TARGETING, XSTR("target", 1465), Target_text_offsets);
}

HudGaugeAutoSpeed::HudGaugeAutoSpeed()
	: HudGauge(6, 15, false, false, Views_usual, 255, 255, 255)
{
}

// The animation must hold at least four frames, because this toggle draws the third and fourth.
void HudGaugeAutoSpeed::initBitmaps(const char* fname)
{
	hud_frames_load(&Toggle_frame, fname);
}

HudGaugeAutoSpeed* HudGaugeAutoSpeed::initAutoTextOffsets(int x, int y)
{
	store(Auto_text_offsets, x, y);
	return this;
}

HudGaugeAutoSpeed* HudGaugeAutoSpeed::initSpeedTextOffsets(int x, int y)
{
	store(Speed_text_offsets, x, y);
	return this;
}

HudGaugeAutoSpeed* HudGaugeAutoSpeed::initOnColor(int r, int g, int b, int a)
{
	init_toggle_color(&On_color, &Use_on_color, r, g, b, a);
	return this;
}

HudGaugeAutoSpeed* HudGaugeAutoSpeed::initOffColor(int r, int g, int b, int a)
{
	init_toggle_color(&Off_color, &Use_off_color, r, g, b, a);
	return this;
}

void HudGaugeAutoSpeed::pageIn()
{
	hud_frames_page_in(Toggle_frame);
}

void HudGaugeAutoSpeed::render(float, bool config)
{
	// Offset 2 skips the targeting pair, so both toggles can be given the same animation.
	render_toggle(*this, config, 2, PLAYER_FLAGS_AUTO_MATCH, XSTR("speed", 1464), Speed_text_offsets);
}
