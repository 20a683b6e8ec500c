// Test runner entry: failure reports throw their exception classes instead of showing boxes.
#include <cstdlib>

#include <gtest/gtest.h>

#include "globalincs/pstypes.h"
#include "globalincs/test_runner.h"
#include "graphics/paths/PathRenderer.h"
#include "particle/ParticleManager.h"
#include "particle/particle.h"

namespace {

// The engine starts the particle manager before any table reads ship classes; so does every test.
class ParticleManagerEnvironment : public ::testing::Environment {
  public:
	void SetUp() override
	{
		// No data folder here: the legacy particle art counts as loaded while the manager starts.
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = 0;
		particle::ParticleManager::init();
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = -1;
	}
	void TearDown() override
	{
		if (particle::ParticleManager::initialized()) {
			particle::ParticleManager::shutdown();
		}
	}
};

// Graphics start-up makes the path renderer and its shutdown drops it; tests that draw 2D shapes
// without starting graphics find one made over whatever backend slots are installed.
class PathRendererListener : public ::testing::EmptyTestEventListener {
  public:
	void OnTestStart(const ::testing::TestInfo&) override
	{
		if (graphics::paths::PathRenderer::instance() == nullptr) {
			graphics::paths::PathRenderer::init();
		}
	}
	void OnTestProgramEnd(const ::testing::UnitTest&) override { graphics::paths::PathRenderer::shutdown(); }
};

} // namespace

int main(int argc, char** argv)
{
	running_unittests = true;
	Test_runner_started = true;
	// No sound card here: the library's null device, unless a test run asks for another.
	setenv("ALSOFT_DRIVERS", "null", 0);
	::testing::InitGoogleTest(&argc, argv);
	::testing::AddGlobalTestEnvironment(new ParticleManagerEnvironment);
	::testing::UnitTest::GetInstance()->listeners().Append(new PathRendererListener);
	return RUN_ALL_TESTS();
}
