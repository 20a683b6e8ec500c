// The player's bomber facing a Vex corvette: the target key H selects it, the bomb's seeker locks
// on, the lock box and the corvette's radar contact show on the screen, and the bomb fired with
// Space hits.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "ai/ai.h"
#include "hud/hudgauges.h"
#include "radar/radar.h"
#include "e2e/demo_run.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "object/object.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

namespace fs = std::filesystem;
using namespace demo_test;

// The player sits at the origin facing along +z and the corvette lies at z 450 on that same line,
// so the target is dead ahead without any steering. The mission's own end event comes at 60
// seconds, well after the script below has quit or given up.
const char* const Mission = R"(; A bomber run on a corvette that holds still.

#Mission Info

$Version: 23.1
$Name: Bomb Run
$Author: Vantor2 tests
$Created: 12/29/26 at 12:00:00
$Modified: 12/29/26 at 12:00:00
$Notes:
$End Notes:

$Mission Desc:
Sink the corvette.
$end_multi_text

+Game Type Flags: 1
+Flags: 0

#Briefing

$start_briefing
$num_stages: 0
$end_briefing

#Debriefing_info

$Num stages: 0

#Players

$Starting Shipname: Alpha 1
$Ship Choices: (
	"Maul"	1
)
+Weaponry Pool: (
	"Breaker Bomb"	4
)

#Objects

$Name: Alpha 1
$Class: Maul
$Team: Friendly
$Location: 0, 0, 0
$Orientation:
	1, 0, 0,
	0, 1, 0,
	0, 0, 1
$AI Behavior: None
$Cargo 1: Nothing
$Arrival Location: Hyperspace
$Arrival Cue: ( true )
$Departure Location: Hyperspace
$Departure Cue: ( false )
$Determination: 10
+Flags: ( "player-start" "invulnerable" )

$Name: Talon
$Class: Warden
$Team: Hostile
$Location: 0, 0, 450
$Orientation:
	-1, 0, 0,
	0, 1, 0,
	0, 0, -1
$AI Behavior: None
$Cargo 1: Nothing
$Arrival Location: Hyperspace
$Arrival Cue: ( true )
$Departure Location: Hyperspace
$Departure Cue: ( false )
$Determination: 10

#Wings

#Events

$Formula: ( when
   ( has-time-elapsed 60 )
   ( end-mission )
)
+Name: Mission over
+Repeat Count: 1
+Interval: 1

#Goals

#Waypoints

#Messages

#Reinforcements

#Background bitmaps

$Num stars: 500

#Music

$Event Music: None
$Briefing Music: None

#End
)";

// Ships and Objects have separate indices, so the ship's slot is turned into its object number; -1
// means the name was not found.
int ship_objnum(const char* name)
{
	const int shipnum = ship_name_lookup(name, 1);
	return shipnum >= 0 ? Ships[shipnum].objnum : -1;
}

// Filled in by the bomber during the run and read by the test once the game has ended. A
// coordinate still at -1 means the lock was not reached, which the test checks before it looks at
// pixels.
struct bomb_run_record {
	// Empty unless time ran out; then the name of the step that was stuck.
	std::string failed_at;
	bool targeted = false;
	bool locked = false;
	bool bomb_locked_on_target = false;
	// Read at the moment of lock, before the bomb is fired, so that any drop found later can be
	// put down to the run after it.
	float hull_before = 0.0f;
	float hull_after = 0.0f;
	// Where the picture must show the lock and the corvette's radar contact, in screen pixels.
	int lock_x = -1, lock_y = -1;
	int radar_x = -1, radar_y = -1;
	float radar_rim = 0.0f;
};

// The lock's target point on the screen, and the radar's centre and rim: the gauges sit in a
// 1024x768 layout on a screen of that size.
void note_where_the_gauges_draw(bomb_run_record& r)
{
	const lock_info& slot = Ships[Player_obj->instance].missile_locks[0];
	r.lock_x = slot.current_target_sx;
	r.lock_y = slot.current_target_sy;
	for (const auto& g : hud_player_gauges()) {
		// The static_cast does no check of its own, so the type number has to be tested first.
		if (g && g->getObjectType() == 25) {
			const auto* radar = static_cast<const HudGaugeRadarStd*>(g.get());
			// The offsets are relative to the gauge's own position, so both are added to get
			// screen pixels.
			r.radar_x = g->position[0] + static_cast<int>(radar->Radar_center_offsets[0]);
			r.radar_y = g->position[1] + static_cast<int>(radar->Radar_center_offsets[1]);
			r.radar_rim = static_cast<float>(radar->Radar_radius[0]) / 2.0f;
		}
	}
}

// Reads three neighbouring colour bytes. 200, 40, 40 passes, while white at 255, 255, 255 fails on
// the second byte, so bright text does not count.
bool hostile_red(const unsigned char* p)
{
	return p[0] > 120 && p[1] < 80 && p[2] < 80;
}

// Red pixels in the square of the given half size about (x, y).
int red_pixels_near(const picture& shot, int x, int y, int half)
{
	int n = 0;
	// Both loops are clamped to the picture, so a square partly outside counts just its visible
	// part and one wholly outside gives 0. A half size of 5 covers 11 by 11 pixels, 121 in all.
	for (int py = std::max(0, y - half); py <= std::min(shot.h - 1, y + half); ++py) {
		for (int px = std::max(0, x - half); px <= std::min(shot.w - 1, x + half); ++px) {
			n += hostile_red(shot.at(px, py)) ? 1 : 0;
		}
	}
	return n;
}

// A small state machine posted to the frame executor: each call to flip() does at most one step,
// and Reschedule keeps it queued for the next call.
class bomber {
  public:
	executor::CallbackResult flip()
	{
		// Ends a callback that is still queued after the quit or after the test has cleared the
		// flag, before it touches any game state.
		if (!alive) {
			return executor::CallbackResult::Done;
		}
		// The steps dereference the player's object and AI, so nothing starts until the mission is
		// really running.
		if (gameseq_get_state() != GS_STATE_GAME_PLAY || !(Game_mode & GM_IN_MISSION) || Player_obj == nullptr ||
		    Player_ai == nullptr) {
			return executor::CallbackResult::Reschedule;
		}
		// Missiontime is fixed point with 65536 to the second: 98304 gives 1.5.
		const float now = static_cast<float>(Missiontime) / 65536.0f;
		// Tested before the step, so a step whose condition is not met cannot hang the run; stuck
		// in step 2, it records "locking".
		if (now > Give_up_at) {
			record.failed_at = step_names[step];
			return quit();
		}
		const int talon = ship_objnum("Talon");
		switch (step) {
		case 0:
			if (now >= 1.0f) {
				tap(SDL_SCANCODE_H);
				++step;
			}
			break;
		case 1:
			// Without the test for talon >= 0, a missing ship and an empty target could both be -1
			// and pass as a match.
			if (talon >= 0 && Player_ai->target_objnum == talon) {
				record.targeted = true;
				++step;
			}
			break;
		case 2:
			if (Player_ai->current_target_is_locked) {
				// The hull and the gauge positions are noted in the same call that asks for the
				// picture, so they belong to the moment it shows.
				record.locked = true;
				record.hull_before = Objects[talon].hull_strength;
				note_where_the_gauges_draw(record);
				// The picture of the lock: taken by the next flip.
				tap(SDL_SCANCODE_PRINTSCREEN);
				++step;
			}
			break;
		case 3:
			// Press and release are sent in separate calls, so the game gets a frame with the key
			// held down.
			push_key(SDL_SCANCODE_SPACE, true);
			++step;
			break;
		case 4:
			push_key(SDL_SCANCODE_SPACE, false);
			for (int i = 0; i < MAX_OBJECTS; ++i) {
				const object& o = Objects[i];
				// The bomb is recognised by its parent's signature. If several weapons match, the
				// last one in Objects decides; if none does, the flag stays false.
				if (o.type == OBJ_WEAPON && o.parent_sig == Player_obj->signature) {
					const weapon& w = Weapons[o.instance];
					record.bomb_locked_on_target = w.homing_object == &Objects[talon] && w.target_num == talon;
				}
			}
			++step;
			break;
		case 5:
			if (Objects[talon].hull_strength < record.hull_before) {
				record.hull_after = Objects[talon].hull_strength;
				return quit();
			}
			break;
		default:
			break;
		}
		return executor::CallbackResult::Reschedule;
	}

	// Clearing alive as well as returning Done makes a later call harmless.
	executor::CallbackResult quit()
	{
		gameseq_post_event(GS_EVENT_QUIT_GAME);
		alive = false;
		return executor::CallbackResult::Done;
	}

	static constexpr float Give_up_at = 30.0f;
	// Indexed by step, so the names must keep the order of the switch cases, one for each.
	static constexpr const char* step_names[] = {"waiting", "targeting", "locking", "firing", "releasing", "hitting"};
	bool alive = true;
	int step = 0;
	bomb_run_record record;
};

TEST(DemoTargetingTest, HTargetsTheCorvetteTheBombLocksOnAndHits)
{
	// The mission is written into the game folder under the name that the -start_mission argument
	// gives below.
	DemoRun demo([](const fs::path& folder) {
		test::TempConfigFolder::write((folder / "data/missions/bomb-run.vt2").string(), Mission);
	});
	// The posted callback holds its own share of the bomber, so it stays valid however long the
	// executor keeps it.
	const auto pilot = std::make_shared<bomber>();
	executor::OnFrameExecutor->post([pilot] { return pilot->flip(); });
	const run_result r = demo.play({"-start_mission", "bomb-run"});
	pilot->alive = false;
	const bomb_run_record& f = pilot->record;

	EXPECT_EQ(r.code, 0);
	EXPECT_TRUE(f.failed_at.empty()) << "the run gave up while " << f.failed_at;
	EXPECT_TRUE(f.targeted) << "H selects the closest hostile";
	EXPECT_TRUE(f.locked) << "the bomb's seeker locks on the target ahead";
	EXPECT_TRUE(f.bomb_locked_on_target) << "the bomb flies at the locked target";
	EXPECT_LT(f.hull_after, f.hull_before) << "the bomb hits";
	// The streamed message is evaluated when the check fails, so front() is not called on an empty
	// list.
	EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
	// Fatal, because the first screenshot is indexed below.
	ASSERT_EQ(r.screenshots.size(), 1u);

	// The locked mark turns about the corvette in its colour, and the corvette's contact lies at the
	// radar's centre, straight ahead; away from both the screen holds no red.
	picture shot;
	ASSERT_TRUE(read_png(r.screenshots[0], shot));
	ASSERT_GE(f.lock_x, 0);
	ASSERT_GE(f.radar_x, 0);
	// The square is 113 by 113 pixels, wide enough for a mark drawn around the target point rather
	// than on it.
	EXPECT_GT(red_pixels_near(shot, f.lock_x, f.lock_y, 56), 150) << "the lock mark at " << f.lock_x << ", " << f.lock_y;
	EXPECT_GT(red_pixels_near(shot, f.radar_x, f.radar_y, 5), 8) << "the contact at " << f.radar_x << ", " << f.radar_y;
	// Half way from the centre to the rim: with a rim of 60 the square is centred 30 pixels to the
	// right. Red here would mean that the contact is misplaced or that the radar's own drawing
	// passes for red.
	EXPECT_EQ(red_pixels_near(shot, f.radar_x + static_cast<int>(f.radar_rim / 2.0f), f.radar_y, 5), 0)
	    << "no contact off the centre";
	// With a half size of 56, a square 250 pixels to the left cannot overlap the one around the
	// lock.
	EXPECT_EQ(red_pixels_near(shot, f.lock_x - 250, f.lock_y, 56), 0);
}

} // namespace
