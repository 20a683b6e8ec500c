// The energy transfer system on live ships of a hand-made fighter class: the default division,
// the player's steps, top speed, recharge, the AI profile's switches and indices from missions
// and peers.

#include "ship/ship_instance_fixture.h"

#include "hud/hudets.h"
#include "mission/missionparse.h"
#include "object/objectshield.h"
#include "globalincs/systemvars.h"
#include "vantor2/vantor2.h"

namespace {

// Works on one fighter class with round numbers, so that the expected speeds and rates can be
// worked out by hand. A division always spreads 12 units over weapons, shields and engines.
class HudEtsTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// The tests change the profile in place through its pointer, so a full copy is kept to
		// write back.
		saved_profile_ = *The_mission.ai_profile();
		saved_skill_ = Game_skill_level;
		ship_info& si = Ship_info[0];
		si.max_speed = 50.0f;
		si.max_overclocked_speed = 80.0f;
		si.power_output = 1.0f;
		si.max_shield_strength = 100.0f;
		si.max_shield_regen_per_second = 0.1f;
		si.shield_regen_hit_delay = 2.0f;
		// With every scale at 1, the profile's energy scales do not alter the recharge amounts,
		// whichever entry is used.
		for (float& s : The_mission.ai_profile()->weapon_energy_scale) {
			s = 1.0f;
		}
		for (float& s : The_mission.ai_profile()->shield_energy_scale) {
			s = 1.0f;
		}
	}
	void TearDown() override
	{
		*The_mission.ai_profile() = saved_profile_;
		Game_skill_level = saved_skill_;
		ShipInstanceTest::TearDown();
	}
	// The order is weapons, shields, engines, which differs from the order in a peer's packed
	// value.
	static std::array<int, 3> division(const object* objp)
	{
		const ship& s = ship_of_obj(objp);
		return {s.weapon_recharge_index, s.shield_recharge_index, s.engine_recharge_index};
	}
	ai_profile_t saved_profile_;
	int saved_skill_ = 0;
};

// The 12 units are shared equally by the systems present: 4 each for three, 6 each for two, and
// all 12 for weapons alone.
TEST_F(HudEtsTest, DefaultDivisionFollowsTheSystems)
{
	object* all = create();
	ASSERT_NE(all, nullptr);
	ets_init_ship(all);
	EXPECT_EQ(ets_properties(all), 7);
	EXPECT_EQ(division(all), (std::array<int, 3>{4, 4, 4}));
	EXPECT_EQ(ship_of_obj(all).weapon_energy, 20.0f);

	all->flags.set(Object::Object_Flags::No_shields);
	set_default_recharge_rates(all);
	EXPECT_EQ(division(all), (std::array<int, 3>{6, 0, 6}));
	Ship_info[0].max_speed = 0.0f;
	set_default_recharge_rates(all);
	EXPECT_EQ(division(all), (std::array<int, 3>{12, 0, 0}));
}

TEST_F(HudEtsTest, StepsMoveTwoUnitsFromTheLargerDonor)
{
	object* objp = create();
	ASSERT_NE(objp, nullptr);
	ets_init_ship(objp);
	// Each step gives weapons two units. The donors are level here, so each loses one: 4, 4, 4
	// becomes 6, 3, 3. At 12 there is nothing left to take and the last call changes nothing.
	const std::array<int, 3> raises[] = {{6, 3, 3}, {8, 2, 2}, {10, 1, 1}, {12, 0, 0}, {12, 0, 0}};
	for (const auto& want : raises) {
		increase_recharge_rate(objp, WEAPONS);
		EXPECT_EQ(division(objp), want);
	}
	decrease_recharge_rate(objp, WEAPONS);
	EXPECT_EQ(division(objp), (std::array<int, 3>{10, 1, 1}));

	ship_of_obj(objp).flags.set(Ship::Ship_Flags::No_ets);
	increase_recharge_rate(objp, WEAPONS);
	EXPECT_EQ(division(objp), (std::array<int, 3>{10, 1, 1})) << "no energy transfer: nothing moves";
}

// Speed rises evenly from half the class speed at 0 to the full 50 at 4, then to the overclocked
// 80 at 12. So 2 gives 25 + 25 * 2 / 4 = 37.5 and 8 gives 50 + 30 * 4 / 8 = 65.
TEST_F(HudEtsTest, TopSpeedFollowsTheEngineShare)
{
	object* objp = create();
	ASSERT_NE(objp, nullptr);
	struct row {
		int index;
		float speed;
	};
	const row rows[] = {{4, 50.0f}, {0, 25.0f}, {12, 80.0f}, {8, 65.0f}, {2, 37.5f}};
	for (const row& r : rows) {
		// Shields take what the engines leave, so the three shares still add up to 12.
		set_recharge_rates(objp, 0, 12 - r.index, r.index);
		EXPECT_NEAR(objp->phys_info.max_vel.xyz.z, r.speed, 1e-3f) << r.index;
	}

	// With the same energy whatever the systems, a ship of engines alone runs at its class speed on 12.
	The_mission.ai_profile()->flags.set(AI::Profile_Flags::ETS_energy_same_regardless_of_system_presence);
	// No weapon reserve and no shields leave the engines as the only system. The factor of 1/3
	// then makes 12 units worth 4, which is class speed and not 80.
	Ship_info[0].max_weapon_reserve = 0.0f;
	objp->flags.set(Object::Object_Flags::No_shields);
	set_default_recharge_rates(objp);
	ets_update_max_speed(objp);
	EXPECT_EQ(division(objp), (std::array<int, 3>{0, 0, 12}));
	EXPECT_FLOAT_EQ(objp->phys_info.max_vel.xyz.z, 50.0f);
	EXPECT_FLOAT_EQ(ets_power_factor(objp, false), 1.0f / 3.0f);
}

TEST_F(HudEtsTest, RechargeAndTheHitDelay)
{
	object* objp = create();
	ASSERT_NE(objp, nullptr);
	ets_init_ship(objp);
	ship& s = ship_of_obj(objp);
	s.max_weapon_regen_per_second = 0.2f;
	s.max_shield_regen_per_second = 0.1f;
	s.ship_max_shield_strength = 100.0f;
	s.weapon_energy = 0.0f;
	shield_set_strength(objp, 0.0f);
	Missiontime = i2f(100);
	// Mission time is fixed point, so seconds are converted with i2f. One second since the hit is
	// inside the two-second delay; weapons recharge regardless of it.
	Ai_info[s.ai_index].last_hit_time = Missiontime - i2f(1);

	update_ets(objp, 1.0f);
	const float weapon_rate = s.max_weapon_regen_per_second * 20.0f * Energy_levels[4];
	EXPECT_NEAR(s.weapon_energy, weapon_rate, 1e-4f);
	EXPECT_EQ(shield_get_strength(objp), 0.0f) << "hit a second ago, the delay is two";

	// Three seconds is past the delay, so the same update now raises the shields.
	Ai_info[s.ai_index].last_hit_time = Missiontime - i2f(3);
	update_ets(objp, 1.0f);
	EXPECT_GT(shield_get_strength(objp), 0.0f);

	const float before = s.weapon_energy;
	Ship_info[0].power_output = 0.0f;
	update_ets(objp, 1.0f);
	EXPECT_EQ(s.weapon_energy, before) << "no power output, no recharge";
}

TEST_F(HudEtsTest, IndicesFromMissionsAndPeers)
{
	// Totals other than 12 are scaled to 12 with the proportions kept: 12, 12, 0 adds up to 24 and
	// is halved. All zeros has no proportions and becomes the even split.
	const std::array<int, 3> cases[][2] = {{{5, 5, 5}, {4, 4, 4}}, {{0, 0, 0}, {4, 4, 4}}, {{12, 12, 0}, {6, 6, 0}}};
	for (const auto& c : cases) {
		int idx[3] = {c[0][0], c[0][1], c[0][2]};
		sanity_check_ets_inputs(idx);
		EXPECT_EQ((std::array<int, 3>{idx[0], idx[1], idx[2]}), c[1]);
	}

	object* objp = create();
	ASSERT_NE(objp, nullptr);
	objp->flags.set(Object::Object_Flags::No_shields);
	int idx[3] = {4, 4, 4};
	// The result is true although the values change: the share of the missing shields goes to
	// weapons and engines, 2 each.
	EXPECT_TRUE(validate_ship_ets_indxes(objp->instance, idx));
	EXPECT_EQ((std::array<int, 3>{idx[0], idx[1], idx[2]}), (std::array<int, 3>{6, 0, 6}));
	EXPECT_FALSE(validate_ship_ets_indxes(-1, idx));

	// A peer's division arrives as shields, weapons and engines in three nibbles.
	EXPECT_TRUE(ets_apply_received(objp, (2 << 8) | (6 << 4) | 4));
	// The packed value holds shields 2, weapons 6 and engines 4, while division() lists weapons
	// first.
	EXPECT_EQ(division(objp), (std::array<int, 3>{6, 2, 4}));
	// The first value has 13 in one share, the other two add up to 15 and 13. A refused value must
	// leave the previous division untouched.
	for (const int bad : {(13 << 8), (5 << 8) | (5 << 4) | 5, (12 << 8) | 1}) {
		EXPECT_FALSE(ets_apply_received(objp, bad)) << bad;
		EXPECT_EQ(division(objp), (std::array<int, 3>{6, 2, 4}));
	}
	EXPECT_TRUE(ets_indexes_valid(0, 0, 12));
	// The sum is 12 here, but a negative share is refused all the same.
	EXPECT_FALSE(ets_indexes_valid(-1, 1, 12));
}

} // namespace

namespace {

// A transfer between shields and weapons moves the class's share of the donor, at its efficiency;
// a class without it, a shieldless ship or one without energy weapons moves nothing.
TEST_F(HudEtsTest, ShieldAndWeaponTransfersFollowTheClass)
{
	object* objp = create();
	ASSERT_NE(objp, nullptr);
	ets_init_ship(objp);
	ship& s = ship_of_obj(objp);
	ship_info& si = Ship_info[0];
	s.weapon_energy = 20.0f;
	shield_set_strength(objp, 10.0f);

	transfer_energy_to_shields(objp);
	EXPECT_EQ(s.target_weapon_energy_delta, 0.0f) << "the class has no weapon-to-shield transfer";
	EXPECT_EQ(s.target_shields_delta, 0.0f);

	si.weap_shield_amount = 0.25f;
	si.weap_shield_efficiency = 2.0f;
	// A quarter of the 20 weapon energy is 5 taken away, and an efficiency of 2 turns it into 10
	// for the shields. Both are stored as pending deltas, not applied at once.
	transfer_energy_to_shields(objp);
	EXPECT_FLOAT_EQ(s.target_weapon_energy_delta, -5.0f);
	EXPECT_FLOAT_EQ(s.target_shields_delta, 10.0f);

	si.shield_weap_amount = 0.05f;
	si.shield_weap_efficiency = 1.0f;
	transfer_energy_to_weapons(objp);
	// The cost is a share of the maximum shield strength, not of the current 10, and is added to
	// the delta left by the transfer before it.
	EXPECT_FLOAT_EQ(s.target_shields_delta, 10.0f - 0.05f * shield_get_max_strength(&s, false));

	// Both directions are called after the shields are gone, so the unchanged delta covers each of
	// them.
	const float weapons = s.target_weapon_energy_delta;
	objp->flags.set(Object::Object_Flags::No_shields);
	transfer_energy_to_weapons(objp);
	transfer_energy_to_shields(objp);
	EXPECT_EQ(s.target_weapon_energy_delta, weapons) << "a shieldless ship transfers nothing";
}

} // namespace
