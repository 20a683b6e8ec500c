/*
 * Steps ships through single frames and checks what a frame does to them: AI, self-repair,
 * thrusters, the warnings for a straying player, dying and rearming. The tests call the frame
 * functions directly and supply the frame time themselves, while advance moves the clock that
 * timestamps are compared with. State is often forced by hand, for instance by writing hit points
 * or a death time, and subsystem totals then need ship_recalc_subsys_strength before a frame may
 * rely on them. Globals such as Player and Fireball_info are replaced for a test and restored at
 * its end.
 */
#include "mission/missionmessage.h"
#include "ship_instance_fixture.h"

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "fireball/fireballs.h"
#include "mod_table/mod_table.h"
#include "playerman/player.h"
#include "vantor2/vantor2.h"

namespace {

using ShipFrameTest = ShipInstanceTest;

TEST_F(ShipFrameTest, AiRunsInTheOnePassTheTurningSettingChooses)
{
	const bool saved = Framerate_independent_turning;
	flFrametime = 0.1f;
	for (const bool independent : {true, false}) {
		Framerate_independent_turning = independent;
		object* objp = create();
		ai_info& aip = Ai_info[ship_of_obj(objp).ai_index];
		// Lethality serves as a counter of AI passes. It starts at 0 and one pass lowers it by 100
		// * Decay_rate * 0.1, so a second pass in the same frame would show as twice that amount.
		aip.lethality = 0.0f;
		ship_process_pre(objp, 0.1f);
		const float after_pre = aip.lethality;
		ship_process_post(objp, 0.1f);
		// With the setting on, the AI must have run in the pre step. With it off, the value is
		// still 0 here and falls in the post step.
		EXPECT_EQ(after_pre < 0.0f, independent);
		EXPECT_LT(aip.lethality, 0.0f) << "one pass ran the AI";
		EXPECT_FLOAT_EQ(aip.lethality, -100.0f * Decay_rate * 0.1f) << "only one pass ran it";
		obj_delete(OBJ_INDEX(objp));
	}
	Framerate_independent_turning = saved;
}

TEST_F(ShipFrameTest, SelfRepairAddsEachSubsystemsOwnGain)
{
	ship_info& si = Ship_info[0];
	si.subsys_repair_rate = 0.1f;
	si.power_output = 1.0f;
	// Two subsystems of one type share a single aggregate, so a gain counted once or twice too
	// often shows in the total.
	add_subsystem(si, SUBSYSTEM_SENSORS, "sensors a", 100.0f);
	add_subsystem(si, SUBSYSTEM_SENSORS, "sensors b", 100.0f);
	object* objp = create();
	ship& s = ship_of_obj(objp);
	for (ship_subsys& ss : s.subsys_list) {
		ss.current_hits = 50.0f;
	}
	// The hits were written directly, so the aggregate must be rebuilt to 100 before the repair
	// adds to it. One second at a rate of 0.1 gives each subsystem 10 of its 100 points, for a
	// total of 120.
	ship_recalc_subsys_strength(&s);
	ship_auto_repair_frame(objp->instance, 1.0f);
	float sum = 0.0f;
	for (const ship_subsys& ss : s.subsys_list) {
		EXPECT_FLOAT_EQ(ss.current_hits, 60.0f);
		sum += ss.current_hits;
	}
	EXPECT_FLOAT_EQ(s.subsys_info[SUBSYSTEM_SENSORS].aggregate_current_hits, sum);
}

TEST_F(ShipFrameTest, ZeroFrameTimeSkipsTheThrusterStep)
{
	object* objp = create();
	ship& s = ship_of_obj(objp);
	// An arbitrary marker value: if the thruster step ran, it would be replaced.
	s.thruster_glow_noise = 0.25f;
	EXPECT_NO_THROW(ship_process_post(objp, 0.0f));
	EXPECT_EQ(s.thruster_glow_noise, 0.25f);
}

TEST_F(ShipFrameTest, StrayingPlayerIsWarnedThenDestroyedOnSchedule)
{
	std::vector<std::string> calls;
	least_calls::record(&calls);
	// Far enough out to be warned, yet short of the 750000 m that brings the final warning at
	// once.
	object* objp = create(0, "Player", vm_vec_new(720000.0f, 0.0f, 0.0f));
	player p;
	p.objnum = OBJ_INDEX(objp);
	player* saved = Player;
	Player = &p;
	// Command says the two warnings from the message table.
	messages_init();
	add_message("Stray Warning", "Come back", -1, -1);
	add_message("Stray Warning Final", "Last chance", -1, -1);
	// Makes the two messages just added count as built-in ones.
	Num_builtin_messages = Num_messages;
	// Counts queued copies of a message by its number, which is 0 or 1 after the order in which
	// the two were added.
	const auto warnings = [&](const char* which) {
		const int num = !strcmp(which, "Stray Warning") ? 0 : 1;
		return std::count_if(MessageQ.begin(), MessageQ.begin() + MessageQ_num,
		                     [&](const message_q& q) { return q.message_num == num; });
	};
	ship_check_player_distance();
	EXPECT_EQ(warnings("Stray Warning"), 1);
	// Each round checks once after 5 s, when nothing new may be queued, and once just past 10 s.
	// The loop ends about 20 s in with three warnings. The final one follows at about 30 s and
	// destruction at about 35 s.
	for (int i = 0; i < 2; ++i) {
		advance(5000);
		ship_check_player_distance();
		EXPECT_EQ(warnings("Stray Warning"), i + 1) << "warnings come 10 s apart";
		advance(5001);
		ship_check_player_distance();
		EXPECT_EQ(warnings("Stray Warning"), i + 2);
	}
	advance(10001);
	ship_check_player_distance();
	EXPECT_EQ(warnings("Stray Warning Final"), 1);
	EXPECT_GT(objp->hull_strength, 0.0f);
	advance(5001);
	ship_check_player_distance();
	EXPECT_TRUE(p.flags & PLAYER_FLAGS_DIST_TO_BE_KILLED);
	EXPECT_LT(objp->hull_strength, 0.0f);

	// Jumping beyond 750000 m brings the final warning at once.
	calls.clear();
	// Empties the queue, so the final warning counted below can come only from the second player.
	message_queue_reset();
	player q;
	q.objnum = OBJ_INDEX(create(0, "Jumper", vm_vec_new(0.0f, 760000.0f, 0.0f)));
	Player = &q;
	ship_check_player_distance();
	EXPECT_EQ(warnings("Stray Warning Final"), 1);
	// Both player records are locals, so the global must stop pointing at them before the test
	// returns.
	Player = saved;
	message_tables_close();
}

TEST_F(ShipFrameTest, DeathFrameNeverDividesByTheTimeLeft)
{
	object* objp = create(0, "Doomed");
	ship& s = ship_of_obj(objp);
	flFrametime = 0.05f;
	ship_hit_kill(objp, nullptr, nullptr, 1.0f, false, false);
	// The death time is now, which leaves zero time over which to spread the loss of the remaining
	// 50 hull points. The frame must set the hull to exactly 0.
	s.final_death_time = _timestamp(0);
	objp->hull_strength = 50.0f;
	ship_dying_frame(objp, objp->instance);
	EXPECT_EQ(objp->hull_strength, 0.0f);
	EXPECT_TRUE(objp->flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_EQ(ship_registry_get("Doomed")->cleanup_mode, SHIP_DESTROYED);

	float damage = -1.0f;
	float blast = -1.0f;
	const vec3d far = vm_vec_new(20.0f, 0.0f, 0.0f);
	const vec3d edge = vm_vec_new(10.0f, 0.0f, 0.0f);
	// Inner and outer radius are both 10, so a falloff would divide by 10 - 10. A point at 20 is
	// out of reach, and one exactly on the edge gets the full 100.
	EXPECT_EQ(ship_explode_area_calc_damage(&vmd_zero_vector, &far, 10.0f, 10.0f, 100.0f, 5.0f, &damage, &blast), -1);
	EXPECT_EQ(ship_explode_area_calc_damage(&vmd_zero_vector, &edge, 10.0f, 10.0f, 100.0f, 5.0f, &damage, &blast), 1);
	EXPECT_EQ(damage, 100.0f) << "a zero-width falloff band gives the full value";
}

TEST_F(ShipFrameTest, TheFinalExplosionIsAFireballThatHidesTheWreckBeforeItGoes)
{
	// Every explosion type one level of 20 frames at 10 a second: a life of 2 s.
	const auto saved_info = Fireball_info;
	const uint saved_detail = Game_detail_flags;
	bmtest::ScopedBmpman bitmaps;
	// Room for 4 x 4 pixels of 4 bytes, static so that the memory outlives the bitmap made from
	// it.
	static ubyte pixels[4 * 4 * 4] = {};
	const int frames = bm_create(32, 4, 4, pixels, 0);
	ASSERT_GE(frames, 0);
	// All six types get the same data, so the life of 20 / 10 = 2 s holds whichever type the
	// explosion picks.
	Fireball_info.assign(6, fireball_info{});
	for (fireball_info& fi : Fireball_info) {
		fi.lod_count = 1;
		fi.lod[0].bitmap_id = frames;
		fi.lod[0].num_frames = 20;
		fi.lod[0].fps = 10;
	}
	Game_detail_flags = 0xFFFFFFFFu;
	Ship_info[0].explosion_splits_ship = false;
	Ship_info[0].disable_main_fireball = false;

	object* objp = create(0, "Doomed");
	ship& s = ship_of_obj(objp);
	flFrametime = 0.05f;
	ship_hit_kill(objp, nullptr, nullptr, 1.0f, false, false);
	s.final_death_time = _timestamp(0);
	// Taken after the kill, so the difference counts just what the dying frame itself creates.
	const int before = Num_objects;
	ship_dying_frame(objp, objp->instance);
	// The pre-death burst comes in the same frame when its window was missed.
	EXPECT_EQ(Num_objects, before + Ship_info[0].death_fx_count + 1) << "the burst and the main fireball";
	EXPECT_TRUE(s.flags[Ship::Ship_Flags::Exploded]);
	EXPECT_FALSE(objp->flags[Object::Object_Flags::Should_be_dead]) << "the wreck stays while the fireball grows";
	const int left = timestamp_until(s.really_final_death_time);
	EXPECT_GT(left, 300);
	EXPECT_LE(left, 400) << "a fifth of the fireball's 2 s";

	// With no explosion types left there is no fireball to hide the wreck, so nothing delays its
	// removal.
	Fireball_info.clear();
	object* other = create(0, "Quiet");
	ship_hit_kill(other, nullptr, nullptr, 1.0f, false, false);
	ship_of_obj(other).final_death_time = _timestamp(0);
	ship_dying_frame(other, other->instance);
	ship_dying_frame(other, other->instance);
	EXPECT_TRUE(other->flags[Object::Object_Flags::Should_be_dead]) << "without explosions the wreck goes at once";

	Fireball_info = saved_info;
	Game_detail_flags = saved_detail;
	bm_release(frames);
}

TEST_F(ShipFrameTest, RearmFillsTheBanksAndReleasesAfterADelay)
{
	Weapon_info[1].rearm_rate = 0.5f;
	Weapon_info[1].reloaded_per_batch = 4;
	add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "engine", 100.0f);
	object* objp = create();
	ship& s = ship_of_obj(objp);
	// The bank has to be refilled in batches of 4 and must stop at its starting load, even where
	// the last batch would go beyond it.
	s.weapons.secondary_bank_ammo[0] = 10;
	ship_get_subsys(&s, "engine")->current_hits = 0.0f;
	// Turns the engine's zero hits into the Disabled flag, which the repair must later take away
	// again.
	ship_recalc_subsys_strength(&s);
	EXPECT_TRUE(s.flags[Ship::Ship_Flags::Disabled]);
	Ship_info[0].sup_subsys_repair_rate = 1.0f;
	int frames = 0;
	// A nonzero result ends the rearming. The cap of 200 frames, or 20 s of game time, turns a
	// rearm that never finishes into a failed check instead of an endless loop.
	while (ship_do_rearm_frame(objp, 0.1f) == 0 && frames < 200) {
		advance(100);
		++frames;
	}
	EXPECT_LT(frames, 200);
	EXPECT_FALSE(s.flags[Ship::Ship_Flags::Disabled]) << "the repaired engine frees the ship";
	EXPECT_EQ(s.weapons.secondary_bank_ammo[0], s.weapons.secondary_bank_start_ammo[0]);
	EXPECT_EQ(ship_get_subsys(&s, "engine")->current_hits, 100.0f);
}

} // namespace
