// Particles and particle sources made from Lua over the particle test's images: the effects the
// older particle kinds share, and the turret host's checks of what a script hands it.

#include "particle/particle_fixture.h"

#include "globalincs/linklist.h"
#include "model/model.h"
#include "model/model_helpers.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleManager.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "ship/ship.h"

#include <lua.hpp>

#include <string>

using namespace scripting::api;

namespace {

// Runs Lua against a particle manager with a script session that is new for each test. A test
// hands engine handles to Lua through global(), runs code on Script_system, and reads results
// through truth() or from the particle lists; script errors collect in errors.
class ScriptParticlesTest : public particletest::ParticleTest {
  protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		// L is fetched after the clear, so it belongs to the session the test runs in.
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
	}
	void TearDown() override
	{
		Script_system.Clear();
		// The recorder is detached after the clear, so errors raised while the session closes
		// still have a live vector to land in, and no pointer to this fixture remains.
		os::dialogs::set_lua_error_recorder(nullptr);
		ParticleTest::TearDown();
	}
	// The push and lua_setglobal balance: the value is popped as it is stored, so the Lua stack
	// ends as it began.
	template <typename T>
	void global(const char* name, T&& value)
	{
		luacpp::convert::pushValue(L, std::forward<T>(value));
		lua_setglobal(L, name);
	}
	// Both the evaluation and the value must be true. A script that fails to run therefore reads
	// as false, just like a false result.
	bool truth(const std::string& expr)
	{
		bool out = false;
		return Script_system.EvalStringWithReturn(expr.c_str(), "|b", &out) && out;
	}

	std::vector<std::string> errors;
	lua_State* L = nullptr;
};

TEST_F(ScriptParticlesTest, OlderKindsShareOneEffectPerBitmapAndDirection)
{
	ASSERT_GE(particle::Anim_bitmap_id_fire, 0);
	// The two placeholders take the particle kind and the reverse flag, so the rows below differ
	// in nothing else.
	const char* const make = "return gr.createPersistentParticle(ba.createVector(0, 0, 50), ba.createVector(0, 0, 0), "
	                         "2, 3, %s, -1, %s)";
	// A row's position is also the index of its particle in Persistent_particles. Rows 0 and 1 are
	// equal, row 2 differs from them only in direction, and rows 3 and 4 change the kind.
	const struct {
		const char* kind;
		const char* reverse;
	} calls[] = {{"PARTICLE_FIRE", "false"}, {"PARTICLE_FIRE", "false"}, {"PARTICLE_FIRE", "true"},
	             {"PARTICLE_SMOKE", "false"}, {"PARTICLE_SMOKE2", "false"}};
	for (const auto& c : calls) {
		char code[256];
		snprintf(code, sizeof(code), make, c.kind, c.reverse);
		ASSERT_TRUE(Script_system.EvalString(code)) << c.kind;
	}
	ASSERT_EQ(particle::Persistent_particles.size(), 5u);
	const auto effect_of = [](size_t i) { return particle::Persistent_particles[i]->parent_effect.handle; };
	EXPECT_EQ(effect_of(0), effect_of(1)) << "the same bitmap and direction share an effect";
	EXPECT_NE(effect_of(0), effect_of(2)) << "the reversed animation is another effect";
	EXPECT_NE(effect_of(0), effect_of(3));
	EXPECT_NE(effect_of(3), effect_of(4));
	const auto& p = *particle::Persistent_particles[0];
	EXPECT_EQ(p.bitmap, particle::Anim_bitmap_id_fire);
	EXPECT_FLOAT_EQ(p.radius, 3.0f) << "the script's radius";
	EXPECT_TRUE(particle::Persistent_particles[2]->reverse);
	EXPECT_TRUE(errors.empty());

	// A manager made afresh holds none of the earlier effects: they are made again.
	particle::Persistent_particles.clear();
	restart_particle_manager();
	// createParticle fills Particles, not the persistent list, so the count is 1 whatever was made
	// above.
	ASSERT_TRUE(Script_system.EvalString("gr.createParticle(ba.createVector(0, 0, 50), ba.createVector(0, 0, 0), 2, 3, "
	                                     "PARTICLE_FIRE)"));
	EXPECT_EQ(particle::Particles.size(), 1u);
}

TEST_F(ScriptParticlesTest, SourcesAreUsableUntilTheNextSourceOrAParticleFrameThatChangedThem)
{
	const ParticleEffectHandle effect = manager().addEffect(still_effect("Spark"));
	obj_init();
	const int objnum = obj_create(OBJ_NONE, -1, 0, nullptr, &vmd_zero_vector, 5.0f, {}, true);
	ASSERT_GE(objnum, 0);
	global("e", l_ParticleEffect.Set(effect));
	global("o", l_Object.Set(object_h(objnum)));
	// A default-constructed handle stands for an effect that does not exist: its name is empty and
	// it creates no source.
	global("none", l_ParticleEffect.Set(ParticleEffectHandle()));
	// The order matters: making second is what turns first stale, while second stays the newest
	// source for the checks below.
	ASSERT_TRUE(Script_system.EvalString(
	    "zero = ba.createVector(0, 0, 0) first = e:createSource() second = e:createSource() "
	    "p = gr.createPersistentParticle(zero, zero, 5, 1, PARTICLE_SMOKE)"));
	EXPECT_TRUE(truth("e:getName() == 'Spark'"));
	EXPECT_TRUE(truth("none:getName() == '' and none:createSource() == nil"));
	EXPECT_FALSE(truth("first:isValid()")) << "a later source makes the first stale";
	EXPECT_FALSE(truth("first:createOnObject(o, zero)"));
	EXPECT_TRUE(truth("second:isValid()"));
	EXPECT_TRUE(truth("second:createOnObject(o, zero)"));
	const size_t sources = manager().getSourceCount();
	EXPECT_EQ(sources, 2u) << "a stale handle leaves its source alone";

	// Each row makes its own source, so no row depends on a handle that an earlier one used up.
	// The two refusals come from an object that is no beam and from a vector passed where an
	// object belongs.
	const struct {
		const char* place;
		bool placed;
	} cases[] = {
	    {"createOnCoordinates(zero, ba.createOrientation(0, 0, 0))", true},
	    {"createOnCoordinates(zero, ba.createOrientation(0, 0, 0), zero, ba.createOrientation(1, 0, 0), false)", true},
	    {"createOnParticle(p)", true},
	    {"createOnBeam(o)", false},
	    {"createOnObject(zero, zero)", false},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(truth(std::string("e:createSource():") + c.place), c.placed) << c.place;
	}
	// kept is the last source made before the frame, so no later source can be the reason it goes
	// stale.
	ASSERT_TRUE(Script_system.EvalString("kept = e:createSource() kept:setNormal(zero) kept:setTriggerRadius(3)"));
	EXPECT_TRUE(truth("kept:isValid()")) << "settings leave the handle usable";
	// The one-time sources spawn and end in the frame: their handles go stale.
	advance_ms(100);
	// The frame time of 0.1 s matches the 100 ms by which the clock was advanced.
	manager().doFrame(0.1f);
	EXPECT_FALSE(truth("kept:isValid()"));
	EXPECT_FALSE(truth("kept:createOnCoordinates(zero, ba.createOrientation(0, 0, 0))"));
	EXPECT_FALSE(particle::Particles.empty()) << "the placed sources spawned";
	// The Lua handles go first, while the sources and objects they name still exist.
	Script_system.Clear();
	manager().clearSources();
	obj_init();
}

// The turret and submodel hosts index the ship's model by submodel number, and the turret host
// takes the firing point modulo the turret's count: both must come from this ship.
TEST_F(ScriptParticlesTest, TurretSourcesNeedATurretOfTheShipsModelAndAFiringPoint)
{
	ParticleEffectHandle effect = manager().addEffect(still_effect("Spark"));
	ASSERT_TRUE(effect.isValid());
	obj_init();
	Ship_info.clear();
	Ship_info.resize(1);
	Ships[0] = ship();
	Ships[0].ship_info_index = 0;
	const int shipObj = obj_create(OBJ_SHIP, -1, 0, nullptr, &vmd_zero_vector, 10.0f, {}, true);
	Ships[0].objnum = shipObj;
	// Two models are installed so that own and foreign can share submodel number 0 and differ in
	// the model id alone.
	const polymodel* pm = model_test::install_mesh_model(4, qmf::box(10.0f));
	const polymodel* other = model_test::install_mesh_model(5, qmf::box(3.0f));
	Ship_info[0].model_num = pm->id;
	Ships[0].model_instance_num = model_create_instance(shipObj, pm->id);
	model_subsystem turret;
	turret.type = SUBSYSTEM_TURRET;
	turret.subobj_num = 0;
	turret.turret_gun_sobj = 0;
	turret.turret_num_firing_points = 2;
	turret.turret_firing_point = {vec(1, 0, 0), vec(2, 0, 0)};
	// turret and ss live on this test's stack but are linked into global ship data, so they must
	// be unlinked before the test returns.
	ship_subsys ss;
	ss.system_info = &turret;
	Ships[0].subsys_list.append(&ss);

	global("e", l_ParticleEffect.Set(effect));
	global("s", l_Ship.Set(object_h(shipObj)));
	global("own", l_Submodel.Set(submodel_h(pm->id, 0)));
	global("foreign", l_Submodel.Set(submodel_h(other->id, 0)));
	// With two firing points, 5 is accepted and wraps to 5 % 2 = 1, while -1 is refused instead of
	// being wrapped. The foreign submodel fails although its number is in range.
	const struct {
		const char* args;
		bool placed;
	} cases[] = {
	    {"s, own, 1", true},      {"s, own, 5", true},      {"s, own, -1", false},
	    {"s, foreign, 0", false}, {"s, own, 0, ba.createOrientation(0, 0, 0), false", true},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(truth(std::string("e:createSource():createOnTurret(") + c.args + ")"), c.placed) << c.args;
	}
	// The call stays the same while one type field changes, so that field alone decides the
	// result; it is put back before the next check.
	turret.type = SUBSYSTEM_ENGINE;
	EXPECT_FALSE(truth("e:createSource():createOnTurret(s, own, 0)")) << "not a turret";
	turret.type = SUBSYSTEM_TURRET;
	Objects[shipObj].type = OBJ_WEAPON;
	EXPECT_FALSE(truth("e:createSource():createOnTurret(s, own, 0)")) << "not a ship";
	Objects[shipObj].type = OBJ_SHIP;
	EXPECT_FALSE(truth("e:createSource():createOnBeam(s)")) << "a ship is no beam";
	EXPECT_TRUE(truth("e:createSource():createOnSubmodel(s, own, ba.createVector(0, 1, 0))"));
	EXPECT_FALSE(truth("e:createSource():createOnSubmodel(s, foreign, ba.createVector(0, 1, 0))"))
	    << "a submodel of another model";
	// The message is evaluated only when the check fails, so front() is not called on an empty
	// vector.
	EXPECT_TRUE(errors.empty()) << errors.front();

	Script_system.Clear();
	manager().clearSources();
	// The instance goes before the models it was built from, and before the ship that holds its
	// number is reset.
	model_delete_instance(Ships[0].model_instance_num);
	model_unload(4, 1);
	model_unload(5, 1);
	list_remove(&ss);
	Ships[0].subsys_list.make_empty();
	Ships[0] = ship();
	Ship_info.clear();
	obj_init();
}

} // namespace
