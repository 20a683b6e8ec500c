// The "Mission" library's creation of ships, props, debris, waypoints, weapons, fireballs and
// lightning bolts from scripts.

#include "scripting/api/libs/mission.h"

#include "debris/debris.h"
#include "fireball/fireballs.h"
#include "iff_defs/iff_defs.h"
#include "math/vecmat.h"
#include "mission/missionlog.h"
#include "model/model.h"
#include "nebula/neblightning.h"
#include "object/object.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "parse/string_utils.h"
#include "prop/prop.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/enums.h"
#include "scripting/api/objs/vecmath.h"
#include "scripting/ship_hooks.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "weapon/weapon.h"

#include <cfloat>
#include <cstring>

namespace scripting {
namespace api {

namespace {

// Names go into 32-byte fields; a longer one is the script's mistake, refused before the copy.
bool name_fits(lua_State* L, const char* what, const char* name)
{
	// The length must stay below NAME_LENGTH because the terminating zero needs a byte too: with
	// 32-byte fields a 31-character name passes and a 32-character one is refused, which is why
	// the message reports one less than the constant.
	if (name != nullptr && strlen(name) >= NAME_LENGTH) {
		os::dialogs::LuaError(L, "%s name '%s' is too long; the maximum is %d characters.", what, name,
		                      NAME_LENGTH - 1);
		return false;
	}
	// A null name counts as fitting, so an omitted name goes on to the creation routine as null.
	return true;
}

// Two conditions must hold: the ship count is below the limit, and a slot with a negative objnum,
// the mark of an unused entry, really exists in the table. The scan covers the case where the
// count leaves room but no entry is free.
bool ship_slot_free()
{
	if (ship_get_num_ships() >= MAX_SHIPS) {
		return false;
	}
	for (const ship& s : Ships) {
		if (s.objnum < 0) {
			return true;
		}
	}
	return false;
}

// Everything that can refuse the request is tested before ship_create, so a refusal leaves no
// half-made ship behind. The steps after creation adjust the new ship in place, and the arrival
// hook comes last so that scripts see its final team, display name and shield flag.
int mission_createShip(lua_State* L)
{
	const char* name = nullptr;
	int sclass = -1;
	matrix_h* orient = nullptr;
	vec3d pos = vmd_zero_vector;
	int team = -1;
	bool show_in_log = true;
	ade_get_args(L, "|soooob", &name, l_Shipclass.Get(&sclass), l_Matrix.GetPtr(&orient), l_Vector.Get(&pos),
	             l_Team.Get(&team), &show_in_log);

	// Without an orientation argument the ship is aligned with the world axes.
	const matrix* real_orient = orient != nullptr ? orient->GetMatrix() : &vmd_identity_matrix;
	// The class must be inside the table here because sclass later indexes Ship_info directly. The
	// name is tested only once the class is known to be good, so a bad class produces no message
	// about the name.
	if (sclass < 0 || sclass >= static_cast<int>(Ship_info.size()) || !name_fits(L, "Ship", name)) {
		return ade_set_error(L, "o", l_Ship.Set(object_h()));
	}
	// The creation routine treats a full ship table as a fatal error; for a script it is a refusal.
	if (!ship_slot_free()) {
		os::dialogs::LuaError(L, "Cannot create a ship: all %d ship slots are in use.", MAX_SHIPS);
		return ade_set_error(L, "o", l_Ship.Set(object_h()));
	}
	const int objnum = ship_create(real_orient, &pos, sclass, name, false);
	if (objnum < 0) {
		return ade_set_error(L, "o", l_Ship.Set(object_h()));
	}
	object* objp = &Objects[objnum];
	// The object's instance is its index into Ships, so this lookup is valid only after the objnum
	// test above.
	ship* shipp = &Ships[objp->instance];

	// A team past the team table would break every later friend-or-foe lookup.
	if (team >= static_cast<int>(Iff_info.size())) {
		// A bad team is only warned about, since the ship already exists and has a usable team
		// from its creation. Negative values mean no team was given and fall through both branches
		// without a message.
		Warning(LOCATION, "Team %d given to new ship %s does not exist; the ship keeps its class's team.", team,
		        shipp->ship_name);
	} else if (team >= 0) {
		shipp->team = team;
	}

	model_page_in_textures(Ship_info[sclass].model_num, sclass);
	ship_set_warp_effects(objp);

	// Only the display name is shortened; ship_name keeps its full text, so names that differ only
	// after the hash stay distinct. For example, "Alpha 1 #second" is shown as "Alpha 1".
	if (get_pointer_to_first_hash_symbol(shipp->ship_name) != nullptr) {
		TQX_string display = shipp->ship_name;
		end_string_at_first_hash_symbol(display);
		// Cutting at the hash can leave the space before it, which is removed here. The empty test
		// comes first because back() on an empty string is undefined, as would happen with a name
		// that starts with the hash.
		while (!display.empty() && display.back() == ' ') {
			display.pop_back();
		}
		shipp->display_name = display;
		shipp->flags.set(Ship::Ship_Flags::Has_display_name);
	}
	if (Ship_info[sclass].flags[Ship::Info_Flags::Intrinsic_no_shields]) {
		objp->flags.set(Object::Object_Flags::No_shields);
	}
	// The last argument is a flag value: 0 for a normal entry, 1 when the script asked for the
	// arrival not to be shown. The entry is written in both cases.
	mission_log_add_entry(LOG_SHIP_ARRIVED, shipp->ship_name, nullptr, -1, show_in_log ? 0 : 1);
	hooks::run_ship_arrive(objp, ArrivalLocation::AT_LOCATION, nullptr);

	return ade_set_args(L, "o", l_Ship.Set(object_h(objp)));
}
const ade_func l_Mission_createShip(
	"createShip", mission_createShip, l_Mission,
	"[string Name, shipclass Class /* First ship class by default */, orientation Orientation=null, vector Position "
	"/* null vector by default */, team Team, boolean ShowInMissionLog /* true by default */]",
	"Creates a ship and returns a handle to it using the specified name, class, world orientation, and world "
	"position; and logs it in the mission log unless specified otherwise",
	"ship", "Ship handle, or invalid ship handle if ship couldn't be created");

// Follows the same pattern as ship creation, but without a slot test beforehand: a negative object
// number from prop_create is what reports failure.
int mission_createProp(lua_State* L)
{
	const char* name = nullptr;
	// Starting at 0 makes an omitted class select the first table entry. If the table is empty,
	// the range test below still refuses it, because 0 is not less than a size of 0.
	int pclass = 0;
	matrix_h* orient = nullptr;
	vec3d pos = vmd_zero_vector;
	ade_get_args(L, "|sooo", &name, l_Propclass.Get(&pclass), l_Matrix.GetPtr(&orient), l_Vector.Get(&pos));

	if (pclass < 0 || pclass >= static_cast<int>(Prop_info.size()) || !name_fits(L, "Prop", name)) {
		return ade_set_error(L, "o", l_Prop.Set(object_h()));
	}
	const matrix* real_orient = orient != nullptr ? orient->GetMatrix() : &vmd_identity_matrix;
	const int objnum = prop_create(real_orient, &pos, pclass, name);
	if (objnum < 0) {
		return ade_set_error(L, "o", l_Prop.Set(object_h()));
	}
	model_page_in_textures(Prop_info[pclass].model_num);
	return ade_set_args(L, "o", l_Prop.Set(object_h(objnum)));
}
const ade_func l_Mission_createProp(
	"createProp", mission_createProp, l_Mission,
	"[string Name, propclass Class /* First prop class by default */, orientation Orientation=null, vector Position "
	"/* null vector by default */]",
	"Creates a prop and returns a handle to it using the specified name, class, world orientation, and world "
	"position",
	"prop", "Prop handle, or invalid prop handle if prop couldn't be created");

// Works in three stages: the first argument is resolved to a model and possibly a class, ship or
// submodel; the second may then pick a submodel; the rest are read as plain options. Values still
// at -1 or null mean "not given" and are passed on as such to debris_create_only.
int mission_createDebris(lua_State* L)
{
	int source_objnum = -1;
	int source_class = -1;
	int model_num = -1;
	int submodel_num = -1;
	const ship* source_shipp = nullptr;
	object* source_objp = nullptr;

	// Only a handle can name a source. With nil or no first argument this block is skipped, all
	// source values stay unset, and the debris has no source model.
	if (lua_isuserdata(L, 1)) {
		object_h* oh = nullptr;
		int sc = -1;
		model_h* mh = nullptr;
		submodel_h* smh = nullptr;
		// The handle types are tried in turn until one reads. A ship supplies the most: object,
		// class and model. A ship class gives class and model, a model only itself, and a submodel
		// both its model and its index.
		if (ade_get_args(L, "o", l_Ship.GetPtr(&oh))) {
			if (oh == nullptr || !oh->isValid()) {
				// A handle that has gone stale ends the call with an invalid debris handle.
				// Falling through instead would create sourceless debris that the script did not
				// ask for.
				return ade_set_args(L, "o", l_Debris.Set(object_h()));
			}
			source_objp = oh->objp();
			source_objnum = oh->objnum;
			source_shipp = &Ships[source_objp->instance];
			source_class = source_shipp->ship_info_index;
			model_num = Ship_info[source_class].model_num;
		} else if (ade_get_args(L, "o", l_Shipclass.Get(&sc))) {
			if (sc < 0 || sc >= static_cast<int>(Ship_info.size())) {
				return ade_set_args(L, "o", l_Debris.Set(object_h()));
			}
			source_class = sc;
			model_num = Ship_info[sc].model_num;
		} else if (ade_get_args(L, "o", l_Model.GetPtr(&mh))) {
			if (mh == nullptr || mh->Get() == nullptr) {
				return ade_set_args(L, "o", l_Debris.Set(object_h()));
			}
			model_num = mh->GetID();
		} else if (ade_get_args(L, "o", l_Submodel.GetPtr(&smh))) {
			if (smh == nullptr || smh->GetSubmodel() == nullptr) {
				return ade_set_args(L, "o", l_Debris.Set(object_h()));
			}
			model_num = smh->GetModelID();
			submodel_num = smh->GetSubmodelIndex();
		}
	}
	// The second argument matters only when there is a model to search and the source was not
	// already a submodel, whose own index takes precedence.
	if (submodel_num < 0 && model_num >= 0) {
		// lua_type is used because lua_isnumber also accepts strings that look like numbers. This
		// way the string "2" is looked up as a submodel name, while the number 2 is an index.
		if (lua_type(L, 2) == LUA_TNUMBER) {
			// Lua counts from 1 and the model's submodels from 0, so a script's 1 becomes 0. A
			// script's 0 becomes -1, which is the same as naming no submodel.
			submodel_num = static_cast<int>(lua_tointeger(L, 2)) - 1;
		} else if (lua_type(L, 2) == LUA_TSTRING) {
			submodel_num = model_find_submodel_index(model_num, lua_tostring(L, 2));
		}
	}

	vec3d* pos = nullptr;
	matrix_h* orient = nullptr;
	enum_h* flags = nullptr;
	float hitpoints = -1.0f;
	float spark_seconds = -1.0f;
	int team = -1;
	vec3d* exp_center = nullptr;
	float exp_force = 1.0f;
	// The two stars step over the source and submodel arguments, which were already read by hand
	// above. The eight remaining format letters must match the eight targets in order.
	ade_get_args(L, "|**oooffoof", l_Vector.GetPtr(&pos), l_Matrix.GetPtr(&orient), l_Enum.GetPtr(&flags),
	             &hitpoints, &spark_seconds, l_Team.Get(&team), l_Vector.GetPtr(&exp_center), &exp_force);

	int bits = 0;
	if (flags != nullptr) {
		// Omitted flags mean no bits set, but a flags argument that was given and holds no value
		// refuses the call instead of being taken as zero.
		if (!flags->isValid() || !flags->value) {
			return ade_set_args(L, "o", l_Debris.Set(object_h()));
		}
		// The value is a bit mask whose four lowest bits are read separately below. For example, 5
		// is 1 + 4, which asks for hull debris with its velocity set, without vaporizing or the
		// hook.
		bits = *flags->value;
	}
	bool hull = (bits & 1) != 0;
	const bool vaporize = (bits & 2) != 0;
	const bool set_velocity = (bits & 4) != 0;
	const bool fire_hook = (bits & 8) != 0;
	// Seconds become whole milliseconds, so 2.5 turns into 2500. Any negative time collapses to
	// -1, the "not given" value, while 0 stays an explicit 0.
	const int spark_ms = spark_seconds < 0.0f ? -1 : static_cast<int>(spark_seconds * 1000.0f);
	// A chosen submodel together with a known ship class forces hull debris, whatever the script's
	// hull bit says. A bare model or submodel source has no class and so keeps the script's
	// choice.
	if (submodel_num >= 0 && source_class >= 0) {
		hull = true;
	}
	if (team >= static_cast<int>(Iff_info.size())) {
		Warning(LOCATION, "Team %d given to new debris does not exist; the debris takes its default team.", team);
		// Resetting to -1 makes a team outside the table behave exactly like an omitted one, so
		// the bad index never reaches the creation routine.
		team = -1;
	}

	object* debris_objp =
		debris_create_only(source_objnum, source_class, -1, team, hitpoints, spark_ms, model_num, submodel_num, pos,
	                       orient != nullptr ? orient->GetMatrix() : nullptr, hull, vaporize, -1);
	if (debris_objp == nullptr) {
		return ade_set_args(L, "o", l_Debris.Set(object_h()));
	}
	// Velocity is set before the hook below runs, so a script reacting to the new debris already
	// sees it moving. The explosion centre and force are used only here and have no effect unless
	// the velocity bit is set.
	if (set_velocity) {
		debris_create_set_velocity(&Debris[debris_objp->instance], source_shipp, exp_center, exp_force, nullptr);
	}
	if (fire_hook) {
		debris_create_fire_hook(debris_objp, source_objp);
	}
	return ade_set_args(L, "o", l_Debris.Set(object_h(debris_objp)));
}
const ade_func l_Mission_createDebris(
	"createDebris", mission_createDebris, l_Mission,
	"[ship | shipclass | model | submodel | nil source, string | nil submodel_index_or_name, vector position, "
	"orientation, enumeration create_flags, number hitpoints, number spark_timeout_seconds, team, vector "
	"explosion_center, number explosion_force_multiplier]",
	"Creates a piece of debris. The debris is made from the source's model (a ship, ship class, model or "
	"submodel); without a source it is generic or vaporized debris. Position defaults to the source ship's "
	"position or the origin, orientation to the source ship's or a random one, hitpoints to one eighth of the "
	"source ship's hull or 10, and team to the source ship's or the player's.",
	"debris", "Debris handle, or invalid debris handle if the debris couldn't be created");

// The new list goes at the end of Waypoint_lists, and the handle refers to it by index. A given
// name must be unused and short enough; a missing one is replaced by a generated name.
int mission_createWaypointList(lua_State* L)
{
	const char* name = nullptr;
	// With every argument optional, reading nothing is not a failure.
	if (lua_gettop(L) > 0 && !ade_get_args(L, "|s", &name)) {
		return ade_set_error(L, "o", l_WaypointList.Set(waypointlist_h()));
	}
	// Declared at function level because name may point into it until the list is constructed
	// further down; a buffer inside the else branch would be gone by then.
	char generated[NAME_LENGTH];
	if (name != nullptr) {
		if (find_matching_waypoint_list(name) != nullptr) {
			Warning(LOCATION, "Waypoint list '%s' already exists!", name);
			return ade_set_error(L, "o", l_WaypointList.Set(waypointlist_h()));
		}
		if (strlen(name) >= NAME_LENGTH) {
			Warning(LOCATION, "Waypoint list name '%s' must be at most %d characters!", name, NAME_LENGTH - 1);
			return ade_set_error(L, "o", l_WaypointList.Set(waypointlist_h()));
		}
	} else {
		// The starting number is one past the current count, so with two lists present the search
		// for a free name begins at 3.
		waypoint_find_unique_name(generated, static_cast<int>(Waypoint_lists.size()) + 1);
		name = generated;
	}
	Waypoint_lists.emplace_back(name);
	// The list just added is the last one, so its index is the new size minus one: the third list
	// gets index 2.
	return ade_set_args(L, "o", l_WaypointList.Set(waypointlist_h(static_cast<int>(Waypoint_lists.size()) - 1)));
}
const ade_func l_Mission_createWaypointList("createWaypointList", mission_createWaypointList, l_Mission,
                                            "[string name]",
                                            "Creates a new, empty waypoint list, named or with a generated name",
                                            "waypointlist",
                                            "Waypoint list handle, or invalid handle if the list couldn't be "
                                            "created");

// Adds a point after the last one of the given list. With no list, or a list handle that is no
// longer valid, instance stays at -1, which asks waypoint_add for a new list.
int mission_createWaypoint(lua_State* L)
{
	vec3d pos = vmd_zero_vector;
	waypointlist_h* wlh = nullptr;
	if (lua_gettop(L) > 0 && !ade_get_args(L, "|oo", l_Vector.Get(&pos), l_WaypointList.GetPtr(&wlh))) {
		return ade_set_error(L, "o", l_Waypoint.Set(object_h()));
	}
	int instance = -1;
	bool first = false;
	if (wlh != nullptr && wlh->isValid()) {
		const auto& points = wlh->getList()->get_waypoints();
		first = points.empty();
		// The new point is placed relative to an existing one, so the last point's index is
		// needed: with three points that is 2. An empty list has no last point, so index 0 is used
		// and first tells waypoint_add that nothing comes before it.
		instance = calc_waypoint_instance(wlh->wl_index, first ? 0 : static_cast<int>(points.size()) - 1);
	}
	const int objnum = waypoint_add(&pos, instance, first);
	if (objnum < 0) {
		return ade_set_args(L, "o", l_Waypoint.Set(object_h()));
	}
	return ade_set_args(L, "o", l_Waypoint.Set(object_h(objnum)));
}
const ade_func l_Mission_createWaypoint("createWaypoint", mission_createWaypoint, l_Mission,
                                        "[vector Position, waypointlist List]",
                                        "Creates a waypoint at the end of the list, or in a new list",
                                        "waypoint", "Waypoint handle, or invalid waypoint handle if waypoint "
                                                    "couldn't be created");

// Returns an invalid weapon handle both for a class outside the table and when weapon_create
// itself gives no object.
int mission_createWeapon(lua_State* L)
{
	int wclass = -1;
	matrix_h* orient = nullptr;
	vec3d pos = vmd_zero_vector;
	object_h* parent = nullptr;
	int group = -1;
	ade_get_args(L, "|ooooi", l_Weaponclass.Get(&wclass), l_Matrix.GetPtr(&orient), l_Vector.Get(&pos),
	             l_Object.GetPtr(&parent), &group);

	if (wclass < 0 || wclass >= static_cast<int>(Weapon_info.size())) {
		return ade_set_error(L, "o", l_Weapon.Set(object_h()));
	}
	const matrix* real_orient = orient != nullptr ? orient->GetMatrix() : &vmd_identity_matrix;
	// A missing or stale parent does not stop the weapon; it is created with -1, meaning no
	// parent.
	const int parent_objnum = parent != nullptr && parent->isValid() ? parent->objnum : -1;
	const int objnum = weapon_create(&pos, real_orient, wclass, parent_objnum, group);
	if (objnum < 0) {
		return ade_set_error(L, "o", l_Weapon.Set(object_h()));
	}
	return ade_set_args(L, "o", l_Weapon.Set(object_h(objnum)));
}
const ade_func l_Mission_createWeapon(
	"createWeapon", mission_createWeapon, l_Mission,
	"[weaponclass Class /* first weapon in table by default*/, orientation Orientation=identity, vector "
	"WorldPosition/* null vector by default */, object Parent = nil, number GroupId = -1]",
	"Creates a weapon and returns a handle to it. 'Group' is used for lighting grouping purposes; for example, "
	"quad lasers would only need to act as one light source. Use generateWeaponGroupId() if you need a group.",
	"weapon", "Weapon handle, or invalid weapon handle if weapon couldn't be created.");

// Hands out an id meant to be passed as the last argument of createWeapon, with the same id given
// to each weapon that should share one light.
int mission_generateWeaponGroupId(lua_State* L)
{
	return ade_set_args(L, "i", weapon_create_group_id());
}
const ade_func l_Mission_generateWeaponGroupId("generateWeaponGroupId", mission_generateWeaponGroupId, l_Mission,
                                               nullptr,
                                               "Generates a new weapon group id for lighting purposes. Ids are "
                                               "reused once all 256 have been handed out.",
                                               "number", "a weapon group id");

// Bad timings are reported and then corrected so the effect still appears, while a missing
// direction or a class outside the table ends the call with an invalid handle.
int mission_createWarpeffect(lua_State* L)
{
	vec3d pos = vmd_zero_vector;
	vec3d point_to = vmd_zero_vector;
	float radius = 0.0f;
	float duration = 4.0f;
	int fclass = -1;
	sound_entry_h* open_sound = nullptr;
	sound_entry_h* close_sound = nullptr;
	float open_duration = -1.0f;
	float close_duration = -1.0f;
	vec3d velocity = vmd_zero_vector;
	bool use_3d = false;
	// The seven arguments before the bar are required, so only the last four can keep the defaults
	// set above.
	if (!ade_get_args(L, "ooffooo|ffob", l_Vector.Get(&pos), l_Vector.Get(&point_to), &radius, &duration,
	                  l_Fireballclass.Get(&fclass), l_SoundEntry.GetPtr(&open_sound),
	                  l_SoundEntry.GetPtr(&close_sound), &open_duration, &close_duration, l_Vector.Get(&velocity),
	                  &use_3d)) {
		return ade_set_error(L, "o", l_Fireball.Set(object_h()));
	}
	// The value 16 is passed for every warp effect; asking for the 3D model adds 8, giving 24.
	const int flags = use_3d ? (16 | 8) : 16;
	if (duration < 4.0f) {
		os::dialogs::LuaError(L, "The duration of the warp effect must be at least 4 seconds");
		duration = 4.0f;
	}
	// This test must follow the minimum above, so that it compares against the corrected duration.
	// With a duration of 6, opening 4 and closing 3, the sum of 7 is too long and both become 3. A
	// sum equal to the duration is accepted, and the two defaults of -1 add up to -2 and always
	// pass.
	if (duration < open_duration + close_duration) {
		os::dialogs::LuaError(L, "The duration of the warp effect must be higher than the sum of the opening and "
		                         "close durations");
		open_duration = duration / 2.0f;
		close_duration = duration / 2.0f;
	}
	vec3d direction;
	vm_vec_sub(&direction, &point_to, &pos);
	// The two positions count as the same point when each component of the difference is within
	// FLT_EPSILON of zero. Such a vector has no direction from which the orientation below could
	// be built.
	if (direction.xyz.x > -FLT_EPSILON && direction.xyz.x < FLT_EPSILON && direction.xyz.y > -FLT_EPSILON &&
	    direction.xyz.y < FLT_EPSILON && direction.xyz.z > -FLT_EPSILON && direction.xyz.z < FLT_EPSILON) {
		os::dialogs::LuaError(L, "The warp effect cannot be pointing at itself");
		return ade_set_error(L, "o", l_Fireball.Set(object_h()));
	}
	matrix orient;
	vm_vector_2_matrix(&orient, &direction, nullptr, nullptr);
	if (fclass < 0 || fclass >= static_cast<int>(Fireball_info.size())) {
		return ade_set_error(L, "o", l_Fireball.Set(object_h()));
	}
	// The sound handles carry no game sound yet, so the fireball plays its class's own.
	const int objnum = fireball_create(&pos, fclass, FIREBALL_WARP_EFFECT, -1, radius, false, &velocity, duration, -1,
	                                   &orient, 0, flags, gamesnd_id(), gamesnd_id(), open_duration, close_duration);
	if (objnum < 0) {
		return ade_set_error(L, "o", l_Fireball.Set(object_h()));
	}
	return ade_set_args(L, "o", l_Fireball.Set(object_h(objnum)));
}
const ade_func l_Mission_createWarpeffect(
	"createWarpeffect", mission_createWarpeffect, l_Mission,
	"vector WorldPosition, vector PointTo, number radius, number duration /* Must be >= 4*/, fireballclass Class, "
	"soundentry WarpOpenSound, soundentry WarpCloseSound, [number WarpOpenDuration = -1, number WarpCloseDuration = "
	"-1, vector Velocity /* null vector by default*/, boolean Use3DModel = false]",
	"Creates a warp-effect fireball and returns a handle to it.", "fireball",
	"Fireball handle, or invalid fireball handle if fireball couldn't be created.");

// The position, radius and class are required. The optional flag only chooses between the large
// and medium explosion types; the size comes from radius in both cases.
int mission_createExplosion(lua_State* L)
{
	vec3d pos = vmd_zero_vector;
	float radius = 0.0f;
	int fclass = -1;
	bool large = false;
	vec3d velocity = vmd_zero_vector;
	object_h* parent = nullptr;
	if (!ade_get_args(L, "ofo|boo", l_Vector.Get(&pos), &radius, l_Fireballclass.Get(&fclass), &large,
	                  l_Vector.Get(&velocity), l_Object.GetPtr(&parent))) {
		return ade_set_error(L, "o", l_Fireball.Set(object_h()));
	}
	// An explosion whose parent has gone is still created, with -1 standing for no parent.
	const int parent_objnum = parent != nullptr && parent->isValid() ? parent->objnum : -1;
	if (fclass < 0 || fclass >= static_cast<int>(Fireball_info.size())) {
		return ade_set_error(L, "o", l_Fireball.Set(object_h()));
	}
	const int objnum = fireball_create(&pos, fclass, large ? FIREBALL_LARGE_EXPLOSION : FIREBALL_MEDIUM_EXPLOSION,
	                                   parent_objnum, radius, false, &velocity);
	if (objnum < 0) {
		return ade_set_error(L, "o", l_Fireball.Set(object_h()));
	}
	return ade_set_args(L, "o", l_Fireball.Set(object_h(objnum)));
}
const ade_func l_Mission_createExplosion(
	"createExplosion", mission_createExplosion, l_Mission,
	"vector WorldPosition, number radius, fireballclass Class, [boolean LargeExplosion = false, vector Velocity /* "
	"null vector by default*/, object parent = nil]",
	"Creates an explosion-type fireball and returns a handle to it.", "fireball",
	"Fireball handle, or invalid fireball handle if fireball couldn't be created.");

// Reports success as a boolean instead of a handle. Unreadable arguments, an unknown bolt name and
// a failure in nebl_bolt all give the script the same false.
int mission_createBolt(lua_State* L)
{
	const char* name = nullptr;
	vec3d origin = vmd_zero_vector;
	vec3d target = vmd_zero_vector;
	bool play_sound = true;
	if (!ade_get_args(L, "soo|b", &name, l_Vector.Get(&origin), l_Vector.Get(&target), &play_sound)) {
		return ade_set_args(L, "b", false);
	}
	const int type = get_bolt_type_by_name(name);
	// The negative result must be caught before the cast to size_t below, where -1 would turn into
	// a huge index.
	if (type < 0) {
		return ade_set_args(L, "b", false);
	}
	return ade_set_args(L, "b", nebl_bolt(static_cast<size_t>(type), &origin, &target, play_sound));
}
const ade_func l_Mission_createBolt("createBolt", mission_createBolt, l_Mission,
                                    "string BoltName, vector Origin, vector Target, [boolean PlaySound = true]",
                                    "Creates a lightning bolt between the given points. The bolt name must match a "
                                    "bolt entry in lightning.tbl.",
                                    "boolean", "True if successful, false if the bolt name was not found or all "
                                               "bolt slots are in use.");

} // namespace

} // namespace api
} // namespace scripting
