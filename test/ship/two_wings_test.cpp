// Two wings of table-made fighters over a writer-made model fly 600 frames at each other.

#include "class_tables_fixture.h"

#include <algorithm>
#include <map>

#include "ai/ai.h"
#include "globalincs/least_calls.h"
#include "io/timer.h"
#include "model/qmf_writer.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/weapon_hooks.h"
#include "ship/ship_frame.h"
#include "vantor2/vantor2.h"
#include "scripting/hook_test_actions.h"

namespace {

// Microseconds read by fake_counter. It moves only when the test adds to it, so game time does not
// depend on how fast the machine runs.
uint64 Now = 0;
uint64 fake_counter()
{
	return Now;
}

// A fighter hull with one gun bank of two points at its nose.
std::string fighter_model()
{
	qmf::model m = qmf::single(qmf::box(5.0f), 2200);
	qmf::writer w;
	// The chunk holds the bank count, the point count of that bank, then a position and a
	// direction for each point.
	w.i32(1);
	w.i32(2);
	for (const float x : {-2.0f, 2.0f}) {
		w.v3({x, 0.0f, 5.0f});
		w.v3({0.0f, 0.0f, 1.0f});
	}
	m.extra.emplace_back("GPNT", w.out);
	const qmf::bytes data = qmf::write(m);
	return std::string(data.begin(), data.end());
}

class TwoWingsTest : public ClassTablesTest {
  protected:
	// The counter source is installed before the timer is closed and opened again, so the timer
	// starts from the fake time. Object and AI slots are global, so leftovers of an earlier test
	// are cleared here.
	void SetUp() override
	{
		ClassTablesTest::SetUp();
		Now = 5000000;
		timer_set_counter_source(fake_counter, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		timer_start_frame();
		obj_init();
		for (auto& a : Ai_info) {
			a = ai_info();
		}
	}
	void TearDown() override
	{
		obj_delete_all();
		ship_level_init();
		ship_clear_subsystems();
		// Both recorders point at vectors local to the test body. Clearing them here also covers a
		// failed ASSERT, which leaves the body early.
		least_calls::record(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		timer_close();
		timer_set_counter_source(nullptr, 0);
		ClassTablesTest::TearDown();
	}
};

TEST_F(TwoWingsTest, SixHundredFramesMoveFireOnScheduleAndSpendAndRegainEnergy)
{
	game_file("data/models/skua.qmf", fighter_model());
	// A shot costs 2, so a volley from two points costs 4 and the full 20 units last five volleys.
	// Regeneration of 0.1 of 20 gives 2 units a second, hence one volley every two seconds
	// afterwards.
	table("weapons.tbl", "#Primary Weapons\n$Name: Pulse\n$Velocity: 400\n$Fire Wait: 0.5\n$Lifetime: 2\n"
	                     "$Energy Consumed: 2\n#End\n#Secondary Weapons\n$Name: Dart\n#End\n"
	                     "$Player Weapon Precedence: ( \"Pulse\" \"Dart\" )\n");
	table("ships.tbl", "#Ship Classes\n$Name: Skua\n$QMF file: skua.qmf\n$Max Velocity: 0, 0, 60\n"
	                   "$Default PBanks: ( \"Pulse\" )\n$Power Output: 1\n$Weapon Regeneration Rate: 0.1\n"
	                   "$Max Weapon Eng: 20\n$Hitpoints: 100000\n$Flags: ( \"fighter\" )\n#End\n");
	std::vector<std::string> warnings; // the writer's model carries no mass
	os::dialogs::set_warning_recorder(&warnings);
	load_all();
	ship_level_init();
	const int skua = ship_info_lookup("Skua");
	ASSERT_GE(skua, 0);

	Num_wings = 2;
	strcpy_s(Wings[0].name, "Alpha");
	strcpy_s(Wings[1].name, "Beta");
	// Half a turn about the vertical axis: forward and right are both negated and up is kept, so
	// the matrix remains a rotation and not a mirror image.
	matrix facing_back = vmd_identity_matrix;
	facing_back.vec.fvec = vm_vec_new(0.0f, 0.0f, -1.0f);
	facing_back.vec.rvec = vm_vec_new(-1.0f, 0.0f, 0.0f);
	int objs[2][3];
	for (int w = 0; w < 2; ++w) {
		for (int i = 0; i < 3; ++i) {
			char name[NAME_LENGTH];
			wing_bash_ship_name(name, Wings[w].name, i + 1);
			const vec3d pos = vm_vec_new(static_cast<float>(i) * 100.0f, 0.0f, w == 0 ? 0.0f : 600.0f);
			objs[w][i] = ship_create(w == 0 ? &vmd_identity_matrix : &facing_back, &pos, skua, name);
			ASSERT_GE(objs[w][i], 0);
			ship& s = Ships[Objects[objs[w][i]].instance];
			s.team = w;
			s.wingnum = w;
			Wings[w].ship_index[i] = Objects[objs[w][i]].instance;
		}
		Wings[w].current_count = Wings[w].wave_count = Wings[w].total_arrived_count = 3;
	}
	// Targets need a second pass, because the second wing's object numbers do not exist while the
	// first wing is being created. Each ship aims at the one with the same index opposite.
	for (int w = 0; w < 2; ++w) {
		for (int i = 0; i < 3; ++i) {
			Ai_info[Ships[Objects[objs[w][i]].instance].ai_index].target_objnum = objs[1 - w][i];
		}
	}
	EXPECT_EQ(ship_registry_get("Beta 2")->status, ShipStatus::PRESENT);
	EXPECT_EQ(wing_name_lookup("Beta"), 1);

	std::vector<std::string> calls;
	least_calls::record(&calls);
	const vec3d start = Objects[objs[0][0]].pos;
	// A reference, so the loop below reads the live energy after each frame.
	const ship& watched = Ships[Objects[objs[0][0]].instance];
	float lowest = watched.weapon_energy;
	bool regained = false;
	std::map<int, int> shots;
	hook_test::LuaActions lua;
	lua.action(*scripting::hooks::OnWeaponCreated, [&shots] {
		const object* weapon_obj = hookvar::object_of("Weapon");
		if (weapon_obj != nullptr && weapon_obj->parent >= 0) {
			++shots[weapon_obj->parent];
		}
	});
	for (int frame = 0; frame < 600; ++frame) {
		// Integer division gives 16666 microseconds a frame. The frame time is then set to exactly
		// 1/60 after timer_start_frame, so the movement step does not carry that rounding.
		Now += 1000000 / 60;
		timer_start_frame();
		flFrametime = 1.0f / 60.0f;
		const float before = watched.weapon_energy;
		obj_move_all(flFrametime);
		awacs_process();
		lowest = std::min(lowest, watched.weapon_energy);
		// A rise counts only once the energy has been below 4, the price of one volley, so a small
		// refill near the start does not pass for recovery.
		regained = regained || (watched.weapon_energy > before && lowest < 4.0f);
	}
	least_calls::record(nullptr);

	// The action holds a reference to shots, so it is removed before the counts are read.
	lua.reset();
	// Two points a volley every half second while energy lasts, then every two seconds as it
	// comes back: at most eleven volleys in ten seconds, fewer when a pilot breaks off to evade.
	for (const auto& wing : objs) {
		for (const int objnum : wing) {
			EXPECT_GE(shots[objnum], 10) << objnum;
			EXPECT_LE(shots[objnum], 22) << objnum;
		}
	}
	EXPECT_GT(vm_vec_dist(&Objects[objs[0][0]].pos, &start), 150.0f) << "the ships flew";
	EXPECT_GT(Objects[objs[0][0]].pos.xyz.z, start.xyz.z) << "towards the other wing";
	EXPECT_LT(lowest, 4.0f) << "firing spent the energy";
	EXPECT_TRUE(regained) << "and it came back";
	EXPECT_TRUE(ship_is_visible_by_team(&Objects[objs[1][0]], &watched));
}

} // namespace
