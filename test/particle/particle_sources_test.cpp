/*
 * Drives the particle manager frame by frame and inspects what it spawns. An effect is registered
 * for a handle, a source is created from the handle, given a host and completed, and doFrame then
 * fills the global particle lists. Further tests call hosts, attachments and volumes directly and
 * compare positions with hand-worked geometry. Several of them fill global ship, weapon, beam and
 * model tables, which they must empty again at their end.
 */
#include "particle/particle_fixture.h"
#include "model/model_helpers.h"

#include <cmath>

#include "object/object.h"
#include "particle/ParticleVolume.h"
#include "particle/hosts/EffectHosts.h"
#include "ship/ship.h"
#include "test_util.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

using namespace particletest;
using PO = particle::ParticleEffect::ParticleCurvesOutput;

namespace {

// Adds a shortcut for starting a source and one for pinning an effect output to a fixed value.
class SourcesTest : public ParticleTest {
  protected:
	// A source of the effect at a fixed point, completed.
	particle::ParticleSource* start(ParticleEffectHandle effect)
	{
		// The manager owns the source. The returned pointer is of use only until a frame ends the
		// source, as happens with one-time effects.
		auto* source = manager().createSource(effect);
		source->setHost(std::make_unique<EffectHostVector>(vec(0, 0, 10), vmd_identity_matrix, vmd_zero_vector));
		source->finishCreation();
		return source;
	}

	// Binds output to a constant curve of that value.
	static void bind_constant(particle::ParticleEffect& effect, PO output, float value)
	{
		// Two keyframes of equal height make the curve flat, so the input it is bound to does not
		// matter.
		Curve curve("constant");
		curve_keyframe a, b;
		a.pos = {0.0f, value};
		a.interp_func = CurveInterpFunction::Constant;
		b.pos = {1.0f, value};
		b.interp_func = CurveInterpFunction::Constant;
		curve.keyframes = {a, b};
		Curves.push_back(curve);
		modular_curves_entry entry;
		// The entry refers to its curve by index in the global table, so the table must keep its
		// order while the effect is in use.
		entry.curve_idx = static_cast<int>(Curves.size()) - 1;
		effect.m_modular_curves.add_curve("Trigger Radius", output, entry);
	}

	void TearDown() override
	{
		// Curves from bind_constant pile up in the global table and would otherwise carry over
		// into the next test.
		Curves.clear();
		ParticleTest::TearDown();
	}
};

TEST_F(SourcesTest, RegistrationRefusesDuplicatesEmptyListsAndOversizedEffects)
{
	const auto first = manager().addEffect(still_effect("Sparks"));
	{
		test::ReportCapture capture;
		// Names match regardless of case. The second registration is reported, yet the caller
		// still gets a usable handle, that of the first effect.
		EXPECT_EQ(manager().addEffect(still_effect("sparks")), first);
		EXPECT_NE(capture.reports().find("Effect with name 'sparks' already exists!"), std::string::npos);
	}
	EXPECT_EQ(manager().getEffectByName("SPARKS"), first);
	EXPECT_FALSE(manager().getEffectByName("").isValid());
	// Unnamed effects are never merged.
	EXPECT_NE(manager().addEffect(still_effect()), manager().addEffect(still_effect()));

	test::ReportCapture capture;
	auto empty = still_effect("empty");
	empty.m_bitmap_list.clear();
	EXPECT_FALSE(manager().addEffect(std::move(empty)).isValid());
	auto negative = still_effect("negative");
	// One bad bitmap among good ones is enough to refuse the effect.
	negative.m_bitmap_list = {m_still, -1};
	EXPECT_FALSE(manager().addEffect(std::move(negative)).isValid());
	// Too many sub-effects for one effect. The list is refused as a whole, so the lookup by name
	// below finds nothing.
	TQX_vector<particle::ParticleEffect> big(65, still_effect("big"));
	EXPECT_FALSE(manager().addEffect(std::move(big)).isValid());
	const auto reports = capture.reports();
	EXPECT_NE(reports.find("Particle effect with name 'negative' contains invalid bitmaps!"), std::string::npos);
	EXPECT_FALSE(manager().getEffectByName("big").isValid());
}

TEST_F(SourcesTest, HalfFrameIntervalSpawnsTwoBatchesWithTheirInterpolation)
{
	auto effect = still_effect("stream");
	effect.m_duration = particle::ParticleEffect::Duration::ALWAYS;
	// Twenty per second means one batch every 50 ms, thus two in a frame of 100 ms.
	effect.m_particlesPerSecond = ::util::UniformFloatRange(20.0f);
	start(manager().addEffect(std::move(effect)));

	// The source is due from its creation and no time has passed since, so the first frame yields
	// a single batch.
	manager().doFrame(0.1f);
	ASSERT_EQ(particle::Particles.size(), 1u);
	// Empties the particle list so that the next count covers the second frame alone; the source
	// lives on in the manager.
	particle::close();

	// The clock decides how many batches are due. The frame time passed to doFrame does not move
	// it, so both have to be set to 100 ms.
	advance_ms(100);
	manager().doFrame(0.1f);
	ASSERT_EQ(particle::Particles.size(), 2u);
	// Ages are interp × frame time: the first batch was due half a frame ago.
	EXPECT_NEAR(particle::Particles[0].age, 0.05f, 1e-5f);
	EXPECT_NEAR(particle::Particles[1].age, 0.0f, 1e-5f);
	// An effect of duration ALWAYS keeps its source after spawning.
	EXPECT_EQ(manager().getSourceCount(), 1u);
}

TEST_F(SourcesTest, FrequencyMultiplierZeroWaitsAnHour)
{
	auto effect = still_effect("slow");
	effect.m_duration = particle::ParticleEffect::Duration::ALWAYS;
	effect.m_particlesPerSecond = ::util::UniformFloatRange(10.0f);
	// A frequency of zero would make the interval infinite, so a wait of 3,600,000 ms takes its
	// place.
	bind_constant(effect, PO::PARTICLE_FREQ_MULT, 0.0f);
	auto* source = start(manager().addEffect(std::move(effect)));

	// The hand-driven clock stands still during the call, which is why the delta can be compared
	// exactly.
	const TIMESTAMP now = _timestamp();
	ASSERT_TRUE(source->process());
	EXPECT_EQ(timestamp_get_delta(now, source->m_timing[0].m_nextCreation), 3'600'000);
}

TEST_F(SourcesTest, OneTimeEffectSpawnsOnceAndTheSourceEnds)
{
	auto effect = still_effect("once");
	// The fraction is cut off and not rounded: 2.9 gives 2 particles.
	effect.m_particleNum = ::util::UniformFloatRange(2.9f);
	auto* source = start(manager().addEffect(std::move(effect)));
	// One flag is set for the effect's single sub-effect.
	EXPECT_EQ(source->m_effect_is_running.count(), 1u);

	manager().doFrame(0.1f);
	EXPECT_EQ(particle::Particles.size(), 2u);
	EXPECT_EQ(manager().getSourceCount(), 0u);
}

TEST_F(SourcesTest, DetailZeroSpawnsNothingAndDistanceThinsTheCount)
{
	auto effect = still_effect("detailed");
	effect.m_affectedByDetail = true;
	effect.m_particleNum = ::util::UniformFloatRange(100.0f);
	const auto handle = manager().addEffect(std::move(effect));
	// Detail 0 turns the spawn count to nothing for an effect that follows the detail setting.
	Detail.num_particles = 0;
	start(handle);
	manager().doFrame(0.1f);
	EXPECT_TRUE(particle::Particles.empty());

	Detail.num_particles = 4;
	start(handle);
	manager().doFrame(0.1f);
	// Detail 4 scales 100 by 1.25. A count of exactly 125 also shows that the source started at
	// detail 0 has ended and adds nothing now.
	EXPECT_EQ(particle::Particles.size(), 125u);
	particle::close();

	auto far = still_effect("far");
	far.m_distanceCulled = 10.0f;
	// Large enough that culling at creation keeps them all.
	far.m_radius = ::util::UniformFloatRange(1000.0f);
	far.m_particleNum = ::util::UniformFloatRange(100.0f);
	auto* source = manager().createSource(manager().addEffect(std::move(far)));
	// The eye sits at the origin, so the source is 2500 away, far beyond the culling distance of
	// 10, and the count drops from 100 to 50.
	source->setHost(std::make_unique<EffectHostVector>(vec(0, 0, 2500), vmd_identity_matrix, vmd_zero_vector));
	source->finishCreation();
	manager().doFrame(0.1f);
	EXPECT_EQ(particle::Particles.size(), 50u);
}

TEST_F(SourcesTest, SourcesMadeDuringTheFrameWaitForTheNext)
{
	auto trail = still_effect("trail");
	trail.m_particleNum = ::util::UniformFloatRange(1.0f);
	// The trail has to be registered first, because the carrier stores its handle.
	const auto trailHandle = manager().addEffect(std::move(trail));
	auto carrier = still_effect("carrier");
	carrier.m_particleTrail = trailHandle;
	carrier.m_particleNum = ::util::UniformFloatRange(3.0f);
	start(manager().addEffect(std::move(carrier)));

	const uint32_t counter = manager().getSourceValidityCounter();
	manager().doFrame(0.1f);
	// Trail-bearing particles are persistent, each with its own source for the next frame.
	EXPECT_EQ(particle::Persistent_particles.size(), 3u);
	EXPECT_TRUE(particle::Particles.empty());
	// The carrier's own source has ended; the three counted here belong to the trails. They
	// spawned nothing yet, as the empty list above shows.
	EXPECT_EQ(manager().getSourceCount(), 3u);
	// The counter must move whenever the set of sources changes as it did here, from one carrier
	// to three trails.
	EXPECT_NE(manager().getSourceValidityCounter(), counter);

	manager().doFrame(0.1f);
	// Now each trail source has run once and left one particle.
	EXPECT_EQ(particle::Particles.size(), 3u);
	manager().clearSources();
	EXPECT_EQ(manager().getSourceCount(), 0u);
}

TEST_F(SourcesTest, SpawnedVelocitiesCombineNoiseOffsetsAndDirectionalScaling)
{
	auto noisy = still_effect("noisy");
	noisy.m_particleNum = ::util::UniformFloatRange(4.0f);
	// The effect shares an immutable copy of the compiled noise program.
	noisy.m_velocityNoise = std::make_shared<const noise::NoiseProgram>(*noise::NoiseProgram::compile("simplex"));
	// A fixed seed makes the sampled noise repeatable from run to run.
	bind_constant(noisy, PO::VELOCITY_NOISE_SEED, 0.37f);
	bind_constant(noisy, PO::VELOCITY_NOISE_MULT, 10.0f);
	start(manager().addEffect(std::move(noisy)));
	manager().doFrame(0.1f);
	ASSERT_EQ(particle::Particles.size(), 4u);
	// The noise is sampled once per event and shared by its particles.
	EXPECT_GT(vm_vec_mag(&particle::Particles[0].velocity), 0.0f);
	for (const auto& part : particle::Particles) {
		// Exact equality is right here, since the particles receive the same computed vector.
		EXPECT_EQ(part.velocity, particle::Particles[0].velocity);
	}
	particle::close();

	// A sideways offset under inverse dot scaling grows a thousandfold.
	auto sideways = still_effect("sideways");
	sideways.m_manual_velocity_offset = vec(1, 0, 0);
	sideways.m_velocity_directional_scaling = particle::ParticleEffect::VelocityScaling::DOT_INVERSE;
	start(manager().addEffect(std::move(sideways)));
	manager().doFrame(0.1f);
	ASSERT_EQ(particle::Particles.size(), 1u);
	// The offset is at right angles to forward, so its dot product is 0 and cannot be divided by.
	// The factor of 1000 corresponds to a lower limit of 0.001.
	EXPECT_NEAR(particle::Particles[0].velocity.xyz.x, 1000.0f, 0.01f);
	EXPECT_NEAR(particle::Particles[0].pos.xyz.z, 10.0f, 1e-4f);
}

TEST_F(SourcesTest, TurretFiringPointWrapsAndBeamMultiplierFollowsItsLength)
{
	obj_init();
	Ship_info.clear();
	Ship_info.resize(1);
	Ships[0] = ship();
	Ships[0].ship_info_index = 0;
	// The third argument is the instance, here Ships[0]. The next line sets the link back from
	// ship to object.
	const int shipObj = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 10.0f, {}, true);
	Ships[0].objnum = shipObj;
	// Turret points are carried through the ship's model, so the ship needs one.
	const polymodel* pm = model_test::install_mesh_model(4, qmf::box(10.0f));
	Ship_info[0].model_num = pm->id;
	Ships[0].model_instance_num = model_create_instance(shipObj, pm->id);
	model_subsystem turret;
	turret.subobj_num = 2;
	turret.turret_gun_sobj = 0;
	turret.turret_num_firing_points = 3;
	turret.turret_firing_point = {vec(1, 0, 0), vec(2, 0, 0), vec(3, 0, 0)};
	ship_subsys ss;
	ss.system_info = &turret;
	// The list links to a local variable, so the entry must be unlinked before this test returns.
	Ships[0].subsys_list.append(&ss);

	const EffectHostTurret host(&Objects[shipObj], 2, 7);
	ASSERT_TRUE(host.isValid());
	// Firing point 7 wraps around the three points: 7 % 3 = 1, the second point, whose x is 2.
	EXPECT_FLOAT_EQ(host.getPositionAndOrientation(false, 0.0f, std::nullopt).first.xyz.x, 2.0f);
	turret.turret_num_firing_points = 0;
	// The wrap needs at least one point. The host reads the turret live, so the same host turns
	// invalid without being rebuilt.
	EXPECT_FALSE(host.isValid());

	Beams[0] = beam();
	// Longer than the distance to the last shot on purpose: a multiplier of 3.0 would mean that
	// the range was used in place of the real length.
	Beams[0].range = 3000.0f;
	Beams[0].last_shot = vec(0, 0, 2500);
	const int beamObj = obj_create(OBJ_BEAM, shipObj, 0, nullptr, &vmd_zero_vector, 1.0f, {}, true);
	const EffectHostBeam beamHost(&Objects[beamObj]);
	ASSERT_TRUE(beamHost.isValid());
	// One per 1000 units of beam: 2500 / 1000 = 2.5.
	EXPECT_FLOAT_EQ(beamHost.getParticleMultiplier(), 2.5f);
	// The host picks a random point along the beam at each call, so many calls are needed to test
	// the bounds. The upper one has a little slack for rounding.
	for (int i = 0; i < 200; ++i) {
		const float z = beamHost.getPositionAndOrientation(false, 0.0f, std::nullopt).first.xyz.z;
		EXPECT_GE(z, 0.0f);
		EXPECT_LE(z, 2500.01f);
	}
	Beams[0].range = 0.0f;
	EXPECT_FALSE(beamHost.isValid());

	// The model instance goes before the model it was made from.
	model_delete_instance(Ships[0].model_instance_num);
	model_unload(4, 1);
	// Takes the local subsystem out of the global ship's list while it still exists.
	list_remove(&ss);
	Ships[0].subsys_list.make_empty();
	Ships[0] = ship();
	Beams[0] = beam();
	Ship_info.clear();
	obj_init();
}

TEST_F(SourcesTest, PersistentSpawningReturnsEveryParticleInOrder)
{
	auto effect = still_effect("scripted");
	effect.m_particleNum = ::util::UniformFloatRange(3.0f);
	effect.m_manual_velocity_offset = vec(0, 0, 1);
	const auto handle = manager().addEffect(std::move(effect));
	auto* source = start(handle);
	const auto& record = manager().getEffect(handle)[0];
	// Spawns directly, without a frame, and hands back weak pointers; the global list holds the
	// particles alive.
	const auto made = record.processSourcePersistent(0.0f, *source, 0, vmd_zero_vector, {}, -1.0f, 1.0f, 1.0f);
	ASSERT_EQ(made.size(), 3u);
	for (size_t i = 0; i < made.size(); ++i) {
		EXPECT_EQ(made[i].lock(), particle::Persistent_particles[i]);
	}
	EXPECT_TRUE(particle::Particles.empty());
}

TEST_F(SourcesTest, AttachmentsConvertThroughTheirParentUntilItIsGone)
{
	obj_init();
	matrix turned;
	const vec3d right = vec(1, 0, 0);
	// Turns the object so that its forward axis is world +x. A local (0, 0, 2) therefore becomes a
	// shift of 2 along x.
	vm_vector_2_matrix_norm(&turned, &right);
	const int objnum = obj_create(OBJ_SHIP, -1, 0, &turned, &vmd_zero_vector, 10.0f, {}, true);
	Objects[objnum].pos = vec(0, 0, 100);
	// The last position differs so that interpolation shows: halfway between 100 and 90 is z = 95.
	Objects[objnum].last_pos = vec(0, 0, 90);
	// The signature is stored next to the slot number, so an object that later takes over the slot
	// can be told apart.
	const effects::EffectAttachment onObject(effects::attachment_object{objnum, Objects[objnum].signature});

	const vec3d ahead = vec(0, 0, 2);
	const vec3d world = onObject.local_pos_to_global(ahead, 0.5f);
	EXPECT_NEAR(world.xyz.x, 2.0f, 1e-4f);
	EXPECT_NEAR(world.xyz.z, 95.0f, 1e-4f);
	// Both directions must use the same interpolation, here 0, for the round trip to return the
	// starting point.
	const vec3d back = onObject.global_pos_to_local(onObject.local_pos_to_global(ahead, 0.0f));
	EXPECT_NEAR(back.xyz.z, 2.0f, 1e-4f);
	EXPECT_TRUE(onObject.is_valid());
	EXPECT_TRUE(onObject.extract_object().has_value());

	// A particle that carries its own position: its frame sits there, oriented like its parent.
	auto carrier = still_effect("carrier");
	carrier.m_parent_is_transitive = false;
	const auto carrierHandle = manager().addEffect(std::move(carrier));
	// The position is local to the attached object, so in the world this particle sits at x = 2.
	auto part = at(vec(0, 0, 2), carrierHandle);
	part.attachment = onObject;
	auto weak = particle::createPersistent(std::move(part));
	ASSERT_FALSE(weak.expired());
	const effects::EffectAttachment onParticle(effects::attachment_particle{weak});
	const auto [framePos, frameOrient] = onParticle.get_frame(0.0f);
	EXPECT_NEAR(framePos.xyz.x, 2.0f, 1e-4f);
	// The particle has no orientation of its own to give, so forward is the object's, along +x.
	EXPECT_NEAR(frameOrient.vec.fvec.xyz.x, 1.0f, 1e-5f);

	// Destroys the persistent particle, which expires the weak pointer held by the attachment.
	particle::close();
	EXPECT_FALSE(onParticle.is_valid());
	const vec3d same = onParticle.local_pos_to_global(ahead, 0.0f);
	// Without a parent the position comes back unchanged, and the frame below falls back to the
	// origin.
	EXPECT_EQ(same, ahead);
	const auto [gonePos, goneOrient] = onParticle.get_frame(0.0f);
	EXPECT_EQ(gonePos, vmd_zero_vector);
	obj_init();
}

TEST_F(SourcesTest, VectorHostCarriesTheTabledOffsetAlongItsOrientation)
{
	matrix turned;
	const vec3d right = vec(1, 0, 0);
	vm_vector_2_matrix_norm(&turned, &right);
	const EffectHostVector host(vec(5, 0, 0), turned, vmd_zero_vector);
	// The offset is given in local axes. Its 10 along forward lands on world +x and adds to the
	// host's 5, giving 15.
	const auto [pos, orient] = host.getPositionAndOrientation(false, 0.0f, vec(0, 0, 10));
	EXPECT_NEAR(pos.xyz.x, 15.0f, 1e-4f);
	EXPECT_NEAR(pos.xyz.z, 0.0f, 1e-4f);
	EXPECT_NEAR(orient.vec.fvec.xyz.x, 1.0f, 1e-5f);
}

// Samples of each volume kind against their geometric bounds.
TEST_F(SourcesTest, VolumeSamplesStayWithinTheirShapes)
{
	particle::ParticleSource source;
	const vec3d origin = vmd_zero_vector;
	const particle::ParticleVolume::source_host input(source, 0, origin);
	const EffectHostVector host(origin, vmd_identity_matrix, vmd_zero_vector);
	matrix orient;
	const vec3d dir = vec(0, 1, 0);
	// Forward is world +y in these cases, so the checks look at y for the axis and at x and z for
	// the plane across it.
	vm_vector_2_matrix_norm(&orient, &dir);

	struct Case {
		const char* name;
		std::shared_ptr<particle::ParticleVolume> volume;
		std::function<void(const vec3d&)> check;
	};
	auto offset = std::make_shared<particle::PointVolume>();
	// Local forward, hence y = 10 in the check further down.
	offset->posOffset = vec(0, 0, 10);
	const std::vector<Case> cases = {
	    {"default cone is the forward axis", std::make_shared<particle::ConeVolume>(),
	     [](const vec3d& p) { EXPECT_NEAR(p.xyz.y, 1.0f, 1e-5f); }},
	    {"ring on edge", std::make_shared<particle::RingVolume>(5.0f, true),
	     [](const vec3d& p) {
		     EXPECT_NEAR(vm_vec_mag(&p), 5.0f, 1e-3f);
		     // A ring lies across the forward axis, so its points have no y part.
		     EXPECT_NEAR(p.xyz.y, 0.0f, 1e-4f);
	     }},
	    {"ring inside", std::make_shared<particle::RingVolume>(5.0f, false),
	     [](const vec3d& p) { EXPECT_LE(vm_vec_mag(&p), 5.0f + 1e-3f); }},
	    {"spheroid bias 0 on its surface", std::make_shared<particle::SpheroidVolume>(0.0f, 1.0f, 1.0f),
	     [](const vec3d& p) { EXPECT_NEAR(vm_vec_mag(&p), 1.0f, 1e-4f); }},
	    {"spheroid stretched along forward", std::make_shared<particle::SpheroidVolume>(1.0f, 2.0f, 1.0f),
	     [](const vec3d& p) {
		     // Stretch 2 applies along forward only; across it the radius remains 1.
		     EXPECT_LE(std::abs(p.xyz.y), 2.0f + 1e-4f);
		     EXPECT_LE(std::hypot(p.xyz.x, p.xyz.z), 1.0f + 1e-4f);
	     }},
	    {"point with offset", offset, [](const vec3d& p) { EXPECT_NEAR(p.xyz.y, 10.0f, 1e-4f); }},
	    {"legacy cuboid without variance", std::make_shared<particle::LegacyAACuboidVolume>(0.0f, 3.0f, false),
	     [](const vec3d& p) { EXPECT_NEAR(p.xyz.y, 3.0f, 1e-5f); }},
	};
	for (const auto& c : cases) {
		// Names the shape in a failure message, as the lambdas are shared by one loop.
		SCOPED_TRACE(c.name);
		for (int i = 0; i < 300; ++i) {
			c.check(c.volume->sampleRandomPoint(orient, input, 0.0f, host));
		}
	}

	// A ring filled uniformly puts about a quarter of its points within half its radius.
	const particle::RingVolume disc(5.0f, false);
	int inner = 0;
	for (int i = 0; i < 4000; ++i) {
		const vec3d p = disc.sampleRandomPoint(orient, input, 0.0f, host);
		inner += vm_vec_mag(&p) < 2.5f ? 1 : 0;
	}
	// Area grows with the square of the radius, so (2.5 / 5)² = 0.25, or about 1000 of 4000
	// points. The tolerance of 0.03 allows 120 points either way, over four standard deviations.
	EXPECT_NEAR(inner / 4000.0, 0.25, 0.03);
}

// A model of three one-vertex submodels, the last two a detail level and a damaged form, so a
// surface sample can only come from the first; its one thruster glow point sits behind it.
polymodel* install_surface_model(int slot)
{
	// Ownership passes to the global model table at the end of this function, and the caller has
	// to release the slot with model_unload.
	auto* pm = new polymodel();
	pm->id = slot;
	std::snprintf(pm->filename, sizeof(pm->filename), "surface%d.qmf", slot);
	pm->n_models = 3;
	pm->submodel.reset(3);
	// Distinct x values tell from a sample alone which submodel it came from.
	const float xs[] = {10.0f, 20.0f, 30.0f};
	for (int i = 0; i < 3; ++i) {
		bsp_info& sm = pm->submodel[static_cast<size_t>(i)];
		std::snprintf(sm.name, sizeof(sm.name), "part%d", i);
		sm.buffer.model_list = std::make_shared<poly_list>();
		sm.buffer.model_list->allocate(1);
		sm.buffer.model_list->n_verts = 1;
		sm.buffer.model_list->vert[0].world = vm_vec_new(xs[i], 0.0f, 0.0f);
	}
	pm->submodel[1].flags.set(Model::Submodel_flags::Is_lod);
	pm->submodel[2].flags.set(Model::Submodel_flags::Is_damaged);
	pm->n_thrusters = 1;
	pm->thrusters.reset(1);
	pm->thrusters[0].num_points = 1;
	pm->thrusters[0].points.reset(1);
	// Three units behind the centre, the spot where a missile is expected to emit.
	pm->thrusters[0].points[0].pnt = vm_vec_new(0.0f, 0.0f, -3.0f);
	Polygon_models[slot] = pm;
	return pm;
}

TEST_F(SourcesTest, SurfaceSamplesComeFromLiveSubmodelVerticesAndMissilesEmitAtTheirEngine)
{
	obj_init();
	const polymodel* pm = install_surface_model(5);
	Ship_info.clear();
	Ship_info.resize(1);
	Ship_info[0].model_num = pm->id;
	Ships[0] = ship();
	Ships[0].ship_info_index = 0;
	const int shipObj = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 10.0f, {}, true);
	Ships[0].objnum = shipObj;

	particle::ParticleSource source;
	const particle::ParticleVolume::source_host input(source, 0, vmd_zero_vector);
	const particle::ModelSurfaceVolume volume;
	const EffectHostObject onShip(&Objects[shipObj], vmd_zero_vector);
	for (int i = 0; i < 50; ++i) {
		const vec3d p = volume.sampleRandomPoint(vmd_identity_matrix, input, 0.0f, onShip);
		// Only submodel 0 has its vertex at x = 10; the other two would give 20 or 30.
		ASSERT_FLOAT_EQ(p.xyz.x, 10.0f) << "detail levels and damaged forms are no surface";
	}
	// This host stands for a bare position with no object behind it, so the sample falls back to
	// zero and not to the host's own position.
	const EffectHostVector free(vm_vec_new(1.0f, 2.0f, 3.0f), vmd_identity_matrix, vmd_zero_vector);
	const vec3d none = volume.sampleRandomPoint(vmd_identity_matrix, input, 0.0f, free);
	EXPECT_FLOAT_EQ(vm_vec_mag(&none), 0.0f) << "no object, no surface";

	Weapon_info.assign(2, weapon_info());
	Weapon_info[0].subtype = WP_MISSILE;
	Weapon_info[1].subtype = WP_LASER;
	// A missile without an offset emits at its thruster point, a missile with a tabled offset
	// keeps that offset, and a laser stays at its centre although it uses the same model.
	const struct {
		int weapon_class;
		vec3d offset;
		vec3d expected;
	} cases[] = {
	    {0, vmd_zero_vector, vm_vec_new(0.0f, 0.0f, -3.0f)},
	    {0, vm_vec_new(0.0f, 1.0f, 0.0f), vm_vec_new(0.0f, 1.0f, 0.0f)},
	    {1, vmd_zero_vector, vmd_zero_vector},
	};
	for (const auto& c : cases) {
		Weapon_info[static_cast<size_t>(c.weapon_class)].model_num = pm->id;
		// The cases reuse weapon slot 0 but create a new object each; obj_init at the end clears
		// them all.
		Weapons[0] = weapon();
		Weapons[0].weapon_info_index = c.weapon_class;
		const int weaponObj = obj_create(OBJ_WEAPON, shipObj, 0, nullptr, &vmd_zero_vector, 1.0f, {}, true);
		EffectHostObject host(&Objects[weaponObj], c.offset);
		host.setupProcessing();
		const vec3d at = host.getPositionAndOrientation(true, 0.0f, std::nullopt).first;
		EXPECT_NEAR(vm_vec_dist(&at, &c.expected), 0.0f, 1e-5f) << c.weapon_class;
	}

	// Weapon and class records that point at the model are reset before the model is unloaded.
	Weapons[0] = weapon();
	Weapon_info.clear();
	model_unload(5, 1);
	Ships[0] = ship();
	Ship_info.clear();
	obj_init();
}

} // namespace
