/*
 * Plays sounds attached to pooled objects and checks which of them hold a playing instance, and
 * how loud they are. A test attaches sounds to new objects, then calls frame, which advances the
 * counter, starts a timer frame and runs the object sound update; results are read straight from
 * the entries in Objsnds. Sound tables, ship classes and the enable switch are globals, so SetUp
 * fills them before the sound level is opened and TearDown resets them after it is closed.
 */
#include "object_fixture.h"

#include "gamesnd/gamesnd.h"
#include "io/timer.h"
#include "object/objectsnd.h"
#include "render/3d.h"
#include "sound/ds.h"
#include "sound/sound.h"
#include "sound/sound_fixture.h"

namespace {

// Runs at a million ticks a second, so 1000 ticks make one millisecond.
uint64 Fake_counter = 0;
uint64 fake_counter()
{
	return Fake_counter;
}

// Sounds heard from the origin; the clock moves only when a test says so.
class ObjectSoundTest : public object_test::PoolTest {
  protected:
	void SetUp() override
	{
		PoolTest::SetUp();
		Fake_counter = 10000000;
		// The source goes in before the timer is closed and started again, so the timer starts
		// from this counter and not from the real one.
		timer_set_counter_source(fake_counter, 1000000);
		timer_close();
		timer_init();
		Fake_counter += 100000;
		timer_start_frame();

		Snds.assign(3, game_snd());
		for (auto& gs : Snds) {
			// Volume falls off as 1 - distance/max: with a max of 1000, a sound at 100 gets 0.9
			// and one at 500 gets 0.5.
			gs.min = 0;
			gs.max = 1000;
			gs.sound_entries.push_back({"tick.wav", {}, -1});
		}
		Ship_info.clear();
		Ship_info.resize(1);
		for (auto& si : Ship_info) {
			si.flags.set(Ship::Info_Flags::Escapepod);
		}
		View_position = vmd_zero_vector;
		files_ = std::make_unique<sound_test::ScopedSoundFiles>(
		    std::vector<std::pair<std::string, std::vector<uint8_t>>>{{"tick.wav", sound_test::tone()}});
		snd_update_listener(&View_position, &vmd_zero_vector, &vmd_identity_matrix);
		Obj_snd_enabled = 1;
		obj_snd_level_init();
	}
	void TearDown() override
	{
		// The level is closed while tick.wav is still available; the files go after it.
		obj_snd_level_close();
		files_.reset();
		Obj_snd_enabled = 1;
		MAX_OBJ_SOUNDS_PLAYING = -1;
		Snds.clear();
		Ship_info.clear();
		PoolTest::TearDown();
		timer_close();
		timer_set_counter_source(nullptr, 0);
	}

	std::unique_ptr<sound_test::ScopedSoundFiles> files_;

	// The default of 21 ms is the shortest step that lets an update through, so one call gives one
	// update.
	static void frame(uint64 ms = 21)
	{
		Fake_counter += ms * 1000;
		timer_start_frame();
		obj_snd_do_frame();
	}

	// A sound on a new weapon object at the given distance along x.
	static _obj_snd* attach(float x, int flags = 0, int sound = 0, ubyte type = OBJ_WEAPON)
	{
		// The object's list holds indexes into Objsnds, hence the double lookup. The assignment
		// must succeed: a refusal gives -1, which is no valid index.
		const int objnum = make(type, vm_vec_new(x, 0.0f, 0.0f), {}, 0);
		const int entry = obj_snd_assign(objnum, gamesnd_id{sound}, &vmd_zero_vector, flags);
		return &Objsnds[Objects[objnum].objsnd_num[entry]];
	}
};

TEST_F(ObjectSoundTest, QuietestGivesWayToALouderNewcomer)
{
	MAX_OBJ_SOUNDS_PLAYING = 2;
	_obj_snd* near_snd = attach(100.0f);
	_obj_snd* far_snd = attach(500.0f);
	frame();
	ASSERT_TRUE(near_snd->instance.isValid());
	ASSERT_TRUE(far_snd->instance.isValid());
	EXPECT_EQ(Num_obj_sounds_playing, 2);

	// 800 gives 0.2, quieter than the 0.9 and 0.5 already playing, so with both places taken it
	// gets none.
	_obj_snd* farther = attach(800.0f);
	frame();
	EXPECT_FALSE(farther->instance.isValid());
	EXPECT_TRUE(far_snd->instance.isValid());

	// 200 gives 0.8, which beats the 0.5 of the far sound. That one loses its place and the count
	// stays at 2.
	_obj_snd* nearer = attach(200.0f);
	frame();
	EXPECT_TRUE(nearer->instance.isValid());
	EXPECT_FALSE(far_snd->instance.isValid());
	EXPECT_TRUE(near_snd->instance.isValid());
	EXPECT_EQ(Num_obj_sounds_playing, 2);
}

TEST_F(ObjectSoundTest, UpdatesAtMostEveryTwentyOneMilliseconds)
{
	_obj_snd* snd = attach(10.0f);
	// One short of the interval, so nothing starts. The skipped time still counts: 20 + 1 reaches
	// 21 in the next frame.
	frame(20);
	EXPECT_FALSE(snd->instance.isValid());
	frame(1);
	EXPECT_TRUE(snd->instance.isValid());

	// Out of range it stops but stays attached.
	Objects[snd->objnum].pos.xyz.x = 2000.0f;
	frame();
	EXPECT_FALSE(snd->instance.isValid());
	EXPECT_TRUE(snd->flags & OBJSND_USED);
}

TEST_F(ObjectSoundTest, SurfaceSoundsMeasureFromTheHull)
{
	Snds[0].max = 85;
	_obj_snd* centre = attach(80.0f);
	_obj_snd* surface = attach(80.0f, OBJSND_FROM_SURFACE);
	// The radius is read during the update, so it can be set after attaching. From the surface, 80
	// lies inside a hull of 100 and plays at full volume.
	Objects[centre->objnum].radius = 100.0f;
	Objects[surface->objnum].radius = 100.0f;
	frame();
	EXPECT_FALSE(centre->instance.isValid()); // start volume 1 - 80/85 is below 0.1
	ASSERT_TRUE(surface->instance.isValid());
	EXPECT_FLOAT_EQ(surface->vol, 1.0f);
}

TEST_F(ObjectSoundTest, PlayOnceSoundIsDetachedWhenFinished)
{
	_obj_snd* snd = attach(10.0f, OBJSND_PLAY_ONCE);
	// Saved now because the entry is released later, while the object's list is still checked
	// after that.
	const int objnum = snd->objnum;
	frame();
	ASSERT_TRUE(snd->instance.isValid());
	frame();
	EXPECT_EQ(Objects[objnum].objsnd_num[0], static_cast<int>(snd - Objsnds));

	// Ends playback at once, so the next update finds a play-once sound that is no longer playing.
	snd_stop(snd->instance);
	frame();
	EXPECT_EQ(Objects[objnum].objsnd_num[0], -1);
	EXPECT_EQ(snd->flags, 0);
	EXPECT_EQ(Num_obj_sounds_playing, 0);
}

TEST_F(ObjectSoundTest, SilentEngineKeepsItsChannel)
{
	const int objnum = make_ship(0, vm_vec_new(10.0f, 0.0f, 0.0f));
	Ships[0].ship_info_index = 0;
	Objects[objnum].phys_info.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
	// Full speed, so the silence comes from the engine flag being off and not from a ship at rest.
	Objects[objnum].phys_info.fspeed = 50.0f;
	obj_snd_assign(objnum, gamesnd_id{0}, &vmd_zero_vector, OBJSND_ENGINE);
	_obj_snd* snd = &Objsnds[Objects[objnum].objsnd_num[0]];
	frame();
	ASSERT_TRUE(snd->instance.isValid());
	EXPECT_EQ(ds_get_volume(ds_get_channel(snd->instance)), 0.0f);

	Ships[0].flags.set(Ship::Ship_Flags::Engine_sound_on);
	Objects[objnum].phys_info.fspeed = 10.0f; // a fifth of top speed: 0.5 + 0.2
	frame();
	EXPECT_FLOAT_EQ(ds_get_volume(ds_get_channel(snd->instance)), 0.7f);
}

TEST_F(ObjectSoundTest, FlyByNeedsAFastCloseSmallShip)
{
	Snds[2].max = 1000;
	Ship_info[0].flyby_snd = gamesnd_id{2};
	const int player = make(OBJ_WEAPON);
	Player_obj = &Objects[player];
	Player_obj->phys_info.vel = vm_vec_new(0.0f, 0.0f, 150.0f);

	const int a = make_ship(0, vm_vec_new(50.0f, 0.0f, 0.0f));
	const int b = make_ship(1, vm_vec_new(60.0f, 0.0f, 0.0f));
	Ships[0].ship_info_index = Ships[1].ship_info_index = 0;
	obj_snd_assign(a, gamesnd_id{0}, &vmd_zero_vector);
	obj_snd_assign(b, gamesnd_id{0}, &vmd_zero_vector);

	frame();
	EXPECT_EQ(Flyby_last_objp, &Objects[a]);

	// Any ship waits a second, the same ship four.
	Objects[a].pos.xyz.x = 200.0f;
	// Half a second after a was heard, b at 60 must still wait; 600 ms more make 1.1 seconds and
	// let it through.
	frame(500);
	EXPECT_EQ(Flyby_last_objp, &Objects[a]);
	frame(600);
	EXPECT_EQ(Flyby_last_objp, &Objects[b]);

	Objects[b].pos.xyz.x = 200.0f;
	Objects[a].pos.xyz.x = 50.0f;
	Player_obj->phys_info.vel = vm_vec_new(0.0f, 0.0f, 90.0f); // too slow
	frame(1100);
	EXPECT_EQ(Flyby_last_objp, &Objects[b]);
	// Ship a was last heard about 2.2 seconds ago, less than four. It is accepted because the
	// longer wait concerns the ship heard last, which is now b.
	Player_obj->phys_info.vel = vm_vec_new(0.0f, 0.0f, 150.0f);
	frame();
	EXPECT_EQ(Flyby_last_objp, &Objects[a]);
	Player_obj = nullptr;
}

TEST_F(ObjectSoundTest, NoSoundSystemSwitchesObjectSoundsOff)
{
	// The level has to be opened again after the sound system is gone, since opening it is what
	// turns the switch off.
	obj_snd_level_close();
	snd_close();
	obj_snd_level_init();
	EXPECT_EQ(Obj_snd_enabled, 0);
	EXPECT_EQ(obj_snd_assign(make(OBJ_WEAPON), gamesnd_id{0}, &vmd_zero_vector), -1);
}

} // namespace
