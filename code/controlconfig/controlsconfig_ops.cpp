/*
 * Carries out the operations of the controls configuration: binding, searching, clearing,
 * resetting, inverting, undoing, and choosing or saving presets. The same functions serve the
 * classic screen and scripts; api_access skips sounds, popups and list rebuilds. An edit records
 * the old slots in Undo_controls before changing Control_config, and a conflict check must follow
 * a changed binding, since control_config_accept() relies on its result. Binding and searching are
 * modes: a start call clears stale input, then an on-frame call polls for a press or Esc. Leaving
 * either keeps the bindings under a preset or copies Control_config_backup back.
 */
#include "controlconfig/controlsconfig_screen.h"

#include "controlconfig/presets.h"
#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "io/joy.h"
#include "io/key.h"
#include "io/mouse.h"
#include "localization/localize.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "scripting/hook_api.h"
#include "ui/ui_seams.h"
#include "vantor2/vantor2.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

const std::shared_ptr<scripting::Hook<>> OnControlsConfigMenuClosedHook = scripting::Hook<>::Factory(
	"On Controls Config Menu Closed",
	"Executed whenever the Control Config Menu is closed.",
	{{"OptionsAccepted", "boolean", "Whether or not the options are being accepted and saved. Value is true if the options are accepted/saved, false if the options are discarded and not accepted/saved. "}});

// At most one of the two modes is on: starting one clears the other, and
// control_config_do_cancel() clears both.
int Binding_mode = 0;
int Search_mode = 0;
// Scan code of a modifier pressed on its own during binding, waiting for its release; -1 when
// there is none.
int Last_key = -1;
CC_bind Axis_override;
UI_TIMESTAMP Bind_time = UI_TIMESTAMP::invalid();
char bound_string[40] = {};
UI_TIMESTAMP bound_timestamp = UI_TIMESTAMP::invalid();
// Raw axis readings from the start of binding, indexed by CID. Movement is judged against these
// and not against centre, so a throttle resting at one end is not taken for input. A row must hold
// at least JOY_NUM_AXES values.
int Axes_origin[CID_JOY_MAX][8] = {};
// Parallel to Control_config: entry i names the actions that clash with the two slots of action i.
TQX_vector<conflict> Conflicts;
int Conflicts_tabs[4] = {};
// Bindings to restore on cancel; ignored unless its size equals that of Control_config.
TQX_vector<CCI> Control_config_backup;
Undo_system Undo_controls(10);
TQX_string Current_preset_name;
unsigned Defaults_cycle_pos = 0;

namespace {

constexpr int CC_JOY_NUM_AXES = JOY_NUM_AXES;
constexpr int CC_NUM_MOUSE_BUTTONS = 9;
// Compared with >, so a move of exactly 16384 raw units is not enough.
constexpr int AXIS_BIND_DELTA = 16384;
// The press that started binding mode is still down for a moment; it must not become the binding.
constexpr int MOUSE_BIND_GRACE_MS = 376;
constexpr int MOUSE_AXIS_DELTA = 7;
constexpr int BINDING_KEY_MASK = KEY_SHIFTED | KEY_ALTED | KEY_MASK;
constexpr int MAX_PRESET_NAME_LEN = 26;

// Builds the table of scan codes that may be bound. Ranges include both ends: after range(2, 40)
// and range(42, 58), code 41 stays false. Code 0, which stands for no key, also stays false.
constexpr std::array<bool, 256> make_config_allowed()
{
	std::array<bool, 256> allowed{};
	const auto range = [&](int from, int to) {
		for (int i = from; i <= to; ++i) {
			allowed[static_cast<size_t>(i)] = true;
		}
	};
	range(2, 40);
	range(42, 58);
	range(70, 83);
	for (const int k : {156, 157, 181, 184, 199, 200, 201, 203, 205}) {
		allowed[static_cast<size_t>(k)] = true;
	}
	range(207, 211);
	return allowed;
}

const std::array<bool, 256> Config_allowed = make_config_allowed();

void play(bool api_access, interface_snd_id snd)
{
	if (!api_access) {
		ui_play_iface(snd);
	}
}

void rebuild_list(bool api_access)
{
	if (!api_access) {
		control_config_list_prepare();
	}
}

bool is_lone_modifier(int scan)
{
	return scan == KEY_LSHIFT || scan == KEY_RSHIFT || scan == KEY_LALT || scan == KEY_RALT;
}

// There is no range check, so an id from outside must pass valid_action() first.
CCI& item(int i)
{
	return Control_config[static_cast<size_t>(i)];
}

bool valid_action(int i)
{
	return i >= 0 && i < static_cast<int>(Control_config.size());
}

// Must run before the edit, since the stack can bring back just what it was shown.
void record_both(Undo_stack& stack, int i)
{
	stack.save(item(i).first);
	stack.save(item(i).second);
}

// Reads the counts and throws them away. The argument 1 resets a count as it is read, so presses
// made before a mode started do not look like new ones. Axis halves are drained in both directions
// on request; searching does not poll them.
void reset_joy_down_counts(bool axes_too)
{
	for (int j = CID_JOY0; j < CID_JOY_MAX; ++j) {
		const CID cid = static_cast<CID>(j);
		for (short code = 0; code < JOY_TOTAL_BUTTONS; ++code) {
			joy_down_count(CC_bind(cid, code), 1);
		}
		if (!axes_too) {
			continue;
		}
		for (short axis = 0; axis < CC_JOY_NUM_AXES; ++axis) {
			joy_down_count(CC_bind(cid, axis, CCF_AXIS_BTN), 1);
			joy_down_count(CC_bind(cid, axis, CCF_AXIS_BTN | CCF_INVERTED), 1);
		}
	}
}

void run_closed_hook(bool accepted)
{
	if (OnControlsConfigMenuClosedHook->isActive()) {
		OnControlsConfigMenuClosedHook->run(
			scripting::hook_param_list(scripting::hook_param("OptionsAccepted", 'b', accepted)));
	}
}

bool is_builtin_preset_name(const TQX_string& name)
{
	return std::any_of(Control_config_presets.begin(), Control_config_presets.end(), [&](const CC_preset& p) {
		return p.name == name && (p.get_type() == Preset_t::tbl || p.get_type() == Preset_t::hardcode);
	});
}

CC_preset preset_from_bindings(const TQX_string& name)
{
	CC_preset preset(name, Preset_t::pst);
	preset.bindings.reserve(Control_config.size());
	for (const auto& ci : Control_config) {
		preset.bindings.push_back(ci);
	}
	return preset;
}

// The popup filters typed characters, but a script may submit any text for it.
bool preset_name_acceptable(const char* name)
{
	// Names of 1 to 26 characters pass; the popup is given the same limit.
	const size_t len = strlen(name);
	if (len == 0 || len > MAX_PRESET_NAME_LEN) {
		return false;
	}
	// Explicit ASCII ranges keep the test independent of the locale; a space, dot or slash fails.
	return std::all_of(name, name + len, [](char c) {
		return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
	});
}

void set_bound_string(const TQX_string& text)
{
	// strncpy() adds no terminator when the text fills the limit, so the last byte is set by hand.
	// Text beyond 39 bytes is cut.
	strncpy(bound_string, text.c_str(), sizeof(bound_string) - 1);
	bound_string[sizeof(bound_string) - 1] = '\0';
}

} // namespace

// Modifiers are ignored. Key 0 gives false, so callers test for no key before they report a
// refusal.
bool control_config_key_bindable(int key)
{
	return Config_allowed[static_cast<size_t>(key & KEY_MASK)];
}

// Steps from None over Primary and Secondary back to None, and returns the old value as a postfix
// operator does. Wrapping by hand keeps the value off the end marker.
selItem operator++(selItem& item, int)
{
	Assertion(item != selItem::selItem_END, "item != selItem::selItem_END");
	const selItem old = item;
	item = item == selItem::Secondary ? selItem::None : static_cast<selItem>(static_cast<int>(item) + 1);
	return old;
}

selItem operator--(selItem& item, int)
{
	Assertion(item != selItem::selItem_REND, "item != selItem::selItem_REND");
	const selItem old = item;
	item = item == selItem::None ? selItem::Secondary : static_cast<selItem>(static_cast<int>(item) - 1);
	return old;
}

// Reports the first press found, by lowest joystick and then lowest code. Reading resets the
// count, so one press is reported once. Both outputs keep their old values when it returns false.
bool control_config_find_joy_button(CID& joy, short& code)
{
	for (int j = CID_JOY0; j < CID_JOY_MAX; ++j) {
		if (!joy_present(static_cast<short>(j))) {
			continue;
		}
		for (short c = 0; c < JOY_TOTAL_BUTTONS; ++c) {
			if (joy_down_count(CC_bind(static_cast<CID>(j), c), 1) > 0) {
				joy = static_cast<CID>(j);
				code = c;
				return true;
			}
		}
	}
	return false;
}

// ---- Conflicts -------------------------------------------------------------------------------------

void control_config_conflict_check()
{
	// Starts from nothing, because marks of conflicts since resolved would otherwise remain and
	// keep control_config_accept() refusing.
	Conflicts.assign(Control_config.size(), conflict{});
	std::fill(std::begin(Conflicts_tabs), std::end(Conflicts_tabs), 0);
	const int n = static_cast<int>(Control_config.size());
	const auto mark_tab = [](const CCI& ci) {
		if (ci.tab >= 0 && ci.tab < 4) {
			Conflicts_tabs[ci.tab] = 1;
		}
	};
	for (int i = 0; i < n; ++i) {
		CCI& a = item(i);
		if (a.empty()) {
			continue;
		}
		// Starting at i + 1 visits a pair once; the body handles both directions.
		for (int j = i + 1; j < n; ++j) {
			CCI& b = item(j);
			// Groups are bit masks: 1 and 2 share no bit and may reuse an input, while 3 meets
			// both.
			if (b.empty() || (a.conflict_groups & b.conflict_groups) == 0) {
				continue;
			}
			// A disabled action cannot be rebound by the player, so it yields its bindings.
			if (a.disabled && (a.has_first_conflict(b) || a.has_second_conflict(b))) {
				a.clear();
			}
			// Tested after a may have been cleared, so when both are disabled just a loses its
			// bindings.
			if (b.disabled && (b.has_first_conflict(a) || b.has_second_conflict(a))) {
				b.clear();
			}
			if (a.has_first_conflict(b)) {
				// A later partner overwrites an earlier one, so this keeps the last clash found
				// for the slot.
				Conflicts[static_cast<size_t>(i)].first = j;
				mark_tab(a);
			}
			if (a.has_second_conflict(b)) {
				Conflicts[static_cast<size_t>(i)].second = j;
				mark_tab(a);
			}
			if (b.has_first_conflict(a)) {
				Conflicts[static_cast<size_t>(j)].first = i;
				mark_tab(b);
			}
			if (b.has_second_conflict(a)) {
				Conflicts[static_cast<size_t>(j)].second = i;
				mark_tab(b);
			}
			// The clearing above can have emptied a, and an empty action cannot clash with the
			// rest.
			if (a.empty()) {
				break;
			}
		}
	}
}

// ---- Editing ---------------------------------------------------------------------------------------

void control_config_bind(int i, const CC_bind& new_bind, selItem order, bool api_access)
{
	// A slot of -1 leaves the choice to CCB::take(), which prefers the slot already on the same
	// device. Conflicts is not refreshed here, so the caller has to run
	// control_config_conflict_check().
	int slot = -1;
	switch (order) {
	case selItem::None:
		slot = -1;
		break;
	case selItem::Primary:
		slot = 0;
		break;
	case selItem::Secondary:
		slot = 1;
		break;
	default:
		Error(LOCATION, "Unknown order (%i) passed to control_config_bind_btn.", static_cast<int>(order));
		return;
	}
	CCI& ci = item(i);
	const CCB before = ci;
	Undo_stack stack(2);
	record_both(stack, i);
	Undo_controls.save_stack(std::move(stack));
	// Axis actions may hold two buttons of one device, hence the last argument.
	ci.take(new_bind, slot, ci.is_axis());
	// Compared as CCB so that just the two slots count. An unchanged pair means take() refused or
	// the same input was bound again. The pointless step is undone, and clear_redo() keeps it from
	// being offered as a redo.
	if (static_cast<const CCB&>(ci) == before) {
		Undo_controls.undo();
		Undo_controls.clear_redo();
		play(api_access, InterfaceSounds::GENERAL_FAIL);
	}
}

// Clears one slot, or both for selItem::None, as one undo step. Old values go on the stack first,
// and an empty stack doubles as the sign that there was nothing to remove.
bool control_config_remove_binding(int ctrl, selItem which, bool api_access)
{
	CCI& ci = item(ctrl);
	Undo_stack stack(2);
	switch (which) {
	case selItem::None:
		if (!ci.empty()) {
			record_both(stack, ctrl);
		}
		break;
	case selItem::Primary:
		if (!ci.first.empty()) {
			stack.save(ci.first);
		}
		break;
	case selItem::Secondary:
		if (!ci.second.empty()) {
			stack.save(ci.second);
		}
		break;
	default:
		Error(LOCATION, "Unhandled selItem case: %i", static_cast<int>(which));
		return false;
	}
	if (stack.size() == 0) {
		play(api_access, InterfaceSounds::GENERAL_FAIL);
		return false;
	}
	Undo_controls.save_stack(std::move(stack));
	if (which == selItem::None) {
		ci.clear();
	} else if (which == selItem::Primary) {
		ci.first.clear();
	} else {
		ci.second.clear();
	}
	control_config_conflict_check();
	rebuild_list(api_access);
	play(api_access, InterfaceSounds::USER_SELECT);
	if (!api_access) {
		control_config_screen::Selected_item = selItem::None;
	}
	return true;
}

namespace {

// Bindings cleared as one undoable step; nothing cleared is a refusal.
bool keep_clearing(Undo_stack&& stack, InterfaceSounds sound, bool api_access)
{
	// The callers clear while they fill the stack, so an empty stack means the table is untouched
	// and needs no conflict check.
	if (stack.size() == 0) {
		play(api_access, InterfaceSounds::GENERAL_FAIL);
		return false;
	}
	Undo_controls.save_stack(std::move(stack));
	control_config_conflict_check();
	rebuild_list(api_access);
	play(api_access, sound);
	return true;
}

} // namespace

// Keeps the bindings of ctrl and clears the slots of other actions that clash with them. A slot
// that does not clash stays, so an action may lose its key and keep its joystick button.
bool control_config_clear_other(int ctrl, bool api_access)
{
	const CCI& target = item(ctrl);
	if (target.empty()) {
		play(api_access, InterfaceSounds::GENERAL_FAIL);
		return false;
	}
	Undo_stack stack;
	const int n = static_cast<int>(Control_config.size());
	for (int i = 0; i < n; ++i) {
		if (i == ctrl) {
			continue;
		}
		CCI& other = item(i);
		if (other.has_first_conflict(target)) {
			stack.save(other.first);
			other.first.clear();
		}
		if (other.has_second_conflict(target)) {
			stack.save(other.second);
			other.second.clear();
		}
	}
	return keep_clearing(std::move(stack), InterfaceSounds::USER_SELECT, api_access);
}

// Saves both slots of an action that has a binding before clearing it, and gathers them in one
// stack, so a single undo brings the whole table back.
bool control_config_clear_all(bool api_access)
{
	Undo_stack stack;
	const int n = static_cast<int>(Control_config.size());
	for (int i = 0; i < n; ++i) {
		if (!item(i).empty()) {
			record_both(stack, i);
			item(i).clear();
		}
	}
	return keep_clearing(std::move(stack), InterfaceSounds::RESET_PRESSED, api_access);
}

// Applies the preset at Defaults_cycle_pos. If the bindings already equal it and cycle is set, it
// moves on to the next one, so repeated resets walk through the presets. Without a second preset
// or without cycle it then refuses.
bool control_config_do_reset(bool cycle, bool api_access)
{
	if (Control_config_presets.empty()) {
		play(api_access, InterfaceSounds::GENERAL_FAIL);
		return false;
	}
	// A deleted preset can leave the position past the end of the list.
	if (Defaults_cycle_pos >= Control_config_presets.size()) {
		Defaults_cycle_pos = 0;
	}
	const CC_preset& current = Control_config_presets[Defaults_cycle_pos];
	int differences = 0;
	for (size_t i = 0; i < Control_config.size(); ++i) {
		const CCI& ci = Control_config[i];
		// The conflict check may have emptied a disabled action, which would otherwise count as a
		// difference.
		if (ci.disabled) {
			continue;
		}
		if (i >= current.bindings.size() || ci.first != current.bindings[i].first ||
		    ci.second != current.bindings[i].second) {
			++differences;
		}
	}
	// Room for two slots per action plus the saved cycle position.
	Undo_stack stack(Control_config.size() * 2 + 1);
	if (differences == 0) {
		if (Control_config_presets.size() < 2 || !cycle) {
			play(api_access, InterfaceSounds::GENERAL_FAIL);
			return false;
		}
		stack.save(Defaults_cycle_pos);
		// Wraps at the end: with 3 presets, position 2 becomes (2 + 1) % 3 = 0. The old value was
		// saved first, so undo restores position and bindings together.
		Defaults_cycle_pos = (Defaults_cycle_pos + 1) % static_cast<unsigned>(Control_config_presets.size());
	}
	for (size_t i = 0; i < Control_config.size(); ++i) {
		record_both(stack, static_cast<int>(i));
	}
	Undo_controls.save_stack(std::move(stack));
	control_config_use_preset(Control_config_presets[Defaults_cycle_pos]);
	control_config_conflict_check();
	rebuild_list(api_access);
	play(api_access, InterfaceSounds::RESET_PRESSED);
	return true;
}

// Flips one modifier bit on the action's key: 0x0014 with bit 0x1000 becomes 0x1014, and a second
// call takes it off again. Refused for axis actions and where no key is bound, as get_btn() then
// gives -1.
bool control_config_toggle_modifier(int bit, int ctrl, bool api_access)
{
	CCI& ci = item(ctrl);
	const short btn = ci.get_btn(CID_KEYBOARD);
	if (ci.is_axis() || btn < 0) {
		play(api_access, InterfaceSounds::GENERAL_FAIL);
		return false;
	}
	Undo_stack stack(2);
	record_both(stack, ctrl);
	Undo_controls.save_stack(std::move(stack));
	// Order -1 finds the slot that holds the key, because the device matches, so a joystick
	// binding in the other slot stays.
	ci.take(CC_bind(CID_KEYBOARD, static_cast<short>(btn ^ bit)), -1, false);
	control_config_conflict_check();
	play(api_access, InterfaceSounds::USER_SELECT);
	return true;
}

// Flips the direction of axis actions. For selItem::None both slots go into one undo step;
// otherwise the chosen slot alone is saved.
bool control_config_toggle_invert(int ctrl, selItem which, bool api_access)
{
	CCI& ci = item(ctrl);
	if (ci.type != CC_TYPE_AXIS_ABS && ci.type != CC_TYPE_AXIS_REL) {
		play(api_access, InterfaceSounds::USER_SELECT);
		return false;
	}
	Undo_stack stack(2);
	switch (which) {
	case selItem::None:
		record_both(stack, ctrl);
		Undo_controls.save_stack(std::move(stack));
		ci.first.invert_toggle();
		ci.second.invert_toggle();
		break;
	case selItem::Primary:
		Undo_controls.save(ci.first);
		ci.first.invert_toggle();
		break;
	case selItem::Secondary:
		Undo_controls.save(ci.second);
		ci.second.invert_toggle();
		break;
	default:
		Error(LOCATION, "Unhandled selItem in control_config_toggle_invert(): %i\n", static_cast<int>(which));
		return false;
	}
	return true;
}

void control_config_do_undo(bool api_access)
{
	Undo_controls.undo();
	// The stored conflict results belong to the bindings before the undo, so they are computed
	// again.
	control_config_conflict_check();
	rebuild_list(api_access);
	play(api_access, InterfaceSounds::USER_SELECT);
}

// ---- Modes -----------------------------------------------------------------------------------------

void control_config_do_bind(bool api_access)
{
	game_flush();
	if (!api_access) {
		if (!control_config_screen_has_selected_line()) {
			ui_play_iface(InterfaceSounds::GENERAL_FAIL);
			return;
		}
		control_config_screen_lock_buttons();
	}
	// Counts and axis origins must be fresh before the first frame: an old count would be bound at
	// once, and an old origin would look like movement.
	reset_joy_down_counts(true);
	control_config_detect_axis_reset();
	Binding_mode = 1;
	Bind_time = ui_timestamp();
	Search_mode = 0;
	Last_key = -1;
	Axis_override.clear();
	play(api_access, InterfaceSounds::USER_SELECT);
}

void control_config_do_search(bool api_access)
{
	if (api_access) {
		game_flush();
	} else {
		control_config_screen_lock_buttons();
	}
	reset_joy_down_counts(false);
	Binding_mode = 0;
	Search_mode = 1;
	Last_key = -1;
	play(api_access, InterfaceSounds::USER_SELECT);
}

// Ends either mode. A script's successful binding also comes through here, with fail false.
void control_config_do_cancel(bool fail, bool api_access)
{
	game_flush();
	if (!api_access) {
		control_config_screen_unlock_buttons();
	}
	Search_mode = 0;
	Binding_mode = 0;
	play(api_access, fail ? InterfaceSounds::GENERAL_FAIL : InterfaceSounds::USER_SELECT);
}

void control_config_detect_axis_reset()
{
	for (int j = CID_JOY0; j < CID_JOY_MAX; ++j) {
		joystick_read_raw_axis(static_cast<short>(j), CC_JOY_NUM_AXES, Axes_origin[j]);
	}
}

// Finds the first axis pushed away from its starting point, trying joysticks before the mouse.
// With an origin of 30000 a reading must exceed 46384 or fall below 13616. An empty binding means
// nothing moved far enough.
CC_bind control_config_detect_axis()
{
	for (int j = CID_JOY0; j < CID_JOY_MAX; ++j) {
		if (!joy_present(static_cast<short>(j))) {
			continue;
		}
		int axes[CC_JOY_NUM_AXES] = {};
		joystick_read_raw_axis(static_cast<short>(j), CC_JOY_NUM_AXES, axes);
		for (short a = 0; a < CC_JOY_NUM_AXES; ++a) {
			if (std::abs(axes[a] - Axes_origin[j][a]) > AXIS_BIND_DELTA) {
				return CC_bind(static_cast<CID>(j), a, CCF_AXIS);
			}
		}
	}
	int delta[3] = {};
	mouse_get_delta(&delta[0], &delta[1], &delta[2]);
	for (short a = 0; a < 3; ++a) {
		if (delta[a] > MOUSE_AXIS_DELTA || delta[a] < -MOUSE_AXIS_DELTA) {
			// While Use_mouse_to_fly is set, the mouse axis is stored under CID_JOY0 with its own
			// axis number.
			return CC_bind(Use_mouse_to_fly ? CID_JOY0 : CID_MOUSE, a, CCF_AXIS);
		}
	}
	return {};
}

CC_bind control_config_detect_axis_button()
{
	for (int j = CID_JOY0; j < CID_JOY_MAX; ++j) {
		if (!joy_present(static_cast<short>(j))) {
			continue;
		}
		int axes[CC_JOY_NUM_AXES] = {};
		joystick_read_raw_axis(static_cast<short>(j), CC_JOY_NUM_AXES, axes);
		for (short a = 0; a < CC_JOY_NUM_AXES; ++a) {
			// Trigger axes are passed over; on a gamepad the triggers have button codes of their
			// own.
			if (joy_axis_is_trigger(static_cast<short>(j), a)) {
				continue;
			}
			// Both tests are needed: an axis resting at one end is far from centre but has not
			// moved, and one returning to centre has moved but presses neither half.
			if (std::abs(axes[a] - Axes_origin[j][a]) > AXIS_BIND_DELTA &&
			    std::abs(axes[a] - JOY_AXIS_CENTER) >= JOY_AXIS_BUTTON_PRESS) {
				// A reading below centre is the half marked CCF_INVERTED.
				const ubyte flags = CCF_AXIS_BTN | (axes[a] < JOY_AXIS_CENTER ? CCF_INVERTED : 0);
				return CC_bind(static_cast<CID>(j), a, flags);
			}
		}
	}
	return {};
}

// Compares a stored binding with a fresh press. CCF_BUTTON and CCF_INVERTED are stripped from the
// stored flags, so a button kept on an axis action is found too. An axis with the same number is
// not, as its CCF_AXIS remains.
bool same_button(const CC_bind& bound, const CC_bind& pressed)
{
	return bound.get_cid() == pressed.get_cid() && bound.get_btn() == pressed.get_btn() &&
	       pressed.get_flags() == (bound.get_flags() & ~(CCF_BUTTON | CCF_INVERTED) & 0xFF);
}

namespace {

// This frame's key and joystick press; the classic screen's help overlay takes the first press.
struct frame_input {
	int key = 0;
	CID joy = CID_NONE;
	short joy_code = -1;
	bool joy_pressed = false;
};

frame_input read_frame_input(bool api_access)
{
	frame_input in;
	in.key = api_access ? Current_key_down : control_config_screen_poll_key();
	in.joy_pressed = control_config_find_joy_button(in.joy, in.joy_code);
	// When the overlay takes the press, joy and joy_code keep their values, so callers must go by
	// joy_pressed.
	if (!api_access && control_config_screen_help_overlay(in.key, in.joy_pressed)) {
		in.key = 0;
		in.joy_pressed = false;
	}
	return in;
}

} // namespace

// Polls one frame for the input to bind to ctrl. Returns 1 when an input was taken, and 0 while
// waiting or for an unknown action. Scripts also get 1 on cancel and -1 for a key that cannot be
// bound.
int control_config_bind_key_on_frame(int ctrl, selItem which, bool api_access)
{
	if (!valid_action(ctrl)) {
		return 0;
	}
	if (api_access && !Binding_mode) {
		control_config_do_bind(true);
	}
	frame_input in = read_frame_input(api_access);
	int key = in.key;
	const CID joy = in.joy;
	const short joy_code = in.joy_code;
	bool joy_pressed = in.joy_pressed;
	bool arrived = key == KEY_ENTER || joy_pressed;

	if (key == KEY_ESC) {
		set_bound_string(XSTR("Canceled", 206));
		bound_timestamp = ui_timestamp(2500);
		control_config_do_cancel(false, api_access);
		return api_access ? 1 : 0;
	}

	bool done = false;
	// Sets done even when control_config_bind() refuses an unchanged binding, so the wait ends
	// either way.
	const auto bind = [&](const CC_bind& b, const char* text) {
		control_config_bind(ctrl, b, which, api_access);
		set_bound_string(text != nullptr ? TQX_string(text) : b.textify());
		done = true;
	};

	CCI& ci = item(ctrl);
	if (ci.is_axis()) {
		// Movement is looked at before keys and buttons, so an axis wins when both come in one
		// frame.
		CC_bind candidate = control_config_detect_axis();
		if (candidate.empty()) {
			const int scan = key & KEY_MASK;
			// Enter is kept out because it confirms, and a modifier alone is not accepted for an
			// axis action.
			if (key != 0 && key != KEY_ENTER && !is_lone_modifier(scan) && Config_allowed[static_cast<size_t>(scan)]) {
				candidate = CC_bind(CID_KEYBOARD, static_cast<short>(key & BINDING_KEY_MASK));
			} else if (joy_pressed) {
				// CCF_BUTTON records that the code is a button on an axis action, not an axis
				// number.
				candidate = CC_bind(joy, joy_code, CCF_BUTTON);
			}
		}
		if (!candidate.empty()) {
			Axis_override = candidate;
			arrived = true;
		}
		if (arrived) {
			// Enter came before an input was detected, so there is nothing to bind.
			if (Axis_override.empty()) {
				control_config_do_cancel(true, api_access);
				return api_access ? 1 : 0;
			}
			bind(Axis_override, nullptr);
		}
	} else {
		// Set aside and not bound at once, so that a modifier followed by a key gives the
		// combination.
		if (key != 0 && is_lone_modifier(key & KEY_MASK)) {
			Last_key = key & KEY_MASK;
			key = 0;
		}
		// These two actions can take a modifier by itself. It is bound on release, once Last_key
		// is no longer held and no other key has come in this frame.
		if ((ctrl == GLIDE_WHEN_PRESSED || ctrl == BANK_WHEN_PRESSED) && key == 0 && Last_key >= 0 &&
		    !key_is_pressed(Last_key)) {
			key = Last_key;
			Last_key = -1;
		}
		if (key != 0 && !control_config_key_bindable(key)) {
			// A script gets -1 with binding mode still on, so it can poll again; the player sees a
			// popup and the wait goes on.
			if (api_access) {
				return -1;
			}
			popup(POPUP_FLAG_POSITIVE_ICON, 1, XSTR("&Ok", 503), "%s",
			      XSTR("That is a non-bindable key.  Please try again.", 207));
			key = 0;
		}
		// From here the sources are tried in order: key, joystick button, axis half, mouse button.
		// The first hit is bound.
		const int masked = key & BINDING_KEY_MASK;
		if (masked != 0) {
			bind(CC_bind(CID_KEYBOARD, static_cast<short>(masked)), textify_scancode(masked));
		} else if (joy_pressed) {
			bind(CC_bind(joy, joy_code), nullptr);
		} else if (const CC_bind half = control_config_detect_axis_button(); !half.empty()) {
			// Uses up the count of this half, so the same push is not seen again after binding.
			joy_down_count(half, 1);
			bind(half, nullptr);
		} else if (ui_timestamp_since(Bind_time) >= MOUSE_BIND_GRACE_MS &&
		           (api_access || !control_config_screen_mouse_over_enabled_button())) {
			// The lowest pressed mouse button wins. On the screen, a click over an enabled button
			// belongs to that button and not to the binding.
			for (short b = 0; b < CC_NUM_MOUSE_BUTTONS; ++b) {
				if (mouse_down(CC_bind(CID_MOUSE, b))) {
					bind(CC_bind(Use_mouse_to_fly ? CID_JOY0 : CID_MOUSE, b), nullptr);
					break;
				}
			}
		}
	}

	// For a script the mode is closed and the conflicts are refreshed here. On the screen path
	// Binding_mode is still set when 1 is returned, so both are left to the caller.
	if (done && api_access) {
		control_config_do_cancel(false, true);
		control_config_conflict_check();
	}
	return done ? 1 : 0;
}

// Polls one frame and returns the id of the first action bound to the input, -1 when there is no
// input or no match, and -2 on Esc.
int control_config_search_key_on_frame(bool api_access)
{
	if (api_access && !Search_mode) {
		control_config_do_search(true);
	}
	frame_input in = read_frame_input(api_access);
	int key = in.key;
	const CID joy = in.joy;
	const short joy_code = in.joy_code;
	bool joy_pressed = in.joy_pressed;
	if (key == KEY_ESC) {
		control_config_do_cancel(false, api_access);
		return -2;
	}
	if (key != 0 && !control_config_key_bindable(key)) {
		key = 0;
	}
	key &= BINDING_KEY_MASK;

	// Goes through the table in id order and skips disabled actions. The slot that matched is left
	// in Selected_item.
	const auto find = [](const CC_bind& pressed) {
		const int n = static_cast<int>(Control_config.size());
		for (int i = 0; i < n; ++i) {
			const CCI& ci = item(i);
			if (ci.disabled) {
				continue;
			}
			if (same_button(ci.first, pressed)) {
				control_config_screen::Selected_item = selItem::Primary;
				return i;
			}
			if (same_button(ci.second, pressed)) {
				control_config_screen::Selected_item = selItem::Secondary;
				return i;
			}
		}
		return -1;
	};

	int found = -1;
	if (key != 0) {
		found = find(CC_bind(CID_KEYBOARD, static_cast<short>(key)));
	} else if (joy_pressed) {
		found = find(CC_bind(joy, joy_code));
	} else if (api_access || !control_config_screen_mouse_over_enabled_button()) {
		for (short b = 0; b < CC_NUM_MOUSE_BUTTONS; ++b) {
			if (mouse_down(CC_bind(CID_MOUSE, b))) {
				found = find(CC_bind(CID_MOUSE, b));
				break;
			}
		}
	}
	// A hit ends the search for a script; on -1 the mode stays on and the next call continues it.
	if (api_access && found >= 0) {
		Search_mode = 0;
	}
	return found;
}

// ---- Presets ---------------------------------------------------------------------------------------

TQX_vector<CC_preset>::iterator control_config_get_current_preset(bool invert_agnostic)
{
	// Finds the first preset that equals the bindings of the enabled actions, or end() when none
	// does; a preset shorter than the table can fail on its missing entries. The iterator must not
	// be kept across a change to the preset list.
	return std::find_if(Control_config_presets.begin(), Control_config_presets.end(), [&](const CC_preset& p) {
		for (size_t i = 0; i < Control_config.size(); ++i) {
			const CCI& ci = Control_config[i];
			if (ci.disabled) {
				continue;
			}
			if (i >= p.bindings.size()) {
				return false;
			}
			const CCB& b = p.bindings[i];
			const bool same = invert_agnostic
			                      ? ci.first.invert_agnostic_equals(b.first) && ci.second.invert_agnostic_equals(b.second)
			                      : ci.first == b.first && ci.second == b.second;
			if (!same) {
				return false;
			}
		}
		return true;
	});
}

void control_config_use_preset(const CC_preset& preset)
{
	Assertion(preset.bindings.size() >= CCFG_MAX, "size >= CCFG_MAX");
	// A short preset is applied as far as it goes, and the remaining actions keep their bindings.
	// Undo and the conflict check are not handled here; control_config_do_reset() does both around
	// this call.
	const size_t n = std::min(preset.bindings.size(), Control_config.size());
	for (size_t i = 0; i < n; ++i) {
		Control_config[i] = preset.bindings[i];
	}
}

// The result tells whether the name was found. On false the first preset has been applied, if
// there is one, so the bindings can change either way.
bool control_config_use_preset_by_name(const TQX_string& name)
{
	for (const auto& p : Control_config_presets) {
		if (p.name == name) {
			control_config_use_preset(p);
			return true;
		}
	}
	mprintf(("CCFG => Could not find preset with name %s, using defaults.\n", name.c_str()));
	if (!Control_config_presets.empty()) {
		control_config_use_preset(Control_config_presets.front());
	}
	return false;
}

// Saves the current bindings as a new preset and switches to it. Refused for a built-in name, for
// an existing file without overwrite, and when a listed preset already has the same bindings,
// whatever its name.
bool control_config_create_new_preset(const TQX_string& newName, bool overwrite)
{
	if (is_builtin_preset_name(newName)) {
		return false;
	}
	if (!overwrite && preset_file_exists(newName)) {
		return false;
	}
	CC_preset preset = preset_from_bindings(newName);
	if (preset_find_duplicate(preset) != Control_config_presets.end()) {
		return false;
	}
	Control_config_presets.push_back(preset);
	// An unwritten preset would vanish at the next reload while the script was told it exists.
	if (!save_preset_file(preset, true)) {
		Control_config_presets.pop_back();
		return false;
	}
	// Read back from the files in place of the entry pushed above, which would otherwise be listed
	// twice.
	reload_preset_files();
	control_config_use_preset_by_name(newName);
	return true;
}

bool control_config_clone_preset(const CC_preset& source, const TQX_string& newName, bool overwrite)
{
	if (is_builtin_preset_name(newName)) {
		return false;
	}
	if (!overwrite && preset_file_exists(newName)) {
		return false;
	}
	CC_preset preset(newName, Preset_t::pst);
	// Copied before the presets are loaded again, because source may be an entry of that list.
	preset.bindings = source.bindings;
	// Applying a clone that was never written would find no such preset and fall back to the defaults.
	if (!save_preset_file(preset, true)) {
		return false;
	}
	load_preset_files(newName);
	control_config_use_preset_by_name(newName);
	return true;
}

bool control_config_delete_preset(CC_preset preset)
{
	return delete_preset_file(std::move(preset));
}

// ---- Leaving ---------------------------------------------------------------------------------------

bool control_config_accept(bool api_access)
{
	// Reads the result of the last conflict check, so that must have run since the bindings last
	// changed.
	if (std::any_of(std::begin(Conflicts_tabs), std::end(Conflicts_tabs), [](int t) { return t != 0; })) {
		play(api_access, InterfaceSounds::GENERAL_FAIL);
		return false;
	}
	// Bindings that match no preset have to be saved under a name first. A script is not asked for
	// one and gets a refusal.
	if (control_config_get_current_preset(false) == Control_config_presets.end()) {
		if (api_access) {
			return false;
		}
		for (;;) {
			TQX_string proposal = Current_preset_name;
			if (proposal.empty() && Player != nullptr) {
				proposal = Player->callsign;
			}
			const char* entered = popup_input(
				0,
				XSTR("Confirm new custom preset name.\n\nThe name must not be empty or a default preset.\n\n Press "
			         "[Enter] to accept, [Esc] to abort to config menu.",
			         1867),
				MAX_PRESET_NAME_LEN, proposal.c_str(), "-_");
			if (entered == nullptr) {
				ui_play_iface(InterfaceSounds::USER_SELECT);
				return false;
			}
			const TQX_string name = entered;
			if (!preset_name_acceptable(name.c_str())) {
				ui_play_iface(InterfaceSounds::GENERAL_FAIL);
				continue;
			}
			if (is_builtin_preset_name(name)) {
				popup(POPUP_FLAG_POSITIVE_ICON, 1, XSTR("&Ok", 503), "%s",
				      XSTR("You may not overwrite a default preset.  Please choose another name.", -1));
				continue;
			}
			if (preset_file_exists(name)) {
				const int choice = popup(0, 2, XSTR("&Cancel", 504), XSTR("&Ok", 503),
				                         XSTR("'%s'\n Already exists!\n Press OK to overwrite existing preset, or "
				                              "CANCEL to input another name",
				                              -1),
				                         name.c_str());
				// Choice 1, the second button, overwrites; another result goes back to asking for
				// a name.
				if (choice != 1) {
					ui_play_iface(InterfaceSounds::USER_SELECT);
					continue;
				}
			}
			CC_preset preset = preset_from_bindings(name);
			Control_config_presets.push_back(preset);
			if (!save_preset_file(preset, true)) {
				// The reload would drop the preset unnoticed; the player chooses again or aborts.
				Control_config_presets.pop_back();
				ui_play_iface(InterfaceSounds::GENERAL_FAIL);
				popup(POPUP_FLAG_POSITIVE_ICON, 1, XSTR("&Ok", 503),
				      XSTR("The preset '%s' could not be saved.  Please choose another name.", -1), name.c_str());
				continue;
			}
			load_preset_files("");
			Current_preset_name = name;
			break;
		}
	}
	// Reached once the bindings equal a preset or were saved as one. The hook runs before the
	// state change is posted.
	run_closed_hook(true);
	if (!api_access) {
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
		ui_play_iface(InterfaceSounds::COMMIT_PRESSED);
	}
	return true;
}

// Drops the changes and leaves. On the screen, bindings that match no preset bring up a question
// first; scripts are not asked.
void control_config_cancel_exit(bool api_access)
{
	if (!api_access && control_config_get_current_preset(false) == Control_config_presets.end()) {
		const int choice =
			popup(POPUP_FLAG_NEGATIVE_ICON | POPUP_FLAG_POSITIVE_ICON, 2, XSTR("&No", 506), XSTR("&Yes", 505), "%s",
		          XSTR("You have unsaved changes.\n\n\n Do you wish to continue without saving?", 1866));
		// 0 is the No button: the screen stays open, and neither the bindings nor the hook are
		// touched.
		if (choice == 0) {
			return;
		}
		if (choice != 1 && choice != -1) {
			Error(LOCATION, "Unknown popup choice %i", choice);
		}
	}
	// A backup that was not filled for this table has another size, and the current bindings are
	// then kept.
	if (Control_config_backup.size() == Control_config.size()) {
		for (size_t i = 0; i < Control_config.size(); ++i) {
			Control_config[i] = Control_config_backup[i];
		}
	}
	run_closed_hook(false);
	if (!api_access) {
		gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
	}
}
