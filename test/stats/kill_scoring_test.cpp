// Kill, assist and hit scoring over live ships: the damager slots, who gets the kill, points by
// skill level, friendly kills, and the accuracy counters.

#include "ship/ship_instance_fixture.h"

#include "ai/ai_profiles.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "playerman/player.h"
#include "stats/scoring.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

// Scores damage, kills, hits and shots between live ships and checks the player's statistics.
// Damage goes through scoring_add_damage into the slots of the target, and scoring_eval_kill later
// reads those slots to decide on kill, assist and points. The fixture gives the player a ship and
// a fresh scoring_struct, sets up two sides that attack each other and fixes the thresholds. Skill
// level 1 multiplies points by 0.4, and most expected scores rest on that.
constexpr int Friendly = 0;
constexpr int Hostile = 1;

// Many of the values changed here are global: player, game mode, skill, mission flags and the AI
// profile. They are saved as copies and put back in TearDown before the base class takes the ships
// away.
class KillScoringTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		saved_player_ = Player;
		saved_mode_ = Game_mode;
		saved_skill_ = Game_skill_level;
		saved_flags_ = The_mission.flags;
		saved_profile_ = *The_mission.ai_profile();
		Game_mode = GM_NORMAL;
		Game_skill_level = 1;
		The_mission.flags = {};
		Iff_info.assign(2, iff_info());
		// Each mask has the bit of the other side only, so a target of one's own side counts as
		// friendly.
		Iff_info[Friendly].attackee_bitmask = 1 << Hostile;
		Iff_info[Hostile].attackee_bitmask = 1 << Friendly;
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		Player = &player_;
		player_.stats.init();
		scoring_level_init(&player_.stats);
		// A kill needs 30% of the damage and an assist 15%, so a share in between earns an assist
		// only.
		Kill_percentage = 0.30f;
		Assist_percentage = 0.15f;
		me_ = create(0, "Me");
		me_->flags.set(Object::Object_Flags::Player_ship);
		Player_obj = me_;
		player_.objnum = OBJ_INDEX(me_);
		ship_of_obj(me_).team = Friendly;
	}
	void TearDown() override
	{
		Player = saved_player_;
		Game_mode = saved_mode_;
		Game_skill_level = saved_skill_;
		The_mission.flags = saved_flags_;
		*The_mission.ai_profile() = saved_profile_;
		Iff_info.clear();
		ShipInstanceTest::TearDown();
	}

	// A kill is worth 100 points before scaling, and an assist half of that.
	object* enemy(int score = 100, int team = Hostile)
	{
		object* o = create(0);
		ship_of_obj(o).team = team;
		ship_of_obj(o).score = score;
		ship_of_obj(o).assist_score_pct = 0.5f;
		return o;
	}
	// An AI attacker of the player's side.
	object* wingman()
	{
		object* o = create(0);
		ship_of_obj(o).team = Friendly;
		return o;
	}

	scoring_struct& sc() { return player_.stats; }

	player player_;
	object* me_ = nullptr;
	player* saved_player_ = nullptr;
	int saved_mode_ = 0;
	int saved_skill_ = 0;
	flagset<Mission::Mission_Flags> saved_flags_;
	ai_profile_t saved_profile_;
};

TEST_F(KillScoringTest, ThirtyThirdAttackerReplacesTheSmallestSlotAndTotalsKeepAllDamage)
{
	object* target = enemy();
	// The hull is far above the damage dealt, so no blow is cut down as overkill.
	target->hull_strength = 10000.0f;
	ship& t = ship_of_obj(target);
	std::vector<object*> attackers;
	for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
		attackers.push_back(wingman());
		// Attackers deal 10, 11, 12 and so on, which leaves slot 0 with the least. Slot 5 holds 15
		// until the next hit by the same ship makes it 16.
		scoring_add_damage(target, attackers.back(), 10.0f + static_cast<float>(i));
	}
	// One attacker's later damage goes to its own slot.
	scoring_add_damage(target, attackers[5], 1.0f);
	EXPECT_FLOAT_EQ(t.damage_ship[5], 16.0f);

	object* late = wingman();
	scoring_add_damage(target, late, 3.0f);
	// The newcomer takes the smallest slot even though its 3 points are less than the 10 it pushes
	// out. The total still includes those 10, so damage shares are taken of everything the ship
	// received.
	EXPECT_EQ(t.damage_ship_id[0], late->signature);
	EXPECT_FLOAT_EQ(t.damage_ship[0], 3.0f);
	float sum = 0.0f;
	for (int i = 0; i < MAX_DAMAGE_SLOTS; ++i) {
		sum += 10.0f + static_cast<float>(i);
	}
	EXPECT_FLOAT_EQ(t.total_damage_received, sum + 1.0f + 3.0f);
}

TEST_F(KillScoringTest, OverkillAndSelfDamageAreNotCounted)
{
	object* target = enemy();
	target->hull_strength = -40.0f; // the blow took it from 10 to -40
	// Scoring sees the hull after the blow. Of 50 points, 40 went below zero, so 10 count.
	scoring_add_damage(target, me_, 50.0f);
	EXPECT_FLOAT_EQ(ship_of_obj(target).total_damage_received, 10.0f);
	scoring_add_damage(target, target, 5.0f);
	EXPECT_FLOAT_EQ(ship_of_obj(target).total_damage_received, 10.0f);
}

TEST_F(KillScoringTest, FreedSlotOfADeadAttackerIsReusedWithoutSplittingALiveOne)
{
	object* target = enemy();
	target->hull_strength = 1000.0f;
	ship& t = ship_of_obj(target);
	object* gone = wingman();
	object* other = wingman();
	scoring_add_damage(target, gone, 10.0f);
	scoring_add_damage(target, other, 10.0f);
	// The attacker is marked as dying but its object still exists, so its slot has to be freed by
	// the flag.
	gone->flags.set(Object::Object_Flags::Should_be_dead);

	// Slot 0 becomes free and lies before the slot this attacker already has. Taking the first
	// free one would split its damage over two slots, so its own must be looked for first.
	scoring_add_damage(target, other, 5.0f);
	EXPECT_EQ(t.damage_ship_id[0], -1);
	EXPECT_EQ(t.damage_ship_id[1], other->signature);
	EXPECT_FLOAT_EQ(t.damage_ship[1], 15.0f);
	object* fresh = wingman();
	scoring_add_damage(target, fresh, 2.0f);
	EXPECT_EQ(t.damage_ship_id[0], fresh->signature);
}

TEST_F(KillScoringTest, KillCreditAndPointsBySkillDamageShareAndSide)
{
	struct Case {
		const char* what;
		float my_share; // of 100 damage; a wingman does the rest
		int team;
		bool scales_with_damage;
		bool no_traitor;
		int score, ok_kills, bonehead, kills;
	};
	const Case cases[] = {
	    {"enemy", 1.0f, Hostile, false, false, 40, 1, 0, 1},
	    {"enemy, scaled by a 60% share", 0.6f, Hostile, true, false, 24, 1, 0, 1},
	    {"29% is no kill", 0.29f, Hostile, false, false, 20, 0, 0, 0},
	    {"friendly", 1.0f, Friendly, false, false, -40, 0, 1, 1},
	    {"friendly without traitors", 1.0f, Friendly, false, true, 0, 0, 0, 1},
	};
	// One stats struct serves all cases, hence the reset at the top, and both flags are written
	// each time so that none stays on from the case before.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		sc().init();
		The_mission.ai_profile()->flags.set(AI::Profile_Flags::Kill_scoring_scales_with_damage, c.scales_with_damage);
		The_mission.flags.set(Mission::Mission_Flags::No_traitor, c.no_traitor);
		object* target = enemy(100, c.team);
		// With 1000 hull the 100 points all count, and a share of 0.29 is exactly 29% of the
		// total.
		target->hull_strength = 1000.0f;
		scoring_add_damage(target, me_, 100.0f * c.my_share);
		// Three wingmen share the rest, so that the player's slot is the best one.
		for (int i = 0; c.my_share < 1.0f && i < 3; ++i) {
			// In the 29% case each wingman deals 71 / 3, about 23.7, so the player is still the
			// best attacker and fails only on the 30% threshold.
			scoring_add_damage(target, wingman(), 100.0f * (1.0f - c.my_share) / 3.0f);
		}
		scoring_eval_kill(target);
		// A friendly kill raises the plain count but not this one, so the two counters differ for
		// the last two cases.
		EXPECT_EQ(sc().m_kill_count_ok, c.ok_kills);
		EXPECT_EQ(sc().m_okKills[0], c.ok_kills);
		EXPECT_EQ(sc().m_bonehead_kills, c.bonehead);
		EXPECT_EQ(sc().m_kill_count, c.kills);
		EXPECT_EQ(sc().m_kills[0], c.kills);
		// The 29% case earns its assist points: 100 * 0.5 * 0.4.
		EXPECT_EQ(sc().m_score, c.score);
		EXPECT_EQ(sc().m_assists, c.my_share < 0.30f ? 1 : 0);
	}
}

TEST_F(KillScoringTest, EqualBestDamageGoesToTheLowerSlotAndTheKillerGetsNoAssist)
{
	object* target = enemy();
	target->hull_strength = 1000.0f;
	object* wing = wingman();
	scoring_add_damage(target, me_, 50.0f);
	scoring_add_damage(target, wing, 50.0f);
	// Both have half of the damage, well over the threshold. The return value is the slot of the
	// killer, and the player struck first.
	EXPECT_EQ(scoring_eval_kill(target), 0);
	EXPECT_EQ(sc().m_kill_count_ok, 1);
	EXPECT_EQ(sc().m_assists, 0);

	// The other way round the player only assists.
	sc().init();
	object* second = enemy();
	second->hull_strength = 1000.0f;
	scoring_add_damage(second, wing, 50.0f);
	scoring_add_damage(second, me_, 50.0f);
	EXPECT_EQ(scoring_eval_kill(second), 0);
	EXPECT_EQ(sc().m_kill_count_ok, 0);
	EXPECT_EQ(sc().m_assists, 1);
	// The assist is worth 100 * 0.5 * 0.4 = 20.
	EXPECT_EQ(sc().m_score, 20);
}

TEST_F(KillScoringTest, ScoreMultiplierFollowsTheSkillLevel)
{
	const float expected[] = {0.2f, 0.4f, 0.7f, 1.0f, 1.25f};
	for (int level = 0; level < NUM_SKILL_LEVELS; ++level) {
		Game_skill_level = level;
		EXPECT_FLOAT_EQ(scoring_get_scale_factor(), expected[level]) << level;
	}
}

TEST_F(KillScoringTest, HitsCountByWeaponKindSideAndBlast)
{
	// Weapon 0 is used as the primary and 1 as the missile; the third one is a missile that also
	// has the bomb flag.
	Weapon_info.resize(3);
	set_weapon(2, "Bomb", WP_MISSILE);
	Weapon_info[2].wi_flags.set(Weapon::Info_Flags::Bomb);
	object* foe = enemy();
	object* wing = wingman();
	struct Case {
		const char* what;
		int weapon;
		object* target;
		int from_blast;
		unsigned int mp_hit, mp_bone, ms_hit, ms_bone;
	};
	// For a plain missile only the direct hit counts, not the blast, whichever side is hit. A bomb
	// is the exception: its blast counts as a hit.
	const Case cases[] = {
	    {"primary on an enemy", 0, foe, 0, 1, 0, 0, 0},
	    {"primary on a friend", 0, wing, 0, 0, 1, 0, 0},
	    {"missile on an enemy", 1, foe, 0, 0, 0, 1, 0},
	    {"missile blast", 1, foe, 1, 0, 0, 0, 0},
	    {"bomb blast", 2, foe, 1, 0, 0, 1, 0},
	    {"missile on a friend", 1, wing, 0, 0, 0, 0, 1},
	    {"missile blast on a friend", 1, wing, 1, 0, 0, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// Starting the level again clears the counters, so each case is checked from zero.
		scoring_level_init(&sc());
		const int w = weapon_create(&me_->pos, &vmd_identity_matrix, c.weapon, OBJ_INDEX(me_));
		ASSERT_GE(w, 0);
		scoring_eval_hit(c.target, &Objects[w], c.from_blast);
		EXPECT_EQ(sc().mp_shots_hit, c.mp_hit);
		EXPECT_EQ(sc().mp_bonehead_hits, c.mp_bone);
		EXPECT_EQ(sc().ms_shots_hit, c.ms_hit);
		EXPECT_EQ(sc().ms_bonehead_hits, c.ms_bone);
		// A shot whose statistics were applied counts no more.
		Weapons[Objects[w].instance].weapon_flags.set(Weapon::Weapon_Flags::Already_applied_stats);
		scoring_eval_hit(c.target, &Objects[w], c.from_blast);
		// The sum is compared with that of the first hit, so a second count in any of the four
		// would show.
		EXPECT_EQ(sc().mp_shots_hit + sc().mp_bonehead_hits + sc().ms_shots_hit + sc().ms_bonehead_hits,
		          c.mp_hit + c.mp_bone + c.ms_hit + c.ms_bone);
	}
	// Shots of other ships are not the player's.
	scoring_level_init(&sc());
	const int w = weapon_create(&wing->pos, &vmd_identity_matrix, 0, OBJ_INDEX(wing));
	scoring_eval_hit(foe, &Objects[w], 0);
	EXPECT_EQ(sc().mp_shots_hit, 0u);
}

TEST_F(KillScoringTest, ShootingDownABombScoresUnscaledAndAFriendlyOneCostsScaled)
{
	Weapon_info.resize(3);
	set_weapon(2, "Bomb", WP_MISSILE);
	Weapon_info[2].wi_flags.set(Weapon::Info_Flags::Bomb);
	Weapon_info[2].score = 30;
	object* foe = enemy();
	const int bomb = weapon_create(&foe->pos, &vmd_identity_matrix, 2, OBJ_INDEX(foe));
	const int shot = weapon_create(&me_->pos, &vmd_identity_matrix, 0, OBJ_INDEX(me_));
	ASSERT_GE(bomb, 0);
	ASSERT_GE(shot, 0);
	EXPECT_EQ(scoring_eval_kill_on_weapon(&Objects[bomb], &Objects[shot]), me_->signature);
	// Skill level 1 would turn 30 into 12, so the full 30 shows that no scaling is applied.
	EXPECT_EQ(sc().m_score, 30);

	// Only the team of the bomb changes; the ship that launched it is still hostile. So the side
	// is read from the weapon itself.
	Weapons[Objects[bomb].instance].team = Friendly;
	EXPECT_EQ(scoring_eval_kill_on_weapon(&Objects[bomb], &Objects[shot]), me_->signature);
	// The loss is scaled: 30 * 0.4 = 12, which leaves 18.
	EXPECT_EQ(sc().m_score, 30 - 12);
	EXPECT_EQ(sc().m_bonehead_kills, 1);
	// Not a bomb: nothing.
	EXPECT_EQ(scoring_eval_kill_on_weapon(&Objects[shot], &Objects[shot]), -1);
}

TEST_F(KillScoringTest, ShotsFiredByThePlayersShipAreCounted)
{
	object* wing = wingman();
	const int fired = ship_fire_primary(me_);
	ASSERT_GT(fired, 0);
	// The counter goes up by the number of shots the call returns, not by one for each pull of the
	// trigger.
	EXPECT_EQ(sc().mp_shots_fired, static_cast<unsigned int>(fired));
	// The wingman really fires, so the unchanged counter below shows that its shots are left out.
	ASSERT_GT(ship_fire_primary(wing), 0);
	EXPECT_EQ(sc().mp_shots_fired, static_cast<unsigned int>(fired));
	const int missiles = ship_fire_secondary(me_);
	ASSERT_GT(missiles, 0);
	EXPECT_EQ(sc().ms_shots_fired, static_cast<unsigned int>(missiles));
}

} // namespace
