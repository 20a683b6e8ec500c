// Lead computation, the best primary bank, the homing-missile beep and the remote-detonation
// markers over live ships and missiles.

#include "ai/ai_fixture.h"

#include <cmath>
#include <memory>

#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "hud/hudtarget.h"
#include "render/3d.h"
#include "sound/sound.h"
#include "sound/sound_fixture.h"
#include "weapon/weapon_frame.h"

namespace {

// Places ships and missiles at known distances and compares the lead points, bank choices, beep
// times and markers with values worked out by hand. HudLeadTest supplies the shooter, the missile
// classes and a world without gravity, and puts mission time and gravity back afterwards. The lead
// tests pass a target and a weapon to the functions and check the returned points. The missile
// tests create weapons, move Missiontime, which counts 65536 units to the second, and look for
// changes in Homing_beep or target_display_list.
constexpr fix Second = 65536;

// Weapon class 0 is the laser used for leads, class 1 homes by aspect, class 2 by heat and class 3
// is detonated remotely. Tests that need more classes enlarge the table themselves.
class HudLeadTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		weapon_level_init();
		saved_missiontime_ = Missiontime;
		// Starting well away from zero lets the first beep show up as a change in the stored time
		// of the last beep.
		Missiontime = 100 * Second;
		saved_gravity_ = The_mission.gravity;
		// Leads are straight lines unless a test sets gravity itself.
		The_mission.gravity = vmd_zero_vector;
		Player_obj = create(0, "Alpha 1");
		Player_ship = &ship_of_obj(Player_obj);
		Weapon_info.resize(4);
		set_weapon(2, "Heat", WP_MISSILE);
		set_weapon(3, "Remote", WP_MISSILE);
		Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_aspect);
		Weapon_info[2].wi_flags.set(Weapon::Info_Flags::Homing_heat);
		Weapon_info[3].wi_flags.set(Weapon::Info_Flags::Remote);
		hud_init_homing_beep();
	}
	void TearDown() override
	{
		Missiontime = saved_missiontime_;
		The_mission.gravity = saved_gravity_;
		AiShipTest::TearDown();
	}

	object* moving_target(const vec3d& pos, const vec3d& vel)
	{
		object* t = create(0, "Target", pos);
		t->phys_info.vel = vel;
		// Speed is a separate field from the velocity and has to agree with it, whichever of the
		// two the lead code reads.
		t->phys_info.speed = vm_vec_mag(&vel);
		return t;
	}

	object* missile(int cls, float dist_ahead, object* homing_on, int parent = -1)
	{
		const vec3d pos = vm_vec_new(0, 0, dist_ahead);
		const int objnum = weapon_create(&pos, &vmd_identity_matrix, cls, parent);
		EXPECT_GE(objnum, 0);
		Weapons[Objects[objnum].instance].homing_object = homing_on;
		// New objects wait in a separate list. Until they are merged, code that walks the live
		// objects does not find the missile.
		obj_merge_created_list();
		return &Objects[objnum];
	}

	// Whether a beep sounds at ms after the first one.
	bool beeps_after(int ms)
	{
		const fix start = Missiontime;
		// The clock moves on from where the last call left it, so successive waits add up. For 140
		// ms the step is 140 * 65536 / 1000 = 9175 units, and the 64-bit product leaves room for
		// long waits.
		Missiontime = start + static_cast<fix>(static_cast<int64_t>(ms) * Second / 1000);
		// A beep is recognised by its recorded time changing, so these tests need no sound to be
		// loaded.
		const fix before = Homing_beep.last_time_played;
		hud_process_homing_missiles();
		return Homing_beep.last_time_played != before;
	}

  private:
	fix saved_missiontime_ = 0;
	vec3d saved_gravity_ = vmd_zero_vector;
};

TEST_F(HudLeadTest, TheLeadPointLeadsAMovingTargetByTheShotsFlightTime)
{
	const weapon_info& laser = Weapon_info[0]; // 500 m/s
	const vec3d offset = vm_vec_new(0, 5, 0);
	struct Case {
		const char* what;
		vec3d target_vel;
		float weapon_speed;
		bool additive;
		vec3d expected; // without the offset
		// The offset is left out when the target hardly moves relative to the shot, and the lead
		// is then exactly the target position.
		bool offset_added;
	};
	const vec3d at = vm_vec_new(0, 0, 1000);
	// 2 s of flight at 500 m/s: 100 m at 50 m/s, then one polishing step over the longer path.
	const float polished = 50.0f * std::sqrt(1000.0f * 1000.0f + 100.0f * 100.0f) / 500.0f;
	// polished is 50 * 1004.99 / 500, about 100.5 m: the first guess of 100 m lengthens the path
	// slightly, and so the flight time.
	const Case cases[] = {
	    {"crossing target", vm_vec_new(50, 0, 0), 500.0f, false, vm_vec_new(polished, 0, 1000), true},
	    {"nearly still target: the target itself, no offset", vm_vec_new(0.05f, 0, 0), 500.0f, false, at, false},
	    {"flying along with the shooter, inherited velocity removed", vm_vec_new(50, 0, 0), 500.0f, true, at, false},
	    {"weapon without speed: no lead, no infinities", vm_vec_new(50, 0, 0), 0.0f, false, at, true},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		object* t = moving_target(at, c.target_vel);
		// The shooter always flies with the target, but this counts only when the weapon inherits
		// velocity. The first case therefore still leads by 100.5 m, while in the third the
		// relative velocity is zero.
		Player_obj->phys_info.vel = c.target_vel;
		The_mission.profile.flags.set(AI::Profile_Flags::Use_additive_weapon_velocity, c.additive);
		// A copy, so that changing speed and inheritance does not alter the shared weapon table.
		weapon_info wip = laser;
		wip.max_speed = c.weapon_speed;
		wip.vel_inherit_amount = 1.0f;
		vec3d lead;
		EXPECT_TRUE(hud_calculate_lead_pos(&Player_obj->pos, &lead, &at, t, &wip, 1000.0f, &offset));
		vec3d expected = c.expected;
		if (c.offset_added) {
			expected += offset;
		}
		EXPECT_NEAR(lead.xyz.x, expected.xyz.x, 0.01f);
		EXPECT_NEAR(lead.xyz.y, expected.xyz.y, 0.01f);
		EXPECT_NEAR(lead.xyz.z, expected.xyz.z, 0.01f);
		obj_delete(OBJ_INDEX(t));
	}
	Player_obj->phys_info.vel = vmd_zero_vector;
}

TEST_F(HudLeadTest, UnderGravityABallisticShotAimsAlongItsArc)
{
	The_mission.gravity = vm_vec_new(0, -10, 0);
	weapon_info wip = Weapon_info[0];
	wip.gravity_const = 1.0f;
	const vec3d at = vm_vec_new(0, 0, 500);
	object* t = moving_target(at, vmd_zero_vector);

	vec3d lead;
	ASSERT_TRUE(hud_calculate_lead_pos(&Player_obj->pos, &lead, &at, t, &wip, 500.0f));
	// The lead is a point on the line of fire, not on the target. A 500 m/s shot needs about 1 s
	// for 500 m and drops about 5 m, so the aim rises by roughly 10 m over the 1000 m.
	EXPECT_NEAR(vm_vec_dist(&lead, &Player_obj->pos), 1000.0f, 0.01f) << "1000 m along the firing direction";
	EXPECT_GT(lead.xyz.y, 0.0f) << "aimed above the target to drop onto it";
	EXPECT_GT(lead.xyz.z, 500.0f);

	// Without drag the greatest range is v * v / g = 100 / 10 = 10 m, so there is no arc to the
	// target. The call reports failure but still fills in the lead.
	wip.max_speed = 10.0f; // cannot reach 500 m against gravity
	EXPECT_FALSE(hud_calculate_lead_pos(&Player_obj->pos, &lead, &at, t, &wip, 500.0f));
	EXPECT_TRUE(vm_vec_equal(lead, at)) << "the straight-line lead of a still target";

	wip.max_speed = 500.0f;
	wip.gravity_const = 0.0f;
	EXPECT_TRUE(hud_calculate_lead_pos(&Player_obj->pos, &lead, &at, t, &wip, 500.0f));
	EXPECT_TRUE(vm_vec_equal(lead, at)) << "a shot that does not fall leads as without gravity";
}

TEST_F(HudLeadTest, PolishingStepsAndItsGuards)
{
	object* t = moving_target(vm_vec_new(0, 0, 1000), vm_vec_new(100, 0, 0));
	weapon_info wip = Weapon_info[0];
	vec3d predicted = t->pos;
	vec3d delta;
	polish_predicted_target_pos(&wip, t, &t->pos, &predicted, 0.0f, &delta, 3, Player_obj);
	// Each step measures the flight time to the previous prediction.
	float x = 0.0f;
	float last_step = 0.0f;
	// The prediction goes from 0 to 200, then 203.96, then 204.12 m. The returned delta is the
	// change made by the last step, about 0.16 m, and not the whole lead.
	for (int i = 0; i < 3; ++i) {
		const float next = 100.0f * std::sqrt(x * x + 1000.0f * 1000.0f) / 500.0f;
		last_step = next - x;
		x = next;
	}
	EXPECT_NEAR(predicted.xyz.x, x, 0.01f);
	EXPECT_NEAR(delta.xyz.x, last_step, 0.01f);

	wip.max_speed = 0.0f;
	// An arbitrary start value, to show that the prediction is overwritten and not just left alone
	// when there is no speed to divide by.
	predicted = vm_vec_new(7, 7, 7);
	polish_predicted_target_pos(&wip, t, &t->pos, &predicted, 0.0f, &delta, 1, Player_obj);
	EXPECT_TRUE(vm_vec_equal(predicted, t->pos)) << "a weapon without speed aims at the target";
	EXPECT_TRUE(vm_vec_equal(delta, vmd_zero_vector));

	EXPECT_ANY_THROW(polish_predicted_target_pos(&Weapon_info[0], t, &t->pos, &predicted, 0.0f, &delta, 1, nullptr));
}

TEST_F(HudLeadTest, ATurningTargetIsLedAroundItsCurveWithTheSecondOrderFactor)
{
	object* t = moving_target(vm_vec_new(0, 0, 1000), vm_vec_new(100, 0, 0));
	t->phys_info.rotvel = vm_vec_new(0, 0.5f, 0); // turning about its up axis
	vec3d plain = t->pos;
	vec3d curved = t->pos;
	vec3d delta;
	// The same target is predicted before and after the factor is set, so the difference between
	// the two results is the second-order term alone.
	polish_predicted_target_pos(&Weapon_info[0], t, &t->pos, &plain, 0.0f, &delta, 1, Player_obj);
	The_mission.profile.second_order_lead_predict_factor = 1.0f;
	polish_predicted_target_pos(&Weapon_info[0], t, &t->pos, &curved, 0.0f, &delta, 1, Player_obj);
	// rotvel x vel = (0, 0.5, 0) x (100, 0, 0) = (0, 0, -50), over t = 2 s: -50 * 4 / 2.
	EXPECT_NEAR(curved.xyz.z - plain.xyz.z, -100.0f, 0.01f);
	EXPECT_NEAR(curved.xyz.x, plain.xyz.x, 0.01f);
}

TEST_F(HudLeadTest, TheBestPrimaryBankReachesFarthest)
{
	Weapon_info.resize(6);
	set_weapon(4, "Long", WP_LASER);
	set_weapon(5, "Gun", WP_LASER);
	// A bank reaches the smaller of speed times lifetime and weapon_range. Here 500 * 2 = 1000 m
	// is below 5000 m; for class 4 the 1500 m range is the smaller.
	Weapon_info[0].lifetime = 2.0f; // 1000 m
	Weapon_info[0].weapon_range = 5000.0f;
	Weapon_info[4].lifetime = 10.0f;
	Weapon_info[4].weapon_range = 1500.0f; // range caps 5000 m of flight
	Weapon_info[5].lifetime = 10.0f;
	Weapon_info[5].weapon_range = 3000.0f;
	Weapon_info[5].wi_flags.set(Weapon::Info_Flags::Ballistic);

	ship_weapon& sw = Player_ship->weapons;
	struct Case {
		const char* what;
		bool linked;
		int current;
		// These are weapon classes, with -1 for an empty bank, whereas best is a bank number.
		int bank0, bank1;
		int ammo1;
		int best;
		float range;
	};
	// In the tie both banks reach 1000 m. The search starts at current bank 1, and bank 0 does not
	// replace it because it reaches no farther. A ballistic bank without ammunition is left out
	// before ranges are compared.
	const Case cases[] = {
	    {"unlinked: the current bank only", false, 0, 0, 4, 0, 0, 1000.0f},
	    {"unlinked, current bank 1", false, 1, 0, 4, 0, 1, 1500.0f},
	    {"linked: the farther bank", true, 0, 0, 4, 0, 1, 1500.0f},
	    {"linked: a ballistic bank out of ammunition is passed over", true, 1, 0, 5, 0, 0, 1000.0f},
	    {"linked: a ballistic bank with ammunition counts", true, 0, 0, 5, 10, 1, 3000.0f},
	    {"linked tie: the first from the current bank", true, 1, 0, 0, 0, 1, 1000.0f},
	    {"empty banks", true, 0, -1, -1, 0, -1, 0.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		sw.num_primary_banks = 2;
		Player_ship->flags.set(Ship::Ship_Flags::Primary_linked, c.linked);
		sw.current_primary_bank = c.current;
		sw.primary_bank_weapons[0] = c.bank0;
		sw.primary_bank_weapons[1] = c.bank1;
		sw.primary_bank_ammo[1] = c.ammo1;
		// Starts at a value that is no valid range, so that the 0 written when no bank qualifies
		// can be told from an untouched variable.
		float range = -1.0f;
		EXPECT_EQ(hud_get_best_primary_bank(&range), c.best);
		EXPECT_FLOAT_EQ(range, c.range);
	}
	sw.num_primary_banks = 0;
	float range = -1.0f;
	EXPECT_EQ(hud_get_best_primary_bank(&range), -1) << "a ship without primary banks";
	EXPECT_EQ(range, 0.0f);
}

TEST_F(HudLeadTest, AHomingMissileBeepsFasterAsItClosesIn)
{
	struct Case {
		float dist;
		int silent_ms; // still no beep this long after the last
		int beep_ms;   // a beep by then
	};
	const Case cases[] = {
	    {30.0f, 140, 160},
	    {1000.0f, 1800, 1850}, // about 1.83 s
	    {1499.0f, 2650, 2720}, // about 2.69 s
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.dist);
		object* m = missile(1, c.dist, Player_obj);
		// Clears the time of the last beep; otherwise the previous case's beep could delay the
		// first one here.
		hud_init_homing_beep();
		ASSERT_TRUE(beeps_after(0)) << "the first beep comes at once";
		EXPECT_FALSE(beeps_after(c.silent_ms));
		// The silent wait has already moved the clock, so just the remainder is added: 140 ms and
		// then 20 ms for the nearest missile.
		EXPECT_TRUE(beeps_after(c.beep_ms - c.silent_ms));
		obj_delete(OBJ_INDEX(m));
		obj_merge_created_list();
	}
}

TEST_F(HudLeadTest, MissilesOutOfRangeOrAfterOthersStaySilent)
{
	object* far = missile(1, 1500.0f, Player_obj);
	object* other = create(0, "Other", vm_vec_new(0, 0, 3000));
	missile(1, 100.0f, other);
	EXPECT_FALSE(beeps_after(0));
	// Ten seconds is far longer than the slowest interval of about 2.7 s, so the silence comes
	// from the distance. A missile at 1499 m does beep in the test above, which puts the limit
	// just below 1500 m.
	EXPECT_FALSE(beeps_after(10000)) << "1500 m is outside the warning range";
	// With this one gone, the missile left over is well within range at 100 m, so its target is
	// what keeps it silent.
	obj_delete(OBJ_INDEX(far));
	obj_merge_created_list();
	EXPECT_FALSE(beeps_after(100)) << "a missile homing on another ship";
}

TEST_F(HudLeadTest, TheNearestMissileChoosesTheWarningSound)
{
	TQX_vector<game_snd> saved;
	saved.swap(Snds);
	// Sound ids are used as indexes into this table, so it has to be long enough for both
	// warnings. The real table is swapped back at the end.
	Snds.assign(60, game_snd());
	for (const auto id : {GameSounds::PROXIMITY_WARNING, GameSounds::PROXIMITY_ASPECT_WARNING}) {
		Snds[static_cast<size_t>(id)].sound_entries.push_back({"beep.wav", {}, -1});
	}
	{
		const sound_test::ScopedSoundFiles files({{"beep.wav", sound_test::tone()}});
		struct Case {
			const char* what;
			float aspect_dist, heat_dist;
			GameSounds expected;
		};
		const Case cases[] = {
		    {"heat seeker nearer", 400.0f, 300.0f, GameSounds::PROXIMITY_WARNING},
		    {"aspect seeker nearer", 200.0f, 300.0f, GameSounds::PROXIMITY_ASPECT_WARNING},
		};
		for (const Case& c : cases) {
			SCOPED_TRACE(c.what);
			object* a = missile(1, c.aspect_dist, Player_obj);
			object* h = missile(2, c.heat_dist, Player_obj);
			for (auto& gs : Snds) {
				// The largest size_t marks a sound that has not been played. Playing one stores
				// the entry it used, which is how played tells the two warnings apart.
				gs.last_entry_index = std::numeric_limits<size_t>::max();
			}
			hud_init_homing_beep();
			hud_process_homing_missiles();
			EXPECT_TRUE(Homing_beep.snd_handle.isValid());
			const auto played = [](GameSounds id) {
				return Snds[static_cast<size_t>(id)].last_entry_index != std::numeric_limits<size_t>::max();
			};
			EXPECT_TRUE(played(c.expected));
			// The two booleans add up to 1, so the farther missile must not sound its own warning
			// as well.
			EXPECT_EQ(played(GameSounds::PROXIMITY_WARNING) + played(GameSounds::PROXIMITY_ASPECT_WARNING), 1);
			obj_delete(OBJ_INDEX(a));
			obj_delete(OBJ_INDEX(h));
			obj_merge_created_list();
		}
		// Stops playback while the sound files are still in scope.
		snd_stop_all();
	}
	Snds.swap(saved);
}

TEST_F(HudLeadTest, ThePlayersRemoteMissilesAreMarked)
{
	gr_screen.max_w = gr_screen.clip_width = 800;
	gr_screen.max_h = gr_screen.clip_height = 600;
	gr_screen.aspect = 1.0f;
	Iff_colors.assign(1, {color(), color()});
	// The green goes into the second colour of the pair, so finding 200 in the bracket shows which
	// of the two a marker uses.
	gr_init_color(&Iff_colors[0].second, 0, 200, 0);
	const int saved_msg = IFF_COLOR_MESSAGE;
	IFF_COLOR_MESSAGE = 0;
	g3_start_frame(0);
	g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, VIEWER_ZOOM_DEFAULT);
	hud_target_clear_display_list();

	object* other = create(0, "Other", vm_vec_new(500, 0, 0));
	// The three missiles are equally far ahead and differ in class or parent, so distance cannot
	// be what selects this one.
	object* mine = missile(3, 200.0f, nullptr, OBJ_INDEX(Player_obj));
	missile(1, 200.0f, nullptr, OBJ_INDEX(Player_obj)); // not remotely detonated
	missile(3, 200.0f, nullptr, OBJ_INDEX(other));      // someone else's
	hud_process_remote_detonate_missile();

	ASSERT_EQ(target_display_list.size(), 1u);
	EXPECT_EQ(target_display_list[0].objp, mine);
	EXPECT_EQ(target_display_list[0].flags, TARGET_DISPLAY_DIST);
	EXPECT_EQ(target_display_list[0].bracket_clr.green, 200) << "the message colour";

	g3_end_frame();
	hud_target_clear_display_list();
	IFF_COLOR_MESSAGE = saved_msg;
	Iff_colors.clear();
}

} // namespace
