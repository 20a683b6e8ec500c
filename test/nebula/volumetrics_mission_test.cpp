// The mission reader's volumetric nebula: read from the header, built after the load, gone at
// level close.

#include "bmpman/bitmap_fixture.h"
#include "mission/mission_fixture.h"
#include "model/qmf_writer.h"
#include "nebula/neb.h"
#include "nebula/volumetrics.h"

namespace missiontest {
namespace {

using VolumetricMissionTest = MissionTest;

// Puts the keys straight after the game type line, inside the mission header. The text from
// mission_text() must contain that exact line: if it is missing, the insert position is computed
// from a failed search and is wrong.
std::string with_header(const std::string& keys)
{
	std::string text = mission_text(object_text(with({{"keys", "+Flags: ( \"player-start\" )\n"}})));
	const std::string anchor = "+Game Type Flags: 1\n";
	text.insert(text.find(anchor) + anchor.size(), keys);
	return text;
}

TEST_F(VolumetricMissionTest, HeaderCloudIsBuiltAfterTheLoadAndClosedWithTheLevel)
{
	bmtest::ScopedBmpman bitmaps;
	const qmf::bytes hull = qmf::write(qmf::single(qmf::box(10.0f)));
	// The hull has to be on disk before load(), because the volume is built from it at the end of
	// the load.
	test::TempConfigFolder::write(folder.file("data/models/cloud.qmf"), std::string(hull.begin(), hull.end()));
	ASSERT_TRUE(load("m.vt2", with_header("+Volumetric Nebula: cloud.qmf\n+Position: 0, 0, 500\n+Color: ( 10 20 30 )\n"
	                                      "+Visibility Opacity: 0.05\n+Visibility Distance: 30\n+Steps: 20\n")))
	    << (warnings.empty() ? "" : warnings[0]);
	ASSERT_TRUE(The_mission.volumetrics != nullptr);
	EXPECT_EQ(The_mission.volumetrics->getHullQmf(), "cloud.qmf");
	EXPECT_EQ(The_mission.volumetrics->getConfiguredSteps(), 20);
	EXPECT_TRUE(The_mission.volumetrics->isVolumeBitmapValid()) << "the volume is built once the mission is loaded";

	// Closing the level drops the whole nebula object, so pointers to it must not be kept past
	// this call.
	volumetrics_level_close();
	EXPECT_TRUE(The_mission.volumetrics == nullptr);
}

} // namespace
} // namespace missiontest
