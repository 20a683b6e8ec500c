// The player's missile locks over in-memory ships: where an indicator starts, how it travels,
// catches up and settles into a lock, how many seekers lock at once, the trigger and launch rules,
// the friendly-target abort and the tracking and locked sounds.

#include "ai/ai_fixture.h"

#include <algorithm>

#include "gamesnd/gamesnd.h"
#include "graphics/2d.h"
#include "hud/hudlock.h"
#include "network/multi.h"
#include "playerman/player.h"
#include "sound/sound.h"
#include "sound/sound_fixture.h"
#include "weapon/emp.h"

namespace {

// One step of simulated time. Tests pair it with advance(50), so frame time and timestamps move
// together. At 0.05 s a second takes 20 frames, and speeds of 100, 200 and 400 units per second
// give steps of 5, 10 and 20 units.
constexpr float Frame = 0.05f;

// Adds to the AI ship fixture what a lock step reads: a screen centre and clip area, an
// aspect-seeking missile class, and a player ship with a loaded secondary bank. Tests either run
// the whole frame step, hud_do_lock_indicators, or call one stage of it on a lock_info of their
// own. The state is global, so whatever SetUp replaces has to be put back in TearDown.
class HudLockTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		saved_screen_ = gr_screen;
		// Expected indicator positions in the tests derive from this centre, for example 420 = 320
		// + a start distance of 100.
		gr_screen.clip_center_x = 320.0f;
		gr_screen.clip_center_y = 240.0f;
		gr_screen.clip_left = 0;
		gr_screen.clip_top = 0;
		gr_screen.clip_right = 639;
		gr_screen.clip_bottom = 479;
		saved_mode_ = Game_mode;
		saved_game_type_ = The_mission.game_type;
		Game_mode = GM_NORMAL;

		// The class is edited in place and the numbers are chosen to agree: 100 units at 100 units
		// per second take exactly the 1 s lock time, so travel and clock end together for a
		// centred target.
		weapon_info& m = missile();
		m.wi_flags.set(Weapon::Info_Flags::Homing_aspect);
		m.min_lock_time = 1.0f;
		m.lock_pixels_per_sec = 100;
		m.catchup_pixels_per_sec = 400;
		m.catchup_pixel_penalty = 10;
		m.lock_fov = 0.7f;
		m.lifetime = 10.0f;
		m.weapon_range = 5000.0f;

		player_obj = create(0, "Player");
		// The player globals all have to refer to the same ship, since the tests set the target
		// through Player_ai and read the slots through Player_ship.
		Player_obj = player_obj;
		Player_ship = &ship_of_obj(player_obj);
		Player_ai = &ai_of(player_obj);
		Player = &pilot_;
		ship_weapon& swp = Player_ship->weapons;
		// Locking needs a selected bank with ammunition, and for weapons that reset on launch also
		// a launcher that is ready. Tests below take these conditions away one at a time.
		swp.current_secondary_bank = 0;
		swp.secondary_bank_ammo[0] = 10;
		swp.next_secondary_fire_stamp[0] = 1;
		// Runs before the start distance is set, so that the value below stands whatever the
		// initialisation leaves there. Tests that call a single stage directly depend on it.
		hud_init_missile_lock();
		// As the per-frame step sets it for this weapon.
		Lock_start_dist = 100.0f;
	}
	void TearDown() override
	{
		// The loops are stopped while the sound table still has its entries; Snds is emptied
		// further down.
		hud_stop_looped_locking_sounds();
		// The handle is cleared by hand so that the next test cannot take an old locked sound for
		// one of its own.
		Missile_lock_loop = sound_handle::invalid();
		Lock_start_dist = 0.0f;
		Player_ai = nullptr;
		// Player points at a member of this fixture and must not outlive it.
		Player = nullptr;
		Game_mode = saved_mode_;
		The_mission.game_type = saved_game_type_;
		gr_screen = saved_screen_;
		Snds.clear();
		AiShipTest::TearDown();
	}

	// The class behind the player's missiles, by reference: a change made during a test applies
	// from the next lock step on.
	static weapon_info& missile() { return Weapon_info[1]; }

	object* enemy(const vec3d& pos, const char* name = nullptr)
	{
		// Team 1 sets the ship apart from the player's team, without which the friendly-target
		// rule would abort the lock. The merge takes the ship out of the created list before a
		// lock step runs.
		object* o = create(0, name, pos);
		ship_of_obj(o).team = 1;
		obj_merge_created_list();
		return o;
	}

	// Null clears the target, which is stored as index -1.
	void target(const object* o) { Player_ai->target_objnum = o != nullptr ? OBJ_INDEX(o) : -1; }

	// The list must already hold the slot: either a frame step has sized it or the test has done
	// so itself. The reference is looked up anew on each call, so resizing the list between calls
	// does no harm.
	lock_info& slot(size_t i = 0) { return Player_ship->missile_locks[i]; }

	// Frames until slot 0 locks, or -1 within the limit.
	int frames_to_lock(int limit)
	{
		for (int f = 1; f <= limit; ++f) {
			// The clock moves before the step, so rules based on timestamps see the same 50 ms as
			// the indicator does.
			advance(50);
			hud_do_lock_indicators(Frame);
			if (slot().locked) {
				// Counting starts at 1, which lets callers test for success with a result above 0.
				// Frames run before the call are not included.
				return f;
			}
		}
		return -1;
	}

	object* player_obj = nullptr;
	// Backs the global Player for the length of one test.
	player pilot_;

  private:
	screen saved_screen_;
	int saved_mode_ = 0;
	int saved_game_type_ = 0;
};

// A target at least the start distance from the centre starts the indicator at the centre. A
// nearer one puts it on the line through the centre, on the other side, by what is missing: a
// target at x = 360 is 40 off, so the start lies 100 - 40 = 60 to the left, at 260. With 400 and a
// target at 330 the start would be 320 - 390 = -70, which the clip edge raises to 0.
TEST_F(HudLockTest, TheIndicatorStartsSoThatItHasTheStartDistanceToTravel)
{
	struct Case {
		const char* name;
		float start_dist;
		int sx, sy;
		int want_x, want_y;
	};
	const Case cases[] = {
	    {"on the centre: to the right", 100.0f, 320, 240, 420, 240},
	    {"farther than the start distance: the centre", 100.0f, 470, 240, 320, 240},
	    {"exactly the start distance: the centre", 100.0f, 320, 340, 320, 240},
	    {"near, right: on the far side", 100.0f, 360, 240, 260, 240},
	    {"near, below: above the centre", 100.0f, 320, 270, 320, 170},
	    {"far side beyond the clip: clamped", 400.0f, 330, 240, 0, 240},
	};
	for (const Case& c : cases) {
		Lock_start_dist = c.start_dist;
		lock_info l;
		l.current_target_sx = c.sx;
		l.current_target_sy = c.sy;
		hud_calculate_lock_start_pos(&l);
		EXPECT_EQ(l.indicator_start_x, c.want_x) << c.name;
		EXPECT_EQ(l.indicator_start_y, c.want_y) << c.name;
	}
}

TEST_F(HudLockTest, ACentredTargetLocksAfterTheLockTimeOnTheThirdSettledFrame)
{
	const object* e = enemy(vm_vec_new(0.0f, 0.0f, 200.0f), "Enemy");
	target(e);
	// One call runs the whole chain: it sizes the slot list, gives the slot its target, projects
	// it to the screen, picks the start position and moves the indicator by a first step.
	hud_do_lock_indicators(Frame);
	ASSERT_EQ(Player_ship->missile_locks.size(), 1u) << "one seeker without independent seekers";
	EXPECT_EQ(slot().obj, e);
	// Consistent with the 1 s lock time at 100 units per second.
	EXPECT_FLOAT_EQ(Lock_start_dist, 100.0f);
	EXPECT_EQ(slot().current_target_sx, 320);
	EXPECT_EQ(slot().current_target_sy, 240);
	EXPECT_EQ(slot().indicator_start_x, 420) << "Lock_start_dist right of the centre";
	EXPECT_TRUE(slot().indicator_visible);
	EXPECT_LT(slot().indicator_x, 420) << "it moved on its first frame";
	// Seek_lock and current_target_is_locked swap over when the lock is made: seeking sets the
	// first, the lock clears it and sets the second.
	EXPECT_TRUE(Player_ai->ai_flags[AI::AI_Flags::Seek_lock]);
	EXPECT_EQ(Player_ai->current_target_is_locked, 0);

	// The lock time is 1 s (20 frames, one already run); then three frames on the point.
	const int more = frames_to_lock(40);
	// Frame 20 ends the lock time and is the first settled frame, so the lock falls on frame 22,
	// or 21 after the one already run. The upper bound leaves one frame for rounding in the summed
	// frame times.
	EXPECT_GE(more, 21) << "not before the lock time and two more settled frames";
	EXPECT_LE(more, 22);
	EXPECT_EQ(slot().indicator_x, 320);
	EXPECT_EQ(Player_ai->current_target_is_locked, 1);
	EXPECT_FALSE(Player_ai->ai_flags[AI::AI_Flags::Seek_lock]);

	// The ship layer fires from the locked slots.
	ship_queue_missile_locks(Player_ship);
	ASSERT_EQ(Player_ship->missile_locks_firing.size(), 1u);
	EXPECT_EQ(Player_ship->missile_locks_firing[0].obj, e);
}

// Drives the slot step alone on a hand-made lock_info, so that neither target choice nor
// projection can change the numbers.
TEST_F(HudLockTest, SettlingOnThePointLocksOnlyWhenTheClockHasRunOut)
{
	missile().min_lock_time = 1.0f;
	lock_info l;
	// The slot needs an object to count as taken. Its screen position comes from the fields set by
	// hand, not from where this ship is.
	l.obj = player_obj;
	l.target_in_lock_cone = true;
	l.indicator_visible = true;
	l.current_target_sx = l.indicator_x = 300;
	l.current_target_sy = l.indicator_y = 240;
	// Less than one frame, so the first step uses up the clock. Steps one and two settle, step
	// three locks, and the fourth shows that the lock holds.
	l.time_to_lock = 0.02f;
	std::vector<bool> locked;
	for (int f = 0; f < 4; ++f) {
		hud_calculate_lock_slot_position(&l, Frame);
		locked.push_back(l.locked);
	}
	EXPECT_EQ(locked, (std::vector<bool>{false, false, true, true}));

	// Leaving the cone drops the lock at once and sends the indicator back at twice the speed.
	l.target_in_lock_cone = false;
	l.current_target_sx = 320;
	// With the target on the centre, the start position is 420, to the right of the indicator at
	// 300, so the way back is a plain horizontal move.
	l.current_target_sy = 240;
	hud_calculate_lock_slot_position(&l, Frame);
	EXPECT_FALSE(l.locked);
	EXPECT_EQ(l.indicator_start_x, 420);
	// The clock had stopped at zero instead of going negative over the four steps, so one frame of
	// refilling gives exactly one frame of time.
	EXPECT_NEAR(l.time_to_lock, Frame, 1e-6f);
	EXPECT_EQ(l.indicator_y, 240);
	EXPECT_EQ(l.indicator_x, 310) << "10 lock units in one frame at 200 per second";
	// From 310 to 420 are 110 units, or 11 frames at 10 each. The limit of 30 only keeps a stuck
	// indicator from looping for ever.
	for (int f = 0; f < 30 && l.indicator_visible; ++f) {
		hud_calculate_lock_slot_position(&l, Frame);
	}
	EXPECT_FALSE(l.indicator_visible) << "back at its start it disappears";
	EXPECT_EQ(l.indicator_x, 420);
	EXPECT_EQ(l.indicator_y, 240);

	// Shown again and short of its start at 420, the indicator is on its way back, which is when
	// the clock refills.
	l.indicator_visible = true;
	l.indicator_x = 400;
	// One more frame would give 1.03 s, more than the weapon's lock time of 1 s.
	l.time_to_lock = 0.98f;
	hud_calculate_lock_slot_position(&l, Frame);
	EXPECT_FLOAT_EQ(l.time_to_lock, 1.0f) << "the lock time refills, no further";
}

// When the distance to the target grows suddenly, the indicator hurries at the catch-up speed and
// the clock pauses. The old distance plus a penalty of 10 is the limit it must get below before
// normal locking goes on.
TEST_F(HudLockTest, AJumpingTargetStopsTheClockUntilTheIndicatorCatchesUp)
{
	Lock_start_dist = 100.0f;
	lock_info l;
	l.obj = player_obj;
	l.target_in_lock_cone = true;
	l.current_target_sx = 320;
	l.current_target_sy = 240;
	hud_calculate_lock_slot_position(&l, Frame);
	// Two steps bring the indicator from 420 to 410 and give the slot a previous distance to
	// compare the jump with.
	hud_calculate_lock_slot_position(&l, Frame);
	ASSERT_EQ(l.catching_up, 0);
	const float clock = l.time_to_lock;
	const float last_dist = l.last_dist_to_target;
	const int x_before = l.indicator_x;

	// The target jumps 30 units to the left of the indicator's way.
	l.current_target_sx = 290;
	hud_calculate_lock_slot_position(&l, Frame);
	EXPECT_EQ(l.catching_up, 1);
	EXPECT_FLOAT_EQ(l.time_to_lock, clock) << "the clock stands while catching up";
	EXPECT_FLOAT_EQ(l.catch_up_distance, last_dist + 10.0f) << "the old distance plus the penalty";
	EXPECT_EQ(x_before - l.indicator_x, 20) << "400 units per second for one frame";

	int frames = 0;
	// The frame limit ends the loop if the indicator never catches up; the check after it then
	// fails.
	while (l.catching_up && frames < 20) {
		hud_calculate_lock_slot_position(&l, Frame);
		++frames;
	}
	EXPECT_EQ(l.catching_up, 0);
	EXPECT_LT(l.dist_to_lock, l.catch_up_distance);
	// The clock is compared only after a further step, one that begins with the catch-up already
	// over.
	hud_calculate_lock_slot_position(&l, Frame);
	EXPECT_LT(l.time_to_lock, clock) << "the clock runs again";
}

// Four slots, but only two may seek at a time, so the other two get a target when the first two
// have locked. One seeker per target forces the four slots onto four different ships.
TEST_F(HudLockTest, IndependentSeekersLockAtMostMaxSeekingAtOnceOnDifferentShips)
{
	weapon_info& m = missile();
	m.multi_lock = true;
	m.wi_flags.set(Weapon::Info_Flags::Swarm);
	m.swarm_count = 4;
	m.max_seeking = 2;
	m.max_seekers_per_target = 1;
	m.target_restrict = 2;
	for (int i = 0; i < 4; ++i) {
		// The ships stand at x = -30, -10, 10 and 30, all well ahead of the player.
		enemy(vm_vec_new(static_cast<float>(i * 20 - 30), 0.0f, 300.0f));
	}
	// Behind the player: never chosen.
	const object* behind = enemy(vm_vec_new(0.0f, 0.0f, -300.0f));

	int most_locking = 0;
	// Two rounds of locking take roughly 22 frames each, so 100 frames leave ample room for all
	// four locks.
	for (int f = 0; f < 100; ++f) {
		advance(50);
		hud_do_lock_indicators(Frame);
		ASSERT_EQ(Player_ship->missile_locks.size(), 4u);
		int locking = 0;
		for (const lock_info& l : Player_ship->missile_locks) {
			// Only slots with a target and no lock yet count as seeking; finished locks do not use
			// up the limit of two.
			locking += l.obj != nullptr && !l.locked ? 1 : 0;
			EXPECT_NE(l.obj, behind);
		}
		most_locking = std::max(most_locking, locking);
		EXPECT_LE(locking, 2) << "frame " << f;
	}
	// The limit was reached as well as kept, so a run with one seeker at a time would not pass.
	EXPECT_EQ(most_locking, 2);
	std::vector<const object*> held;
	for (const lock_info& l : Player_ship->missile_locks) {
		EXPECT_TRUE(l.locked);
		held.push_back(l.obj);
	}
	// Sorting brings equal pointers together, and std::unique returns the end only if no two
	// neighbours are equal.
	std::sort(held.begin(), held.end());
	EXPECT_EQ(std::unique(held.begin(), held.end()), held.end()) << "one seeker per ship";
}

TEST_F(HudLockTest, TriggerHoldAndResetOnLaunchGateTheLocking)
{
	const object* e = enemy(vm_vec_new(0.0f, 0.0f, 200.0f));
	target(e);
	weapon_info& m = missile();
	ship_weapon& swp = Player_ship->weapons;

	m.trigger_lock = true;
	hud_do_lock_indicators(Frame);
	EXPECT_EQ(slot().obj, nullptr) << "no locking while the trigger is up";
	swp.flags.set(Ship::Weapon_Flags::Secondary_trigger_down);
	hud_do_lock_indicators(Frame);
	EXPECT_TRUE(slot().indicator_visible);
	swp.flags.remove(Ship::Weapon_Flags::Secondary_trigger_down);
	hud_do_lock_indicators(Frame);
	EXPECT_EQ(slot().obj, nullptr) << "releasing before the lock drops it";

	swp.flags.set(Ship::Weapon_Flags::Secondary_trigger_down);
	ASSERT_GT(frames_to_lock(40), 0);
	swp.flags.remove(Ship::Weapon_Flags::Secondary_trigger_down);
	hud_do_lock_indicators(Frame);
	EXPECT_TRUE(slot().locked) << "a lock survives the release";

	// While the launcher cycles after a shot, a weapon that resets on launch holds nothing.
	m.trigger_lock = false;
	m.launch_reset_locks = true;
	// The bank's next shot is 500 ms away, so the launcher counts as busy until the advance of 600
	// ms further down.
	swp.next_secondary_fire_stamp[0] = timestamp(500);
	hud_do_lock_indicators(Frame);
	EXPECT_EQ(slot().obj, nullptr);
	EXPECT_EQ(Player_ai->current_target_is_locked, 0);
	advance(600);
	hud_do_lock_indicators(Frame);
	EXPECT_TRUE(slot().indicator_visible) << "locking again once the launcher is ready";
}

TEST_F(HudLockTest, ABankChangeOrAnEmpDropsTheLock)
{
	const object* e = enemy(vm_vec_new(0.0f, 0.0f, 200.0f));
	target(e);
	ship_weapon& swp = Player_ship->weapons;
	swp.num_secondary_banks = 2;
	// Both banks carry the same missile class, so the lock below is lost because of the bank index
	// alone, not because of a different weapon.
	swp.secondary_bank_weapons[1] = 1;
	swp.secondary_bank_ammo[1] = 5;
	ASSERT_GT(frames_to_lock(40), 0);
	swp.current_secondary_bank = 1;
	hud_do_lock_indicators(Frame);
	EXPECT_FALSE(slot().locked);
	EXPECT_EQ(Player_ai->last_secondary_index, 1);
	// The indicator has gone back to 420 and already made one step of 5 towards the target.
	EXPECT_EQ(slot().indicator_x, 420 - 5) << "started over from the start position";

	ASSERT_GT(frames_to_lock(40), 0);
	Emp_intensity = 0.5f;
	hud_do_lock_indicators(Frame);
	// Put back right after the one step, since the next lock is built up without the EMP and
	// TearDown does not reset it.
	Emp_intensity = 0.0f;
	EXPECT_EQ(slot().obj, nullptr);
	EXPECT_EQ(Player_ai->current_target_is_locked, 0);

	ASSERT_GT(frames_to_lock(40), 0);
	swp.secondary_bank_ammo[1] = 0;
	hud_do_lock_indicators(Frame);
	EXPECT_EQ(slot().obj, nullptr) << "an empty bank locks nothing";
}

TEST_F(HudLockTest, AFriendlyTargetAbortsUnlessInADogfightWithACagedWeapon)
{
	// Created without a change of team, so it stays on the player's side, unlike the ships made by
	// enemy().
	object* f = create(0, "Friend", vm_vec_new(0.0f, 0.0f, 200.0f));
	obj_merge_created_list();
	target(f);
	struct Case {
		const char* name;
		bool multi;
		bool dogfight;
		int restrict;
		bool abort;
	};
	// Only a dogfight together with a weapon limited to the current target lets the lock go on.
	// The same weapon aborts in the other modes, and in a dogfight a weapon that may take any
	// target aborts too.
	const Case cases[] = {
	    {"single player", false, false, 0, true},
	    {"cooperative multiplayer", true, false, 0, true},
	    {"dogfight, current target", true, true, 0, false},
	    {"dogfight, any target", true, true, 2, true},
	};
	for (const Case& c : cases) {
		Game_mode = c.multi ? GM_MULTIPLAYER : GM_NORMAL;
		The_mission.game_type = c.dogfight ? MISSION_TYPE_MULTI_DOGFIGHT : 0;
		missile().target_restrict = c.restrict;
		EXPECT_EQ(hud_abort_lock(), c.abort) << c.name;
	}
	Game_mode = GM_NORMAL;
	// Back to the first case's mode and restriction, so that the changed team accounts for the
	// different result.
	missile().target_restrict = 0;
	ship_of_obj(f).team = 1;
	EXPECT_FALSE(hud_abort_lock()) << "an enemy target";
}

TEST_F(HudLockTest, CagedLocksOnBigShipsTakeTheSubsystemNearestTheNose)
{
	Ship_info.resize(2);
	fighter(Ship_info[1], "Cruiser");
	// The cruiser flag makes an otherwise ordinary fighter class a big ship, whose locks go to
	// subsystems.
	Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
	// With the ship's centre at x = -150 the engines lie at -190, -135 and -90. The player looks
	// along x = 0, so the one at 60 within the ship is nearest to the nose.
	for (const float x : {-40.0f, 15.0f, 60.0f}) {
		add_subsystem(Ship_info[1], SUBSYSTEM_ENGINE, "engine", 50.0f);
		Ship_info[1].subsystems.back().pnt = vm_vec_new(x, 0.0f, 0.0f);
	}
	// Off the nose so that the centre is not the better lock.
	object* big = create(1, "Big", vm_vec_new(-150.0f, 0.0f, 300.0f));
	ship_of_obj(big).team = 1;
	obj_merge_created_list();
	target(big);
	hud_do_lock_indicators(Frame);
	ASSERT_EQ(slot().obj, big);
	ASSERT_NE(slot().subsys, nullptr);
	EXPECT_FLOAT_EQ(slot().subsys->system_info->pnt.xyz.x, 60.0f);

	// A destroyed subsystem that is not the player's own choice is let go.
	slot().subsys->current_hits = 0.0f;
	hud_do_lock_indicators(Frame);
	// The slot is emptied for this frame, though two other engines are still intact.
	EXPECT_EQ(slot().obj, nullptr);
	EXPECT_EQ(slot().subsys, nullptr);
}

// Seen from the player, the sensors lie at x = 17 and 23 on the near face and at 16 on the far
// one. The last is closest to the line of aim but hidden by the hull, so the order of choice is -3
// and then 3 in ship coordinates.
TEST_F(HudLockTest, UncagedSeekersShareOutTheBestVisibleSubsystemsOfABigShip)
{
	Ship_info.resize(2);
	fighter(Ship_info[1], "Cruiser");
	Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
	// Two on the face towards the player, and the best-aimed one behind the hull.
	for (const vec3d& p : {vm_vec_new(-3.0f, 0.0f, -5.0f), vm_vec_new(3.0f, 0.0f, -5.0f), vm_vec_new(-4.0f, 0.0f, 5.0f)}) {
		add_subsystem(Ship_info[1], SUBSYSTEM_SENSORS, "sensor", 50.0f);
		Ship_info[1].subsystems.back().pnt = p;
		Ship_info[1].subsystems.back().radius = 1.0f;
	}
	object* big = create(1, "Big", vm_vec_new(20.0f, 0.0f, 100.0f));
	ship_of_obj(big).team = 1;
	obj_merge_created_list();
	weapon_info& m = missile();
	m.multi_lock = true;
	m.target_restrict = 2;
	m.max_seekers_per_target = 1;
	// No frame step runs here to size the list, so the two empty slots are made by hand.
	Player_ship->missile_locks.assign(2, lock_info());
	// The value 99 stands for "no subsystem" and matches none of the three points.
	const auto x_of = [](const lock_info& l) { return l.subsys != nullptr ? l.subsys->system_info->pnt.xyz.x : 99.0f; };

	hud_lock_acquire_uncaged_target(&slot(0), &m);
	ASSERT_EQ(slot(0).obj, big);
	EXPECT_FLOAT_EQ(x_of(slot(0)), -3.0f) << "the best in sight; the one behind the hull is passed over";
	hud_lock_acquire_uncaged_target(&slot(1), &m);
	EXPECT_FLOAT_EQ(x_of(slot(1)), 3.0f) << "a seeker still on its way keeps the others off";

	slot(0).locked = true;
	// The slot is emptied before each new search, so that its earlier choice does not count as a
	// seeker.
	ship_clear_lock(&slot(1));
	hud_lock_acquire_uncaged_target(&slot(1), &m);
	EXPECT_FLOAT_EQ(x_of(slot(1)), 3.0f) << "one lock fills a subsystem";
	m.max_seekers_per_target = 2;
	ship_clear_lock(&slot(1));
	// With room for two, the lock held by slot 0 no longer fills the best subsystem, and slot 1
	// joins it there.
	hud_lock_acquire_uncaged_target(&slot(1), &m);
	EXPECT_FLOAT_EQ(x_of(slot(1)), -3.0f) << "two seekers may share one";

	// Both on the first; the second is still free, then nothing is: the hidden one never counts.
	m.max_seekers_per_target = 1;
	slot(1).locked = true;
	// Slots 0 and 1 keep their locks on the subsystem at -3, and the two new slots start empty.
	Player_ship->missile_locks.resize(4);
	hud_lock_acquire_uncaged_target(&slot(2), &m);
	EXPECT_FLOAT_EQ(x_of(slot(2)), 3.0f);
	slot(2).locked = true;
	hud_lock_acquire_uncaged_target(&slot(3), &m);
	EXPECT_EQ(slot(3).obj, nullptr);
}

TEST_F(HudLockTest, JavelinSeekersLockOnlyOnEnginesInSight)
{
	// Class 0 (the player's too): a sensor and an engine on the rear face, an engine on the nose.
	const vec3d points[] = {vm_vec_new(2.0f, 0.0f, -5.0f), vm_vec_new(-2.0f, 0.0f, -5.0f), vm_vec_new(0.0f, 0.0f, 5.0f)};
	const int types[] = {SUBSYSTEM_SENSORS, SUBSYSTEM_ENGINE, SUBSYSTEM_ENGINE};
	for (int i = 0; i < 3; ++i) {
		// Added to the class before the enemy is created, so the enemy's subsystem list gets all
		// three parts. The player's ship already existed.
		add_subsystem(Ship_info[0], types[i], "part", 50.0f);
		Ship_info[0].subsystems.back().pnt = points[i];
		Ship_info[0].subsystems.back().radius = 1.0f;
	}
	object* e = enemy(vm_vec_new(0.0f, 0.0f, 100.0f));
	target(e);
	// The case table refers to the parts by index, in the order in which they were added: sensor,
	// rear engine, nose engine.
	std::vector<ship_subsys*> parts;
	for (ship_subsys& ss : ship_of_obj(e).subsys_list) {
		parts.push_back(&ss);
	}
	ASSERT_EQ(parts.size(), 3u);
	weapon_info& m = missile();
	// The homing kinds are swapped, not combined, so that the javelin rules alone decide.
	m.wi_flags.remove(Weapon::Info_Flags::Homing_aspect);
	m.wi_flags.set(Weapon::Info_Flags::Homing_javelin);

	struct Case {
		const char* name;
		int targeted; // index into parts, -1 none
		int want;     // -1: no subsystem
		bool keeps_target;
	};
	const Case cases[] = {
	    {"no choice: the engine in sight", -1, 1, true},
	    {"a sensor chosen: the engine instead", 0, 1, true},
	    {"the visible engine chosen: that one", 1, 1, true},
	    {"the hidden engine chosen: the visible one", 2, 1, true},
	};
	for (const Case& c : cases) {
		Player_ai->targeted_subsys = c.targeted >= 0 ? parts[static_cast<size_t>(c.targeted)] : nullptr;
		lock_info l;
		hud_lock_determine_lock_target(&l, &m);
		EXPECT_EQ(l.obj != nullptr, c.keeps_target) << c.name;
		EXPECT_EQ(l.subsys, c.want >= 0 ? parts[static_cast<size_t>(c.want)] : nullptr) << c.name;
	}

	// With the rear engine gone from sight, nothing is left to lock on.
	parts[1]->system_info->pnt = vm_vec_new(-2.0f, 0.0f, 5.0f);
	// Both engines now lie on the far side of the hull. The enemy is still the player's target and
	// its sensor is in sight, yet the slot stays empty.
	Player_ai->targeted_subsys = nullptr;
	lock_info l;
	hud_lock_determine_lock_target(&l, &m);
	EXPECT_EQ(l.obj, nullptr);
}

TEST_F(HudLockTest, BombSeekersChooseEnemyBombsAhead)
{
	weapon_info& m = missile();
	m.target_restrict = 2;
	// Limits the search to weapons, so the enemy ship straight ahead is not a candidate.
	m.target_restrict_objecttypes = weapon_info::LR_Objecttypes::LRO_WEAPONS;
	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Bomb);
	const object* e = enemy(vm_vec_new(0.0f, 0.0f, 400.0f));
	const vec3d ahead = vm_vec_new(10.0f, 0.0f, 200.0f);
	const vec3d behind = vm_vec_new(0.0f, 0.0f, -100.0f);
	// At 100 units the bomb behind is closer than the one ahead at 200, so choosing by distance
	// alone would pick the wrong one. Both have the enemy ship as parent, which puts them on the
	// enemy's side.
	const int far_bomb = weapon_create(&behind, &vmd_identity_matrix, 0, OBJ_INDEX(e));
	const int bomb = weapon_create(&ahead, &vmd_identity_matrix, 0, OBJ_INDEX(e));
	ASSERT_GE(bomb, 0);
	ASSERT_GE(far_bomb, 0);
	obj_merge_created_list();
	lock_info l;
	hud_lock_determine_lock_target(&l, &m);
	EXPECT_EQ(l.obj, &Objects[bomb]) << "the bomb ahead, not the ship nor the bomb behind";
	// The full frame step has to reach the same choice as the direct call above.
	hud_do_lock_indicators(Frame);
	EXPECT_EQ(slot().obj, &Objects[bomb]);
	EXPECT_TRUE(slot().indicator_visible);
}

TEST_F(HudLockTest, TrackingLoopsWhileLockingThenTheLockedSoundPlays)
{
	const sound_test::ScopedSoundFiles files({{"track.wav", sound_test::tone()}, {"locked.wav", sound_test::tone()},
	                                          {"own.wav", sound_test::tone()}});
	Snds.assign(10, game_snd());
	// The position in this list is the sound's index: 0 for tracking, 1 for the ship's locked
	// sound and 5 for the weapon's own. Empty names leave their entries without a file.
	const char* names[10] = {"track.wav", "locked.wav", "", "", "", "own.wav", "", "", "", ""};
	for (int i = 0; i < 10; ++i) {
		if (names[i][0] != '\0') {
			game_snd_entry entry;
			strcpy_s(entry.filename, names[i]);
			Snds[static_cast<size_t>(i)].sound_entries.push_back(entry);
			Snds[static_cast<size_t>(i)].max = 1000;
			Snds[static_cast<size_t>(i)].enhanced_sound_data = EnhancedSoundData(0, 8);
		}
	}
	// Goes from the playing handle to the loaded sound and on to its file name, which tells the
	// sounds apart. The handle must be valid.
	const auto file_of = [](sound_handle h) { return std::string(snd_get_filename(snd_get_sound_id(h))); };
	target(enemy(vm_vec_new(0.0f, 0.0f, 200.0f)));

	hud_do_lock_indicators(Frame);
	ASSERT_TRUE(Missile_track_loop.isValid());
	EXPECT_TRUE(snd_is_playing(Missile_track_loop));
	EXPECT_EQ(file_of(Missile_track_loop), "track.wav");
	ASSERT_GT(frames_to_lock(40), 0);
	EXPECT_FALSE(Missile_track_loop.isValid()) << "the loop gives way to the lock";
	ASSERT_TRUE(Missile_lock_loop.isValid());
	EXPECT_EQ(file_of(Missile_lock_loop), "locked.wav");

	// A weapon's own locked sound replaces the ship's.
	hud_lock_reset(1.0f);
	// Refers to entry 5 of the table above, own.wav.
	missile().hud_locked_snd = gamesnd_id{5};
	ASSERT_GT(frames_to_lock(40), 0);
	EXPECT_EQ(file_of(Missile_lock_loop), "own.wav");

	// After the reset the slot seeks again, so the next step starts the tracking loop that the
	// lock had ended.
	hud_lock_reset(1.0f);
	hud_do_lock_indicators(Frame);
	EXPECT_TRUE(Missile_track_loop.isValid());
	hud_stop_looped_locking_sounds();
	EXPECT_FALSE(Missile_track_loop.isValid());
}

} // namespace
