// The orb and sweep radars without drawing: where the orb puts a contact and how its rings fade,
// how brightly the sweep radar shows a contact as the sweep passes, and when it beeps.

#include <gtest/gtest.h>

#include <cmath>

#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "object/object.h"
#include "radar/radardradis.h"
#include "radar/radarorb.h"
#include "ship/ship.h"
#include "sound/ds.h"
#include "sound/sound.h"
#include "sound/sound_fixture.h"

namespace {

// Direct calls exercise both radars, with no renderer. The orb tests need only a blip and a few
// globals, while the sweep tests share a fixture that moves the clock on and clears
// Blip_last_update, the per-object stamps that outlive a radar. plotBlip renews a contact's stamp
// when the sweep crosses it and derives the brightness from the stamp's age. Beeps take another
// path: ships carry the mission times at which they were seen or lost, the scan compares these
// with the present moment, and doBeeps plays a sound if its timer allows.
constexpr fix One_second = 65536;

blip contact(float x, float y, float z, int objnum = -1)
{
	blip b;
	b.position = vm_vec_new(x, y, z);
	b.dist = vm_vec_mag(&b.position);
	b.objnum = objnum;
	return b;
}

TEST(RadarOrb, DistanceSetsTheShellBetweenThreeAndFiveQuarters)
{
	const float saved = Radar_bright_range;
	Radar_bright_range = 1000.0f;
	HudGaugeRadarOrb orb;
	struct shell_case {
		const char* what;
		vec3d pos;
		vec3d want;
	};
	// The contact's direction is kept and its length becomes the distance over the bright range,
	// held between 0.75 and 1.25. The diagonal contact is 50000 away, a ratio of 50, so its
	// direction (-0.6, 0.8) is scaled by 1.25 to (-0.75, 1). At distance zero there is no
	// direction to keep, and +x stands in for it.
	for (const shell_case& c : {
	         shell_case{"at the player: +x, inner shell", vm_vec_new(0.0f, 0.0f, 0.0f), vm_vec_new(0.75f, 0.0f, 0.0f)},
	         shell_case{"a tenth of the bright range", vm_vec_new(0.0f, 0.0f, 100.0f), vm_vec_new(0.0f, 0.0f, 0.75f)},
	         shell_case{"at the bright range", vm_vec_new(0.0f, -1000.0f, 0.0f), vm_vec_new(0.0f, -1.0f, 0.0f)},
	         shell_case{"twice the bright range", vm_vec_new(2000.0f, 0.0f, 0.0f), vm_vec_new(1.25f, 0.0f, 0.0f)},
	         shell_case{"far off, diagonal", vm_vec_new(-30000.0f, 40000.0f, 0.0f), vm_vec_new(-0.75f, 1.0f, 0.0f)},
	     }) {
		const blip b = contact(c.pos.xyz.x, c.pos.xyz.y, c.pos.xyz.z);
		vec3d p;
		orb.plotBlip(&b, &p);
		EXPECT_NEAR(p.xyz.x, c.want.xyz.x, 1e-5f) << c.what;
		EXPECT_NEAR(p.xyz.y, c.want.xyz.y, 1e-5f) << c.what;
		EXPECT_NEAR(p.xyz.z, c.want.xyz.z, 1e-5f) << c.what;
	}
	Radar_bright_range = saved;
}

TEST(RadarOrb, RingsFadeTowardTheWorldsForwardAxis)
{
	object* saved_player = Player_obj;
	// Another slot of the global object array is borrowed as the viewer, so its orientation and
	// Player_obj are both put back at the end.
	object& viewer = Objects[2];
	const matrix saved_orient = viewer.orient;
	viewer.orient = vmd_identity_matrix;
	Player_obj = &viewer;
	HudGaugeRadarOrb orb;
	const vec3d forward = vm_vec_new(0.0f, 0.0f, 1.0f);
	const vec3d back = vm_vec_new(0.0f, 0.0f, -1.0f);
	const vec3d side = vm_vec_new(1.0f, 0.0f, 0.0f);
	// The alpha runs linearly with the cosine between the point and the forward axis: 192 * (1 -
	// cosine) / 2 gives 0 ahead, 96 abeam and 192 behind.
	EXPECT_EQ(orb.calcAlpha(&forward), 0);
	EXPECT_EQ(orb.calcAlpha(&back), 192);
	EXPECT_EQ(orb.calcAlpha(&side), 96);

	// Turned about, the ship's forward ring part points along the world's -z.
	viewer.orient.vec.rvec = vm_vec_new(-1.0f, 0.0f, 0.0f);
	// The right and forward vectors are both negated, which keeps the matrix a proper half turn
	// about the up axis; negating one alone would mirror it.
	viewer.orient.vec.fvec = vm_vec_new(0.0f, 0.0f, -1.0f);
	EXPECT_EQ(orb.calcAlpha(&forward), 192);
	Player_obj = nullptr;
	EXPECT_EQ(orb.calcAlpha(&forward), 0) << "no player: nothing to fade by";
	Player_obj = saved_player;
	viewer.orient = saved_orient;
}

class RadarDradisTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		// Well past the start, so stamps some seconds back are still valid.
		timestamp_adjust_seconds(60.0f, FORWARD);
		timer_start_frame();
		// Stamps are kept by object number in a global, so one left by an earlier test would make
		// object 1 look already swept.
		Blip_last_update.clear();
		Objects[1].flags = {};
		Objects[1].type = OBJ_SHIP;
		Objects[1].instance = 1;
		Ships[1] = ship();
		Ships[1].objnum = 1;
		saved_mission_ = Missiontime;
		saved_frame_ = Frametime;
		saved_view_ = Viewer_mode;
		Viewer_mode = 0;
	}
	void TearDown() override
	{
		Blip_last_update.clear();
		// The beep tests fill slots all over the array, so every ship is reset and not just the
		// one set up above.
		for (int i = 0; i < MAX_SHIPS; ++i) {
			Ships[i] = ship();
		}
		Objects[1].type = OBJ_NONE;
		Missiontime = saved_mission_;
		Frametime = saved_frame_;
		Viewer_mode = saved_view_;
	}
	fix saved_mission_ = 0, saved_frame_ = 0;
	int saved_view_ = 0;
};

TEST_F(RadarDradisTest, ContactsShowOnceSweptAndFadeOverOneTurn)
{
	HudGaugeRadarDradis radar;
	// The object number leads plotBlip to the ship, whose tag and stealth flag change the
	// brightness.
	blip b = contact(0.0f, 0.0f, 500.0f, 1);
	vec3d p;
	float alpha = -1.0f;

	// The sweep plane faces the contact: not crossing it, so never lit yet.
	radar.sweep_normal_x = vm_vec_new(0.0f, 0.0f, 1.0f);
	radar.plotBlip(&b, &p, &alpha);
	EXPECT_FLOAT_EQ(alpha, 0.0f);
	EXPECT_NEAR(p.xyz.z, 1.0f, 1e-6f) << "the direction only";
	// The count is checked first because indexing with [] would itself add an entry and hide that
	// plotBlip had made none.
	ASSERT_EQ(Blip_last_update.count(1), 1u);
	EXPECT_TRUE(Blip_last_update[1].isNever());

	// A tagged ship shows in full before the sweep reaches it.
	Ships[1].tag_left = 5.0f;
	radar.plotBlip(&b, &p, &alpha);
	EXPECT_FLOAT_EQ(alpha, 1.0f);
	Ships[1].tag_left = 0.0f;

	// The sweep crossing it lights it at three quarters; half a turn later it is at half that.
	radar.sweep_normal_x = vm_vec_new(1.0f, 0.0f, 0.0f);
	radar.plotBlip(&b, &p, &alpha);
	EXPECT_FLOAT_EQ(alpha, 0.75f);
	// The normal is turned away again so that the later calls do not renew the stamp, and its age
	// can grow.
	radar.sweep_normal_x = vm_vec_new(0.0f, 0.0f, 1.0f);
	timestamp_adjust_seconds(3.0f, FORWARD);
	timer_start_frame();
	radar.plotBlip(&b, &p, &alpha);
	// A turn takes 6 seconds, so after 3 the brightness is 0.75 * (1 - 3 / 6) = 0.375.
	EXPECT_NEAR(alpha, 0.375f, 0.01f);

	// A stealth ship fades at twice the rate from full: held at 1 for a third of the turn.
	Ships[1].flags.set(Ship::Ship_Flags::Stealth);
	radar.plotBlip(&b, &p, &alpha);
	// The stamp is the same one, 3 seconds old, but stealth starts from 1.5: 1.5 * (1 - 3 / 6) =
	// 0.75. Values above 1 are cut to 1, which holds for the first 2 seconds.
	EXPECT_NEAR(alpha, 0.75f, 0.02f);
	timestamp_adjust_seconds(4.0f, FORWARD);
	timer_start_frame();
	radar.plotBlip(&b, &p, &alpha);
	EXPECT_FLOAT_EQ(alpha, 0.0f) << "a turn has passed";

	// Without a sweep image the normal stays zero: every contact counts as swept every frame.
	HudGaugeRadarDradis no_sweep;
	// The second radar finds the first one's stamp for object 1, already older than a turn. A zero
	// normal has a zero dot product with any direction, so this call renews the stamp before the
	// brightness is worked out.
	no_sweep.plotBlip(&b, &p, &alpha);
	EXPECT_FLOAT_EQ(alpha, 1.0f) << "stealth: 3.0 / 2, clamped";
	Ships[1].flags.remove(Ship::Ship_Flags::Stealth);
	no_sweep.plotBlip(&b, &p, &alpha);
	EXPECT_FLOAT_EQ(alpha, 0.75f);
}

TEST_F(RadarDradisTest, SoundsKeepToTheCockpitViews)
{
	HudGaugeRadarDradis radar;
	struct view_case {
		int mode;
		bool sounds;
	};
	for (const view_case& c : {view_case{0, true}, view_case{VM_EXTERNAL, false}, view_case{VM_CHASE, false},
	                           view_case{VM_DEAD_VIEW, false}, view_case{VM_OTHER_SHIP, false},
	                           view_case{VM_PADLOCK_UP, true}, view_case{VM_TOPDOWN, true}}) {
		// shouldDoSounds reads the global view mode at the time of the call, so one radar can
		// serve for all the rows.
		Viewer_mode = c.mode;
		EXPECT_EQ(radar.shouldDoSounds(), c.sounds) << c.mode;
	}
}

TEST_F(RadarDradisTest, TheScanFindsArrivalsAndDeparturesOfThisMoment)
{
	const fix now = 10 * One_second;
	struct scan_case {
		const char* what;
		fix since, last;
		RadarVisibility prev, cur;
		// The flags are given in the order arrival, stealth arrival, departure, stealth departure.
		dradis_beeps want;
	};
	using V = RadarVisibility;
	// An arrival is a ship whose visible-since time equals now, and its current status tells
	// whether it is a stealth one. A departure is a ship no longer visible whose last contact
	// equals now; the previous status has to decide there, because the current one is NOT_VISIBLE
	// either way.
	for (const scan_case& c : {
	         scan_case{"seen now", now, now, V::NOT_VISIBLE, V::VISIBLE, {true, false, false, false}},
	         scan_case{"seen now, distorted", now, now, V::NOT_VISIBLE, V::DISTORTED, {false, true, false, false}},
	         scan_case{"seen before", now - One_second, now, V::VISIBLE, V::VISIBLE, {}},
	         scan_case{"lost now", -1, now, V::VISIBLE, V::NOT_VISIBLE, {false, false, true, false}},
	         scan_case{"lost now, was distorted", -1, now, V::DISTORTED, V::NOT_VISIBLE, {false, false, false, true}},
	         scan_case{"lost before", -1, now - One_second, V::NOT_VISIBLE, V::NOT_VISIBLE, {}},
	     }) {
		Ships[7].objnum = 7;
		Ships[7].radar_visible_since = c.since;
		Ships[7].radar_last_contact = c.last;
		Ships[7].radar_last_status = c.prev;
		Ships[7].radar_current_status = c.cur;
		const dradis_beeps got = radar_dradis_scan_beeps(now);
		EXPECT_EQ(got.arrival, c.want.arrival) << c.what;
		EXPECT_EQ(got.stealth_arrival, c.want.stealth_arrival) << c.what;
		EXPECT_EQ(got.departure, c.want.departure) << c.what;
		EXPECT_EQ(got.stealth_departure, c.want.stealth_departure) << c.what;
		// The times still say "seen now" in the first row, so only the cleared object number can
		// make the scan pass over the slot.
		Ships[7].objnum = -1;
		EXPECT_FALSE(radar_dradis_scan_beeps(now).arrival) << c.what << ": an empty slot counts for nothing";
	}
}

class RadarDradisBeeps : public RadarDradisTest {
  protected:
	void SetUp() override
	{
		// The base fixture goes first because it saves Missiontime and Frametime, which are
		// overwritten below.
		RadarDradisTest::SetUp();
		saved_snds_ = Snds;
		Snds.clear();
		// The position in this list is the sound index handed to initSound: 0 arrives, 1 is the
		// stealth arrival, 2 leaves.
		for (const char* file : {"arrive.wav", "sneak.wav", "leave.wav"}) {
			game_snd gs;
			gs.name = file;
			gs.sound_entries.emplace_back();
			strcpy(gs.sound_entries[0].filename, file);
			gs.enhanced_sound_data = EnhancedSoundData(SND_ENHANCED_PRIORITY_MEDIUM, 8);
			Snds.push_back(gs);
		}
		Missiontime = 20 * One_second;
		Frametime = One_second / 60;
	}
	void TearDown() override
	{
		// Sounds are stopped while the table they were started from is still in place.
		snd_stop_all();
		Snds = saved_snds_;
		RadarDradisTest::TearDown();
	}
	// A valid id means the entry's file has been loaded, which the tests take as the sign that
	// this sound was chosen. It stays valid after the sound ends, so it tells something new only
	// if it was false before.
	static bool loaded(int snd) { return Snds[snd].sound_entries[0].id.isValid(); }
	// The ship is stamped with the mission time of the call, so Missiontime has to be set before
	// this and left alone until doBeeps has run.
	static void arrive(int shipnum, RadarVisibility how = RadarVisibility::VISIBLE)
	{
		Ships[shipnum].objnum = shipnum;
		Ships[shipnum].radar_visible_since = Missiontime;
		Ships[shipnum].radar_current_status = how;
	}
	TQX_vector<game_snd> saved_snds_;
};

TEST_F(RadarDradisBeeps, ArrivalsOfOneFrameGiveOneBeep)
{
	const sound_test::ScopedSoundFiles files(
	    {{"arrive.wav", sound_test::tone()}, {"sneak.wav", sound_test::tone()}, {"leave.wav", sound_test::tone()}});
	HudGaugeRadarDradis radar;
	// After the loop and its volume come the arrival, departure, stealth arrival and stealth
	// departure sounds, then the two delays in seconds. The arrival delay of 0.5 is held as 500
	// milliseconds.
	radar.initSound({}, 1.0f, {0}, {2}, {1}, {}, 0.5f, 0.0f);
	radar.initialize();
	EXPECT_EQ(radar.arrival_beep_delay, 500);

	for (const int shipnum : {3, 40, 499}) {
		arrive(shipnum);
	}
	arrive(41, RadarVisibility::DISTORTED);
	radar.doBeeps();
	EXPECT_EQ(snd_num_playing(), 1) << "one beep for the three, none for the stealth ship beside them";
	EXPECT_TRUE(loaded(0));
	EXPECT_FALSE(loaded(1));
	EXPECT_TRUE(radar.arrival_beep_next_check.isFinite());
	EXPECT_FALSE(timestamp_elapsed(radar.arrival_beep_next_check)) << "the next waits for the delay";

	// The next frame's arrival waits; so does a stealth one.
	Missiontime += Frametime;
	arrive(5, RadarVisibility::DISTORTED);
	radar.doBeeps();
	EXPECT_EQ(snd_num_playing(), 1);

	// Once the delay is over, a lone stealth arrival gets the stealth sound.
	snd_stop_all();
	// An immediate stamp counts as elapsed, which ends the half-second delay without waiting for
	// it.
	radar.arrival_beep_next_check = TIMESTAMP::immediate();
	for (int i = 0; i < MAX_SHIPS; ++i) {
		Ships[i].objnum = -1;
	}
	Missiontime += Frametime;
	arrive(5, RadarVisibility::DISTORTED);
	radar.doBeeps();
	EXPECT_EQ(snd_num_playing(), 1);
	EXPECT_TRUE(loaded(1));

	// Departures keep their own timer: this one beeps at once.
	Missiontime += Frametime;
	Ships[6].objnum = 6;
	Ships[6].radar_current_status = RadarVisibility::NOT_VISIBLE;
	// A last contact equal to the present time, on a ship that is not visible, makes this a
	// departure of this frame.
	Ships[6].radar_last_contact = Missiontime;
	radar.doBeeps();
	EXPECT_TRUE(loaded(2));
}

TEST_F(RadarDradisBeeps, NoBeepOnTheFirstFrameOrOutsideTheCockpit)
{
	const sound_test::ScopedSoundFiles files({{"arrive.wav", sound_test::tone()}});
	HudGaugeRadarDradis radar;
	radar.initSound({}, 1.0f, {0}, {}, {}, {}, 0.0f, 0.0f);
	radar.initialize();
	struct quiet_case {
		const char* what;
		fix mission;
		int view;
	};
	// A mission time no greater than one frame keeps doBeeps quiet. In each row the ship arrives
	// at exactly that row's time, so the silence comes from the time or the view and not from a
	// lack of arrivals.
	for (const quiet_case& c : {quiet_case{"mission start", 0, 0}, quiet_case{"first frame", One_second / 60, 0},
	                            quiet_case{"external view", 20 * One_second, VM_EXTERNAL}}) {
		Missiontime = c.mission;
		Viewer_mode = c.view;
		arrive(3);
		radar.doBeeps();
		EXPECT_EQ(snd_num_playing(), 0) << c.what;
	}
	// initSound is not called on this radar, so it has no sound to play although the view, the
	// time and the arrival would all allow one.
	HudGaugeRadarDradis silent;
	silent.initialize();
	Viewer_mode = 0;
	Missiontime = 30 * One_second;
	arrive(3);
	silent.doBeeps();
	EXPECT_EQ(snd_num_playing(), 0) << "no beep sounds at all";
}

TEST_F(RadarDradisBeeps, TheLoopRestartsWhileHeardAndStopsInAnExternalView)
{
	const sound_test::ScopedSoundFiles files({{"arrive.wav", sound_test::tone(2205)}});
	HudGaugeRadarDradis radar;
	radar.initSound({0}, 0.5f, {}, {}, {}, {}, 0.0f, 0.0f);
	radar.doLoopSnd();
	ASSERT_TRUE(radar.loop_sound_handle.isValid());
	const sound_handle first = radar.loop_sound_handle;
	radar.doLoopSnd();
	EXPECT_EQ(radar.loop_sound_handle, first) << "still playing: not started again";
	// Stopping the sound from outside looks to the radar like a loop that has run out: its handle
	// is still set, but nothing is playing.
	snd_stop(first);
	radar.doLoopSnd();
	EXPECT_TRUE(snd_is_playing(radar.loop_sound_handle)) << "ended: played again";

	Viewer_mode = VM_EXTERNAL;
	// The handle is copied because doLoopSnd clears the member when it stops the sound, and the
	// copy is needed to ask whether it really stopped.
	const sound_handle playing = radar.loop_sound_handle;
	radar.doLoopSnd();
	EXPECT_FALSE(radar.loop_sound_handle.isValid());
	EXPECT_FALSE(snd_is_playing(playing));
}

} // namespace
