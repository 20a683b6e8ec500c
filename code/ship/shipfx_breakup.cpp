// A large ship that splits at its final explosion: two halves drift apart and tumble while the cut
// burns outward through each, with fireballs, particles, debris and sounds along it.

#include <algorithm>
#include <cmath>

#include "debris/debris.h"
#include "debugconsole/console.h"
#include "fireball/fireballs.h"
#include "gamesnd/gamesnd.h"
#include "graphics/shadows.h"
#include "globalincs/systemvars.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "sound/sound.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

// Runs the break-up from a shared pool of records, one to a splitting ship, which finds its own
// through large_ship_blowup_index. shipfx_large_blowup_init claims a record and has
// split_ship_init place, size and launch the halves. shipfx_large_blowup_do_frame then moves the
// halves and their burn planes and lets maybe_fireball_wipe feed effects at each plane, until both
// have burnt out and the record is freed. The render calls read the same state, and queueing a
// half for drawing also throws its debris pieces as the plane reaches them.
TQX_vector<split_ship> Split_ships;
int Bs_exp_fire_low = 1;
float Bs_exp_fire_time_mult = 1.0f;

DCF(bs_exp_fire_low, "Sets or toggles the boolean: Bs_exp_fire_low")
{
	dc_boolean_command("bs_exp_fire_low", "Bs_exp_fire_low", &Bs_exp_fire_low);
}

DCF(bs_exp_fire_time_mult, "Sets multiplier time between fireball in big ship explosion")
{
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("Bs_exp_fire_time_mult : %f\n", static_cast<double>(Bs_exp_fire_time_mult));
		return;
	}
	// Read as a plain number: 0 is a valid request for the fastest pace.
	TQX_string token;
	dc_get_token(token);
	const float value = static_cast<float>(dc_parse_double(token.c_str(), DCT_FLOAT));
	// A request of 0 becomes 0.1, which makes maybe_fireball_wipe wait about 65 to 90 ms between
	// blasts; the upper end of 5 gives 3250 to 4500 ms.
	Bs_exp_fire_time_mult = std::clamp(value, 0.1f, 5.0f);
	dc_printf("Bs_exp_fire_time_mult set to %f\n", static_cast<double>(Bs_exp_fire_time_mult));
}

namespace {

// The index is tested again after the assertions so that a build without them gets null instead of
// a bad access. Callers take null as nothing to draw or as a break-up that is over. The pointer
// leads into a vector that can grow, so it must not be kept while another break-up starts.
split_ship* split_of(const ship* shipp)
{
	Assertion(shipp->large_ship_blowup_index > -1, "shipp->large_ship_blowup_index > -1");
	Assertion(shipp->large_ship_blowup_index < static_cast<int>(Split_ships.size()),
	          "shipp->large_ship_blowup_index < (int)Split_ships.size()");
	if (shipp->large_ship_blowup_index < 0 || shipp->large_ship_blowup_index >= static_cast<int>(Split_ships.size())) {
		return nullptr;
	}
	split_ship* split = &Split_ships[static_cast<size_t>(shipp->large_ship_blowup_index)];
	Assertion(split->used, "the_split_ship->used");
	return split->used ? split : nullptr;
}

const ship_info& class_of(const ship* shipp)
{
	return Ship_info[static_cast<size_t>(shipp->ship_info_index)];
}

const ship* ship_of_half(const clip_ship* half)
{
	return half->parent_obj != nullptr ? ship_of(half->parent_obj) : nullptr;
}

// The world position of the whole model's origin for this half.
vec3d orig_center_of(const clip_ship* half)
{
	// The pivot is the middle of the half, and the stored displacement leads from there back to
	// the model origin in the half's own frame. Turning it by the current orientation lets a
	// tumbling half still be drawn with whole-model coordinates.
	vec3d disp, center;
	vm_vec_unrotate(&disp, &half->model_center_disp_to_orig_center, &half->orient);
	vm_vec_add(&center, &half->local_pivot, &disp);
	return center;
}

// cur_clip_plane_pt is a z in the model's frame, so the cut lies that far along the half's forward
// axis. orig_center must come from orig_center_of for the same half.
vec3d cut_point_of(const clip_ship* half, const vec3d& orig_center)
{
	const vec3d local = vm_vec_new(0.0f, 0.0f, half->cur_clip_plane_pt);
	vec3d turned, cut;
	vm_vec_unrotate(&turned, &local, &half->orient);
	vm_vec_add(&cut, &orig_center, &turned);
	return cut;
}

// A sound table without the entry plays nothing.
sound_handle play_3d(GameSounds id, const vec3d* pos, float volume, int priority, float range)
{
	const gamesnd_id snd = gamesnd_of(id);
	if (!gamesnd_game_sound_valid(snd)) {
		return sound_handle::invalid();
	}
	return snd_play_3d(gamesnd_get_game_sound(snd), pos, &View_position, 0.0f, nullptr, false, volume, priority,
	                   nullptr, range);
}

// Overwrites the slot without stopping the sound it held. If the sound table lacks the entry the
// slot becomes invalid, and the next call that picks it tries to play straight away.
void play_sub_expl(vec3d* pos, sound_handle* slot, float range)
{
	*slot = play_3d(GameSounds::SHIP_EXPLODE_1, pos, 0.6f, 0, range);
}

} // namespace

void shipfx_large_blowup_level_init()
{
	Split_ships.clear();
}

// Takes the first freed record before growing the pool; records never move to other indices, so
// those held by other ships stay right. The record is not marked here: the caller must set used
// before the next request, or two ships would share it.
int get_split_ship()
{
	for (size_t i = 0; i < Split_ships.size(); ++i) {
		if (!Split_ships[i].used) {
			return static_cast<int>(i);
		}
	}
	Split_ships.emplace_back();
	return static_cast<int>(Split_ships.size()) - 1;
}

void shipfx_large_blowup_init(ship* shipp)
{
	const int index = get_split_ship();
	Split_ships[static_cast<size_t>(index)].used = 1;
	shipp->large_ship_blowup_index = index;
	split_ship_init(shipp, &Split_ships[static_cast<size_t>(index)]);
}

void split_ship_init(ship* shipp, split_ship* split_shipp)
{
	object* parent = &Objects[shipp->objnum];
	const matrix orient = parent->orient;
	const ship_info& sip = class_of(shipp);
	polymodel* pm = model_get(sip.model_num);
	if (pm == nullptr) {
		return;
	}
	clip_ship& front = split_shipp->front_ship;
	clip_ship& back = split_shipp->back_ship;

	// Carries over the ship's earlier explosion sounds, so do_sub_expl_sound counts them when it
	// decides whether a new one may start.
	split_shipp->sound_handles[0] = shipp->sub_expl_sound_handle[0];
	split_shipp->sound_handles[1] = shipp->sub_expl_sound_handle[1];
	play_3d(GameSounds::SHOCKWAVE_EXPLODE, &parent->pos, 1.0f, 1, 3.0f);

	for (clip_ship* half : {&front, &back}) {
		half->parent_obj = parent;
		half->orient = orient;
		// Each half draws its own delay of up to 100 ms, so the two streams of fire need not start
		// together.
		half->next_fireball = timestamp_rand(0, 100);
	}
	split_shipp->explosion_flash_timestamp = timestamp(static_cast<int>(0.00075f * parent->radius));
	split_shipp->explosion_flash_started = 0;
	// Each normal points to the side its half keeps: towards the nose for the front, towards the
	// tail for the back.
	front.clip_plane_norm = vm_vec_new(0.0f, 0.0f, 1.0f);
	back.clip_plane_norm = vm_vec_new(0.0f, 0.0f, -1.0f);

	// A model with split planes breaks at a random one of them. Otherwise the cut falls within a
	// quarter of the core radius of the origin: a core radius of 100 gives a z between -25 and 25.
	const float cut = pm->num_split_plane > 0
	                      ? pm->split_plane[util::Random::next(std::min(pm->num_split_plane, MAX_SPLIT_PLANE))]
	                      : 0.5f * (0.5f - frand()) * pm->core_radius;
	front.cur_clip_plane_pt = back.cur_clip_plane_pt = cut;

	// Halfway between the cut and each end, so each half tumbles about its own middle. With a cut
	// at 0 and a model from -200 to 300 the front pivot is at 150 and the back one at -100, and
	// displacements of -150 and 100 lead back to the origin.
	const float front_dist = (cut + pm->maxs.xyz.z) / 2.0f;
	const float back_dist = (cut + pm->mins.xyz.z) / 2.0f;
	vm_vec_scale_add(&front.local_pivot, &parent->pos, &orient.vec.fvec, front_dist);
	front.model_center_disp_to_orig_center = vm_vec_new(0.0f, 0.0f, -front_dist);
	vm_vec_scale_add(&back.local_pivot, &parent->pos, &orient.vec.fvec, back_dist);
	back.model_center_disp_to_orig_center = vm_vec_new(0.0f, 0.0f, -back_dist);

	for (int i = 0; i < pm->num_debris_objects && i < MAX_DEBRIS_OBJECTS; ++i) {
		const int sm = pm->debris_objects[i];
		vec3d offset = vmd_zero_vector;
		if (sm >= 0 && sm < pm->n_models) {
			model_local_to_global_point(&offset, &vmd_zero_vector, pm, sm, &vmd_identity_matrix, &vmd_zero_vector);
		}
		// Each piece goes to exactly one half, judged by its origin and not its extent, so none is
		// drawn or thrown twice.
		const bool in_front = offset.xyz.z > cut;
		front.draw_debris[i] = in_front ? 1 : 0;
		back.draw_debris[i] = in_front ? 0 : 1;
	}

	for (clip_ship* half : {&front, &back}) {
		physics_init(&half->phys_info);
		half->phys_info.flags |= PHYS_BALLISTIC;
		half->phys_info.gravity_const = parent->phys_info.gravity_const;
		half->phys_info.rotdamp = 10000.0f;
	}

	const float front_length = pm->maxs.xyz.z - cut;
	const float back_length = cut - pm->mins.xyz.z;
	const float ship_length = front_length + back_length;
	front.length_left = front_length;
	back.length_left = back_length;

	const float expl_length_scale = (ship_length - 200.0f) / 2000.0f;
	const float speed_reduction_factor = 1.0f + 0.001f * parent->radius;
	// The burn lasts longer for long and wide ships. A length of 500 and a radius of 300 give (3 +
	// 0.15) * 1.3, about 4.1 seconds, before the random half second either way scaled by the same
	// 1.3.
	const float explosion_time = (3.0f + expl_length_scale + (frand() - 0.5f)) * speed_reduction_factor;
	// The longer half sets the speed for both planes, so the shorter one burns out first: halves
	// of 300 and 200 at about 73 units a second last 4.1 and 2.7 seconds.
	const float expl_vel = std::max(front_length, back_length) / explosion_time;
	front.explosion_vel = expl_vel;
	// The sign is the direction of burning along z, and later code tells the halves apart by it.
	back.explosion_vel = -expl_vel;

	const float rel_vel = (0.6f + 0.2f * frand()) * expl_vel * speed_reduction_factor;
	// The drift is shared in inverse proportion to length, as for masses that go with length. With
	// halves of 300 and 200 the front gets 0.4 of rel_vel forwards and the back 0.6 backwards.
	const float front_vel = ship_length > 0.0f ? rel_vel * back_length / ship_length : 0.0f;
	const float back_vel = ship_length > 0.0f ? -rel_vel * front_length / ship_length : 0.0f;

	vec3d tumble;
	vm_vec_rand_vec(&tumble);
	// Only axes across the ship's length remain, so the halves swing end over end; roll is set
	// separately below.
	tumble.xyz.z = 0.0f;
	vm_vec_normalize_safe(&tumble);
	vm_vec_scale(&tumble, 0.15f / speed_reduction_factor);
	front.phys_info.rotvel = tumble;
	// The halves turn against each other so that their angular momenta cancel.
	const float ratio = back_length > 0.0f ? (front_length * front_length) / (back_length * back_length) : 0.0f;
	// With lengths of 300 and 200 the ratio is 2.25, so the shorter back half turns that much
	// faster the other way.
	vm_vec_copy_scale(&back.phys_info.rotvel, &tumble, -ratio);
	// Comes after the scaling above, so both halves keep the parent's roll unchanged.
	front.phys_info.rotvel.xyz.z = back.phys_info.rotvel.xyz.z = parent->phys_info.rotvel.xyz.z;

	front.phys_info.vel = back.phys_info.vel = parent->phys_info.vel;
	maybe_fireball_wipe(&front, split_shipp->sound_handles);
	maybe_fireball_wipe(&back, split_shipp->sound_handles);
	vm_vec_scale_add2(&front.phys_info.vel, &orient.vec.fvec, front_vel);
	vm_vec_scale_add2(&back.phys_info.vel, &orient.vec.fvec, back_vel);

	shipfx_maybe_create_live_debris_at_ship_death(parent);
}

// Frees the record in the call that returns true, but the ship keeps its index. The caller must
// then stop using the break-up calls for this ship, since another ship may take the record.
bool shipfx_large_blowup_do_frame(ship* shipp, float frametime)
{
	split_ship* split = split_of(shipp);
	if (split == nullptr) {
		return true;
	}
	object* objp = &Objects[shipp->objnum];
	if (timestamp_elapsed(split->explosion_flash_timestamp) && !split->explosion_flash_started) {
		if (objp->flags[Object::Object_Flags::Was_rendered]) {
			float excess = 0.0f;
			if (Player_obj != nullptr) {
				excess = vm_vec_dist(&Player_obj->pos, &objp->pos) - 2.0f * objp->radius - Player_obj->radius;
			}
			// Full strength up to two ship radii beyond the player's own radius, then a tenth less
			// for each further ship radius. At radius 300 an excess of 1500 gives 0.5, and from
			// 2700 on the flash is left out.
			const float intensity = objp->radius > 0.0f ? std::min(1.0f, 1.0f - 0.1f * excess / objp->radius) : 1.0f;
			if (intensity > 0.1f && class_of(shipp).flags[Ship::Info_Flags::Flash]) {
				big_explosion_flash(intensity);
			}
		}
		// Set even when nothing was shown, so a ship that comes into view later does not flash
		// late.
		split->explosion_flash_started = 1;
	}
	for (clip_ship* half : {&split->front_ship, &split->back_ship}) {
		physics_sim(&half->local_pivot, &half->orient, &half->phys_info, &The_mission.gravity, frametime);
	}
	split->front_ship.length_left -= split->front_ship.explosion_vel * frametime;
	// explosion_vel is negative here, so adding it shortens the back half, while its plane moves
	// towards the tail.
	split->back_ship.length_left += split->back_ship.explosion_vel * frametime;
	split->front_ship.cur_clip_plane_pt += split->front_ship.explosion_vel * frametime;
	split->back_ship.cur_clip_plane_pt += split->back_ship.explosion_vel * frametime;
	// Testing the longer remainder keeps the record until both halves are gone; a half that is
	// already burnt just runs further below zero.
	if (std::max(split->front_ship.length_left, split->back_ship.length_left) < 0.0f) {
		split->used = 0;
		return true;
	}
	maybe_fireball_wipe(&split->front_ship, split->sound_handles);
	maybe_fireball_wipe(&split->back_ship, split->sound_handles);
	return false;
}

// Sets off one blast at the half's cut when its timer is due, then sets the next timer. A
// next_fireball of 0 means the half has finished for good.
void maybe_fireball_wipe(clip_ship* half_ship, sound_handle* handle_array)
{
	if (half_ship->next_fireball == 0 || !timestamp_elapsed(half_ship->next_fireball)) {
		return;
	}
	const ship* shipp = ship_of_half(half_ship);
	if (shipp == nullptr) {
		return;
	}
	const ship_info& sip = class_of(shipp);
	// Stops about a fifth of a second before the half is burnt up. A class without split particles
	// gets none of the effects below, sounds and debris included.
	if (half_ship->length_left <= 0.2f * std::fabs(half_ship->explosion_vel) || !sip.split_particles.isValid()) {
		half_ship->next_fireball = 0;
		return;
	}
	object* objp = half_ship->parent_obj;
	polymodel* pm = model_get(sip.model_num);
	const vec3d orig_center = orig_center_of(half_ship);
	vec3d cut_pt = cut_point_of(half_ship, orig_center);
	vec3d jitter;
	vm_vec_rand_vec(&jitter);
	vm_vec_scale_add2(&cut_pt, &jitter, 0.1f * frand());

	const float xc = pm != nullptr ? get_model_cross_section_at_z(half_ship->cur_clip_plane_pt, pm) : 0.0f;
	// A cross section under 1, which includes a model without usable data, falls back on the
	// object's radius. Otherwise a section of 40 gives a blast of 84 to 96, held to the object's
	// radius.
	float rad = xc < 1.0f ? objp->radius * frand_range(0.6f, 0.9f) : xc * frand_range(2.1f, 2.4f);
	rad = std::min(rad, objp->radius);

	const bool particles = particle::ParticleManager::initialized();
	if (sip.propagating_exp_particles.isValid()) {
		if (particles) {
			if (auto* source = particle::ParticleManager::get()->createSource(sip.propagating_exp_particles)) {
				auto host = std::make_unique<EffectHostVector>(cut_pt, half_ship->orient, half_ship->phys_info.vel);
				host->setRadius(xc);
				source->setHost(std::move(host));
				source->setNormal(half_ship->orient.vec.uvec);
				source->finishCreation();
			}
		}
	} else {
		// Applied after the cap, so a multiplier above 1 can take the fireball beyond the object's
		// radius.
		rad *= sip.prop_exp_rad_mult;
		int type = fireball_ship_explosion_type(&sip);
		if (type < 0) {
			type = util::Random::next(2) + 4;
		}
		fireball_create(&cut_pt, type, FIREBALL_LARGE_EXPLOSION, OBJ_INDEX(objp), rad, false, &objp->phys_info.vel,
		                0.0f, -1, nullptr, Bs_exp_fire_low);
	}
	half_ship->next_fireball = timestamp_rand(static_cast<int>(Bs_exp_fire_time_mult * 650.0f),
	                                          static_cast<int>(Bs_exp_fire_time_mult * 900.0f));
	do_sub_expl_sound(objp->radius, &cut_pt, handle_array);

	if (particles) {
		if (auto* source = particle::ParticleManager::get()->createSource(sip.split_particles)) {
			matrix facing;
			vm_vector_2_matrix_norm(&facing, &vmd_x_vector);
			auto host = std::make_unique<EffectHostVector>(cut_pt, facing, half_ship->phys_info.vel,
			                                               vmd_identity_matrix, true);
			host->setRadius(objp->radius);
			source->setHost(std::move(host));
			source->setTriggerVelocity(half_ship->explosion_vel);
			source->finishCreation();
		}
	}

	if (sip.generic_debris_model_num >= 0) {
		vec3d avg_local, avg;
		// The average point of the cross section serves as the centre of the blast for the pieces
		// made below.
		submodel_get_cross_sectional_avg_pos(sip.model_num, -1, half_ship->cur_clip_plane_pt, &avg_local);
		vm_vec_unrotate(&avg, &avg_local, &half_ship->orient);
		vm_vec_add2(&avg, &orig_center);
		const float n = static_cast<float>(sip.generic_debris_spew_num) *
		                (static_cast<float>(Detail.num_small_debris) / 4.0f);
		// Comparing as float rounds a fraction up: 10 pieces at detail 1 give 2.5, and the loop
		// makes 3.
		for (int i = 0; static_cast<float>(i) < n; ++i) {
			vec3d local, pos;
			submodel_get_cross_sectional_random_pos(sip.model_num, -1, half_ship->cur_clip_plane_pt, &local);
			vm_vec_unrotate(&pos, &local, &half_ship->orient);
			vm_vec_add2(&pos, &orig_center);
			debris_create(objp, sip.generic_debris_model_num, -1, &pos, &avg, false, frand() * objp->radius / 100.0f);
		}
	}
}

float get_model_cross_section_at_z(float z, polymodel* pm)
{
	if (pm == nullptr || pm->num_xc < 2) {
		return 0.0f;
	}
	const int n = pm->num_xc;
	const float first = pm->xc[0].z;
	// Takes the sections as evenly spaced from first to last, so one step turns z into an index.
	const float step = (pm->xc[n - 1].z - first) / static_cast<float>(n - 1);
	// Written as a negation so that a NaN step also ends here and not in the division.
	if (!(step > 0.0f)) {
		return pm->xc[0].radius;
	}
	const float index = (z - first) / step;
	if (index < 0.5f) {
		return pm->xc[0].radius;
	}
	if (index > static_cast<float>(n) - 1.5f) {
		return pm->xc[n - 1].radius;
	}
	// Between sections the larger neighbour wins, with no interpolation. With five sections from
	// -200 to 200, z 30 gives index 2.3 and the larger of sections 2 and 3.
	const int lo = std::clamp(static_cast<int>(std::floor(index)), 0, n - 1);
	const int hi = std::clamp(static_cast<int>(std::ceil(index)), 0, n - 1);
	return std::max(pm->xc[lo].radius, pm->xc[hi].radius);
}

int get_sound_time_played(sound_load_id snd_id, sound_handle handle)
{
	if (!snd_id.isValid() || !handle.isValid()) {
		// Above both limits in do_sub_expl_sound, so an unknown sound counts as long finished and
		// does not hold its slot.
		return 100000;
	}
	return snd_get_duration(snd_id) - snd_time_remaining(handle);
}

void do_sub_expl_sound(float radius, vec3d* sound_pos, sound_handle* handle_array)
{
	const float range = 1.0f + 0.0043f * radius;
	// handle_array must hold two handles. The random pick lets two explosions overlap, and a call
	// that picks a slot too recently started plays nothing.
	sound_handle* slot = &handle_array[util::Random::next(2)];
	if (!slot->isValid()) {
		play_sub_expl(sound_pos, slot, range);
		return;
	}
	const int played = get_sound_time_played(snd_get_sound_id(*slot), *slot);
	if (!snd_is_playing(*slot)) {
		if (played > 400) {
			snd_stop(*slot);
			play_sub_expl(sound_pos, slot, range);
		}
	} else if (played > 750) {
		// The old explosion plays on; the slot follows the new one.
		play_sub_expl(sound_pos, slot, range);
	}
}

// ---- Drawing ------------------------------------------------------------------------------------

void shipfx_queue_render_ship_halves_and_debris(model_draw_list* scene, clip_ship* half_ship, ship* shipp)
{
	const ship_info& sip = class_of(shipp);
	polymodel* pm = model_get(sip.model_num);
	const polymodel_instance* pmi = model_get_instance(shipp->model_instance_num);
	if (pm == nullptr || pmi == nullptr) {
		return;
	}
	object* objp = &Objects[shipp->objnum];
	vec3d norm;
	vm_vec_unrotate(&norm, &half_ship->clip_plane_norm, &half_ship->orient);
	const vec3d orig_center = orig_center_of(half_ship);
	const uint64 flags = shipp->flags[Ship::Ship_Flags::Glowmaps_disabled] ? MR_NO_GLOWMAPS : 0;
	const auto textures = pmi->texture_replace;

	for (int i = 0; i < pm->num_debris_objects && i < MAX_DEBRIS_OBJECTS; ++i) {
		if (half_ship->draw_debris[i] != 1) {
			continue;
		}
		const int sm = pm->debris_objects[i];
		if (sm < 0 || sm >= pm->n_models) {
			continue;
		}
		const bsp_info& sub = pm->submodel[sm];
		const vec3d& tmp1 = sub.offset;
		// Pieces are let go a tenth of a second before the plane clears them. At speed 70 a front
		// piece ending at z 120 goes once the plane passes 113. For the back half the lead is
		// negative, so a piece ending at -120 goes once the plane is below -113.
		const float lead = 0.1f * half_ship->explosion_vel;
		const bool released = half_ship->explosion_vel > 0.0f
		                          ? half_ship->cur_clip_plane_pt > tmp1.xyz.z + sub.max.xyz.z - lead
		                          : tmp1.xyz.z + sub.min.xyz.z - lead > half_ship->cur_clip_plane_pt;
		const bool live = sub.flags[Model::Submodel_flags::Is_live_debris];
		vec3d pos = orig_center;
		if (!live) {
			model_local_to_global_point(&pos, &tmp1, pm, -1, &half_ship->orient, &orig_center);
			model_render_params params;
			params.set_flags(flags);
			params.set_clip_plane(orig_center, norm);
			if (textures != nullptr) {
				params.set_replacement_textures(textures);
			}
			submodel_render_queue(&params, scene, pm, pmi, sm, &half_ship->orient, &pos);
		}
		if (!released) {
			continue;
		}
		// Marked before the piece is made, so a failed debris_create is not tried again next
		// frame. Live pieces are marked too, but are neither drawn nor thrown here.
		half_ship->draw_debris[i] = 2;
		if (live) {
			continue;
		}
		object* piece = debris_create(objp, pm->id, sm, &pos, &half_ship->local_pivot, true, 1.0f);
		if (piece == nullptr) {
			continue;
		}
		vm_vec_scale(&piece->phys_info.rotvel, 4.0f);
		piece->orient = half_ship->orient;
		vec3d c, spin, outward;
		vm_vec_sub(&c, &pos, &half_ship->local_pivot);
		vm_vec_cross(&spin, &c, &half_ship->phys_info.rotvel);
		outward = c;
		vm_vec_normalize_safe(&outward);
		vm_vec_add(&piece->phys_info.vel, &spin, &half_ship->phys_info.vel);
		vm_vec_scale_add2(&piece->phys_info.vel, &outward, 10.0f + 30.0f * frand());
		// Must follow the velocity and spin changes above, as it limits the values they leave.
		shipfx_debris_limit_speed(&Debris[static_cast<size_t>(piece->instance)], shipp);
	}

	const vec3d cut_pt = cut_point_of(half_ship, orig_center);
	model_render_params params;
	params.set_flags(flags);
	// The whole model is queued for each half, and this plane hides the part that is burnt or
	// belongs to the other half.
	params.set_clip_plane(cut_pt, norm);
	if (textures != nullptr) {
		params.set_replacement_textures(textures);
	}
	params.set_object_number(shipp->objnum);
	if (sip.uses_team_colors && !shipp->flags[Ship::Ship_Flags::Render_without_miscmap]) {
		team_color clr;
		if (model_get_team_color(&clr, shipp->team_name, shipp->secondary_team_name, shipp->team_change_timestamp,
		                         shipp->team_change_time)) {
			params.set_team_color(clr);
		}
	}
	model_render_queue(&params, scene, pm->id, shipp->model_instance_num, &half_ship->orient, &orig_center);
}

void shipfx_large_blowup_queue_render(model_draw_list* scene, ship* shipp)
{
	split_ship* split = split_of(shipp);
	if (split == nullptr) {
		return;
	}
	// A burnt half is skipped while the other goes on. Its pieces are handled in the same call, so
	// they are no longer thrown either.
	if (split->front_ship.length_left > 0.0f) {
		shipfx_queue_render_ship_halves_and_debris(scene, &split->front_ship, shipp);
	}
	if (split->back_ship.length_left > 0.0f) {
		shipfx_queue_render_ship_halves_and_debris(scene, &split->back_ship, shipp);
	}
}

// Each unburnt half casts as the whole model cut at its moving plane, as it is drawn.
void shipfx_shadow_render_blowup(shadow_render_list* shadow_list, ship* shipp)
{
	split_ship* split = split_of(shipp);
	if (split == nullptr) {
		return;
	}
	const ship_info& sip = class_of(shipp);
	polymodel* pm = sip.model_num >= 0 ? model_get(sip.model_num) : nullptr;
	if (pm == nullptr) {
		return;
	}
	model_clear_instance(sip.model_num);
	// Unlike the drawing path, a ship without a model instance still casts here, with null passed
	// on.
	polymodel_instance* pmi = shipp->model_instance_num >= 0 ? model_get_instance(shipp->model_instance_num) : nullptr;
	for (const clip_ship* half : {&split->front_ship, &split->back_ship}) {
		if (half->length_left <= 0.0f) {
			continue;
		}
		const vec3d orig_center = orig_center_of(half);
		shadow_render_list::clip_plane_info clip{};
		vm_vec_unrotate(&clip.normal, &half->clip_plane_norm, &half->orient);
		clip.position = cut_point_of(half, orig_center);
		shadow_list->add_model_draws(pm, pmi, shipp->objnum, &orig_center, &half->orient, &clip, -1, nullptr);
	}
}
