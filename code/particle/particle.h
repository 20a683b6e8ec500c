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

namespace particle {
class ParticleManager {
  public:
	static void init();
	static void shutdown();
	static ParticleManager* get();
	// Advances the effect sources by the frame time.
	void doFrame(float frametime);
	void clearSources();
};

// Pages in the particle bitmaps the mission uses.
void page_in();
} // namespace particle
