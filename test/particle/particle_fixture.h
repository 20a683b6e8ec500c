#pragma once

// A particle manager over fake bitmaps and a hand-driven game clock. Animations load under any
// name but those starting with "missing"; a name with "anim" has 4 frames at 10 fps, others are
// still images.

#include <string>

#include <gtest/gtest.h>

#include "bmpman/bmpman.h"
#include "test_util.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/curve.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"
#include "render/3d.h"

namespace particletest {

inline uint64 Clock_us = 0;
inline uint64 clock_counter()
{
	return Clock_us;
}

class FakeBitmaps : public bm_source {
  public:
	int load(const char* filename, bool, int* nframes, int* fps) override
	{
		const std::string name(filename);
		if (name.rfind("missing", 0) == 0) {
			return -1;
		}
		const bool anim = name.find("anim") != std::string::npos;
		if (nframes != nullptr) {
			*nframes = anim ? 4 : 1;
		}
		if (fps != nullptr) {
			*fps = anim ? 10 : 0;
		}
		const int handle = m_next;
		m_next += anim ? 4 : 1;
		if (anim) {
			m_anims.push_back(handle);
		}
		return handle;
	}
	bool is_valid(int handle) override { return handle >= 100 && handle < m_next; }
	void get_info(int handle, int* w, int* h, int* nframes, int* fps) override
	{
		const bool anim = std::find(m_anims.begin(), m_anims.end(), handle) != m_anims.end();
		if (w != nullptr) {
			*w = 16;
		}
		if (h != nullptr) {
			*h = 16;
		}
		if (nframes != nullptr) {
			*nframes = anim ? 4 : 1;
		}
		if (fps != nullptr) {
			*fps = anim ? 10 : 0;
		}
	}
	void release(int) override {}
	int anim_frame(int first, float, bool) override { return first; }
	SDL_Surface* to_sdl_surface(int) override { return nullptr; }

  private:
	int m_next = 100;
	std::vector<int> m_anims;
};

class ParticleTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Clock_us = 10'000'000;
		timer_set_counter_source(clock_counter, 1000000);
		timer_close();
		timer_init();
		advance_ms(1);
		bm_set_source(&bitmaps);
		m_detail = Detail;
		Detail.num_particles = 4;
		Detail.lighting = 0;
		set_frametime(0.1f);
		Eye_position = vmd_zero_vector;
		Eye_matrix = vmd_identity_matrix;
		particle::Particles_enabled = 1;
		restart_particle_manager();
	}

	void TearDown() override
	{
		particle::ParticleManager::shutdown();
		particle::close();
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = -1;
		bm_set_source(nullptr);
		Detail = m_detail;
		timer_close();
		timer_set_counter_source(nullptr, 0);
		timer_init();
	}

	static void advance_ms(int ms)
	{
		Clock_us += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}

	static void set_frametime(float seconds) { Frametime = static_cast<fix>(seconds * 65536.0f); }

	static particle::ParticleManager& manager() { return *particle::ParticleManager::get(); }

	// One still-image sub-effect named name.
	particle::ParticleEffect still_effect(const std::string& name = "") const
	{
		particle::ParticleEffect effect(name);
		effect.m_bitmap_list = {100};
		effect.m_radius = ::util::UniformFloatRange(1.0f);
		effect.m_hasLifetime = true;
		effect.m_lifetime = ::util::UniformFloatRange(5.0f);
		return effect;
	}

	// A still particle of radius 1 at pos, owned by the given registered effect.
	static particle::particle at(const vec3d& pos, ParticleEffectHandle effect)
	{
		particle::particle part;
		part.pos = pos;
		part.radius = 1.0f;
		part.bitmap = 100;
		part.nframes = 1;
		part.max_life = 1.0f;
		part.parent_effect = particle::ParticleSubeffectHandle{effect, 0};
		return part;
	}

	static vec3d vec(float x, float y, float z)
	{
		vec3d v;
		v.xyz.x = x;
		v.xyz.y = y;
		v.xyz.z = z;
		return v;
	}

	FakeBitmaps bitmaps;

  private:
	detail_levels m_detail{};
};

} // namespace particletest
