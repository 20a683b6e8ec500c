/*
 * Writes small particle tables into a temporary game folder, loads them through a restarted
 * particle manager, and checks the resulting effect records together with the warnings or log
 * lines the parser produced. A test passes its table text to read(), which starts the game systems
 * and sets m_started. It then fetches records with effect(), which looks them up in the manager by
 * name. The fixture takes things down in reverse: particle system, bitmap manager, then the base
 * fixture. Bad values are expected to warn and be replaced, while syntax errors end the parsing of
 * that table.
 */
#include "math/curve_test_support.h"

#include <cmath>

#include "particle/ParticleVolume.h"
#include "test_util.h"
#include "particle/particle_fixture.h"

namespace {

// Particle tables read from a temporary game folder with generated images, in the player's
// warn-and-continue mode.
class ParticleTablesTest : public CurveTest {
  protected:
	void SetUp() override
	{
		// The images have to be in the game folder before a table names them, so they are written
		// here and not in the tests. The bitmap manager follows, and tables are loaded later
		// still, by read().
		CurveTest::SetUp();
		particletest::write_particle_images(game_dir());
		m_bmpman = std::make_unique<bmtest::ScopedBmpman>();
	}
	void TearDown() override
	{
		// A test that stops before read() finishes has no running manager to shut down, so the
		// flag guards both calls.
		if (m_started) {
			particle::ParticleManager::shutdown();
			particle::close();
		}
		// These ids are globals that outlive the fixture. They are set back to -1 before the
		// bitmap manager that issued them goes away, or the next test could take a stale number
		// for a loaded bitmap.
		particle::Anim_bitmap_id_fire = particle::Anim_bitmap_id_smoke = particle::Anim_bitmap_id_smoke2 = -1;
		m_bmpman.reset();
		CurveTest::TearDown();
	}

	void read(const std::string& file, const std::string& text)
	{
		// The table must be on disk before the manager restarts, because the restart is what loads
		// it. A test can place further tables with game_file() first and have them loaded in the
		// same pass, as BrokenFilesKeepWhatWasRegistered does.
		game_file("data/tables/" + file, text);
		start();
		keep_going();
		restart_particle_manager();
		m_started = true;
	}

	static const TQX_vector<particle::ParticleEffect>& effect(const char* name)
	{
		const auto handle = particle::ParticleManager::get()->getEffectByName(name);
		// ASSERT macros do not compile in a function that returns a value, hence EXPECT. The
		// streamed name tells which lookup failed when a test makes several.
		EXPECT_TRUE(handle.isValid()) << name;
		return particle::ParticleManager::get()->getEffect(handle);
	}

	// Held by pointer so that TearDown can end its life before the base fixture is torn down; as a
	// plain member it would live until the destructor.
	std::unique_ptr<bmtest::ScopedBmpman> m_bmpman;

  private:
	bool m_started = false;
};

// One effect built from two blocks gives two records under one name. The $Continue Effect: block
// comes after the inline trail but still extends Smoke, while the trail becomes an effect of its
// own.
TEST_F(ParticleTablesTest, CurrentSyntaxWithVolumesContinuationsAndInlineTrails)
{
	read("a-part.tbm", "#Particle Effects\n"
	                   "$Effect: Smoke\n"
	                   "+Filename: ( \"puff\" \"animpuff\" )\n"
	                   "+Bitmap Alignment: screen aligned\n"
	                   "+Radius: (1 2)\n"
	                   "+Lifetime: <none>\n"
	                   "+Duration: Always\n"
	                   "+Spawns per Second: 2000\n"
	                   "+Particle Count Per Spawn: 3\n"
	                   "+Direction: Reflected\n"
	                   "+Spawn Position Volume: Ring\n"
	                   "+Radius: 5\n"
	                   "+On Edge: yes\n"
	                   "+Velocity Noise: fbm 2 3\n"
	                   "$Trail Inline Effect: Smoke trail\n"
	                   "+Filename: puff\n"
	                   "+Radius: 0.5\n"
	                   "+Particle Count Per Spawn: 1\n"
	                   "$Continue Effect:\n"
	                   "+Filename: puff\n"
	                   "+Parent Radius Factor: 2\n"
	                   "+Lifetime: 3\n"
	                   "+Spawns per Second: 0\n"
	                   "+Particle Count Per Spawn: 1\n"
	                   "+Velocity Direction Scale: Sideways\n"
	                   "#End\n");
	const auto& smoke = effect("Smoke");
	// Fatal on a wrong size, since the lines below index both records.
	ASSERT_EQ(smoke.size(), 2u);
	EXPECT_EQ(smoke[0].m_bitmap_list.size(), 2u);
	EXPECT_EQ(smoke[0].m_rotation_type, particle::ParticleEffect::RotationType::SCREEN_ALIGNED);
	EXPECT_FALSE(smoke[0].m_hasLifetime);
	EXPECT_EQ(smoke[0].m_duration, particle::ParticleEffect::Duration::ALWAYS);
	// 2000 is above the warning limit of 1000 but is kept unchanged; the warning checked below is
	// the sole consequence. Compare the 0 in the second block, which is replaced.
	EXPECT_FLOAT_EQ(smoke[0].m_particlesPerSecond.max(), 2000.0f);
	EXPECT_EQ(smoke[0].m_direction, particle::ParticleEffect::ShapeDirection::REFLECTED);
	// The checked cast has to pass before the static_cast below may be used on the same pointer.
	ASSERT_NE(dynamic_cast<particle::RingVolume*>(smoke[0].m_spawnVolume.get()), nullptr);
	EXPECT_TRUE(static_cast<particle::RingVolume*>(smoke[0].m_spawnVolume.get())->m_onEdge);
	ASSERT_NE(smoke[0].m_velocityNoise, nullptr);
	// Of "fbm 2 3", the second number is the octave count.
	EXPECT_EQ(smoke[0].m_velocityNoise->octaves(), 3);
	EXPECT_TRUE(smoke[0].m_particleTrail.isValid());
	// Looking the trail up by name gives the same handle, so an inline effect is registered like
	// one written at the top level.
	EXPECT_EQ(particle::ParticleManager::get()->getEffectByName("Smoke trail"), smoke[0].m_particleTrail);

	// Each sub-effect reads its own keys.
	EXPECT_TRUE(smoke[1].m_parentScale);
	EXPECT_TRUE(smoke[1].m_hasLifetime);
	// A rate of 0 is refused and the setting goes back to -1, its disabled value.
	EXPECT_FLOAT_EQ(smoke[1].m_particlesPerSecond.max(), -1.0f);

	const auto found = warnings();
	EXPECT_TRUE(any_contains(found, "Effects per second maximum 2000.000000 is above 1000."));
	EXPECT_TRUE(any_contains(found, "Invalid effects per second minimum 0.000000. Setting was disabled."));
	// An unknown scaling name costs just that setting: the second record was still added, as the
	// size check above shows.
	EXPECT_TRUE(any_contains(found, "Unknown velocity direction scaling name 'Sideways'!"));
}

// Covers the legacy types in one table: Single, Cone, Volume and Composite, plus an unknown type
// whose block uses current keys. Each must end up as an ordinary effect record.
TEST_F(ParticleTablesTest, LegacySyntaxTranslatesIntoTheSameRecords)
{
	read("b-part.tbm", "#Particle Effects\n"
	                   "$Effect: Spark\n"
	                   "$Type: Single\n"
	                   "+Filename: animspark\n"
	                   "+Size: 2\n"
	                   "$Effect: Spray\n"
	                   "$Type: Cone\n"
	                   "+Filename: puff\n"
	                   "+Size: 1\n"
	                   "+Deviation: 0\n"
	                   "+Velocity: 10\n"
	                   "+Number: 5\n"
	                   "+Chance: 1.5\n"
	                   "$Effect: Cloud\n"
	                   "$Type: Volume\n"
	                   "+Filename: puff\n"
	                   "+Size: 1\n"
	                   "+Velocity: 3\n"
	                   "+Number: 2\n"
	                   "+Volume radius: 0\n"
	                   "$Effect: Both\n"
	                   "$Type: Composite\n"
	                   "+Child effect: Spark\n"
	                   "+Child effect: Missing one\n"
	                   "$Effect: Odd\n"
	                   "$Type: Wobbly\n"
	                   "+Filename: puff\n"
	                   "+Radius: 1\n"
	                   "+Particle Count Per Spawn: 1\n"
	                   "#End\n");
	const auto& spark = effect("Spark");
	ASSERT_EQ(spark.size(), 1u);
	EXPECT_FALSE(spark[0].m_hasLifetime);
	EXPECT_TRUE(spark[0].isOnetime());
	// The Spark block gives no number, so a Single effect has to supply the count of one itself.
	EXPECT_FLOAT_EQ(spark[0].m_particleNum.max(), 1.0f);

	const auto& spray = effect("Spray");
	EXPECT_EQ(spray[0].m_velocity_directional_scaling, particle::ParticleEffect::VelocityScaling::DOT);
	// The table says 1.5; the chance is cut to 1 and a warning is given.
	EXPECT_FLOAT_EQ(spray[0].m_particleChance, 1.0f);
	const auto* cone = dynamic_cast<particle::ConeVolume*>(spray[0].m_velocityVolume.get());
	ASSERT_NE(cone, nullptr);
	// A deviation of 0 becomes one degree: the draws spread by about 0.01745 radians.
	double sum = 0.0;
	// For normal draws, the root mean square of 4000 samples has a standard error near 0.01745 /
	// sqrt(8000) = 0.0002, so the tolerance of 0.002 leaves about ten of them. Squaring about
	// zero, not about the sample mean, also catches an offset centre.
	constexpr int N = 4000;
	for (int i = 0; i < N; ++i) {
		const double d = cone->m_deviation.next();
		sum += d * d;
	}
	EXPECT_NEAR(std::sqrt(sum / N), PI / 180.0, 0.002);

	const auto* cloud = dynamic_cast<particle::SpheroidVolume*>(effect("Cloud")[0].m_spawnVolume.get());
	ASSERT_NE(cloud, nullptr);
	// The table's radius of 0 is refused with a warning and replaced by 10.
	EXPECT_FLOAT_EQ(cloud->m_radius, 10.0f);
	EXPECT_FLOAT_EQ(cloud->m_bias, 1.0f);
	EXPECT_TRUE(effect("Cloud")[0].m_vel_inherit_from_position_absolute);

	const auto& both = effect("Both");
	// Of the two children one does not exist. It is skipped with a warning, and the composite
	// keeps the single record taken from Spark.
	ASSERT_EQ(both.size(), 1u);
	// The record carries the composite's name, not that of the child it came from.
	EXPECT_EQ(both[0].m_name, "Both");
	// The unknown type Wobbly gives a warning, yet the block is still read and registered.
	EXPECT_TRUE(effect("Odd")[0].m_hasLifetime == false);

	const auto found = warnings();
	EXPECT_TRUE(any_contains(found, "A standard deviation of 0.000000 is not valid. Must be greater than 0. Defaulting to 1."));
	EXPECT_TRUE(any_contains(found, "Chances above 1 are ignored"));
	EXPECT_TRUE(any_contains(found, "A volume radius of 0.000000 is not valid."));
	EXPECT_TRUE(any_contains(found, "Unknown particle effect name 'Missing one' encountered!"));
	EXPECT_TRUE(any_contains(found, "Unable to find \"Wobbly\" in ParticleEffectLegacyType list."));
}

// Two tables fail in different ways: a-part lacks the section header, and b-part ends in the
// middle of an effect. Effects completed before the error must survive it.
TEST_F(ParticleTablesTest, BrokenFilesKeepWhatWasRegistered)
{
	game_file("data/tables/a-part.tbm", "$Effect: Lost\n+Filename: puff\n");
	read("b-part.tbm", "#Particle Effects\n"
	                   "$Effect: Kept\n"
	                   "+Filename: puff\n"
	                   "+Radius: 1\n"
	                   "+Particle Count Per Spawn: 1\n"
	                   "$Effect: Broken\n"
	                   "+Filename: missingpuff\n"
	                   "+Radius: 1\n"
	                   "+Particle Count Per Spawn: 1\n"
	                   "$Effect: Cut\n"
	                   "+Filename: puff\n");
	// Both failures are logged, so an error in one table does not keep the other from being read.
	EXPECT_TRUE(logged("TABLES: Unable to parse 'a-part.tbm'!  Error message = "));
	EXPECT_TRUE(logged("TABLES: Unable to parse 'b-part.tbm'!  Error message = "));
	// Called for the handle check inside effect(); the returned records are not needed.
	effect("Kept");
	// Every file failed to load: the empty list is refused at registration.
	EXPECT_FALSE(particle::ParticleManager::get()->getEffectByName("Broken").isValid());
	EXPECT_FALSE(particle::ParticleManager::get()->getEffectByName("Cut").isValid());
	EXPECT_FALSE(particle::ParticleManager::get()->getEffectByName("Lost").isValid());
}

} // namespace
