/*
 * Turns raw keyboard, mouse and joystick state into action results, both digital and analog.
 * Digital checks go through check_control, which asks check_control_used whether a bound input is
 * active, applies Ignored_keys, and lets a Lua override veto continuous actions. control_used
 * records the use and fires the action hook, sharing digital_used and continuous_ongoing in
 * Control_config with the checks. Analog values come from control_get_axes_readings, which sums
 * both bindings of five axis actions and offers each total to Lua. Lua answers for continuous
 * actions are cached, so control_reset_lua_cache has to run between frames.
 */
#include "controlconfig/controlsconfig.h"

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "hud/hud.h"
#include "io/joy.h"
#include "io/key.h"
#include "io/mouse.h"
#include "network/multi.h"
#include "playerman/playercontrol.h"
#include "scripting/lua/LuaFunction.h"
#include "scripting/scripting.h"
#include "controlconfig/control_hooks.h"

#include <bitset>
#include <cmath>
#include <cstdlib>

// Per action: a positive value swallows that many uses, while a negative value suppresses the
// action until something changes it, since check_control only counts down from above zero.
int Ignored_keys[CCFG_MAX] = {};
int Control_check_count = 0;
bool Show_controls_info = false;

using ActionHook = scripting::Hook<scripting::hooks::ControlActionConditions>;

const std::shared_ptr<ActionHook> OnActionHook = ActionHook::Factory(
	"On Action",
	"Invoked whenever a user action was invoked through control input.",
	{{"Action", "string", "The name of the action that was executed."}});
const std::shared_ptr<ActionHook> OnActionStoppedHook = ActionHook::Factory(
	"On Action Stopped",
	"Invoked whenever a user action is no longer invoked through control input.",
	{{"Action", "string", "The name of the action that was stopped."}});

namespace {

// One enabled flag governs both functions, so the hook and the override of an action are switched
// on and off together.
struct LuaHook {
	bool enabled = false;
	luacpp::LuaFunction hook;
	luacpp::LuaFunction override;
};
std::map<IoActionId, LuaHook> Lua_hooks;

// Continuous actions ask their override script once a frame, however often they are tested.
class controls_lua_override_cache {
  public:
	void reset()
	{
		lua_was_called.reset();
		lua_override_cache.reset();
	}
	// Separates "not asked yet" from "asked and answered false", which the override bit alone
	// could not do. Ids index the bitsets directly, so control_run_lua rejects invalid ones
	// beforehand.
	bool isCached(IoActionId id) const { return lua_was_called[id]; }
	bool operator[](IoActionId id) const
	{
		Assertion(isCached(id),
		          "A lua override check for IoActionId %d's hook was requested, but the hook hasn't been cached.",
		          static_cast<int>(id));
		return lua_override_cache[id];
	}
	void emplace(IoActionId id, bool override)
	{
		lua_was_called[id] = true;
		lua_override_cache[id] = override;
	}

  private:
	std::bitset<CCFG_MAX> lua_was_called;
	std::bitset<CCFG_MAX> lua_override_cache;
};
controls_lua_override_cache Controls_lua_override_cache;

int Last_key_checked = 0;

// Tests both limits because an id indexes the fixed CCFG_MAX arrays and bitsets as well as
// Control_config, whose size is set at run time.
bool valid_action(int id)
{
	return id >= 0 && id < CCFG_MAX && static_cast<size_t>(id) < Control_config.size();
}

// Left and right keys give the same bit, so a binding with Shift accepts either one.
int modifier_mask(bool include_since_last_count)
{
	int mask = 0;
	if (key_is_pressed(KEY_LSHIFT, include_since_last_count) || key_is_pressed(KEY_RSHIFT, include_since_last_count)) {
		mask |= KEY_SHIFTED;
	}
	if (key_is_pressed(KEY_LALT, include_since_last_count) || key_is_pressed(KEY_RALT, include_since_last_count)) {
		mask |= KEY_ALTED;
	}
	return mask;
}

bool is_modifier_key(int z)
{
	return z == KEY_LSHIFT || z == KEY_RSHIFT || z == KEY_LALT || z == KEY_RALT;
}

void run_action_hook(const std::shared_ptr<ActionHook>& hook, int id, const CCI& item)
{
	if (hook->isActive()) {
		hook->run(scripting::hooks::ControlActionConditions{id},
		          scripting::hook_param_list(scripting::hook_param("Action", 's', item.text)));
	}
}

} // namespace

// Returns 1 if a bound input is active, without applying Ignored_keys or Lua to the result. The
// cheap rejections come first, so a disabled, locked or out-of-group action never consumes a press
// count.
int check_control_used(int id, int key)
{
	++Control_check_count;
	// A negative key reuses the last one given, so a caller can pass a keypress once and then test
	// further actions against it with -1.
	if (key < 0) {
		key = Last_key_checked;
	}
	Last_key_checked = key;

	if ((Game_mode & GM_MULTIPLAYER) && multi_ignore_controls(-1)) {
		return 0;
	}
	if (!valid_action(id)) {
		return 0;
	}
	CCI& item = Control_config[static_cast<size_t>(id)];
	if (item.disabled || item.locked) {
		return 0;
	}
	const int group = game_is_photo_mode_active() ? CONFLICT_GROUP_PHOTO_MODE : CONFLICT_GROUP_DEFAULT;
	if (!(item.conflict_groups & group)) {
		return 0;
	}
	const int z = item.get_btn(CID_KEYBOARD);

	bool present = false;
	if (item.type == CC_TYPE_CONTINUOUS) {
		// Stop at the first input found, so later press counts are not consumed.
		present = joy_down(item.first) || joy_down_count(item.first, 1) || joy_down(item.second) ||
		          joy_down_count(item.second, 1) || mouse_down(item.first, false) ||
		          mouse_down_count(item.first, 1) || mouse_down(item.second, false) ||
		          mouse_down_count(item.second, 1);
		if (!present) {
			if (z < 0) {
				return 0;
			}
			// Modifiers must match exactly: a binding on a plain key is refused while Shift is
			// held, because 0 differs from KEY_SHIFTED. Modifier keys are exempt, since pressing a
			// bound Shift sets the mask itself and would otherwise block its own action.
			if (!is_modifier_key(z) && (z & (KEY_SHIFTED | KEY_ALTED)) != modifier_mask(true)) {
				return 0;
			}
			present = key_is_pressed(z & KEY_MASK, true);
		}
	} else {
		// Compares the whole code, modifier bits included, with the key passed in rather than
		// polling the keyboard. Trigger actions also count while a mouse button stays down.
		present = (z >= 0 && z == key) || joy_down_count(item.first, 1) || joy_down_count(item.second, 1) ||
		          mouse_down_count(item.first, 1) || mouse_down_count(item.second, 1) ||
		          (item.type == CC_TYPE_TRIGGER && (mouse_down(item.first, true) || mouse_down(item.second, true)));
	}
	if (!present) {
		return 0;
	}
	control_used(id);
	return 1;
}

// Adds suppression and Lua to check_control_used. The hook is told about unpressed continuous
// actions too, with a value of 0.
int check_control(int id, int key)
{
	const int used = check_control_used(id, key);
	if (!valid_action(id)) {
		return 0;
	}
	CCI& item = Control_config[static_cast<size_t>(id)];
	// Read before the countdown so that the use which brings the counter to zero is still
	// swallowed. With a count of 2, two uses are dropped and the third gets through.
	const bool ignored = Ignored_keys[id] != 0;
	if (used && Ignored_keys[id] > 0) {
		--Ignored_keys[id];
	}
	bool triggered = used && !ignored;
	if (item.type == CC_TYPE_CONTINUOUS && control_run_lua(static_cast<IoActionId>(id), triggered ? 1 : 0)) {
		triggered = false;
	}
	// An ignored or overridden input is still physically held, so return before the code that
	// reports the action as stopped.
	if (used) {
		return triggered ? 1 : 0;
	}
	if (item.continuous_ongoing) {
		run_action_hook(OnActionStoppedHook, id, item);
		item.continuous_ongoing = false;
	}
	return triggered ? 1 : 0;
}

// Records a use and runs the On Action hook: once per hold for continuous actions, on each
// recorded use for other types. Ignored actions leave no trace here.
void control_used(int id)
{
	if (!valid_action(id) || Ignored_keys[id] != 0) {
		return;
	}
	CCI& item = Control_config[static_cast<size_t>(id)];
	const TIMESTAMP now = _timestamp();
	// One check can report the same use several times, as check_control_timef does; repeats at the
	// same timestamp are dropped so the hook does not run again.
	if (item.digital_used.isValid() && timestamp_compare(item.digital_used, now) >= 0) {
		return;
	}
	if (!item.continuous_ongoing) {
		run_action_hook(OnActionHook, id, item);
		if (item.type == CC_TYPE_CONTINUOUS) {
			item.continuous_ongoing = true;
		}
	}
	item.digital_used = now;
}

// Adds the down times of the key and both joystick bindings without clamping, so several inputs
// held together can add up.
float check_control_timef(int id)
{
	if (!valid_action(id)) {
		return 0.0f;
	}
	CCI& item = Control_config[static_cast<size_t>(id)];
	Assertion(item.type == CC_TYPE_CONTINUOUS, "Control_config[id].type == CC_TYPE_CONTINUOUS");
	if (!check_control(id, -1)) {
		item.continuous_ongoing = false;
		return 0.0f;
	}
	const int z = item.get_btn(CID_KEYBOARD);
	float sum = 0.0f;
	const float t1 = z >= 0 ? key_down_timef(static_cast<unsigned int>(z)) : 0.0f;
	if (t1 != 0.0f) {
		control_used(id);
	}
	const float t2 = joy_down_time(item.first);
	if (t2 != 0.0f) {
		control_used(id);
	}
	const float t3 = joy_down_time(item.second);
	if (t3 != 0.0f) {
		control_used(id);
	}
	sum = t1 + t2 + t3;
	if (sum != 0.0f) {
		item.continuous_ongoing = true;
		return sum;
	}
	// The check passed but no time was measured, as happens with a mouse button, which is not part
	// of the sum. Count it as fully held.
	return 1.0f;
}

// Maps a raw axis to a signed value of at most 65536 either way, with 0 inside the dead zone.
// Travel is measured from the dead zone's edge, so output starts from zero there instead of
// jumping. Sensitivity blends a linear and a fifth-power curve: at half travel, 9 gives 32768 and
// 0 gives 2048.
int joy_get_scaled_reading(int raw)
{
	const int x = raw - JOY_AXIS_CENTER;
	const int dead_zone = Cmdline_deadzone >= 0 ? (Cmdline_deadzone * 65536) / 200 : (Joy_dead_zone_size * 65536) / 100;
	if (x >= -dead_zone && x <= dead_zone) {
		return 0;
	}
	const int rng = JOY_AXIS_CENTER - dead_zone;
	int d = std::abs(x) - dead_zone;
	if (d > rng) {
		d = rng;
	}
	Assertion(Joy_sensitivity >= 0 && Joy_sensitivity <= 9, "Joy_sensitivity >= 0 && Joy_sensitivity <= 9");
	const int sensitivity = Joy_sensitivity < 0 ? 0 : (Joy_sensitivity > 9 ? 9 : Joy_sensitivity);
	double p = static_cast<double>(d) / rng;
	const double s = sensitivity / 9.0;
	const double n = (9 - sensitivity) / 9.0;
	p = s * p + n * p * p * p * p * p;
	const int value = static_cast<int>(65536.0 * p);
	return x < 0 ? -value : value;
}

int joy_get_unscaled_reading(int raw)
{
	return raw < 0 ? 0 : (raw > 65536 ? 65536 : raw);
}

bool button_bind_held(const CC_bind& bind)
{
	if (bind.get_cid() == CID_KEYBOARD) {
		const int code = bind.get_btn();
		const int k = code & KEY_MASK;
		if (!is_modifier_key(k) && (code & (KEY_SHIFTED | KEY_ALTED)) != modifier_mask(false)) {
			return false;
		}
		return key_is_pressed(k, false);
	}
	return joy_down(bind) || mouse_down(bind, false);
}

// Absolute axes run from 0 to 65536 and are mirrored, so 16384 becomes 49152; relative axes are
// centred on 0 and only change sign. Other types pass through unchanged.
void maybe_invert(bool inv, CC_type type, int& val)
{
	if (!inv) {
		return;
	}
	if (type == CC_TYPE_AXIS_ABS) {
		val = 65536 - val;
	} else if (type == CC_TYPE_AXIS_REL) {
		val = -val;
	}
}

// Adds one binding's contribution to axis_out[action] instead of assigning it, so the caller must
// zero the slot first and both bindings count.
void scale_invert(const CC_bind& bind, int action, CC_type type, float frame_time, int (&axis_in)[5][8],
                  int* axis_out, bool buttons_live)
{
	// A key or button acts as an axis with two positions, 65536 when held and 0 otherwise.
	// Inversion applies to both, so an inverted absolute binding gives 65536 at rest.
	if (bind.get_cid() == CID_KEYBOARD || (bind.get_flags() & CCF_BUTTON)) {
		int value = (buttons_live && button_bind_held(bind)) ? 65536 : 0;
		maybe_invert(bind.is_inverted(), type, value);
		axis_out[action] += value;
		return;
	}
	const int axis = bind.get_btn();
	if (axis < 0 || axis >= 8) {
		return;
	}
	// Dividing by the frame time turns mouse movement into a rate, so the same hand speed reads
	// alike at different frame rates. A zero frame time yields 0 instead of a division by zero.
	const float factor = frame_time > 0.0f
	                         ? (Mouse_sensitivity + 1.77f) * (Mouse_sensitivity + 1.77f) / frame_time / 0.6f
	                         : 0.0f;
	const int mouse_row = 4;
	if (bind.get_cid() == CID_MOUSE) {
		// When the mouse flies the ship, its movement is added through the CID_JOY0 bindings
		// below; using it here too would count it twice.
		if (Use_mouse_to_fly) {
			return;
		}
		int value = axis_in[mouse_row][axis];
		maybe_invert(bind.is_inverted(), type, value);
		axis_out[action] += static_cast<int>(static_cast<float>(value) * factor);
		return;
	}
	if (bind.get_cid() < CID_JOY0 || bind.get_cid() >= CID_JOY_MAX) {
		return;
	}
	if (bind.get_cid() == CID_JOY0 && Use_mouse_to_fly) {
		int value = axis_in[mouse_row][axis];
		maybe_invert(bind.is_inverted(), type, value);
		axis_out[action] += static_cast<int>(static_cast<float>(value) * factor);
	}
	const int raw = axis_in[bind.get_cid()][axis];
	int value = type == CC_TYPE_AXIS_ABS ? joy_get_unscaled_reading(raw) : joy_get_scaled_reading(raw);
	maybe_invert(bind.is_inverted(), type, value);
	axis_out[action] += value;
}

void control_get_axes_readings(int* axis_v, float frame_time)
{
	int axis_in[5][8] = {};
	Assertion(axis_v != nullptr, "axis_v != nullptr");
	if (axis_v == nullptr) {
		return;
	}
	for (int a = 0; a < 5; ++a) {
		axis_v[a] = 0;
	}
	for (short j = 0; j < CID_JOY_MAX; ++j) {
		// An unreadable joystick is treated as centred. Leaving zeros would look like full
		// deflection to one side.
		if (!joystick_read_raw_axis(j, JOY_NUM_AXES, axis_in[j])) {
			for (int& v : axis_in[j]) {
				v = JOY_AXIS_CENTER;
			}
		}
	}
	mouse_get_delta(&axis_in[4][0], &axis_in[4][1], &axis_in[4][2]);

	// Ignoring controls in multiplayer silences only keys and buttons bound to axes; real axis
	// movement is still read.
	const bool buttons_live = !((Game_mode & GM_MULTIPLAYER) && multi_ignore_controls(-1));
	for (int a = 0; a < 5; ++a) {
		const int id = JOY_HEADING_AXIS + a;
		if (!valid_action(id)) {
			continue;
		}
		CCI& item = Control_config[static_cast<size_t>(id)];
		if (!item.first.empty()) {
			scale_invert(item.first, a, item.type, frame_time, axis_in, axis_v, buttons_live);
		}
		if (!item.second.empty()) {
			scale_invert(item.second, a, item.type, frame_time, axis_in, axis_v, buttons_live);
		}
		if (control_run_lua(static_cast<IoActionId>(id), axis_v[a])) {
			Assertion(item.type == CC_TYPE_AXIS_ABS || item.type == CC_TYPE_AXIS_REL,
			          "item.type == CC_TYPE_AXIS_ABS || item.type == CC_TYPE_AXIS_REL");
			// An overridden absolute axis holds the value stored by the previous call, since
			// analog_value is updated only afterwards. A relative axis has no position to hold, so
			// it reads 0.
			if (item.type == CC_TYPE_AXIS_ABS) {
				axis_v[a] = item.analog_value;
			} else if (item.type == CC_TYPE_AXIS_REL) {
				axis_v[a] = 0;
			} else {
				Error(LOCATION, "Unhandled control item type %d", static_cast<int>(item.type));
			}
		}
		item.analog_value = axis_v[a];
	}
}

// Returns true when the override script claims the input. A missing session, an exception or a
// wrong return value all leave the answer false, so a failing script cannot block a control.
bool control_run_lua(IoActionId id, int val)
{
	const auto it = Lua_hooks.find(id);
	if (it == Lua_hooks.end() || !it->second.enabled || !valid_action(id)) {
		return false;
	}
	const CCI& item = Control_config[static_cast<size_t>(id)];
	const bool axis = item.is_axis();
	const bool continuous = item.type == CC_TYPE_CONTINUOUS;
	if (continuous) {
		// The first test since the last reset decides; later ones get the same answer whatever val
		// they pass, and neither script runs again.
		if (Controls_lua_override_cache.isCached(id)) {
			return Controls_lua_override_cache[id];
		}
		Script_system.SetHookVar("Pressed", 'b', val != 0);
	}
	if (axis) {
		// Scripts see a fraction: 32768 becomes 0.5.
		Script_system.SetHookVar("Value", 'f', static_cast<double>(val) / 65536.0);
	}
	lua_State* L = Script_system.GetLuaSession();
	bool override = false;
	if (L != nullptr && it->second.override.isValid()) {
		try {
			const auto results = it->second.override.call(L);
			if (results.size() == 1) {
				if (results[0].getValueType() == luacpp::ValueType::BOOLEAN) {
					override = results[0].getBoolean();
				} else {
					Warning(LOCATION, "Wrong return type detected for Lua keybinding override '%s', expected a boolean.",
					        ValToAction(id).c_str());
				}
			} else {
				Warning(LOCATION, "Wrong number of return values for Lua keybinding override '%s'! Expected 1, got %zu.",
				        ValToAction(id).c_str(), results.size());
			}
		} catch (const luacpp::LuaException& e) {
			mprintf(("Lua keybinding override of %s failed: %s\n", ValToAction(id).c_str(), e.what()));
		}
	}
	// Runs even if the override returned true or failed; the two are independent.
	if (L != nullptr && it->second.hook.isValid()) {
		try {
			it->second.hook.call(L);
		} catch (const luacpp::LuaException& e) {
			mprintf(("Lua keybinding hook of %s failed: %s\n", ValToAction(id).c_str(), e.what()));
		}
	}
	if (axis) {
		Script_system.RemHookVar("Value");
	}
	if (continuous) {
		Script_system.RemHookVar("Pressed");
		Controls_lua_override_cache.emplace(id, override);
	}
	return override;
}

// Replaces one of the two functions and keeps the other. The default is also stored in
// Control_config, where control_reset_hook reads it back, and the latest registration sets it for
// both.
void control_register_hook(IoActionId id, const luacpp::LuaFunction& fn, bool is_override, bool enabledByDefault)
{
	if (!valid_action(id)) {
		return;
	}
	Control_config[static_cast<size_t>(id)].scriptEnabledByDefault = enabledByDefault;
	LuaHook& entry = Lua_hooks[id];
	entry.enabled = enabledByDefault;
	if (is_override) {
		entry.override = fn;
	} else {
		entry.hook = fn;
	}
}

void control_enable_hook(IoActionId id, bool enable)
{
	const auto it = Lua_hooks.find(id);
	if (it != Lua_hooks.end()) {
		it->second.enabled = enable;
	}
}

void control_reset_hook()
{
	for (auto& entry : Lua_hooks) {
		if (valid_action(entry.first)) {
			entry.second.enabled = Control_config[static_cast<size_t>(entry.first)].scriptEnabledByDefault;
		}
	}
}

void control_clear_hooks()
{
	Lua_hooks.clear();
}

// Without this call, continuous actions with an enabled hook would keep repeating their first
// cached answer.
void control_reset_lua_cache()
{
	Controls_lua_override_cache.reset();
}

void control_check_indicate()
{
	if (Show_controls_info) {
		gr_set_color_fast(&HUD_color_debug);
		gr_printf_no_resize(gr_screen.center_offset_x + gr_screen.center_w - 154, gr_screen.center_offset_y + 5,
		                    "Ctrls checked: %d", Control_check_count);
	}
	// Cleared even when the display is off, so the number shown covers only the checks since the
	// previous call.
	Control_check_count = 0;
}

// With an invalid timestamp, the next control_used cannot be mistaken for a repeat.
// continuous_ongoing is left alone, so a hold in progress does not start anew.
void control_config_clear_used_status()
{
	for (auto& item : Control_config) {
		item.digital_used = TIMESTAMP::invalid();
	}
}

void control_config_clear()
{
	for (auto& item : Control_config) {
		item.clear();
	}
}
