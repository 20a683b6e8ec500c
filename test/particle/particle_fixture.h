#pragma once

// A particle manager over generated particle images and a hand-driven game clock.

#include <string>

#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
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

// Particle images below root: "puff" is a still (and a one-frame list); the animations (4 frames at 10 fps) and the
// legacy effect bitmaps are frame lists. Names starting with "missing" have no file.
inline void write_particle_images(const std::string& root)
{
	const auto still = imgtest::png(imgtest::image::solid(16, 16, 0xFFFFFFFFu), 3);
	bmtest::write_file(root + "data/maps/puff.png", still);
	// Effects load their bitmaps as animations: "puff" is also a one-frame list.
	for (const char* name : {"puff", "animpuff", "animspark", "particleexp01", "particlesmoke01", "particlesmoke02"}) {
		const std::string frames = std::string(name) == "puff" ? "1" : "4";
		const std::string eff = "$Type: png\n$Frames: " + frames + "\n$FPS: 10\n";
		bmtest::write_file(root + "data/maps/" + name + ".eff", imgtest::bytes(eff.begin(), eff.end()));
		for (int i = 0; i < std::stoi(frames); ++i) {
			char file[64];
			snprintf(file, sizeof(file), "%s_%04d.png", name, i);
			bmtest::write_file(root + "data/maps/" + file, still);
		}
	}
}

class ParticleTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Clock_us = 10'000'000;
		timer_set_counter_source(clock_counter, 1000000);
		timer_close();
		timer_init();
		advance_ms(1);
		write_particle_images(folder.path("") + "/");
		folder.rescan();
		m_still = bm_load("puff");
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
		effect.m_bitmap_list = {m_still};
		effect.m_radius = ::util::UniformFloatRange(1.0f);
		effect.m_hasLifetime = true;
		effect.m_lifetime = ::util::UniformFloatRange(5.0f);
		return effect;
	}

	// A still particle of radius 1 at pos, owned by the given registered effect.
	particle::particle at(const vec3d& pos, ParticleEffectHandle effect) const
	{
		particle::particle part;
		part.pos = pos;
		part.radius = 1.0f;
		part.bitmap = m_still;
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

	bmtest::ImageFolder folder;
	// The still image "puff".
	int m_still = -1;

  private:
	detail_levels m_detail{};
};

} // namespace particletest
