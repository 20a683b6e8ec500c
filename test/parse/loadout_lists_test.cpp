// Loadout lists and class-name lists read against hand-filled ship and weapon classes.

#include "parse_fixture.h"

#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "osapi/outwnd.h"
#include "parse/sexp.h"
#include "ship/ship.h"
#include "weapon/weapon.h"
#include "test_util.h"

namespace {

// The four numbers of a loadout_row in a comparable form, so that a test can state a whole
// expected list in braces. In the expected rows -1 stands for no class, no count or no variable.
struct Row {
	int index, index_var, count, count_var;
	bool operator==(const Row&) const = default;
};

// Lets a failed comparison print the rows as numbers.
std::ostream& operator<<(std::ostream& os, const Row& r)
{
	return os << "{" << r.index << "," << r.index_var << "," << r.count << "," << r.count_var << "}";
}

class LoadoutLists : public ParseTest {
  protected:
	void SetUp() override
	{
		// The order of these calls fixes the class indexes the expected rows use: Fighter 0,
		// Freighter 1, Bomber 2, and for weapons Laser 0, Cannon 1, Swarm 2.
		add_ship("Fighter", true);
		add_ship("Freighter", false);
		add_ship("Bomber", true);
		add_weapon("Laser", true, 0);
		add_weapon("Cannon", false, 0);
		// 500 children lie above the limit of 300 in the multiplayer warning, so one Swarm row is
		// enough to trigger it.
		add_weapon("Swarm", true, 500);
		// Variable numbers show up in the rows too: Pick is 2 and names a ship class, Many is 3
		// and Five is 4.
		set_variable(2, "Pick", "Bomber", false);
		set_variable(3, "Many", "-4", true);
		set_variable(4, "Five", "5", true);
		Num_unknown_loadout_classes = 0;
	}
	void TearDown() override
	{
		// The class tables, variables and mode flags are globals, so they are emptied or reset
		// here for the next test.
		Ship_info.clear();
		Weapon_info.clear();
		for (auto& var : Sexp_variables) {
			var = sexp_variable();
		}
		Game_mode = 0;
		Is_standalone = 0;
		Num_unknown_loadout_classes = 0;
		Cmdline_noninteractive = false;
		if (capturing) {
			// A test that stopped before reports() still holds the capture, and GoogleTest allows
			// one stderr capture at a time.
			testing::internal::GetCapturedStderr();
		}
		if (log_folder) {
			outwnd_close();
			outwnd_clear_log_history();
		}
		ParseTest::TearDown();
	}

	static void add_ship(const char* name, bool player)
	{
		ship_info sip;
		strcpy_s(sip.name, name);
		sip.flags.set(Ship::Info_Flags::Player_ship, player);
		Ship_info.push_back(std::move(sip));
	}
	static void add_weapon(const char* name, bool allowed, int children)
	{
		weapon_info wip;
		strcpy_s(wip.name, name);
		wip.wi_flags.set(Weapon::Info_Flags::Player_allowed, allowed);
		wip.maximum_children_spawned = children;
		Weapon_info.push_back(wip);
	}
	static void set_variable(int index, const char* name, const char* text, bool number)
	{
		// Without the number flag the variable counts as text, as Pick must to name a class.
		Sexp_variables[index].type = SEXP_VARIABLE_SET | (number ? SEXP_VARIABLE_NUMBER : 0);
		strcpy_s(Sexp_variables[index].variable_name, name);
		strcpy_s(Sexp_variables[index].text, text);
	}

	// Reports are logged and reading goes on, as in a player's run.
	void report_and_go_on()
	{
		keep_going();
		Cmdline_noninteractive = true;
		testing::internal::CaptureStderr();
		capturing = true;
	}
	std::string reports()
	{
		capturing = false;
		return testing::internal::GetCapturedStderr();
	}

	static TQX_vector<Row> read(const std::string& text, ParseLookupType type)
	{
		load(text, "mission.vt2");
		TQX_vector<loadout_row> list;
		stuff_loadout_list(list, type);
		TQX_vector<Row> rows;
		for (const auto& r : list) {
			rows.push_back({r.index, r.index_sexp_var, r.count, r.count_sexp_var});
		}
		return rows;
	}

	// The debug log, written into a temporary configuration folder.
	void open_log()
	{
		// Kept in a member so that the folder outlives the test body and is still there when
		// TearDown closes the log.
		log_folder = std::make_unique<test::TempConfigFolder>();
		running_unittests = false;
		load_filter_info();
		outwnd_init();
		outwnd_clear_log_history();
	}
	static std::string log_text()
	{
		std::string text;
		// Joins category and text, which is why an expected line can begin with "Warning:
		// Warning:".
		for (const auto& entry : outwnd_get_log_history()) {
			text += entry.category + ": " + entry.text;
		}
		return text;
	}

	bool capturing = false;
	std::unique_ptr<test::TempConfigFolder> log_folder;
};

bool has(const std::string& text, const std::string& what)
{
	return text.find(what) != std::string::npos;
}

} // namespace

TEST_F(LoadoutLists, MissionShipsDropUnusableClassesWithTheirCounts)
{
	report_and_go_on();
	// Freighter and Nobody go together with their counts 2 and 1. @Pick holds "Bomber", giving
	// class 2 from variable 2 with count 3. "fighter" matches in any letter case, and its count
	// from variable 3, -4, is raised to 0.
	const auto rows = read("( \"Fighter\" 4, \"Freighter\" 2\n \"Nobody\" 1 @Pick 3, \"fighter\" @Many\n)\n",
	                       MISSION_LOADOUT_SHIP_LIST);
	const std::string log = reports();
	EXPECT_EQ(rows, (TQX_vector<Row>{{0, -1, 4, -1}, {2, 2, 3, -1}, {0, -1, 0, 3}}));
	EXPECT_TRUE(has(log, "Ship type \"Freighter\" found in loadout of mission file. This class is not marked as a "
	                     "player ship...skipping"))
	    << log;
	EXPECT_TRUE(has(log, "Invalid type \"Nobody\" found in loadout of mission file...skipping")) << log;
	// Nobody is counted as unknown; Freighter exists and is merely refused, so it is not.
	EXPECT_EQ(Num_unknown_loadout_classes, 1);
	// Reading stops right behind the closing parenthesis.
	EXPECT_EQ(rest(), "\n");
}

TEST_F(LoadoutLists, MissionWeapons)
{
	struct Case {
		int game_mode;
		int standalone;
		bool refusal_shown;
		bool spawn_warning;
	};
	// The refusal of Cannon reaches stderr except on a standalone server, while the spawn warning
	// depends on multiplayer mode alone.
	const Case cases[] = {{0, 0, true, false}, {GM_MULTIPLAYER, 0, true, true}, {GM_MULTIPLAYER, 1, false, true}};
	open_log();
	for (const auto& c : cases) {
		// Without this, the log check could pass on a line left by the round before.
		outwnd_clear_log_history();
		Game_mode = c.game_mode;
		Is_standalone = c.standalone;
		// Needed in each round, because reports() ended the previous capture.
		report_and_go_on();
		const auto rows = read("(\"Laser\" 10, \"Cannon\" 5, \"Swarm\" @Five\n)", MISSION_LOADOUT_WEAPON_LIST);
		const std::string log = reports();
		// Swarm takes its count 5 from variable 4; Cannon is gone along with its own 5.
		EXPECT_EQ(rows, (TQX_vector<Row>{{0, -1, 10, -1}, {2, -1, 5, 4}})) << c.game_mode << c.standalone;
		EXPECT_TRUE(has(log_text(), "Warning: Warning: Weapon type Cannon found in loadout of mission file. This class "
		                            "is not marked as a player allowed weapon...skipping\n"))
		    << log_text();
		EXPECT_EQ(has(log, "Weapon type \"Cannon\" found in loadout"), c.refusal_shown) << log;
		EXPECT_EQ(has(log, "Weapon 'Swarm' has more than 300 possible spawned weapons over its lifetime! This can "
		                   "cause issues for Multiplayer."),
		          c.spawn_warning)
		    << log;
	}
	EXPECT_EQ(Num_unknown_loadout_classes, 0);
}

TEST_F(LoadoutLists, CampaignListsKeepUnknownClassesAndHaveNoCounts)
{
	report_and_go_on();
	// A campaign list keeps a row for the unknown name, with class -1, and takes Cannon although
	// players may not use it. The counts stay -1 because the list has none.
	EXPECT_EQ(read("(\"Laser\" \"Nobody\", \"Cannon\")", CAMPAIGN_LOADOUT_WEAPON_LIST),
	          (TQX_vector<Row>{{0, -1, -1, -1}, {-1, -1, -1, -1}, {1, -1, -1, -1}}));
	// Freighter is kept here too. A variable is refused in a ship list but still leaves a row
	// without a class.
	EXPECT_EQ(read("(\"Freighter\" @Pick)", CAMPAIGN_LOADOUT_SHIP_LIST),
	          (TQX_vector<Row>{{1, -1, -1, -1}, {-1, -1, -1, -1}}));
	const std::string log = reports();
	EXPECT_TRUE(has(log, "\"Pick\" is not allowed in a campaign ship loadout list")) << log;
	EXPECT_EQ(Num_unknown_loadout_classes, 0);

	// weapon lists take class variables; an unknown variable leaves the row without a class
	EXPECT_EQ(read("(@Pick @Nobody)", CAMPAIGN_LOADOUT_WEAPON_LIST),
	          (TQX_vector<Row>{{-1, 2, -1, -1}, {-1, -1, -1, -1}}));
	// In a mission list the row of an unknown variable is dropped with its count 3, leaving just
	// Laser.
	EXPECT_EQ(read("(@Nobody 3 \"Laser\" 1)", MISSION_LOADOUT_WEAPON_LIST), (TQX_vector<Row>{{0, -1, 1, -1}}));
}

TEST_F(LoadoutLists, CountVariableBeforeTheClosingParenthesis)
{
	report_and_go_on();
	// The name of a count variable runs up to white space, so "Five)" is looked up here. Lists
	// that end in a count variable need a space or newline before the parenthesis, as the tests
	// above have.
	EXPECT_THROW(read("( \"Fighter\" @Five)\n", MISSION_LOADOUT_SHIP_LIST), parse::ParseException);
	const std::string log = reports();
	EXPECT_TRUE(has(log, "Five)\" found.")) << log;
}

TEST_F(LoadoutLists, OnlyLoadoutKindsAreAccepted)
{
	// The two readers do not share their kinds: a class-name kind is an error for the loadout
	// reader, and a loadout kind is one for stuff_int_list.
	EXPECT_THROW(read("(\"Fighter\" 1)", SHIP_INFO_TYPE), os::dialogs::ErrorException);
	load("(\"Fighter\")");
	TQX_vector<int> ints;
	EXPECT_THROW(stuff_int_list(ints, MISSION_LOADOUT_SHIP_LIST), os::dialogs::ErrorException);
}

TEST_F(LoadoutLists, ClassNameListsUseTheClassTables)
{
	report_and_go_on();
	TQX_vector<int> ints;
	load("(\"Fighter\" \"Nobody\" 7 \"bomber\")");
	stuff_int_list(ints, SHIP_INFO_TYPE);
	// The plain number 7 is taken as it stands, though there are just three ship classes; the
	// unknown name adds nothing.
	EXPECT_EQ(ints, (TQX_vector<int>{0, 7, 2}));
	load("(\"swarm\", \"\", \"Nothing\")");
	stuff_int_list(ints, WEAPON_POOL_TYPE);
	// The list still held 0, 7, 2 from the read before, so this also shows that reading replaces
	// the contents.
	EXPECT_EQ(ints, (TQX_vector<int>{2}));
	const std::string log = reports();
	EXPECT_TRUE(has(log, "Unable to find ship class Nobody in stuff_int_list!")) << log;
	EXPECT_TRUE(has(log, "Unable to find weapon class Nothing in stuff_int_list!")) << log;

	const char* names[] = {"Alpha", "Bomber"};
	// 5 is neither of the expected results, so an untouched value would be noticed.
	int addr = 5;
	load("$Class: bomber\n$Class: Nobody\n");
	find_and_stuff("$Class:", &addr, STRING_TYPE_NAME, names, 2, "classes");
	EXPECT_EQ(addr, 1);
	// The cursor has moved past the first entry, so the same call now reads "Nobody" and stores
	// -1.
	find_and_stuff("$Class:", &addr, STRING_TYPE_NAME, names, 2, "classes");
	EXPECT_EQ(addr, -1);
}
