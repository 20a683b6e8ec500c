// The "control_info" script type: the local player's script control record, script buttons and
// the all-buttons poll. The handle's value carries nothing; every member acts on Player.

#include "controlconfig/controlsconfig.h"
#include "io/keycontrol.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

#include <array>

namespace scripting {
namespace api {

namespace {


// The command rows scripts name buttons by: actions 0 to 104, then the HUD shadow toggle, then
// actions 105 to 117. Only rows 0 to 104 have the action's number.
constexpr std::array<int, 119> Command_actions = [] {
	// The 119 rows are 105 plain actions, the one inserted toggle and the 13 actions 105 to 117.
	// The array is filled with zeros first because a constexpr function may not leave it
	// uninitialized under older language rules.
	std::array<int, 119> rows{};
	for (int i = 0; i < 105; ++i) {
		rows[static_cast<size_t>(i)] = i;
	}
	rows[105] = TOGGLE_HUD_SHADOWS;
	for (int i = 106; i < 119; ++i) {
		// The inserted row shifts the rest by one: row 106 holds action 105, and row 118 holds
		// action 117.
		rows[static_cast<size_t>(i)] = i - 1;
	}
	return rows;
}();

// The first row's action named exactly so, or -1.
int command_action(const char* name)
{
	// The comparison is exact, including case. The result is the action number and not the row,
	// which differ from row 106 on. When two rows share a name, the earlier one wins.
	for (const int action : Command_actions) {
		if (ValToAction(action) == name) {
			return action;
		}
	}
	return -1;
}

template <float control_info::*Field>
int float_field(lua_State* L)
{
	// One body serves the six axis properties, with the template argument choosing the field. The
	// handle's number is read only because the argument has to be there and of the right type; h
	// is not used afterwards.
	int h = 0;
	float v = 0.0f;
	if (!ade_get_args(L, "o|f", get_l_Control_Info()->Get(&h), &v) || Player == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	// The test keeps a plain read from storing the default of 0 over the current value. An
	// assigned number is stored as given, without a range check, and then read back as the result.
	if (class_member_assigning(L)) {
		Player->lua_ci.*Field = v;
	}
	return ade_set_args(L, "f", Player->lua_ci.*Field);
}

template <int control_info::*Field>
int count_field(lua_State* L)
{
	// The whole-number counterpart of float_field, shared by the three weapon and countermeasure
	// counts. It follows the same order: check the arguments and Player, store only on assignment,
	// then return what is stored.
	int h = 0;
	int v = 0;
	if (!ade_get_args(L, "o|i", get_l_Control_Info()->Get(&h), &v) || Player == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	if (class_member_assigning(L)) {
		Player->lua_ci.*Field = v;
	}
	return ade_set_args(L, "i", Player->lua_ci.*Field);
}

const ade_virtvar l_Control_Info_Pitch("Pitch", float_field<&control_info::pitch>, *get_l_Control_Info(), "number",
                                       "Pitch of the player ship", "number", "Pitch");
const ade_virtvar l_Control_Info_Heading("Heading", float_field<&control_info::heading>, *get_l_Control_Info(),
                                         "number", "Heading of the player ship", "number", "Heading");
const ade_virtvar l_Control_Info_Bank("Bank", float_field<&control_info::bank>, *get_l_Control_Info(), "number",
                                      "Bank of the player ship", "number", "Bank");
const ade_virtvar l_Control_Info_Vertical("Vertical", float_field<&control_info::vertical>, *get_l_Control_Info(),
                                          "number", "Vertical control of the player ship", "number", "Vertical control");
const ade_virtvar l_Control_Info_Sideways("Sideways", float_field<&control_info::sideways>, *get_l_Control_Info(),
                                          "number", "Sideways control of the player ship", "number",
                                          "Sideways control");
const ade_virtvar l_Control_Info_Forward("Forward", float_field<&control_info::forward>, *get_l_Control_Info(),
                                         "number", "Forward control of the player ship", "number", "Forward");

int l_Control_Info_ForwardCruise_f(lua_State* L)
{
	int h = 0;
	float v = 0.0f;
	if (!ade_get_args(L, "o|f", get_l_Control_Info()->Get(&h), &v) || Player == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (class_member_assigning(L)) {
		// Scripts use a fraction while the record holds a percentage. Assigning 0.5 stores 50, and
		// the read below turns that back into 0.5. Both factors have to change together.
		Player->lua_ci.forward_cruise_percent = v * 100.0f;
	}
	return ade_set_args(L, "f", Player->lua_ci.forward_cruise_percent * 0.01f);
}
const ade_virtvar l_Control_Info_ForwardCruise("ForwardCruise", l_Control_Info_ForwardCruise_f, *get_l_Control_Info(),
                                               "number", "Forward control of the player ship", "number", "Forward");

const ade_virtvar l_Control_Info_PrimaryCount("PrimaryCount", count_field<&control_info::fire_primary_count>,
                                              *get_l_Control_Info(), "number",
                                              "Number of primary weapons that will fire", "number",
                                              "Number of weapons to fire, or 0 if handle is invalid");
const ade_virtvar l_Control_Info_SecondaryCount("SecondaryCount", count_field<&control_info::fire_secondary_count>,
                                                *get_l_Control_Info(), "number",
                                                "Number of secondary weapons that will fire", "number",
                                                "Number of weapons to fire, or 0 if handle is invalid");
const ade_virtvar l_Control_Info_CountermeasureCount("CountermeasureCount",
                                                     count_field<&control_info::fire_countermeasure_count>,
                                                     *get_l_Control_Info(), "number",
                                                     "Number of countermeasures that will launch", "number",
                                                     "Number of countermeasures to launch, or 0 if handle is invalid");

// Replaces the whole script button record, which drops every request made through
// useButtonControl. The record of held actions that pollAllButtons returns is a separate one and
// is not touched.
int l_Control_Info_clearLuaButtonInfo_f(lua_State*)
{
	if (Player != nullptr) {
		Player->lua_bi = button_info();
	}
	return 0;
}
const ade_func l_Control_Info_clearLuaButtonInfo("clearLuaButtonInfo", l_Control_Info_clearLuaButtonInfo_f,
                                                 *get_l_Control_Info(), nullptr, "Clears the script button requests",
                                                 nullptr, nullptr);

// The four words hold one bit per action, covering actions 0 to 127. The cast to int means that a
// word with bit 31 set reaches the script as a negative number, which matters to scripts that take
// the bits apart by arithmetic.
int push_words(lua_State* L, const button_info& bi)
{
	return ade_set_args(L, "iiii", static_cast<int>(bi.status[0]), static_cast<int>(bi.status[1]),
	                    static_cast<int>(bi.status[2]), static_cast<int>(bi.status[3]));
}

int l_Control_Info_getButtonInfo_f(lua_State* L)
{
	// Without a player the script still gets four numbers, all 0, so an assignment to four
	// variables does not yield nil.
	if (Player == nullptr) {
		return ade_set_error(L, "iiii", 0, 0, 0, 0);
	}
	return push_words(L, Player->lua_bi);
}
const ade_func l_Control_Info_getButtonInfo("getButtonInfo", l_Control_Info_getButtonInfo_f, *get_l_Control_Info(),
                                            nullptr, "Gets the script button words 0 to 3",
                                            "number, number, number, number", "The four words");

// A function call never runs as an assignment, so the numbers read are not stored.
int l_Control_Info_accessButtonInfo_f(lua_State* L)
{
	int h = 0;
	int w[4] = {};
	// The four numbers are optional and go no further than this parse. The result is the same as
	// from getButtonInfo, except that without a player nothing is returned here instead of four
	// zeros.
	if (!ade_get_args(L, "o|iiii", get_l_Control_Info()->Get(&h), &w[0], &w[1], &w[2], &w[3]) || Player == nullptr) {
		return 0;
	}
	return push_words(L, Player->lua_bi);
}
const ade_func l_Control_Info_accessButtonInfo("accessButtonInfo", l_Control_Info_accessButtonInfo_f,
                                               *get_l_Control_Info(), "number, number, number, number",
                                               "Gets the script button words 0 to 3",
                                               "number, number, number, number", "The four words");

// Callers must have checked that Player is set and that the action is not negative. Bits are only
// added, so several requests can stand side by side until the record is cleared.
void set_button(int action)
{
	// Action 105 goes to word 3, bit 9, since 105 is 3 times 32 plus 9. The unsigned 1 keeps the
	// shift to bit 31 well defined.
	Player->lua_bi.status[action / 32] |= 1u << (action % 32);
}

int l_Control_Info_useButtonControl_f(lua_State* L)
{
	int h = 0;
	int number = 0;
	const char* name = nullptr;
	if (!ade_get_args(L, "oi|s", get_l_Control_Info()->Get(&h), &number, &name) || Player == nullptr) {
		return 0;
	}
	// The number -1 switches to lookup by name. A missing name or one that no row has gives -1
	// again, and the call then does nothing and reports nothing.
	if (number == -1) {
		const int action = name != nullptr ? command_action(name) : -1;
		if (action >= 0) {
			set_button(action);
		}
	} else if (number >= 0 && number <= 128) {
		// The number is an action, not a row of the command table. A script that holds a name
		// should get the number from getButtonControlNumber; row 106, for example, stands for
		// action 105.
		set_button(number);
	}
	return 0;
}
const ade_func l_Control_Info_useButtonControl("useButtonControl", l_Control_Info_useButtonControl_f,
                                               *get_l_Control_Info(), "number, string",
                                               "Requests one action's button, by number or by command name (-1)",
                                               nullptr, nullptr);

int l_Control_Info_getButtonControlName_f(lua_State* L)
{
	int h = 0;
	int row = -1;
	// Takes a row from 0 to 118, not an action number, so row 105 names the HUD shadow toggle.
	// Player is not needed because the table is fixed.
	if (!ade_get_args(L, "oi", get_l_Control_Info()->Get(&h), &row) || row < 0 ||
	    row >= static_cast<int>(Command_actions.size())) {
		return ade_set_error(L, "s", "");
	}
	// Taking the character pointer inside the same expression keeps the string alive until
	// ade_set_args has finished with it.
	return ade_set_args(L, "s", ValToAction(Command_actions[static_cast<size_t>(row)]).c_str());
}
const ade_func l_Control_Info_getButtonControlName("getButtonControlName", l_Control_Info_getButtonControlName_f,
                                                   *get_l_Control_Info(), "number",
                                                   "Gets the command name of a row of the command table", "string",
                                                   "The name, or an empty string");

// Turns a name into the action number that useButtonControl accepts. This is not the reverse of
// getButtonControlName beyond row 104: the name of row 106 leads to 105, provided no earlier row
// has that name.
int l_Control_Info_getButtonControlNumber_f(lua_State* L)
{
	int h = 0;
	const char* name = nullptr;
	if (!ade_get_args(L, "os", get_l_Control_Info()->Get(&h), &name)) {
		return ade_set_error(L, "i", -1);
	}
	const int action = command_action(name);
	if (action < 0) {
		return ade_set_error(L, "i", -1);
	}
	return ade_set_args(L, "i", action);
}
const ade_func l_Control_Info_getButtonControlNumber("getButtonControlNumber",
                                                     l_Control_Info_getButtonControlNumber_f, *get_l_Control_Info(),
                                                     "string", "Gets the action number of a command", "number",
                                                     "The action number, or -1");

int l_Control_Info_AllButtonPolling_f(lua_State* L)
{
	int h = 0;
	bool on = false;
	if (!ade_get_args(L, "o|b", get_l_Control_Info()->Get(&h), &on)) {
		return ade_set_args(L, "b", false);
	}
	// The flag is global and does not belong to a player, so no Player check is needed. Only the
	// one bit is set or cleared, which keeps the other bits in the word. Without the assignment
	// test, a plain read would switch polling off, because on starts as false.
	if (class_member_assigning(L)) {
		lua_game_control_buttons = on ? (lua_game_control_buttons | LUA_BUTTON_POLL_ALL) : (lua_game_control_buttons & ~LUA_BUTTON_POLL_ALL);
	}
	return ade_set_args(L, "b", (lua_game_control_buttons & LUA_BUTTON_POLL_ALL) != 0);
}
const ade_virtvar l_Control_Info_AllButtonPolling("AllButtonPolling", l_Control_Info_AllButtonPolling_f,
                                                  *get_l_Control_Info(), "boolean",
                                                  "Whether every held action is polled each frame", "boolean",
                                                  "true if polling");

int l_Control_Info_pollAllButtons_f(lua_State* L)
{
	// The script must first set AllButtonPolling to true. Until then it gets no values at all, not
	// zeros, so it can tell polling that is off from no action being held.
	if ((lua_game_control_buttons & LUA_BUTTON_POLL_ALL) == 0 || Player == nullptr) {
		return 0;
	}
	return push_words(L, Player->lua_bi_full);
}
const ade_func l_Control_Info_pollAllButtons("pollAllButtons", l_Control_Info_pollAllButtons_f,
                                             *get_l_Control_Info(), nullptr,
                                             "Gets words 0 to 3 of the held actions while polling is on",
                                             "number, number, number, number", "The four words");

} // namespace

} // namespace api
} // namespace scripting
