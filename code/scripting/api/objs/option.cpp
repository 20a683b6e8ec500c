// The "ValueDescription" and "option" script types.

#include "scripting/api/objs/option.h"

#include "options/Option.h"
#include "options/OptionsManager.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"

#include <lua.hpp>

namespace scripting {
namespace api {

namespace {

// Exposes entries of the options registry and their value descriptions to scripts as the "option"
// and "ValueDescription" types. Script arguments are first unpacked into a handle, and a missing
// or invalid one ends the call with no result, which Lua sees as nil. The remaining work is passed
// to the OptionBase behind the handle or, for overrides, to the OptionsManager under the option's
// configuration key. Values travel back to the script as copies made by push_value. The static
// ade_func and ade_virtvar objects bind the functions to their script names, and getters and
// setters share one function that asks assigning() which of the two is running.
bool assigning(lua_State* L)
{
	// The flag sits in the second upvalue of the running C closure, so the answer has meaning only
	// while a registered function is being called from Lua. A nil or false upvalue counts as a
	// read.
	return lua_toboolean(L, lua_upvalueindex(2)) != 0;
}

// The registrations below call this while namespace-scope objects are still being constructed, so
// the type is reached through an accessor call instead of a global whose construction order would
// matter.
const ade_obj<options::ValueDescription>& value_type()
{
	return *get_l_ValueDescription();
}
const ade_obj<option_h>& option_type()
{
	return *get_l_Option();
}

// Hands the script a ValueDescription of its own. The explicit copy lets callers pass a temporary
// or an element of a local list, since the pushed object does not depend on the source staying
// alive.
int push_value(lua_State* L, const options::ValueDescription& value)
{
	return ade_set_args(L, "o", value_type().Set(options::ValueDescription(value)));
}

// ---- ValueDescription ---------------------------------------------------------------------------

options::ValueDescription* value_arg(lua_State* L)
{
	options::ValueDescription* value = nullptr;
	// GetPtr yields a pointer to the object held by the script value, so nothing is copied and the
	// pointer must not be kept beyond the call. Null tells the caller to return no result.
	if (!ade_get_args(L, "o", value_type().GetPtr(&value))) {
		return nullptr;
	}
	return value;
}

int value_tostring(lua_State* L)
{
	const auto* value = value_arg(L);
	return value == nullptr ? 0 : ade_set_args(L, "s", value->display);
}
const ade_func l_ValueDescription_tostring("__tostring", value_tostring, value_type(), nullptr,
                                           "Value display string", "string", "The display string or nil on error");

// Both operands must be ValueDescription objects. If either is not, no result is pushed, and Lua
// treats the missing result of an __eq handler as false.
int value_eq(lua_State* L)
{
	options::ValueDescription* a = nullptr;
	options::ValueDescription* b = nullptr;
	if (!ade_get_args(L, "oo", value_type().GetPtr(&a), value_type().GetPtr(&b))) {
		return 0;
	}
	return ade_set_args(L, "b", *a == *b);
}
const ade_func l_ValueDescription_eq("__eq", value_eq, value_type(), "ValueDescription other",
                                     "Compares two value descriptions", "boolean", "True if equal, false otherwise");

// Shares the string conversion, so tostring(value) and value.Display give the same text.
// Assignment is not examined, which makes the property read-only.
int value_Display(lua_State* L)
{
	return value_tostring(L);
}
const ade_virtvar l_ValueDescription_Display("Display", value_Display, value_type(), nullptr, "Value display string",
                                             "string", "The display string or nil on error");

// Gives the stored form of the value, as opposed to the display text that a menu would show.
int value_Serialized(lua_State* L)
{
	const auto* value = value_arg(L);
	return value == nullptr ? 0 : ade_set_args(L, "s", value->serialized);
}
const ade_virtvar l_ValueDescription_Serialized("Serialized", value_Serialized, value_type(), nullptr,
                                                "Serialized string value of the contained value", "string",
                                                "The serialized string or nil on error");

// ---- option -------------------------------------------------------------------------------------

const options::OptionBase* option_arg(lua_State* L)
{
	option_h* opt = nullptr;
	// The validity test must come after the argument test: opt is still null when unpacking fails,
	// and the short circuit keeps it from being dereferenced. An empty handle and a bad argument
	// both end up as null for the caller.
	if (!ade_get_args(L, "o", option_type().GetPtr(&opt)) || !opt->isValid()) {
		return nullptr;
	}
	return opt->get();
}

// Selects which text of an option an instantiation of option_text_property returns, so four
// properties share one body.
enum class option_text { title, description, key, category };

template <option_text Which>
int option_text_property(lua_State* L)
{
	const auto* opt = option_arg(L);
	if (opt == nullptr) {
		return 0;
	}
	// Which is a template argument, so the branch is fixed for each instantiation. Category takes
	// the default branch, which also leaves no path without a return.
	switch (Which) {
	case option_text::title:
		return ade_set_args(L, "s", opt->getTitle());
	case option_text::description:
		return ade_set_args(L, "s", opt->getDescription());
	case option_text::key:
		return ade_set_args(L, "s", opt->getConfigKey());
	default:
		return ade_set_args(L, "s", opt->getCategory());
	}
}
const ade_virtvar l_Option_Title("Title", option_text_property<option_text::title>, option_type(), nullptr,
                                 "The title of this option (read-only)", "string", "The title or nil on error");
const ade_virtvar l_Option_Description("Description", option_text_property<option_text::description>, option_type(),
                                       nullptr, "The description of this option (read-only)", "string",
                                       "The description or nil on error");
const ade_virtvar l_Option_Key("Key", option_text_property<option_text::key>, option_type(), nullptr,
                               "The configuration key of this option. This will be a unique string. (read-only)",
                               "string", "The key or nil on error");
const ade_virtvar l_Option_Category("Category", option_text_property<option_text::category>, option_type(), nullptr,
                                    "The category of this option. (read-only)", "string",
                                    "The category or nil on error");

int option_Type(lua_State* L)
{
	const auto* opt = option_arg(L);
	if (opt == nullptr) {
		return 0;
	}
	// Starting from ENUM_INVALID keeps the result defined if the option reports a type that
	// neither case handles.
	lua_enum kind = ENUM_INVALID;
	switch (opt->getType()) {
	case options::OptionType::Range:
		kind = LE_OPTION_TYPE_RANGE;
		break;
	case options::OptionType::Selection:
		kind = LE_OPTION_TYPE_SELECTION;
		break;
	}
	return ade_set_args(L, "o", get_l_Enum()->Set(enum_h(kind)));
}
const ade_virtvar l_Option_Type("Type", option_Type, option_type(), nullptr,
                                "The type of this option. One of the OPTION_TYPE_* values. (read-only)", "enumeration",
                                "An OPTION_TYPE_* enumeration, or nil on error");

// The option, and the description assigned to it when one of that type was given.
const options::OptionBase* option_with_value(lua_State* L, options::ValueDescription** value)
{
	option_h* opt = nullptr;
	*value = nullptr;
	// The bar in the format makes the second argument optional. On a plain read the value stays
	// null and the call still succeeds, so callers must test it before use.
	if (!ade_get_args(L, "o|o", option_type().GetPtr(&opt), value_type().GetPtr(value)) || !opt->isValid()) {
		return nullptr;
	}
	return opt->get();
}

int option_Value(lua_State* L)
{
	options::ValueDescription* value = nullptr;
	const auto* opt = option_with_value(L, &value);
	if (opt == nullptr) {
		return 0;
	}
	// Both tests are needed: a read carries no value, and an assignment may arrive without a
	// usable ValueDescription, in which case the option keeps its current value.
	if (assigning(L) && value != nullptr) {
		opt->setValueDescription(*value);
	}
	// The value is fetched from the option again after a write, so the script receives what the
	// option now reports and not merely what was assigned.
	return push_value(L, opt->getCurrentValueDescription());
}
const ade_virtvar l_Option_Value("Value", option_Value, option_type(), "ValueDescription",
                                 "The current value of this option.", "ValueDescription",
                                 "The current value or nil on error");

int option_Flags(lua_State* L)
{
	// The unpacking helper is shared with Value, but the second argument is dropped here: flags
	// cannot be changed by assignment.
	options::ValueDescription* ignored = nullptr;
	const auto* opt = option_with_value(L, &ignored);
	if (opt == nullptr) {
		return 0;
	}
	const auto& flags = opt->getFlags();
	// A fresh table is built on every read, so a script that edits it changes its own copy and
	// leaves the option's flags alone.
	lua_newtable(L);
	// Pairs the key seen by scripts with the flag it reports. A further flag becomes visible by
	// adding a row here and a line to the property description below.
	const struct {
		const char* name;
		options::OptionFlags flag;
	} Names[] = {
		{"ForceMultiValueSelection", options::OptionFlags::ForceMultiValueSelection},
		{"RetailBuiltinOption", options::OptionFlags::RetailBuiltinOption},
		{"RangeTypeInteger", options::OptionFlags::RangeTypeInteger},
	};
	for (const auto& n : Names) {
		lua_pushboolean(L, flags[n.flag] ? 1 : 0);
		// The boolean is on top of the stack and the table just under it, hence index -2.
		// lua_setfield pops the boolean, leaving the table on top for the next row and finally as
		// the single result.
		lua_setfield(L, -2, n.name);
	}
	return 1;
}
const ade_virtvar l_Option_Flags(
	"Flags", option_Flags, option_type(), nullptr,
	"Contains a list mapping a flag name to its value. Possible names are:<ul><li><b>ForceMultiValueSelection:</b> If "
	"true, a selection option with two values should be displayed the same as an option with more possible "
	"values</li><li><b>RetailBuiltinOption:</b> If true, the option is one of the original retail "
	"options</li><li><b>RangeTypeInteger:</b> If true, this range option requires an integer for the range value "
	"rather than a float</li></ul>",
	"{ string => boolean ... }", "The table of flags values.");

// Guards the two range functions. It reports the misuse to the script author itself, so a caller
// that gets false just returns no result.
bool is_range(lua_State* L, const options::OptionBase* opt)
{
	if (opt->getType() != options::OptionType::Range) {
		os::dialogs::LuaError(L, "This option is not a range option!");
		return false;
	}
	return true;
}

int option_getValueFromRange(lua_State* L)
{
	option_h* opt = nullptr;
	float interpolant = 0.0f;
	if (!ade_get_args(L, "of", option_type().GetPtr(&opt), &interpolant) || !opt->isValid()) {
		return 0;
	}
	if (!is_range(L, opt->get())) {
		return 0;
	}
	// Written as a negated range test so that NaN is rejected as well, since comparisons with NaN
	// are false. For example, 0.25 and both ends 0 and 1 pass, while 1.5 is reported and gives
	// nil.
	if (!(interpolant >= 0.0f && interpolant <= 1.0f)) {
		os::dialogs::LuaError(L, "Invalid interpolant value %f!", static_cast<double>(interpolant));
		return 0;
	}
	return push_value(L, opt->get()->getValueFromRange(interpolant));
}
const ade_func l_Option_getValueFromRange("getValueFromRange", option_getValueFromRange, option_type(),
                                          "number interpolant",
                                          "Gets a value from an option range. The specified value must be between 0 "
                                          "and 1.",
                                          "ValueDescription", "The value at the specifiedposition");

int option_getInterpolantFromValue(lua_State* L)
{
	option_h* opt = nullptr;
	options::ValueDescription* value = nullptr;
	// Both arguments are required here, unlike in the Value property, so value is non-null once
	// this test has passed and can be dereferenced below.
	if (!ade_get_args(L, "oo", option_type().GetPtr(&opt), value_type().GetPtr(&value)) || !opt->isValid()) {
		return 0;
	}
	if (!is_range(L, opt->get())) {
		return 0;
	}
	return ade_set_args(L, "f", opt->get()->getInterpolantFromValue(*value));
}
const ade_func l_Option_getInterpolantFromValue("getInterpolantFromValue", option_getInterpolantFromValue,
                                                option_type(), "ValueDescription value",
                                                "From a value description of this option, determines the range "
                                                "value.",
                                                "number", "The range value or 0 on error.");

int option_getValidValues(lua_State* L)
{
	const auto* opt = option_arg(L);
	if (opt == nullptr) {
		return 0;
	}
	// The counterpart of is_range: a range option has no list to return, so the script is told and
	// gets nil instead of an empty table.
	if (opt->getType() != options::OptionType::Selection) {
		os::dialogs::LuaError(L, "This option is not a selection option!");
		return 0;
	}
	const auto values = opt->getValidValues();
	lua_newtable(L);
	int key = 0;
	for (const auto& v : values) {
		push_value(L, v);
		// Lua arrays start at 1, so key is raised before use: three values land at 1, 2 and 3 in
		// the order the option lists them. lua_rawseti pops the value and leaves the table on top.
		lua_rawseti(L, -2, ++key);
	}
	return 1;
}
const ade_func l_Option_getValidValues("getValidValues", option_getValidValues, option_type(), nullptr,
                                       "Gets the valid values of this option. The order or the returned values must "
                                       "be maintained in the UI. This is only valid for selection or boolean options.",
                                       "ValueDescription[]", "A table containing the possible values or nil on error.");

int option_OverrideReason(lua_State* L)
{
	const auto* opt = option_arg(L);
	if (opt == nullptr) {
		return 0;
	}
	// Overrides are looked up by configuration key in the manager, not on the option. The result
	// may be empty, and then no value is pushed and the script reads nil for an option that is not
	// overridden.
	const auto reason = options::OptionsManager::instance()->getOverrideReason(opt->getConfigKey());
	return reason ? ade_set_args(L, "s", *reason) : 0;
}
const ade_virtvar l_Option_OverrideReason(
	"OverrideReason", option_OverrideReason, option_type(), nullptr,
	"If this option's value is currently forced by something outside the options system, this is a human-readable "
	"description of what forces it: the flag for a command line override (e.g. \"-no_vsync\"), or \"an active "
	"mod\". See OverrideSource to tell the two apart. nil if the option is not currently overridden.",
	"string", "The override reason, or nil if not overridden or on error");

int option_OverrideSource(lua_State* L)
{
	const auto* opt = option_arg(L);
	if (opt == nullptr) {
		return 0;
	}
	const auto source = options::OptionsManager::instance()->getOverrideSource(opt->getConfigKey());
	// An empty source is the normal case of an option without an override, so it gives nil without
	// reporting an error.
	if (!source) {
		return 0;
	}
	// Any source other than Mod is reported as "CommandLine", so a new kind of source would need
	// its own string here.
	return ade_set_args(L, "s", *source == options::OverrideSource::Mod ? "Mod" : "CommandLine");
}
const ade_virtvar l_Option_OverrideSource(
	"OverrideSource", option_OverrideSource, option_type(), nullptr,
	"What is forcing this option's value: \"CommandLine\" for a command line flag, \"Mod\" for an active mod's "
	"tables. nil if the option is not currently overridden.",
	"string", "The override source, or nil if not overridden or on error");

int option_persistChanges(lua_State* L)
{
	const auto* opt = option_arg(L);
	if (opt == nullptr) {
		return 0;
	}
	// The boolean tells whether the option accepted the change. An invalid handle has already
	// returned nil above, so scripts can tell the two outcomes apart.
	return ade_set_args(L, "b", opt->persistChanges());
}
const ade_func l_Option_persistChanges("persistChanges", option_persistChanges, option_type(), nullptr,
                                       "Immediately persists any changes made to this specific option.", "boolean",
                                       "true if the change was applied successfully, false otherwise. nil on error.");

} // namespace
} // namespace api
} // namespace scripting
