// The rank, traitor and medal tables: order, defaults, modular changes, the reports of bad entries,
// and seeded mutations of each that must never stop the game.

#include "iff_defs/shell_table_fixture.h"

#include "osapi/dialogs.h"
#include "stats/medals.h"
#include "stats/scoring.h"
#include "text_mutation.h"

namespace {

// The readers fill global tables, so they are emptied after each test, before the base class takes
// down what it set up. Otherwise the next test would start with the ranks and medals of this one.
class ScoringTablesTest : public ShellTableTest {
  protected:
	void TearDown() override
	{
		Ranks.clear();
		Traitor = traitor_stuff();
		Traitor_overrides.clear();
		Medals.clear();
		Medal_display_info.clear();
		ShellTableTest::TearDown();
	}
};

// Builds one complete rank entry. Null points leave the line out, which sends the reader to its
// default; the points are text, so they reach the parser just as given.
std::string rank_entry(const char* name, const char* points)
{
	std::string e = std::string("$Name: ") + name + "\n";
	if (points != nullptr) {
		e += std::string("$Points: ") + points + "\n";
	}
	return e + "$Bitmap: r\n$Promotion Text:\nWell done.\n$end_multi_text\n";
}

TEST_F(ScoringTablesTest, RanksListedDownwardsAreSortedWithAWarning)
{
	table("rank.tbl", "[RANK NAMES]\n#Ranks\n" + rank_entry("High", "2000") + rank_entry("Low", "0") +
	                      rank_entry("Mid", "1000") + "#End\n");
	start();
	// Reports throw in tests; while a capture is alive they are collected, so the load can go on
	// past the warning and the sorted table can be checked.
	test::ReportCapture capture;
	rank_init();
	const std::string reports = capture.reports();
	ASSERT_EQ(Ranks.size(), 3u);
	EXPECT_STREQ(Ranks[0].name, "Low");
	EXPECT_STREQ(Ranks[1].name, "Mid");
	EXPECT_STREQ(Ranks[2].name, "High");
	EXPECT_NE(reports.find("Ranks were not ordered by points"), std::string::npos);
}

TEST_F(ScoringTablesTest, RankErrorsStopTheLoad)
{
	const struct {
		const char* what;
		std::string text;
	} cases[] = {
	    {"equal points", "#Ranks\n" + rank_entry("A", "5") + rank_entry("B", "5") + "#End\n"},
	    {"a repeated name", "#Ranks\n" + rank_entry("A", "5") + rank_entry("a", "9") + "#End\n"},
	    {"no bitmap", "#Ranks\n$Name: A\n$Points: 1\n#End\n"},
	    {"no ranks at all", "#Ranks\n#End\n"},
	};
	// No capture is set up here, so the first error ends the load as an exception. The repeated
	// name differs in case and has other points, so it can only be the name that is refused.
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		table("rank.tbl", c.text);
		start();
		EXPECT_THROW(rank_init(), os::dialogs::ErrorException);
		// The exception leaves the reader in the middle of a table. Parsing has to be ended and
		// the file system stopped before the next round starts them again.
		stop_parse();
		stop();
	}
}

TEST_F(ScoringTablesTest, RankDefaultsAndModularChanges)
{
	table("rank.tbl", "#Ranks\n$Name: First\n$Bitmap: r0\n" + rank_entry("Second", "100") +
	                      "$Name: Third\n$Bitmap: r2\n$Promotion Text:\nHi\n$end_multi_text\n+Persona: 3\n#End\n");
	// Second exists and is changed, keeping its 100 points. Ghost is unknown and marked +nocreate,
	// so it is skipped with its lines. Fourth is new and is added.
	table("more-rnk.tbm", "#Ranks\n$Name: Second\n$Alt Name: Lieutenant\n$Promotion Voice Base: lt\n"
	                      "$Name: Ghost\n+nocreate\n$Bitmap: g\n$Name: Fourth\n$Points: 5000\n$Bitmap: r4\n#End\n");
	start();
	test::ReportCapture capture;
	rank_init();
	const std::string reports = capture.reports();
	// By points the order is First 2, Third 4, Second 100, Fourth 5000, which is why Second is
	// found at index 2.
	ASSERT_EQ(Ranks.size(), 4u);
	// Without points: the count of ranks so far, itself included, plus one.
	EXPECT_STREQ(Ranks[0].name, "First");
	EXPECT_EQ(Ranks[0].points, 2);
	// Without a voice base the rank's own name is used.
	EXPECT_STREQ(Ranks[0].promotion_voice_base, "First");
	// Key -1 holds the text for no particular persona. Third has text for persona 3 only, so it
	// too counts as lacking the default.
	EXPECT_EQ(Ranks[0].promotion_text.at(-1), "");
	EXPECT_STREQ(get_rank_display_name(&Ranks[2]), "Lieutenant");
	EXPECT_STREQ(Ranks[2].promotion_voice_base, "lt");
	EXPECT_EQ(Ranks[1].points, 4); // "Third" came after two ranks
	EXPECT_EQ(Ranks[1].promotion_text.at(3), "Hi");
	EXPECT_EQ(test::count_of(reports, "rank is missing default debriefing text."), 3); // First, Third, Fourth
	// An index outside the table is moved to the nearest end: 0 below, 3 above with four ranks.
	EXPECT_EQ(verify_rank(-3), 0);
	EXPECT_EQ(verify_rank(99), 3);
}

TEST_F(ScoringTablesTest, TraitorTableGivesTheDebriefingAndItsOverrides)
{
	table("traitor.tbl", "#Debriefing_info\n$Num stages: 1\n$Formula: ( true )\n"
	                     "$multi text\nTraitor!\n$end_multi_text\n"
	                     "$multi text\nBad persona\n$end_multi_text\n+Persona: -2\n"
	                     "$Voice: trt.wav\n$Recommendation text:\nBehave.\n$end_multi_text\n"
	                     "#Traitor Overrides\n$Name: Deserter\n$Text:\nYou ran.\n$end_multi_text\n"
	                     "$Voice Filename: run.wav\n$Recommendation text:\nStay.\n$end_multi_text\n#End\n");
	start();
	test::ReportCapture capture;
	traitor_init();
	const std::string reports = capture.reports();
	// The text with persona -2 is reported and left out, so only the default one remains.
	EXPECT_EQ(Traitor.debriefing_text.size(), 1u);
	EXPECT_EQ(Traitor.debriefing_text.at(-1), "Traitor!");
	EXPECT_STREQ(Traitor.traitor_voice_base, "trt.wav");
	EXPECT_NE(reports.find("invalid persona: -2"), std::string::npos);
	ASSERT_EQ(Traitor_overrides.size(), 1u);
	// The search ignores case and returns the address of the entry in the list itself, not a copy.
	EXPECT_EQ(get_traitor_override_pointer("DESERTER"), &Traitor_overrides[0]);
	EXPECT_STREQ(Traitor_overrides[0].voice_filename, "run.wav");
	EXPECT_EQ(get_traitor_override_pointer("nobody"), nullptr);
	EXPECT_EQ(get_traitor_override_pointer(nullptr), nullptr);
}

// Builds count plain medals followed by the rank medal, whose index is therefore count. It alone
// gives its own positions.
std::string medals_of(int count)
{
	std::string text = "#Medals\n";
	for (int i = 0; i < count; ++i) {
		text += "$Name: M" + std::to_string(i) + "\n$Bitmap: m" + std::to_string(i) + "\n";
	}
	return text + "$Name: rank\n$Bitmap: rk\n+Position 640: (1, 2)\n+Position 1024: (3, 4)\n#End\n";
}

TEST_F(ScoringTablesTest, MedalDefaultsReachOnlyTheFirstEighteenOfABaseTable)
{
	// 18 plain medals and the rank medal take indexes 0 to 18, and the modular "Late" becomes 19.
	// So index 17 is the last one with built-in defaults.
	table("medals.tbl", medals_of(18));
	table("x-mdl.tbm", "#Medals\n$Name: Late\n$Bitmap: late\n+Num Kills: 5\n#End\n");
	start();
	test::ReportCapture capture;
	medals_init();
	const std::string reports = capture.reports();
	ASSERT_EQ(Medals.size(), 20u);
	// coords[0] belongs to the 640 layout and coords[1] to the 1024 one.
	EXPECT_EQ(Medal_display_info[1].coords[0].x, 486);
	EXPECT_EQ(Medal_display_info[17].coords[1].y, 244);
	EXPECT_STREQ(Medals[12].debrief_bitmap, "DebriefRank##");
	// The 19th entry of the base table and the modular one get neither.
	EXPECT_EQ(Medals[18].debrief_bitmap[0], '\0');
	// This 1 comes from the entry's own position line. "Late" has none and stays at 0, which is
	// what the report is about.
	EXPECT_EQ(Medal_display_info[18].coords[0].x, 1);
	EXPECT_EQ(Medal_display_info[19].coords[0].x, 0);
	EXPECT_NE(reports.find("No default GR_640 position for medal 'Late'!"), std::string::npos);
	EXPECT_NE(reports.find("Late medal is missing default debriefing text."), std::string::npos);
	EXPECT_EQ(Medals[19].kills_needed, 5);
	EXPECT_EQ(Medals[19].mask_index, 19);
	// The rank medal is recognised by its name, in either case, and also gets the flag for
	// versions starting at 1.
	EXPECT_EQ(Rank_medal_index, 18);
	EXPECT_TRUE(Medals[18].version_starts_at_1);
	EXPECT_FALSE(Medals[0].version_starts_at_1);
	EXPECT_EQ(medals_info_lookup("m3"), 3);
	EXPECT_EQ(medals_info_lookup(nullptr), -1);
	EXPECT_STREQ(Medals_background_filename, "MedalsDisplayEmpty");
	EXPECT_EQ(Medals_label_coords[1].w, 480);
}

TEST_F(ScoringTablesTest, MedalPictureVersionAndLabel)
{
	medal_stuff m;
	strcpy_s(m.name, "Cross");
	strcpy_s(m.bitmap, "medals/cross.png");
	// Five versions are the plain picture and the letters a to d. One medal shows "cross", two
	// "crossa", three "crossb"; nine would run past the last letter, so it stays at d. Folder and
	// extension are cut off, and layout 1 puts "2_" in front.
	m.num_versions = 5;
	const struct {
		int count, layout;
		const char* file;
	} cases[] = {{1, 0, "cross"}, {2, 0, "crossa"}, {3, 0, "crossb"}, {9, 0, "crossd"}, {3, 1, "2_crossb"}};
	for (const auto& c : cases) {
		EXPECT_EQ(medal_version_bitmap(m, c.count, c.layout), c.file) << c.count;
	}
	EXPECT_EQ(medal_label_text("Cross", 1), "Cross");
	// The count is shown from the second award on.
	EXPECT_EQ(medal_label_text("Cross", 2), "Cross (2)");
}

TEST_F(ScoringTablesTest, FuzzMutatedRankTraitorAndMedalTablesNeverCrash)
{
	const std::string ranks = "[RANK NAMES]\n#Ranks\n" + rank_entry("A", "0") + rank_entry("B", "100") +
	                          "$Name: C\n$Points: 50\n$Bitmap: c\n$Promotion Text:\nx\n$end_multi_text\n+Persona: 2\n#End\n";
	const std::string traitor = "#Debriefing_info\n$multi text\nT\n$end_multi_text\n+Persona: 1\n$Voice: v\n"
	                            "#Traitor Overrides\n$Name: N\n$Text:\nt\n$end_multi_text\n$Voice Filename: f\n"
	                            "$Recommendation text:\nr\n$end_multi_text\n#End\n";
	const std::string medals = "#Medals\n+Label Position 640: (1, 2, 3)\n$Name: Rank\n$Bitmap: r\n$Num mods: 3\n"
	                           "$Name: B\n$Bitmap: b\n+Num Kills: 4\n$Promotion Text:\nb\n$end_multi_text\n#End\n";
	// Fragments the mutations can put in: keywords out of place, loose brackets, and a number too
	// large for a 32-bit integer.
	const char* const pieces[] = {"$Name:", "#End", "$Points:", "-1", "$end_multi_text", "+Persona:", "+nocreate",
	                              "(", ")", "\n", "$Bitmap:", "$Promotion Text:", "+Num Kills:", "99999999999"};
	// A fixed seed gives the same texts on every run, so a failing round can be repeated.
	std::mt19937 rng(20261229);
	const int rounds = test::sanitizer_build ? 25 : 80;
	for (int round = 0; round < rounds; ++round) {
		table("rank.tbl", test::mutate_text(ranks, rng, pieces));
		table("traitor.tbl", test::mutate_text(traitor, rng, pieces));
		table("medals.tbl", test::mutate_text(medals, rng, pieces));
		start();
		// Reports throw in tests; each reader must stop cleanly at any of them.
		bool ranks_read = true;
		try {
			rank_init();
		} catch (const os::dialogs::DialogException&) {
			// A load that stopped halfway may leave the ranks unsorted, so their order is checked
			// only after a full read.
			ranks_read = false;
		}
		try {
			traitor_init();
		} catch (const os::dialogs::DialogException&) {
		}
		try {
			medals_init();
		} catch (const os::dialogs::DialogException&) {
		}
		// The two lists are read with the same index, so they must stay equally long even when the
		// reader was stopped in mid-entry.
		ASSERT_EQ(Medals.size(), Medal_display_info.size());
		for (size_t i = 1; ranks_read && i < Ranks.size(); ++i) {
			// Strictly rising, since equal points are an error.
			ASSERT_LT(Ranks[i - 1].points, Ranks[i].points);
		}
		stop_parse();
		stop();
	}
}

} // namespace
