#pragma once

// Least version of the particle system: the records and calls the lifetime curves read and the
// calls the game shell makes. The particle subsystem fills in the rest in place.

#include <memory>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"
#include "particle/EffectHost.h"

namespace particle {

struct particle {
	float age = 0.0f;
	float max_life = 0.0f;
	float radius = 0.0f;
	vec3d velocity = vmd_zero_vector;
	effects::EffectAttachment attachment;
};

// The live particles: ordinary ones by value, persistent ones shared with their holders.
extern TQX_vector<particle> Particles;
extern TQX_vector<std::shared_ptr<particle>> Persistent_particles;

unsigned get_particle_count();

void move_all(float frametime);
void render_all();
void init();
void close();

// Approximate on-screen size in pixels.
float getPixelSize(const particle& part);

} // namespace particle

// The id of a registered particle effect; the default is the invalid id.
struct ParticleEffectHandle {
	int value = -1;
	static ParticleEffectHandle invalid() { return {}; }
	bool isValid() const { return value >= 0; }
	bool operator==(const ParticleEffectHandle& other) const { return value == other.value; }
	bool operator!=(const ParticleEffectHandle& other) const { return value != other.value; }
};

namespace particle {
class ParticleEffect;

// Legacy animations every effect may draw, loaded by the particle system's start.
extern int Anim_bitmap_id_fire;
extern int Anim_bitmap_id_smoke;
extern int Anim_bitmap_id_smoke2;

class ParticleManager {
  public:
	static void init();
	static void shutdown();
	static ParticleManager* get();
	// Advances the effect sources by the frame time.
	void doFrame(float frametime);
	void clearSources();
	// Registers an effect and returns its id.
	ParticleEffectHandle addEffect(ParticleEffect&& effect);
	// The effect behind a valid id, else null.
	const ParticleEffect* getEffect(ParticleEffectHandle handle) const;
	ParticleEffectHandle getEffectByName(const char* name) const;
};

namespace util {
// Reads an effect name at the parse position; an unknown name warns and gives the invalid id.
ParticleEffectHandle parseEffect(const char* owner_name = nullptr);
} // namespace util

// Pages in the particle bitmaps the mission uses.
void page_in();
} // namespace particle
