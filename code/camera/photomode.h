#pragma once

// Photo mode: time all but stopped, a free camera flown with the flight controls, a few screen
// filters and an overlay that stays out of screenshots. The frame, key and level hooks the rest
// of the engine calls are declared in playerman/playercontrol.h.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "scripting/hook_api.h"

#include <memory>

enum class photo_mode_param_type { INT_RANGE = 0, BOOL_TOGGLE = 1 };
enum class photo_mode_param_role { NONE = 0, GRID_OVERLAY = 1, POST_EFFECT = 2 };

// One adjustable entry of the panel.
struct photo_mode_param {
	TQX_string label;
	int xstr_id = -1;
	photo_mode_param_type type = photo_mode_param_type::INT_RANGE;
	photo_mode_param_role role = photo_mode_param_role::NONE;
	TQX_string effect_name;
	int effect_idx = -1;
	int min_val = 0;
	int max_val = 0;
	int value = 0;
	int saved_value = 0;
	bool bool_value = false;
};

// A post effect as it was on entry.
struct photo_mode_post_effect_state {
	TQX_string name;
	float intensity = 0.0f;
	vec3d rgb = vmd_zero_vector;
	int effect_idx = -1;
};

extern TQX_vector<photo_mode_param> Photo_mode_params;
extern TQX_vector<photo_mode_post_effect_state> Photo_mode_saved_post_effects;
extern int Photo_mode_selected_parameter;
extern int Photo_mode_panel_width;
extern int Photo_mode_panel_padding_w;

// Seconds of real time: the camera turns this many radians at full input and moves this far.
constexpr float PHOTO_MODE_TIME_COMPRESSION = 0.01f;
constexpr float PHOTO_MODE_TURN_RATE = PI_2;
constexpr float PHOTO_MODE_MOVE_SPEED = 90.0f;
constexpr float PHOTO_MODE_AFTERBURNER_FACTOR = 6.0f;

void game_toggle_photo_mode();
void game_cycle_photo_mode_filter(int direction);
void game_adjust_photo_mode_filter_parameter(int delta);
void game_reset_photo_mode_filters();
bool game_get_photo_mode_allowed();

void photo_mode_capture_post_effect_state();
void photo_mode_apply_saved_post_effect_state(bool clear_saved_state);
// The 0..200 value that reproduces the saved intensity of that effect; 100 when nothing was saved.
int photo_mode_get_saved_post_effect_value(int effect_idx);
void photo_mode_sync_parameter_values_from_saved_state();
void photo_mode_apply_parameter_values();

// Both bindings of an action as the panel shows them; "Unbound" when it has none.
TQX_string format_photo_mode_keybind(int action);
void photo_mode_compute_hud_layout();

namespace scripting {
namespace hooks {
extern const std::shared_ptr<Hook<>> OnPhotoModeStarted;
extern const std::shared_ptr<Hook<>> OnPhotoModeEnded;
} // namespace hooks
} // namespace scripting
