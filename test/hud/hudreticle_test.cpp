// The player's threat bits: an unguided weapon on a collision course holds bit 1 for a second
// after it was last seen, an enemy seeking a lock sets bit 2 and a homing missile in flight bit
// 4, both looked at no more than every half second.

#include "hud/hudtarget_pick_fixture.h"

#include "ai/ai.h"
#include "hud/hudreticle.h"
#include "iff_defs/iff_defs.h"
#include "ship/ship_aim.h"
#include "weapon/weapon.h"

namespace {

class HudThreatTest : public TargetPickTest {
  protected:
	void SetUp() override
	{
		TargetPickTest::SetUp();
		saved_iff_ = Iff_info;
		Iff_info.assign(2, iff_info());
		Iff_info[0].attackee_bitmask = 1 << 1;
		Iff_info[1].attackee_bitmask = 1 << 0;
		Player_ship->team = 0;
		Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_heat);
		Weapon_info[1].lifetime = 1.0f; // a reach of 500
		missile_obj_list_init();
		Player->objnum = OBJ_INDEX(Player_obj);
		advance(10);
		hud_init_reticle();
	}
	void TearDown() override
	{
		Iff_info = saved_iff_;
		Player->objnum = -1;
		TargetPickTest::TearDown();
	}
	static int flags() { return player_threat_of(Player)->threat_flags; }
	// An enemy fighter at distance z ahead that targets the player with its homing missiles.
	object* seeker(float z)
	{
		object* objp = placed(0, "Seeker", vm_vec_new(0.0f, 0.0f, z));
		ship& s = ship_of_obj(objp);
		s.team = 1;
		Ai_info[s.ai_index].target_objnum = OBJ_INDEX(Player_obj);
		s.weapons.current_secondary_bank = 0;
		return objp;
	}

	TQX_vector<iff_info> saved_iff_;
};

TEST_F(HudThreatTest, AnUnguidedWeaponHoldsTheFirstBitForASecondAfterItWasLastSeen)
{
	matrix toward_player;
	const vec3d back = vm_vec_new(0.0f, 0.0f, -1.0f);
	vm_vector_2_matrix(&toward_player, &back);
	const vec3d at = vm_vec_new(0.0f, 0.0f, 60.0f);
	const int laser = weapon_create(&at, &toward_player, 0, -1);
	ASSERT_GE(laser, 0);
	obj_merge_created_list();
	Objects[laser].phys_info.speed = 500.0f;
	Player_ai->danger_weapon_objnum = laser;
	Player_ai->danger_weapon_signature = Objects[laser].signature;
	ASSERT_EQ(ship_dumbfire_threat(Player_ship), 1);

	hud_update_reticle(Player);
	EXPECT_EQ(flags(), THREAT_DUMBFIRE);
	Player_ai->danger_weapon_objnum = -1;
	advance(900);
	hud_update_reticle(Player);
	EXPECT_EQ(flags(), THREAT_DUMBFIRE) << "still within the second";
	advance(150);
	hud_update_reticle(Player);
	EXPECT_EQ(flags(), 0);
}

TEST_F(HudThreatTest, LockThreatsAreLookedAtEveryHalfSecondAndAMissileInFlightOutranksALockAttempt)
{
	hud_update_reticle(Player);
	EXPECT_EQ(flags(), 0);

	object* enemy = seeker(300.0f);
	EXPECT_EQ(ship_lock_threat(Player_ship), 1);
	hud_update_reticle(Player);
	EXPECT_EQ(flags(), 0) << "the next look is half a second away";
	advance(500);
	hud_update_reticle(Player);
	EXPECT_EQ(flags(), THREAT_ATTEMPT_LOCK);

	matrix orient = vmd_identity_matrix;
	const vec3d at = vm_vec_new(0.0f, 0.0f, 250.0f);
	const int missile = weapon_create(&at, &orient, 1, OBJ_INDEX(enemy));
	ASSERT_GE(missile, 0);
	obj_merge_created_list();
	Weapons[Objects[missile].instance].homing_object = Player_obj;
	EXPECT_EQ(ship_lock_threat(Player_ship), 2);
	advance(200);
	hud_update_reticle(Player);
	EXPECT_EQ(flags(), THREAT_ATTEMPT_LOCK);
	advance(300);
	hud_update_reticle(Player);
	EXPECT_EQ(flags(), THREAT_LOCK);

	// Missile gone and the enemy beyond its reach: no lock threat at the next look.
	Weapons[Objects[missile].instance].homing_object = nullptr;
	enemy->pos = vm_vec_new(0.0f, 0.0f, 600.0f);
	advance(500);
	hud_update_reticle(Player);
	EXPECT_EQ(flags(), 0);
}

TEST_F(HudThreatTest, OnlyEnemiesWithAHomingSecondaryThreatenALock)
{
	struct {
		const char* what;
		int team;
		bool homing;
		float z;
		int expected;
	} const cases[] = {
	    {"hostile homing in reach", 1, true, 300.0f, 1},
	    {"friendly", 0, true, 300.0f, 0},
	    {"unguided secondary", 1, false, 300.0f, 0},
	    {"out of reach", 1, true, 700.0f, 0},
	};
	object* enemy = seeker(300.0f);
	for (const auto& c : cases) {
		ship_of_obj(enemy).team = c.team;
		Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_heat, c.homing);
		enemy->pos = vm_vec_new(0.0f, 0.0f, c.z);
		EXPECT_EQ(ship_lock_threat(Player_ship), c.expected) << c.what;
	}
}

} // namespace
