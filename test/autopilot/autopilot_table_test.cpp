// "autopilot.tbl" and its modular tables: the built-in default, a game's own table, modular
// overrides, errors that keep what was read, and mutated tables.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "autopilot/autopilot.h"
#include "bmpman/bitmap_fixture.h"
#include "cmdline/cmdline.h"
#include "osapi/dialogs.h"

namespace {

// The values differ from the built-in ones, such as link distance 1500 against 1000, and just one
// message is given, so a test can tell which table a setting came from.
const char* const Own_table = R"(#Autopilot
$Link Distance: 1500
$Interrupt autopilot if enemy within distance: 0
$Interrupt autopilot if asteroid within distance: 2500
$Lock Weapons During Autopilot: YES
+No_Cutscene_Bars
+No_Autopilot_Interrupt
$Hostiles:
+Msg: Hostiles about!
+Snd File: hostiles.ogg
#END
)";

class AutopilotTableTest : public ::testing::Test {
  protected:
	void SetUp() override { saved_interruptable_ = Cmdline_autopilot_interruptable; }
	void TearDown() override
	{
		// The table key +No_Autopilot_Interrupt writes to this command line setting, so it would
		// otherwise leak into later tests.
		Cmdline_autopilot_interruptable = saved_interruptable_;
		Cmdline_noparseerrors = 0;
		images.remove("data/tables/autopilot.tbl");
		images.remove("data/tables/more-aplt.tbm");
		images.rescan();
		// With the files gone and the folder rescanned, this reads the built-in table again and
		// leaves its settings for whatever runs next.
		NavSystem_Init();
	}
	// An empty argument writes no file, but does not remove one from an earlier call in the same
	// test. The rescan must come before NavSystem_Init(), which does the reading, so that the new
	// files are found.
	void tables(const std::string& base, const std::string& modular = "")
	{
		if (!base.empty()) {
			images.write_text("data/tables/autopilot.tbl", base);
		}
		if (!modular.empty()) {
			images.write_text("data/tables/more-aplt.tbm", modular);
		}
		images.rescan();
		NavSystem_Init();
	}

	bmtest::ImageFolder images;
	bmtest::LogCapture log;

  private:
	int saved_interruptable_ = 1;
};

TEST_F(AutopilotTableTest, WithoutAFileTheBuiltInTableGivesEveryMessage)
{
	tables("");
	EXPECT_EQ(NavLinkDistance, 1000);
	EXPECT_EQ(AutopilotMinEnemyDistance, 5000);
	EXPECT_STREQ(NavMsgs[NP_MSG_FAIL_NOSEL].message, "Cannot engage autopilot, no navpoint selected.");
	EXPECT_STREQ(NavMsgs[NP_MSG_MISC_LINKED].message, "Autopilot Linked");
	EXPECT_STREQ(NavMsgs[NP_MSG_FAIL_SUPPORT_WORKING].message,
	             "Cannot engage autopilot: Support Ship is rearming or repairing a ship");
	// Walks the whole array, so a message added to the list without text in the built-in table
	// fails here.
	for (const NavMessage& m : NavMsgs) {
		EXPECT_STRNE(m.message, "");
		EXPECT_STREQ(m.filename, "none");
	}
}

TEST_F(AutopilotTableTest, AGamesOwnTableReplacesTheDefaultAndModularTablesFollow)
{
	tables(Own_table);
	EXPECT_EQ(NavLinkDistance, 1500);
	EXPECT_EQ(AutopilotMinEnemyDistance, 0);
	EXPECT_EQ(AutopilotMinAsteroidDistance, 2500);
	EXPECT_TRUE(LockWeaponsDuringAutopilot);
	EXPECT_FALSE(UseCutsceneBars);
	EXPECT_EQ(Cmdline_autopilot_interruptable, 0);
	EXPECT_STREQ(NavMsgs[NP_MSG_FAIL_HOSTILES].message, "Hostiles about!");
	EXPECT_STREQ(NavMsgs[NP_MSG_FAIL_HOSTILES].filename, "hostiles.ogg");
	EXPECT_STREQ(NavMsgs[NP_MSG_MISC_LINKED].message, "") << "messages the table leaves out stay silent";

	// The base table is read again first, giving 1500, and then the modular one lowers it to 700
	// and fills in a message the base left silent.
	tables(Own_table, "#Autopilot\n$Link Distance: 700\n$Linked:\n+Msg: Joined up\n+Snd File: none\n#END\n");
	EXPECT_EQ(NavLinkDistance, 700);
	EXPECT_STREQ(NavMsgs[NP_MSG_MISC_LINKED].message, "Joined up");
	EXPECT_STREQ(NavMsgs[NP_MSG_FAIL_HOSTILES].message, "Hostiles about!");
	EXPECT_FALSE(UseCutsceneBars) << "a modular table changes only what it names";
}

TEST_F(AutopilotTableTest, AnErrorKeepsWhatWasReadAndNamesTheFile)
{
	// As a player runs: parse errors are told and the reader goes on where it can.
	Cmdline_noparseerrors = 1;
	log.run([&] {
		tables("#Autopilot\n$Link Distance: 1800\n$Gliding:\n+Msg: No gliding\n+Snd File: none\n"
		       "$Hostiles:\n+Snd File: none\n#END\n");
	});
	EXPECT_EQ(NavLinkDistance, 1800);
	EXPECT_STREQ(NavMsgs[NP_MSG_FAIL_GLIDING].message, "No gliding") << "what was read before the error stays";
	EXPECT_STREQ(NavMsgs[NP_MSG_FAIL_HOSTILES].message, "");
	EXPECT_TRUE(log.logged("TABLES: Unable to parse 'autopilot.tbl'!  Error message = ")) << log.all();
	ASSERT_FALSE(log.warnings.empty());
	EXPECT_NE(log.warnings[0].find("autopilot.tbl(line 7)"), std::string::npos) << log.warnings[0];

	// The earlier 1800 and the gliding message must be gone too: a new read starts from defaults,
	// not from the last table.
	tables("$Link Distance: 900\n#END\n");
	EXPECT_EQ(NavLinkDistance, 1000) << "without its section start nothing of the table is read";
	EXPECT_STREQ(NavMsgs[NP_MSG_FAIL_GLIDING].message, "");
}

TEST_F(AutopilotTableTest, MutatedTablesLeaveSaneSettings)
{
	const std::string base = Own_table;
	// The fixed seed gives the same 150 tables on each run, so a failure can be repeated.
	std::mt19937 rng(1234);
	const std::string alphabet = "#$+:;/* \n\tYESno0123456789abcAutopilotMsg";
	for (int round = 0; round < 150; ++round) {
		std::string text = base;
		const int edits = 1 + static_cast<int>(rng() % 8);
		for (int e = 0; e < edits; ++e) {
			// The position may equal the length, which is fine for an insert; the erase and
			// overwrite cases skip it because no character stands there.
			const size_t at = rng() % (text.size() + 1);
			switch (rng() % 4) {
			case 0:
				text.insert(at, 1, alphabet[rng() % alphabet.size()]);
				break;
			case 1:
				if (at < text.size()) {
					text.erase(at, 1 + rng() % 20);
				}
				break;
			case 2:
				if (at < text.size()) {
					text[at] = static_cast<char>(rng() % 256);
				}
				break;
			default:
				// A long run of text tries the limits of the fixed-size message and file name
				// arrays.
				text.insert(at, std::string(300, 'x'));
				break;
			}
		}
		// Prints the mutated table along with any failure in this round.
		SCOPED_TRACE(text);
		Cmdline_noparseerrors = 1;
		tables(text);
		for (const NavMessage& m : NavMsgs) {
			// strnlen returns the full array size when no terminator is found, so a smaller result
			// proves the text ends inside its array.
			EXPECT_LT(strnlen(m.message, sizeof(m.message)), sizeof(m.message));
			EXPECT_LT(strnlen(m.filename, sizeof(m.filename)), sizeof(m.filename));
		}
	}
}

} // namespace
