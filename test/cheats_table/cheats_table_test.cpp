/*
 * Loads cheat tables and types their codes key by key to see which cheat runs and what it leaves
 * behind. Tables are registered first, then start and cheat_table_init fill the global
 * customCheats, and type feeds keys to checkForCustomCheats. The outcome is read from three
 * places: the codes seen by the OnCheat hook, the CheatUsed string and the last HUD message. Since
 * these and the mode flags are global, the fixture resets them around the tests.
 */
#include "cheats_table/cheats_table.h"

#include <cstring>

#include "globalincs/systemvars.h"
#include "hud/hudmessage.h"
#include "iff_defs/shell_table_fixture.h"
#include "io/key.h"
#include "scripting/hook_test_actions.h"

namespace {

class CheatsTableTest : public ShellTableTest {
  protected:
	hook_test::LuaActions lua;
	void SetUp() override
	{
		ShellTableTest::SetUp();
		lua.action(*scripting::hooks::OnCheat, [this] {
			EXPECT_TRUE(hookvar::has_value("Cheat"));
			hooked.push_back(hookvar::text_of("Cheat"));
		});
		CheatUsed.clear();
		hud_clear_last_message();
	}
	void TearDown() override
	{
		customCheats.clear();
		Cheats_enabled = 0;
		Game_mode = 0;
		CheatUsed.clear();
		ShellTableTest::TearDown();
	}

	// Feeds the text one key at a time through an 18-byte typed-key buffer, as the keyboard
	// layer does; true when some key ran a cheat.
	bool type(const std::string& text)
	{
		bool any = false;
		for (char c : text) {
			// Drops the oldest key and puts the new one in the last place before the terminating
			// zero. The buffer outlives the call, so a code can be completed by a later call of
			// type.
			std::memmove(buffer, buffer + 1, CHEAT_CODE_MAX_LENGTH - 1);
			buffer[CHEAT_CODE_MAX_LENGTH - 1] = c;
			if (checkForCustomCheats(buffer, sizeof(buffer))) {
				std::memset(buffer, 0, sizeof(buffer));
				any = true;
			}
		}
		return any;
	}

	char buffer[CHEAT_CODE_MAX_LENGTH + 1] = {};
	std::vector<std::string> hooked;
};

} // namespace

TEST_F(CheatsTableTest, BuiltInCheatIsAMessageCheatWithoutItsShipClass)
{
	start();
	test::ReportCapture capture;
	cheat_table_init();
	const std::string reports = capture.reports();

	// With the ship class missing, the built-in entry is still created, but as a plain message
	// cheat rather than a SpawnShipCheat, and the missing class is reported.
	ASSERT_EQ(customCheats.size(), 1u);
	const auto& cheat = *customCheats.begin()->second;
	EXPECT_EQ(cheat.code().size(), 17u);
	EXPECT_EQ(cheat.message(), "Walk the plank");
	EXPECT_EQ(dynamic_cast<const SpawnShipCheat*>(&cheat), nullptr);
	EXPECT_NE(reports.find("There is no ship class named 'Quorvel Bravos'."), std::string::npos);
}

TEST_F(CheatsTableTest, DuplicateAndOverlongCodesWarn)
{
	table("cheats.tbl", "#CUSTOM CHEATS\n$Cheat:\n+Code: same\n+Message: first\n"
	                    "$Cheat:\n+Code: same\n+Message: second\n"
	                    "$Cheat:\n+Code: abcdefghijklmnopqr   \n#END\n");
	start();
	test::ReportCapture capture;
	cheat_table_init();
	const std::string reports = capture.reports();

	// Three entries leave two cheats: the second "same" replaces the first, and the 18 letters a
	// to r are cut to 17, ending in q. The warning quotes the code without its trailing blanks.
	ASSERT_EQ(customCheats.size(), 2u);
	EXPECT_EQ(customCheats.at("same")->message(), "second");
	EXPECT_EQ(test::count_of(reports, "A cheat for code 'same' already exists. It will be replaced."), 1);
	EXPECT_NE(reports.find("Cheat code abcdefghijklmnopqr is too long. It will be cut off to maximum length (17 "
	                       "characters)."),
	          std::string::npos);
	ASSERT_EQ(customCheats.count("abcdefghijklmnopq"), 1u);

	// Sixteen letters are not enough; the seventeenth completes the shortened code.
	EXPECT_FALSE(type("abcdefghijklmnop"));
	EXPECT_TRUE(type("q"));
	EXPECT_EQ(hooked, std::vector<std::string>{"abcdefghijklmnopq"});
}

TEST_F(CheatsTableTest, OnlyTheFirstCodeInByteOrderRuns)
{
	table("cheats.tbl", "#CUSTOM CHEATS\n$Cheat:\n+Code: xabc\n$Cheat:\n+Code: abc\n#END\n");
	start();
	cheat_table_init();

	// Both codes match the end of the typed text. "abc" sorts before "xabc", so it alone runs,
	// although the table lists it second.
	EXPECT_TRUE(type("xabc"));
	EXPECT_EQ(hooked, std::vector<std::string>{"abc"});
	EXPECT_EQ(CheatUsed, "abc");
	// The buffer was cleared, so the next key matches nothing.
	EXPECT_FALSE(type("d"));
}

TEST_F(CheatsTableTest, RequiredCheatsAndMissionDecideWhatRuns)
{
	table("cheats.tbl", "#CUSTOM CHEATS\n$Cheat:\n+Code: lock\n+Message: locked one\n+RequireCheats: YES\n"
	                    "$Cheat:\n+Code: menu\n+Message: hello\n#END\n");
	table("x-cht.tbm", "$Cheat:\n+Code: modular\n#END\n");
	start();
	cheat_table_init();
	ASSERT_EQ(customCheats.size(), 3u);

	// A cheat that requires enabled cheats still consumes the typed keys, hence true, but neither
	// calls the hook nor gets recorded.
	EXPECT_TRUE(type("lock"));
	EXPECT_TRUE(hooked.empty());
	EXPECT_TRUE(CheatUsed.empty());

	// Outside a mission: the hook runs and the code is recorded, but nothing shows.
	EXPECT_TRUE(type("menu"));
	EXPECT_EQ(hooked, std::vector<std::string>{"menu"});
	EXPECT_EQ(CheatUsed, "menu");
	EXPECT_TRUE(hud_last_message().empty());

	Cheats_enabled = 1;
	Game_mode = GM_IN_MISSION;
	EXPECT_TRUE(type("lock"));
	EXPECT_EQ(hud_last_message(), "locked one");
	EXPECT_EQ(CheatUsed, "lock");
}

TEST_F(CheatsTableTest, ParseErrorKeepsTheCheatsBefore)
{
	table("cheats.tbl", "#CUSTOM CHEATS\n$Cheat:\n+Code: good\n$Cheat:\n+Message: no code\n#END\n");
	start();
	// Set only around the table load, because this global would otherwise carry over into later
	// tests.
	Cmdline_noparseerrors = 1;
	test::ReportCapture capture;
	cheat_table_init();
	Cmdline_noparseerrors = 0;
	EXPECT_EQ(customCheats.size(), 1u);
	EXPECT_EQ(customCheats.count("good"), 1u);
}
