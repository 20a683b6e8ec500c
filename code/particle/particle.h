#pragma once

// Particles: the record every effect spawns, the ordinary and persistent lists, culling at
// creation, the per-frame move and the batched drawing. Sources and effects live in
// ParticleManager.h and ParticleEffect.h.

#include <cstdint>
#include <memory>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "particle/EffectHost.h"
#include "utils/id.h"

struct particle_effect_tag {};
// An index into the manager's effect lists; -1 is none.
using ParticleEffectHandle = util::ID<particle_effect_tag, int64_t, -1>;

namespace particle {

class ParticleEffect;

// One sub-effect of a registered effect list.
struct ParticleSubeffectHandle {
	ParticleEffectHandle handle;
	size_t subeffect = 0;

	// Looked up through the manager at every call, never cached.
	const ParticleEffect& getParticleEffect() const;
};

struct particle {
	vec3d pos = vmd_zero_vector;
	vec3d velocity = vmd_zero_vector;
	float age = 0.0f;
	float max_life = 0.0f;
	bool looping = false;
	float radius = 0.0f;
	int bitmap = -1;
	int nframes = 0;
	effects::EffectAttachment attachment;
	bool reverse = false;
	float length = 0.0f;
	float angle = 0.0f;
	bool use_angle = false;
	ParticleSubeffectHandle parent_effect;
	vec3d last_pos = vmd_zero_vector;
};

using ParticlePtr = std::shared_ptr<particle>;
using WeakParticlePtr = std::weak_ptr<particle>;

// The live particles: ordinary ones by value, persistent ones shared with their weak holders.
extern TQX_vector<particle> Particles;
extern TQX_vector<ParticlePtr> Persistent_particles;

// 0 switches the particle system off.
extern int Particles_enabled;

// The legacy animations older effect definitions refer to; -1 until loaded.
extern int Anim_bitmap_id_fire, Anim_num_frames_fire;
extern int Anim_bitmap_id_smoke, Anim_num_frames_smoke;
extern int Anim_bitmap_id_smoke2, Anim_num_frames_smoke2;

void init();
void close();
void kill_all();
void page_in();

size_t get_particle_count();

// Both drop culled particles; createPersistent then returns an empty reference.
void create(particle&& new_particle);
WeakParticlePtr createPersistent(particle&& new_particle);

void move_all(float frametime);
void render_all();

// Approximate on-screen diameter in pixels.
float getPixelSize(const particle& part);

// The lifetime curve VELOCITY_MULT of the particle at its own speed.
float getVelocityFactor(const particle& part);

} // namespace particle
