// The announcement of an arriving enemy wave: scheduled a moment after the wave and sent once.

#include "mission_fixture.h"
#include "object/object.h"

namespace missiontest {
namespace {

TEST_F(MissionTest, AnEnemyWaveSchedulesOneArrivalMessageAboutItsFirstShip)
{
	std::string objects = object_text(with({{"keys", "+Flags: ( \"player-start\" )\n"}}));
	for (const char* n : {"Beta 1", "Gamma 1"}) {
		objects += object_text(with({{"name", n}, {"team", "Hostile"}, {"location", "0, 0, 800"}, {"arrival_cue", "( false )"}}));
	}
	std::string wings;
	for (const char* w : {"Beta", "Gamma"}) {
		wings += std::string("$Name: ") + w + "\n$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n"
		         "$Arrival Location: Hyperspace\n$Arrival Cue: ( has-time-elapsed 1 )\n"
		         "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n$Ships: ( \"" + w + " 1\" )\n";
	}
	ASSERT_TRUE(load("m.vt2", mission_text(objects, wings))) << (warnings.empty() ? "" : warnings[0]);
	EXPECT_FALSE(Arrival_message_delay_timestamp.isFinite());

	Game_mode |= GM_IN_MISSION;
	frame(1500);
	ASSERT_NE(live("Beta 1"), nullptr);
	ASSERT_NE(live("Gamma 1"), nullptr);
	ASSERT_TRUE(Arrival_message_delay_timestamp.isFinite());
	// The second wave came while the first's message was pending: the message stays about Beta.
	EXPECT_EQ(Arrival_message_subject, live("Beta 1") - Ships);

	for (int i = 0; i < 40 && Arrival_message_delay_timestamp.isFinite(); ++i) {
		frame(100);
	}
	EXPECT_FALSE(Arrival_message_delay_timestamp.isFinite());
	EXPECT_EQ(Arrival_message_subject, -1);
}

} // namespace
} // namespace missiontest
