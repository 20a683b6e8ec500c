// Ships of a squadron wing get their wingman status slot as their wing arrives, wave after wave.

#include "mission/mission_fixture.h"

#include "hud/hudwingmanstatus.h"
#include "ship/ship_queries.h"

namespace missiontest {
namespace {

class WingmanArrivalTest : public MissionTest {};

TEST_F(WingmanArrivalTest, EachWaveOfASquadronWingTakesTheFreePositions)
{
	// The mission needs a player ship, so this object carries the player-start flag. It is no
	// member of Beta.
	std::string objects = object_text(with({{"keys", "+Flags: ( \"player-start\" )\n"}}));
	for (const char* n : {"Beta 1", "Beta 2"}) {
		// The ships' own arrival cues are false and the wing's cue below is true, so it is the
		// wing that brings them in.
		objects += object_text(with({{"name", n}, {"location", "0, 0, 800"}, {"arrival_cue", "( false )"}}));
	}
	// With a wave threshold of 0 the second wave comes only once no ship of the first is left,
	// which is why both ships have to die below.
	const std::string wing = "$Name: Beta\n$Waves: 2\n$Wave Threshold: 0\n$Special Ship: 0\n"
	                         "$Arrival Location: Hyperspace\n$Arrival Cue: ( true )\n"
	                         "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
	                         "$Ships: ( \"Beta 1\" \"Beta 2\" )\n";
	ASSERT_TRUE(load("m.vt2", mission_text(objects, wing)));
	const int slot = ship_squadron_wing_lookup("Beta");
	ASSERT_GE(slot, 0);
	for (int i = 0; i < 2; ++i) {
		const ship* s = live(i == 0 ? "Beta 1" : "Beta 2");
		ASSERT_NE(s, nullptr);
		EXPECT_EQ(s->wing_status_wing_index, slot);
		EXPECT_EQ(s->wing_status_wing_pos, i);
	}

	// The first wave dies; the second takes the positions it left.
	Game_mode |= GM_IN_MISSION;
	ship* first = live("Beta 1");
	// The flag marks the object for obj_delete_all_that_should_be_dead() further down. The status
	// is already dead after ship_cleanup(), before any object is deleted.
	Objects[first->objnum].flags.set(Object::Object_Flags::Should_be_dead);
	ship_cleanup(static_cast<int>(first - Ships), SHIP_DESTROYED);
	EXPECT_EQ(HUD_wingman_status[slot].status[0], HUD_WINGMAN_STATUS_DEAD);
	ship* second = live("Beta 2");
	Objects[second->objnum].flags.set(Object::Object_Flags::Should_be_dead);
	ship_cleanup(static_cast<int>(second - Ships), SHIP_DESTROYED);
	obj_merge_created_list();
	obj_delete_all_that_should_be_dead();
	frame(100);
	// Names go on counting across waves: after Beta 1 and 2, the second wave is Beta 3 and 4, in
	// positions 0 and 1 again.
	const ship* third = live("Beta 3");
	ASSERT_NE(third, nullptr);
	EXPECT_EQ(third->wing_status_wing_index, slot);
	EXPECT_EQ(third->wing_status_wing_pos, 0);
	EXPECT_EQ(live("Beta 4")->wing_status_wing_pos, 1);
}

} // namespace
} // namespace missiontest
