#include "sound/sound_fixture.h"

#include <gtest/gtest.h>

#include "cutscene/cutscenes.h"
#include "test_util.h"

namespace {

std::vector<uint8_t> text(const std::string& s)
{
	return {s.begin(), s.end()};
}

} // namespace

TEST(Cutscenes, TableModularChangesAndViewing)
{
	const sound_test::ScopedSoundFiles files(
	    {{"tables/cutscenes.tbl",
	      text("#Cutscenes\n$Filename: intro.webm\n$Name: Opening\n$Description: The start\nXSTR\n$end_multi_text\n"
	           "$Filename: ending.webm\n$Never Viewable: yes\n$Filename: middle.webm\n$Name: Middle\n"
	           "$Custom data:\n+Val: act 2\n$end_custom_data\n#End\n")},
	     {"tables/zz-csn.tbm", text("#Cutscenes\n$Filename: ending.webm\n+nocreate\n$Name: Finale\n"
	                                "$Filename: absent.webm\n+nocreate\n$Name: Ghost\n#End\n")}},
	    false);
	cutscene_init();
	ASSERT_EQ(Cutscenes.size(), 3u) << "+nocreate never adds an entry";
	EXPECT_TRUE(Cutscenes[0].flags[Cutscene::Cutscene_Flags::Viewable]) << "the first movie is always offered";
	EXPECT_FALSE(Cutscenes[2].flags[Cutscene::Cutscene_Flags::Viewable]);
	EXPECT_STREQ(Cutscenes[1].name, "Finale");
	EXPECT_TRUE(Cutscenes[1].flags[Cutscene::Cutscene_Flags::Never_viewable]);
	EXPECT_EQ(Cutscenes[2].custom_data.at("act"), "2");
	EXPECT_EQ(get_cutscene_index_by_name("MIDDLE"), 2);
	EXPECT_EQ(get_cutscene_index_by_name("Ghost"), -1);

	cutscene_mark_viewable("Middle.mve");
	EXPECT_TRUE(Cutscenes[2].flags[Cutscene::Cutscene_Flags::Viewable]);
	test::ReportCapture capture;
	cutscene_mark_viewable(std::string(40, 'q').c_str());
	EXPECT_NE(capture.reports().find("Could not find cutscene"), std::string::npos);
	cutscene_close();
	Cutscenes.clear();
}
