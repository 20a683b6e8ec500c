/*
 * Rearms ships from a mission pool that can run out, stepping the rearm code frame by frame on the
 * fake clock. Each team has its own count per weapon class in The_mission.support_ships; loading a
 * bank draws the count down, and an empty bank may change to another weapon when the mission
 * allows it. The mission settings and team count are global, so the fixture sets them after the
 * base setup and restores them before the base teardown.
 */
#include "ship_instance_fixture.h"

#include "mission/missionparse.h"

namespace {

class ShipRearmPoolTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		// Runs first because it rebuilds Weapon_info, which would wipe the rearm values set below.
		ShipInstanceTest::SetUp();
		saved_teams_ = Num_teams;
		Num_teams = 2;
		The_mission.flags.set(Mission::Mission_Flags::Limited_support_rearm_pool);
		The_mission.support_ships = support_ship_info();
		Weapon_info[1].rearm_rate = 0.1f;
		Weapon_info[1].reloaded_per_batch = 10;
	}
	void TearDown() override
	{
		The_mission.flags.remove(Mission::Mission_Flags::Limited_support_rearm_pool);
		The_mission.support_ships = support_ship_info();
		Player_weapon_precedence.clear();
		Num_teams = saved_teams_;
		ShipInstanceTest::TearDown();
	}

	// The frame time passed in and the clock behind the timestamps both move by 0.1 s, so 20
	// frames make 2 s of rearming.
	static void rearm(object* objp, int frames)
	{
		for (int i = 0; i < frames; ++i) {
			ship_do_rearm_frame(objp, 0.1f);
			advance(100);
		}
	}

  private:
	int saved_teams_ = 0;
};

TEST_F(ShipRearmPoolTest, ALimitedPoolRunsDryAndIsSharedByTheTeam)
{
	object* objp = create();
	ship& s = ship_of_obj(objp);
	s.weapons.secondary_bank_ammo[0] = 2;
	// Three missiles are fewer than one batch of 10, so the bank goes from 2 to 5 and stops with
	// the pool at 0.
	The_mission.support_ships.rearm_weapon_pool[0][1] = 3;
	rearm(objp, 20);
	EXPECT_EQ(s.weapons.secondary_bank_ammo[0], 5);
	EXPECT_EQ(The_mission.support_ships.rearm_weapon_pool[0][1], 0);

	// The other team's pool is its own, and a class without an entry is unlimited.
	object* other = create(0, "Other", vm_vec_new(0.0f, 0.0f, 100.0f));
	ship_of_obj(other).team = 1;
	ship_of_obj(other).weapons.secondary_bank_ammo[0] = 0;
	rearm(other, 20);
	EXPECT_EQ(ship_of_obj(other).weapons.secondary_bank_ammo[0], ship_of_obj(other).weapons.secondary_bank_start_ammo[0]);
}

TEST_F(ShipRearmPoolTest, AnEmptyBankSwapsToAStockedPrecedenceWeapon)
{
	Weapon_info.push_back(weapon_info());
	set_weapon(2, "Spare", WP_MISSILE);
	Weapon_info[2].rearm_rate = 0.1f;
	Weapon_info[2].reloaded_per_batch = 10;
	Ship_info[0].allowed_weapons.set_flag(2, 1);
	// The dry weapon 1 comes first, so the swap has to pass over it to weapon 2, which has no pool
	// entry and is therefore unlimited.
	Player_weapon_precedence = {1, 2};
	object* objp = create();
	ship& s = ship_of_obj(objp);
	s.weapons.secondary_bank_ammo[0] = 0;
	The_mission.support_ships.rearm_weapon_pool[0][1] = 0;

	rearm(objp, 20);
	EXPECT_EQ(s.weapons.secondary_bank_weapons[0], 1) << "no swap unless the mission allows it";
	EXPECT_EQ(s.weapons.secondary_bank_ammo[0], 0);

	The_mission.support_ships.allow_rearm_weapon_precedence = true;
	rearm(objp, 20);
	EXPECT_EQ(s.weapons.secondary_bank_weapons[0], 2);
	// Rules out the next check passing with both counts at 0.
	EXPECT_GT(s.weapons.secondary_bank_ammo[0], 0);
	EXPECT_EQ(s.weapons.secondary_bank_ammo[0], s.weapons.secondary_bank_start_ammo[0]);
}

} // namespace
