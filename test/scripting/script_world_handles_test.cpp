// Script handles of the world objects beside ships (beams, fireballs, debris, asteroids, props),
// the paths of ship subsystems and script electric arcs, over the ship test's fighters.

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "executor/executor.h"
#include "fireball/fireballs.h"
#include "iff_defs/iff_defs.h"
#include "mod_table/mod_table.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "prop/prop.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/beam.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/prop.h"
#include "scripting/render_hooks.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "ship/ship_instance_fixture.h"
#include "weapon/beam.h"
#include "weapon/weapon_frame.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace scripting;

namespace {

// Index of the beam weapon in the three-entry Weapon_info table that SetUp builds. It is the last
// entry, so Beam_class + 1 is the first index past the table, which the class refusal test relies
// on.
constexpr int Beam_class = 2;

// Fixture that puts handles into Lua globals and then works from both sides: a snippet run through
// run() writes through the handle and the test reads the engine struct, or the test changes the
// struct and str() reads it back through the handle. Most objects are filled in by hand in the
// engine tables, so no weapon, fireball or asteroid tables have to be read.
class ScriptWorldHandlesTest : public ShipInstanceTest {
  protected:
	// The base fixture goes first because the ship class it sets up is extended here. The script
	// state is cleared before the error recorder is attached and before L is fetched, so errors
	// holds messages of the test itself and L is the session its snippets run in.
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// The order counts: the path test addresses Engines as subsystem 0 and radar as subsystem
		// 1 of this class.
		add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "Engines", 50.0f);
		add_subsystem(Ship_info[0], SUBSYSTEM_UNKNOWN, "radar", 20.0f);
		weapon_level_init();
		beam_level_init();
		debris_init();
		reset_fireballs();
		iff_init();
		Weapon_info.resize(3);
		set_weapon(Beam_class, "Beam", WP_BEAM);
		weapon_info& w = Weapon_info[Beam_class];
		w.wi_flags.set(Weapon::Info_Flags::Beam);
		w.b_info.beam_type = BeamType::DIRECT_FIRE;
		w.b_info.beam_life = 3.0f;
		w.b_info.range = 1000.0f;
		w.b_info.beam_num_sections = 1;
		w.b_info.sections[0].width = 1.0f;
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
	}
	// The script state goes before the objects its handles and hooks refer to. The frame executor
	// is then run once, so a beam removal still queued by a test is finished before the beam
	// tables close and cannot reach the next test.
	void TearDown() override
	{
		Lua_API_returns_nil_instead_of_invalid_object = false;
		Script_system.Clear();
		executor::OnFrameExecutor->process();
		beam_level_close();
		Player_obj = nullptr;
		obj_delete_all();
		reset_fireballs();
		Props.clear();
		Prop_info.clear();
		Asteroid_info.clear();
		Asteroids[0] = asteroid();
		iff_close();
		// The recorder points at a member of this fixture, so it has to be detached before the
		// fixture is destroyed.
		os::dialogs::set_lua_error_recorder(nullptr);
		ShipInstanceTest::TearDown();
		debris_init();
	}

	// Freed fireball slots are kept for reuse: the list starts afresh, without reading tables.
	static void reset_fireballs()
	{
		// With the flag forced on, fireball_init takes its already loaded route; the saved value
		// is put back so the real load state is not lost. Starting from an empty list is what lets
		// the fireball test find its first fireball in Fireballs[0].
		const bool inited = fireballs_inited;
		fireballs_inited = true;
		fireball_init();
		fireballs_inited = inited;
	}

	// pushValue leaves one value on the Lua stack and lua_setglobal pops it, so the stack depth is
	// the same afterwards.
	void global(const char* name, const luacpp::LuaValue& value)
	{
		value.pushValue(L);
		lua_setglobal(L, name);
	}
	// Wraps an engine object in the handle type given and stores it under a global name. A null
	// object gives a default object_h, so a script can also be handed an empty handle.
	template <typename T>
	void handle_global(const char* name, const scripting::ade_obj<object_h>& type, const T* objp)
	{
		ade_set_args(L, "o", type.Set(objp != nullptr ? object_h(objp) : object_h()));
		lua_setglobal(L, name);
	}
	void ship_global(const char* name, const object* objp) { global(name, ship_handle_value(L, objp)); }
	// The result tells whether the chunk could be run, not whether the API was content: the
	// refused arc tables below report an error to the recorder while this still returns true.
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Counts the recorded messages that contain the text; a message counts once however often the
	// text occurs in it.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// Holds bare pointers, so the strings have to live until check_all returns. A temporary
	// std::string written inside the call does, since it lasts to the end of the full expression.
	struct expect {
		const char* expr;
		const char* want;
	};
	// Cases run in the order given and in one Lua session, so a case that assigns something is
	// seen by the cases after it. A failure prints the expression and the rest still run.
	void check_all(std::initializer_list<expect> cases)
	{
		for (const auto& c : cases) {
			EXPECT_EQ(str(c.expr), c.want) << c.expr;
		}
	}

	// Fires a beam without a shooter between two fixed world points; both target positions are
	// equal, so the shot does not sweep. The reference is to a slot of Beams and says nothing
	// about which beam is in it once this one has been deleted.
	static beam& fire_beam(const vec3d& from, const vec3d& to)
	{
		beam_fire_info fi;
		fi.beam_info_index = Beam_class;
		fi.fire_method = BEAM_FIRE_FLOATING;
		fi.bfi_flags = BFI_FLAG_FLOATING | BFI_FLAG_AT_COORDS;
		fi.starting_pos = from;
		fi.target_pos1 = fi.target_pos2 = to;
		const int objnum = beam_fire(&fi);
		EXPECT_GE(objnum, 0);
		// New objects wait on a separate created list; merging it here lets the next walk over the
		// objects reach the beam.
		obj_merge_created_list();
		return Beams[Objects[objnum].instance];
	}
	static object* object_of_beam(const beam& b) { return &Objects[b.objnum]; }

	// Appends a fireball and links it both ways: the slot number becomes the object's instance and
	// the object number is written back into the fireball. This avoids the normal creation route,
	// which would need fireball classes.
	static object* make_fireball(int render_type)
	{
		fireball fb;
		fb.fireball_render_type = render_type;
		fb.total_time = 2.0f;
		Fireballs.push_back(fb);
		const int slot = static_cast<int>(Fireballs.size()) - 1;
		const int objnum = obj_create(OBJ_FIREBALL, -1, slot, nullptr, &vmd_zero_vector, 5.0f, {}, true);
		Fireballs.back().objnum = objnum;
		obj_merge_created_list();
		return &Objects[objnum];
	}

	std::vector<std::string> errors;
	lua_State* L = nullptr;
};

// ---- Beams ---------------------------------------------------------------------------------------

TEST_F(ScriptWorldHandlesTest, BeamLinksKeepTheirSignatureRules)
{
	object* a = create(0, "Alpha", vm_vec_new(0, 0, 100));
	object* b = create(0, "Beta", vm_vec_new(0, 50, 100));
	obj_merge_created_list();
	beam& bm = fire_beam(vmd_zero_vector, vm_vec_new(0, 0, 100));
	handle_global("bm", api::l_Beam, object_of_beam(bm));
	ship_global("a", a);
	ship_global("b", b);

	ASSERT_TRUE(run("bm.Target = a"));
	EXPECT_EQ(bm.target, a);
	EXPECT_EQ(bm.target_sig, a->signature);
	// Assigning a subsystem moves the whole link: the target goes from a to b, the signature
	// becomes b's and the subsystem is stored. A second subsystem of b, assigned below, is then
	// ignored because the signature already matches.
	ASSERT_TRUE(run("bm.TargetSubsystem = b['radar']"));
	EXPECT_EQ(bm.target, b);
	EXPECT_EQ(bm.target_sig, b->signature);
	ship_subsys* radar = bm.target_subsys;
	ASSERT_NE(radar, nullptr);
	ASSERT_TRUE(run("bm.TargetSubsystem = b['Engines']"));
	EXPECT_EQ(bm.target_subsys, radar) << "the ship already targeted keeps its subsystem";
	ASSERT_TRUE(run("bm.TargetSubsystem = nil"));
	EXPECT_EQ(bm.target, nullptr);
	EXPECT_EQ(bm.target_subsys, nullptr);
	EXPECT_EQ(bm.target_sig, b->signature) << "clearing the subsystem keeps the signature";
	// The setter compares signatures, not pointers. The cleared subsystem left b's signature
	// behind, so this looks like no change and the target stays null; writing nil to Target, as
	// done next, brings the signature to 0.
	ASSERT_TRUE(run("bm.Target = b"));
	EXPECT_EQ(bm.target, nullptr) << "the same signature changes nothing";
	ASSERT_TRUE(run("bm.Target = nil"));
	EXPECT_EQ(bm.target_sig, 0);

	// The two parent setters differ from the target setters: the subsystem moves objp to b, but
	// sig remains that of a, so pointer and signature now come from different ships. Writing nil
	// to ParentShip resets both.
	ASSERT_TRUE(run("bm.ParentShip = a; bm.ParentSubsystem = b['radar']"));
	EXPECT_EQ(bm.objp, b);
	EXPECT_EQ(bm.sig, a->signature) << "a parent subsystem leaves the parent signature";
	ASSERT_TRUE(run("bm.ParentShip = nil"));
	EXPECT_EQ(bm.objp, nullptr);
	EXPECT_EQ(bm.sig, 0);

	bm.team = 1;
	// Nil is ignored by these two setters: the team is still 1 at the end of the test and the
	// class still reads as Beam.
	ASSERT_TRUE(run("bm.Team = nil; bm.Class = nil"));
	check_all({
		{"bm.Class.Name", "Beam"},
		{"bm.Target:isValid()", "false"},
		{"bm.LastShot.z", "100"},
		{"bm.ParentShip:isValid()", "false"},
		{"bm.ParentSubsystem:isValid()", "false"},
	});
	ASSERT_TRUE(run("bm.LastStart = ba.createVector(1, 2, 3)"));
	EXPECT_EQ(bm.last_start.xyz.y, 2.0f);
	EXPECT_EQ(bm.team, 1);
}

TEST_F(ScriptWorldHandlesTest, BeamTeamAndClassRefuseIndicesPastTheirTables)
{
	beam& bm = fire_beam(vmd_zero_vector, vm_vec_new(0, 0, 100));
	handle_global("bm", api::l_Beam, object_of_beam(bm));
	const int teams = static_cast<int>(Iff_info.size());
	// The cases build on one another: kept is the last value accepted so far. Team 1 is taken, the
	// table size and -1 are refused and leave 1, the last valid index is taken, and 40 past the
	// end leaves that one in place.
	const struct {
		int team;
		int kept;
	} team_cases[] = {{1, 1}, {teams, 1}, {-1, 1}, {teams - 1, teams - 1}, {teams + 40, teams - 1}};
	for (const auto& c : team_cases) {
		ade_set_args(L, "o", api::l_Team.Set(c.team));
		lua_setglobal(L, "t");
		ASSERT_TRUE(run("bm.Team = t"));
		EXPECT_EQ(bm.team, c.kept) << c.team;
	}
	// Same scheme for a table of three classes: 0 is taken, 3 and -1 leave 0, 1 is taken, and
	// Beam_class + 1, again 3, leaves 1.
	const struct {
		int cls;
		int kept;
	} class_cases[] = {{0, 0}, {3, 0}, {-1, 0}, {1, 1}, {Beam_class + 1, 1}};
	for (const auto& c : class_cases) {
		ade_set_args(L, "o", api::l_Weaponclass.Set(c.cls));
		lua_setglobal(L, "c");
		ASSERT_TRUE(run("bm.Class = c"));
		EXPECT_EQ(bm.weapon_info_index, c.kept) << c.cls;
	}
}

// Slots above this frame's count hold touches of earlier frames and their objects.
TEST_F(ScriptWorldHandlesTest, BeamCollisionsAboveThisFramesCountGiveTheErrorValue)
{
	object* a = create(0, "Alpha", vm_vec_new(0, 0, 50));
	object* old = create(0, "Old", vm_vec_new(0, 0, 80));
	obj_merge_created_list();
	beam& bm = fire_beam(vmd_zero_vector, vm_vec_new(0, 0, 100));
	// Scripts count collisions from 1, so slot 0 is collision 1. Slot 1 is filled as well but lies
	// above the count of 1, which makes it a leftover that collision 2 must not show.
	bm.f_collisions[0].c_objnum = OBJ_INDEX(a);
	bm.f_collisions[0].cinfo.hit_point_world = vm_vec_new(0, 0, 45);
	bm.f_collisions[0].cinfo.hit_dist = 45.0f;
	bm.f_collisions[0].is_exit_collision = true;
	bm.f_collisions[1].c_objnum = OBJ_INDEX(old);
	bm.f_collisions[1].cinfo.hit_point_world = vm_vec_new(0, 0, 75);
	bm.f_collision_count = 1;
	handle_global("bm", api::l_Beam, object_of_beam(bm));
	// Each getter has its own error value: a zero vector, an invalid object, nil, or invalid
	// collision information. Index 0, index 11 and the leftover slot are all treated alike.
	check_all({
		{"bm:getCollisionCount()", "1"},
		{"bm:getCollisionPosition(1).z", "45"},
		{"bm:getCollisionObject(1).Name", "Alpha"},
		{"bm:isExitCollision(1)", "true"},
		{"bm:getCollisionInformation(1):isValid()", "true"},
		{"bm:getCollisionPosition(2).z", "0"},
		{"bm:getCollisionObject(2):isValid()", "false"},
		{"bm:isExitCollision(2) == nil", "true"},
		{"bm:getCollisionInformation(2):isValid()", "false"},
		{"bm:getCollisionPosition(0).z", "0"},
		{"bm:getCollisionPosition(11).z", "0"},
		{"bm:getCollisionObject(11):isValid()", "false"},
		{"bm:isExitCollision(0) == nil", "true"},
	});
	// Raising the count alone makes the same slot readable, which proves that the count decides
	// and not what the slot contains.
	bm.f_collision_count = 2;
	EXPECT_EQ(str("bm:getCollisionObject(2).Name"), "Old");
}

TEST_F(ScriptWorldHandlesTest, BeamVanishesAtOnceOutsideAWalkAndAfterItInside)
{
	object* a = create(0, "Alpha", vm_vec_new(0, 0, 50));
	obj_merge_created_list();
	beam& first = fire_beam(vmd_zero_vector, vm_vec_new(0, 0, 100));
	handle_global("b1", api::l_Beam, object_of_beam(first));
	// No object walk is running, so the beam is deleted inside the call. The handle survives as an
	// invalid one, whose second vanish returns false instead of touching the slot again.
	EXPECT_EQ(str("b1:vanish()"), "true");
	EXPECT_EQ(Beam_count, 0);
	check_all({{"b1:isValid()", "false"}, {"b1:vanish()", "false"}, {"b1.LastShot.z", "0"}, {"b1:getCollisionCount() == nil", "true"}});

	beam& second = fire_beam(vmd_zero_vector, vm_vec_new(0, 0, 100));
	handle_global("b2", api::l_Beam, object_of_beam(second));
	ship_global("a", a);
	// The hook runs while obj_move_all is walking the objects. The check on gone keeps the result
	// of the first vanish call, so a later run of the hook could not overwrite it.
	ASSERT_TRUE(run("gone = nil; a:addPreMoveHook(function(o) if gone == nil then gone = b2:vanish() end end)"));
	obj_move_all(0.01f);
	EXPECT_EQ(str("gone"), "true");
	EXPECT_EQ(Beam_count, 1) << "the walk goes on over a beam that is still linked";
	EXPECT_EQ(str("b2:isValid()"), "true");
	// The removal was queued on the frame executor during the walk, and this is where the beam
	// really goes.
	executor::OnFrameExecutor->process();
	EXPECT_EQ(Beam_count, 0);
	EXPECT_EQ(str("b2:isValid()"), "false");

	// A beam that ended before the next frame, its slot taken by another, is left alone.
	beam& third = fire_beam(vmd_zero_vector, vm_vec_new(0, 0, 100));
	handle_global("b3", api::l_Beam, object_of_beam(third));
	{
		// The scope stands in for a walk without moving anything: vanish is queued while it is
		// alive, and it ends at the closing brace, before the beam is deleted directly.
		const api::object_walk_scope walk;
		EXPECT_EQ(str("b3:vanish()"), "true");
	}
	beam_delete(&third);
	// The queued removal still refers to the third beam. If it went by slot alone, processing it
	// would delete this fourth beam; a count that stays at 1 shows that it does not.
	beam& fourth = fire_beam(vmd_zero_vector, vm_vec_new(0, 0, 100));
	executor::OnFrameExecutor->process();
	EXPECT_EQ(Beam_count, 1);
	EXPECT_GE(fourth.objnum, 0);
}

// ---- Fireballs -----------------------------------------------------------------------------------

TEST_F(ScriptWorldHandlesTest, FireballRenderTypesAndRemoval)
{
	object* fo = make_fireball(FIREBALL_MEDIUM_EXPLOSION);
	handle_global("f", api::l_Fireball, fo);
	ASSERT_TRUE(run("f.RenderType = FIREBALL_WARP_EFFECT"));
	EXPECT_EQ(str("f:isWarp()"), "true");
	ASSERT_TRUE(run("f.RenderType = FIREBALL_LARGE_EXPLOSION"));
	// Assignments are statements in Lua, so they are wrapped in a function called on the spot to
	// fit into an expression. The handle refuses SHIELD_FRONT, a constant of another enumeration,
	// and keeps its old type; TimeElapsed still reads 0 after 5 is written to a fireball whose
	// total time is 2.
	check_all({
		{"f:isWarp()", "false"},
		{"f.RenderType == FIREBALL_LARGE_EXPLOSION", "true"},
		{"(function() f.RenderType = SHIELD_FRONT; return f.RenderType:isValid() end)()", "true"},
		{"f.TotalTime", "2"},
		{"(function() f.TimeElapsed = 5; return f.TimeElapsed end)()", "0"},
	});
	EXPECT_EQ(Fireballs[0].fireball_render_type, FIREBALL_LARGE_EXPLOSION) << "a foreign enumeration changes nothing";
	// Written straight into the struct, because the script setter does not take foreign values. A
	// stored type with no matching enumeration reads back as an invalid one.
	Fireballs[0].fireball_render_type = 7;
	EXPECT_EQ(str("f.RenderType:isValid()"), "false");

	EXPECT_EQ(str("f:vanish()"), "true");
	check_all({{"f:isValid()", "false"}, {"f:vanish()", "false"}, {"f:isWarp()", "false"}});

	// In a movement callback the fireball is only marked; the next move frees it.
	object* a = create(0, "Alpha");
	obj_merge_created_list();
	object* inside = make_fireball(FIREBALL_MEDIUM_EXPLOSION);
	handle_global("g", api::l_Fireball, inside);
	ship_global("a", a);
	ASSERT_TRUE(run("a:addPreMoveHook(function(o) if g:isValid() then g:vanish() end end)"));
	obj_move_all(0.01f);
	EXPECT_TRUE(inside->flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_EQ(str("g:isValid()"), "true");
	ASSERT_TRUE(run("a:addPreMoveHook(function(o) end)"));
	obj_move_all(0.01f);
	EXPECT_EQ(str("g:isValid()"), "false");

	// So is one removed while objects are drawn.
	object* drawn = make_fireball(FIREBALL_MEDIUM_EXPLOSION);
	handle_global("h", api::l_Fireball, drawn);
	model_draw_list scene;
	// A non-null scene is what marks drawing as in progress for vanish. It points at a local
	// variable and has to be null again before that goes out of scope.
	api::Current_scene = &scene;
	EXPECT_EQ(str("h:vanish()"), "true");
	api::Current_scene = nullptr;
	EXPECT_TRUE(drawn->flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_EQ(str("h:isValid()"), "true");
}

// ---- Debris --------------------------------------------------------------------------------------

TEST_F(ScriptWorldHandlesTest, DebrisHullListCountAndLifetime)
{
	object* piece = debris_create_only(-1, 0, -1, -1, 50.0f, 0, Model_slot, 0, nullptr, nullptr, true, false, -1);
	ASSERT_NE(piece, nullptr);
	obj_merge_created_list();
	debris& db = Debris[static_cast<size_t>(piece->instance)];
	// Put on the hull list by hand so that DoNotExpire has an entry to remove. The count in listed
	// includes this piece, and the checks below are relative to it.
	debris_add_to_hull_list(&db);
	ASSERT_TRUE(db.is_hull);
	handle_global("d", api::l_Debris, piece);
	ade_set_args(L, "o", api::l_Shipclass.Set(5));
	lua_setglobal(L, "nosuch");
	const int listed = Num_hull_pieces;

	ASSERT_TRUE(run("d.DoNotExpire = true"));
	EXPECT_EQ(Num_hull_pieces, listed - 1);
	// The first write puts the piece back and the second finds it already listed, so the count
	// returns to listed and not to listed + 1.
	ASSERT_TRUE(run("d.DoNotExpire = false; d.DoNotExpire = false"));
	EXPECT_EQ(Num_hull_pieces, listed) << "put back once";
	EXPECT_TRUE(db.flags[Debris_Flags::Debris_Flags::OnHullDebrisList]);

	// With IsHull off, DoNotExpire changes without touching the list, so the piece stays on it.
	// The next line restores both values for the remaining checks.
	ASSERT_TRUE(run("d.IsHull = false; d.DoNotExpire = true"));
	EXPECT_TRUE(db.flags[Debris_Flags::Debris_Flags::OnHullDebrisList]) << "a fragment's flag leaves the list alone";
	ASSERT_TRUE(run("d.IsHull = true; d.DoNotExpire = false"));

	check_all({
		{"(function() d.LifeLeft = 4 return d.LifeLeft end)()", "4"},
		{"(function() d.LifeLeft = -3 return d.LifeLeft end)()", "0"},
		{"d.OriginClass.Name", "Fighter"},
		{"(function() d.OriginClass = nosuch return d.OriginClass.Name end)()", "Fighter"},
		{"d:isGeneric()", "false"},
		{"d:isVaporized()", "false"},
	});
	EXPECT_FLOAT_EQ(static_cast<float>(std::stod(str("d:getDebrisRadius()"))), pm->submodel[0].rad);
	// Valid submodel numbers run from 0 to n_models - 1, so this is the first one past the end. It
	// and -1 both give a radius of -1 instead of reading outside the array.
	db.submodel_num = pm->n_models;
	EXPECT_EQ(str("d:getDebrisRadius()"), "-1");
	db.submodel_num = -1;
	EXPECT_EQ(str("d:getDebrisRadius()"), "-1");

	// Unlike beams and fireballs, debris is not freed at once even outside a walk: vanish returns
	// true, but the object is only flagged and the handle stays valid.
	EXPECT_EQ(str("d:vanish()"), "true");
	EXPECT_EQ(str("d:isValid()"), "true") << "only marked until the next move";
	EXPECT_TRUE(piece->flags[Object::Object_Flags::Should_be_dead]);
}

// ---- Asteroids -----------------------------------------------------------------------------------

TEST_F(ScriptWorldHandlesTest, AsteroidTargetAndKill)
{
	Asteroid_info.resize(1);
	Asteroid_info[0].type = 0;
	Asteroid_info[0].initial_asteroid_strength = 30.0f;
	Asteroids[0] = asteroid();
	Asteroids[0].asteroid_type = 0;
	Asteroids[0].flags = AF_USED;
	Asteroids[0].target_objnum = 0;
	const int objnum = obj_create(OBJ_ASTEROID, -1, 0, nullptr, &vmd_zero_vector, 5.0f, {}, true);
	ASSERT_GE(objnum, 0);
	Asteroids[0].objnum = objnum;
	Objects[objnum].hull_strength = 30.0f;
	object* a = create(0, "Alpha");
	obj_merge_created_list();
	handle_global("r", api::l_Asteroid, &Objects[objnum]);
	ship_global("a", a);
	Asteroids[0].target_objnum = OBJ_INDEX(a);

	check_all({{"r.Target.Name", "Alpha"}});
	// Nil and an invalid handle mean different things here: nil leaves the target alone, while the
	// handle of a deleted ship, used further down, sets it to -1. The Target of a beam, in
	// contrast, is cleared by nil.
	ASSERT_TRUE(run("r.Target = nil"));
	EXPECT_EQ(Asteroids[0].target_objnum, OBJ_INDEX(a)) << "nil keeps the target";
	ASSERT_TRUE(run("r.Target = r"));
	EXPECT_EQ(Asteroids[0].target_objnum, objnum);
	Asteroids[0].target_objnum = -1;
	EXPECT_EQ(str("r.Target:isValid()"), "false");
	// With this switch on, an empty target comes back as plain nil, on which isValid could not be
	// called. It is turned off again right away, and TearDown does the same in case a test stops
	// early.
	Lua_API_returns_nil_instead_of_invalid_object = true;
	EXPECT_EQ(str("r.Target"), "nil");
	Lua_API_returns_nil_instead_of_invalid_object = false;

	object* gone = create(0, "Gone");
	obj_merge_created_list();
	ship_global("gone", gone);
	obj_delete(OBJ_INDEX(gone));
	// A killer that no longer exists makes the call return nil and do nothing; the hull is still
	// 30 when it is checked below.
	EXPECT_EQ(str("r:kill(gone) == nil"), "true");
	Asteroids[0].target_objnum = OBJ_INDEX(a);
	ASSERT_TRUE(run("r.Target = gone"));
	EXPECT_EQ(Asteroids[0].target_objnum, -1) << "an invalid handle clears the target";
	EXPECT_EQ(Objects[objnum].hull_strength, 30.0f);
	// The test has no fireball classes for the breakup's explosion.
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	EXPECT_EQ(str("r:kill()"), "true");
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_LT(Objects[objnum].hull_strength, 0.0f);
	EXPECT_TRUE(Asteroids[0].final_death_time.isValid());
}

// ---- Props ---------------------------------------------------------------------------------------

TEST_F(ScriptWorldHandlesTest, PropNamesClassesAndSharedTextures)
{
	Prop_info.resize(2);
	Prop_info[0].name = "Rock";
	Prop_info[0].qmf_file = pm->filename;
	Prop_info[1].name = "Pillar";
	Prop_info[1].qmf_file = pm->filename;
	// Both classes use the same model, so this flag is the difference that shows in the object:
	// moving the first prop to class 1 has to clear its Collides flag.
	Prop_info[1].flags.set(Prop::Info_Flags::No_collide);
	Prop_info[0].num_detail_levels = Prop_info[1].num_detail_levels = pm->n_detail_levels;
	const int p1 = prop_create(&vmd_identity_matrix, &vmd_zero_vector, 0, "First");
	const int p2 = prop_create(&vmd_identity_matrix, &vmd_zero_vector, 0, "Second");
	ASSERT_GE(p1, 0);
	ASSERT_GE(p2, 0);
	obj_merge_created_list();
	global("p", prop_handle_value(L, &Objects[p1]));
	global("q", prop_handle_value(L, &Objects[p2]));
	prop* first = prop_id_lookup(Objects[p1].instance);

	// Forty characters are written and 31 are kept; the longer name is cut, not refused.
	ASSERT_TRUE(run("p.Name = string.rep('n', 40)"));
	EXPECT_EQ(std::string(first->prop_name), std::string(31, 'n'));
	const int instance = first->model_instance_num;
	ASSERT_TRUE(run("p.Class = p.Class"));
	EXPECT_EQ(first->model_instance_num, instance) << "the same class reloads nothing";
	// Index 1 is the second of the two classes, while 9 lies past the table, so assigning it
	// leaves the prop in class 0.
	ade_set_args(L, "o", api::l_Propclass.Set(1));
	lua_setglobal(L, "pillar");
	ade_set_args(L, "o", api::l_Propclass.Set(9));
	lua_setglobal(L, "nosuch");
	ASSERT_TRUE(run("p.Class = nosuch"));
	EXPECT_EQ(first->prop_info_index, 0);
	ASSERT_TRUE(run("p.Class = pillar"));
	EXPECT_EQ(first->prop_info_index, 1);
	EXPECT_FALSE(Objects[p1].flags[Object::Object_Flags::Collides]);

	ASSERT_TRUE(run("p.Textures = p"));
	EXPECT_EQ(model_get_instance(first->model_instance_num)->texture_replace, nullptr) << "itself changes nothing";
	// Afterwards both model instances hold the same non-null replacement set; the comparison is of
	// pointers, so the set is shared and not copied.
	ASSERT_TRUE(run("p.Textures = q"));
	const polymodel_instance* mine = model_get_instance(first->model_instance_num);
	const polymodel_instance* theirs = model_get_instance(prop_id_lookup(Objects[p2].instance)->model_instance_num);
	ASSERT_NE(theirs->texture_replace, nullptr);
	EXPECT_EQ(mine->texture_replace, theirs->texture_replace);
	check_all({{"p.Name", std::string(31, 'n').c_str()}, {"p.Textures:isValid()", "true"}});

	obj_delete(p1);
	check_all({{"p.Name", ""}, {"p.Class:isValid()", "false"}, {"p.Textures:isValid()", "false"}});
}

// ---- Model paths ---------------------------------------------------------------------------------

TEST_F(ScriptWorldHandlesTest, PathsAreCopiesAndTheirPointsOutliveThem)
{
	pm->paths.reset(1);
	pm->n_paths = 1;
	model_path& path = pm->paths[0];
	strcpy_s(path.name, "$radar_path");
	path.parent_submodel = 0;
	path.nverts = 5;
	path.verts.reset(5);
	// Each point has its index as z, so a wrong index would show in the position. Point 2 has
	// radius 0 and the others 1.5 + i; script index 3 is that point and reads as invalid, with
	// radius -1 and a zero position.
	for (int i = 0; i < 5; ++i) {
		path.verts[static_cast<size_t>(i)].pos = vm_vec_new(1.0f, 2.0f, static_cast<float>(i));
		path.verts[static_cast<size_t>(i)].radius = i == 2 ? 0.0f : 1.5f + static_cast<float>(i);
	}
	Ship_info[0].subsystems[1].path_num = 0;
	Ship_info[0].subsystems[0].path_num = -2;
	object* a = create(0, "Alpha", vm_vec_new(100.0f, 0.0f, 0.0f));
	obj_merge_created_list();
	ship_global("a", a);

	// Reading mp[1] twice creates two separate Lua values, which rawequal shows. Its position is
	// in world space: the ship at x = 100 plus the point's own x of 1 gives 101.
	ASSERT_TRUE(run("mp = a['radar'].ModelPath; pt = mp[1]; again = mp[1]; flat = mp[3]"));
	check_all({
		{"a['Engines'].ModelPath:isValid()", "false"},
		{"#a['Engines'].ModelPath", "0"},
		{"a['Engines'].ModelPath.Name", ""},
		{"mp:isValid()", "true"},
		{"#mp", "5"},
		{"mp.Name", "$radar_path"},
		{"mp[0]:isValid()", "false"},
		{"mp[6]:isValid()", "false"},
		{"pt.Radius", "1.5"},
		{"pt.Position.x", "101"},
		{"pt.Position.z", "0"},
		{"rawequal(pt, again)", "false"},
		{"flat:isValid()", "false"},
		{"flat.Radius", "-1"},
		{"flat.Position.x", "0"},
	});
	path.verts[0].radius = 9.0f;
	strcpy_s(path.name, "renamed");
	EXPECT_EQ(str("mp.Name"), "$radar_path") << "later model changes do not reach the copy";
	EXPECT_EQ(str("mp[1].Radius"), "1.5");

	// The point keeps what its position needs after the path value is collected.
	ASSERT_TRUE(run("mp = nil; again = nil; collectgarbage('collect'); collectgarbage('collect')"));
	// The position is worked out on each read from where the ship is now, so moving the ship to
	// 200 turns 101 into 201. Once the ship is deleted the position is a zero vector, but the
	// radius, held by the point itself, remains.
	a->pos = vm_vec_new(200.0f, 0.0f, 0.0f);
	check_all({{"pt.Position.x", "201"}, {"pt.Position.y", "2"}});

	obj_delete(OBJ_INDEX(a));
	check_all({{"pt.Radius", "1.5"}, {"pt.Position.x", "0"}, {"a['radar']:isValid()", "false"}});
}

// ---- Electric arcs -------------------------------------------------------------------------------

TEST_F(ScriptWorldHandlesTest, ScriptArcsTakeFreeSlotsAndTheDamageColours)
{
	object* a = create(0, "Alpha");
	obj_merge_created_list();
	ship_global("a", a);
	ship& sp = ship_of_obj(a);
	ASSERT_TRUE(run("p1 = ba.createVector(0, 0, 0); p2 = ba.createVector(0, 0, 100)"));
	// The duration is in seconds and the timestamp in milliseconds, so 0.5 gives 500. Without
	// further arguments the depth is 4 and no points are stored, so the list of persistent points
	// is empty.
	EXPECT_EQ(str("a:AddElectricArc(p1, p2, 0.5, 2)"), "1");
	ASSERT_EQ(sp.electrical_arcs.size(), 1u);
	const ship_electrical_arc& arc = sp.electrical_arcs[0];
	EXPECT_EQ(arc.type, 3);
	EXPECT_EQ(arc.segment_depth, 4);
	EXPECT_EQ(arc.width, 2.0f);
	EXPECT_TRUE(arc.persistent_arc_points.empty());
	EXPECT_EQ(arc.primary_color_1.red, Arc_color_damage_p1.r);
	EXPECT_EQ(arc.primary_color_2.green, Arc_color_damage_p2.g);
	EXPECT_EQ(arc.secondary_color.blue, Arc_color_damage_s1.b);
	EXPECT_EQ(timestamp_until(arc.timestamp), 500);

	EXPECT_EQ(str("a:AddElectricArc(p1, p2, 1, 1, 6, true)"), "2");
	EXPECT_EQ(sp.electrical_arcs[1].persistent_arc_points.size(), 65u) << "first point, then 2^6 segment ends";
	EXPECT_EQ(sp.electrical_arcs[1].persistent_arc_points.back().xyz.z, 100.0f);
	// Leaving out the depth builds 2^4 + 1 = 17 points, but the stored segment_depth remains 6
	// from when the arc was added.
	ASSERT_TRUE(run("a:ModifyElectricArc(2, p1, p2)"));
	EXPECT_EQ(sp.electrical_arcs[1].persistent_arc_points.size(), 17u) << "rebuilt at the default depth";
	EXPECT_EQ(sp.electrical_arcs[1].segment_depth, 6);
	ASSERT_TRUE(run("a:ModifyElectricArc(2, p1, p2, 3, 2, false)"));
	EXPECT_TRUE(sp.electrical_arcs[1].persistent_arc_points.empty());
	EXPECT_EQ(sp.electrical_arcs[1].width, 3.0f);
	// Depth 3 gives 2^3 + 1 = 9 points, on an arc that had none until now.
	ASSERT_TRUE(run("a:ModifyElectricArc(1, p1, p2, 1, 3, true)"));
	EXPECT_EQ(sp.electrical_arcs[0].persistent_arc_points.size(), 9u);

	// With two arcs the valid numbers are 1 and 2, so 0 and 3 do nothing. Deleting arc 1
	// invalidates its timestamp but keeps its entry, so arc 2 keeps its number.
	ASSERT_TRUE(run("a:DeleteElectricArc(0); a:DeleteElectricArc(3); a:DeleteElectricArc(1)"));
	EXPECT_FALSE(timestamp_valid(sp.electrical_arcs[0].timestamp));
	EXPECT_TRUE(timestamp_valid(sp.electrical_arcs[1].timestamp));
	EXPECT_EQ(str("a:AddElectricArc(p2, p1, 1, 1)"), "1") << "the freed slot comes first";
	EXPECT_TRUE(sp.electrical_arcs[0].persistent_arc_points.empty()) << "the old arc's points are dropped";
}

TEST_F(ScriptWorldHandlesTest, ArcPointTablesAreCheckedBeforeTheArcChanges)
{
	object* a = create(0, "Alpha");
	obj_merge_created_list();
	ship_global("a", a);
	ship& sp = ship_of_obj(a);
	ASSERT_TRUE(run("a:AddElectricArc(ba.createVector(0, 0, 0), ba.createVector(0, 0, 10), 5, 1)"));
	const struct {
		const char* table;
		const char* error;
	} refused[] = {
		{"{ba.createVector(1, 1, 1)}", "fewer than two points!"},
		{"{}", "fewer than two points!"},
		{"{{1, 2}, {1, 2, 3}}", "Vec3d table has fewer than three entries!"},
		{"{{x = 1, y = 2, w = 3}, {1, 2, 3}}", "Vec3d table has an entry other than x/X, y/Y, or z/Z!"},
		{"{'text', {1, 2, 3}}", "Vec3d value is of an unhandled type!"},
	};
	for (const auto& r : refused) {
		// Cleared for each case so that the count of 1 below belongs to this table alone.
		errors.clear();
		// The 7 is the new width. Since width and second endpoint still have the values 1 and 10
		// given at creation, a bad table is refused before anything is written.
		ASSERT_TRUE(run(std::string("a:ModifyElectricArcPoints(1, ") + r.table + ", 7)"));
		EXPECT_EQ(reported(r.error), 1) << r.table;
		EXPECT_EQ(sp.electrical_arcs[0].width, 1.0f) << r.table;
		EXPECT_EQ(sp.electrical_arcs[0].endpoint_2.xyz.z, 10.0f) << r.table;
	}
	// One table may mix the forms of a point: a vector, a list of three numbers, or named entries
	// in either case. The first and last points also become the endpoints, hence x = 1 and z = 4.
	ASSERT_TRUE(run("a:ModifyElectricArcPoints(1, {ba.createVector(1, 0, 0), {2, 0, 0}, {X = 3, y = 0, Z = 4}}, 7)"));
	const ship_electrical_arc& arc = sp.electrical_arcs[0];
	EXPECT_EQ(arc.persistent_arc_points.size(), 3u);
	EXPECT_EQ(arc.endpoint_1.xyz.x, 1.0f);
	EXPECT_EQ(arc.endpoint_2.xyz.z, 4.0f);
	EXPECT_EQ(arc.width, 7.0f);
	ASSERT_TRUE(run("a:ModifyElectricArcPoints(9, {{1, 2, 3}, {1, 2, 3}})"));
	EXPECT_EQ(reported("fewer than two"), 0) << "an arc outside the list is ignored first";
}

// A far pair of points at a large depth would double the points per level without end.
TEST_F(ScriptWorldHandlesTest, ArcDepthAndArcsPerShipAreCapped)
{
	object* a = create(0, "Alpha");
	obj_merge_created_list();
	ship_global("a", a);
	ship& sp = ship_of_obj(a);
	ASSERT_TRUE(run("far = ba.createVector(0, 0, 1000000); here = ba.createVector(0, 0, 0)"));
	// Each level doubles the segments, so the depth of 255 is cut to 10, giving 2^10 + 1 = 1025
	// points. ModifyElectricArc below applies the same cap to 200, and a depth of -4 is raised to
	// 0.
	EXPECT_EQ(str("a:AddElectricArc(here, far, 1, 1, 255, true)"), "1");
	EXPECT_EQ(sp.electrical_arcs[0].segment_depth, 10);
	EXPECT_EQ(sp.electrical_arcs[0].persistent_arc_points.size(), 1025u);
	ASSERT_TRUE(run("a:ModifyElectricArc(1, here, far, 1, 200)"));
	EXPECT_EQ(sp.electrical_arcs[0].persistent_arc_points.size(), 1025u);
	ASSERT_TRUE(run("a:AddElectricArc(here, far, 1, 1, -4)"));
	EXPECT_EQ(sp.electrical_arcs[1].segment_depth, 0);

	// Two arcs exist already, so 62 of the 100 calls succeed and the rest return 0, which the
	// condition skips; last therefore ends at 64. The duration of 10 seconds keeps the new arcs
	// from running out during the loop.
	ASSERT_TRUE(run("last = 0; for i = 1, 100 do local n = a:AddElectricArc(here, far, 10, 1) if n > 0 then last = n end "
	                "end"));
	EXPECT_EQ(str("last"), "64");
	EXPECT_EQ(sp.electrical_arcs.size(), 64u);
	EXPECT_EQ(str("a:AddElectricArc(here, far, 10, 1)"), "0");
	// A full list accepts a new arc once a slot is freed, and the new arc takes over that slot's
	// number.
	ASSERT_TRUE(run("a:DeleteElectricArc(30)"));
	EXPECT_EQ(str("a:AddElectricArc(here, far, 10, 1)"), "30");
}

} // namespace
