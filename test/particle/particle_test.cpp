/*
 * Exercises the list of live particles: creation with distance thinning, ageing and removal,
 * drawing, attachment to objects and the lights particles give off. Tests build a particle with
 * at(), hand it to particle::create() and step it with move_all(), then look at the global
 * Particles list or at the number of queued draws. ParticlesTest adds one registered effect for
 * its particles to refer to. The last two tests use the base fixture directly, because they need
 * their own effect or none. Much of the state involved is global, which is why lists are cleared
 * between the stages of a test.
 */
#include "particle/particle_fixture.h"

#include "lighting/lighting.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/hosts/EffectHosts.h"
#include "test_util.h"

using namespace particletest;

namespace {

class ParticlesTest : public ParticleTest {
  protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		effect = manager().addEffect(still_effect("plain"));
		// A fatal failure in SetUp makes the test body be skipped, so no test runs with an invalid
		// handle.
		ASSERT_TRUE(effect.isValid());
	}
	ParticleEffectHandle effect;
};

TEST_F(ParticlesTest, AgeZeroSurvivesOneMoveAndGoesAtTheSecond)
{
	auto part = at(vec(0, 0, 10), effect);
	// Age 0 and life 0: the particle is due at once, yet it must survive one move so that it can
	// be drawn.
	part.max_life = 0.0f;
	part.velocity = vec(0, 0, 10);
	particle::create(std::move(part));
	ASSERT_EQ(particle::Particles.size(), 1u);

	particle::move_all(0.1f);
	ASSERT_EQ(particle::Particles.size(), 1u);
	// The age becomes a tiny positive value instead of 0.1. That marks the first move as spent, so
	// the next one removes the particle.
	EXPECT_FLOAT_EQ(particle::Particles[0].age, 0.00001f);
	// It still moves the whole frame.
	EXPECT_FLOAT_EQ(particle::Particles[0].pos.xyz.z, 11.0f);

	particle::move_all(0.1f);
	EXPECT_TRUE(particle::Particles.empty());

	// One made with a positive age is drawn once and gone at its first move.
	auto aged = at(vec(0, 0, 10), effect);
	aged.max_life = 0.0f;
	aged.age = 0.05f;
	particle::create(std::move(aged));
	particle::move_all(0.1f);
	EXPECT_TRUE(particle::Particles.empty());
}

TEST_F(ParticlesTest, RemovalMovesTheLastIntoTheSlotAndMovesItToo)
{
	for (int i = 0; i < 3; ++i) {
		auto part = at(vec(0, 0, 10), effect);
		// The first particle starts past its life (0.05 against 0.01) and goes in the first move;
		// the other two have seconds left.
		part.max_life = i == 0 ? 0.01f : 5.0f;
		part.age = 0.05f;
		// The speed equals the creation index, so it identifies which particle sits in a slot
		// after the removal.
		part.velocity = vec(0, 0, static_cast<float>(i));
		particle::create(std::move(part));
	}
	particle::move_all(0.1f);
	ASSERT_EQ(particle::Particles.size(), 2u);
	// The former last entry now sits in slot 0 and was moved in the same pass.
	EXPECT_FLOAT_EQ(particle::Particles[0].velocity.xyz.z, 2.0f);
	// 10 + 2 * 0.1 = 10.2. A loop that stepped past slot 0 after filling it would leave this
	// particle at 10 for the frame.
	EXPECT_FLOAT_EQ(particle::Particles[0].pos.xyz.z, 10.2f);
}

// The share kept is 1 / (log2(d / 1000) + 1) for distance d: 1 at 1000 m and 1 / (1 + 1) = 0.5 at
// 2000 m.
TEST_F(ParticlesTest, DetailFourKeepsAllAtOneKilometreAndHalfAtTwo)
{
	// A fixed seed makes the random rejections repeat from run to run.
	util::Random::seed(7);
	constexpr int N = 4000;
	for (int i = 0; i < N; ++i) {
		particle::create(at(vec(0, 0, 1000), effect));
	}
	EXPECT_EQ(particle::Particles.size(), static_cast<size_t>(N));
	// Empties the list so that the next count starts from zero.
	particle::close();

	for (int i = 0; i < N; ++i) {
		particle::create(at(vec(0, 0, 2000), effect));
	}
	const double kept = static_cast<double>(particle::Particles.size()) / N;
	// With 4000 tries the standard error is about 0.008, so 0.05 leaves roughly six of them.
	EXPECT_NEAR(kept, 0.5, 0.05);
	particle::close();

	// Detail 3 counts them 2.5 times farther: 2500 m at 1000, a survival of 1 / (log2(2.5) + 1).
	Detail.num_particles = 3;
	for (int i = 0; i < N; ++i) {
		particle::create(at(vec(0, 0, 1000), effect));
	}
	// log2(2.5) is about 1.32, so about 43 percent should remain.
	EXPECT_NEAR(static_cast<double>(particle::Particles.size()) / N, 1.0 / (std::log2(2.5) + 1.0), 0.05);
}

TEST_F(ParticlesTest, SwitchedOffCreatesMovesAndDrawsNothing)
{
	particle::create(at(vec(0, 0, 10), effect));
	// Without an argument the command flips the setting, here from on to off.
	const auto console = test::run_console_command("particles");
	EXPECT_EQ(particle::Particles_enabled, 0);
	particle::create(at(vec(0, 0, 10), effect));
	EXPECT_TRUE(particle::createPersistent(at(vec(0, 0, 10), effect)).expired());
	// The particle made before the switch stays in the list; just the later two were refused. It
	// is also what render_all() has to leave undrawn below.
	EXPECT_EQ(particle::get_particle_count(), 1u);

	const size_t queued = batching_queued_count();
	particle::render_all();
	EXPECT_EQ(batching_queued_count(), queued);

	// Asking for the status must not flip the setting: the bare command on the next line is
	// expected to turn it from off to on.
	EXPECT_NE(test::run_console_command("particles status").find("particles = FALSE"), std::string::npos);
	test::run_console_command("particles");
	EXPECT_EQ(particle::Particles_enabled, 1);
	test::run_console_command("particles false");
	EXPECT_EQ(particle::Particles_enabled, 0);
	EXPECT_NE(test::run_console_command("particles help").find("Usage: particles [bool]"), std::string::npos);
}

TEST_F(ParticlesTest, SpritesBehindTheEyeAreNotDrawnButLasersWithOneEndInFrontAre)
{
	particle::create(at(vec(0, 0, 50), effect));
	particle::create(at(vec(0, 0, -50), effect));
	auto laser = at(vec(0, 0, -50), effect);
	// The laser starts 50 behind the eye and reaches 200 along its velocity, so its other end lies
	// 150 in front.
	laser.length = 200.0f;
	laser.velocity = vec(0, 0, 1);
	particle::create(std::move(laser));
	auto zero = at(vec(0, 0, 50), effect);
	zero.radius = 0.0f;
	// Pushed straight into the list, past create(), so that render_all() itself has to skip the
	// zero radius.
	particle::Particles.push_back(zero);

	const size_t before = batching_queued_count();
	particle::render_all();
	// Two draws: the sprite in front and the laser.
	EXPECT_EQ(batching_queued_count() - before, 2u);
}

// The list owns the particle and the caller holds a weak reference, which is how the caller learns
// that it is gone.
TEST_F(ParticlesTest, PersistentParticlesExpireTheirWeakReferencesWhenRemoved)
{
	auto part = at(vec(0, 0, 10), effect);
	part.max_life = 0.01f;
	part.age = 0.05f;
	auto weak = particle::createPersistent(std::move(part));
	ASSERT_FALSE(weak.expired());
	particle::move_all(0.1f);
	EXPECT_TRUE(weak.expired());
}

TEST_F(ParticlesTest, AttachedParticleDiesWithItsHostAndStartsItsDeathEffect)
{
	auto dying = still_effect("dying");
	// The death effect has to be set before the record is moved into the manager on the next line.
	dying.m_deathEffect = effect;
	const auto dyingHandle = manager().addEffect(std::move(dying));
	obj_init();
	const int objnum = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 10.0f, {}, true);
	ASSERT_GE(objnum, 0);

	auto part = at(vec(0, 0, 10), dyingHandle);
	part.looping = true;
	// The attachment stores the slot number together with the signature, so a slot that has been
	// given to another object no longer matches.
	part.attachment = effects::EffectAttachment(effects::attachment_object{objnum, Objects[objnum].signature});
	particle::create(std::move(part));
	particle::move_all(0.1f);
	EXPECT_EQ(particle::Particles.size(), 1u);

	// The slot is reused by another object.
	Objects[objnum].signature += 1000;
	particle::move_all(0.1f);
	EXPECT_TRUE(particle::Particles.empty());
	// The one source is the death effect, started when the particle was removed.
	EXPECT_EQ(manager().getSourceCount(), 1u);
	obj_init();
}

TEST_F(ParticleTest, MissingLegacyArtIsReported)
{
	// The fire bitmap is dropped and its id set to -1 so that init() has to look for the art
	// again. The rescan below makes the folder notice the deleted file.
	bm_release(particle::Anim_bitmap_id_fire);
	particle::Anim_bitmap_id_fire = -1;
	folder.remove("data/maps/particleexp01.eff");
	folder.rescan();
	try {
		particle::init();
		// Reached if init() returns normally; here a warning is expected to arrive as an
		// exception.
		FAIL() << "no warning";
	} catch (const os::dialogs::WarningException& e) {
		EXPECT_NE(std::string(e.what()).find("Could not load legacy fire particle bitmap (particleexp01)!"),
		          std::string::npos);
	}
	EXPECT_LT(particle::Anim_bitmap_id_fire, 0);
}

} // namespace

namespace {

TEST_F(ParticleTest, LitParticlesAddTheirLightOnlyAtHighLightingDetail)
{
	using Mode = particle::ParticleEffect::LightInformation::LightSourceMode;
	auto glowing = still_effect("glow");
	particle::ParticleEffect::LightInformation light;
	light.light_radius = 20.0f;
	light.intensity = 2.0f;
	light.r = light.g = light.b = 1.0f;
	light.light_source_mode = Mode::AS_PARTICLE;
	glowing.m_light_source = light;
	const auto handle = manager().addEffect(std::move(glowing));
	auto part = at(vec(0, 0, 10), handle);
	// The life has to outlast both moves, or the second would find no particle to light.
	part.max_life = 5.0f;
	particle::create(std::move(part));

	Lights.clear();
	particle::move_all(0.1f);
	// Below the high lighting detail set next, the same particle adds no light.
	EXPECT_TRUE(Lights.empty());

	Detail.lighting = 4;
	particle::move_all(0.1f);
	ASSERT_EQ(Lights.size(), 1u);
	// 20 * 1.25 = 25.
	EXPECT_FLOAT_EQ(Lights[0].rada, 25.0f) << "20 under the default profile's point radius multiplier";
	EXPECT_FALSE(Lights[0].flags & LF_NO_RT_SHADOW);
	Lights.clear();
}

} // namespace
