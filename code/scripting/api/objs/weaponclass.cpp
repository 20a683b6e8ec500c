// The "weaponclass" script type: an index into the weapon class table. Writes change the class
// record every weapon of the class shares.

#include "mission/missioncampaign.h"
#include "mission/missionparse.h"
#include "missionui/missionscreencommon.h"
#include "osapi/dialogs.h"
#include "scripting/api/objs/class_index.h"
#include "scripting/api/objs/declared_types.h"
#include "weapon/weapon.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace scripting {
namespace api {

namespace {

using WIF = Weapon::Info_Flags;

// Takes an untyped pointer because the validator below is handed this function; what it points at
// is a plain int. Both ends are tested against the current table size: with 50 classes, 0 and 49
// pass while -1 and 50 fail. Code here that turns an index into a class record relies on this test
// having run first.
bool weaponclass_valid(const void* v)
{
	const int i = *static_cast<const int*>(v);
	return i >= 0 && i < weapon_info_size();
}
// Pairs the script type with the same range test that the handlers below call themselves, so there
// is one definition of a usable handle.
const ade_validator l_Weaponclass_validator(*get_l_Weaponclass(), &weaponclass_valid);

// The registrations at namespace scope call this while static objects are still being constructed,
// and the handlers call it again at run time to read handles. Both go through the accessor, so
// nothing here holds its own copy of the type object.
const ade_obj<int>& wc_type()
{
	return *get_l_Weaponclass();
}

// The class of a handle argument, or null when the arguments fail or the index is outside.
template <typename... Args>
weapon_info* wc_args(lua_State* L, const char* fmt, Args&&... args)
{
	// Starts at -1, which the range test rejects, so a handle that was not read cannot pass for
	// class 0.
	int idx = -1;
	// The format must begin with "o" for the handle, and the extra pointers must match the letters
	// after it in order and type. Letters after the bar are optional: when such an argument is
	// absent its variable keeps the caller's initial value, which is why callers choose those
	// values with care. The range test runs after the read, since it needs the index the read
	// fills in.
	if (!ade_get_args(L, fmt, wc_type().Get(&idx), std::forward<Args>(args)...) || !weaponclass_valid(&idx)) {
		return nullptr;
	}
	// The pointer aims into the table itself, not at a copy, so a write through it reaches the
	// shared record. Handlers use it within a single call and do not store it.
	return &Weapon_info[static_cast<size_t>(idx)];
}
// Recovers the index by pointer distance: the record at the start of the table gives 0, the one
// after it gives 1. The pointer must come from Weapon_info, as the one from wc_args does; a
// pointer to a copied record would make the subtraction undefined.
int wc_index(const weapon_info* wip)
{
	return static_cast<int>(wip - Weapon_info.data());
}

// Refuses an assignment to a read-only member; the member then answers as a read.
void refuse_write(lua_State* L, const char* message)
{
	// Reads pass through silently. The message goes in as an argument to "%s" rather than as the
	// format, so a percent sign in it would be printed as it is.
	if (class_member_assigning(L)) {
		os::dialogs::LuaError(L, "%s", message);
	}
}

// ---- Identity ---------------------------------------------------------------------------------------

int wc_tostring(lua_State* L)
{
	// Takes the optional string argument so that the format can accept one; the value has no
	// effect on the result.
	const char* unused = nullptr;
	weapon_info* wip = wc_args(L, "o|s", &unused);
	// Uses the display name, the text meant for players, whereas the Name member returns the raw
	// table name. The two can differ for the same class.
	return wip == nullptr ? ade_set_error(L, "s", "") : ade_set_args(L, "s", wip->get_display_name());
}
const ade_func l_Weaponclass_tostring("__tostring", wc_tostring, wc_type(), nullptr, "Weapon class name", "string",
                                      "Weapon class name, or an empty string if handle is invalid");

// Compares table indices, not record contents, so two classes with identical data are still
// different.
int wc_eq(lua_State* L)
{
	int a = -1;
	int b = -1;
	// Both handles must be readable and in range before the comparison counts. Two invalid handles
	// that both hold -1 therefore compare as false, although their numbers match.
	if (!ade_get_args(L, "oo", wc_type().Get(&a), wc_type().Get(&b)) || !weaponclass_valid(&a) ||
	    !weaponclass_valid(&b)) {
		return ade_set_error(L, "b", false);
	}
	return ade_set_args(L, "b", a == b);
}
const ade_func l_Weaponclass_eq("__eq", wc_eq, wc_type(), "weaponclass, weaponclass",
                                "Checks if the two classes are equal", "boolean", "true if equal, false otherwise");

// Fixed-width texts keep width - 1 characters.
template <size_t Width, char (weapon_info::*Field)[Width]>
int wc_fixed_text(lua_State* L)
{
	// The null start value marks "no string given". The template takes the array width from the
	// member's type, so a field whose size does not match the stated width fails to compile
	// instead of being overrun.
	const char* s = nullptr;
	weapon_info* wip = wc_args(L, "o|s", &s);
	if (wip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	// An assignment that supplies no string leaves the field as it was, unlike wc_long_text, which
	// empties its field in that case.
	if (class_member_assigning(L) && s != nullptr) {
		// Longer input is cut: a field of width 48, such as the title, keeps at most 47 characters
		// plus the terminator.
		class_copy_fixed(wip->*Field, Width, s);
	}
	// Reads the field back after any write, so an assignment answers with the text as stored,
	// including any cut, rather than the text passed in.
	return ade_set_args(L, "s", wip->*Field);
}
// Lookups by name go through the table's name index, so a rename rebuilds it.
int wc_Name(lua_State* L)
{
	// Does the same work as wc_fixed_text for a field of NAME_LENGTH, but needs its own handler
	// because of the index rebuild after the copy.
	const char* s = nullptr;
	weapon_info* wip = wc_args(L, "o|s", &s);
	if (wip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L) && s != nullptr) {
		class_copy_fixed(wip->name, NAME_LENGTH, s);
		// Must follow the copy, because the index has to be built from the new name. Without this
		// call, lookups would go on finding the class under its old name and miss the new one.
		weapon_build_name_index();
	}
	return ade_set_args(L, "s", wip->name);
}
const ade_virtvar l_Weaponclass_Name("Name", wc_Name, wc_type(), "string",
                                     "Weapon class name. This is the possibly untranslated name. Use tostring(class) "
                                     "to get the string which should be shown to the user.",
                                     "string", "Weapon class name, or empty string if handle is invalid");

// Keeps two things in step: the display_name text and the Has_display_name flag. Code that changes
// one here has to change the other, or the record would claim an alternate name it lacks, or hide
// one it has.
int wc_AltName(lua_State* L)
{
	const char* s = nullptr;
	weapon_info* wip = wc_args(L, "o|s", &s);
	if (wip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L) && s != nullptr) {
		// Assigning the class's own name removes the alternate name instead of storing a
		// duplicate. For a class named "Foo", assigning "Foo" clears the text and the flag, while
		// "foo" is stored as an alternate name, since strcmp is case-sensitive.
		if (strcmp(s, wip->name) == 0) {
			wip->display_name.clear();
			wip->wi_flags.remove(WIF::Has_display_name);
		} else {
			wip->display_name = s;
			wip->wi_flags.set(WIF::Has_display_name);
		}
	}
	// Returns the stored alternate text itself, with no fallback to the class name, so a class
	// without an alternate name reads as an empty string. Use tostring for the name to show.
	return ade_set_args(L, "s", wip->display_name.c_str());
}
const ade_virtvar l_Weaponclass_AltName("AltName", wc_AltName, wc_type(), "string", "The alternate weapon class name.",
                                        "string", "Alternate name or empty string if handle is invalid");

// The script name and the field differ: TurretName reads and writes altSubsysName.
const ade_virtvar l_Weaponclass_TurretName("TurretName", wc_fixed_text<NAME_LENGTH, &weapon_info::altSubsysName>,
                                           wc_type(), "string",
                                           "The name displayed for a turret if the turret's first weapon is this "
                                           "weapon class.",
                                           "string", "Turret name (aka alternate subsystem name), or empty string if "
                                                     "handle is invalid");
// The width is spelled out as 48 because this field is not NAME_LENGTH long; it has to follow the
// field's declaration if that changes.
const ade_virtvar l_Weaponclass_Title("Title", wc_fixed_text<48, &weapon_info::title>, wc_type(), "string",
                                      "Weapon class title", "string",
                                      "Weapon class title, or empty string if handle is invalid");

// Texts of any length: an assignment without a string empties them.
template <TQX_string weapon_info::*Field>
int wc_long_text(lua_State* L)
{
	// Stays null when no string is passed, which the assignment below turns into an empty text.
	// Assigning nil is thus a way to clear these fields.
	const char* s = nullptr;
	weapon_info* wip = wc_args(L, "o|s", &s);
	if (wip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	if (class_member_assigning(L)) {
		// The null case is replaced by "" because building a string from a null pointer is
		// undefined behaviour.
		wip->*Field = s != nullptr ? s : "";
	}
	return ade_set_args(L, "s", (wip->*Field).c_str());
}
const ade_virtvar l_Weaponclass_Description("Description", wc_long_text<&weapon_info::desc>, wc_type(), "string",
                                            "Weapon class description string", "string",
                                            "Description string, or empty string if handle is invalid");
const ade_virtvar l_Weaponclass_TechTitle("TechTitle", wc_fixed_text<NAME_LENGTH, &weapon_info::tech_title>,
                                          wc_type(), "string", "Weapon class tech title", "string",
                                          "Tech title, or empty string if handle is invalid");
const ade_virtvar l_Weaponclass_TechAnimationFilename("TechAnimationFilename",
                                                      wc_fixed_text<NAME_LENGTH, &weapon_info::tech_anim_filename>,
                                                      wc_type(), "string", "Weapon class animation filename",
                                                      "string", "Filename, or empty string if handle is invalid");

// Shared reader for the two file names of the selection screen. The field is a template argument
// and the refusal text an ordinary one, so the two wrappers below only pair a field with its
// message.
template <char (weapon_info::*Field)[NAME_LENGTH]>
int wc_select_file(lua_State* L, const char* message)
{
	// Reads just the handle. A value being assigned is not parsed, since the write is refused
	// whatever it is.
	weapon_info* wip = wc_args(L, "o");
	if (wip == nullptr) {
		return ade_set_error(L, "s", "");
	}
	refuse_write(L, message);
	return ade_set_args(L, "s", wip->*Field);
}
int wc_SelectIconFilename(lua_State* L)
{
	return wc_select_file<&weapon_info::icon_filename>(L, "Setting Select Icon is not supported");
}
int wc_SelectAnimFilename(lua_State* L)
{
	return wc_select_file<&weapon_info::anim_filename>(L, "Setting Select Anim is not supported");
}
const ade_virtvar l_Weaponclass_SelectIconFilename("SelectIconFilename", wc_SelectIconFilename, wc_type(), "string",
                                                   "Weapon class select icon filename", "string",
                                                   "Filename, or empty string if handle is invalid");
const ade_virtvar l_Weaponclass_SelectAnimFilename("SelectAnimFilename", wc_SelectAnimFilename, wc_type(), "string",
                                                   "Weapon class select animation filename", "string",
                                                   "Filename, or empty string if handle is invalid");
const ade_virtvar l_Weaponclass_TechDescription("TechDescription", wc_long_text<&weapon_info::tech_desc>, wc_type(),
                                                "string", "Weapon class tech description string", "string",
                                                "Tech description string, or empty string if handle is invalid");

// Trades in model handles on the script side while the class record stores only a model number;
// the conversion happens here in both directions.
int wc_Model(lua_State* L)
{
	// Stays null when no model is passed, and is tested before isValid is called on it.
	model_h* mdl = nullptr;
	weapon_info* wip = wc_args(L, "o|o", get_l_Model()->GetPtr(&mdl));
	if (wip == nullptr) {
		// An invalid class handle answers with a default-built model handle rather than nil, so
		// scripts should test the returned handle for validity.
		return ade_set_error(L, "o", get_l_Model()->Set(model_h()));
	}
	// A missing or invalid model leaves the class's current model in place without a message;
	// assigning nil therefore does not remove the model.
	if (class_member_assigning(L) && mdl != nullptr && mdl->isValid()) {
		wip->model_num = mdl->GetID();
	}
	// Builds a fresh handle from the stored number, so after an accepted assignment it already
	// refers to the new model.
	return ade_set_args(L, "o", get_l_Model()->Set(model_h(wip->model_num)));
}
const ade_virtvar l_Weaponclass_Model("Model", wc_Model, wc_type(), "model", "Model", "model",
                                      "Weapon class model, or invalid model handle if weaponclass handle is invalid");

int wc_CloseupPosition(lua_State* L)
{
	weapon_info* wip = wc_args(L, "o");
	if (wip == nullptr) {
		// Returning 0 tells Lua that there are no results, which a script sees as nil. A zero
		// vector would be indistinguishable from a real position.
		return 0;
	}
	refuse_write(L, "Setting Closeup Position is not supported");
	return ade_set_args(L, "o", get_l_Vector()->Set(wip->closeup_pos));
}
const ade_virtvar l_Weaponclass_CloseupPosition("CloseupPosition", wc_CloseupPosition, wc_type(), nullptr,
                                                "Weapon class closeup position", "vector",
                                                "closeup position, or nil if handle is invalid");

int wc_CloseupZoom(lua_State* L)
{
	weapon_info* wip = wc_args(L, "o");
	if (wip == nullptr) {
		// Nil rather than 0, so that an invalid handle can be told apart from a stored zoom of 0.
		return 0;
	}
	refuse_write(L, "Setting Closeup Zoom is not supported");
	return ade_set_args(L, "f", wip->closeup_zoom);
}
const ade_virtvar l_Weaponclass_CloseupZoom("CloseupZoom", wc_CloseupZoom, wc_type(), nullptr,
                                            "Weapon class closeup zoom", "number",
                                            "closeup zoom, or nil if handle is invalid");

// ---- Numbers ----------------------------------------------------------------------------------------

// The number family: an assignment stores the number read, 0 when none could be read.
template <float& (*Field)(weapon_info&)>
int wc_number(lua_State* L)
{
	// The 0 matters: the assignment below is not guarded by a check that a number was passed, so
	// assigning nil stores this value.
	float f = 0.0f;
	weapon_info* wip = wc_args(L, "o|f", &f);
	if (wip == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	if (class_member_assigning(L)) {
		// Field returns a reference, so the same accessor serves for the write here and the read
		// below.
		Field(*wip) = f;
	}
	return ade_set_args(L, "f", Field(*wip));
}
// The accessors are functions rather than pointers to members because the two radii sit inside the
// nested shockwave record, which a pointer to a member of weapon_info cannot reach. To add another
// plain number, write one accessor and one registration. Each must return a reference into the
// record, not to a local copy, or writes would be lost.
float& f_armor(weapon_info& w) { return w.armor_factor; }
float& f_damage(weapon_info& w) { return w.damage; }
float& f_free_flight(weapon_info& w) { return w.free_flight_time; }
float& f_lifetime(weapon_info& w) { return w.lifetime; }
float& f_range(weapon_info& w) { return w.weapon_range; }
float& f_mass(weapon_info& w) { return w.mass; }
float& f_shield(weapon_info& w) { return w.shield_factor; }
float& f_subsystem(weapon_info& w) { return w.subsystem_factor; }
float& f_speed(weapon_info& w) { return w.max_speed; }
float& f_inner(weapon_info& w) { return w.shockwave.inner_rad; }
float& f_outer(weapon_info& w) { return w.shockwave.outer_rad; }

const ade_virtvar l_Weaponclass_ArmorFactor("ArmorFactor", wc_number<f_armor>, wc_type(), "number",
                                            "Amount of weapon damage applied to ship hull (0-1.0)", "number",
                                            "Armor factor, or empty string if handle is invalid");
const ade_virtvar l_Weaponclass_Damage("Damage", wc_number<f_damage>, wc_type(), "number",
                                       "Amount of damage that weapon deals", "number",
                                       "Damage amount, or 0 if handle is invalid");

// Read-only, and shifted by one for Lua's counting from 1.
int wc_DamageType(lua_State* L)
{
	weapon_info* wip = wc_args(L, "o");
	if (wip == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	refuse_write(L, "Setting Damage Type is not supported");
	// A stored 0 reads as 1 and a stored 4 as 5. A stored -1 reads as 0, the same answer as for an
	// invalid handle, so 0 alone does not tell the two apart.
	return ade_set_args(L, "i", wip->damage_type_idx_sav + 1);
}
const ade_virtvar l_Weaponclass_DamageType("DamageType", wc_DamageType, wc_type(), nullptr, nullptr, "number",
                                           "Damage Type index, or 0 if handle is invalid. Index is index into "
                                           "armor.tbl");

// Needs its own handler because the value comes from one of two fields in different units:
// cmeasure_firewait in milliseconds for countermeasures, fire_wait in seconds for the rest.
int wc_FireWait(lua_State* L)
{
	float f = 0.0f;
	weapon_info* wip = wc_args(L, "o|f", &f);
	if (wip == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	// Read once and used for both the write and the answer, so the two branches agree on which
	// field is in play.
	const bool cmeasure = wip->wi_flags[WIF::Cmeasure];
	if (class_member_assigning(L)) {
		if (cmeasure) {
			os::dialogs::LuaError(L, "Setting Countermeasure Fire Wait is not supported");
		} else {
			// As with the other numbers, an assignment without a readable number stores 0.
			wip->fire_wait = f;
		}
	}
	// Both paths answer in seconds: a countermeasure with 1500 stored reads as 1.5, while a
	// fire_wait of 1.5 is passed on unchanged. Dividing by 1000.0f keeps the fraction that an
	// integer division would drop.
	return ade_set_args(L, "f", cmeasure ? static_cast<float>(wip->cmeasure_firewait) / 1000.0f : wip->fire_wait);
}
const ade_virtvar l_Weaponclass_FireWait("FireWait", wc_FireWait, wc_type(), "number",
                                         "Weapon fire wait (cooldown time) in seconds", "number",
                                         "Fire wait time, or 0 if handle is invalid");
const ade_virtvar l_Weaponclass_FreeFlightTime("FreeFlightTime", wc_number<f_free_flight>, wc_type(), "number",
                                               "The time the weapon will fly before turing onto its target", "number",
                                               "Free flight time or empty string if invalid");

// Common body of the SwarmInfo property and the getSwarmInfo function, so both give the same
// values. The flag says which route the call came by, because the write check applies to the
// property route; a function call has nothing to assign.
int swarm_info(lua_State* L, bool through_property)
{
	weapon_info* wip = wc_args(L, "o");
	if (wip == nullptr) {
		return 0;
	}
	if (through_property) {
		refuse_write(L, "Setting Swarm Info is not supported");
	}
	// The letters "bii" must match the three values in order. The explicit cast hands the count
	// over as the int that "i" stands for. The count and wait are returned even when the flag is
	// false, so scripts should look at the flag first.
	return ade_set_args(L, "bii", wip->wi_flags[WIF::Swarm], static_cast<int>(wip->swarm_count), wip->SwarmWait);
}
int wc_SwarmInfo(lua_State* L)
{
	return swarm_info(L, true);
}
int wc_getSwarmInfo(lua_State* L)
{
	return swarm_info(L, false);
}
// Help text for the function form, which can deliver all three values to a script; the property's
// own text describes just the first.
const char* const Swarm_result = "Returns three values: a) whether the weapon has the swarm flag, b) the number of "
                                 "swarm missiles fired, c) the swarm wait. Returns nil if the handle is invalid.";
// The version and message mark the property as deprecated in favour of the function. It still runs
// the same code, but a property read in Lua yields one value, so just the flag gets through.
const ade_virtvar l_Weaponclass_SwarmInfo("SwarmInfo", wc_SwarmInfo, wc_type(), nullptr, nullptr, "boolean",
                                          "Returns whether the weapon has the swarm flag, or nil if the handle is "
                                          "invalid.",
                                          gameversion::version(24, 2, 0, 0),
                                          "Deprecated in favor of weaponclass:getSwarmInfo(), since virtvars can only "
                                          "return a single value.");
const ade_func l_Weaponclass_getSwarmInfo("getSwarmInfo", wc_getSwarmInfo, wc_type(), {}, nullptr,
                                          "boolean, number, number", Swarm_result);

// Built like swarm_info: one body for the deprecated property and its replacement function, with
// the write check on the property route.
int corkscrew_info(lua_State* L, bool through_property)
{
	weapon_info* wip = wc_args(L, "o");
	if (wip == nullptr) {
		return 0;
	}
	if (through_property) {
		refuse_write(L, "Setting Corkscrew Info is not supported");
	}
	// In "bifibf" the delay travels as an integer and the radius and twist as floats. Adding or
	// reordering a value means changing the format, the arguments and both help texts together,
	// and scripts that unpack the results by position would notice.
	return ade_set_args(L, "bifibf", wip->wi_flags[WIF::Corkscrew], wip->cs_num_fired, wip->cs_radius, wip->cs_delay,
	                    wip->cs_crotate, wip->cs_twist);
}
int wc_CorkscrewInfo(lua_State* L)
{
	return corkscrew_info(L, true);
}
int wc_getCorkscrewInfo(lua_State* L)
{
	return corkscrew_info(L, false);
}
const ade_virtvar l_Weaponclass_CorkscrewInfo("CorkscrewInfo", wc_CorkscrewInfo, wc_type(), nullptr, nullptr,
                                              "boolean, number, number, number, boolean, number",
                                              "Returns whether the weapon has the corkscrew flag, or nil if the handle "
                                              "is invalid.",
                                              gameversion::version(24, 2, 0, 0),
                                              "Deprecated in favor of weaponclass:getCorkscrewInfo(), since virtvars "
                                              "can only return a single value.");
const ade_func l_Weaponclass_getCorkscrewInfo("getCorkscrewInfo", wc_getCorkscrewInfo, wc_type(), {}, nullptr,
                                              "boolean, number, number, number, boolean, number",
                                              "Returns six values: a) whether the weapon has the corkscrew flag, b) the "
                                              "number of corkscrew missiles fired, c) the radius, d) the fire delay, e) "
                                              "whether the weapon counter-rotations, f) the twist value. Returns nil if "
                                              "the handle is invalid.");

// LifeMax is the script name for the lifetime field.
const ade_virtvar l_Weaponclass_LifeMax("LifeMax", wc_number<f_lifetime>, wc_type(), "number",
                                        "Life of weapon in seconds", "number",
                                        "Life of weapon, or 0 if handle is invalid");
const ade_virtvar l_Weaponclass_Range("Range", wc_number<f_range>, wc_type(), "number", "Range of weapon in meters",
                                      "number", "Weapon Range, or 0 if handle is invalid");
const ade_virtvar l_Weaponclass_Mass("Mass", wc_number<f_mass>, wc_type(), "number", "Weapon mass", "number",
                                     "Weapon mass, or 0 if handle is invalid");
const ade_virtvar l_Weaponclass_ShieldFactor("ShieldFactor", wc_number<f_shield>, wc_type(), "number",
                                             "Amount of weapon damage applied to ship shields (0-1.0)", "number",
                                             "Shield damage factor, or 0 if handle is invalid");
const ade_virtvar l_Weaponclass_SubsystemFactor("SubsystemFactor", wc_number<f_subsystem>, wc_type(), "number",
                                                "Amount of weapon damage applied to ship subsystems (0-1.0)", "number",
                                                "Subsystem damage factor, or 0 if handle is invalid");

// Same pattern as wc_number, but for an int field: an assignment without a readable number stores
// the initial 0.
int wc_TargetLOD(lua_State* L)
{
	int lod = 0;
	weapon_info* wip = wc_args(L, "o|i", &lod);
	if (wip == nullptr) {
		return ade_set_error(L, "i", 0);
	}
	if (class_member_assigning(L)) {
		wip->hud_target_lod = lod;
	}
	return ade_set_args(L, "i", wip->hud_target_lod);
}
const ade_virtvar l_Weaponclass_TargetLOD("TargetLOD", wc_TargetLOD, wc_type(), "number",
                                          "LOD used for weapon model in the targeting computer", "number",
                                          "LOD number, or 0 if handle is invalid");
// Speed maps to max_speed, the limit held in the class record, not the speed of a weapon in
// flight.
const ade_virtvar l_Weaponclass_Speed("Speed", wc_number<f_speed>, wc_type(), "number",
                                      "Weapon max speed, aka $Velocity in weapons.tbl", "number",
                                      "Weapon speed, or 0 if handle is invalid");

int wc_EnergyConsumed(lua_State* L)
{
	weapon_info* wip = wc_args(L, "o");
	if (wip == nullptr) {
		return ade_set_error(L, "f", 0.0f);
	}
	refuse_write(L, "Setting Energy Consumed is not supported");
	return ade_set_args(L, "f", wip->energy_consumed);
}
const ade_virtvar l_Weaponclass_EnergyConsumed("EnergyConsumed", wc_EnergyConsumed, wc_type(), nullptr, nullptr,
                                               "number", "Energy Consumed, or 0 if handle is invalid");

// Does not use wc_args, because that helper folds two failures into one null and this member
// answers them differently: unreadable arguments give -1, while a handle that was read but is out
// of range gives nil.
int wc_ShockwaveDamage(lua_State* L)
{
	int idx = -1;
	if (!ade_get_args(L, "o", wc_type().Get(&idx))) {
		return ade_set_error(L, "f", -1.0f);
	}
	if (!weaponclass_valid(&idx)) {
		return 0;
	}
	// Indexing is allowed only because the range test just above has returned for bad values.
	const weapon_info& wi = Weapon_info[static_cast<size_t>(idx)];
	refuse_write(L, "Setting Shockwave Damage is not supported");
	// The damage counts only when it was overridden. Otherwise the answer is -1, whatever number
	// the damage field holds.
	return ade_set_args(L, "f", wi.shockwave.damage_overridden ? wi.shockwave.damage : -1.0f);
}
const ade_virtvar l_Weaponclass_ShockwaveDamage("ShockwaveDamage", wc_ShockwaveDamage, wc_type(), "number",
                                                "Damage the shockwave is set to if damage is overridden", "number",
                                                "Shockwave Damage if explicitly specified via table, or -1 if "
                                                "unspecified. Returns nil if handle is invalid");
// InnerRadius and OuterRadius are independent writes into the shockwave record; setting one does
// not adjust the other.
const ade_virtvar l_Weaponclass_InnerRadius("InnerRadius", wc_number<f_inner>, wc_type(), "number",
                                            "Radius at which the full explosion damage is done. Marks the line where "
                                            "damage attenuation begins. Same as $Inner Radius in weapons.tbl",
                                            "number", "Inner Radius, or 0 if handle is invalid");
const ade_virtvar l_Weaponclass_OuterRadius("OuterRadius", wc_number<f_outer>, wc_type(), "number",
                                            "Maximum Radius at which any damage is done with this weapon. Same as "
                                            "$Outer Radius in weapons.tbl",
                                            "number", "Outer Radius, or 0 if handle is invalid");

// ---- Flags and tables -------------------------------------------------------------------------------

int wc_Bomb(lua_State* L)
{
	// Starts false, so an assignment without a readable boolean clears the flag.
	bool b = false;
	weapon_info* wip = wc_args(L, "o|b", &b);
	if (wip == nullptr) {
		return ade_set_args(L, "b", false);
	}
	if (class_member_assigning(L)) {
		// Passes b on instead of merely setting the flag, so one call covers both turning it on
		// and turning it off.
		wip->wi_flags.set(WIF::Bomb, b);
	}
	return ade_set_args(L, "b", wip->wi_flags[WIF::Bomb]);
}
const ade_virtvar l_Weaponclass_Bomb("Bomb", wc_Bomb, wc_type(), "boolean", "Is weapon class flagged as bomb",
                                     "boolean", "New flag");

int wc_Puncture(lua_State* L)
{
	weapon_info* wip = wc_args(L, "o");
	if (wip == nullptr) {
		return ade_set_args(L, "b", false);
	}
	refuse_write(L, "Setting Puncture flag is not supported");
	return ade_set_args(L, "b", wip->wi_flags[WIF::Puncture]);
}
const ade_virtvar l_Weaponclass_Puncture("Puncture", wc_Puncture, wc_type(), "boolean",
                                         "Is weapon class flagged as puncture", "boolean", "New flag");

int wc_CustomData(lua_State* L)
{
	weapon_info* wip = wc_args(L, "o");
	// An invalid handle gives no result, seen as nil. Otherwise the helper pushes the data and its
	// return value is passed to Lua as the result count.
	return wip == nullptr ? 0 : class_push_custom_data(L, wip->custom_data);
}
const ade_virtvar l_Weaponclass_CustomData("CustomData", wc_CustomData, wc_type(), nullptr,
                                           "Gets the custom data table for this weapon class", "table",
                                           "The weapon class's custom data table");
int wc_hasCustomData(lua_State* L)
{
	weapon_info* wip = wc_args(L, "o");
	// Nil for an invalid handle, so false means a valid class with no data. In a plain Lua
	// condition both count as false; a script that cares must compare with nil.
	return wip == nullptr ? 0 : ade_set_args(L, "b", !wip->custom_data.empty());
}
const ade_func l_Weaponclass_hasCustomData("hasCustomData", wc_hasCustomData, wc_type(), {},
                                           "Detects whether the weapon class has any custom data", "boolean",
                                           "true if the weaponclass's custom_data is not empty, false otherwise");
int wc_CustomStrings(lua_State* L)
{
	weapon_info* wip = wc_args(L, "o");
	if (wip == nullptr) {
		return 0;
	}
	refuse_write(L, "Setting Custom Data is not supported");
	// The write check runs first, and the strings are then pushed as for a read, so a refused
	// assignment still produces the current table.
	return class_push_custom_strings(L, wip->custom_strings);
}
const ade_virtvar l_Weaponclass_CustomStrings("CustomStrings", wc_CustomStrings, wc_type(), nullptr,
                                              "Gets the indexed custom string table for this weapon. Each item in the "
                                              "table is a table with the following values: Name - the name of the "
                                              "custom string, Value - the value associated with the custom string, "
                                              "String - the custom string itself.",
                                              "table", "The weapon's custom data table");
int wc_hasCustomStrings(lua_State* L)
{
	weapon_info* wip = wc_args(L, "o");
	// Follows hasCustomData: nil for an invalid handle, false for a valid class without strings.
	return wip == nullptr ? 0 : ade_set_args(L, "b", !wip->custom_strings.empty());
}
const ade_func l_Weaponclass_hasCustomStrings("hasCustomStrings", wc_hasCustomStrings, wc_type(), {},
                                              "Detects whether the weapon has any custom strings", "boolean",
                                              "true if the weapon's custom_strings is not empty, false otherwise");

int wc_InTechDatabase(lua_State* L)
{
	bool b = false;
	weapon_info* wip = wc_args(L, "o|b", &b);
	if (wip == nullptr) {
		return ade_set_error(L, "b", false);
	}
	if (class_member_assigning(L)) {
		// Changes the flag on the class record itself, whereas AllowedInCampaign below changes the
		// campaign's state.
		wip->wi_flags.set(WIF::In_tech_database, b);
	}
	return ade_set_args(L, "b", wip->wi_flags[WIF::In_tech_database]);
}
const ade_virtvar l_Weaponclass_InTechDatabase("InTechDatabase", wc_InTechDatabase, wc_type(), "boolean",
                                               "Gets or sets whether this weapon class is visible in the tech room",
                                               "boolean", "True or false");

// The permission is not part of the class record. It is membership of the class index in
// Campaign.weapons_allowed, so this handler needs the index and not just the record.
int wc_AllowedInCampaign(lua_State* L)
{
	bool b = false;
	weapon_info* wip = wc_args(L, "o|b", &b);
	if (wip == nullptr) {
		return ade_set_error(L, "b", false);
	}
	// Turns the record back into its zero-based index, the key the campaign set uses. It must not
	// be the one-based number that getWeaponClassIndex gives to scripts.
	const int idx = wc_index(wip);
	if (class_member_assigning(L)) {
		if (b) {
			Campaign.weapons_allowed.insert(idx);
		} else {
			Campaign.weapons_allowed.erase(idx);
		}
	}
	// Asks the set again after any change, so the answer reflects what the campaign now holds.
	return ade_set_args(L, "b", Campaign.weapons_allowed.count(idx) > 0);
}
const ade_virtvar l_Weaponclass_AllowedInCampaign("AllowedInCampaign", wc_AllowedInCampaign, wc_type(), "boolean",
                                                  "Gets or sets whether this weapon class is allowed in loadouts in "
                                                  "campaign mode",
                                                  "boolean", "True or false");

int wc_CargoSize(lua_State* L)
{
	// The initial -1 makes an assignment without a readable number fail the test for a positive
	// size and be reported, instead of storing a made-up value.
	float f = -1.0f;
	weapon_info* wip = wc_args(L, "o|f", &f);
	if (wip == nullptr) {
		return ade_set_args(L, "f", -1.0f);
	}
	if (class_member_assigning(L)) {
		// Accepts 0.5, refuses 0 and -2. A NaN is refused too, since comparing it with zero is
		// false. After a refusal the old size stays and is what the member returns.
		if (f > 0.0f) {
			wip->cargo_size = f;
		} else {
			os::dialogs::LuaError(L, "Cargo size must be bigger than zero, got %f!", f);
		}
	}
	return ade_set_args(L, "f", wip->cargo_size);
}
const ade_virtvar l_Weaponclass_CargoSize("CargoSize", wc_CargoSize, wc_type(), "number",
                                          "The cargo size of this weapon class", "number",
                                          "The new cargo size or -1 on error");

// Countermeasure values: -1 for a class that is no countermeasure.
template <typename T, T (*Field)(const weapon_info&)>
int wc_cmeasure(lua_State* L, const char* message)
{
	weapon_info* wip = wc_args(L, "o");
	// One answer covers an invalid handle and a class without the Cmeasure flag. It comes before
	// the write check, so assigning to such a class reports nothing and just yields -1. The null
	// test has to come first because the flag is read through the pointer.
	if (wip == nullptr || !wip->wi_flags[WIF::Cmeasure]) {
		return ade_set_args(L, "f", -1.0f);
	}
	refuse_write(L, message);
	// The format letter follows T, so the pulse interval goes out as an integer and the other
	// values as floats. A new accessor's return type therefore decides how its value is sent.
	return ade_set_args(L, std::is_integral_v<T> ? "i" : "f", Field(*wip));
}
float cm_heat(const weapon_info& w) { return w.cm_heat_effectiveness; }
float cm_aspect(const weapon_info& w) { return w.cm_aspect_effectiveness; }
float cm_range(const weapon_info& w) { return w.cm_effective_rad; }
// The one int accessor of the group; its value is passed on in the stored unit, without the
// conversion to seconds that FireWait applies.
int cm_pulse(const weapon_info& w) { return w.cmeasure_timer_interval; }
int wc_heatEffectiveness(lua_State* L)
{
	return wc_cmeasure<float, cm_heat>(L, "Setting Heat Effectiveness is not supported");
}
int wc_aspectEffectiveness(lua_State* L)
{
	return wc_cmeasure<float, cm_aspect>(L, "Setting Aspect Effectiveness is not supported");
}
int wc_effectiveRange(lua_State* L)
{
	return wc_cmeasure<float, cm_range>(L, "Setting Effective Range is not supported");
}
int wc_pulseInterval(lua_State* L)
{
	return wc_cmeasure<int, cm_pulse>(L, "Setting Pulse Interval is not supported");
}
const ade_virtvar l_Weaponclass_heatEffectiveness("heatEffectiveness", wc_heatEffectiveness, wc_type(), "number",
                                                  "The heat effectiveness of this weapon class if it's a "
                                                  "countermeasure. Otherwise returns -1",
                                                  "number", "The heat effectiveness or -1 on error");
const ade_virtvar l_Weaponclass_aspectEffectiveness("aspectEffectiveness", wc_aspectEffectiveness, wc_type(),
                                                    "number",
                                                    "The aspect effectiveness of this weapon class if it's a "
                                                    "countermeasure. Otherwise returns -1",
                                                    "number", "The aspect effectiveness or -1 on error");
const ade_virtvar l_Weaponclass_effectiveRange("effectiveRange", wc_effectiveRange, wc_type(), "number",
                                               "The effective range of this weapon class if it's a countermeasure. "
                                               "Otherwise returns -1",
                                               "number", "The effective range or -1 on error");
const ade_virtvar l_Weaponclass_pulseInterval("pulseInterval", wc_pulseInterval, wc_type(), "number",
                                              "The pulse interval of this weapon class if it's a countermeasure. "
                                              "Otherwise returns -1",
                                              "number", "The pulse interval or -1 on error");

// Read-only burst, spread and beam times.
template <typename T, T (*Field)(const weapon_info&)>
int wc_read_only(lua_State* L, const char* message)
{
	weapon_info* wip = wc_args(L, "o");
	if (wip == nullptr) {
		// T{} is the zero of the member's own type and goes with the matching format letter.
		// Unlike wc_cmeasure, an invalid handle therefore reads as 0, not -1.
		return ade_set_error(L, std::is_integral_v<T> ? "i" : "f", T{});
	}
	refuse_write(L, message);
	return ade_set_args(L, std::is_integral_v<T> ? "i" : "f", Field(*wip));
}
// The record holds the shots that follow the first, so one is added for the total: stored 0 reads
// as 1, a single shot, and stored 2 reads as 3. With a valid class, 0 would mean a stored -1.
int burst_shots(const weapon_info& w) { return w.burst_shots + 1; }
float burst_delay(const weapon_info& w) { return w.burst_delay; }
float fof(const weapon_info& w) { return w.field_of_fire; }
float max_fof(const weapon_info& w) { return w.max_fof_spread; }
// The beam accessors answer 0 for a class that is not a beam instead of reporting whatever b_info
// holds. A 0 can therefore mean an invalid handle, a class that is no beam, or a beam with a
// stored 0; isBeam tells them apart.
float beam_life(const weapon_info& w) { return w.is_beam() ? w.b_info.beam_life : 0.0f; }
// Warmup is stored in milliseconds and given in seconds, so 2500 reads as 2.5. Beam life above is
// passed on without conversion.
float beam_warmup(const weapon_info& w) { return w.is_beam() ? static_cast<float>(w.b_info.beam_warmup) / 1000.0f : 0.0f; }
float beam_warmdown(const weapon_info& w)
{
	return w.is_beam() ? static_cast<float>(w.b_info.beam_warmdown) / 1000.0f : 0.0f;
}
int wc_BurstShots(lua_State* L)
{
	return wc_read_only<int, burst_shots>(L, "Setting BurstShots is not supported");
}
int wc_BurstDelay(lua_State* L)
{
	return wc_read_only<float, burst_delay>(L, "Setting BurstDelay is not supported");
}
int wc_FieldOfFire(lua_State* L)
{
	return wc_read_only<float, fof>(L, "Setting FieldOfFire is not supported");
}
int wc_MaxFieldOfFire(lua_State* L)
{
	return wc_read_only<float, max_fof>(L, "Setting MaxFieldOfFire is not supported");
}
int wc_BeamLife(lua_State* L)
{
	return wc_read_only<float, beam_life>(L, "Setting BeamLife is not supported");
}
int wc_BeamWarmup(lua_State* L)
{
	return wc_read_only<float, beam_warmup>(L, "Setting BeamWarmup is not supported");
}
int wc_BeamWarmdown(lua_State* L)
{
	return wc_read_only<float, beam_warmdown>(L, "Setting BeamWarmdown is not supported");
}
const ade_virtvar l_Weaponclass_BurstShots("BurstShots", wc_BurstShots, wc_type(), "number",
                                           "The number of shots in a burst from this weapon.", "number",
                                           "Burst shots, 1 for non-burst weapons, or 0 if handle is invalid");
const ade_virtvar l_Weaponclass_BurstDelay("BurstDelay", wc_BurstDelay, wc_type(), "number",
                                           "The time in seconds between shots in a burst.", "number",
                                           "Burst delay, or 0 if handle is invalid");
const ade_virtvar l_Weaponclass_FieldOfFire("FieldOfFire", wc_FieldOfFire, wc_type(), "number",
                                            "The angular spread for shots of this weapon.", "number",
                                            "Fof in degrees, or 0 if handle is invalid");
const ade_virtvar l_Weaponclass_MaxFieldOfFire("MaxFieldOfFire", wc_MaxFieldOfFire, wc_type(), "number",
                                               "The maximum field of fire this weapon can have if it increases while "
                                               "firing.",
                                               "number", "Max Fof in degrees, or 0 if handle is invalid");
const ade_virtvar l_Weaponclass_BeamLife("BeamLife", wc_BeamLife, wc_type(), "number",
                                         "The time in seconds that a beam lasts while firing.", "number",
                                         "Beam life, or 0 if handle is invalid or the weapon is not a beam");
const ade_virtvar l_Weaponclass_BeamWarmup("BeamWarmup", wc_BeamWarmup, wc_type(), "number",
                                           "The time in seconds that a beam takes to warm up.", "number",
                                           "Warmup time, or 0 if handle is invalid or the weapon is not a beam");
const ade_virtvar l_Weaponclass_BeamWarmdown("BeamWarmdown", wc_BeamWarmdown, wc_type(), "number",
                                             "The time in seconds that a beam takes to warm down.", "number",
                                             "Warmdown time, or 0 if handle is invalid or the weapon is not a beam");

// ---- Queries ----------------------------------------------------------------------------------------

int wc_getWeaponClassIndex(lua_State* L)
{
	weapon_info* wip = wc_args(L, "o");
	// Lua counts from 1, so the first class reads as 1 and index 41 as 42. The -1 for an invalid
	// handle is chosen before the shift, so it does not turn into 0.
	return ade_set_args(L, "i", wip == nullptr ? -1 : wc_index(wip) + 1);
}
const ade_func l_Weaponclass_getWeaponClassIndex("getWeaponClassIndex", wc_getWeaponClassIndex, wc_type(), {},
                                                 "Gets the index value of the weapon class", "number",
                                                 "index value of the weapon class");

// The query functions: nothing for unreadable arguments, false for an invalid handle.
template <bool (*Test)(int)>
int wc_query(lua_State* L)
{
	// Test is a template argument, so each query is its own Lua function without any lookup at run
	// time. Tests take an index rather than a record because weapon_used and weapon_page_in work
	// on indices.
	int idx = -1;
	if (!ade_get_args(L, "o", wc_type().Get(&idx))) {
		return 0;
	}
	// The range test stands before Test and short-circuits it. The tests index the table without
	// checking, so swapping the two would read outside it for a bad handle.
	return ade_set_args(L, "b", weaponclass_valid(&idx) && Test(idx));
}
// Does no range check of its own; wc_query has already made it. Call it from elsewhere only with
// an index that has passed weaponclass_valid.
const weapon_info& wi(int i)
{
	return Weapon_info[static_cast<size_t>(i)];
}
// Compares the subtype alone, so a beam whose subtype is WP_LASER counts as well;
// q_non_beam_primary is the test that leaves beams out.
bool q_laser(int i) { return wi(i).subtype == WP_LASER; }
bool q_missile(int i) { return wi(i).subtype == WP_MISSILE; }
bool q_non_beam_primary(int i) { return wi(i).is_non_beam_primary(); }
bool q_beam(int i) { return wi(i).is_beam(); }
bool q_cmeasure(int i) { return wi(i).wi_flags[WIF::Cmeasure]; }
bool q_player_allowed(int i) { return wi(i).wi_flags[WIF::Player_allowed]; }
bool q_used(int i) { return weapon_used(i); }
// Unlike the other tests this one acts: calling loadWeapon pages the weapon in and reports the
// outcome. With an invalid handle nothing is loaded and the answer is false.
bool q_load(int i) { return weapon_page_in(i); }

const ade_func l_Weaponclass_isLaser("isLaser", wc_query<q_laser>, wc_type(), {},
                                     "Return true if the weapon is a 'laser' weapon, which also includes ballistic "
                                     "(ammo-based) weapons.  This also includes most beams, but not necessarily all of "
                                     "them.  See also isPrimary().",
                                     "boolean", "true if the weapon is a laser, false otherwise");
const ade_func l_Weaponclass_isMissile("isMissile", wc_query<q_missile>, wc_type(), {},
                                       "Return true if the weapon is a 'missile' weapon.  See also isSecondary().",
                                       "boolean", "true if the weapon is a missile, false otherwise");
// Shares q_laser with isLaser, so the two names cannot drift apart. isSecondary and isMissile
// share q_missile in the same way.
const ade_func l_Weaponclass_isPrimary("isPrimary", wc_query<q_laser>, wc_type(), {},
                                       "Return true if the weapon is a primary weapon.  This also includes most beams, "
                                       "but not necessarily all of them.  This function is equivalent to isLaser().",
                                       "boolean", "true if the weapon is a primary, false otherwise");
const ade_func l_Weaponclass_isNonBeamPrimary("isNonBeamPrimary", wc_query<q_non_beam_primary>, wc_type(), {},
                                              "Return true if the weapon is a primary weapon that is not a beam.",
                                              "boolean", "true if the weapon is a non-beam primary, false otherwise");
const ade_func l_Weaponclass_isSecondary("isSecondary", wc_query<q_missile>, wc_type(), {},
                                         "Return true if the weapon is a secondary weapon.  This function is "
                                         "equivalent to isMissile().",
                                         "boolean", "true if the weapon is a secondary, false otherwise");
const ade_func l_Weaponclass_isBeam("isBeam", wc_query<q_beam>, wc_type(), {}, "Return true if the weapon is a beam",
                                    "boolean", "true if the weapon is a beam, false otherwise");
const ade_func l_Weaponclass_isCountermeasure("isCountermeasure", wc_query<q_cmeasure>, wc_type(), {},
                                              "Return true if the weapon is a countermeasure", "boolean",
                                              "true if the weapon is a countermeasure, false otherwise");

// Not a wc_query, because the answer also depends on mission state: without an initialised
// selection or a usable team there is nothing to ask, and the result is nil rather than false.
int wc_isWeaponRequired(lua_State* L)
{
	int idx = -1;
	// The order matters: the index is tested after it is read, and Common_team is held to 0 up to
	// MAX_TVT_TEAMS - 1 before it is used to index Team_data below.
	if (!ade_get_args(L, "o", wc_type().Get(&idx)) || !weaponclass_valid(&idx) || !Common_select_inited ||
	    Common_team < 0 || Common_team >= MAX_TVT_TEAMS) {
		return 0;
	}
	// The set is keyed by the zero-based class index, so idx is used as it is. False here means
	// that a mission is set up and does not require the weapon for this team.
	return ade_set_args(L, "b", Team_data[Common_team].required_weapons.count(idx) > 0);
}
const ade_func l_Weaponclass_isWeaponRequired("isWeaponRequired", wc_isWeaponRequired, wc_type(), {},
                                              "Checks if a weapon is required for the currently loaded mission",
                                              "boolean",
                                              "true if required, false if otherwise. Nil if the weapon class is "
                                              "invalid or a mission has not been loaded");
// An out-of-range handle gives false here, as in the other wc_query functions; nil comes back only
// when the argument cannot be read as a weapon class.
const ade_func l_Weaponclass_isPlayerAllowed("isPlayerAllowed", wc_query<q_player_allowed>, wc_type(), {},
                                             "Detects whether the weapon has the player allowed flag", "boolean",
                                             "true if player allowed, false otherwise, nil if a syntax/type error "
                                             "occurs");
const ade_func l_Weaponclass_isWeaponUsed("isWeaponUsed", wc_query<q_used>, wc_type(), {},
                                          "Return true if the weapon is paged in.", "boolean",
                                          "True if the weapon is paged in, false if otherwise");
const ade_func l_Weaponclass_loadWeapon("loadWeapon", wc_query<q_load>, wc_type(), {},
                                        "Pages in a weapon. Returns True on success.", "boolean",
                                        "True if page in was successful, false otherwise.");

} // namespace

} // namespace api
} // namespace scripting
