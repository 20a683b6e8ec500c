/*
 * Times the particle system with the engine clock replaced by a counter that is moved by hand.
 * ManagerScope installs that clock and a new particle manager, and on leaving resets the timer
 * source and starts another manager, so it has to be alive before an effect is added or a frame is
 * run. One benchmark fills the global particle array and times moving and drawing it. The other
 * builds sources, moves the clock on by a second and times the single doFrame that follows.
 */
#include <benchmark/benchmark.h>

#include "alloc_counter.h"


#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "particle/ParticleManager.h"
#include "particle/hosts/EffectHosts.h"
#include "particle/particle.h"
#include "render/3d.h"

namespace {

// Counts microseconds, matching the rate of 1000000 per second given to the timer. It stands still
// until code here adds to it, and it is not set back between benchmarks.
uint64 Bench_clock_us = 10'000'000;
uint64 bench_clock()
{
	return Bench_clock_us;
}

// A manager without tables or art: the legacy animations count as loaded.
class ManagerScope {
  public:
	ManagerScope()
	{
		timer_set_counter_source(bench_clock, 1000000);
		// The timer is closed and started again after the source is swapped, so that it starts on
		// the bench clock.
		timer_close();
		timer_init();
		Bench_clock_us += 1000;
		timer_start_frame();
		// A manager of its own in place of the run's.
		if (particle::ParticleManager::initialized()) {
			particle::ParticleManager::shutdown();
		}
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = 0;
		particle::ParticleManager::init();
		Detail.num_particles = 4;
		Detail.lighting = 0;
		// Fixed point with 65536 to the second: 0.016 s is 1048.576, cut to 1048.
		Frametime = static_cast<fix>(0.016f * 65536.0f);
		Eye_position = vmd_zero_vector;
		Eye_matrix = vmd_identity_matrix;
	}
	~ManagerScope()
	{
		particle::ParticleManager::shutdown();
		particle::close();
		// The ids are 0 while init runs, as in the constructor, and go to -1 afterwards so that
		// the zeros do not outlive the scope.
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = 0;
		particle::ParticleManager::init();
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = -1;
		timer_close();
		timer_set_counter_source(nullptr, 0);
		timer_init();
	}

	static ParticleEffectHandle effect(float perSecond)
	{
		particle::ParticleEffect effect("bench");
		effect.m_bitmap_list = {1};
		effect.m_radius = ::util::UniformFloatRange(50.0f);
		effect.m_hasLifetime = true;
		effect.m_lifetime = ::util::UniformFloatRange(1000.0f);
		effect.m_duration = particle::ParticleEffect::Duration::ALWAYS;
		effect.m_particlesPerSecond = ::util::UniformFloatRange(perSecond);
		return particle::ParticleManager::get()->addEffect(std::move(effect));
	}
};

// Move and draw every live particle: linear in the count, no allocation per particle.
void BM_ParticleMoveAndRenderAll(benchmark::State& state)
{
	ManagerScope scope;
	const auto effect = ManagerScope::effect(1.0f);
	const auto n = static_cast<size_t>(state.range(0));
	particle::Particles.reserve(n);
	for (size_t i = 0; i < n; ++i) {
		particle::particle part;
		// The x and y grid repeats after 10,000 particles, and z varies over seven depths.
		// Particle 12345 gets x -5, y -27 and z 204.
		part.pos.xyz.x = static_cast<float>(i % 100) - 50.0f;
		part.pos.xyz.y = static_cast<float>((i / 100) % 100) - 50.0f;
		part.pos.xyz.z = 200.0f + static_cast<float>(i % 7);
		part.velocity.xyz.z = 1.0f;
		part.radius = 2.0f;
		part.bitmap = 1;
		part.nframes = 1;
		part.looping = true;
		part.parent_effect = particle::ParticleSubeffectHandle{effect, 0};
		particle::Particles.push_back(part);
	}
	// Read after the fill, so allocations made while adding the particles do not count towards the
	// frames.
	const size_t before = bench_allocation_count();
	for (auto _ : state) {
		particle::move_all(0.016f);
		particle::render_all();
	}
	state.counters["allocs_per_frame"] =
	    static_cast<double>(bench_allocation_count() - before) / static_cast<double>(state.iterations());
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
BENCHMARK(BM_ParticleMoveAndRenderAll)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// 1000 sources at 1000 spawns a second catching up a one-second hitch: a million batches.
void BM_SourcesCatchUpAHitch(benchmark::State& state)
{
	ManagerScope scope;
	const auto effect = ManagerScope::effect(1000.0f);
	// The spawning step runs whole; the particles themselves are dropped at creation.
	particle::Particles_enabled = 0;
	const auto sources = static_cast<int>(state.range(0));
	for (auto _ : state) {
		state.PauseTiming();
		auto* manager = particle::ParticleManager::get();
		// Sources left from the previous iteration are removed and new ones built while timing is
		// paused, so each timed frame starts from the same number of fresh sources.
		manager->clearSources();
		for (int i = 0; i < sources; ++i) {
			vec3d pos = vmd_zero_vector;
			pos.xyz.z = 100.0f + static_cast<float>(i);
			auto* source = manager->createSource(effect);
			source->setHost(std::make_unique<EffectHostVector>(pos, vmd_identity_matrix, vmd_zero_vector));
			source->finishCreation();
		}
		// Runs the new sources once before the clock jumps, which keeps the cost of their first
		// frame out of the timing.
		manager->doFrame(0.016f);
		Bench_clock_us += 1'000'000;
		// The clock moves before the frame starts, so the timed doFrame runs in a frame that
		// begins one second later.
		timer_start_frame();
		state.ResumeTiming();
		manager->doFrame(1.0f);
	}
	// The switch is global; left at 0 it would also drop the particles of benchmarks that run
	// later in this process.
	particle::Particles_enabled = 1;
}
BENCHMARK(BM_SourcesCatchUpAHitch)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
