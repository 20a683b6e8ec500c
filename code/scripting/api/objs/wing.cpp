// The "wing" script type: a wing by its index into Wings, valid below Num_wings also before its
// first wave and after its last.

#include "scripting/api/objs/wing.h"

#include "mission/missionparse.h"
#include "mission/missionparse_cues.h"
#include "osapi/dialogs.h"
#include "parse/sexp.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"

#include <cstring>

namespace scripting {
namespace api {

// Getter and setter in one for a whole-number arrival or departure field. A negative value is
// ignored without a message, and the result is what the field holds afterwards: assigning -5 to a
// delay of 10 leaves and returns 10. The caller passes has_value as false for a plain read.
int cue_int_property(lua_State* L, int& field, bool has_value, int value)
{
	if (has_value && value >= 0) {
		field = value;
	}
	return ade_set_args(L, "i", field);
}

// Reads or sets a location held as an index into a table of names. A null value means read only.
// The comparison ignores case, so a script may write the name in any capitalisation, but what
// comes back is the table's own spelling.
int cue_location_property(lua_State* L, int& field, bool arrival, const char* value)
{
	const char* const* names = arrival ? Arrival_location_names : Departure_location_names;
	// These counts bound both the search and the final lookup, so they have to stay in step with
	// the lengths of the two name tables.
	const int count = arrival ? 9 : 2;
	if (value != nullptr) {
		int found = -1;
		for (int i = 0; i < count; ++i) {
			if (stricmp(names[i], value) == 0) {
				found = i;
				break;
			}
		}
		// An unknown name leaves the field untouched and returns nothing, so the script gets nil
		// along with the warning.
		if (found < 0) {
			Warning(LOCATION, "%s location '%s' not found.", arrival ? "Arrival" : "Departure", value);
			return 0;
		}
		field = found;
	}
	// The stored number may come from elsewhere than this function, so it is checked again before
	// it indexes the table.
	if (field < 0 || field >= count) {
		return 0;
	}
	return ade_set_args(L, "s", names[field]);
}

// Reads or sets an anchor by ship name; a null value means read only. A name missing from the ship
// registry clears the anchor just as "<no anchor>" does, without a warning, so a misspelt ship
// drops the previous anchor. The returned text shows which of the two happened.
int cue_anchor_property(lua_State* L, anchor_t& field, const char* value)
{
	if (value != nullptr) {
		if (stricmp(value, "<no anchor>") == 0) {
			field = anchor_t::invalid();
		} else {
			const int index = ship_registry_get_index(value);
			field = index >= 0 ? anchor_t(index) : anchor_t::invalid();
		}
	}
	// Team anchors ("<any ...>") are no registry index and name no ship.
	const ship_registry_entry* entry = field.isValid() ? ship_registry_get(field) : nullptr;
	return ade_set_args(L, "s", entry != nullptr ? entry->name : "<no anchor>");
}

namespace {

// Receives the handle's stored value as an untyped pointer, which for a wing is its index. It is
// registered as the validator of the type and also called directly by the functions below, so both
// follow one rule.
bool wing_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && i < Num_wings;
}
const ade_validator l_Wing_validator(l_Wing, &wing_valid);

// The wing of the first argument, or null when it cannot be read or is not valid.
template <typename... Rest>
wing* wing_args(lua_State* L, const char* fmt, int* n, Rest&&... rest)
{
	// Starts out invalid, so a handle that yields no index fails wing_valid and never reaches
	// Wings. The count stored in n includes the wing itself: for a property, n above 1 means that
	// a value came with it.
	int idx = -1;
	*n = ade_get_args(L, fmt, l_Wing.Get(&idx), std::forward<Rest>(rest)...);
	return *n > 0 && wing_valid(&idx) ? &Wings[idx] : nullptr;
}

// Turns a ship number into an object handle, giving an empty handle when there is no object behind
// it. The range test has to come first because the last condition already indexes Ships.
object_h ship_object_h(int shipnum)
{
	if (shipnum < 0 || shipnum >= MAX_SHIPS || Ships[shipnum].objnum < 0) {
		return object_h();
	}
	return object_h(&Objects[Ships[shipnum].objnum]);
}

// Implements wing[i] with Lua's counting from 1: in a wing with 3 ships present, indices 1 to 3
// are accepted and index 3 reads slot 2. Anything outside gives an invalid ship handle rather than
// nil, so a script can still call its validity check.
int wing_index(lua_State* L)
{
	int n = 0;
	int index = 0;
	// Read only so that n reaches 3 when a ship is being assigned; the handle itself is not used.
	object_h* sh = nullptr;
	wing* wp = wing_args(L, "oi|o", &n, &index, l_Ship.GetPtr(&sh));
	if (wp == nullptr || index < 1 || index > wp->current_count) {
		return ade_set_error(L, "o", l_Ship.Set(object_h()));
	}
	// A ship moved into a slot would be in two wings at once, with counts that never saw it:
	// wing membership changes only through the wing code.
	if (class_member_assigning(L) && n > 2) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return ade_set_args(L, "o", l_Ship.Set(ship_object_h(wp->ship_index[index - 1])));
}
const ade_indexer l_Wing_index(wing_index, l_Wing, {"number Index"}, "Array of ships in the wing", "ship",
                               "Ship handle, or invalid ship handle if index is invalid or wing handle is invalid");

// Gives the same current_count that bounds the index, so a loop from 1 to #wing visits exactly the
// slots that wing_index accepts.
int wing_len(lua_State* L)
{
	int n = 0;
	wing* wp = wing_args(L, "o", &n);
	if (wp == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	return ade_set_args(L, "i", wp->current_count);
}
const ade_func l_Wing_len("__len", wing_len, l_Wing, nullptr, "Gets the number of ships in the wing", "number",
                          "Number of ships in wing, or 0 if invalid handle");

// The name lives in a fixed array inside the wing, so the copy is given the array's size as its
// limit. The display name is a separate field and does not follow a change made here.
int wing_Name(lua_State* L)
{
	int n = 0;
	const char* name = nullptr;
	wing* wp = wing_args(L, "o|s", &n, &name);
	if (wp == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// Both conditions matter: the same function serves reads, and an assignment without a readable
	// string leaves the name as it was.
	if (class_member_assigning(L) && name != nullptr) {
		class_copy_fixed(wp->name, sizeof(wp->name), name);
	}
	return ade_set_args(L, "s", wp->name);
}
const ade_virtvar l_Wing_Name("Name", wing_Name, l_Wing, "string", "Name of Wing", "string",
                              "Wing name, or empty string if handle is invalid");

// Returns the raw field, which may be empty. getDisplayString is the one that asks the wing for
// the text to show.
int wing_DisplayName(lua_State* L)
{
	int n = 0;
	const char* name = nullptr;
	wing* wp = wing_args(L, "o|s", &n, &name);
	if (wp == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L) && name != nullptr) {
		wp->display_name = name;
		// The flag has to follow the text: assigning an empty string clears it, so the wing no
		// longer counts as having a display name of its own.
		wp->flags.set(Ship::Wing_Flags::Has_display_name, *name != '\0');
	}
	return ade_set_args(L, "s", wp->display_name.c_str());
}
const ade_virtvar l_Wing_DisplayName("DisplayName", wing_DisplayName, l_Wing, "string", "The display name of the wing",
                                     "string", "The display name, or an empty string if the handle is invalid");

// The answer is the same for every valid wing; the handle is read only so that an invalid one
// gives an empty string.
int wing_getBreedName(lua_State* L)
{
	int n = 0;
	if (wing_args(L, "o", &n) == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", "Wing");
}
const ade_func l_Wing_getBreedName("getBreedName", wing_getBreedName, l_Wing, nullptr,
                                   "Gets the wing breed name ('Wing')", "string",
                                   "Wing breed name, or empty string if handle is invalid");

// The flag of a name, warning when the wing flag table has none.
bool wing_flag_of(const char* name, Ship::Wing_Flags& flag)
{
	// Preset to the out-of-range value so that a lookup which reports success without filling in a
	// flag is still treated as not found.
	flag = Ship::Wing_Flags::NUM_VALUES;
	if (!sexp_check_flag_array(name, flag) || flag == Ship::Wing_Flags::NUM_VALUES) {
		Warning(LOCATION, "Wing flag '%s' not found!", name);
		return false;
	}
	return true;
}

// Applies set_it to each named flag in turn. An unknown name warns and stops the loop, so flags
// named before it stay changed and those after it are not looked at. An invalid wing changes
// nothing.
int wing_setFlag(lua_State* L)
{
	int n = 0;
	bool set_it = false;
	const char* name = nullptr;
	wing* wp = wing_args(L, "obs", &n, &set_it, &name);
	if (wp == nullptr) {
		return 0;
	}
	// The first call has consumed arguments 1 to 3, the wing, the boolean and one name. Skipping
	// arg entries therefore reads the next name: a skip of 3 reads argument 4, the next round
	// skips 4 and reads argument 5.
	for (int arg = 3; name != nullptr; ++arg) {
		Ship::Wing_Flags flag;
		if (!wing_flag_of(name, flag)) {
			break;
		}
		wp->flags.set(flag, set_it);
		// Must be cleared before the next read. When no argument is left the optional read leaves
		// name alone, and the old pointer would keep the loop running.
		name = nullptr;
		internal::Ade_get_args_skip = arg;
		ade_get_args(L, "|s", &name);
	}
	return 0;
}
const ade_func l_Wing_setFlag("setFlag", wing_setFlag, l_Wing, "boolean set_it, string flag_name",
                              "Sets or clears one or more flags - this function can accept an arbitrary number of "
                              "flag arguments.  The flag names can be any string that the alter-wing-flag SEXP "
                              "operator supports.",
                              nullptr, "Returns nothing");

// Tests the flags one after another and gives up at the first that is unset or unknown, so later
// names are neither tested nor warned about. An unknown name counts as not set and returns false;
// nil is kept for a wing that cannot be used.
int wing_getFlag(lua_State* L)
{
	int n = 0;
	const char* name = nullptr;
	wing* wp = wing_args(L, "os", &n, &name);
	if (wp == nullptr) {
		return 0;
	}
	bool all = true;
	// There is no boolean argument here, so names start at argument 2 and the skip starts one
	// lower than in wing_setFlag: a skip of 2 reads argument 3.
	for (int arg = 2; name != nullptr; ++arg) {
		Ship::Wing_Flags flag;
		if (!wing_flag_of(name, flag) || !wp->flags[flag]) {
			all = false;
			break;
		}
		name = nullptr;
		internal::Ade_get_args_skip = arg;
		ade_get_args(L, "|s", &name);
	}
	return ade_set_args(L, "b", all);
}
const ade_func l_Wing_getFlag("getFlag", wing_getFlag, l_Wing, "string flag_name",
                              "Checks whether one or more flags are set - this function can accept an arbitrary "
                              "number of flag arguments.  The flag names can be any string that the "
                              "alter-wing-flag SEXP operator supports.",
                              "boolean", "Returns whether all flags are set, or nil if the wing is not valid");

// Reads the handle itself instead of through wing_args, because the arrival code takes the wing's
// index and not a pointer.
int wing_makeWingArrive(lua_State* L)
{
	int n = 0;
	int idx = -1;
	n = ade_get_args(L, "o", l_Wing.Get(&idx));
	if (n == 0 || !wing_valid(&idx)) {
		return 0;
	}
	// Cleared before the arrival call so that a remaining delay cannot hold the wing back. The
	// previous value is not restored, even if the call returns false.
	Wings[idx].arrival_delay = 0;
	return ade_set_args(L, "b", mission_maybe_make_wing_arrive(idx, true));
}
const ade_func l_Wing_makeWingArrive("makeWingArrive", wing_makeWingArrive, l_Wing, nullptr,
                                     "Causes this wing to arrive as if its arrival cue had become true.  Note that "
                                     "reinforcements are only marked as available, not actually created.",
                                     "boolean", "true if created, false otherwise");

// Script handles for formations are one higher than the number stored in the wing. A stored -1 is
// handed out as 0, and assigning that handle stores -1 again; handle 3 stores 2. Both directions
// have to keep the same offset.
int wing_Formation(lua_State* L)
{
	int n = 0;
	int formation = -1;
	wing* wp = wing_args(L, "o|o", &n, l_WingFormation.Get(&formation));
	if (wp == nullptr) {
		return 0;
	}
	// A handle that cannot be read leaves formation at -1, which is refused here, so handle 0
	// remains usable as a real value.
	if (class_member_assigning(L) && n > 1 && formation >= 0) {
		wp->formation = formation - 1;
	}
	return ade_set_args(L, "o", l_WingFormation.Set(wp->formation + 1));
}
const ade_virtvar l_Wing_Formation("Formation", wing_Formation, l_Wing, "wingformation", "Gets the wing's formation",
                                   "wingformation", "The wing's formation, or nil if wing is invalid");

// Zero is ignored and the current scale returned, so a script cannot collapse the formation to
// nothing by assigning 0.
int wing_FormationScale(lua_State* L)
{
	int n = 0;
	float scale = 0.0f;
	wing* wp = wing_args(L, "o|f", &n, &scale);
	if (wp == nullptr) {
		return 0;
	}
	if (class_member_assigning(L) && n > 1 && scale != 0.0f) {
		wp->formation_scale = scale;
	}
	return ade_set_args(L, "f", wp->formation_scale);
}
const ade_virtvar l_Wing_FormationScale("FormationScale", wing_FormationScale, l_Wing, "number",
                                        "Gets the wing's formation scale", "number",
                                        "The wing's formation scale, or nil if wing is invalid");

// One read-only getter for all the wing's counters. The member pointer is a template argument, so
// each property below gets its own plain function of the type the registration expects, and a new
// counter needs only another registration.
template <int wing::*Field>
int wing_counter(lua_State* L)
{
	int n = 0;
	int value = 0;
	wing* wp = wing_args(L, "o|i", &n, &value);
	if (wp == nullptr) {
		return 0;
	}
	// Assigning is reported as a script error and the value is not stored, because these counts
	// are kept by the wing code and have to agree with the ships it tracks.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "This property is read only.");
	}
	return ade_set_args(L, "i", wp->*Field);
}
// The same field limits wing[i] and is returned by #wing, so the three agree at any moment.
const ade_virtvar l_Wing_CurrentCount("CurrentCount", wing_counter<&wing::current_count>, l_Wing, nullptr,
                                      "Gets the number of ships in the wing that are currently present", "number",
                                      "Number of ships, or nil if invalid handle");
const ade_virtvar l_Wing_WaveCount("WaveCount", wing_counter<&wing::wave_count>, l_Wing, nullptr,
                                   "Gets the number of ships in the wing in each wave", "number",
                                   "Number of ships, or nil if invalid handle");
const ade_virtvar l_Wing_NumWaves("NumWaves", wing_counter<&wing::num_waves>, l_Wing, nullptr,
                                  "Gets the number of waves for this wing", "number",
                                  "Number of waves, or nil if invalid handle");
const ade_virtvar l_Wing_CurrentWave("CurrentWave", wing_counter<&wing::current_wave>, l_Wing, nullptr,
                                     "Gets the current wave number for this wing", "number",
                                     "Wave number, 0 if the wing has not yet arrived, or nil if invalid handle");
const ade_virtvar l_Wing_TotalArrived("TotalArrived", wing_counter<&wing::total_arrived_count>, l_Wing, nullptr,
                                      "Gets the number of ships that have arrived over the course of the mission, "
                                      "regardless of wave",
                                      "number", "Number of ships, or nil if invalid handle");
const ade_virtvar l_Wing_TotalDestroyed("TotalDestroyed", wing_counter<&wing::total_destroyed>, l_Wing, nullptr,
                                        "Gets the number of ships that have been destroyed over the course of the "
                                        "mission, regardless of wave",
                                        "number", "Number of ships, or nil if invalid handle");
const ade_virtvar l_Wing_TotalDeparted("TotalDeparted", wing_counter<&wing::total_departed>, l_Wing, nullptr,
                                       "Gets the number of ships that have departed over the course of the mission, "
                                       "regardless of wave",
                                       "number", "Number of ships, or nil if invalid handle");
const ade_virtvar l_Wing_TotalVanished("TotalVanished", wing_counter<&wing::total_vanished>, l_Wing, nullptr,
                                       "Gets the number of ships that have vanished over the course of the mission, "
                                       "regardless of wave",
                                       "number", "Number of ships, or nil if invalid handle");

// One body for arrival and departure. The template argument selects the field here and the name
// table in cue_location_property.
template <bool Arrival>
int wing_location(lua_State* L)
{
	int n = 0;
	const char* value = nullptr;
	wing* wp = wing_args(L, "o|s", &n, &value);
	if (wp == nullptr) {
		return 0;
	}
	// On a read any extra argument is dropped, since a null value is what tells the shared
	// function not to write.
	if (!class_member_assigning(L)) {
		value = nullptr;
	}
	if (Arrival) {
		// The shared function works on an int reference while the wing stores an enum, so the
		// value passes through a local copy. Writing it back is harmless after a failed lookup,
		// because the copy then still holds the old value.
		int field = static_cast<int>(wp->arrival_location);
		const int r = cue_location_property(L, field, true, value);
		wp->arrival_location = static_cast<ArrivalLocation>(field);
		return r;
	}
	int field = static_cast<int>(wp->departure_location);
	const int r = cue_location_property(L, field, false, value);
	wp->departure_location = static_cast<DepartureLocation>(field);
	return r;
}
const ade_virtvar l_Wing_ArrivalLocation("ArrivalLocation", wing_location<true>, l_Wing, "string",
                                         "The wing's arrival location", "string",
                                         "Arrival location, or nil if handle is invalid");
const ade_virtvar l_Wing_DepartureLocation("DepartureLocation", wing_location<false>, l_Wing, "string",
                                           "The wing's departure location", "string",
                                           "Departure location, or nil if handle is invalid");

// Binds either anchor field to cue_anchor_property. The value is passed on only during an
// assignment; a read passes null and leaves the anchor alone.
template <anchor_t wing::*Field>
int wing_anchor(lua_State* L)
{
	int n = 0;
	const char* value = nullptr;
	wing* wp = wing_args(L, "o|s", &n, &value);
	if (wp == nullptr) {
		return 0;
	}
	return cue_anchor_property(L, wp->*Field, class_member_assigning(L) ? value : nullptr);
}
const ade_virtvar l_Wing_ArrivalAnchor("ArrivalAnchor", wing_anchor<&wing::arrival_anchor>, l_Wing, "string",
                                       "The wing's arrival anchor", "string",
                                       "Arrival anchor, or nil if handle is invalid");
const ade_virtvar l_Wing_DepartureAnchor("DepartureAnchor", wing_anchor<&wing::departure_anchor>, l_Wing, "string",
                                         "The wing's departure anchor", "string",
                                         "Departure anchor, or nil if handle is invalid");

// Serves the whole-number cue fields, which share the rule that negative input is ignored. A value
// counts as given only when assigning and when n shows that a second argument was read; otherwise
// the call just returns the field.
template <int wing::*Field>
int wing_cue_int(lua_State* L)
{
	int n = 0;
	int value = -1;
	wing* wp = wing_args(L, "o|i", &n, &value);
	if (wp == nullptr) {
		return 0;
	}
	return cue_int_property(L, wp->*Field, class_member_assigning(L) && n > 1, value);
}
// A mask goes through the same sign test as the delays and distances, so one with the top bit set
// reads as a negative int and is not stored.
const ade_virtvar l_Wing_ArrivalPathMask("ArrivalPathMask", wing_cue_int<&wing::arrival_path_mask>, l_Wing, "number",
                                         "The wing's arrival path mask", "number",
                                         "Arrival path mask, or nil if handle is invalid");
const ade_virtvar l_Wing_DeparturePathMask("DeparturePathMask", wing_cue_int<&wing::departure_path_mask>, l_Wing,
                                           "number", "The wing's departure path mask", "number",
                                           "Departure path mask, or nil if handle is invalid");
// makeWingArrive writes this field too, setting it to 0, so a delay assigned here does not survive
// that call.
const ade_virtvar l_Wing_ArrivalDelay("ArrivalDelay", wing_cue_int<&wing::arrival_delay>, l_Wing, "number",
                                      "The wing's arrival delay", "number", "Arrival delay, or nil if handle is invalid");
const ade_virtvar l_Wing_DepartureDelay("DepartureDelay", wing_cue_int<&wing::departure_delay>, l_Wing, "number",
                                        "The wing's departure delay", "number",
                                        "Departure delay, or nil if handle is invalid");
const ade_virtvar l_Wing_ArrivalDistance("ArrivalDistance", wing_cue_int<&wing::arrival_distance>, l_Wing, "number",
                                         "The wing's arrival distance", "number",
                                         "Arrival distance, or nil if handle is invalid");
const ade_virtvar l_Wing_WaveDelayMinimum("WaveDelayMinimum", wing_cue_int<&wing::wave_delay_min>, l_Wing, "number",
                                          "The wing's minimum wave delay", "number",
                                          "Min wave delay, or nil if handle is invalid");
const ade_virtvar l_Wing_WaveDelayMaximum("WaveDelayMaximum", wing_cue_int<&wing::wave_delay_max>, l_Wing, "number",
                                          "The wing's maximum wave delay", "number",
                                          "Max wave delay, or nil if handle is invalid");

// Leaves the choice of text to the wing's get_display_name, unlike the DisplayName property, which
// returns the stored field as it is.
int wing_getDisplayString(lua_State* L)
{
	int n = 0;
	wing* wp = wing_args(L, "o", &n);
	if (wp == nullptr) {
		return ade_set_error(L, "s", "");
	}
	return ade_set_args(L, "s", wp->get_display_name());
}
const ade_func l_Wing_getDisplayString("getDisplayString", wing_getDisplayString, l_Wing, nullptr,
                                       "Returns the string which should be used when displaying the name of the wing "
                                       "to the player",
                                       "string", "The display string or empty if handle is invalid");

} // namespace

} // namespace api
} // namespace scripting
