// The mission's asteroid or debris field: its record, the asteroid slots and list, filling the
// field at mission start, one member's creation, model loading, and the level start and end.

#include <algorithm>
#include <cmath>

#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "debugconsole/console.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "math/floating.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "physics/physics.h"
#include "vantor2/vantor2.h"

asteroid Asteroids[MAX_ASTEROIDS];
asteroid_field Asteroid_field;
int Num_asteroids = 0;
int Asteroids_enabled = 1;
// Entry n belongs to slot n of Asteroids: asteroid_create fills both and asteroid_delete clears
// both. The entries are also the nodes of the linked list headed by Asteroid_obj_list.
asteroid_obj Asteroid_objs[MAX_ASTEROID_OBJS];
asteroid_obj Asteroid_obj_list;

namespace scripting {
namespace hooks {
const std::shared_ptr<Hook<>> OnAsteroidCreated =
	Hook<>::Factory("On Asteroid Created", "Called when an asteroid has been created.",
                    {{"Asteroid", "asteroid", "The asteroid that was created."}});
} // namespace hooks
} // namespace scripting

DCF(asteroids, "enables or disables asteroids")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("\"Usage: asteroids [bool]\nTurns asteroid system on/off.  If nothing passed, then toggles it.\n\"");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("%s = %s\n", "asteroids", Asteroids_enabled ? "TRUE" : "FALSE");
		return;
	}
	// Starts as the opposite of the current state, so the command without an argument toggles.
	bool value = !Asteroids_enabled;
	dc_maybe_stuff_boolean(&value);
	Asteroids_enabled = value ? 1 : 0;
}

namespace {

// The level goes straight into the formulas for speed and hull strength, so a value out of range
// is clamped first.
int skill()
{
	return std::clamp(Game_skill_level, 0, NUM_SKILL_LEVELS - 1);
}

bool valid_kind(int kind)
{
	return kind >= 0 && kind < static_cast<int>(Asteroid_info.size());
}

// Half the box diagonal, at least 3000.
float bound_radius(const vec3d& mn, const vec3d& mx)
{
	// A box with sides of 2000 has half a diagonal of about 1732 and gets 3000; one with sides of
	// 10000 gets about 8660.
	return std::max(3000.0f, vm_vec_dist(&mn, &mx) / 2.0f);
}

bool usable_file_name(const char* name)
{
	return name[0] != '\0' && stricmp(name, "none") != 0 && stricmp(name, "<none>") != 0;
}

// Each minimum must be strictly below its maximum, so a flat box is refused as well as a reversed
// one. The warning names the first axis that fails.
bool box_ok(const vec3d& mn, const vec3d& mx, const char* which)
{
	static const char* const axes[] = {"X", "Y", "Z"};
	for (int a = 0; a < 3; ++a) {
		if (mn.a1d[a] >= mx.a1d[a]) {
			Warning(LOCATION, "Asteroid field %s Bound Min %s is greater than or equal to Max %s. Aborting asteroid "
			                  "creation!",
			        which, axes[a], axes[a]);
			return false;
		}
	}
	return true;
}

// The comparison ignores case and the first match wins. The result is -1 if the kind is unknown or
// has no subtype of that name.
int subtype_by_name(int kind, const TQX_string& name)
{
	if (!valid_kind(kind)) {
		return -1;
	}
	const auto& subtypes = Asteroid_info[static_cast<size_t>(kind)].subtypes;
	for (size_t i = 0; i < subtypes.size(); ++i) {
		if (!stricmp(subtypes[i].type_name.c_str(), name.c_str())) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

} // namespace

// Halves the speed until it is at most twice the limit, then takes off a quarter if it is still
// above it. With a limit of 50, 230 becomes 115, then 57.5, then about 43. The limit is a soft
// one: 90 becomes 67.5 and stays there.
float asteroid_cap_speed(int asteroid_info_index, float speed)
{
	if (!valid_kind(asteroid_info_index)) {
		return speed;
	}
	const float max = Asteroid_info[static_cast<size_t>(asteroid_info_index)].max_speed;
	// Without the test for max > 0, a limit of zero would halve the speed away to nothing and a
	// negative one would keep the loop running forever.
	while (speed > 2.0f * max && max > 0.0f) {
		speed /= 2.0f;
	}
	if (speed > max) {
		speed *= 0.75f;
	}
	return speed;
}

// A point counts as inside only if it is strictly between the faces on all three axes. delta
// shrinks the box when Fix_asteroid_bounding_box_check is set and widens it otherwise: faces at
// -100 and 100 with a delta of 10 become -90 and 90, or -110 and 110.
bool asteroid_in_inner_bound(const asteroid_field* asfieldp, const vec3d* pos, float delta)
{
	if (!asfieldp->has_inner_bound) {
		return false;
	}
	const float d = Fix_asteroid_bounding_box_check ? delta : -delta;
	for (int a = 0; a < 3; ++a) {
		if (!(pos->a1d[a] > asfieldp->inner_min_bound.a1d[a] + d && pos->a1d[a] < asfieldp->inner_max_bound.a1d[a] - d)) {
			return false;
		}
	}
	return true;
}

// Moves a point out of the inner box and leaves one outside it alone. On each axis the point goes
// beyond the face farther from it, by its distance to the nearer one. With faces at -100 and 100,
// -70 is 30 from the lower face and becomes 130, while 60 becomes -140.
void inner_bound_pos_fixup(const asteroid_field* asfieldp, vec3d* pos)
{
	if (!asteroid_in_inner_bound(asfieldp, pos, 0.0f)) {
		return;
	}
	for (int a = 0; a < 3; ++a) {
		const float lo = asfieldp->inner_min_bound.a1d[a];
		const float hi = asfieldp->inner_max_bound.a1d[a];
		const float d1 = pos->a1d[a] - lo;
		const float d2 = hi - pos->a1d[a];
		pos->a1d[a] = d1 < d2 ? hi + d1 : lo - d2;
	}
}

// Loads the model of one subtype once; a model_number of 0 or more marks it as loaded and makes
// later calls return. It must run before asteroid_create, which refuses a subtype without a model.
void asteroid_load(int asteroid_info_index, int asteroid_subtype)
{
	Assertion(asteroid_info_index < static_cast<int>(Asteroid_info.size()),
	          "Command to load asteroid at index %i, but only %i asteroids exist", asteroid_info_index,
	          static_cast<int>(Asteroid_info.size()));
	if (!valid_kind(asteroid_info_index)) {
		return;
	}
	asteroid_info& info = Asteroid_info[static_cast<size_t>(asteroid_info_index)];
	if (asteroid_subtype < 0 || asteroid_subtype >= static_cast<int>(info.subtypes.size())) {
		return;
	}
	asteroid_subtype_info& sub = info.subtypes[static_cast<size_t>(asteroid_subtype)];
	if (!usable_file_name(sub.qmf_filename) || sub.model_number >= 0) {
		return;
	}
	sub.model_number = model_load(sub.qmf_filename);
	polymodel* pm = sub.model_number >= 0 ? model_get(sub.model_number) : nullptr;
	if (pm == nullptr) {
		return;
	}
	// A mismatch is only reported, and the model stays in use with the depths set below.
	if (pm->n_detail_levels != info.num_detail_levels) {
		if (Is_standalone) {
			nprintf(("Warning", "For asteroid '%s', detail level mismatch (QMF has %d, table has %d)\n", info.name,
			         pm->n_detail_levels, info.num_detail_levels));
		} else {
			Warning(LOCATION, "For asteroid '%s', detail level mismatch (QMF has %d, table has %d)", info.name,
			        pm->n_detail_levels, info.num_detail_levels);
		}
	}
	// Levels of the model for which the table has no distance get 0: with four levels in the model
	// and three in the table, the last one gets 0.
	for (int j = 0; j < pm->n_detail_levels && j < MAX_MODEL_DETAIL_LEVELS; ++j) {
		pm->detail_depth[j] = j < info.num_detail_levels && j < MAX_ASTEROID_DETAIL_LEVELS
		                          ? static_cast<float>(info.detail_distance[j])
		                          : 0.0f;
	}
}

// Makes one member at a random place in the field. Everything that can refuse it, from a full slot
// array to the visibility check, comes before the slot is written, so a null result leaves nothing
// to undo.
object* asteroid_create(asteroid_field* asfieldp, int asteroid_type, int asteroid_subtype, bool check_visibility)
{
	if (asfieldp == nullptr) {
		return nullptr;
	}
	int n = 0;
	while (n < MAX_ASTEROIDS && (Asteroids[n].flags & AF_USED)) {
		++n;
	}
	if (n >= MAX_ASTEROIDS) {
		nprintf(("Warning", "Could not create asteroid, no more slots left\n"));
		return nullptr;
	}
	if (!valid_kind(asteroid_type)) {
		return nullptr;
	}
	// In multiplayer the subtype asked for is ignored and 0 is used.
	if (Game_mode & GM_MULTIPLAYER) {
		asteroid_subtype = 0;
	}
	const asteroid_info& info = Asteroid_info[static_cast<size_t>(asteroid_type)];
	if (asteroid_subtype < 0 || asteroid_subtype >= static_cast<int>(info.subtypes.size()) ||
	    info.subtypes[static_cast<size_t>(asteroid_subtype)].model_number < 0) {
		return nullptr;
	}
	const int model_num = info.subtypes[static_cast<size_t>(asteroid_subtype)].model_number;
	const polymodel* pm = model_get(model_num);
	if (pm == nullptr) {
		return nullptr;
	}

	vec3d pos;
	for (int a = 0; a < 3; ++a) {
		pos.a1d[a] = asfieldp->min_bound.a1d[a] + frand() * (asfieldp->max_bound.a1d[a] - asfieldp->min_bound.a1d[a]);
	}
	// Has to follow the random choice, which covers the whole outer box, the inner one included.
	inner_bound_pos_fixup(asfieldp, &pos);
	angles angs;
	angs.p = frand() * PI2;
	angs.b = frand() * PI2;
	angs.h = frand() * PI2;
	matrix orient;
	vm_angles_2_matrix(&orient, &angs);
	if (check_visibility && asteroid_is_within_view(&pos, 0.0f, true)) {
		return nullptr;
	}

	// The slot number n becomes the object's instance, and the slot stores objnum below. Other
	// code checks this link in both directions, so the two must be set together.
	const int objnum = obj_create(OBJ_ASTEROID, -1, n, &orient, &pos, pm->rad,
	                              {Object::Object_Flags::Renders, Object::Object_Flags::Physics,
	                               Object::Object_Flags::Collides},
	                              false);
	if (objnum < 0) {
		mprintf(("Couldn't create asteroid -- out of object slots\n"));
		return nullptr;
	}
	asteroid& asp = Asteroids[n];
	asp = asteroid();
	asp.flags = AF_USED;
	asp.asteroid_type = asteroid_type;
	asp.asteroid_subtype = asteroid_subtype;
	// Random starting times within two seconds keep the members of a field from all making these
	// checks in the same frame.
	asp.check_for_wrap = _timestamp_rand(0, 2000);
	asp.check_for_collide = _timestamp_rand(0, 2000);
	asp.final_death_time = TIMESTAMP::invalid();
	asp.objnum = objnum;
	bool intrinsic = false;
	for (int i = 0; i < pm->n_models; ++i) {
		intrinsic = intrinsic || pm->submodel[static_cast<size_t>(i)].rotation_type == MOVEMENT_TYPE_INTRINSIC;
	}
	// Only a model with a submodel that turns by itself needs an instance. For the others -1 is
	// stored, and the code for rendering, collision and deletion tests for it.
	asp.model_instance_num = intrinsic ? model_create_instance(objnum, model_num) : -1;

	Assertion(!(Asteroid_objs[n].flags & ASTEROID_OBJ_USED), "!(Asteroid_objs[index].flags & ASTEROID_OBJ_USED)");
	Asteroid_objs[n].flags = ASTEROID_OBJ_USED;
	Asteroid_objs[n].objnum = objnum;
	list_append(&Asteroid_obj_list, &Asteroid_objs[n]);
	++Num_asteroids;

	object* objp = &Objects[objnum];
	physics_info& pi = objp->phys_info;
	vec3d dir;
	vm_vec_rand_vec(&dir);
	// The rate of turn is 0.1 to 0.35 times the multiplier from the table, about a random axis.
	vm_vec_copy_scale(&pi.rotvel, &dir, info.rotational_vel_multiplier * (frand() / 4.0f + 0.1f));
	vm_vec_rand_vec(&dir);
	const float s = static_cast<float>(skill());
	// Skill raises both ends of the range: level 0 gives 0.5 to 2 times the field's speed, level 4
	// gives 1.3 to 3.6 times. The result is then capped for the kind.
	const float factor = frand_range(0.5f + s / 5.0f, 2.0f + 2.0f * s / 5.0f);
	vm_vec_copy_scale(&pi.vel, &dir, asteroid_cap_speed(asteroid_type, asfieldp->speed * factor));
	pi.desired_vel = pi.vel;
	pi.rotdamp = 10000.0f;
	pi.flags |= PHYS_NO_DAMP | PHYS_BALLISTIC | PHYS_DEAD_DAMP;
	pi.gravity_const = info.gravity_const;
	pi.max_vel = vm_vec_new(0.0f, 0.0f, vm_vec_mag(&pi.desired_vel));
	// Mass grows in line with the radius, and the inverse inertia is the same about all three
	// axes, as for a ball: a radius of 100 gives a mass of 70000 and an inverse of 1 / 7000000. A
	// radius of zero gives zero and avoids the division.
	pi.mass = 700.0f * pm->rad;
	const float inv = pm->rad > 0.0f ? 1.0f / (pi.mass * pm->rad) : 0.0f;
	pi.I_body_inv = vmd_zero_matrix;
	pi.I_body_inv.vec.rvec.xyz.x = pi.I_body_inv.vec.uvec.xyz.y = pi.I_body_inv.vec.fvec.xyz.z = inv;
	// The table strength is scaled by skill: 0.4 of it at level 0, 0.5 at level 1 and 0.8 at level
	// 4.
	objp->hull_strength = info.initial_asteroid_strength * (0.8f + s / 5.0f) / 2.0f;

	if (scripting::hooks::OnAsteroidCreated->isActive()) {
		scripting::hooks::OnAsteroidCreated->run(
			scripting::hook_param_list(scripting::hook_param("Asteroid", 'o', objp)));
	}
	return objp;
}

// Makes a piece of a breaking asteroid with the parent's subtype. asteroid_create first gives it a
// random place and velocity in the field and runs the creation hook; only then are both replaced
// here with values taken from the parent and relvec.
object* asteroid_sub_create(object* parent_objp, int asteroid_type, const vec3d* relvec)
{
	Assertion(parent_objp->type == OBJ_ASTEROID, "parent_objp->type == OBJ_ASTEROID");
	if (parent_objp->type != OBJ_ASTEROID || parent_objp->instance < 0 || parent_objp->instance >= MAX_ASTEROIDS) {
		return nullptr;
	}
	object* objp =
		asteroid_create(&Asteroid_field, asteroid_type, Asteroids[parent_objp->instance].asteroid_subtype, false);
	if (objp == nullptr) {
		return nullptr;
	}
	if (MULTIPLAYER_MASTER) {
		send_asteroid_create(objp, parent_objp, asteroid_type, relvec);
	}
	// The piece starts half a parent radius from the parent's centre when relvec has unit length,
	// and further out when it is longer.
	vm_vec_scale_add(&objp->pos, &parent_objp->pos, relvec, 0.5f * parent_objp->radius);
	float parent_speed = vm_vec_mag(&parent_objp->phys_info.vel);
	// A parent almost at rest would give its pieces hardly any speed, so the speed of the field
	// stands in for its own.
	if (parent_speed < 0.1f) {
		parent_speed = vm_vec_mag(&Asteroid_field.vel);
	}
	vec3d vel;
	// The piece keeps the parent's velocity and gains two to three times its speed along relvec,
	// capped for the kind. With a parent speed of 20 and a frand() of 0.5 the gain is 50 before
	// the cap. A total above 80 is halved once.
	vm_vec_scale_add(&vel, &parent_objp->phys_info.vel, relvec,
	                 asteroid_cap_speed(asteroid_type, (frand() + 2.0f) * parent_speed));
	if (vm_vec_mag(&vel) > 80.0f) {
		vm_vec_scale(&vel, 0.5f);
	}
	objp->phys_info.vel = objp->phys_info.desired_vel = vel;
	// Puts the last position one frame back along the new velocity. Otherwise last_pos would not
	// match the piece's new place, and collision tests that use the path from last_pos to pos
	// would sweep a false line.
	vm_vec_scale_add(&objp->last_pos, &objp->pos, &vel, -flFrametime);
	return objp;
}

// Fills the field from Asteroid_field, which must be complete by then. All models that may be
// needed are loaded first, then the members are made one by one. A member that cannot be made is
// not tried again, so the field may hold fewer than num_initial_asteroids.
void asteroid_create_all()
{
	asteroid_field& f = Asteroid_field;
	if (!Asteroids_enabled || f.num_initial_asteroids <= 0) {
		return;
	}
	if ((f.debris_genre == DG_DEBRIS && f.field_debris_type.empty()) ||
	    (f.debris_genre == DG_ASTEROID && f.field_asteroid_type.empty())) {
		Warning(LOCATION, "An asteroid field is enabled, but no asteroid types were enabled.");
		return;
	}
	if (!box_ok(f.min_bound, f.max_bound, "Outer") || !box_ok(f.inner_min_bound, f.inner_max_bound, "Inner")) {
		return;
	}
	TQX_vector<std::pair<float, int>> picks;
	float total = 0.0f;
	if (f.debris_genre == DG_DEBRIS) {
		for (const int kind : f.field_debris_type) {
			if (kind == -1 || !valid_kind(kind)) {
				continue;
			}
			// picks holds running totals, so the weight of a kind is the gap to the entry before
			// it. Weights of 1 and 3 give totals of 1 and 4, and a draw between 0 and 4 takes the
			// first kind a quarter of the time. A kind of weight 0 has no gap and is not drawn.
			total += Asteroid_info[static_cast<size_t>(kind)].spawn_weight;
			picks.emplace_back(total, kind);
			asteroid_load(kind, 0);
		}
	} else {
		for (const TQX_string& colour : f.field_asteroid_type) {
			// Every size of a colour is loaded, although only large ones are placed below, because
			// the break-up makes the smaller ones later.
			for (int size = 0; size < NUM_ASTEROID_SIZES; ++size) {
				const int sub = subtype_by_name(size, colour);
				if (sub >= 0) {
					asteroid_load(size, sub);
				}
			}
		}
	}
	for (int i = 0; i < f.num_initial_asteroids; ++i) {
		if (f.debris_genre == DG_DEBRIS) {
			if (picks.empty()) {
				break;
			}
			const float r = frand() * total;
			const auto row = std::find_if(picks.begin(), picks.end(), [r](const auto& p) { return p.first > r; });
			// The last kind is the fallback if rounding leaves no total above the draw.
			asteroid_create(&f, row != picks.end() ? row->second : picks.back().second, 0, false);
		} else {
			const size_t c = static_cast<size_t>(frand() * static_cast<float>(f.field_asteroid_type.size()));
			const TQX_string& colour = f.field_asteroid_type[std::min(c, f.field_asteroid_type.size() - 1)];
			const int sub = subtype_by_name(ASTEROID_TYPE_LARGE, colour);
			if (sub >= 0) {
				asteroid_create(&f, ASTEROID_TYPE_LARGE, sub, false);
			}
		}
	}
}

// Empties the field at once, without explosions or pieces. The slots are released and the objects
// marked first, then all marked objects are deleted together.
void remove_all_asteroids()
{
	for (asteroid& asp : Asteroids) {
		if (!(asp.flags & AF_USED)) {
			continue;
		}
		asp.flags &= ~AF_USED;
		Assertion(asp.objnum >= 0 && asp.objnum < MAX_OBJECTS, "asp->objnum >= 0 && asp->objnum < MAX_OBJECTS");
		if (asp.objnum >= 0 && asp.objnum < MAX_OBJECTS) {
			Objects[asp.objnum].flags.set(Object::Object_Flags::Should_be_dead);
		}
	}
	// Members made this frame are still waiting to join the world; they go too.
	obj_merge_created_list();
	obj_delete_all_that_should_be_dead();
}

// Gives back the slot, list node and model instance of an object that is going away. It goes by
// the flag of the list node, not by AF_USED, because remove_all_asteroids and asteroid_level_close
// clear AF_USED before the object is deleted.
void asteroid_delete(object* obj)
{
	const int num = obj->instance;
	if (num < 0 || num >= MAX_ASTEROIDS) {
		return;
	}
	// An object made outside the field code holds no slot to give back.
	if (!(Asteroid_objs[num].flags & ASTEROID_OBJ_USED)) {
		return;
	}
	asteroid& asp = Asteroids[num];
	Assertion(asp.objnum == OBJ_INDEX(obj), "Asteroids[num].objnum == OBJ_INDEX(obj)");
	if (asp.model_instance_num >= 0) {
		model_delete_instance(asp.model_instance_num);
	}
	// The target counts the asteroids heading for it, so this one is taken off that count. It has
	// to happen before the slot is reset, which wipes target_objnum.
	if (asp.target_objnum >= 0) {
		for (asteroid_target& t : Asteroid_targets) {
			if (t.objnum == asp.target_objnum) {
				--t.incoming_asteroids;
			}
		}
	}
	asp = asteroid();
	--Num_asteroids;
	Assertion(Num_asteroids >= 0, "Num_asteroids >= 0");
	Num_asteroids = std::max(0, Num_asteroids);
	list_remove(&Asteroid_objs[num]);
	Asteroid_objs[num] = asteroid_obj();
}

namespace {

// The part common to both kinds of field: clears out the old members, then sets count, speed and
// outer box and empties both type lists. The callers add their own types afterwards, so a field
// does not inherit those of the one before.
void replace_field(int num_asteroids, int asteroid_speed, const vec3d* o_min, const vec3d* o_max)
{
	remove_all_asteroids();
	asteroid_field& f = Asteroid_field;
	f.num_initial_asteroids = num_asteroids;
	// The field gets one random direction of drift at the given speed. Members draw their own
	// directions; this velocity serves pieces whose parent is almost at rest.
	vm_vec_rand_vec(&f.vel);
	vm_vec_scale(&f.vel, static_cast<float>(asteroid_speed));
	f.speed = static_cast<float>(asteroid_speed);
	f.min_bound = *o_min;
	f.max_bound = *o_max;
	f.bound_rad = bound_radius(f.min_bound, f.max_bound);
	f.field_debris_type.clear();
	f.field_asteroid_type.clear();
}

} // namespace

void asteroid_create_asteroid_field(int num_asteroids, int field_type, int asteroid_speed, const vec3d* o_min,
                                    const vec3d* o_max, bool inner_box, const vec3d* i_min, const vec3d* i_max,
                                    const TQX_vector<TQX_string>& asteroid_types)
{
	replace_field(num_asteroids, asteroid_speed, o_min, o_max);
	asteroid_field& f = Asteroid_field;
	// field_type packs two choices into one number: 1 and 3 make the field active, 2 and 3 turn on
	// the enhanced visibility checks, and 0 does neither.
	f.field_type = field_type == 1 || field_type == 3 ? FT_ACTIVE : FT_PASSIVE;
	f.enhanced_visibility_checks = field_type == 2 || field_type == 3;
	f.debris_genre = DG_ASTEROID;
	f.field_asteroid_type = asteroid_types;
	if (inner_box) {
		f.has_inner_bound = true;
		f.inner_min_bound = *i_min;
		f.inner_max_bound = *i_max;
	}
	// With no types or a count of zero the call only removes the old field and makes no members.
	if (!asteroid_types.empty() && num_asteroids > 0) {
		asteroid_create_all();
	}
}

// Works like asteroid_create_asteroid_field, but the field is always passive, the types are
// indices into Asteroid_info, and no inner box is set.
void asteroid_create_debris_field(int num_asteroids, int asteroid_speed, const TQX_vector<int>& debris_types,
                                  const vec3d* o_min, const vec3d* o_max, bool enhanced)
{
	replace_field(num_asteroids, asteroid_speed, o_min, o_max);
	asteroid_field& f = Asteroid_field;
	f.field_type = FT_PASSIVE;
	f.enhanced_visibility_checks = enhanced;
	f.debris_genre = DG_DEBRIS;
	f.field_debris_type = debris_types;
	if (!debris_types.empty() && num_asteroids > 0) {
		asteroid_create_all();
	}
}

int asteroid_count()
{
	return Num_asteroids;
}

// Resets the field, count, list and targets for a new level. The nodes are cleared before the list
// head is set up, so no link from the last level remains.
void asteroid_level_init()
{
	Asteroid_field = asteroid_field();
	for (asteroid_info& info : Asteroid_info) {
		// Goes back to the saved damage type, so that a change made during one mission does not
		// carry over to the next.
		info.damage_type_idx = info.damage_type_idx_sav;
	}
	Num_asteroids = 0;
	for (asteroid_obj& node : Asteroid_objs) {
		node = asteroid_obj();
	}
	list_init(&Asteroid_obj_list);
	Asteroid_targets.clear();
}

// Only marks the members' objects as dead; their deletion is left to the object code. The count
// and the list nodes are not touched here, as asteroid_delete takes care of them for each object.
void asteroid_level_close()
{
	for (asteroid& asp : Asteroids) {
		if (asp.flags & AF_USED) {
			asp.flags &= ~AF_USED;
			if (asp.objnum >= 0 && asp.objnum < MAX_OBJECTS) {
				Objects[asp.objnum].flags.set(Object::Object_Flags::Should_be_dead);
			}
		}
	}
	for (asteroid_info& info : Asteroid_info) {
		for (asteroid_subtype_info& sub : info.subtypes) {
			// Forgetting the number makes asteroid_load load the model again for the next level.
			sub.model_number = -1;
		}
	}
	Asteroid_field.num_initial_asteroids = 0;
}

// Pages in textures for models that are already loaded, so asteroid_create_all has to come first;
// a model_number of -1 is passed over. For an asteroid field every size of the chosen colours is
// covered, as pieces of the smaller sizes appear only during play.
void asteroid_page_in()
{
	const asteroid_field& f = Asteroid_field;
	if (Asteroid_info.empty() || f.num_initial_asteroids <= 0) {
		return;
	}
	nprintf(("Paging", "Paging in asteroids\n"));
	const auto page = [](int kind, int sub) {
		const int model = Asteroid_info[static_cast<size_t>(kind)].subtypes[static_cast<size_t>(sub)].model_number;
		if (model >= 0) {
			model_page_in_textures(model);
		}
	};
	if (f.debris_genre == DG_DEBRIS) {
		for (const int kind : f.field_debris_type) {
			if (kind == -1) {
				break;
			}
			if (valid_kind(kind) && !Asteroid_info[static_cast<size_t>(kind)].subtypes.empty()) {
				page(kind, 0);
			}
		}
		return;
	}
	for (int i = 0; i < NUM_ASTEROID_SIZES && i < static_cast<int>(Asteroid_info.size()); ++i) {
		Assertion(i < NUM_ASTEROID_SIZES, "i < NUM_ASTEROID_SIZES");
		const auto& subtypes = Asteroid_info[static_cast<size_t>(i)].subtypes;
		for (size_t s = 0; s < subtypes.size(); ++s) {
			for (const TQX_string& colour : f.field_asteroid_type) {
				if (!stricmp(subtypes[s].type_name.c_str(), colour.c_str())) {
					page(i, static_cast<int>(s));
				}
			}
		}
	}
}
