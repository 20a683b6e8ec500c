// The damage gauge's lines over a live player ship, the support view's states and the dock-time
// estimate.

#include "ship/ship_instance_fixture.h"

#include <string>
#include <vector>

#include "globalincs/alphacolors.h"
#include "hud/hud.h"
#include "hud/hud_damage.h"
#include "hud/hudtarget.h"
#include "playerman/player.h"

namespace {

// Runs the damage gauge, the dock-time estimate and the support view against live objects. SetUp
// gives ship class 0 its three subsystems before it creates the player's ship, since the ship
// takes its subsystems from the class. Gauge tests change strengths with set_hits and then build
// the lines again; lines() keeps just names and percentages, so tests of colour and flashing read
// buildLines directly. The gauge and the HUD globals keep state between calls, so the steps of a
// test depend on their order.
class HudDamageTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		// Strengths of 100 make hits read as percentages; 1000 for the bridge allows a value below
		// one percent.
		add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "Engine", 100.0f);
		add_subsystem(Ship_info[0], SUBSYSTEM_COMMUNICATION, "Bridge|Command", 1000.0f);
		add_subsystem(Ship_info[0], SUBSYSTEM_NAVIGATION, "navigation", 100.0f);
		Player_obj = create(0, "Alpha 1");
		Player_ship = &ship_of_obj(Player_obj);
		hud_damage_popup_init();
		gauge_.initialize();
	}
	void TearDown() override
	{
		Player_ship = nullptr;
		ShipInstanceTest::TearDown();
	}
	// Sets a subsystem's hits and the aggregate of its type the same way.
	void set_hits(const char* name, float hits)
	{
		// The name must match exactly, bar included; an unknown name changes nothing and raises no
		// error.
		for (ship_subsys& ss : Player_ship->subsys_list) {
			if (!strcmp(ss.system_info->subobj_name, name)) {
				ship_subsys_info& info = Player_ship->subsys_info[ss.system_info->type];
				// The aggregate moves by the difference, so other subsystems of the type keep
				// their share. This has to come before current_hits is overwritten: Engine going
				// from 100 to 99 adds -1.
				info.aggregate_current_hits += hits - ss.current_hits;
				ss.current_hits = hits;
			}
		}
	}
	std::vector<std::pair<std::string, int>> lines()
	{
		std::vector<std::pair<std::string, int>> out;
		for (const auto& l : gauge_.buildLines(false, 0, 0, 1.0f)) {
			out.emplace_back(l.name, l.strength);
		}
		return out;
	}
	using Lines = std::vector<std::pair<std::string, int>>;
	HudGaugeDamage gauge_;
};

TEST_F(HudDamageTest, OnlyDamagedTypesAreListedWorstFirstBelowTheHull)
{
	EXPECT_TRUE(lines().empty()) << "an undamaged ship shows nothing";
	set_hits("Engine", 99.0f);
	EXPECT_EQ(lines(), (Lines{{"Hull Integrity", 100}, {"Engine", 99}}));

	set_hits("Bridge|Command", 4.0f); // 0.4 %
	set_hits("navigation", 0.0f);
	EXPECT_EQ(lines(), (Lines{{"Hull Integrity", 100}, {"nav", 0}, {"Command", 1}, {"Engine", 99}}))
	    << "0.4 % shows 1 % while the type has strength; a destroyed one 0 %";

	// With this set, types at full strength are listed too.
	gauge_.initDisplayValue(true);
	set_hits("Engine", 100.0f);
	set_hits("Bridge|Command", 1000.0f);
	set_hits("navigation", 100.0f);
	// The types are found as Engine, Command, nav. Taking Engine moves nav into the first slot, so
	// nav comes before Command.
	EXPECT_EQ(lines(), (Lines{{"Hull Integrity", 100}, {"Engine", 100}, {"nav", 100}, {"Command", 100}}))
	    << "ties take the first found, and each pick's slot is refilled from the end";
}

TEST_F(HudDamageTest, LowValuesAreRedAndADestroyedSubsystemBlinks)
{
	set_hits("navigation", 0.0f);
	Player_obj->hull_strength = 29.5f;
	const auto first = gauge_.buildLines(false, 0, 0, 1.0f);
	ASSERT_EQ(first.size(), 2u);
	EXPECT_EQ(first[0].strength, 29);
	EXPECT_EQ(first[0].color_override, &Color_red) << "the hull is red, never bright red";
	// The blink's phase is set by hand, so no time has to pass. Entry 1 is the destroyed subsystem
	// and follows the phase; entry 0, the hull, does not.
	gauge_.Damage_flash_bright = true;
	EXPECT_EQ(gauge_.buildLines(false, 0, 0, 1.0f)[1].color_override, &Color_bright_red);
	EXPECT_EQ(gauge_.buildLines(false, 0, 0, 1.0f)[0].color_override, &Color_red);
	gauge_.Damage_flash_bright = false;
	EXPECT_EQ(gauge_.buildLines(false, 0, 0, 1.0f)[1].color_override, &Color_red);
}

TEST_F(HudDamageTest, ALossOfStrengthFlashesTheType)
{
	HUD_color_alpha = 5;
	set_hits("Engine", 50.0f);
	advance(10);
	auto l = gauge_.buildLines(false, 0, 0, 1.0f);
	ASSERT_EQ(l.size(), 2u);
	EXPECT_EQ(l[1].bright_index, 12) << "flashing at the player's level + 7";
	advance(1900);
	l = gauge_.buildLines(false, 0, 0, 1.0f);
	EXPECT_EQ(l[1].bright_index, -4) << "the flash ends after 1.8 s";
}

TEST_F(HudDamageTest, DockTimeEstimate)
{
	object* support = create(0, "Support", vmd_zero_vector);
	object* target = create(0, "Target", vm_vec_new(0.0f, 0.0f, 500.0f));
	ai_info& aip = Ai_info[ship_of_obj(support).ai_index];

	aip.goal_objnum = -1;
	EXPECT_EQ(hud_get_dock_time(support), 0) << "no goal object";

	aip.goal_objnum = OBJ_INDEX(target);
	support->phys_info.vel = vm_vec_new(0.0f, 0.0f, 100.0f);
	support->phys_info.speed = 100.0f;
	support->phys_info.max_vel = vm_vec_new(0.0f, 0.0f, 50.0f);
	target->phys_info.vel = vm_vec_new(0.0f, 0.0f, 20.0f);
	// 400 / 50 + 40 / 80 + 30 / 5 + 30 / 7.5
	EXPECT_EQ(hud_get_dock_time(support), 18);

	target->phys_info.vel = vm_vec_new(0.0f, 0.0f, 60.0f);
	EXPECT_EQ(hud_get_dock_time(support), 5) << "closing slowly: distance over own speed";

	support->phys_info.vel = vmd_zero_vector;
	support->phys_info.speed = 0.0f;
	support->phys_info.max_vel = vmd_zero_vector;
	target->phys_info.vel = vmd_zero_vector;
	EXPECT_EQ(hud_get_dock_time(support), -1) << "nothing moves";
	target->phys_info.vel = vm_vec_new(0.0f, 0.0f, 30.0f);
	EXPECT_EQ(hud_get_dock_time(support), -1) << "an immobile docker never arrives";
}

TEST_F(HudDamageTest, SupportViewEndsAfterItsDisplayOrWhenTheShipIsGone)
{
	hud_support_view_init();
	hud_support_view_start();
	EXPECT_TRUE(Hud_support_view_active);
	// Aborting sets a flag; the view stays active until an update finds the ending display over.
	hud_support_view_abort();
	EXPECT_TRUE(Hud_support_view_abort);
	hud_support_view_update();
	EXPECT_TRUE(Hud_support_view_active) << "the ending display runs";
	advance(2001);
	hud_support_view_update();
	EXPECT_FALSE(Hud_support_view_active);
	EXPECT_FALSE(Hud_support_view_abort);

	object* support = create(0, "Support");
	hud_support_view_start();
	Hud_support_objnum = OBJ_INDEX(support);
	Hud_support_obj_sig = support->signature;
	Hud_support_target_sig = Player_obj->signature;
	hud_support_view_update();
	EXPECT_TRUE(Hud_support_view_active);
	// A changed signature is what a reused slot looks like. The view then ends at once, with no
	// ending display.
	support->signature += 1;
	hud_support_view_update();
	EXPECT_FALSE(Hud_support_view_active) << "the support ship's slot holds another object";
	EXPECT_EQ(Hud_support_objnum, -1);
}

} // namespace
