/*
 * Draws the player ship's damage list, with the hull line first and then the subsystems from
 * weakest to strongest. Outside config mode, render advances the blink clock, then buildLines
 * works out the text, colour and position of the lines, and render paints them between a top and a
 * bottom bitmap. The candidates come from collect_subsystems, which also records drops in strength
 * in a table by subsystem type that all gauges of this class share; a recorded drop makes the line
 * flash. In config mode fixed samples are used, and neither the ship nor the flash timers are
 * touched.
 */
#include "hud/hud_damage.h"

#include <cstring>

#include "bmpman/bmpman.h"
#include "globalincs/alphacolors.h"
#include "hud/hud.h"
#include "hud/hud_status.h"
#include "hud/hudconfig.h"
#include "hud/hudtarget.h"
#include "localization/localize.h"
#include "mission/missionparse.h"
#include "mission/missiontraining.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"

namespace {

hud_subsys_info Pl_hud_subsys_info[SUBSYSTEM_MAX];

// One candidate line of a render.
struct hud_subsys_damage {
	int str = 0;
	int type = 0;
	const char* name = nullptr;
};
constexpr int Max_damage_lines = SUBSYSTEM_MAX;

// Truncates toward zero, so 13 at scale 0.75 gives 9, not 10.
int scaled(int v, float scale)
{
	return static_cast<int>(static_cast<float>(v) * scale);
}

void load_frames(hud_frames* hf, const char* fname)
{
	// A failed load leaves first_frame negative, which pageIn and render test before they use the
	// bitmap.
	hf->first_frame = bm_load_animation(fname, &hf->num_frames);
	if (hf->first_frame < 0) {
		Warning(LOCATION, "Could not load in the ani: %s\n", fname);
	}
}

int collect_subsystems(bool config, hud_subsys_damage (&lines)[Max_damage_lines], bool always_display)
{
	if (config) {
		lines[0] = {75, SUBSYSTEM_COMMUNICATION, "Communications"};
		lines[1] = {50, SUBSYSTEM_ENGINE, "Engine"};
		lines[2] = {25, SUBSYSTEM_WEAPONS, "Weapons"};
		return 3;
	}
	int n = 0;
	for (ship_subsys& ss : Player_ship->subsys_list) {
		if (n >= Max_damage_lines) {
			break;
		}
		if (ss.system_info == nullptr) {
			continue;
		}
		const int type = ss.system_info->type;
		// Strength is asked for by type, while the integrity below belongs to this one subsystem,
		// so an intact one at 100 is still listed when its type is below full strength.
		const float strength = ship_get_subsystem_strength(Player_ship, type);
		if (!always_display && strength >= 1.0f) {
			continue;
		}
		// The fraction is cut to a whole percent: 3 of 400 hits gives 0, which the next test
		// raises to 1 while the type still has strength. Without max_hits the value is 1.
		int integrity = ss.max_hits > 0.0f ? static_cast<int>(ss.current_hits / ss.max_hits * 100.0f) : 1;
		if (integrity <= 0 && strength > 0.0f) {
			integrity = 1;
		}
		// buildLines asserts that the lowest percentage is not negative.
		integrity = std::max(integrity, 0);
		lines[n].str = integrity;
		lines[n].type = type;
		lines[n].name = ss.system_info->alt_dmg_sub_name[0] != '\0' ? ss.system_info->alt_dmg_sub_name
		                                                            : ship_subsys_get_name(&ss);
		if (type >= 0 && type < SUBSYSTEM_MAX) {
			hud_subsys_info& info = Pl_hud_subsys_info[type];
			// A drop below the strength last recorded for the type opens a flash window of 1800
			// ms, during which buildLines blinks the line.
			if (strength < info.last_str) {
				info.flash_duration_timestamp = _timestamp(1800);
			}
			info.last_str = strength;
		}
		++n;
	}
	return n;
}

// The name as the list shows it: the part after the last '|', else the target box's short form.
TQX_string shown_subsys_name(const char* name)
{
	if (const char* bar = strrchr(name, '|')) {
		return bar + 1;
	}
	char buf[NAME_LENGTH] = {};
	// The name is shortened in place, so this works on a copy; the zeroed last byte keeps a cut
	// name terminated.
	strncpy(buf, name, sizeof(buf) - 1);
	hud_targetbox_truncate_subsys_name(buf);
	return buf;
}

} // namespace

void hud_damage_popup_init()
{
	for (hud_subsys_info& info : Pl_hud_subsys_info) {
		// Starting from full strength makes the first recorded loss count as a drop.
		info.last_str = 1.0f;
		info.flash_duration_timestamp = TIMESTAMP::immediate();
	}
}

HudGaugeDamage::HudGaugeDamage() : HudGauge(4, 26, false, false, Hud_status_disabled_views, 255, 255, 255) {}

void HudGaugeDamage::initBitmaps(const char* fname_top, const char* fname_middle, const char* fname_bottom)
{
	load_frames(&damage_top, fname_top);
	load_frames(&damage_middle, fname_middle);
	load_frames(&damage_bottom, fname_bottom);
}

// Like the setters after it, this returns the gauge so that calls can be chained. Lengths are
// stored unscaled; buildLines and render apply the scale.
HudGaugeDamage* HudGaugeDamage::initHeaderOffsets(int x, int y)
{
	header_offsets[0] = x;
	header_offsets[1] = y;
	return this;
}

HudGaugeDamage* HudGaugeDamage::initHullIntegOffsets(int x, int y)
{
	hull_integ_offsets[0] = x;
	hull_integ_offsets[1] = y;
	return this;
}

HudGaugeDamage* HudGaugeDamage::initHullIntegValueOffsetX(int x)
{
	hull_integ_val_offset_x = x;
	return this;
}

HudGaugeDamage* HudGaugeDamage::initMiddleFrameStartOffsetY(int y)
{
	middle_frame_start_offset_y = y;
	return this;
}

HudGaugeDamage* HudGaugeDamage::initSubsysIntegStartOffsets(int x, int y)
{
	subsys_integ_start_offsets[0] = x;
	subsys_integ_start_offsets[1] = y;
	return this;
}

HudGaugeDamage* HudGaugeDamage::initSubsysIntegValueOffsetX(int x)
{
	subsys_integ_val_offset_x = x;
	return this;
}

HudGaugeDamage* HudGaugeDamage::initBottomBgOffset(int offset)
{
	bottom_bg_offset = offset;
	return this;
}

HudGaugeDamage* HudGaugeDamage::initLineHeight(int h)
{
	line_h = h;
	return this;
}

HudGaugeDamage* HudGaugeDamage::initDisplayValue(bool always)
{
	always_display = always;
	return this;
}

void HudGaugeDamage::initialize()
{
	Damage_flash_bright = false;
	Damage_flash_timer = _timestamp(1);
	next_flash = _timestamp(1);
	flash_status = false;
	HudGauge::initialize();
}

void HudGaugeDamage::pageIn()
{
	for (const hud_frames* f : {&damage_top, &damage_middle, &damage_bottom}) {
		if (f->first_frame >= 0) {
			bm_page_in_aabitmap(f->first_frame, f->num_frames);
		}
	}
}

TQX_vector<HudGaugeDamage::DamageInfo> HudGaugeDamage::buildLines(bool config, int x, int y, float scale)
{
	TQX_vector<DamageInfo> out;
	if (!config && Player_ship == nullptr) {
		return out;
	}
	hud_subsys_damage cand[Max_damage_lines];
	int remaining = collect_subsystems(config, cand, always_display);
	const bool any_subsystem = remaining > 0;

	int sx = x + scaled(subsys_integ_start_offsets[0], scale);
	int sy = y + scaled(subsys_integ_start_offsets[1], scale);
	const int bx = x;
	int by = y + scaled(middle_frame_start_offset_y, scale);

	TQX_vector<DamageInfo> subsystems;
	while (remaining > 0) {
		// Each pass takes the weakest remaining candidate, the first one on a tie. The config
		// samples 75, 50 and 25 come out as Weapons, Engine, Communications.
		int best_index = -1;
		int best_str = 1000;
		for (int i = 0; i < remaining; ++i) {
			if (cand[i].str < best_str) {
				best_str = cand[i].str;
				best_index = i;
			}
		}
		Assertion(best_index >= 0, "best_index >= 0");
		Assertion(best_str >= 0, "best_str >= 0");
		const hud_subsys_damage& pick = cand[best_index];

		DamageInfo line;
		line.draw_background = true;
		line.background_x = bx;
		line.background_y = by;
		if (!config && pick.type >= 0 && pick.type < SUBSYSTEM_MAX &&
		    !timestamp_elapsed(Pl_hud_subsys_info[pick.type].flash_duration_timestamp)) {
			// The blink phase belongs to the gauge, not the line: the first flashing line to find
			// the 100 ms over flips it, and the others follow.
			if (timestamp_elapsed(next_flash)) {
				flash_status = !flash_status;
				next_flash = _timestamp(100);
			}
			if (flash_status) {
				// Seven steps above the player's brightness, capped at 15, the last index of the
				// 16 HUD colours: 6 gives 13, 10 gives 15.
				line.bright_index = std::min(15, HUD_color_alpha + 7);
			}
		}
		if (pick.str < 30) {
			line.color_override = pick.str <= 0 && Damage_flash_bright ? &Color_bright_red : &Color_red;
		}
		line.name = shown_subsys_name(pick.name);
		line.strength = pick.str;

		char value[32];
		snprintf(value, sizeof(value), XSTR("%d%%", 219), pick.str);
		hud_num_make_mono(value, font_num);
		int w = 0;
		gr_get_string_size(&w, nullptr, value, scale);
		// Subtracting the text width puts the right edge at the offset, so 5% and 100% line up on
		// the right.
		line.value_x = x + scaled(subsys_integ_val_offset_x, scale) - w;
		line.value_y = sy;
		line.name_x = sx;
		line.name_y = sy;
		subsystems.push_back(std::move(line));

		by += scaled(line_h, scale);
		sy += scaled(line_h, scale);
		// The last candidate fills the freed slot. pick refers to that slot, so this must come
		// after its last use.
		cand[best_index] = cand[remaining - 1];
		--remaining;
	}

	const int hull =
	    config ? 100 : static_cast<int>(hud_get_target_strength(Player_obj, nullptr, nullptr) * 100.0f);
	// With an intact hull and no subsystem listed the result stays empty, and render then draws
	// nothing, not even the frame.
	if (config || always_display || hull < 100 || any_subsystem) {
		DamageInfo line;
		line.name = XSTR("Hull Integrity", 220);
		// A hull at 0.4 percent truncates to 0 but is shown as 1%.
		line.strength = hull <= 0 ? 1 : hull;
		if (hull < 30) {
			line.color_override = &Color_red;
		}
		char value[32];
		snprintf(value, sizeof(value), XSTR("%d%%", 219), line.strength);
		hud_num_make_mono(value, font_num);
		int w = 0;
		gr_get_string_size(&w, nullptr, value, scale);
		line.name_x = x + scaled(hull_integ_offsets[0], scale);
		line.name_y = y + scaled(hull_integ_offsets[1], scale);
		line.value_x = x + scaled(hull_integ_val_offset_x, scale) - w;
		line.value_y = line.name_y;
		out.push_back(std::move(line));
	}
	for (DamageInfo& line : subsystems) {
		out.push_back(std::move(line));
	}
	return out;
}

void HudGaugeDamage::render(float, bool config)
{
	// The top bitmap is required for drawing, while a missing middle or bottom one is just left
	// out.
	if (damage_top.first_frame < 0) {
		return;
	}
	if (!config) {
		if (is_training_mission() && Training_message_visible) {
			return;
		}
		if (timestamp_elapsed(Damage_flash_timer)) {
			Damage_flash_timer = _timestamp(150);
			Damage_flash_bright = !Damage_flash_bright;
		}
	}
	int x = position[0];
	int y = position[1];
	float scale = 1.0f;
	if (config) {
		hud_config_convert_coord_sys(&x, &y, base_w, base_h, &scale);
	}
	const TQX_vector<DamageInfo> lines = buildLines(config, x, y, scale);
	if (lines.empty()) {
		return;
	}

	setGaugeColor(HUD_C_NONE, config);
	renderBitmap(damage_top.first_frame, x, y, scale, config);
	renderString(x + scaled(header_offsets[0], scale), y + scaled(header_offsets[1], scale), XSTR("damage", 218),
	             scale, config);
	// With no subsystem rows, the bottom bitmap is placed from where the first row would have
	// started.
	int last_bx = x;
	int last_by = y + scaled(middle_frame_start_offset_y, scale);
	for (const DamageInfo& line : lines) {
		if (line.draw_background) {
			if (damage_middle.first_frame >= 0) {
				renderBitmap(damage_middle.first_frame, line.background_x, line.background_y, scale, config);
			}
			last_bx = line.background_x;
			// Uses the same truncated line height as buildLines, so the bottom bitmap follows the
			// last row without a rounding gap.
			last_by = line.background_y + scaled(line_h, scale);
		}
		// A colour override wins over the flash brightness, but config mode ignores it and keeps
		// the gauge's own colour.
		if (config || line.color_override == nullptr) {
			setGaugeColor(line.bright_index, config);
		} else {
			gr_set_color_fast(line.color_override);
		}
		renderString(line.name_x, line.name_y, line.name.c_str(), scale, config);
		char value[32];
		snprintf(value, sizeof(value), XSTR("%d%%", 219), line.strength);
		hud_num_make_mono(value, font_num);
		renderString(line.value_x, line.value_y, value, scale, config);
		setGaugeColor(HUD_C_NONE, config);
	}
	setGaugeColor(HUD_C_NONE, config);
	if (damage_bottom.first_frame >= 0) {
		renderBitmap(damage_bottom.first_frame, last_bx, last_by + scaled(bottom_bg_offset, scale), scale, config);
	}
	if (config) {
		int tw = 0;
		int bh = 0;
		bm_get_info(damage_top.first_frame, &tw);
		if (damage_bottom.first_frame >= 0) {
			bm_get_info(damage_bottom.first_frame, nullptr, &bh);
		}
		// The mouse area reaches from the top bitmap's upper edge to the bottom bitmap's lower
		// edge, so it grows with the rows drawn.
		hud_config_set_mouse_coords(gauge_config_id, x, x + scaled(tw, scale), y,
		                            last_by + scaled(bottom_bg_offset + bh, scale));
	}
}
