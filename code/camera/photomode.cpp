// Photo mode: entry and exit, the free camera step, the screen filters and the overlay panel.

#include "camera/photomode.h"

#include "camera/camera.h"
#include "controlconfig/controlsconfig.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/alphacolors.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/post_processing.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mission/missionmessage.h"
#include "object/object.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"
#include "scripting/hook_api.h"
#include "sound/audiostr.h"
#include "vantor2/vantor2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace scripting {
namespace hooks {
// Slows the mission almost to a stop while the player flies a detached camera, tunes post effects
// and reads an overlay panel. Entry stores the time compression, its lock and the effect strengths
// before changing them, and leaving puts them back. Key actions edit Photo_mode_params, which
// feeds both the post processor and the panel. The frame step and the panel drawing each end the
// mode once it is no longer allowed.
const std::shared_ptr<Hook<>> OnPhotoModeStarted = Hook<>::Factory(
	"On Photo Mode Started",
	"Invoked when Photo Mode is enabled.",
	{});
const std::shared_ptr<Hook<>> OnPhotoModeEnded = Hook<>::Factory(
	"On Photo Mode Ended",
	"Invoked when Photo Mode is disabled.",
	{});
} // namespace hooks
} // namespace scripting

namespace {

// Builds a filter entry with range 0 to 200 and neutral value 100. Its effect_idx stays -1 until
// photo_mode_capture_post_effect_state looks the name up.
photo_mode_param range_param(const char* label, int xstr_id, const char* effect)
{
	photo_mode_param p;
	p.label = label;
	p.xstr_id = xstr_id;
	p.type = photo_mode_param_type::INT_RANGE;
	p.role = photo_mode_param_role::POST_EFFECT;
	p.effect_name = effect;
	p.min_val = 0;
	p.max_val = 200;
	p.value = 100;
	p.saved_value = 100;
	return p;
}

// List order is both the order of the panel rows and that of the previous/next selection. The grid
// has no post effect behind it; the overlay reads its bool_value directly.
TQX_vector<photo_mode_param> default_params()
{
	photo_mode_param grid;
	grid.label = "Grid";
	grid.xstr_id = 1906;
	grid.type = photo_mode_param_type::BOOL_TOGGLE;
	grid.role = photo_mode_param_role::GRID_OVERLAY;
	return {grid, range_param("Saturation", 1903, "saturation"), range_param("Brightness", 1904, "brightness"),
	        range_param("Contrast", 1905, "contrast")};
}

bool Photo_mode_active = false;
bool Photo_mode_allowed = true;
camid Photo_mode_id;
// Fixed point with 16 fractional bits, so 65536 means 1.0.
fix Photo_mode_saved_time_compression = 65536;
bool Photo_mode_saved_lock_state = false;
bool Photo_mode_audio_paused = false;
bool Photo_mode_screenshot_queued_this_frame = false;

float fix_to_float(fix f)
{
	return static_cast<float>(f) / 65536.0f;
}

bool is_multiplayer()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

const char* param_label(const photo_mode_param& p)
{
	return XSTR(p.label.c_str(), p.xstr_id);
}

// The held share of a continuous action since it was last asked, as a -1..1 input.
float held(int plus, int minus)
{
	return check_control_timef(plus) - check_control_timef(minus);
}

struct control_line {
	const char* format;
	int xstr_id;
	int action;
};
// Measuring and drawing both walk this table, so a new row is measured automatically. The panel
// height counts these six rows inside its constant 15, which must grow with the table.
const control_line Control_lines[] = {
    {"Toggle: %s", 1894, TOGGLE_PHOTO_MODE},
    {"Previous Filter: %s", 1895, PHOTO_MODE_FILTER_PREV},
    {"Next Filter: %s", 1896, PHOTO_MODE_FILTER_NEXT},
    {"Reset Filters: %s", 1897, PHOTO_MODE_FILTER_RESET},
    {"Decrease Parameter: %s", 1898, PHOTO_MODE_PARAM_DECREASE},
    {"Increase Parameter: %s", 1899, PHOTO_MODE_PARAM_INCREASE},
};

// Changes only the list and the selection and sends nothing to the post processor. leave() depends
// on that, having just restored the earlier effects.
void reset_params_to_neutral()
{
	for (auto& p : Photo_mode_params) {
		if (p.type == photo_mode_param_type::INT_RANGE) {
			p.value = 100;
			p.saved_value = 100;
		} else {
			p.bool_value = false;
		}
	}
	Photo_mode_selected_parameter = 0;
}

int text_width(const char* text)
{
	int w = 0;
	gr_get_string_size(&w, nullptr, text, 1.0f);
	return w;
}

void enter()
{
	// A refusal returns silently with nothing changed, so callers learn the outcome from
	// game_is_photo_mode_active.
	if (!game_get_photo_mode_allowed() || Player_obj == nullptr || !(Game_mode & GM_IN_MISSION) ||
	    Time_compression_locked || Player_obj->type != OBJ_SHIP) {
		return;
	}
	Photo_mode_saved_time_compression = Game_time_compression;
	Photo_mode_saved_lock_state = Time_compression_locked;

	// Starting at the current eye keeps the view from jumping. The camera is made before time,
	// effects or audio are touched, so a failure only has to drop the camera and clear its id.
	Photo_mode_id = cam_create("Photo Mode", &Eye_position, &Eye_matrix);
	if (!Photo_mode_id.isValid() || !cam_set_camera(Photo_mode_id)) {
		cam_delete(Photo_mode_id);
		Photo_mode_id = camid();
		return;
	}

	set_time_compression(PHOTO_MODE_TIME_COMPRESSION);
	// A locked compression skips the frame's step towards the desired value; take it now.
	Game_time_compression = Desired_time_compression;
	lock_time_compression(true);

	// The order matters: capture finds each effect's index, sync turns the captured strengths into
	// panel values through it, and apply sends those values out. The layout is computed once per
	// entry, so a key rebound later affects the panel width only at the next entry.
	photo_mode_capture_post_effect_state();
	photo_mode_sync_parameter_values_from_saved_state();
	photo_mode_apply_parameter_values();
	photo_mode_compute_hud_layout();

	audiostream_pause_all();
	message_pause_all();
	Photo_mode_audio_paused = true;

	// The flag is set before the hook runs, so a script that asks already sees the mode as active.
	Photo_mode_active = true;
	mprintf(("Photo Mode enabled.\n"));
	if (scripting::hooks::OnPhotoModeStarted->isActive()) {
		scripting::hooks::OnPhotoModeStarted->run();
	}
}

void leave()
{
	cam_reset_camera();
	cam_delete(Photo_mode_id);
	Photo_mode_id = camid();

	set_time_compression(fix_to_float(Photo_mode_saved_time_compression));
	Game_time_compression = Desired_time_compression;
	lock_time_compression(Photo_mode_saved_lock_state);

	if (Photo_mode_audio_paused) {
		audiostream_unpause_all();
		message_resume_all();
		Photo_mode_audio_paused = false;
	}

	// Passing true drops the snapshot after it is written back. The neutral reset is not followed
	// by an apply, which would overwrite the restored strengths with 100.
	photo_mode_apply_saved_post_effect_state(true);
	reset_params_to_neutral();

	Photo_mode_active = false;
	mprintf(("Photo Mode disabled.\n"));
	if (scripting::hooks::OnPhotoModeEnded->isActive()) {
		scripting::hooks::OnPhotoModeEnded->run();
	}
}

} // namespace

TQX_vector<photo_mode_param> Photo_mode_params = default_params();
TQX_vector<photo_mode_post_effect_state> Photo_mode_saved_post_effects;
int Photo_mode_selected_parameter = 0;
int Photo_mode_panel_width = 0;
int Photo_mode_panel_padding_w = 0;

bool game_is_photo_mode_active()
{
	return Photo_mode_active;
}

bool game_get_photo_mode_allowed()
{
	return Photo_mode_allowed && !is_multiplayer();
}

void game_set_photo_mode_allowed(bool allowed)
{
	// Multiplayer is folded into the stored flag: allowing the mode during a multiplayer game
	// stores false, and a later call is needed to allow it. Withdrawing permission ends a running
	// mode at once.
	Photo_mode_allowed = allowed && !is_multiplayer();
	if (!Photo_mode_allowed && Photo_mode_active) {
		photo_mode_set_active(false);
	}
}

void photo_mode_set_active(bool active)
{
	// Ignoring a request for the present state keeps a second entry from overwriting the saved
	// values with those of photo mode itself.
	if (active == Photo_mode_active) {
		return;
	}
	if (active) {
		enter();
	} else {
		leave();
	}
}

void game_toggle_photo_mode()
{
	photo_mode_set_active(!Photo_mode_active);
}

void game_cycle_photo_mode_filter(int direction)
{
	if (!Photo_mode_active) {
		return;
	}
	// Selection stops at the ends instead of wrapping: with four entries last is 3, so next on 3
	// stays on 3.
	const int last = static_cast<int>(Photo_mode_params.size()) - 1;
	Photo_mode_selected_parameter = std::clamp(Photo_mode_selected_parameter + direction, 0, last);
}

void game_adjust_photo_mode_filter_parameter(int delta)
{
	if (!Photo_mode_active || Photo_mode_params.empty()) {
		return;
	}
	photo_mode_param& p = Photo_mode_params[static_cast<size_t>(Photo_mode_selected_parameter)];
	// A switch follows the sign of delta rather than flipping: increase turns it on, decrease
	// turns it off, and repeating either changes nothing.
	if (p.type == photo_mode_param_type::BOOL_TOGGLE) {
		p.bool_value = delta > 0;
		return;
	}
	p.value = std::clamp(p.value + delta, p.min_val, p.max_val);
	photo_mode_apply_parameter_values();
}

void game_reset_photo_mode_filters()
{
	if (!Photo_mode_active) {
		return;
	}
	for (auto& p : Photo_mode_params) {
		if (p.type == photo_mode_param_type::INT_RANGE) {
			// Goes back to the strength found on entry, not to the neutral 100: if saturation was
			// 60 on entry, it becomes 60 again.
			p.value = p.saved_value;
		} else {
			p.bool_value = false;
		}
	}
	photo_mode_apply_parameter_values();
}

void photo_mode_key(int action)
{
	switch (action) {
	case TOGGLE_PHOTO_MODE:
		game_toggle_photo_mode();
		break;
	case PHOTO_MODE_FILTER_PREV:
		game_cycle_photo_mode_filter(-1);
		break;
	case PHOTO_MODE_FILTER_NEXT:
		game_cycle_photo_mode_filter(1);
		break;
	case PHOTO_MODE_FILTER_RESET:
		game_reset_photo_mode_filters();
		break;
	case PHOTO_MODE_PARAM_DECREASE:
		game_adjust_photo_mode_filter_parameter(-1);
		break;
	case PHOTO_MODE_PARAM_INCREASE:
		game_adjust_photo_mode_filter_parameter(1);
		break;
	default:
		break;
	}
}

void photo_mode_do_frame(float frame_time)
{
	if (!Photo_mode_active || !Photo_mode_id.isValid()) {
		return;
	}
	camera* cam = Photo_mode_id.getCamera();
	// The id can outlive its camera, and permission can be lost during the mode. Both go through
	// the normal exit, so that time, sound and effects are restored.
	if (!game_get_photo_mode_allowed() || cam == nullptr) {
		photo_mode_set_active(false);
		return;
	}
	vec3d pos;
	matrix orient;
	cam->get_info(&pos, &orient);

	int axis[5] = {};
	control_get_axes_readings(axis, frame_time);
	// Keys and stick are added and then clamped, so using both cannot turn faster than full input.
	// Axis readings are scaled down by 65536; pitch and bank subtract theirs because the axis sign
	// runs opposite to that of the key pair.
	const float pitch = std::clamp(held(PITCH_FORWARD, PITCH_BACK) - axis[1] / 65536.0f, -1.0f, 1.0f);
	const float heading = std::clamp(held(YAW_RIGHT, YAW_LEFT) + axis[0] / 65536.0f, -1.0f, 1.0f);
	const float bank = std::clamp(held(BANK_LEFT, BANK_RIGHT) - axis[2] / 65536.0f, -1.0f, 1.0f);

	const float turn = PHOTO_MODE_TURN_RATE * frame_time;
	const angles delta = {pitch * turn, bank * turn, heading * turn};
	matrix rot;
	vm_angles_2_matrix(&rot, &delta);
	matrix turned;
	// Applying the small turn to the present orientation turns the camera about its own axes. The
	// result is the next frame's starting point, so vm_fix_matrix makes it orthogonal again before
	// rounding errors pile up.
	vm_matrix_x_matrix(&turned, &orient, &rot);
	vm_fix_matrix(&turned);

	float speed = PHOTO_MODE_MOVE_SPEED;
	if (check_control(AFTERBURNER)) {
		speed *= PHOTO_MODE_AFTERBURNER_FACTOR;
	}
	// Movement follows the axes as they are after this frame's turn. At speed 90 and a frame of
	// 0.02 seconds, full forward moves 1.8 units, or 10.8 with the afterburner factor of 6.
	const float forward = std::clamp(held(FORWARD_THRUST, REVERSE_THRUST), -1.0f, 1.0f);
	const float right = std::clamp(held(RIGHT_SLIDE_THRUST, LEFT_SLIDE_THRUST), -1.0f, 1.0f);
	const float up = std::clamp(held(UP_SLIDE_THRUST, DOWN_SLIDE_THRUST), -1.0f, 1.0f);
	vm_vec_scale_add2(&pos, &turned.vec.fvec, forward * speed * frame_time);
	vm_vec_scale_add2(&pos, &turned.vec.rvec, right * speed * frame_time);
	vm_vec_scale_add2(&pos, &turned.vec.uvec, up * speed * frame_time);

	cam->set_rotation(&turned, 0.0f, 0.0f, 0.0f);
	cam->set_position(&pos, 0.0f, 0.0f, 0.0f, 0.0f);
}

void photo_mode_capture_post_effect_state()
{
	// The snapshot takes in each effect the post processor lists, not just those with a filter,
	// because leaving writes them all back. Clearing first leaves it empty when there is no post
	// processor.
	Photo_mode_saved_post_effects.clear();
	if (graphics::Post_processing_manager == nullptr) {
		return;
	}
	const auto& effects = graphics::Post_processing_manager->getPostEffects();
	for (size_t i = 0; i < effects.size(); ++i) {
		photo_mode_post_effect_state s;
		s.name = effects[i].name;
		s.intensity = effects[i].intensity;
		s.rgb = effects[i].rgb;
		s.effect_idx = static_cast<int>(i);
		Photo_mode_saved_post_effects.push_back(std::move(s));
	}
	for (auto& p : Photo_mode_params) {
		// Indices are looked up afresh on each entry, ignoring case, and the first match wins. An
		// effect that is not found keeps -1, which later yields the value 100.
		p.effect_idx = -1;
		if (p.role != photo_mode_param_role::POST_EFFECT) {
			continue;
		}
		for (size_t i = 0; i < effects.size(); ++i) {
			if (!stricmp(effects[i].name.c_str(), p.effect_name.c_str())) {
				p.effect_idx = static_cast<int>(i);
				break;
			}
		}
	}
}

int photo_mode_get_saved_post_effect_value(int effect_idx)
{
	if (effect_idx < 0 || graphics::Post_processing_manager == nullptr) {
		return 100;
	}
	const auto& effects = graphics::Post_processing_manager->getPostEffects();
	if (static_cast<size_t>(effect_idx) >= effects.size()) {
		return 100;
	}
	for (const auto& s : Photo_mode_saved_post_effects) {
		if (s.effect_idx == effect_idx) {
			const post_effect_t& e = effects[static_cast<size_t>(effect_idx)];
			// Inverts intensity = value / div + add. With add 0 and div 100, an intensity of 1.25
			// gives 125. Rounding keeps a float result such as 124.9999 from being cut to 124.
			return static_cast<int>(std::lround((s.intensity - e.add) * e.div));
		}
	}
	return 100;
}

void photo_mode_sync_parameter_values_from_saved_state()
{
	for (auto& p : Photo_mode_params) {
		if (p.role == photo_mode_param_role::POST_EFFECT) {
			p.value = photo_mode_get_saved_post_effect_value(p.effect_idx);
			p.saved_value = p.value;
		} else if (p.type == photo_mode_param_type::BOOL_TOGGLE) {
			p.bool_value = false;
		}
	}
	Photo_mode_selected_parameter = 0;
}

void photo_mode_apply_parameter_values()
{
	if (!gr_screen.gf_post_process_set_effect) {
		return;
	}
	for (const auto& p : Photo_mode_params) {
		if (p.role == photo_mode_param_role::POST_EFFECT) {
			gr_screen.gf_post_process_set_effect(p.effect_name.c_str(), p.value, nullptr);
		}
	}
}

void photo_mode_apply_saved_post_effect_state(bool clear_saved_state)
{
	if (graphics::Post_processing_manager != nullptr && gr_screen.gf_post_process_set_effect) {
		const size_t n = graphics::Post_processing_manager->getPostEffects().size();
		for (const auto& s : Photo_mode_saved_post_effects) {
			if (s.effect_idx >= 0 && static_cast<size_t>(s.effect_idx) < n) {
				gr_screen.gf_post_process_set_effect(s.name.c_str(), photo_mode_get_saved_post_effect_value(s.effect_idx),
				                                     &s.rgb);
			}
		}
	}
	// The snapshot may be emptied only after the loop, which walks it and also has
	// photo_mode_get_saved_post_effect_value search it for each strength.
	if (clear_saved_state) {
		Photo_mode_saved_post_effects.clear();
	}
}

TQX_string format_photo_mode_keybind(int action)
{
	if (action < 0 || static_cast<size_t>(action) >= Control_config.size()) {
		return XSTR("Unbound", 1907);
	}
	const CCI& item = Control_config[static_cast<size_t>(action)];
	if (item.first.empty() && item.second.empty()) {
		return XSTR("Unbound", 1907);
	}
	if (item.second.empty()) {
		return item.first.textify();
	}
	if (item.first.empty()) {
		return item.second.textify();
	}
	return item.first.textify() + " / " + item.second.textify();
}

// Takes the widest measured line and derives padding and width from it: 300 pixels give padding 30
// and width 360. Font 0 must match the font used for drawing; the caller's font is put back at the
// end.
void photo_mode_compute_hud_layout()
{
	const int old_font = font::get_current_fontnum();
	font::set_font(0);
	char line[512];
	int widest = 0;
	const auto measure = [&widest](const char* text) { widest = std::max(widest, text_width(text)); };
	measure(XSTR("Photo Mode", 1892));
	measure(XSTR("Controls", 1893));
	measure(XSTR("Status", 1900));
	measure(XSTR("Effects", 1914));
	for (const auto& c : Control_lines) {
		snprintf(line, sizeof(line), XSTR(c.format, c.xstr_id), format_photo_mode_keybind(c.action).c_str());
		measure(line);
	}
	// Long sample numbers are measured in place of live ones, so the panel keeps its width while
	// speed and position change.
	snprintf(line, sizeof(line), XSTR("Time Compression: %.2fx", 1901), 64.0);
	measure(line);
	snprintf(line, sizeof(line), XSTR("Cam Pos: X %.1f  Y %.1f  Z %.1f", 1902), -99999.9, -99999.9, -99999.9);
	measure(line);
	for (const auto& p : Photo_mode_params) {
		if (p.type == photo_mode_param_type::BOOL_TOGGLE) {
			snprintf(line, sizeof(line), "%s: %s", param_label(p), XSTR("Off", 1286));
		} else {
			snprintf(line, sizeof(line), "%s: %d", param_label(p), p.max_val);
		}
		measure(line);
	}
	Photo_mode_panel_padding_w = widest / 10;
	Photo_mode_panel_width = widest + 2 * Photo_mode_panel_padding_w;
	font::set_font(old_font);
}

void photo_mode_set_screenshot_queued_flag()
{
	Photo_mode_screenshot_queued_this_frame = true;
}

void photo_mode_clear_screenshot_queued_flag()
{
	Photo_mode_screenshot_queued_this_frame = false;
}

void photo_mode_maybe_render_hud()
{
	// A frame meant for a screenshot leaves out both panel and grid. The queued flag holds until
	// photo_mode_clear_screenshot_queued_flag is called.
	if (!Photo_mode_active || Photo_mode_screenshot_queued_this_frame || gr_is_screenshot_requested()) {
		return;
	}
	if (!game_get_photo_mode_allowed()) {
		photo_mode_set_active(false);
		return;
	}
	camera* cam = Photo_mode_id.getCamera();
	if (cam == nullptr) {
		return;
	}
	vec3d pos;
	cam->get_info(&pos, nullptr);

	const int old_font = font::get_current_fontnum();
	gr_set_color_fast(&Color_silver);
	font::set_font(0);
	const int L = gr_get_font_height();
	const int pad_h = L / 2;
	// The 15 fixed rows are the title, three headings, six control lines, two status lines and
	// three blank rows; half a line of padding goes above and below. With four entries and a font
	// height of 10 this is 190 + 10 = 200. Another put() or blank row below means changing the 15.
	const int panel_h = L * (static_cast<int>(Photo_mode_params.size()) + 15) + 2 * (L / 2);
	const int cx = gr_screen.center_offset_x;
	const int cy = gr_screen.center_offset_y;
	const int cw = gr_screen.center_w;
	const int ch = gr_screen.center_h;
	const int x = cx + cw / 4;
	const int y = cy + ch - panel_h - ch / 6;
	const int w = Photo_mode_panel_width;

	gr_line(x, y, x + w, y, GR_RESIZE_NONE);
	gr_line(x, y + panel_h, x + w, y + panel_h, GR_RESIZE_NONE);
	gr_line(x, y, x, y + panel_h, GR_RESIZE_NONE);
	gr_line(x + w, y, x + w, y + panel_h, GR_RESIZE_NONE);
	const int sep = y + L + pad_h + 1;
	gr_line(x, sep, x + w, sep, GR_RESIZE_NONE);

	for (const auto& p : Photo_mode_params) {
		if (p.role == photo_mode_param_role::GRID_OVERLAY && p.bool_value) {
			for (int i = 1; i <= 2; ++i) {
				// Lines at one and two thirds of the view. Multiplying before dividing loses less:
				// a width of 1001 gives 333 and 667.
				gr_line(cx + cw * i / 3, cy, cx + cw * i / 3, cy + ch, GR_RESIZE_NONE);
				gr_line(cx, cy + ch * i / 3, cx + cw, cy + ch * i / 3, GR_RESIZE_NONE);
			}
		}
	}

	const int tx = x + Photo_mode_panel_padding_w;
	int ty = y + pad_h;
	char line[512];
	// Moves ty down a row after drawing, so rows follow the order of the calls and a bare ty += L
	// leaves a blank one.
	const auto put = [&](const char* text) {
		gr_string(tx, ty, text, GR_RESIZE_NONE);
		ty += L;
	};
	put(XSTR("Photo Mode", 1892));
	ty += L;
	put(XSTR("Controls", 1893));
	for (const auto& c : Control_lines) {
		snprintf(line, sizeof(line), XSTR(c.format, c.xstr_id), format_photo_mode_keybind(c.action).c_str());
		put(line);
	}
	ty += L;
	put(XSTR("Status", 1900));
	snprintf(line, sizeof(line), XSTR("Time Compression: %.2fx", 1901), static_cast<double>(fix_to_float(Game_time_compression)));
	put(line);
	snprintf(line, sizeof(line), XSTR("Cam Pos: X %.1f  Y %.1f  Z %.1f", 1902), static_cast<double>(pos.xyz.x),
	         static_cast<double>(pos.xyz.y), static_cast<double>(pos.xyz.z));
	put(line);
	ty += L;
	put(XSTR("Effects", 1914));
	for (size_t i = 0; i < Photo_mode_params.size(); ++i) {
		const photo_mode_param& p = Photo_mode_params[i];
		if (p.type == photo_mode_param_type::BOOL_TOGGLE) {
			snprintf(line, sizeof(line), "%s: %s", param_label(p),
			         p.bool_value ? XSTR("On", 1285) : XSTR("Off", 1286));
		} else {
			snprintf(line, sizeof(line), "%s: %d", param_label(p), p.value);
		}
		// The colour is set for each row, so the selected entry's highlight does not carry over to
		// the next.
		gr_set_color_fast(static_cast<int>(i) == Photo_mode_selected_parameter ? &Color_bright_white : &Color_silver);
		put(line);
	}
	font::set_font(old_font);
}
