/*
 * Holds the live particles in two lists, one by value and one through shared pointers, and takes
 * them from creation to removal. New particles pass a cull by distance and detail before they join
 * a list. The frame step then ages and moves them, adds their light and drops the finished ones,
 * which may start a death effect. Drawing hands them to the batcher or the decal system. The
 * parent effect's curves scale speed, size, length and light at the moment of use, so the stored
 * values stay unscaled. Particles_enabled gates creation, movement and drawing alike.
 */
#include "particle/particle.h"

#include <cmath>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "math/fix.h"
#include "debugconsole/console.h"
#include "decals/decals.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "math/floating.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

namespace particle {

// Entries move in memory when the list grows or a finished particle's slot is refilled, so a
// pointer or index into it must not be kept across those calls.
TQX_vector<particle> Particles;
// The list is the owner; holders get weak pointers, which can expire once the entry is dropped.
TQX_vector<ParticlePtr> Persistent_particles;
int Particles_enabled = 1;

int Anim_bitmap_id_fire = -1;
int Anim_num_frames_fire = -1;
int Anim_bitmap_id_smoke = -1;
int Anim_num_frames_smoke = -1;
int Anim_bitmap_id_smoke2 = -1;
int Anim_num_frames_smoke2 = -1;

using LO = ParticleEffect::ParticleLifetimeCurvesOutput;

namespace {

vec3d world_position(const particle& part)
{
	return part.attachment.local_pos_to_global(part.pos, 0.0f);
}

// The tuple holds references and must match the host that lifetime_inputs reads: the particle
// first, then a speed. Callers pass the raw speed for VELOCITY_MULT, whose result is not yet
// known, and the scaled speed for the other outputs.
float lifetime_output(const ParticleEffect& effect, LO output, const particle& part, float velocity)
{
	return effect.m_lifetime_curves.get_output(output, std::forward_as_tuple(part, velocity));
}

void load_legacy(int& handle, int& frames, const char* filename, const char* warning)
{
	if (handle >= 0) {
		return;
	}
	handle = bm_load_animation(filename, &frames, nullptr, nullptr, nullptr, false, CF_TYPE_ANY);
	if (handle < 0) {
		Warning(LOCATION, "%s", warning);
	}
}

bool maybe_cull_particle(const particle& part)
{
	if (!Particles_enabled) {
		return true;
	}
	const vec3d pos = world_position(part);
	const float dist = vm_vec_dist(&Eye_position, &pos);
	// Each detail level below 4 multiplies the effective distance by 2.5. At detail 3, a particle
	// of radius 2 at distance 1600 gives 1600 * 2.5 / 2 = 2000, so the next test keeps it with a
	// chance of 1 / (log2(2) + 1), one half. Up to 1000 nothing is dropped for distance.
	const float adjusted = dist * std::pow(2.5f, static_cast<float>(4 - Detail.num_particles)) / part.radius;
	if (adjusted > 1000.0f && frand() > 1.0f / (std::log2(adjusted / 1000.0f) + 1.0f)) {
		return true;
	}
	return part.nframes >= 0 && part.bitmap < 0;
}

void start_death_effect(const ParticleEffect& effect, const particle& part)
{
	const vec3d pos = world_position(part);
	const vec3d vel = part.attachment.local_vel_to_global(part.velocity);
	matrix orient = vmd_identity_matrix;
	if (vm_vec_mag_squared(&vel) > 0.0f) {
		vm_vector_2_matrix(&orient, &vel);
	}
	auto* source = ParticleManager::get()->createSource(effect.m_deathEffect);
	source->setHost(std::make_unique<EffectHostVector>(pos, orient, vel));
	source->finishCreation();
}

void add_light(const ParticleEffect& effect, const particle& part, float post_velocity)
{
	const auto& light = *effect.m_light_source;
	using Mode = ParticleEffect::LightInformation::LightSourceMode;
	const float radius = light.light_radius * lifetime_output(effect, LO::LIGHT_RADIUS_MULT, part, post_velocity);
	const float source_radius =
	    light.source_radius * lifetime_output(effect, LO::LIGHT_SOURCE_RADIUS_MULT, part, post_velocity);
	const float intensity = light.intensity * lifetime_output(effect, LO::LIGHT_INTENSITY_MULT, part, post_velocity);
	const float r = light.r * lifetime_output(effect, LO::LIGHT_R_MULT, part, post_velocity);
	const float g = light.g * lifetime_output(effect, LO::LIGHT_G_MULT, part, post_velocity);
	const float b = light.b * lifetime_output(effect, LO::LIGHT_B_MULT, part, post_velocity);
	// The negated form also rejects a NaN, for which both comparisons are false.
	if (!(radius > 0.0f && intensity > 0.0f)) {
		return;
	}
	const vec3d p = world_position(part);
	const auto direction = [&part] {
		vec3d dir = part.attachment.local_vel_to_global(part.velocity);
		vm_vec_normalize_safe(&dir);
		return dir;
	};
	switch (light.light_source_mode) {
	case Mode::AS_PARTICLE:
		if (part.length != 0.0f) {
			const vec3d end = p + direction() * (part.length * lifetime_output(effect, LO::LENGTH_MULT, part, post_velocity));
			light_add_tube(&p, &end, radius, radius, intensity, r, g, b, source_radius);
			return;
		}
		[[fallthrough]];
	case Mode::POINT:
		light_add_point(&p, radius, radius, intensity, r, g, b, source_radius, false);
		return;
	case Mode::TO_LAST_POS: {
		// move_particle adds the light after the step, so last_pos is where this frame's move
		// began.
		const vec3d last = part.attachment.local_last_pos_to_global(part.last_pos);
		light_add_tube(&last, &p, radius, radius, intensity, r, g, b, source_radius);
		return;
	}
	case Mode::CONE: {
		const float angle = light.cone_angle * lifetime_output(effect, LO::LIGHT_CONE_ANGLE_MULT, part, post_velocity);
		const float inner =
		    light.cone_inner_angle * lifetime_output(effect, LO::LIGHT_CONE_INNER_ANGLE_MULT, part, post_velocity);
		const vec3d dir = direction();
		light_add_cone(&p, &dir, angle, inner, false, radius, radius, intensity, r, g, b, source_radius);
		return;
	}
	}
}

// True when the particle is to be removed.
bool move_particle(float frametime, particle* part)
{
	// The first move sets a tiny age instead of adding the frame time, which lets a particle with
	// max_life 0 live for one frame. At a frame time of 0.016 its age of 0.00001 is over max_life
	// but not over the frame time, so it stays; the next move makes it 0.01601 and removes it.
	part->age = part->age == 0.0f ? 0.00001f : part->age + frametime;
	bool remove = part->age > part->max_life && !part->looping && (part->age > frametime || part->max_life > 0.0f);
	// Losing the attachment removes even a looping particle, which age alone does not.
	remove = remove || !part->attachment.is_valid();

	const ParticleEffect& effect = part->parent_effect.getParticleEffect();
	if (remove) {
		if (effect.m_deathEffect.isValid()) {
			start_death_effect(effect, *part);
		}
		return true;
	}

	const float speed = vm_vec_mag(&part->velocity);
	const float vm = lifetime_output(effect, LO::VELOCITY_MULT, *part, speed);
	part->last_pos = part->pos;
	// The factor scales this step only. Writing it back to velocity would make it compound from
	// frame to frame.
	part->pos += part->velocity * (vm * frametime);

	if (Detail.lighting >= 4 && effect.m_light_source) {
		add_light(effect, *part, speed * vm);
	}
	return false;
}

// A distance falloff that hides particles the eye is about to pass through.
float get_current_alpha(const vec3d& pos, float radius)
{
	// The fade runs from near to inner. With radius 20 these are 2 and 20, so at distance 11 alpha
	// is 9 / 18, about 0.5, and closer than 2.9 it falls below 0.05 and becomes 0. For a positive
	// radius near is less than inner, which keeps the divisor above zero.
	float alpha = 0.99999f;
	const float inner = std::min(30.0f, radius);
	const float near = std::min(2.75f, radius / 10.0f);
	const float d = vm_vec_dist(&Eye_position, &pos);
	if (d <= inner) {
		alpha = 0.99999f * (d - near) / (inner - near);
		if (alpha < 0.05f) {
			return 0.0f;
		}
	}
	if (Neb_affects_particles) {
		alpha = nebula_handle_alpha(alpha, &pos,
		                            radius * Neb2_fog_visibility_particle_scaled_factor +
		                                Neb2_fog_visibility_particle_const);
	}
	return alpha;
}

bool render_particle(particle* part)
{
	// A radius of 0 has no extent and would make the alpha rule divide 0 by 0.
	if (!(part->radius > 0.0f)) {
		return false;
	}
	const vec3d p = world_position(*part);
	const bool laser = part->length != 0.0f;
	const ParticleEffect& effect = part->parent_effect.getParticleEffect();

	// A laser is exempt because its far end may still be in view; both of its ends are tested once
	// the far end is known.
	if (!effect.m_renderAsDecal && !laser && vm_vec_dot_to_point(&Eye_matrix.vec.fvec, &Eye_position, &p) <= 0.0f) {
		return false;
	}

	const float speed = vm_vec_mag(&part->velocity);
	const float post_velocity = speed * lifetime_output(effect, LO::VELOCITY_MULT, *part, speed);

	int frame = 0;
	if (part->nframes > 1) {
		if (effect.m_lifetime_curves.has_curve(LO::ANIM_STATE)) {
			const float state = lifetime_output(effect, LO::ANIM_STATE, *part, post_velocity);
			// Past 1 the frame would name another bitmap's handle.
			frame = std::clamp(static_cast<int>((part->nframes - 1) * state), 0, part->nframes - 1);
		} else {
			frame = bm_get_anim_frame(part->bitmap, part->age, part->max_life, part->looping);
			if (part->reverse) {
				frame = part->nframes - frame - 1;
			}
			frame = std::clamp(frame, 0, part->nframes - 1);
		}
	}
	const int framenum = part->bitmap + frame;

	if (effect.m_renderAsDecal) {
		const auto attached = part->attachment.extract_object();
		if (!decals::decalSystemActive() || !attached || attached->objnum < 0 || attached->objnum >= MAX_OBJECTS) {
			return false;
		}
		const object& obj = Objects[attached->objnum];
		// Object slots are reused, so the signature tells whether the slot still holds the object
		// the particle was attached to.
		if (obj.signature != attached->sig || obj.type != OBJ_SHIP) {
			return false;
		}
		decals::Decal decal;
		decal.definition_handle = effect.m_decalEmissive ? std::make_tuple(-1, framenum, -1)
		                                                 : std::make_tuple(framenum, -1, -1);
		decal.object = object_h(&obj);
		decal.orig_obj_type = OBJ_SHIP;
		decal.submodel = -1;
		// Mission time is 16.16 fixed point, so 98304 becomes 1.5 seconds.
		decal.creation_time = static_cast<float>(timestamp_get_mission_time()) / 65536.0f;
		decal.lifetime = 1.0f;
		decal.position = part->pos;
		const float s = part->radius * lifetime_output(effect, LO::RADIUS_MULT, *part, post_velocity);
		decal.scale.xyz.x = decal.scale.xyz.y = decal.scale.xyz.z = s;
		vm_vector_2_matrix(&decal.orientation, &part->pos);
		decals::addSingleFrameDecal(std::move(decal));
		return false;
	}

	vec3d end = p;
	if (laser) {
		vec3d dir = part->attachment.local_vel_to_global(part->velocity);
		vm_vec_normalize_safe(&dir);
		end = p + dir * (part->length * lifetime_output(effect, LO::LENGTH_MULT, *part, post_velocity));
		if (vm_vec_dot_to_point(&Eye_matrix.vec.fvec, &Eye_position, &p) <= 0.0f &&
		    vm_vec_dot_to_point(&Eye_matrix.vec.fvec, &Eye_position, &end) <= 0.0f) {
			return false;
		}
	}

	// The fade uses the stored radius, not the curve-scaled size. The laser call below takes no
	// alpha, so for a laser this only decides whether it is drawn.
	const float alpha = get_current_alpha(p, part->radius);
	if (alpha <= 0.0f) {
		return false;
	}

	vertex pos;
	const ubyte codes = g3_rotate_vertex(&pos, &p);
	if (codes != 0) {
		if (!laser) {
			return false;
		}
		vertex end_vertex;
		// The codes are bits for the view planes a point lies beyond. A shared bit means both ends
		// are off the same side, so the beam cannot cross the view; codes 1 and 2 share none, and
		// that beam is kept.
		if ((codes & g3_rotate_vertex(&end_vertex, &end)) != 0) {
			return false;
		}
	}
	g3_transfer_vertex(&pos, &p);

	const float size = part->radius * lifetime_output(effect, LO::RADIUS_MULT, *part, post_velocity);
	const vec3d motion = p - part->attachment.local_last_pos_to_global(part->last_pos);
	if (laser) {
		batching_add_laser(framenum, &p, size, &end, size, 255, 255, 255, &motion);
	} else {
		batching_add_volume_bitmap_rotated(framenum, &pos, part->use_angle ? part->angle : Physics_viewer_bank, size,
		                                   alpha, 0.0f, &motion);
	}
	return true;
}

// Removes finished entries by moving the last one into their slot.
template <typename List, typename Move>
void move_list(List& list, Move move)
{
	// The refilled slot is tested before i advances, so the moved entry is not skipped: removing B
	// from A, B, C, D leaves A, D, C with D next. Order is therefore not kept. The callback gets a
	// reference into the list, which growing the list could leave dangling.
	size_t i = 0;
	while (i < list.size()) {
		if (!move(list[i])) {
			++i;
			continue;
		}
		if (i + 1 == list.size()) {
			list.pop_back();
			break;
		}
		list[i] = std::move(list.back());
		list.pop_back();
	}
}

} // namespace

const ParticleEffect& ParticleSubeffectHandle::getParticleEffect() const
{
	return ParticleManager::get()->getEffect(handle)[subeffect];
}

// Takes the raw speed as input, as move_particle does, so it returns the same factor that scales
// the step.
float getVelocityFactor(const particle& part)
{
	const float speed = vm_vec_mag(&part.velocity);
	return lifetime_output(part.parent_effect.getParticleEffect(), LO::VELOCITY_MULT, part, speed);
}

void init()
{
	if (Is_standalone) {
		Particles_enabled = 0;
		return;
	}
	load_legacy(Anim_bitmap_id_fire, Anim_num_frames_fire, "particleexp01",
	            "Could not load legacy fire particle bitmap (particleexp01)!");
	load_legacy(Anim_bitmap_id_smoke, Anim_num_frames_smoke, "particlesmoke01",
	            "Could not load legacy smoke particle bitmap (particlesmoke01)!");
	load_legacy(Anim_bitmap_id_smoke2, Anim_num_frames_smoke2, "particlesmoke02",
	            "Could not load legacy smoke2 particle bitmap (particlesmoke02)!");
}

void close()
{
	Particles.clear();
	Persistent_particles.clear();
}

void kill_all()
{
	close();
}

void page_in()
{
	if (!Particles_enabled) {
		return;
	}
	bm_page_in_texture(Anim_bitmap_id_fire, 0);
	bm_page_in_texture(Anim_bitmap_id_smoke, 0);
	bm_page_in_texture(Anim_bitmap_id_smoke2, 0);
	ParticleManager::get()->pageIn();
}

size_t get_particle_count()
{
	return Particles.size() + Persistent_particles.size();
}

void create(particle&& new_particle)
{
	if (maybe_cull_particle(new_particle)) {
		return;
	}
	new_particle.last_pos = new_particle.pos;
	Particles.push_back(std::move(new_particle));
}

WeakParticlePtr createPersistent(particle&& new_particle)
{
	// A culled particle gives an empty pointer, so callers must be ready for lock() to return
	// null.
	if (maybe_cull_particle(new_particle)) {
		return {};
	}
	new_particle.last_pos = new_particle.pos;
	auto owner = std::make_shared<particle>(std::move(new_particle));
	Persistent_particles.push_back(owner);
	return owner;
}

void move_all(float frametime)
{
	tracing::complete::ScopedCompleteEvent scope(tracing::ParticlesMoveAll);
	if (!Particles_enabled || (Particles.empty() && Persistent_particles.empty())) {
		return;
	}
	move_list(Persistent_particles, [frametime](ParticlePtr& part) {
		// The copy keeps the particle alive through the whole call, even if the list lets go of
		// its own pointer.
		const ParticlePtr hold = part;
		return move_particle(frametime, hold.get());
	});
	move_list(Particles, [frametime](particle& part) { return move_particle(frametime, &part); });
}

void render_all()
{
	graphics::DebugScope debug("Render Particles");
	tracing::complete::ScopedCompleteEvent scope(tracing::ParticlesRenderAll);
	if (!Particles_enabled || (Particles.empty() && Persistent_particles.empty())) {
		return;
	}
	for (const auto& part : Persistent_particles) {
		render_particle(part.get());
	}
	for (auto& part : Particles) {
		render_particle(&part);
	}
}

float getPixelSize(const particle& part)
{
	// Works from the stored radius, without RADIUS_MULT. That curve may read Apparent Size, which
	// calls this method, so applying it here could recurse without end.
	const vec3d pos = world_position(part);
	const float dist = vm_vec_dist(&Eye_position, &pos);
	return convert_distance_and_diameter_to_pixel_size(dist, part.radius * 2.0f, g3_get_hfov(Eye_fov),
	                                                   gr_screen.max_w);
}

} // namespace particle

DCF(particles, "Turns particles on/off")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: particles [bool]\nTurns particle system on/off.  If nothing passed, then toggles it.\n");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_printf("%s = %s\n", "particles", particle::Particles_enabled ? "TRUE" : "FALSE");
		return;
	}
	bool value = false;
	if (dc_maybe_stuff_boolean(&value)) {
		particle::Particles_enabled = value ? 1 : 0;
	} else {
		// Without an argument the switch flips. Turning it off leaves existing particles in their
		// lists, and they go on from the same age when it is turned on again.
		particle::Particles_enabled = particle::Particles_enabled ? 0 : 1;
	}
}
