// Picking the target under the reticle: model hits nearest first, then the cone, cycling through
// overlapping candidates on presses within 750 ms; debris giving way to ships and missiles; and
// the subsystem nearest the centre of view.

#include "hud/hudtarget_pick_fixture.h"

#include "debris/debris.h"
#include "mod_table/mod_table.h"
#include "weapon/weapon_frame.h"

namespace {

class ReticlePickTest : public TargetPickTest {
  protected:
	static constexpr int Capital_slot = 22;
	static constexpr float Capital_half = 50.0f;

	void SetUp() override
	{
		TargetPickTest::SetUp();
		weapon_level_init();
		debris_init();
		capital_pm = model_test::install_mesh_model(Capital_slot, qmf::box(Capital_half));
		capital_pm->mass = 100000.0f;
		Ship_info.resize(2);
		fighter(Ship_info[1], "Cruiser");
		strcpy_s(Ship_info[1].qmf_file, capital_pm->filename);
		Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
		// The hull model has no gun points.
		Ship_info[1].num_primary_banks = 0;
		Ship_info[1].num_secondary_banks = 0;
		saved_auto_select_ = Automatically_select_subsystem_under_reticle_when_targeting_same_ship;
	}
	void TearDown() override
	{
		Automatically_select_subsystem_under_reticle_when_targeting_same_ship = saved_auto_select_;
		// The object layer keeps the player's object: let it go with the others before the models do.
		Player_obj = nullptr;
		obj_delete_all();
		debris_init();
		model_unload(Capital_slot, 1);
		TargetPickTest::TearDown();
	}

	// A press of the reticle key, then frames up to ms later.
	void press(int ms_after = 100)
	{
		hud_target_in_reticle_new();
		advance(ms_after);
		hud_check_reticle_list();
	}

	// A capital ship straight ahead with subsystems at the given offsets from its centre.
	object* capital_with(const std::vector<std::pair<const char*, vec3d>>& subsystems, float z = 400.0f)
	{
		for (const auto& [name, offset] : subsystems) {
			add_subsystem(Ship_info[1], SUBSYSTEM_RADAR, name, 50.0f);
			Ship_info[1].subsystems.back().pnt = offset;
		}
		return placed(1, "Cruiser", vm_vec_new(0.0f, 0.0f, z));
	}

	static ship_subsys* subsys_named(object* objp, const char* name)
	{
		ship& s = ship_of_obj(objp);
		for (ship_subsys* ss = GET_FIRST(&s.subsys_list); ss != END_OF_LIST(&s.subsys_list); ss = GET_NEXT(ss)) {
			if (!strcmp(ss->system_info->subobj_name, name)) {
				return ss;
			}
		}
		return nullptr;
	}

	polymodel* capital_pm = nullptr;
	bool saved_auto_select_ = false;
};

TEST_F(ReticlePickTest, FighterBeforeCapitalShipAlternatesWhilePressedAndRestartsAfterAPause)
{
	const int capital = OBJ_INDEX(placed(1, "Cruiser", vm_vec_new(0.0f, 0.0f, 400.0f)));
	const int fighter = OBJ_INDEX(placed(0, "Fighter", vm_vec_new(0.0f, 0.0f, 100.0f)));

	std::vector<int> picks;
	for (int i = 0; i < 3; ++i) {
		press(300);
		picks.push_back(target());
	}
	EXPECT_EQ(picks, (std::vector<int>{fighter, capital, fighter}));

	// Had the memory of the last press survived the pause, this would give the capital ship.
	advance(800);
	hud_check_reticle_list();
	press();
	EXPECT_EQ(target(), fighter) << "after a pause the nearest hit comes first again";
}

TEST_F(ReticlePickTest, ConeCandidatesFollowEveryModelHitEvenWhenNearer)
{
	// The ray along +z passes beside this box (x from 3 to 13), well inside the cone.
	const int beside = OBJ_INDEX(placed(0, "Beside", vm_vec_new(8.0f, 0.0f, 60.0f)));
	const int hit = OBJ_INDEX(placed(0, "Hit", vm_vec_new(0.0f, 0.0f, 300.0f)));
	// Outside the cone altogether.
	placed(0, "Wide", vm_vec_new(100.0f, 0.0f, 200.0f));

	std::vector<int> picks;
	for (int i = 0; i < 3; ++i) {
		press();
		picks.push_back(target());
	}
	EXPECT_EQ(picks, (std::vector<int>{hit, beside, hit}));
}

TEST_F(ReticlePickTest, EqualHitDistancesKeepTheObjectListOrder)
{
	// Overlapping boxes whose near faces the ray meets at the same point.
	const int a = OBJ_INDEX(placed(0, "A", vm_vec_new(2.0f, 0.0f, 100.0f)));
	const int b = OBJ_INDEX(placed(0, "B", vm_vec_new(-2.0f, 0.0f, 100.0f)));
	int first_listed = -1;
	for (object* o = GET_FIRST(&obj_used_list); o != END_OF_LIST(&obj_used_list); o = GET_NEXT(o)) {
		if (OBJ_INDEX(o) == a || OBJ_INDEX(o) == b) {
			first_listed = OBJ_INDEX(o);
			break;
		}
	}
	press();
	EXPECT_EQ(target(), first_listed);
	press();
	EXPECT_EQ(target(), first_listed == a ? b : a);
}

TEST_F(ReticlePickTest, DebrisIsPickedOnlyWithoutShipsOrMissilesUnderTheReticle)
{
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Bomb);
	const vec3d near_pos = vm_vec_new(0.0f, 0.0f, 50.0f);
	object* piece = debris_create_only(-1, 0, -1, -1, 50.0f, 0, Model_slot, 0, &near_pos, nullptr, true, false, -1);
	ASSERT_NE(piece, nullptr);
	obj_merge_created_list();
	press();
	EXPECT_EQ(target(), OBJ_INDEX(piece)) << "alone, a piece of debris may be picked";

	const vec3d far_pos = vm_vec_new(0.0f, 0.0f, 200.0f);
	const int missile = weapon_create(&far_pos, &vmd_identity_matrix, 1, -1);
	ASSERT_GE(missile, 0);
	obj_merge_created_list();
	for (int i = 0; i < 3; ++i) {
		press();
		EXPECT_EQ(target(), missile) << "press " << i;
	}
}

TEST_F(ReticlePickTest, DeadCandidatesAndWeaponsThatCannotBeTargetedAreLeftOut)
{
	object* dead = placed(0, "Dead", vm_vec_new(0.0f, 0.0f, 80.0f));
	dead->flags.set(Object::Object_Flags::Should_be_dead);
	const vec3d pos = vm_vec_new(0.0f, 0.0f, 60.0f);
	// A missile without the bomb or targetable flag.
	ASSERT_GE(weapon_create(&pos, &vmd_identity_matrix, 1, -1), 0);
	const int live = OBJ_INDEX(placed(0, "Live", vm_vec_new(0.0f, 0.0f, 200.0f)));
	obj_merge_created_list();
	for (int i = 0; i < 2; ++i) {
		press();
		EXPECT_EQ(target(), live) << "press " << i;
	}
}

TEST_F(ReticlePickTest, ACandidateThatDiesLeavesTheListTheConeSearchGoesOnWith)
{
	object* near_ship = placed(0, "Near", vm_vec_new(0.0f, 0.0f, 100.0f));
	const int far_ship = OBJ_INDEX(placed(0, "Far", vm_vec_new(0.0f, 0.0f, 300.0f)));
	press(800);
	EXPECT_EQ(target(), OBJ_INDEX(near_ship));

	// The subsystem key with no target picks from what the last full search found.
	near_ship->flags.set(Object::Object_Flags::Should_be_dead);
	hud_check_reticle_list();
	set_target_objnum(Player_ai, -1);
	hud_target_subsystem_in_reticle();
	EXPECT_EQ(target(), far_ship);
}

TEST_F(ReticlePickTest, MoreCandidatesThanThePoolHoldsStillTargetTheNearest)
{
	for (int i = 0; i < RETICLE_LIST_SIZE + 5; ++i) {
		char name[16];
		snprintf(name, sizeof(name), "S%02d", i);
		placed(0, name, vm_vec_new(0.0f, 0.0f, 100.0f + 20.0f * static_cast<float>(i)));
	}
	// The full pool has no room for the memory of a pick: each press gives the nearest again.
	for (int i = 0; i < 2; ++i) {
		press();
		EXPECT_EQ(target_name(), "S00") << "press " << i;
	}
}

TEST_F(ReticlePickTest, NothingUnderTheReticleFailsAndKeepsTheTarget)
{
	const int aside = OBJ_INDEX(placed(0, "Aside", vm_vec_new(300.0f, 0.0f, 10.0f)));
	set_target_objnum(Player_ai, aside);
	EXPECT_TRUE(plays_fail_sound([] { hud_target_in_reticle_new(); }));
	EXPECT_EQ(target(), aside);
}

TEST_F(ReticlePickTest, SubsystemNearestTheCentreOfViewIsSelectedAndRemembered)
{
	object* cap = capital_with({{"engine|port", vm_vec_new(0.0f, 40.0f, 0.0f)},
	                            {"radar", vm_vec_new(0.0f, 0.0f, -45.0f)},
	                            {"far", vm_vec_new(200.0f, 0.0f, 0.0f)}});
	ship& s = ship_of_obj(cap);

	// With no target the cone search finds the ship first.
	hud_target_subsystem_in_reticle();
	EXPECT_EQ(target(), OBJ_INDEX(cap));
	EXPECT_EQ(Player_ai->targeted_subsys, subsys_named(cap, "radar"));
	EXPECT_EQ(s.last_targeted_subobject[0], subsys_named(cap, "radar"));
	EXPECT_EQ(messages_containing("Targeting subsystem radar."), 1);

	subsys_named(cap, "radar")->flags.set(Ship::Subsystem_Flags::Untargetable);
	hud_target_subsystem_in_reticle();
	EXPECT_EQ(Player_ai->targeted_subsys, subsys_named(cap, "engine|port"));
	EXPECT_EQ(messages_containing("Targeting subsystem engine port."), 1) << "bars read as blanks";

	// Only the subsystem outside the cone is left: the selection stays.
	subsys_named(cap, "engine|port")->flags.set(Ship::Subsystem_Flags::Untargetable);
	EXPECT_TRUE(plays_fail_sound([] { hud_target_subsystem_in_reticle(); }));
	EXPECT_EQ(Player_ai->targeted_subsys, subsys_named(cap, "engine|port"));
	EXPECT_EQ(target(), OBJ_INDEX(cap));
}

TEST_F(ReticlePickTest, RetargetingALargeShipSelectsTheSubsystemUnderTheReticleWhenTheSettingIsOn)
{
	object* cap = capital_with({{"bridge", vm_vec_new(0.0f, 0.0f, -45.0f)}});
	for (const bool setting : {false, true}) {
		SCOPED_TRACE(setting ? "setting on" : "setting off");
		set_target_objnum(Player_ai, -1);
		hud_reticle_list_init();
		HUD_msg_buffer.clear();
		Automatically_select_subsystem_under_reticle_when_targeting_same_ship = setting;

		press();
		EXPECT_EQ(target(), OBJ_INDEX(cap));
		EXPECT_EQ(Player_ai->targeted_subsys, nullptr) << "the first press only targets the ship";
		press();
		EXPECT_EQ(target(), OBJ_INDEX(cap)) << "the only candidate comes round again";
		EXPECT_EQ(Player_ai->targeted_subsys != nullptr, setting);
		EXPECT_EQ(messages_containing("Targeting subsystem bridge."), setting ? 1 : 0);
	}
}

} // namespace
