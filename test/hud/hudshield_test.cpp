// Shield hit records and their blinking, the integrity number of the mini shield, the icon list's
// byte index, and the equalize and transfer keys.

#include "ship/ship_instance_fixture.h"

#include <string>

#include "hud/hud.h"
#include "hud/hudshield.h"
#include "io/timer.h"
#include "network/multi.h"
#include "object/objectshield.h"
#include "playerman/player.h"
#include "utils/test_support.h"

namespace {

using vt2_test::WarningsContinue;

// Checks the shield HUD logic by state alone, without drawing. Hits are reported for an object and
// land in one of two global records, the player's or the target's, depending on Player_obj and the
// AI's target_objnum; hud_shield_hit_update then turns the running timers into brightness bits as
// the test clock is advanced. The key tests change the quadrants of a live ship and compare
// strengths. Player_ai and Game_mode are swapped for the fixture's own values and put back
// afterwards, so a test may change both freely.
class HudShieldTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		Ship_info[0].max_shield_strength = 400.0f;
		saved_ai_ = Player_ai;
		Player_ai = &pilot_ai_;
		saved_mode_ = Game_mode;
		Game_mode = GM_NORMAL;
		ship_ = create();
		other_ = create(0, "Other", vm_vec_new(100.0f, 0.0f, 0.0f));
		ASSERT_EQ(ship_->shield_quadrant.size(), 4u);
	}
	void TearDown() override
	{
		Player_ai = saved_ai_;
		Game_mode = saved_mode_;
		// Both records are globals; blanking them keeps a running hit timer out of the next test.
		Shield_hit_data[0] = shield_hit_info();
		Shield_hit_data[1] = shield_hit_info();
		ShipInstanceTest::TearDown();
	}

	static bool running(const shield_hit_info& shi, int slot)
	{
		// A slot counts as hit while its timestamp lies ahead; the bright bit is separate, since a
		// blink goes dark before its timer ends.
		return !timestamp_elapsed(shi.shield_hit_timers[static_cast<size_t>(slot)]);
	}
	static bool bright(const shield_hit_info& shi, int slot) { return (shi.shield_show_bright >> slot) & 1; }

	ai_info pilot_ai_;
	ai_info* saved_ai_ = nullptr;
	int saved_mode_ = 0;
	object* ship_ = nullptr;
	object* other_ = nullptr;
};

// Object quadrants 0 and 1 trade places on the display: a hit on 0 starts slot 1 and a hit on 1
// starts slot 0, while 2 and 3 keep their numbers. A class with point shields is not swapped, so
// its quadrant 0 stays in slot 0. Quadrant -1 means the hull, which has slot 4 after the four
// shield slots.
TEST_F(HudShieldTest, AHitBlinksItsDisplayQuadrantForItsTimer)
{
	struct hit_case {
		int quadrant;
		bool point_shields;
		int slot;
	};
	Player_obj = ship_;
	for (const hit_case& c : {hit_case{0, false, 1}, hit_case{1, false, 0}, hit_case{2, false, 2},
	                          hit_case{3, false, 3}, hit_case{0, true, 0}, hit_case{-1, false, 4}}) {
		SCOPED_TRACE(c.quadrant);
		Ship_info[0].flags.set(Ship::Info_Flags::Model_point_shields, c.point_shields);
		// The reset stops what the previous case left running, so exactly one slot may be running
		// after the hit.
		hud_shield_hit_reset(ship_, 1);
		const shield_hit_info& shi = Shield_hit_data[SHIELD_GAUGE_PLAYER];
		ASSERT_EQ(shi.members, 5);
		ASSERT_EQ(shi.hull_hit_index, 4);
		hud_shield_quadrant_hit(ship_, c.quadrant);
		for (int s = 0; s < shi.members; ++s) {
			EXPECT_EQ(running(shi, s), s == c.slot) << "slot " << s;
		}
		// On at once, off after 200 ms, and over after 300 ms.
		hud_shield_hit_update();
		EXPECT_TRUE(bright(shi, c.slot));
		// The checks fall at 199, 201 and 301 ms after the hit: still bright, dark with the timer
		// running, then over. At the end both bit fields must be back to 0.
		advance(199);
		hud_shield_hit_update();
		EXPECT_TRUE(bright(shi, c.slot));
		advance(2);
		hud_shield_hit_update();
		EXPECT_FALSE(bright(shi, c.slot));
		advance(100);
		hud_shield_hit_update();
		EXPECT_FALSE(running(shi, c.slot));
		EXPECT_EQ(shi.shield_show_bright, 0);
		EXPECT_EQ(shi.shield_hit_status, 0);
	}
	Ship_info[0].flags.remove(Ship::Info_Flags::Model_point_shields);
}

TEST_F(HudShieldTest, HitsGoToTheTargetsRecordAndOnlyThere)
{
	Player_obj = ship_;
	// The target record takes hits for the object named here, so this has to match the object the
	// record was reset for.
	Player_ai->target_objnum = OBJ_INDEX(other_);
	hud_shield_hit_reset(ship_, 1);
	hud_shield_hit_reset(other_, 0);
	const shield_hit_info& mine = Shield_hit_data[SHIELD_GAUGE_PLAYER];
	const shield_hit_info& target = Shield_hit_data[SHIELD_GAUGE_TARGET];

	hud_shield_quadrant_hit(other_, -1);
	EXPECT_TRUE(running(target, target.hull_hit_index));
	EXPECT_FALSE(running(mine, mine.hull_hit_index));

	// A third ship's hit changes neither record.
	object* third = create(0, "Third", vm_vec_new(0.0f, 100.0f, 0.0f));
	hud_shield_quadrant_hit(third, 2);
	for (int s = 0; s < 4; ++s) {
		EXPECT_FALSE(running(mine, s));
		EXPECT_FALSE(running(target, s));
	}

	// A target change stops a blink in progress.
	hud_shield_quadrant_hit(other_, 3);
	hud_shield_hit_update();
	ASSERT_TRUE(bright(target, 3));
	// The new target is set first, then the reset clears the record that still shows the old
	// target's blink.
	Player_ai->target_objnum = OBJ_INDEX(third);
	hud_shield_hit_reset(third, 0);
	EXPECT_FALSE(running(target, 3));
	EXPECT_EQ(target.shield_show_bright, 0);

	// Not a ship, or a standalone server: nothing.
	hud_shield_hit_reset(other_, 0);
	Player_ai->target_objnum = OBJ_INDEX(other_);
	Game_mode = GM_MULTIPLAYER | GM_STANDALONE_SERVER;
	hud_shield_quadrant_hit(other_, 2);
	EXPECT_FALSE(running(target, 2));
	Game_mode = GM_NORMAL;
	hud_shield_quadrant_hit(nullptr, 2);
}

TEST(HudShieldMini, IntegrityNumberAndItsOffsets)
{
	struct integrity_case {
		float integrity;
		const char* text;
		int digits;
	};
	// The text is a whole percentage, and digits is its length. Values above 1.0 are held at 100,
	// and 0.994 gives 99 rather than 100. A small remainder such as 0.003 shows 1, so that 0 is
	// left for shields that are really gone.
	for (const integrity_case& c :
	     {integrity_case{1.0f, "100", 3}, integrity_case{1.2f, "100", 3}, integrity_case{0.994f, "99", 2},
	      integrity_case{0.10f, "10", 2}, integrity_case{0.094f, "9", 1}, integrity_case{0.003f, "1", 1},
	      integrity_case{0.0f, "0", 1}}) {
		char text[16];
		int digits = 0;
		hud_shield_integrity_text(c.integrity, text, sizeof(text), &digits);
		EXPECT_STREQ(text, c.text) << c.integrity;
		EXPECT_EQ(digits, c.digits) << c.integrity;
	}
}

TEST(HudShieldIcons, NamesShareAnIndexAndTheByteNeverWraps)
{
	Hud_shield_filenames.clear();
	ship_info a, b, c;
	hud_shield_assign_info(&a, "shieldA");
	hud_shield_assign_info(&b, "SHIELDa");
	hud_shield_assign_info(&c, "shieldB");
	EXPECT_EQ(a.shield_icon_index, 0);
	EXPECT_EQ(b.shield_icon_index, 0);
	EXPECT_EQ(c.shield_icon_index, 1);
	// With the two names above, this fills indices 2 to 254, 255 names in total. Index 255 is then
	// left over as the mark for no icon.
	for (int i = 2; i < 255; ++i) {
		ship_info s;
		hud_shield_assign_info(&s, ("icon" + std::to_string(i)).c_str());
		ASSERT_EQ(s.shield_icon_index, i);
	}
	WarningsContinue warnings;
	ship_info over;
	// The 256th name is refused with one warning: the list stays at 255 entries and the ship gets
	// 255 instead of an index that wraps to 0.
	hud_shield_assign_info(&over, "one_too_many");
	EXPECT_EQ(over.shield_icon_index, 255);
	EXPECT_EQ(warnings.count(), 1);
	EXPECT_EQ(Hud_shield_filenames.size(), 255u);
	ship_info again;
	hud_shield_assign_info(&again, "shieldB");
	EXPECT_EQ(again.shield_icon_index, 1) << "known names still resolve";
	Hud_shield_filenames.clear();
}

TEST_F(HudShieldTest, EqualizeCostsTwoPercentAtMostOncePerSecond)
{
	player pilot;
	// Unbalanced before each press, since balanced shields are left as they are.
	const auto press = [&] {
		// The total is kept and piled into one quadrant, so that a press changes the strength only
		// by its cost.
		const float total = shield_get_strength(ship_);
		ship_->shield_quadrant = {total, 0.0f, 0.0f, 0.0f};
		hud_shield_equalize(ship_, &pilot);
		return shield_get_strength(ship_);
	};
	ship_->shield_quadrant = {100.0f, 0.0f, 0.0f, 0.0f};
	EXPECT_FLOAT_EQ(press(), 98.0f);
	for (const float q : ship_->shield_quadrant) {
		EXPECT_FLOAT_EQ(q, 24.5f);
	}
	advance(500);
	EXPECT_FLOAT_EQ(press(), 98.0f) << "free within the second";
	// This press comes 1200 ms after the paid one but 700 ms after the free one. It costs 2%
	// again, 98 to 96.04, so a free press does not restart the second.
	advance(700);
	EXPECT_FLOAT_EQ(press(), 98.0f * 0.98f);

	// A network client never pays.
	Game_mode = GM_MULTIPLAYER;
	// Two seconds rule out the free window as the reason that nothing is charged.
	advance(2000);
	ship_->shield_quadrant = {100.0f, 0.0f, 0.0f, 0.0f};
	EXPECT_FLOAT_EQ(press(), 100.0f);
	Game_mode = GM_NORMAL;

	// Nothing for a ship without shields or without a player.
	ship_->flags.set(Object::Object_Flags::No_shields);
	advance(2000);
	ship_->shield_quadrant = {100.0f, 0.0f, 0.0f, 0.0f};
	hud_shield_equalize(ship_, &pilot);
	EXPECT_FLOAT_EQ(ship_->shield_quadrant[0], 100.0f);
	ship_->flags.remove(Object::Object_Flags::No_shields);
	hud_shield_equalize(ship_, nullptr);
	EXPECT_FLOAT_EQ(ship_->shield_quadrant[0], 100.0f);
}

TEST_F(HudShieldTest, AugmentFeedsTheKeysQuadrant)
{
	struct augment_case {
		int direction;
		int point_ctrl; // the class's entry for the key; -2 for a class without point shields
		int fed;        // -1: nothing moves
	};
	// Without point shields the key's number is the quadrant it feeds. With them the class's table
	// decides: key 2 with entry 1 feeds quadrant 1, and entry -1 moves nothing. Starting from 50
	// everywhere, the fed quadrant must rise and the other three must fall.
	for (const augment_case& c : {augment_case{0, -2, 0}, augment_case{1, -2, 1}, augment_case{3, -2, 3},
	                              augment_case{2, 1, 1}, augment_case{2, -1, -1}}) {
		SCOPED_TRACE(c.direction);
		Ship_info[0].flags.set(Ship::Info_Flags::Model_point_shields, c.point_ctrl != -2);
		Ship_info[0].shield_point_augment_ctrls[c.direction] = c.point_ctrl;
		ship_->shield_quadrant = {50.0f, 50.0f, 50.0f, 50.0f};
		hud_augment_shield_quadrant(ship_, c.direction);
		for (int q = 0; q < 4; ++q) {
			const float v = ship_->shield_quadrant[static_cast<size_t>(q)];
			if (c.fed < 0) {
				EXPECT_FLOAT_EQ(v, 50.0f);
			} else if (q == c.fed) {
				EXPECT_GT(v, 50.0f);
			} else {
				EXPECT_LT(v, 50.0f);
			}
		}
		// The entry goes back to -1, because the next case shares the same ship class.
		Ship_info[0].shield_point_augment_ctrls[c.direction] = -1;
	}
	Ship_info[0].flags.remove(Ship::Info_Flags::Model_point_shields);
	WarningsContinue warnings;
	// Directions run from 0 to 3; 4 is reported with a warning.
	hud_augment_shield_quadrant(ship_, 4);
	EXPECT_EQ(warnings.count(), 1);
}

} // namespace
