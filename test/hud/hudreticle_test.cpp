// The player's threat bits: an unguided weapon on a collision course holds bit 1 for a second
// after it was last seen, an enemy seeking a lock sets bit 2 and a homing missile in flight bit
// 4, both looked at no more than every half second.

#include "hud/hudtarget_pick_fixture.h"

#include "ai/ai.h"
#include "hud/hudreticle.h"
#include "iff_defs/iff_defs.h"
#include "ship/ship_aim.h"
#include "weapon/weapon.h"
#include "controlconfig/controlsconfig.h"
#include "model/model.h"
#include "hud/hud_status.h"

namespace {

// Gives the threat tests two teams that may attack each other and a homing secondary of limited
// reach. The team table is copied aside and put back, and the flash text is emptied on both ends
// because it outlives a test.
class HudThreatTest : public TargetPickTest {
  protected:
	void SetUp() override
	{
		TargetPickTest::SetUp();
		saved_iff_ = Iff_info;
		Iff_info.assign(2, iff_info());
		// Each mask has one bit per team that may be attacked: team 0 gets 1 << 1 = 2, which is
		// team 1, and team 1 gets 1 << 0 = 1, which is team 0, the player's.
		Iff_info[0].attackee_bitmask = 1 << 1;
		Iff_info[1].attackee_bitmask = 1 << 0;
		Player_ship->team = 0;
		Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_heat);
		Weapon_info[1].lifetime = 1.0f; // a reach of 500
		missile_obj_list_init();
		Player->objnum = OBJ_INDEX(Player_obj);
		advance(10);
		hud_init_reticle();
		Hud_text_flash[0] = '\0';
	}
	void TearDown() override
	{
		Iff_info = saved_iff_;
		Player->objnum = -1;
		Hud_text_flash[0] = '\0';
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
	// The weapon starts 60 units ahead and points down negative z, back towards the player.
	const vec3d back = vm_vec_new(0.0f, 0.0f, -1.0f);
	vm_vector_2_matrix(&toward_player, &back);
	const vec3d at = vm_vec_new(0.0f, 0.0f, 60.0f);
	const int laser = weapon_create(&at, &toward_player, 0, -1);
	ASSERT_GE(laser, 0);
	// Newly created objects join the list in use at this merge, so it precedes any check that
	// walks the objects.
	obj_merge_created_list();
	Objects[laser].phys_info.speed = 500.0f;
	Player_ai->danger_weapon_objnum = laser;
	Player_ai->danger_weapon_signature = Objects[laser].signature;
	// Confirms that the ship code sees the danger, so a failure below can be put down to the
	// reticle's timing.
	ASSERT_EQ(ship_dumbfire_threat(Player_ship), 1);

	hud_update_reticle(Player);
	EXPECT_EQ(flags(), THREAT_DUMBFIRE);
	// The weapon is forgotten right after it was seen. The bit then survives 900 ms but not 900 +
	// 150 = 1050 ms.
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
	// This first update already looks for lock threats, finds none and starts the half-second
	// wait. That is why the enemy placed next is not noticed until 500 ms have gone by, although
	// ship_lock_threat() reports it at once.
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
	// The homing target is set by hand, so the missile counts as chasing the player without any
	// flight being simulated.
	Weapons[Objects[missile].instance].homing_object = Player_obj;
	EXPECT_EQ(ship_lock_threat(Player_ship), 2);
	// 200 ms after the last look the old result still stands; 200 + 300 = 500 ms brings the next
	// look, and the value 2 replaces the attempt with THREAT_LOCK.
	advance(200);
	hud_update_reticle(Player);
	EXPECT_EQ(flags(), THREAT_ATTEMPT_LOCK);
	advance(300);
	hud_update_reticle(Player);
	EXPECT_EQ(flags(), THREAT_LOCK);

	// Missile gone and the enemy beyond its reach: no lock threat at the next look.
	Weapons[Objects[missile].instance].homing_object = nullptr;
	// The enemy has to go beyond the reach of 500 as well, since with the missile gone it would
	// otherwise count as an attempt again.
	enemy->pos = vm_vec_new(0.0f, 0.0f, 600.0f);
	advance(500);
	hud_update_reticle(Player);
	EXPECT_EQ(flags(), 0);
}

// Every row after the first changes a single condition, so each zero has one cause.
// ship_lock_threat() is called directly and needs no waiting between rows.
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

TEST_F(HudThreatTest, ALockAttemptBeepsEvery360msAndAMissileFlashesLaunch)
{
	const sound_test::ScopedSoundFiles files({{"beep.wav", sound_test::tone()}});
	game_snd& gs = Snds[static_cast<size_t>(GameSounds::THREAT_FLASH)];
	gs.name = "beep.wav";
	gs.sound_entries.emplace_back();
	strcpy_s(gs.sound_entries[0].filename, "beep.wav");
	gs.enhanced_sound_data = EnhancedSoundData(SND_ENHANCED_PRIORITY_MEDIUM, 8);
	// Runs one update and tells whether it started a sound. Stopping everything afterwards keeps a
	// long beep from being counted again at the next update.
	const auto beeped = [] {
		hud_update_reticle(Player);
		const bool played = snd_num_playing() > 0;
		snd_stop_all();
		return played;
	};

	seeker(300.0f);
	advance(500);
	std::vector<std::pair<int, bool>> beat;
	// Updates at 0, 180, 360 and 540 ms: the frame alternates 2, 1, 2, 1 and the beep comes with
	// frame 2 alone, so two steps of 180 ms make the 360 ms between beeps.
	for (int i = 0; i < 4; ++i) {
		const bool played = beeped();
		beat.emplace_back(hud_threat_lock_frame(), played);
		advance(180);
	}
	EXPECT_EQ(flags(), THREAT_ATTEMPT_LOCK);
	EXPECT_EQ(beat, (std::vector<std::pair<int, bool>>{{2, true}, {1, false}, {2, true}, {1, false}}));
	EXPECT_STRNE(Hud_text_flash, "Launch");

	matrix orient = vmd_identity_matrix;
	const vec3d at = vm_vec_new(0.0f, 0.0f, 250.0f);
	const int missile = weapon_create(&at, &orient, 1, -1);
	ASSERT_GE(missile, 0);
	obj_merge_created_list();
	Weapons[Objects[missile].instance].homing_object = Player_obj;
	// Half a second guarantees a new look, which finds the missile; the enemy is still seeking a
	// lock, but the missile ranks higher and silences the beep.
	advance(500);
	EXPECT_FALSE(beeped()) << "a missile in flight is no lock attempt";
	EXPECT_EQ(flags(), THREAT_LOCK);
	EXPECT_STREQ(Hud_text_flash, "Launch");
	EXPECT_EQ(Hud_text_flash_interval, 90);
	// The sound table is global while the beep file belongs to this test, so the entry is emptied
	// again.
	gs = game_snd();
}

// The markers of the player's two banks of four guns, with the eye at the model's origin.
class HudFirepointTest : public TargetPickTest {
  protected:
	void SetUp() override
	{
		TargetPickTest::SetUp();
		// Marker positions are measured from an eye point, so the model needs one.
		pm->n_view_positions = 1;
		pm->view_positions[0] = eye();
		Player_ship->weapons.current_primary_bank = 0;
		for (int b = 0; b < 2; ++b) {
			// Stamps of zero delay are already due after the 10 ms step below, so both banks start
			// out ready to fire.
			Player_ship->weapons.next_primary_fire_stamp[b] = timestamp(0);
			Player_ship->weapons.primary_animation_done_time[b] = timestamp(0);
		}
		advance(10);
	}
	std::vector<int> states()
	{
		// Emptied first so that the result holds the markers of this call alone, also when the
		// call adds none.
		gauge.fp.clear();
		gauge.getFirepointStatus();
		std::vector<int> out;
		for (const firepoint& f : gauge.fp) {
			out.push_back(f.active);
		}
		return out;
	}
	HudGaugeReticle gauge;
};

TEST_F(HudFirepointTest, MarkersShowTheSelectedLinkedRechargingAndNextFiringGuns)
{
	gauge.getFirepointStatus();
	ASSERT_EQ(gauge.fp.size(), 8u);
	// Markers are listed bank by bank, four guns each, so index 5 is 4 + 1: slot 1 of bank 1.
	EXPECT_FLOAT_EQ(gauge.fp[1].xy.x, -1.0f) << "slot 1 of bank 0 sits one unit left of the eye";
	EXPECT_FLOAT_EQ(gauge.fp[5].xy.y, -1.0f) << "bank 1 sits one unit up: negative screen y";

	using V = std::vector<int>;
	EXPECT_EQ(states(), (V{1, 1, 1, 1, 0, 0, 0, 0})) << "the current bank is normal, the other dim";
	Player_ship->flags.set(Ship::Ship_Flags::Primary_linked);
	EXPECT_EQ(states(), (V{1, 1, 1, 1, 1, 1, 1, 1})) << "linked banks are both selected";
	Player_ship->flags.remove(Ship::Ship_Flags::Primary_linked);

	// Bank 0 recharging: the guns that fire next bright, the others normal.
	Player_ship->weapons.next_primary_fire_stamp[0] = timestamp(500);
	// The standard pattern fires all four guns together, so each of them is a next gun and turns
	// bright (2). The other bank stays dim (0).
	EXPECT_EQ(states(), (V{2, 2, 2, 2, 0, 0, 0, 0}));
	Weapon_info[0].firing_pattern = FiringPattern::CYCLE_FORWARD;
	Weapon_info[0].shots = 1;
	Player_ship->weapons.primary_firepoint_next_to_fire_index[0] = 3;
	Player_ship->weapons.primary_firepoint_next_to_fire_index[1] = 1;
	// One shot per firing picks one gun. Index 3 makes gun 3 of bank 0 bright and the rest normal;
	// in the bank not selected, index 1 leaves gun 1 dim and the others get -1.
	EXPECT_EQ(states(), (V{1, 1, 1, 2, -1, 0, -1, -1}));
	Weapon_info[0].firing_pattern = FiringPattern::CYCLE_REVERSE;
	// In reverse the gun is the one before the stored index: 3 gives gun 2 of bank 0, and 1 gives
	// gun 0 of bank 1.
	EXPECT_EQ(states(), (V{1, 1, 2, 1, 0, -1, -1, -1}));
	Weapon_info[0].firing_pattern = static_cast<FiringPattern>(9);
	EXPECT_EQ(states(), (V{2, 2, 2, 2, 0, 0, 0, 0})) << "unknown patterns fire every gun";
	Weapon_info[0].firing_pattern = FiringPattern::STANDARD;

	// Cycling the banks shows them ready for a quarter second.
	control_config_common_init_bindings();
	ASSERT_GT(Control_config.size(), static_cast<size_t>(CYCLE_NEXT_PRIMARY));
	// Marks the key as used just now. The recharge stamp is untouched, yet bank 0 shows normal
	// instead of bright.
	Control_config[CYCLE_NEXT_PRIMARY].digital_used = _timestamp();
	EXPECT_EQ(states(), (V{1, 1, 1, 1, 0, 0, 0, 0}));
	// 260 ms is past the quarter second but still short of the 500 ms recharge, so the bright
	// markers return.
	advance(260);
	EXPECT_EQ(states(), (V{2, 2, 2, 2, 0, 0, 0, 0}));
	Control_config[CYCLE_NEXT_PRIMARY].digital_used = TIMESTAMP::invalid();

	pm->n_view_positions = 0;
	EXPECT_TRUE(states().empty()) << "no eye, no markers";
}

} // namespace
