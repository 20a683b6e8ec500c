/*
 * Parses curve bindings from table text and evaluates them against known game state. The fixture
 * places a ship in global object and ship slots and gives the particle source a host attached to
 * it. A binding runs its input through a curve that returns it unchanged, so an expected output is
 * simply the raw reading. Because the state lives in globals, the fixture puts it back after each
 * test.
 */
#include "particle/ParticleEffect.h"
#include "particle/ParticleVolume.h"

#include "math/curve_test_support.h"

namespace {

// A straight line from (0, 0) to (1024, 1024) returns its input, and the readings used here lie
// inside that range.
const char* const Identity = "(0 0) -- (1024 1024)";

// A host that stands still at the origin but names a real object slot as its parent, which is how
// the ship inputs find their ship.
class AttachedHost : public EffectHost {
  public:
	explicit AttachedHost(int objnum) : m_objnum(objnum) {}
	std::pair<vec3d, matrix> getPositionAndOrientation(bool, float, const std::optional<vec3d>&) const override
	{
		return {vmd_zero_vector, vmd_identity_matrix};
	}
	vec3d getVelocity() const override { return vmd_zero_vector; }
	// Differs on purpose from the zero vector above: an output of 12 shows that the speed came
	// from this method.
	float getVelocityMagnitude() const override { return 12.0f; }
	effects::EffectAttachment getParentAttachment() const override
	{
		return effects::EffectAttachment(effects::attachment_object{m_objnum, 0});
	}

  private:
	int m_objnum;
};

class ParticleCurvesTest : public CurveTest {
  protected:
	void SetUp() override
	{
		CurveTest::SetUp();
		m_detail = Detail;
		// The values are picked for easy fractions: hull 80 of 160 is 0.5, and four shield
		// quadrants of 10 make 40 of 80, also 0.5.
		Objects[Hull].hull_strength = 80.0f;
		Objects[Hull].shield_quadrant = {10.0f, 10.0f, 10.0f, 10.0f};
		Objects[Hull].type = OBJ_SHIP;
		// Links the object to its ship record. Ship inputs go from object to instance to Ships[3],
		// so both ends must be filled.
		Objects[Hull].instance = 3;
		Ships[3].ship_max_hull_strength = 160.0f;
		Ships[3].ship_max_shield_strength = 80.0f;
		Ships[3].engine_recharge_index = 6;
		source.m_host = std::make_unique<AttachedHost>(Hull);
	}

	void TearDown() override
	{
		// Undoes SetUp before the base class cleans up, so that later tests in the same process
		// find no ship in this slot.
		Objects[Hull].hull_strength = 0.0f;
		Objects[Hull].shield_quadrant.clear();
		Objects[Hull].type = OBJ_NONE;
		Objects[Hull].instance = -1;
		Ships[3] = ship{};
		particle::Particles.clear();
		Detail = m_detail;
		CurveTest::TearDown();
	}

	// Binds each input to its own output of the effect's source set, in order.
	void bind_source(const std::vector<std::pair<const char*, const char*>>& bindings)
	{
		// All bindings go into one text and are parsed in one go, one curve block per pair.
		std::string text;
		for (const auto& [input, output] : bindings) {
			text += std::string("$Particle Source Curve:\n+Input: ") + input + "\n+Output: " + output +
			        "\n+Curve: " + Identity + "\n";
		}
		load(text);
		effect.parseCurves();
	}

	float source_output(particle::ParticleEffect::ParticleCurvesOutput output) const
	{
		const vec3d pos = vmd_zero_vector;
		return effect.m_modular_curves.get_output(output, {source, 0, pos});
	}

	// Slot of the host object; the tests change this object directly to alter what the inputs
	// read.
	static constexpr int Hull = 20;
	particle::ParticleSource source;
	particle::ParticleEffect effect;

  private:
	// Copy of the global detail settings, which a test may overwrite.
	detail_levels m_detail{};
};

using PO = particle::ParticleEffect::ParticleCurvesOutput;

} // namespace

TEST_F(ParticleCurvesTest, SourceInputsReadTheHostShip)
{
	bind_source({{"Host Object Hitpoints", "Particle Number Mult"},
	             {"Host Ship Hitpoints Fraction", "Radius Mult"},
	             {"Host Ship Shield Fraction", "Length Mult"},
	             {"Host Ship ETS Engines", "Lifetime Mult"},
	             {"Host Ship Time Until Explosion", "Velocity Noise Mult"},
	             {"Trigger Radius", "Source Duration Mult"},
	             {"Host Velocity", "Velocity Inherit Mult"}});
	EXPECT_FLOAT_EQ(source_output(PO::PARTICLE_NUM_MULT), 80.0f);
	EXPECT_FLOAT_EQ(source_output(PO::RADIUS_MULT), 0.5f);
	EXPECT_FLOAT_EQ(source_output(PO::LENGTH_MULT), 0.5f);
	EXPECT_FLOAT_EQ(source_output(PO::LIFETIME_MULT), 0.5f);
	EXPECT_FLOAT_EQ(source_output(PO::VELOCITY_NOISE_MULT), 1.0f); // not dying: a never stamp, no assertion
	EXPECT_FLOAT_EQ(source_output(PO::SOURCE_DURATION_MULT), 1.0f); // no trigger radius
	EXPECT_FLOAT_EQ(source_output(PO::INHERIT_VELOCITY_MULT), 12.0f);

	Ships[3].final_death_time = _timestamp(500);
	// The stamp lies 500 ms ahead; the tolerance allows for time that passes before the reading.
	EXPECT_NEAR(source_output(PO::VELOCITY_NOISE_MULT), 500.0f, 50.0f);
	// No new binding is needed after this change, since inputs are read afresh at each evaluation.
	source.m_triggerRadius = 7.0f;
	EXPECT_FLOAT_EQ(source_output(PO::SOURCE_DURATION_MULT), 7.0f);

	// Not a ship: the object's own readings stay, every ship reading is 1.
	Objects[Hull].type = OBJ_NONE;
	// Hitpoints come from the object itself, so they do not depend on its type.
	EXPECT_FLOAT_EQ(source_output(PO::PARTICLE_NUM_MULT), 80.0f);
	for (auto output : {PO::RADIUS_MULT, PO::LENGTH_MULT, PO::LIFETIME_MULT, PO::VELOCITY_NOISE_MULT}) {
		EXPECT_FLOAT_EQ(source_output(output), 1.0f);
	}
}

TEST_F(ParticleCurvesTest, UsageScoresDivideByDetail)
{
	bind_source({{"Particle Usage Score", "Particle Number Mult"}, {"Nebula Usage Score", "Radius Mult"}});
	// Six particles give the scores below: 6 / 4 = 1.5 for particle detail 4, and 2.0 at nebula
	// detail 3. A detail of 0 cannot be a divisor and yields 1.
	particle::Particles.resize(6);
	Detail.num_particles = 0;
	Detail.nebula_detail = 3;
	EXPECT_FLOAT_EQ(source_output(PO::PARTICLE_NUM_MULT), 1.0f);
	EXPECT_FLOAT_EQ(source_output(PO::RADIUS_MULT), 2.0f);
	Detail.num_particles = 4;
	EXPECT_FLOAT_EQ(source_output(PO::PARTICLE_NUM_MULT), 1.5f);
}

TEST_F(ParticleCurvesTest, LifetimeNamesAndAliases)
{
	using LO = particle::ParticleEffect::ParticleLifetimeCurvesOutput;
	const auto& def = particle::ParticleEffect::modular_curves_lifetime_definition;
	EXPECT_EQ(def.num_outputs, 12u);
	EXPECT_EQ(def.num_inputs, 18u);
	// Fourteen names lead to twelve outputs, so two names are aliases. "Radius" and "Velocity",
	// used below, reach the same outputs as their "Mult" forms.
	EXPECT_EQ(def.outputs.size(), 14u);
	EXPECT_EQ(def.get_input_idx_by_name("Velocity"), 4u);
	EXPECT_EQ(def.get_input_idx_by_name("Post-Curves Velocity"), 17u);

	load(std::string("$Particle Lifetime Curve:\n+Input: Radius\n+Output: Radius\n+Curve: ") + Identity +
	     "\n$Particle Lifetime Curve:\n+Input: Velocity\n+Output: radius mult\n+Curve: " + Identity +
	     "\n$Particle Lifetime Curve:\n+Input: Lifetime\n+Output: Velocity\n+Curve: " + Identity +
	     "\n$Particle Lifetime Curve:\n+Input: Parent Ship EMP Intensity\n+Output: Anim State\n+Curve: " + Identity +
	     "\n$Particle Lifetime Curve:\n+Input: Post-Curves Velocity\n+Output: Light R Mult\n+Curve: " + Identity +
	     "\n");
	effect.parseCurves();
	particle::particle part;
	part.radius = 2.0f;
	// A 3-4-5 triangle, so the speed is exactly 5.
	part.velocity = vec3d{{{3.0f, 4.0f, 0.0f}}};
	part.age = 1.0f;
	part.max_life = 4.0f;
	part.attachment = effects::EffectAttachment(effects::attachment_object{-1, 0});
	// The second member is the speed after curves have been applied. It is passed in separately,
	// as the particle only holds its own velocity.
	const particle::ParticleEffect::lifetime_host host{part, 9.0f};
	// Two curves feed this output, one through each name, and their results multiply: radius 2
	// times speed 5.
	EXPECT_FLOAT_EQ(effect.m_lifetime_curves.get_output(LO::RADIUS_MULT, host), 2.0f * 5.0f);
	// Lifetime is read as a fraction: age 1 of 4 gives 0.25.
	EXPECT_FLOAT_EQ(effect.m_lifetime_curves.get_output(LO::VELOCITY_MULT, host), 0.25f);
	EXPECT_FLOAT_EQ(effect.m_lifetime_curves.get_output(LO::ANIM_STATE, host), 1.0f); // negative object index
	EXPECT_FLOAT_EQ(effect.m_lifetime_curves.get_output(LO::LIGHT_R_MULT, host), 9.0f);
}

TEST_F(ParticleCurvesTest, VolumesReadTheSpawnedFractionWithFixedRandoms)
{
	const size_t counts[][2] = {
	    {particle::ConeVolume::modular_curve_definition.num_outputs, 4},
	    {particle::LegacyAACuboidVolume::modular_curve_definition.num_outputs, 1},
	    {particle::ModelSurfaceVolume::modular_curve_definition.num_outputs, 3},
	    {particle::PointVolume::modular_curve_definition.num_outputs, 2},
	    {particle::RingVolume::modular_curve_definition.num_outputs, 3},
	    {particle::SpheroidVolume::modular_curve_definition.num_outputs, 5},
	};
	for (const auto& row : counts) {
		EXPECT_EQ(row[0], row[1]);
	}
	EXPECT_EQ(particle::SpheroidVolume::modular_curve_definition.num_inputs, 28u);
	EXPECT_EQ(particle::PointVolume::modular_curve_definition.get_input_idx_by_name("Fraction Particles Spawned"), 27u);

	// The random factor between 1 and 2 divides the input. With the input at 1, the result runs
	// from 1 / 2 = 0.5 to 1 / 1 = 1.
	const std::string text = std::string("$Volume Curve:\n+Input: Fraction Particles Spawned\n+Output: Stretch Mult\n"
	                                     "+Curve: ") +
	                         Identity + "\n+Random Scaling Factor: ( 1 2 )\n";
	particle::SpheroidVolume first;
	load(text);
	first.parse();
	particle::SpheroidVolume second = first;
	// The random draw belongs to the instance. The copy needs a new one, or it would share the
	// first volume's factor and give the same value.
	second.m_modular_curve_instance = second.m_modular_curves.create_instance();

	const vec3d pos = vmd_zero_vector;
	const particle::volume_curve_host host{source, 0, pos, 1.0f};
	using VO = particle::SpheroidVolume::VolumeModularCurveOutput;
	const float v = first.m_modular_curves.get_output(VO::STRETCH, host, &first.m_modular_curve_instance);
	EXPECT_GE(v, 0.5f);
	EXPECT_LE(v, 1.0f);
	// Asking again with the same instance must not draw again.
	EXPECT_EQ(first.m_modular_curves.get_output(VO::STRETCH, host, &first.m_modular_curve_instance), v);
	EXPECT_NE(second.m_modular_curves.get_output(VO::STRETCH, host, &second.m_modular_curve_instance), v);
}
