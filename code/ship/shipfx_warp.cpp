// Warp parameters, the warp-in and warp-out sequence and the default warp hole.

#include "ship/shipfx.h"

#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "hud/hudmessage.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "io/timer.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/parselo.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"

#include <algorithm>
#include <cmath>

// ---- Parameter pool -----------------------------------------------------------------------------

TQX_vector<WarpParams> Warp_params;

// A name's position here is the number warptype_match() returns, so inserting or reordering
// entries changes what a given name resolves to.
const char* const Warp_types[] = {"Default", "Orvath", "Babylon5", "Galactica", "Homeworld", "Hyperspace"};
const int Num_warp_types = static_cast<int>(sizeof(Warp_types) / sizeof(Warp_types[0]));


// Matches without regard to case, so "babylon5" gives 2. A name outside the table gives -1, and
// the caller must handle that before using the result as a type.
int warptype_match(const char* name)
{
	for (int i = 0; i < Num_warp_types; ++i) {
		if (!stricmp(name, Warp_types[i])) {
			return i;
		}
	}
	return -1;
}

// Decides when find_or_add_warp_params() may share an entry, so a field left out here would let
// two different sets collapse into one. Floats are compared exactly and the animation name is
// case-sensitive.
bool WarpParams::operator==(const WarpParams& o) const
{
	return direction == o.direction && !strcmp(anim, o.anim) && radius == o.radius &&
	       snd_start.value == o.snd_start.value && snd_end.value == o.snd_end.value && speed == o.speed &&
	       time == o.time && accel_exp == o.accel_exp && warp_type == o.warp_type &&
	       supercap_warp_physics == o.supercap_warp_physics && warpout_engage_time == o.warpout_engage_time &&
	       warpout_player_speed == o.warpout_player_speed;
}

// Ships hold the returned index rather than a pointer, because push_back() may move the pool's
// storage. Equal sets share one entry, so editing a pooled entry in place would affect every ship
// that uses its index.
int find_or_add_warp_params(const WarpParams& params)
{
	const auto found = std::find(Warp_params.begin(), Warp_params.end(), params);
	if (found != Warp_params.end()) {
		return static_cast<int>(found - Warp_params.begin());
	}
	Warp_params.push_back(params);
	return static_cast<int>(Warp_params.size()) - 1;
}

// ---- Hooks --------------------------------------------------------------------------------------

namespace scripting {
namespace hooks {
const std::shared_ptr<OverridableHook<ShipSourceConditions>> OnWarpIn =
	OverridableHook<ShipSourceConditions>::Factory("On Warp In", "Called when a ship warps in.",
	                                               {{"Self", "ship", "The object that is warping in."}});
const std::shared_ptr<OverridableHook<ShipSourceConditions>> OnWarpOut =
	OverridableHook<ShipSourceConditions>::Factory("On Warp Out", "Called when a ship warps out.",
	                                               {{"Self", "ship", "The object that is warping out."}});
const std::shared_ptr<OverridableHook<ShipSourceConditions>> OnWarpOutComplete =
	OverridableHook<ShipSourceConditions>::Factory("On Warp Out Complete",
	                                               "Called when a ship has completed the warp out animation",
	                                               {{"Self", "ship", "The object that is warping out."}});
} // namespace hooks
} // namespace scripting

namespace {

using Ship::Ship_Flags;
using ShipHook = scripting::OverridableHook<scripting::hooks::ShipSourceConditions>;

scripting::HookVariableList self_params(object* objp)
{
	return scripting::hook_param_list(scripting::hook_param("Self", 'o', objp));
}

// Runs an overriding script in place of the engine's work; true when it did.
bool hook_overrides(const ShipHook& hook, const ship* shipp, object* objp)
{
	// An inactive hook returns before its condition and variable list are built.
	if (!hook.isActive()) {
		return false;
	}
	const scripting::hooks::ShipSourceConditions cond{shipp};
	const auto params = self_params(objp);
	// Evaluated with the same conditions and variables as the run below. A script that does not
	// override is left for hook_run_after(), once the engine has done its part.
	if (!hook.isOverride(cond, params)) {
		return false;
	}
	hook.run(cond, params);
	return true;
}

void hook_run_after(const ShipHook& hook, const ship* shipp, object* objp)
{
	if (hook.isActive()) {
		hook.run(scripting::hooks::ShipSourceConditions{shipp}, self_params(objp));
	}
}

// An index outside the pool, such as -1, yields a shared default-constructed set, so callers need
// no null test. The reference points into Warp_params and must not be kept across an insertion,
// which can move the entries.
const WarpParams& warp_params_at(int index)
{
	static const WarpParams none;
	return index >= 0 && index < static_cast<int>(Warp_params.size()) ? Warp_params[static_cast<size_t>(index)] : none;
}

const WarpParams& ship_warp_params(const ship* shipp, WarpDirection dir)
{
	return warp_params_at(dir == WarpDirection::WARP_IN ? shipp->warpin_params_index : shipp->warpout_params_index);
}

// Returns null for an index outside Ship_info or a class with no model number. The helpers below
// turn that into a zero centre or a zero length.
const polymodel* class_model(int ship_info_index)
{
	if (ship_info_index < 0 || ship_info_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	const ship_info* sip = &Ship_info[static_cast<size_t>(ship_info_index)];
	return sip->model_num >= 0 ? ship_class_model(sip) : nullptr;
}

// The bounding-box centre of the class model in the ship's frame.
vec3d class_actual_center(int ship_info_index)
{
	const polymodel* pm = class_model(ship_info_index);
	vec3d c = vmd_zero_vector;
	if (pm != nullptr) {
		vm_vec_avg(&c, &pm->mins, &pm->maxs);
	}
	return c;
}

// Extent of the class model along its z axis: a box from z = -80 to z = 120 gives 200. Without a
// model the length is 0.
float class_length(int ship_info_index)
{
	const polymodel* pm = class_model(ship_info_index);
	return pm != nullptr ? pm->maxs.xyz.z - pm->mins.xyz.z : 0.0f;
}

// Half length and travel distance of a ship, or of its docked group, through a portal.
void warp_size(object* objp, int ship_info_index, float* half_length, float* warping_dist)
{
	// The distance is twice the half length in both cases. A lone ship 200 long gives 200 and 100,
	// while a docked group whose extent from the dock calculation is 150 gives 300 and 150.
	if (object_is_docked(objp)) {
		*half_length = dock_calc_max_semilatus_rectum_parallel_to_axis(objp, Z_AXIS);
		*warping_dist = 2.0f * *half_length;
	} else {
		*warping_dist = class_length(ship_info_index);
		*half_length = *warping_dist / 2.0f;
	}
}

// Callback for the dock walk started by set_followers_stage(), which passes the leader in
// objp_value and the stage in int_value. The leader is skipped because it carries the plain
// arrival flags instead of the follower ones.
void set_follower_flag(object* objp, dock_function_info* infop)
{
	if (objp->type != OBJ_SHIP || objp == infop->parameter_variables.objp_value) {
		return;
	}
	ship& s = Ships[objp->instance];
	// Both flags go first, so a follower never holds two stages at once and stage 0 leaves it with
	// neither.
	s.flags.remove(Ship_Flags::Arriving_stage_1_dock_follower);
	s.flags.remove(Ship_Flags::Arriving_stage_2_dock_follower);
	if (infop->parameter_variables.int_value == 1) {
		s.flags.set(Ship_Flags::Arriving_stage_1_dock_follower);
	} else if (infop->parameter_variables.int_value == 2) {
		s.flags.set(Ship_Flags::Arriving_stage_2_dock_follower);
	}
}

// Puts the followers of a docked leader into arrival stage 1 or 2, or out of the arrival (0).
void set_followers_stage(object* leader_objp, int stage, const char* assertion)
{
	if (!object_is_docked(leader_objp)) {
		return;
	}
	const ship& leader = Ships[leader_objp->instance];
	// The caller's text is used as a format string, so it needs one %s for the ship name.
	Assertion(leader.flags[Ship_Flags::Dock_leader], assertion, leader.ship_name);
	dock_function_info dfi;
	dfi.parameter_variables.objp_value = leader_objp;
	dfi.parameter_variables.int_value = stage;
	dock_evaluate_all_docked_objects(leader_objp, &dfi, set_follower_flag);
}

// Moves a ship and its docked followers to the same stage together. Stage 1 must be dropped on
// entering stage 2, because WE_Default::warpFrame() tests stage 1 first and would otherwise
// restart the passage.
void enter_arrival_stage(object* objp, int stage, const char* assertion)
{
	ship& s = Ships[objp->instance];
	if (stage == 1) {
		s.flags.set(Ship_Flags::Arriving_stage_1);
	} else {
		s.flags.remove(Ship_Flags::Arriving_stage_1);
		s.flags.set(Ship_Flags::Arriving_stage_2);
	}
	set_followers_stage(objp, stage, assertion);
}

} // namespace

// ---- Effect base --------------------------------------------------------------------------------

WarpEffect::WarpEffect(int objnum, WarpDirection direction) : m_objnum(objnum), m_direction(direction)
{
	// An object that is not a ship with a valid slot returns before the ship members are filled
	// in. isValid() tests those members, and the other methods rely on it.
	if (objnum < 0 || objnum >= MAX_OBJECTS || Objects[objnum].type != OBJ_SHIP || Objects[objnum].instance < 0 ||
	    Objects[objnum].instance >= MAX_SHIPS) {
		return;
	}
	const ship& s = Ships[Objects[objnum].instance];
	if (s.ship_info_index < 0) {
		return;
	}
	m_shipnum = Objects[objnum].instance;
	m_ship_info_index = s.ship_info_index;
	// The index is captured at construction. If the ship is given other parameters later, params()
	// keeps using the old set until ship_set_warp_effects() builds new effects.
	m_warp_params_index = direction == WarpDirection::WARP_IN ? s.warpin_params_index : s.warpout_params_index;
}

bool WarpEffect::isValid() const
{
	return m_objnum >= 0 && m_shipnum >= 0 && m_ship_info_index >= 0;
}

const WarpParams& WarpEffect::params() const
{
	return warp_params_at(m_warp_params_index);
}

// Indexes without a range check, as does shipp(), so call isValid() first.
object* WarpEffect::objp() const
{
	return &Objects[m_objnum];
}

ship* WarpEffect::shipp() const
{
	return &Ships[m_shipnum];
}

// The base effect only reports whether it could start. It sets no arrival or departure flag, so a
// subclass has to do that itself.
int WarpEffect::warpStart()
{
	return isValid() ? 1 : 0;
}

int WarpEffect::warpFrame(float)
{
	return 0;
}

int WarpEffect::warpShipClip(model_render_params*)
{
	return 0;
}

int WarpEffect::warpShipRender()
{
	return 0;
}

// Common end of both directions, which subclasses call when their timing is done. It hands over to
// the engine functions that clear the warp flags and, on the way out, remove the ship from play.
int WarpEffect::warpEnd()
{
	if (!isValid()) {
		return 0;
	}
	if (m_direction == WarpDirection::WARP_IN) {
		shipfx_actually_warpin(shipp(), objp());
	} else if (m_direction == WarpDirection::WARP_OUT) {
		shipfx_actually_warpout(shipp(), objp());
	}
	return 1;
}

// A return of 0 leaves the output unwritten, so callers must test the result before reading it.
int WarpEffect::getWarpPosition(vec3d* output) const
{
	if (!isValid()) {
		return 0;
	}
	*output = Objects[m_objnum].pos;
	return 1;
}

int WarpEffect::getWarpOrientation(matrix* output) const
{
	if (!isValid()) {
		return 0;
	}
	*output = Objects[m_objnum].orient;
	return 1;
}

namespace {
std::shared_ptr<WarpEffect> make_warp_effect(int warp_type, int objnum, WarpDirection dir)
{
	// A named fireball type keeps the default hole.
	if (warp_type < 0) {
		warp_type = WT_DEFAULT;
	}
	// Three types share WE_Default, which picks their fireball in warpStart(). A type with no case
	// gets a default-constructed base effect that is tied to no object.
	switch (warp_type) {
	case WT_DEFAULT:
	case WT_ORVATH:
	case WT_DEFAULT_THEN_ORVATH:
		return std::make_shared<WE_Default>(objnum, dir);
	case WT_IN_PLACE_ANIM:
		return std::make_shared<WE_BSG>(objnum, dir);
	case WT_SWEEPER:
		return std::make_shared<WE_Homeworld>(objnum, dir);
	case WT_HYPERSPACE:
		return std::make_shared<WE_Hyperspace>(objnum, dir);
	default:
		return std::make_shared<WarpEffect>();
	}
}
} // namespace

// Builds both directions at once and replaces any effects the ship already had, so calling it
// during a warp discards the timers and position of the running effect.
void ship_set_warp_effects(object* objp)
{
	ship* shipp = ship_of(objp);
	if (shipp == nullptr) {
		return;
	}
	const int objnum = OBJ_INDEX(objp);
	shipp->warpin_effect =
		make_warp_effect(warp_params_at(shipp->warpin_params_index).warp_type, objnum, WarpDirection::WARP_IN);
	shipp->warpout_effect =
		make_warp_effect(warp_params_at(shipp->warpout_params_index).warp_type, objnum, WarpDirection::WARP_OUT);
}

// ---- Sequence -----------------------------------------------------------------------------------

float shipfx_calculate_warp_time(object* objp, WarpDirection warp_dir, float half_length, float warping_dist)
{
	const ship* shipp = ship_of(objp);
	const WarpParams& params = shipp != nullptr ? ship_warp_params(shipp, warp_dir) : warp_params_at(-1);
	// The sources are tried in order of precedence, and an explicit time in milliseconds wins:
	// 2500 gives 2.5 seconds whatever the ship's size.
	if (params.time > 0) {
		return static_cast<float>(params.time) / 1000.0f;
	}
	// A configured speed turns the distance into a time: 300 units at 100 per second take 3
	// seconds.
	if (params.speed > 0.0f) {
		return warping_dist / params.speed;
	}
	// The player's ship leaves at its own speed, from the parameters if set and otherwise from the
	// global default. Arrivals of the player fall through to the size rule.
	if (warp_dir == WarpDirection::WARP_OUT && objp == Player_obj) {
		return warping_dist / (params.warpout_player_speed > 0.0f ? params.warpout_player_speed : Player_warpout_speed);
	}
	// The time grows linearly with size between two limits. A half length of 15 or less gives 1.5
	// seconds, 702.5 gives p = 0.5 and 4.25 seconds, and 1390 or more gives 7 seconds.
	const float p = std::clamp((half_length - 15.0f) / 1375.0f, 0.0f, 1.0f);
	return 1.5f + 5.5f * p;
}

// Distance covered from the start of the passage until the ship has slowed down: the passage
// itself plus the coasting after it.
float shipfx_calculate_arrival_warp_distance(object* objp)
{
	Assertion(objp->type == OBJ_SHIP, "Object parameter to shipfx_calculate_arrival_warp_distance must be a ship!");
	const ship* shipp = &Ships[objp->instance];
	float h = 0.0f;
	float d = 0.0f;
	warp_size(objp, shipp->ship_info_index, &h, &d);
	const float time = shipfx_calculate_warp_time(objp, WarpDirection::WARP_IN, h, d);
	// A zero time would divide by zero, so the speed is then taken as 0.
	const float v = time > 0.0f ? d / time : 0.0f;
	const float tdec = objp->phys_info.forward_decel_time_const;
	// The slowdown has two parts here. Speed above the maximum plus the threshold is weighted by
	// the supercap time constant, and the remainder by the ship's normal deceleration constant.
	if (ship_warp_params(shipp, WarpDirection::WARP_IN).supercap_warp_physics) {
		const float vmax = objp->phys_info.max_vel.xyz.z;
		return d + (v - (vmax + SUPERCAP_WARP_EXCESS_SPD_THRESHOLD)) * SUPERCAP_WARP_T_CONST +
		       (vmax + SUPERCAP_WARP_EXCESS_SPD_THRESHOLD) * tdec;
	}
	// Speed decaying exponentially from v covers v times the time constant. A distance of 200
	// crossed in 2 seconds gives v = 100, and with a constant of 3 the result is 200 + 300 = 500.
	return d + v * tdec;
}

float shipfx_calculate_effect_radius(object* objp, WarpDirection warp_dir)
{
	const ship* shipp = &Ships[objp->instance];
	const bool same_when_docked = warp_dir == WarpDirection::WARP_IN
	                                  ? shipp->flags[Ship_Flags::Same_arrival_warp_when_docked]
	                                  : shipp->flags[Ship_Flags::Same_departure_warp_when_docked];
	// A docked group is measured as a whole, ignoring any configured radius, unless the ship is
	// flagged to keep its own warp size while docked.
	if (!object_is_docked(objp) || same_when_docked) {
		const WarpParams& params = ship_warp_params(shipp, warp_dir);
		if (params.radius > 0.0f) {
			return params.radius;
		}
		const polymodel* pm = class_model(shipp->ship_info_index);
		if (pm == nullptr) {
			return 3.0f * objp->radius;
		}
		// Half the larger of width and height, since the ship passes through along z. A model 40
		// wide and 20 high gives r = 20 and a hole radius of 60.
		const float r = std::max(pm->maxs.xyz.x - pm->mins.xyz.x, pm->maxs.xyz.y - pm->mins.xyz.y) / 2.0f;
		return 3.0f * r;
	}
	return 3.0f * dock_calc_max_cross_sectional_radius_perpendicular_to_axis(objp, Z_AXIS);
}

// Gate for using an object as a portal. WE_Default::warpStart() indexes Objects with the number
// only after this has accepted it.
int shipfx_special_warp_objnum_valid(int objnum)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return 0;
	}
	const object* o = &Objects[objnum];
	if (o->type != OBJ_SHIP || o->instance < 0 || o->instance >= MAX_SHIPS) {
		return 0;
	}
	const ship_info* sip = ship_info_of(o);
	return sip != nullptr && sip->flags[Ship::Info_Flags::Orvath_device] ? 1 : 0;
}

// True for points behind the effect's plane, while a point exactly on it is kept. With a hole at z
// = 100 facing +z, a point at z = 90 gives -10 and is clipped. A null or invalid effect clips
// nothing.
bool point_is_clipped_by_warp(const vec3d* point, const WarpEffect* warp_effect)
{
	if (warp_effect == nullptr) {
		return false;
	}
	vec3d pos;
	matrix orient;
	if (!warp_effect->getWarpPosition(&pos) || !warp_effect->getWarpOrientation(&orient)) {
		return false;
	}
	vec3d rel;
	vm_vec_sub(&rel, point, &pos);
	return vm_vec_dot(&rel, &orient.vec.fvec) < 0.0f;
}

namespace {
// Ships created outside a mission file get their effects when they first warp.
WarpEffect* effect_for(object* objp, WarpDirection dir)
{
	ship* shipp = &Ships[objp->instance];
	// This must stay a reference: ship_set_warp_effects() fills the ship's own field, and the
	// return below reads the new effect through it. The ship keeps ownership of the returned
	// pointer.
	auto& effect = dir == WarpDirection::WARP_IN ? shipp->warpin_effect : shipp->warpout_effect;
	if (effect == nullptr) {
		ship_set_warp_effects(objp);
	}
	return effect.get();
}
} // namespace

void shipfx_warpin_start(object* objp)
{
	ship* shipp = ship_of(objp);
	if (shipp == nullptr) {
		return;
	}
	// A second start would reset the timers of an arrival in progress.
	if (shipp->is_arriving(ship::warpstage::BOTH, false)) {
		mprintf(("Ship '%s' is already arriving!\n", shipp->ship_name));
		return;
	}
	// Only the leader of a docked group runs the sequence. The followers get their stages from it
	// through set_followers_stage().
	if (object_is_docked(objp) && !shipp->flags[Ship_Flags::Dock_leader]) {
		return;
	}
	// An overriding script replaces the whole start, so no arrival flag is set here and no effect
	// begins.
	if (hook_overrides(*scripting::hooks::OnWarpIn, shipp, objp)) {
		return;
	}
	// Without a warp, stage 1 only marks the ship as arriving, and the next shipfx_warpin_frame()
	// completes the arrival. The hook is not run again on this path.
	if (shipp->flags[Ship_Flags::No_arrival_warp]) {
		shipp->flags.set(Ship_Flags::Arriving_stage_1);
		return;
	}
	effect_for(objp, WarpDirection::WARP_IN)->warpStart();
	hook_run_after(*scripting::hooks::OnWarpIn, shipp, objp);
}

void shipfx_warpin_frame(object* objp, float frametime)
{
	ship* shipp = ship_of(objp);
	if (shipp == nullptr || shipp->flags[Ship_Flags::Dying]) {
		return;
	}
	// Finishes at once, with no effect or timer involved.
	if (shipp->flags[Ship_Flags::No_arrival_warp]) {
		shipfx_actually_warpin(shipp, objp);
		return;
	}
	if (shipp->warpin_effect != nullptr) {
		shipp->warpin_effect->warpFrame(frametime);
	}
}

namespace {
void clear_follower_arrival(object* objp, dock_function_info* infop)
{
	if (objp->type == OBJ_SHIP && objp != infop->parameter_variables.objp_value) {
		Ships[objp->instance].flags.remove(Ship_Flags::Arriving_stage_1_dock_follower);
		Ships[objp->instance].flags.remove(Ship_Flags::Arriving_stage_2_dock_follower);
	}
}
} // namespace

// Ends an arrival for the ship and its docked group, whether it came from an effect's warpEnd() or
// from the path without a warp.
void shipfx_actually_warpin(ship* shipp, object* objp)
{
	shipp->flags.remove(Ship_Flags::Arriving_stage_1);
	shipp->flags.remove(Ship_Flags::Arriving_stage_2);
	if (object_is_docked(objp)) {
		// The leader flag is checked before it is removed below, and it lasts only as long as the
		// arrival. The walk clears the followers' stages so that they do not stay marked as
		// arriving.
		Assertion(shipp->flags[Ship_Flags::Dock_leader],
		          "The docked ship warping in (%s) should be the dock leader at this point!\n", shipp->ship_name);
		dock_function_info dfi;
		dfi.parameter_variables.objp_value = objp;
		dock_evaluate_all_docked_objects(objp, &dfi, clear_follower_arrival);
		shipp->flags.remove(Ship_Flags::Dock_leader);
	}
	objp->phys_info.flags &= ~PHYS_WARP_IN;
}

void shipfx_warpout_start(object* objp)
{
	ship* shipp = ship_of(objp);
	if (shipp == nullptr) {
		return;
	}
	// Depart_warp marks a departure under way. It is set by the effect's start or by the path
	// without a warp, not before the checks below have passed.
	if (shipp->flags[Ship_Flags::Depart_warp]) {
		mprintf(("Ship is already departing!\n"));
		return;
	}
	// The override is consulted before the dying and disabled checks, so a script can take over
	// the departure of such ships too.
	if (hook_overrides(*scripting::hooks::OnWarpOut, shipp, objp)) {
		return;
	}
	if (shipp->flags[Ship_Flags::Dying] || shipp->flags[Ship_Flags::Disabled]) {
		return;
	}
	if (Ship_info[static_cast<size_t>(shipp->ship_info_index)].is_huge_ship()) {
		shipp->ship_guardian_threshold = 1;
	}
	// The packet goes out ahead of the No_departure_warp branch, so clients are told about
	// departures with and without an effect. Player ships are excluded here.
	if (MULTIPLAYER_MASTER && !objp->flags[Object::Object_Flags::Player_ship]) {
		send_ship_depart_packet(objp, -1);
	}
	// Setting the flag is enough: the next shipfx_warpout_frame() sees No_departure_warp and
	// completes the departure.
	if (shipp->flags[Ship_Flags::No_departure_warp]) {
		shipp->flags.set(Ship_Flags::Depart_warp);
		return;
	}
	effect_for(objp, WarpDirection::WARP_OUT)->warpStart();
	hook_run_after(*scripting::hooks::OnWarpOut, shipp, objp);
}

void shipfx_warpout_frame(object* objp, float frametime)
{
	ship* shipp = ship_of(objp);
	if (shipp == nullptr || shipp->flags[Ship_Flags::Dying]) {
		return;
	}
	// Being disabled cancels a departure in progress. With Depart_warp cleared,
	// shipfx_warpout_start() can begin a new one once the ship is working again.
	if (shipp->flags[Ship_Flags::Disabled]) {
		shipp->flags.remove(Ship_Flags::Depart_dockbay);
		shipp->flags.remove(Ship_Flags::Depart_warp);
		return;
	}
	if (shipp->flags[Ship_Flags::No_departure_warp]) {
		shipfx_actually_warpout(shipp, objp);
		return;
	}
	if (shipp->warpout_effect != nullptr) {
		shipp->warpout_effect->warpFrame(frametime);
	}
}

void shipfx_actually_warpout(ship* shipp, object* objp)
{
	shipp->flags.remove(Ship_Flags::Depart_warp);
	objp->phys_info.flags &= ~PHYS_WARP_OUT;
	// The warp flags are already cleared at this point. An overriding script takes the place of
	// ship_actually_depart(), so the ship then leaves play only if the script sees to it.
	if (hook_overrides(*scripting::hooks::OnWarpOutComplete, shipp, objp)) {
		return;
	}
	// The index comes from pointer arithmetic, so shipp must point into the Ships array and not to
	// a copy.
	const int shipnum = static_cast<int>(shipp - Ships);
	ship_actually_depart(shipnum, SHIP_DEPARTED_WARP);
	hook_run_after(*scripting::hooks::OnWarpOutComplete, shipp, objp);
}

// ---- Default warp hole --------------------------------------------------------------------------

namespace {
// Hole times are in seconds and are multiplied by 1000 wherever a timestamp is set.
constexpr float WARPHOLE_OPEN_TIME = 2.0f;
constexpr float WARPHOLE_CLOSE_TIME = 2.0f;
constexpr float PORTAL_RADIUS_SHARE = 0.8f;

// Sets actual, desired and ramped velocity together so that physics has no older speed to ramp
// from. The first two are in world space, while the ramp value is in the ship's frame, where
// forward is z.
void set_passage_velocity(object* objp, float speed, float thrust)
{
	vm_vec_copy_scale(&objp->phys_info.vel, &objp->orient.vec.fvec, speed);
	objp->phys_info.desired_vel = objp->phys_info.vel;
	objp->phys_info.prev_ramp_vel = vm_vec_new(0.0f, 0.0f, speed);
	objp->phys_info.linear_thrust.xyz.z = thrust;
}
} // namespace

WE_Default::WE_Default(int objnum, WarpDirection direction) : WarpEffect(objnum, direction) {}

// The steps depend on each other: centre, size and speed must be known before
// compute_warpout_stuff() places the hole, and the hole must exist before its facing can be read
// and the timers started.
int WE_Default::warpStart()
{
	if (!isValid()) {
		return 0;
	}
	object* obj = objp();
	ship* sp = shipp();
	const WarpParams& wp = params();
	if (m_direction == WarpDirection::WARP_OUT && obj == Player_obj) {
		HUD_printf("%s", XSTR("Subspace drive engaged", 498));
	}

	if (m_direction == WarpDirection::WARP_IN && shipfx_special_warp_objnum_valid(sp->special_warpin_objnum)) {
		m_portal_objnum = sp->special_warpin_objnum;
	} else if (m_direction == WarpDirection::WARP_OUT && shipfx_special_warp_objnum_valid(sp->special_warpout_objnum)) {
		m_portal_objnum = sp->special_warpout_objnum;
	}
	// In multiplayer the portal is dropped and the ship uses an ordinary hole in front of it.
	if (m_portal_objnum >= 0 && (Game_mode & GM_MULTIPLAYER)) {
		mprintf(("special warpout only for single player\n"));
		m_portal_objnum = -1;
	}

	// A docked group is centred on its combined centre of mass, a lone ship on the middle of its
	// model's box.
	if (object_is_docked(obj)) {
		dock_calc_docked_center_of_mass(&actual_local_center, obj);
	} else {
		actual_local_center = class_actual_center(m_ship_info_index);
	}
	warp_size(obj, m_ship_info_index, &half_length, &warping_dist);
	warping_time = shipfx_calculate_warp_time(obj, m_direction, half_length, warping_dist);
	warping_speed = warping_time > 0.0f ? warping_dist / warping_time : 0.0f;

	float open = WARPHOLE_OPEN_TIME;
	const float close = WARPHOLE_CLOSE_TIME;
	// The hole sits half a length ahead of the centre, at the nose. A ship 200 long starts wholly
	// behind the plane and is through after travelling its 200 units.
	if (m_direction == WarpDirection::WARP_IN) {
		vec3d center_world;
		vm_vec_unrotate(&center_world, &actual_local_center, &obj->orient);
		vm_vec_add(&pos, &obj->pos, &center_world);
		vm_vec_scale_add2(&pos, &obj->orient.vec.fvec, half_length);
	} else {
		// Overwrites the default opening time with the time the ship needs to reach the hole, so
		// that the passage begins as the nose arrives.
		compute_warpout_stuff(&open, &pos);
		obj->phys_info.flags &= ~PHYS_SPECIAL_WARP_IN;
		if (wp.supercap_warp_physics) {
			obj->phys_info.flags |= PHYS_SPECIAL_WARP_OUT;
		}
	}
	// With 5 seconds to reach the hole, 10 to pass and 2 to close, the effect lasts 17 seconds.
	const float effect_time = open + warping_time + close;

	radius = shipfx_calculate_effect_radius(obj, m_direction);
	// Keeps the hole inside the device: a computed radius of 120 at a portal of radius 100 becomes
	// 80.
	if (m_portal_objnum >= 0) {
		radius = std::min(radius, PORTAL_RADIUS_SHARE * Objects[m_portal_objnum].radius);
	}

	int fireball_type = FIREBALL_WARP;
	// A portal overrides the ship's own type. WT_DEFAULT_THEN_ORVATH differs by direction, with
	// the standard fireball on arrival and the other on departure. For a named fireball, the
	// marker bit is masked off to leave its index.
	if (m_portal_objnum >= 0 || wp.warp_type == WT_ORVATH ||
	    (m_direction == WarpDirection::WARP_OUT && wp.warp_type == WT_DEFAULT_THEN_ORVATH)) {
		fireball_type = FIREBALL_ORVATH;
	} else if (wp.warp_type & WT_DEFAULT_WITH_FIREBALL) {
		fireball_type = wp.warp_type & ~WT_DEFAULT_WITH_FIREBALL;
	}
	const int warp_objnum = fireball_create(&pos, fireball_type, FIREBALL_WARP_EFFECT, m_objnum, radius,
	                                        m_direction == WarpDirection::WARP_OUT, nullptr, effect_time,
	                                        m_ship_info_index, nullptr, 0, 0, wp.snd_start, wp.snd_end, open, close);
	// If no fireball could be created, the warp is completed immediately, so the ship still
	// arrives or departs rather than waiting on timers that were never set.
	if (warp_objnum < 0) {
		warpEnd();
		return 0;
	}
	// The hole's facing is copied once. Clipping and the departure test use this copy and do not
	// need the fireball to remain alive.
	fvec = Objects[warp_objnum].orient.vec.fvec;

	total_time_start = stage_time_start = timestamp();
	if (m_direction == WarpDirection::WARP_IN) {
		stage_duration[1] = static_cast<int>(1000.0f * open);
		stage_duration[2] = static_cast<int>(1000.0f * warping_time);
		stage_time_end = timestamp(stage_duration[1]);
		enter_arrival_stage(obj, 1, "The docked ship warping in (%s) should only be the dock leader at this point!\n");
	} else {
		sp->flags.set(Ship_Flags::Depart_warp);
		// The player's time also covers the closing of the hole. In the 17-second example the
		// player departs at 17 seconds and another ship at 15 at the latest.
		const float until_end = obj == Player_obj ? effect_time : open + warping_time;
		total_time_end = timestamp(static_cast<int>(1000.0f * until_end));
		// A player flying by hand gets no velocity here. Ships under AI control, including the
		// player's when Player_use_ai is set, are put at passage speed at once.
		if (!(obj == Player_obj && !Player_use_ai)) {
			set_passage_velocity(obj, warping_speed, 1.0f);
		}
	}
	return 1;
}

// Finds where the hole goes and how long the nose takes to reach it. It reads actual_local_center,
// half_length and warping_speed, so warpStart() must have set them first.
void WE_Default::compute_warpout_stuff(float* ship_move_time, vec3d* warp_pos)
{
	Assertion(isValid(), "Warp effect must be valid when compute_warpout_stuff() is called!");
	const object* obj = objp();
	vec3d c;
	vm_vec_unrotate(&c, &actual_local_center, &obj->orient);
	vm_vec_add2(&c, &obj->pos);
	float move_dist = 0.0f;
	float warp_dist = 0.0f;
	if (m_portal_objnum < 0) {
		// A huge ship needs only half its length to reach the hole. Others get two seconds of
		// travel plus a margin: half length 50 at speed 50 puts the hole 175 ahead, leaving 125 to
		// move in 2.5 seconds.
		warp_dist = Ship_info[static_cast<size_t>(m_ship_info_index)].is_huge_ship()
		                ? 2.0f * half_length
		                : 2.0f * warping_speed + 1.5f * half_length;
		move_dist = warp_dist - half_length;
		*warp_pos = c;
		vm_vec_scale_add2(warp_pos, &obj->orient.vec.fvec, warp_dist);
	} else {
		const object* portal = &Objects[m_portal_objnum];
		vec3d n = portal->orient.vec.fvec;
		vec3d to_portal;
		vm_vec_sub(&to_portal, &portal->pos, &c);
		// Turns the normal towards the ship whichever side it approaches from, so an approach
		// along the heading gives a negative denom and a positive distance.
		if (vm_vec_dot(&to_portal, &n) > 0.0f) {
			vm_vec_scale(&n, -1.0f);
		}
		// Cosine between heading and normal, used to intersect the flight line with the gate
		// plane. A gate 300 straight ahead gives -300 / -1 = 300, and a half length of 50 leaves
		// 250 to move.
		const float denom = vm_vec_dot(&obj->orient.vec.fvec, &n);
		// A ray parallel to the gate plane never meets it: open the hole at the ship.
		const float d = std::fabs(denom) > 1e-6f ? vm_vec_dot(&to_portal, &n) / denom : 0.0f;
		*warp_pos = c;
		vm_vec_scale_add2(warp_pos, &obj->orient.vec.fvec, d);
		move_dist = d - half_length;
		// The nose is already at or past the plane, so the move time becomes 0 instead of negative
		// and the warp goes ahead.
		if (move_dist < 0.0f) {
			mprintf(("special warpout started too late\n"));
			move_dist = 0.0f;
		}
		// The limits are cosines of 30 and 45 degrees, so large ships must approach more squarely.
		// Exceeding the angle is only logged.
		const float limit = Ship_info[static_cast<size_t>(m_ship_info_index)].is_big_or_huge() ? 0.866f : 0.707f;
		if (limit > -denom) {
			mprintf(("special warpout angle exceeded\n"));
		}
	}
	*ship_move_time = warping_speed > 0.0f ? move_dist / warping_speed : 0.0f;
}

int WE_Default::warpFrame(float frametime)
{
	if (!isValid()) {
		return 0;
	}
	object* obj = objp();
	ship* sp = shipp();
	if (m_direction == WarpDirection::WARP_IN) {
		// Stage 1 waits for the hole to open, then the ship starts moving and the timer is reset
		// for the passage. The else-if leaves the end of stage 2 to a later frame.
		if (sp->flags[Ship_Flags::Arriving_stage_1] && timestamp_elapsed(stage_time_end)) {
			obj->phys_info.flags |= PHYS_WARP_IN;
			enter_arrival_stage(obj, 2, "The docked ship warping in (%s) should only be the dock leader at this point!\n");
			set_passage_velocity(obj, warping_speed, 0.0f);
			stage_time_end = timestamp(static_cast<int>(1000.0f * warping_time));
		} else if (sp->flags[Ship_Flags::Arriving_stage_2] && timestamp_elapsed(stage_time_end)) {
			warpEnd();
			// Set after warpEnd(), once the passage flag is gone, so the special physics applies
			// to the slowdown that follows the arrival.
			if (params().supercap_warp_physics) {
				obj->phys_info.flags |= PHYS_SPECIAL_WARP_IN;
			}
		}
		return 1;
	}

	vec3d rel;
	vm_vec_sub(&rel, &obj->pos, &pos);
	// Distance of the ship's origin beyond the plane, negated because the hole faces the
	// approaching ship. With the hole at z = 500 facing -z, a ship at z = 560 is 60 past.
	const float past = -vm_vec_dot(&rel, &fvec);
	if (obj == Player_obj) {
		// For the player, crossing the plane only posts an event to advance the sequence. The
		// departure itself waits for total_time_end.
		if (Player != nullptr && Player->control_mode == 2 && past > obj->radius) {
			gameseq_post_event(GS_EVENT_PLAYER_WARPOUT_DONE_STAGE2);
		}
		if (timestamp_elapsed(total_time_end)) {
			if (Player == nullptr || Player->control_mode != 3) {
				mprintf(("Hmmm... player ship warpout time elapsed, but he wasn't in warp stage 3.\n"));
			}
			warpEnd();
		}
		return 1;
	}
	const bool timed_out = timestamp_elapsed(total_time_end);
	// Logs only an overrun longer than one frame, since a smaller one is normal timer granularity.
	// At a frame time of 0.05, being 80 ms late is logged and 30 ms is not.
	if (timed_out && -timestamp_until(total_time_end) > static_cast<int>(1000.0f * frametime)) {
		nprintf(("AI", "Frame %i: Ship %s missed departure cue by %7.3f seconds.\n", Framecount, sp->ship_name,
		         -static_cast<float>(timestamp_until(total_time_end)) / 1000.0f));
	}
	// Being a full radius past the plane means the whole ship is through. The time limit also ends
	// the warp for a ship that never gets there, for instance after being pushed off course.
	if (past > obj->radius || sp->flags[Ship_Flags::No_departure_warp] || timed_out) {
		warpEnd();
	}
	return 1;
}

// Uses the plane stored by warpStart(), so that has to run before the ship is drawn with this
// effect.
int WE_Default::warpShipClip(model_render_params* render_info)
{
	if (!isValid()) {
		return 0;
	}
	render_info->set_clip_plane(pos, fvec);
	return 1;
}

int WE_Default::warpShipRender()
{
	return 1;
}

// Gives the position of the hole, where the base class gives that of the ship.
int WE_Default::getWarpPosition(vec3d* output) const
{
	if (!isValid()) {
		return 0;
	}
	*output = pos;
	return 1;
}

int WE_Default::getWarpOrientation(matrix* output) const
{
	if (!isValid()) {
		return 0;
	}
	// Taken from the ship's current heading, not the stored facing. It is reversed on the way out
	// so that point_is_clipped_by_warp() removes the part beyond the hole, while on arrival it
	// removes the part still behind it.
	vec3d f = Objects[m_objnum].orient.vec.fvec;
	if (m_direction == WarpDirection::WARP_OUT) {
		vm_vec_scale(&f, -1.0f);
	}
	vm_vector_2_matrix_norm(output, &f);
	return 1;
}
