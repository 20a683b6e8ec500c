// The barracks' statistics lines from a pilot's record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menuui/barracks.h"
#include "ship/ship.h"
#include "stats/scoring.h"

namespace {

class BarracksStatsTest : public ::testing::Test {
  protected:
	BarracksStatsTest() : saved_(std::move(Ship_info)) { Ship_info.clear(); }
	~BarracksStatsTest() override { Ship_info = std::move(saved_); }

	static void add_class(const char* name, int score)
	{
		Ship_info.emplace_back();
		strcpy(Ship_info.back().name, name);
		Ship_info.back().score = score;
	}
	static std::string value_of(const std::string& label)
	{
		for (int i = 0; i < barracks_stat_line_count(); ++i) {
			if (label == barracks_stat_label(i)) {
				return barracks_stat_value(i);
			}
		}
		return "<none>";
	}

  private:
	decltype(Ship_info) saved_;
};

TEST_F(BarracksStatsTest, KillsOfClassesSharingANameInAnyCaseShareOneLine)
{
	add_class("Kestrel", 10);
	add_class("Moth", 3);
	add_class("KESTREL", 20);
	scoring_struct s;
	s.kills = {2, 0, 3};
	s.p_shots_fired = 7;
	s.p_shots_hit = 3;
	barracks_init_stats(&s);
	EXPECT_EQ(value_of("Kestrel:"), "5") << "the first class in the table names the line";
	EXPECT_EQ(value_of("KESTREL:"), "<none>");
	EXPECT_EQ(value_of("Moth:"), "<none>") << "classes without kills have no line";
	EXPECT_EQ(value_of("Score from kills only:"), "80");
	EXPECT_EQ(value_of("Primary hit %:"), "42.9%");
	EXPECT_EQ(value_of("Secondary hit %:"), "0.0%") << "no shots, no division";
	EXPECT_EQ(barracks_stat_label(0), std::string("*All Time Stats"));
}

TEST_F(BarracksStatsTest, WithNoKillsTheSectionIsItsHeadingABlankLineAndAZeroScore)
{
	add_class("Kestrel", 10);
	scoring_struct s;
	s.kills = {0};
	barracks_init_stats(&s);
	const int n = barracks_stat_line_count();
	ASSERT_GE(n, 3);
	EXPECT_EQ(barracks_stat_label(n - 3), std::string("*Kills by Ship Type"));
	EXPECT_EQ(barracks_stat_label(n - 2), std::string(""));
	EXPECT_EQ(barracks_stat_label(n - 1), std::string("Score from kills only:"));
	EXPECT_EQ(barracks_stat_value(n - 1), std::string("0"));
	EXPECT_EQ(value_of("Primary hit %:"), "0.0%");
}

} // namespace
