#include <benchmark/benchmark.h>

#include "globalincs/pstypes.h"
#include "globalincs/test_runner.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"

int main(int argc, char** argv)
{
	// Benchmarks measure the code paths, not the log or report boxes.
	running_unittests = true;
	Test_runner_started = true;
	::benchmark::Initialize(&argc, argv);
	if (::benchmark::ReportUnrecognizedArguments(argc, argv)) {
		return 1;
	}
	// The engine starts the particle manager before any table reads ship classes; so does the run.
	// No data folder here: the legacy particle art counts as loaded while the manager starts.
	particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = 0;
	particle::ParticleManager::init();
	particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = -1;
	::benchmark::RunSpecifiedBenchmarks();
	if (particle::ParticleManager::initialized()) {
		particle::ParticleManager::shutdown();
	}
	::benchmark::Shutdown();
	return 0;
}
