// Asteroids meeting weapons and ships, the effects of a hit, the death explosion with its area
// damage, the break-up into smaller asteroids, and drawing.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <random>

#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "fireball/fireballs.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/linklist.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "object/collidesweep.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "render/3d.h"
#include "scripting/weapon_hooks.h"
#include "ship/ship.h"
#include "sound/sound.h"
#include "stats/scoring.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace scripting {
namespace hooks {
// Scripts get the asteroid and the hit point stored when it began to die. asteroid_maybe_break_up
// runs this hook last, after the general death hook.
const std::shared_ptr<Hook<>> OnAsteroidDeath =
	Hook<>::Factory("On Asteroid Death", "Called when an asteroid has been destroyed.  Supersedes On Death for asteroids.",
                    {{"Asteroid", "asteroid", "The asteroid that was destroyed."},
                     {"Hitpos", "vector", "The world coordinates of the killing blow."}});
} // namespace hooks
} // namespace scripting

namespace {

// The asteroid explosion type of the fireball table.
constexpr int Default_asteroid_fireball = 3;
// Relative speeds above this from the rotation-following sweep are not believed.
constexpr float Max_believed_rel_speed = 300.0f;

// While this is empty, each break-up draws its own seed. A value makes the shuffle of the pieces
// in split_by_rules repeatable, but not their counts or directions, which come from other random
// calls.
std::optional<unsigned int> Breakup_seed;

bool valid_kind(int kind)
{
	return kind >= 0 && kind < static_cast<int>(Asteroid_info.size());
}

// Gives the slot record of an object, or null unless the slot is in use and points back to this
// same object. The check in both directions matters because a slot can lose AF_USED before its
// object is gone, as happens in remove_all_asteroids.
asteroid* asteroid_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_ASTEROID || objp->instance < 0 || objp->instance >= MAX_ASTEROIDS) {
		return nullptr;
	}
	asteroid& asp = Asteroids[objp->instance];
	return (asp.flags & AF_USED) && asp.objnum == OBJ_INDEX(objp) ? &asp : nullptr;
}

// The result is -1 for an unknown kind, for a subtype out of range and for a model that is not
// loaded, whose model_number is itself -1. Callers must test for it before they pass the number to
// a model call.
int model_of(const asteroid& asp)
{
	if (!valid_kind(asp.asteroid_type)) {
		return -1;
	}
	const auto& subtypes = Asteroid_info[static_cast<size_t>(asp.asteroid_type)].subtypes;
	if (asp.asteroid_subtype < 0 || asp.asteroid_subtype >= static_cast<int>(subtypes.size())) {
		return -1;
	}
	return subtypes[static_cast<size_t>(asp.asteroid_subtype)].model_number;
}

const ship_info* class_of_ship_object(const object* objp)
{
	if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	const int cls = Ships[objp->instance].ship_info_index;
	return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? &Ship_info[cls] : nullptr;
}

// Guards the normalising in split_by_rules, since a velocity this small has no usable direction.
bool near_zero(const vec3d& v)
{
	return std::fabs(v.xyz.x) <= FLT_EPSILON && std::fabs(v.xyz.y) <= FLT_EPSILON && std::fabs(v.xyz.z) <= FLT_EPSILON;
}

// Tests the straight line the weapon flew, from last_pos to pos, against the asteroid's model
// where it stands now, so that a fast shot is not lost between two frames. Returns the number of
// hits. On a miss it returns 0 and leaves hitpos and hitnormal as they were.
int weapon_against_asteroid(const object* pasteroid, const asteroid& asp, const object* other_obj, vec3d* hitpos,
                            vec3d* hitnormal)
{
	Assertion(other_obj->type == OBJ_WEAPON, "other_obj->type == OBJ_WEAPON");
	mc_info mc;
	mc.model_instance_num = asp.model_instance_num;
	mc.model_num = model_of(asp);
	mc.orient = &pasteroid->orient;
	mc.pos = &pasteroid->pos;
	mc.p0 = &other_obj->last_pos;
	mc.p1 = &other_obj->pos;
	mc.flags = MC_TEST_MODEL;
	if (mc.model_num < 0 || other_obj->type != OBJ_WEAPON || model_collide(&mc) == 0) {
		return 0;
	}
	*hitpos = mc.hit_point_world;
	if (hitnormal != nullptr) {
		// With a model instance the normal belongs to the submodel that was hit, which may have
		// turned on its own, so it has to go through the instance. Without one, the orientation of
		// the object is enough.
		if (asp.model_instance_num >= 0) {
			model_instance_local_to_global_dir(hitnormal, &mc.hit_normal, asp.model_instance_num, mc.hit_submodel,
			                                   &pasteroid->orient);
		} else {
			vm_vec_unrotate(hitnormal, &mc.hit_normal, &pasteroid->orient);
		}
	}
	return mc.num_hits;
}

// Sweeps a sphere against a model, and the object in hit->heavy supplies the model, so the caller
// must have set that field. If the ship is heavy, the sphere has the asteroid's full radius.
// Otherwise the asteroid's model is tested with a sphere of the ship's core radius.
int ship_against_asteroid(object* pasteroid, const asteroid& asp, object* pship_obj, vec3d* hitpos,
                          collision_info_struct* hit)
{
	Assertion(pship_obj->type == OBJ_SHIP, "pship_obj->type == OBJ_SHIP");
	const ship_info* sip = class_of_ship_object(pship_obj);
	if (sip == nullptr) {
		return 0;
	}
	vec3d p0, p1;
	collide_sweep_relative_path(hit, true, Max_believed_rel_speed, &p0, &p1);
	bool found = false;
	if (hit->heavy == pship_obj) {
		found = collide_sweep_against_ship(hit, p0, p1, pasteroid->radius, false);
	} else {
		mc_info mc;
		mc.model_instance_num = asp.model_instance_num;
		mc.model_num = model_of(asp);
		mc.radius = model_get_core_radius(sip->model_num);
		mc.flags = MC_TEST_MODEL | MC_MOVING_SPHERE;
		found = collide_sweep_against_model(hit, mc, p0, p1);
	}
	if (!found) {
		return 0;
	}
	vec3d world_hit;
	// hit_pos is relative to the position of the heavy object, so that position is added to get
	// the world point the warp test needs. A hit that the test reports as clipped counts as a
	// miss.
	vm_vec_add(&world_hit, &hit->heavy->pos, &hit->hit_pos);
	if (collide_sweep_clipped_by_warp(pship_obj, world_hit)) {
		return 0;
	}
	return collide_sweep_finish(hit, hitpos);
}

// Does nothing when the handle is invalid, the particle system is not running or no source can be
// had; the host is then freed with its unique_ptr. A radius of 0 and a null normal mean that
// neither is set. finishCreation has to come last, once the host and the normal are in place.
void start_effect(ParticleEffectHandle effect, std::unique_ptr<EffectHostVector> host, const vec3d* normal,
                  float radius)
{
	if (!effect.isValid() || !particle::ParticleManager::initialized()) {
		return;
	}
	particle::ParticleSource* source = particle::ParticleManager::get()->createSource(effect);
	if (source == nullptr) {
		return;
	}
	if (radius > 0.0f) {
		host->setRadius(radius);
	}
	source->setHost(std::move(host));
	if (normal != nullptr) {
		source->setNormal(*normal);
	}
	source->finishCreation();
}

// The fireball of the death; its remaining life in seconds, 0 without one.
float asteroid_create_explosion(object* objp, const asteroid& asp)
{
	const asteroid_info& info = Asteroid_info[static_cast<size_t>(asp.asteroid_type)];
	int type = Default_asteroid_fireball;
	if (!info.explosion_bitmap_anims.empty()) {
		const size_t n = info.explosion_bitmap_anims.size();
		// The product is cut to an index: 0.7 with three entries gives 2.1 and so index 2. The min
		// keeps the index in range should the product round up to n.
		type = info.explosion_bitmap_anims[std::min(static_cast<size_t>(frand() * static_cast<float>(n)), n - 1)];
	}
	if (type < 0 || type >= static_cast<int>(Fireball_info.size())) {
		Warning(LOCATION, "Invalid fireball type %i specified for an asteroid; only %zu fireball types are defined.",
		        type, Fireball_info.size());
		return 0.0f;
	}
	float scale = info.fireball_radius_multiplier;
	// A negative multiplier selects the built-in scale, 1.5 for the large kind and 1 for the
	// others. A multiplier of 0 is taken as it stands and gives a radius of 0, for which the
	// fireball can be switched off below.
	if (scale < 0.0f) {
		scale = asp.asteroid_type == ASTEROID_TYPE_LARGE ? 1.5f : 1.0f;
	}
	const float radius = objp->radius * scale;
	if (Zero_radius_explosions_skip_fireballs && std::fabs(radius) <= FLT_EPSILON) {
		return 0.0f;
	}
	const int fb = fireball_create(&objp->pos, type, FIREBALL_LARGE_EXPLOSION, OBJ_INDEX(objp), radius, false,
	                               &objp->phys_info.vel);
	// asteroid_hit turns this remaining life into the delay before the break-up, so a failed
	// fireball, with its 0, leads to a delay of 0 unless the table sets one.
	return fb >= 0 ? fireball_lifeleft(&Objects[fb]) : 0.0f;
}

// Kinds 2, 5, 8 and so on get the large sound, and the kinds between them get the small one.
void asteroid_explode_sound(const object* objp, int kind)
{
	const gamesnd_id sound{static_cast<int>(kind % 3 == 2 ? GameSounds::ASTEROID_EXPLODE_LARGE
	                                                     : GameSounds::ASTEROID_EXPLODE_SMALL)};
	Assertion(sound.isValid(), "sound_index.isValid()");
	if (!gamesnd_game_sound_valid(sound)) {
		return;
	}
	snd_play_3d(gamesnd_get_game_sound(sound), &objp->pos, &Eye_position, objp->radius, nullptr, false, 1.0f, 0,
	            nullptr, 1.0f);
}

// Goes through the ship list and lets weapon_area_calc_damage work out damage and blast from the
// inner and outer radius; a result of -1 leaves the ship out. Ships marked dead, ships that do not
// collide and classes flagged Navbuoy are passed over first. A kind without damage returns at
// once, so its blast has no effect either.
void asteroid_do_area_effect(object* asteroid_objp, const asteroid_info& info)
{
	if (info.damage <= 0.0f) {
		return;
	}
	for (ship_obj* so = GET_FIRST(&Ship_obj_list); so != END_OF_LIST(&Ship_obj_list); so = GET_NEXT(so)) {
		object* objp = &Objects[so->objnum];
		if (objp->flags[Object::Object_Flags::Should_be_dead] || !objp->flags[Object::Object_Flags::Collides]) {
			continue;
		}
		const ship_info* sip = class_of_ship_object(objp);
		if (sip != nullptr && sip->flags[Ship::Info_Flags::Navbuoy]) {
			continue;
		}
		float blast = 0.0f;
		float damage = 0.0f;
		if (weapon_area_calc_damage(objp, &asteroid_objp->pos, info.inner_rad, info.outer_rad, info.blast, info.damage,
		                            &blast, &damage, info.outer_rad) == -1) {
			continue;
		}
		ship_apply_global_damage(objp, asteroid_objp, &asteroid_objp->pos, damage, info.damage_type_idx,
		                         DamageSource::Explosion);
		weapon_area_apply_blast(objp, &asteroid_objp->pos, blast, false);
	}
}

// A direction away from the hit, randomised but never close to zero before normalising.
vec3d asc_get_relvec(const object* objp, const vec3d* hitpos)
{
	vec3d d;
	vm_vec_normalized_dir(&d, &objp->pos, hitpos);
	vec3d sum = d;
	// A random vector nearly opposite to d gives a very short sum, and one nearly along d gives a
	// sum close to length 2 with hardly any spread. Both are drawn again, up to three times in
	// all, after which the last sum is used whatever its length.
	for (int tries = 0; tries < 3; ++tries) {
		vec3d rand_vec;
		vm_vec_rand_vec(&rand_vec);
		vm_vec_add(&sum, &d, &rand_vec);
		const float mag = vm_vec_mag(&sum);
		if (mag > 0.2f && mag < 1.7f) {
			break;
		}
	}
	vm_vec_normalize_safe(&sum);
	return sum;
}

// Used when the table has no split rules. A large asteroid gives two medium ones and perhaps some
// small ones, a medium one gives two small ones, and other kinds leave nothing behind.
void split_by_default(object* objp, const asteroid& asp)
{
	const int kind = asp.asteroid_type;
	if (kind != ASTEROID_TYPE_LARGE && kind != ASTEROID_TYPE_MEDIUM) {
		return;
	}
	const int piece_kind = kind == ASTEROID_TYPE_LARGE ? ASTEROID_TYPE_MEDIUM : ASTEROID_TYPE_SMALL;
	const vec3d r1 = asc_get_relvec(objp, &asp.death_hit_pos);
	vec3d d;
	vm_vec_normalized_dir(&d, &objp->pos, &asp.death_hit_pos);
	vec3d r2;
	// r2 is 2d - r1, so r1 and r2 average to d and the two pieces part on opposite sides of the
	// line away from the hit. r2 is not of unit length: with r1 at a right angle to d it is about
	// 2.24 long, which moves that piece further out and faster.
	vm_vec_copy_scale(&r2, &d, 2.0f);
	vm_vec_sub2(&r2, &r1);
	// Copies: a piece may take the slot array's storage for the parent's record in the meantime.
	asteroid_sub_create(objp, piece_kind, &r1);
	asteroid_sub_create(objp, piece_kind, &r2);
	if (kind != ASTEROID_TYPE_LARGE) {
		return;
	}
	// Each turn has a chance of about 40 percent, so a large asteroid sheds about two thirds of a
	// small piece on average, often none, with no fixed upper limit.
	while (frand() > 0.6f) {
		vec3d rand_vec;
		vm_vec_rand_vec(&rand_vec);
		vec3d dir;
		vm_vec_scale_add(&dir, &d, &rand_vec, 0.75f);
		asteroid_sub_create(objp, ASTEROID_TYPE_SMALL, &dir);
	}
}

// First collects the kinds of all pieces in one list, then shuffles it and sends each entry off in
// its own direction. The direction blends the parent's flight, the line away from the hit and an
// even spread over the sphere.
void split_by_rules(object* objp, const asteroid& asp, const asteroid_info& info)
{
	TQX_vector<int> pieces;
	for (const asteroid_split_info& rule : info.split_info) {
		int count = rule.min;
		if (rule.max > rule.min) {
			// The fraction is cut off: a min of 2, a max of 5 and a frand() of 0.5 give 2 + 1 = 3
			// pieces.
			count += static_cast<int>(frand() * static_cast<float>(rule.max - rule.min));
		}
		pieces.insert(pieces.end(), static_cast<size_t>(std::max(count, 0)), rule.asteroid_type);
	}
	// Without the shuffle the pieces of one rule would stay together, because the loop below fills
	// the sphere from one pole to the other. A set seed starts a new generator at every break-up,
	// so lists of equal length are reordered in the same way.
	std::mt19937 shuffle_rng(Breakup_seed ? *Breakup_seed : static_cast<unsigned int>(util::Random::next()));
	std::shuffle(pieces.begin(), pieces.end(), shuffle_rng);

	const size_t n = pieces.size();
	if (n == 0) {
		return;
	}
	const float fn = static_cast<float>(n);
	vec3d a;
	// A parent at rest gets a random direction in place of its direction of flight.
	if (near_zero(objp->phys_info.vel)) {
		vm_vec_rand_vec(&a);
	} else {
		vm_vec_copy_normalize(&a, &objp->phys_info.vel);
	}
	vm_vec_scale(&a, 0.5f);
	vec3d b;
	vm_vec_normalized_dir(&b, &objp->pos, &asp.death_hit_pos);
	vm_vec_scale(&b, 0.25f);
	// Points spread evenly over the sphere (a golden-angle spiral), each jittered within its share.
	const float golden = PI * (3.0f - std::sqrt(5.0f));
	for (size_t i = 0; i < n; ++i) {
		const float fi = static_cast<float>(i);
		// y rises in equal steps that stay clear of both poles: four pieces get -0.75, -0.25, 0.25
		// and 0.75. rho is the radius of the sphere's circle at that height, about 0.66 for the
		// first of them.
		const float y = fi * (2.0f / fn) - 1.0f + 1.0f / fn;
		const float rho = std::sqrt(std::max(0.0f, 1.0f - y * y));
		const float phi = fi * golden;
		const vec3d point = vm_vec_new(std::cos(phi) * rho, std::sin(phi) * rho, y);
		vec3d c;
		// The cone narrows as the pieces grow in number, from 180 for a single piece to 45 for
		// four, so that neighbours keep apart.
		vm_vec_random_cone(&c, &point, 180.0f / fn);
		vec3d dir;
		// The three parts weigh 0.5 for the flight, 0.25 for the line from the hit and about 1 for
		// the spread, so the spread dominates. Normalising at the end makes every piece start at
		// the same distance from the parent's centre.
		vm_vec_add(&dir, &a, &b);
		vm_vec_add2(&dir, &c);
		vm_vec_scale(&dir, 1.0f / 3.0f);
		vm_vec_normalize_safe(&dir);
		asteroid_sub_create(objp, pieces[i], &dir);
	}
}

uint64 render_flags_of(const asteroid& asp)
{
	using F = Object::Raw_Qmf_Flags;
	uint64 flags = MR_DISTANCE_LIGHT_FACTOR;
	if (asp.render_flags[F::Render_without_light]) {
		flags |= MR_NO_LIGHTING;
	}
	if (asp.render_flags[F::Glowmaps_disabled]) {
		flags |= MR_NO_GLOWMAPS;
	}
	if (asp.render_flags[F::Draw_as_wireframe]) {
		// The wireframe flag has to switch off textures and filled polygons as well, or the solid
		// model would be drawn along with the outline.
		flags |= MR_SHOW_OUTLINE_WIREFRAME | MR_NO_TEXTURING | MR_NO_POLYS;
	}
	if (asp.render_flags[F::Render_full_detail]) {
		flags |= MR_FULL_DETAIL;
	}
	return flags;
}

// Adds bits to the flags passed in and clears none, so debug flags already set in the render
// parameters survive.
uint debug_flags_of(const asteroid& asp, uint flags)
{
	using F = Object::Raw_Qmf_Flags;
	static const std::pair<F, uint> bits[] = {
		{F::Render_without_diffuse, MR_DEBUG_NO_DIFFUSE},     {F::Render_without_glowmap, MR_DEBUG_NO_GLOW},
		{F::Render_without_normalmap, MR_DEBUG_NO_NORMAL},    {F::Render_without_ambientmap, MR_DEBUG_NO_AMBIENT},
		{F::Render_without_specmap, MR_DEBUG_NO_SPEC},        {F::Render_without_reflectmap, 1u << 13},
	};
	for (const auto& [flag, bit] : bits) {
		if (asp.render_flags[flag]) {
			flags |= bit;
		}
	}
	return flags;
}

} // namespace

// Passing an empty optional goes back to a random seed for each break-up.
void asteroid_set_breakup_seed(std::optional<unsigned int> seed)
{
	Breakup_seed = seed;
}

// The presence of asteroid_hit_info chooses the test: null means that other_obj is a weapon,
// anything else that it is a ship. Only the weapon test fills hitnormal. The result is 0 when
// nothing was hit or asteroids are switched off.
int asteroid_check_collision(object* pasteroid, object* other_obj, vec3d* hitpos,
                             collision_info_struct* asteroid_hit_info, vec3d* hitnormal)
{
	if (!Asteroids_enabled) {
		return 0;
	}
	Assertion(pasteroid->type == OBJ_ASTEROID, "pasteroid->type == OBJ_ASTEROID");
	const int num = pasteroid->instance;
	Assertion(num >= 0, "num >= 0");
	const asteroid* asp = asteroid_of(pasteroid);
	Assertion(asp != nullptr, "Asteroids[num].objnum == OBJ_INDEX(pasteroid)");
	if (asp == nullptr) {
		return 0;
	}
	if (asteroid_hit_info == nullptr) {
		return weapon_against_asteroid(pasteroid, *asp, other_obj, hitpos, hitnormal);
	}
	return ship_against_asteroid(pasteroid, *asp, other_obj, hitpos, asteroid_hit_info);
}

// Takes the damage off the hull and, the first time it falls below zero, starts the death: effect,
// sound, area damage and a timer. The object stays in the world until asteroid_maybe_break_up
// finds that timer elapsed, so it can still be hit in the meantime.
void asteroid_hit(object* pasteroid_obj, object* other_obj, const vec3d* hitpos, float damage, const vec3d* force)
{
	if (pasteroid_obj->flags[Object::Object_Flags::Should_be_dead]) {
		return;
	}
	asteroid* asp = asteroid_of(pasteroid_obj);
	if (asp == nullptr || !valid_kind(asp->asteroid_type)) {
		return;
	}
	// Sent before the hit is applied here, with the same arguments this call received.
	if (MULTIPLAYER_MASTER) {
		send_asteroid_hit(pasteroid_obj, other_obj, hitpos, damage, force);
	}
	if (hitpos != nullptr && force != nullptr &&
	    The_mission.ai_profile()->flags[AI::Profile_Flags::Whackable_asteroids]) {
		vec3d rel;
		vm_vec_sub(&rel, hitpos, &pasteroid_obj->pos);
		physics_info& pi = pasteroid_obj->phys_info;
		physics_calculate_and_apply_whack(force, &rel, &pi, &pasteroid_obj->orient, &pi.I_body_inv);
		// The desired velocity has to follow the push, as the two are also kept equal when an
		// asteroid is created.
		pi.desired_vel = pi.vel;
	}
	pasteroid_obj->hull_strength -= damage;

	const asteroid_info& info = Asteroid_info[static_cast<size_t>(asp->asteroid_type)];
	// A hull of exactly zero survives: strength 10 less damage 10 leaves 0, and the death starts
	// only with the next damage.
	if (pasteroid_obj->hull_strength >= 0.0f) {
		const bool own_impact = other_obj != nullptr && other_obj->type == OBJ_WEAPON && other_obj->instance >= 0 &&
		                        other_obj->instance < MAX_WEAPONS &&
		                        [&] {
			                        const int wi = Weapons[other_obj->instance].weapon_info_index;
			                        return wi >= 0 && wi < static_cast<int>(Weapon_info.size()) &&
			                               Weapon_info[wi].impact_weapon_expl_effect.isValid();
		                        }();
		// The general impact effect is only for weapons whose class has no valid impact effect of
		// its own.
		if (other_obj != nullptr && other_obj->type == OBJ_WEAPON && !own_impact && hitpos != nullptr) {
			start_effect(Asteroid_impact_explosion_ani,
			             std::make_unique<EffectHostVector>(*hitpos, vmd_identity_matrix, vmd_zero_vector), nullptr,
			             0.0f);
		}
	} else if (!asp->final_death_time.isValid()) {
		float explosion_life;
		if (info.end_particles.isValid()) {
			start_effect(info.end_particles,
			             std::make_unique<EffectHostVector>(pasteroid_obj->pos, pasteroid_obj->orient,
			                                                pasteroid_obj->phys_info.vel),
			             &pasteroid_obj->orient.vec.uvec, pasteroid_obj->radius);
			explosion_life = 1.0f;
		} else {
			explosion_life = asteroid_create_explosion(pasteroid_obj, *asp);
		}
		// Both ways give milliseconds. A table delay is in seconds; without one, a fifth of the
		// explosion's life is used, which is 200 for the one second assumed with end particles.
		const int delay = info.breakup_delay ? static_cast<int>(1000.0f * *info.breakup_delay)
		                                     : static_cast<int>(1000.0f * explosion_life / 5.0f);
		asteroid_explode_sound(pasteroid_obj, asp->asteroid_type);
		asteroid_do_area_effect(pasteroid_obj, info);
		asp->final_death_time = _timestamp(delay);
		if (hitpos != nullptr) {
			asp->death_hit_pos = *hitpos;
		} else {
			// The break-up needs a point to fly away from, so a hit without a position gets a
			// random one near the centre.
			vec3d rand_vec;
			vm_vec_rand_vec(&rand_vec);
			vm_vec_add(&asp->death_hit_pos, &pasteroid_obj->pos, &rand_vec);
		}
	}
	scoring_eval_hit(pasteroid_obj, other_obj, 0);
}

// Ends a death that asteroid_hit has started. It does nothing while no death time is set or the
// time has not come, so it can be called for any asteroid at any time.
void asteroid_maybe_break_up(object* pasteroid_obj)
{
	asteroid* asp = asteroid_of(pasteroid_obj);
	if (asp == nullptr || !asp->final_death_time.isValid() || !timestamp_elapsed(asp->final_death_time)) {
		return;
	}
	using namespace scripting;
	const hooks::ObjectDeathConditions dying{pasteroid_obj};
	const auto death_params = hook_param_list(hook_param("Self", 'o', pasteroid_obj));
	const bool death_hook = hooks::OnDeath->isActive();
	// An overridden death keeps the asteroid whole with its death time elapsed, so it is asked again
	// next frame; the actions still run.
	if (!death_hook || !hooks::OnDeath->isOverride(dying, death_params)) {
		pasteroid_obj->flags.set(Object::Object_Flags::Should_be_dead);
		const int kind = asp->asteroid_type;
		// In multiplayer only the master makes pieces; asteroid_sub_create announces each one from
		// there. Kinds from NUM_ASTEROID_SIZES upward do not split.
		if ((!(Game_mode & GM_MULTIPLAYER) || MULTIPLAYER_MASTER) && kind >= 0 && kind < NUM_ASTEROID_SIZES &&
		    valid_kind(kind)) {
			const asteroid parent = *asp;
			const asteroid_info& info = Asteroid_info[static_cast<size_t>(kind)];
			if (info.split_info.empty()) {
				split_by_default(pasteroid_obj, parent);
			} else {
				split_by_rules(pasteroid_obj, parent, info);
			}
		}
		// Cleared so that a further call for this asteroid returns at the first check and does not
		// split it again.
		asp->final_death_time = TIMESTAMP::invalid();
	}
	if (death_hook) {
		hooks::OnDeath->run(dying, death_params);
	}
	if (hooks::OnAsteroidDeath->isActive()) {
		hooks::OnAsteroidDeath->run(hook_param_list(hook_param("Asteroid", 'o', pasteroid_obj),
		                                            hook_param("Hitpos", 'v', asp->death_hit_pos)));
	}
}

// Only queues the model in the scene. A stale slot or a model that is not loaded means that
// nothing is queued.
void asteroid_render(object* obj, model_draw_list* scene)
{
	if (!Asteroids_enabled) {
		return;
	}
	const int num = obj->instance;
	Assertion((num >= 0) && (num < MAX_ASTEROIDS), "(num >= 0) && (num < MAX_ASTEROIDS)");
	const asteroid* asp = asteroid_of(obj);
	Assertion(asp != nullptr, "asp->flags & AF_USED");
	if (asp == nullptr) {
		return;
	}
	const int model_num = model_of(*asp);
	if (model_num < 0) {
		return;
	}
	model_clear_instance(model_num);
	model_render_params params;
	params.set_object_number(OBJ_INDEX(obj));
	params.set_flags(render_flags_of(*asp));
	params.set_debug_flags(debug_flags_of(*asp, params.get_debug_flags()));
	if (asp->render_flags[Object::Raw_Qmf_Flags::Draw_as_wireframe]) {
		params.set_color(Wireframe_color);
	}
	if (asp->model_instance_num >= 0) {
		// Replacement textures are stored with the model instance, so an asteroid without one
		// keeps the textures of its model.
		if (const polymodel_instance* pmi = model_get_instance(asp->model_instance_num)) {
			params.set_replacement_textures(pmi->texture_replace);
		}
	}
	model_render_queue(&params, scene, model_num, asp->model_instance_num, &obj->orient, &obj->pos);
}
