/*
 * Checks the figures reported for a weapon class against values worked out by hand. The first test
 * builds classes in memory, without tables, and reads their stats and text. The second fills the
 * global class list, captures the log while the report is written and looks for whole rows in it.
 */
#include <gtest/gtest.h>

#include "bmpman/bitmap_fixture.h"
#include "weapon/weapon.h"

namespace {

// The fixed speed and lifetime give a range of 500 x 2 = 1000, which the spew test expects in its
// row.
weapon_info laser(const char* name, float damage, float fire_wait)
{
	weapon_info wi;
	strcpy_s(wi.name, name);
	wi.subtype = WP_LASER;
	wi.damage = damage;
	wi.fire_wait = fire_wait;
	wi.max_speed = 500.0f;
	wi.lifetime = 2.0f;
	return wi;
}

float stat(const weapon_stats& s, const char* key)
{
	// A misspelt key or a figure that is not a float throws here, so it cannot pass as zero.
	return std::get<float>(s.at(key));
}

} // namespace

TEST(WeaponReport, FiguresFollowDamageRateAndEffects)
{
	weapon_info gun = laser("Gun", 20.0f, 0.25f);
	EXPECT_FLOAT_EQ(stat(weapon_get_stats(&gun), "dps_hull"), 80.0f);
	EXPECT_NE(weapon_get_stats_text(&gun).find("ROF: 4/s"), std::string::npos);

	struct Burst {
		bool random_length;
		float rate;
	};
	// Three shots take the fire wait plus two delays: 3 / (1 + 2 x 0.1) = 2.5 a second. With a
	// random length the figure is halfway between one shot a second and the full burst: (1 + 2.5)
	// / 2 = 1.75.
	for (const Burst& b : {Burst{false, 2.5f}, Burst{true, 1.75f}}) {
		weapon_info w = laser("Burst", 1.0f, 1.0f);
		w.burst_shots = 3;
		w.burst_delay = 0.1f;
		w.burst_flags.set(Weapon::Burst_Flags::Random_length, b.random_length);
		EXPECT_NEAR(stat(weapon_get_stats(&w), "fire_rate"), b.rate, 1e-5f);
	}

	weapon_info punch = laser("Punch", 10.0f, 1.0f);
	punch.wi_flags.set(Weapon::Info_Flags::Puncture);
	punch.shockwave.outer_rad = 5.0f;
	EXPECT_FLOAT_EQ(stat(weapon_get_stats(&punch), "damage_hull"), 5.0f) << "area doubles, puncture quarters";

	weapon_info beam = laser("Beam", 10.0f, 1.0f);
	beam.subtype = WP_BEAM;
	beam.wi_flags.set(Weapon::Info_Flags::Beam);
	beam.b_info.beam_life = 3.0f;
	// A beam's figure covers its whole life, not one hit: 10 x 3 / 0.17 = 176.47.
	EXPECT_NEAR(stat(weapon_get_stats(&beam), "damage_shield"), 176.47f, 0.01f);

	weapon_info missile = laser("Missile", 50.0f, 1.0f);
	missile.subtype = WP_MISSILE;
	missile.reloaded_per_batch = 4;
	// The rearm rate acts as seconds per batch: 4 / 0.5 is shown as 8/s, while a batch slower than
	// one second keeps its time, as in 4/2s.
	missile.rearm_rate = 0.5f;
	EXPECT_NE(weapon_get_stats_text(&missile).find("Reload: 8/s"), std::string::npos);
	missile.rearm_rate = 2.0f;
	EXPECT_NE(weapon_get_stats_text(&missile).find("Reload: 4/2s"), std::string::npos);

	char text[16] = "10.0";
	strip_trailing_zero(text);
	EXPECT_STREQ(text, "10");
}

TEST(WeaponReport, SpewWritesTheHeaderAndThePlayersRows)
{
	bmtest::ImageFolder folder;
	Weapon_info.clear();
	Weapon_info.push_back(laser("Allowed Gun", 20.0f, 0.25f));
	Weapon_info.back().wi_flags.set(Weapon::Info_Flags::Player_allowed);
	Weapon_info.push_back(laser("Enemy Gun", 20.0f, 0.25f));
	Weapon_info.push_back(laser("Child Missile", 30.0f, 1.0f));
	Weapon_info.back().subtype = WP_MISSILE;
	Weapon_info.back().wi_flags.set(Weapon::Info_Flags::Child);

	bmtest::LogCapture log;
	log.run([] { weapon_spew_stats(WeaponSpewType::STANDARD); });
	EXPECT_TRUE(log.logged("Name,Type,Velocity,Range,Damage Hull,DPS Hull"));
	EXPECT_FALSE(log.logged("Player Allowed")) << "the standard report leaves that column out";
	EXPECT_TRUE(log.logged("Allowed Gun,primary,500.00,1000.00,20.00,80.00"));
	// This gun has neither the player flag nor the child flag. The child missile has no player
	// flag either, yet its own flag is enough to list it.
	EXPECT_FALSE(log.logged("Enemy Gun,"));
	EXPECT_TRUE(log.logged("Child Missile,secondary")) << "child missiles are listed";
	Weapon_info.clear();
}
