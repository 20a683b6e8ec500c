// The Mission library's formula entries and the script handles of mission data: wings, parsed
// ships, variables, messages, personas, events, goals, the ship registry, rearm pools and the
// mission language's references with their network form.

#include "mission/mission_fixture.h"

#include "hud/hudsquadmsg.h"
#include "mission/missiongoals.h"
#include "mission/missionmessage.h"
#include "network/multi.h"
#include "object/waypoint.h"
#include "osapi/dialogs.h"
#include "parse/parse_fixture.h"
#include "parse/sexp/sexp_lookup.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"
#include "scripting/scripting.h"

#include <lua.hpp>

#include <cstring>
#include <random>

namespace missiontest {
namespace {

using namespace scripting;
using namespace scripting::api;

// Loads a small mission and drives the Lua handles of its data, checking the values scripts see
// and the engine records behind them. The main fixture loads the mission, attaches recorders for
// errors and warnings, and offers helpers that run script text, read expressions and turn engine
// indexes into Lua globals. Many tests also make a handle just past the end of its list to see
// what an invalid one answers. Later parts pass handles to a script-defined operator and through
// their network readers and writers. Steps often build on the state left by earlier ones, so their
// order matters.
const std::string Player = "+Flags: ( \"player-start\" )\n";

// Only Alpha 1 is in the mission from the start. Future waits for 1000 seconds and wing Beta has a
// false cue, so both stay parsed records until a test brings them in.
class ScriptMissionDataTest : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		Script_system.Clear();
		// Taken after Clear, so that it is the state in which the test's scripts will run.
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
		std::string objects = object_text(with({{"keys", Player}}));
		objects += object_text(
		    with({{"name", "Future"}, {"location", "0, 0, 500"}, {"arrival_cue", "( has-time-elapsed 1000 )"}}));
		for (const char* n : {"Beta 1", "Beta 2"}) {
			objects += object_text(
			    with({{"name", n}, {"team", "Hostile"}, {"location", "0, 0, 800"}, {"arrival_cue", "( false )"}}));
		}
		const std::string wing = "$Name: Beta\n$Waves: 1\n$Wave Threshold: 0\n$Special Ship: 0\n"
		                         "$Arrival Location: Hyperspace\n$Arrival Cue: ( false )\n"
		                         "$Departure Location: Hyperspace\n$Departure Cue: ( false )\n"
		                         "$Ships: ( \"Beta 1\" \"Beta 2\" )\n";
		ASSERT_TRUE(load("m.vt2", mission_text(objects, wing)));
		os::dialogs::set_lua_error_recorder(&errors);
		os::dialogs::set_warning_recorder(&warnings);
		// Drops what loading the mission may have warned about, so tests count only warnings their
		// own scripts cause.
		warnings.clear();
	}
	void TearDown() override
	{
		os::dialogs::set_lua_error_recorder(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		Script_system.Clear();
		MissionTest::TearDown();
	}

	template <typename T>
	void set_global(const char* name, const ade_obj<T>& type, const T& value)
	{
		// Pushes the handle onto the Lua stack; lua_setglobal then pops it, which leaves the stack
		// as it was.
		ade_set_args(L, "o", type.Set(value));
		lua_setglobal(L, name);
	}
	void run(const std::string& code) { EXPECT_TRUE(Script_system.EvalString(code.c_str())) << code; }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	static p_object* parsed(const char* name) { return mission_parse_get_parse_object(name); }

	lua_State* L = nullptr;
	std::vector<std::string> errors;
};

TEST_F(ScriptMissionDataTest, FormulasFromText)
{
	// A number used as a condition is true only when it is 1 in these rows: 0 + 1 is true, 1 + 1
	// is false. Signatures -1, 0 and one that no object has all give an invalid handle instead of
	// an error.
	const struct {
		const char* expr;
		const char* want;
	} cases[] = {
		{"mn.evaluateSEXP('(true)')", "true"},
		{"mn.evaluateSEXP('( false )')", "false"},
		{"mn.evaluateSEXP('( + 0 1 )')", "true"},
		{"mn.evaluateSEXP('( + 1 1 )')", "false"},
		{"mn.evaluateSEXP('( is-destroyed !Nobody! )')", "false"},
		{"mn.evaluateNumericSEXP('( + 2 3 )')", "5"},
		{"mn.runSEXP('   ( do-nothing )')", "true"},
		{"mn.getObjectFromSignature(-1):isValid()", "false"},
		{"mn.getObjectFromSignature(0):isValid()", "false"},
		{"mn.getObjectFromSignature(987654):isValid()", "false"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}
	EXPECT_TRUE(errors.empty());
	// NaN differs from itself, so two evaluations that compare unequal show it. The variable holds
	// the answer, 1 for yes, and not the NaN.
	const double nan = std::stod(str("mn.evaluateNumericSEXP('( no-such-operator )') ~= "
	                                 "mn.evaluateNumericSEXP('( no-such-operator )') and 1 or 0"));
	EXPECT_EQ(nan, 1.0) << "text that holds no formula has no number";

	// Without parentheses: one warning for the whole run, and the text still runs.
	warnings.clear();
	EXPECT_EQ(str("mn.runSEXP('do-nothing')"), "true");
	EXPECT_EQ(str("mn.runSEXP('do-nothing')"), "true");
	EXPECT_EQ(warnings_containing("Invalid SEXP syntax: SEXPs must be surrounded by parentheses."), 1);

	ship* player = live("Alpha 1");
	ASSERT_NE(player, nullptr);
	const int sig = Objects[player->objnum].signature;
	EXPECT_EQ(str("mn.getObjectFromSignature(" + std::to_string(sig) + ").Name"), "Alpha 1");

	// Texts past the evaluator's buffer are the script's error, not the end of the program.
	errors.clear();
	// This text is 7 + 8200 + 1 = 8208 characters long. The one given to runSEXP below is 6 + 8180
	// + 1 = 8187, shorter, yet refused as well.
	const std::string long_text = "( true " + std::string(8200, ' ') + ")";
	run("long_text = '" + long_text + "'");
	EXPECT_EQ(str("mn.evaluateSEXP(long_text)"), "false");
	EXPECT_EQ(str("mn.runSEXP('( true' .. string.rep(' ', 8180) .. ')')"), "false") << "counted with its wrapping";
	// The numeric form has no false to return, so it reports a refusal as NaN, which x ~= x
	// detects.
	EXPECT_EQ(str("(function() local x = mn.evaluateNumericSEXP(long_text) return x ~= x end)()"), "true");
	EXPECT_EQ(reported("SEXP text is"), 3);
}

TEST_F(ScriptMissionDataTest, WingBeforeItsFirstWave)
{
	const int beta = wing_name_lookup("Beta", 1);
	ASSERT_GE(beta, 0);
	set_global("w", l_Wing, beta);
	// Wing indexes run from 0 to Num_wings - 1, so this one is the first past the end.
	set_global("bad", l_Wing, Num_wings);
	// Until a wave arrives the wing is valid but has length 0, so w[1] is invalid although two
	// ships are listed for it. An invalid wing answers differently by member: an empty Name,
	// length 0, but nil for CurrentCount.
	const struct {
		const char* expr;
		const char* want;
	} cases[] = {
		{"w:isValid()", "true"},
		{"#w", "0"},
		{"w.CurrentCount", "0"},
		{"w.CurrentWave", "0"},
		{"w.NumWaves", "1"},
		{"w[0]:isValid()", "false"},
		{"w[1]:isValid()", "false"},
		{"w:getBreedName()", "Wing"},
		{"w.ArrivalLocation", "Hyperspace"},
		{"w.ArrivalAnchor", "<no anchor>"},
		{"bad:isValid()", "false"},
		{"#bad", "0"},
		{"bad.Name", ""},
		{"bad.CurrentCount", "nil"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}

	// Names are handled from left to right up to the first unknown one, so the first flag is set
	// and the third is not.
	run("w:setFlag(true, 'no-arrival-music', 'bogus', 'no-arrival-warp')");
	EXPECT_EQ(warnings_containing("Wing flag 'bogus' not found!"), 1);
	EXPECT_TRUE(Wings[beta].flags[Ship::Wing_Flags::No_arrival_music]);
	EXPECT_FALSE(Wings[beta].flags[Ship::Wing_Flags::No_arrival_warp]) << "names after the unknown one are not applied";
	EXPECT_EQ(str("w:getFlag('no-arrival-music')"), "true");
	// With several names the answer is true only if all are set; here one of the two is.
	EXPECT_EQ(str("w:getFlag('no-arrival-music', 'no-arrival-warp')"), "false");
	EXPECT_EQ(str("w:getFlag('bogus')"), "false");
	// The count is now 2 because asking for an unknown flag warns just as setting it does.
	EXPECT_EQ(warnings_containing("Wing flag 'bogus' not found!"), 2);

	run("w.TotalArrived = 5");
	EXPECT_EQ(reported("This property is read only."), 1);
	EXPECT_EQ(Wings[beta].total_arrived_count, 0);

	// Cut to 31 characters without an error. The handle holds the wing's index, not its name, so w
	// still works after the rename.
	run("w.Name = string.rep('n', 40)");
	EXPECT_EQ(std::string(Wings[beta].name), std::string(31, 'n'));
	run("w.DisplayName = 'Shown'");
	EXPECT_EQ(str("w:getDisplayString()"), "Shown");
	run("w.DisplayName = ''");
	EXPECT_EQ(str("w:getDisplayString()"), std::string(31, 'n')) << "an empty display name clears the flag";

	// Locations are matched without regard to case and read back in the engine's own spelling.
	run("w.ArrivalLocation = 'in FRONT of ship'");
	EXPECT_EQ(Wings[beta].arrival_location, ArrivalLocation::IN_FRONT_OF_SHIP);
	EXPECT_EQ(str("w.ArrivalLocation"), "In front of ship");
	// The function returns nothing, so the "or" moves on to read the property after the failed
	// assignment. An unknown location leaves the old one in place.
	EXPECT_EQ(str("(function() w.ArrivalLocation = 'Nowhere' end)() or w.ArrivalLocation"), "In front of ship");
	EXPECT_EQ(warnings_containing("Arrival location 'Nowhere' not found."), 1);
	run("w.DepartureLocation = 'docking bay'");
	EXPECT_EQ(str("w.DepartureLocation"), "Docking Bay");
	run("w.ArrivalAnchor = 'Alpha 1'");
	EXPECT_EQ(str("w.ArrivalAnchor"), "Alpha 1");
	// Unlike an unknown location, an unknown anchor clears what was there: Alpha 1 is gone
	// afterwards.
	run("w.ArrivalAnchor = 'Nobody'");
	EXPECT_EQ(str("w.ArrivalAnchor"), "<no anchor>");
	run("w.ArrivalAnchor = '<any Friendly>'");
	EXPECT_FALSE(Wings[beta].arrival_anchor.isValid()) << "a team is no ship of the registry";
	Wings[beta].arrival_anchor = anchor_t(ANCHOR_SPECIAL_ARRIVAL | 0);
	EXPECT_EQ(str("w.ArrivalAnchor"), "<no anchor>") << "a team anchor from the mission file names no ship";
	// The negative delay is ignored, not stored as 0, so 7 remains. That value is also what the
	// arrival below has to clear.
	run("w.ArrivalDelay = 7; w.ArrivalDelay = -1");
	EXPECT_EQ(str("w.ArrivalDelay"), "7");

	// A scale of 0 reads back as 1, while a negative one, tried next, is kept as given.
	run("w.Formation = w.Formation; w.FormationScale = 0");
	EXPECT_EQ(Wings[beta].formation, -1) << "the default formation stores -1";
	EXPECT_EQ(str("w.FormationScale"), "1");
	run("w.FormationScale = -2");
	EXPECT_EQ(str("w.FormationScale"), "-2");

	// The delay is cleared even when the arrival then comes in.
	Game_mode |= GM_IN_MISSION;
	EXPECT_EQ(str("w:makeWingArrive()"), "true");
	EXPECT_EQ(str("#w"), "2");
	EXPECT_EQ(str("w[1].Name"), "Beta 1");
	EXPECT_EQ(str("w[3]:isValid()"), "false");
	errors.clear();
	run("w[1] = w[2]");
	EXPECT_EQ(reported("This property is read only."), 1) << "wing membership changes only through the wing code";
	EXPECT_EQ(str("w[1].Name"), "Beta 1");
	EXPECT_EQ(str("w:makeWingArrive()"), "false") << "its only wave has come";
	EXPECT_EQ(str("w.ArrivalDelay"), "0") << "cleared also when the arrival is refused";
}

TEST_F(ScriptMissionDataTest, ParsedShipBeforeAndAfterItsArrival)
{
	p_object* future = parsed("Future");
	ASSERT_NE(future, nullptr);
	// The handle wraps the parsed record itself, so changes made by script can be checked directly
	// through future.
	set_global("p", l_ParseObject, parse_object_h(future));
	set_global("beta1", l_ParseObject, parse_object_h(parsed("Beta 1")));
	EXPECT_EQ(str("p.Name"), "Future");
	EXPECT_EQ(str("p:getBreedName()"), "Parse Object");
	EXPECT_EQ(str("p:getShip():isValid()"), "false") << "an invalid ship handle, not nil, before arrival";
	EXPECT_EQ(str("p:getWing():isValid()"), "false");
	EXPECT_EQ(str("beta1:getWing().Name"), "Beta");
	EXPECT_EQ(str("p:isPlayer()"), "false");

	run("p.ArrivalLocation = 'IN FRONT OF SHIP'");
	EXPECT_EQ(str("p.ArrivalLocation"), "In front of ship");
	EXPECT_EQ(future->arrival_location, ArrivalLocation::IN_FRONT_OF_SHIP);
	run("p.ArrivalLocation = 'Hyperspace'; p.DepartureLocation = 'Near Ship'");
	EXPECT_EQ(warnings_containing("Departure location 'Near Ship' not found."), 1);

	// Each row runs its code, if it has any, and then reads a value from the same record. A
	// refused value therefore shows what was there before: hull 101 leaves 100, and group 32
	// leaves 4. Groups are bits: group 31 sets the sign bit, so the number turns negative; with it
	// removed, group 2 alone gives 1 << 2 = 4.
	const struct {
		const char* code;
		const char* expr;
		const char* want;
	} cases[] = {
		{"p.InitialHull = 100", "p.InitialHull", "100"},
		{"p.InitialHull = 101", "p.InitialHull", "100"},
		{"p.InitialShields = 40", "p.InitialShields", "40"},
		{"p.ArrivalDelay = -1", "p.ArrivalDelay", "0"},
		{"p.ArrivalDistance = 250", "p.ArrivalDistance", "250"},
		{"p.ArrivalAnchor = '<NO ANCHOR>'", "p.ArrivalAnchor", "<no anchor>"},
		{"p:addToCollisionGroup(31)", "p.CollisionGroups < 0", "true"},
		{"p:removeFromCollisionGroup(31); p:addToCollisionGroup(2)", "p.CollisionGroups", "4"},
		{"p:addToCollisionGroup(32)", "p.CollisionGroups", "4"},
		{"p.DisplayName = 'Shown'", "p.DisplayName", "Shown"},
		{"p.DisplayName = ''", "p.DisplayName", "Future"},
		{"p.Position = ba.createVector(1, 2, 3)", "p.Position.z", "3"},
		{"p.Team = p.Team", "p.Team:isValid()", "true"},
		{"p.Name = string.rep('q', 40); p.Name = 'Future'", "p.Name", "Future"},
		{"", "#p.Subsystems", "0"},
		{"", "p.MainStatus:isValid()", "false"},
	};
	for (const auto& c : cases) {
		run(c.code);
		EXPECT_EQ(str(c.expr), c.want) << c.code;
	}
	EXPECT_EQ(warnings_containing("In addToCollisionGroup, group 32 must be between 0 and 31, inclusive"), 1);

	// As with wings, the unknown name ends the work: what stands before it is set, what follows is
	// not.
	run("p:setFlag(true, 'no-shields', 'bogus', 'escort')");
	EXPECT_EQ(warnings_containing("Parsed ship flag 'bogus' not found!"), 1);
	EXPECT_EQ(str("p:getFlag('no-shields')"), "true");
	EXPECT_EQ(str("p:getFlag('no-shields', 'escort')"), "false") << "the name after the unknown one was never reached";

	// The refused arrival still leaves the delay at 0, which the next check reads.
	EXPECT_EQ(str("beta1:makeShipArrive()"), "false") << "a wing member arrives through its wing";
	EXPECT_EQ(str("beta1.ArrivalDelay"), "0");

	Game_mode |= GM_IN_MISSION;
	// The script's request brings the ship in without waiting for the 1000 seconds of its cue.
	EXPECT_EQ(str("p:makeShipArrive()"), "true");
	ASSERT_NE(live("Future"), nullptr);
	EXPECT_EQ(str("p:getShip().Name"), "Future");
	EXPECT_EQ(str("p:isValid()"), "true") << "the record outlives the arrival";

	// Kept past its mission, the handle reaches nothing.
	run("sub = p.MainStatus");
	// Closing the mission's parse data makes the kept handle invalid. getShip() then gives nil,
	// where before the arrival it gave an invalid ship handle.
	mission_parse_close();
	EXPECT_EQ(str("p:isValid()"), "false");
	EXPECT_EQ(str("p.Name"), "");
	EXPECT_EQ(str("p:getShip()"), "nil");
	EXPECT_EQ(str("sub:isValid()"), "false");
}

TEST_F(ScriptMissionDataTest, ParsedSubsystemEntries)
{
	p_object* future = parsed("Future");
	ASSERT_NE(future, nullptr);
	// The entries are appended to a list shared by all parsed ships, and a ship owns the range
	// from subsys_index on for subsys_count entries. Here that is first and first + 1.
	const int first = static_cast<int>(Subsys_status.size());
	for (const char* name : {"PILOT", "Engine"}) {
		subsys_status s;
		strcpy_s(s.name, name);
		Subsys_status.push_back(s);
	}
	// The third bank is filled on purpose although it stands behind the -1: a reader that skipped
	// the gap would report two banks instead of one.
	Subsys_status[first].primary_banks[0] = 0;
	Subsys_status[first].primary_banks[1] = -1;
	Subsys_status[first].primary_banks[2] = 0;
	Subsys_status[first].primary_ammo[0] = 60;
	future->subsys_index = first;
	future->subsys_count = 2;
	set_global("p", l_ParseObject, parse_object_h(future));
	// This ship's entries are 0 and 1, so 2 and -1 lie just outside on either side. Reading them
	// gives an empty name and a damage of -1, not another ship's entry.
	set_global("past", l_ParseSubsystem, parse_subsys_h(future, 2));
	set_global("before", l_ParseSubsystem, parse_subsys_h(future, -1));

	EXPECT_EQ(str("p.MainStatus.Name"), "PILOT");
	// Of the two entries the pilot's is the MainStatus and is not counted here, so Subsystems[1]
	// is the entry at first + 1.
	EXPECT_EQ(str("#p.Subsystems"), "1");
	EXPECT_EQ(str("p.Subsystems[1].Name"), "Engine");
	EXPECT_EQ(str("#p.MainStatus.PrimaryBanks"), "1") << "the list ends at the first -1";
	EXPECT_EQ(str("p.MainStatus.PrimaryAmmo[1]"), "60");
	EXPECT_EQ(str("p.MainStatus.SecondaryBanks"), "nil") << "unchanged from the class";
	EXPECT_EQ(str("past.Name"), "");
	EXPECT_EQ(str("before.Damage"), "-1");
	// 30 is stored; 130 is ignored, not cut to 100, which is why the engine record still holds 30.
	run("e = p.Subsystems[1]; e.Damage = 30; e.Damage = 130");
	EXPECT_EQ(Subsys_status[first + 1].percent, 30.0f);
	run("p.Subsystems = {}");
	EXPECT_EQ(reported("This property is read only."), 1);
}

TEST_F(ScriptMissionDataTest, MissionVariables)
{
	// Reading an unknown name gives an invalid handle and creates nothing. Assigning to the name
	// creates the variable, and v is then fetched anew.
	run("v = mn.SEXPVariables['newvar']");
	EXPECT_EQ(str("v:isValid()"), "false");
	run("mn.SEXPVariables['newvar'] = 'abc'; v = mn.SEXPVariables['newvar']");
	EXPECT_EQ(str("v:isValid()"), "true");
	EXPECT_EQ(str("v.Value"), "abc");
	EXPECT_EQ(str("tostring(v.Type)"), "SEXPVAR_TYPE_STRING");
	EXPECT_EQ(str("tostring(v.Persistence)"), "SEXPVAR_PERSIST_NONE");
	EXPECT_EQ(str("#mn.SEXPVariables"), "1");

	run("v.Persistence = SEXPVAR_PERSIST_PLAYER");
	EXPECT_EQ(str("tostring(v.Persistence)"), "SEXPVAR_PERSIST_PLAYER");
	// The new persistence replaces the old one, so a variable is never read as both player and
	// campaign.
	run("v.Persistence = SEXPVAR_PERSIST_CAMPAIGN");
	EXPECT_EQ(str("tostring(v.Persistence)"), "SEXPVAR_PERSIST_CAMPAIGN");
	run("v.Type = SEXPVAR_TYPE_NUMBER");
	EXPECT_EQ(str("tostring(v.Type)"), "SEXPVAR_TYPE_NUMBER");
	EXPECT_EQ(str("v.Value"), "0") << "a number variable whose text is no number";
	run("v.Value = 12");
	EXPECT_EQ(str("v.Value + 1"), "13");

	// A client gets its variables from the host: a change there is refused.
	net_player* saved = Net_player;
	// The multiplayer flag without a local net player makes the game count as a client. Both
	// globals are put back before anything is checked, so a failed check cannot leave them
	// changed.
	Net_player = nullptr;
	Game_mode |= GM_MULTIPLAYER;
	run("v.Value = 99; mn.SEXPVariables['newvar'] = '98'");
	Game_mode &= ~GM_MULTIPLAYER;
	Net_player = saved;
	// Two writes were tried but one error is recorded in all, and the value stays 12 after both.
	EXPECT_EQ(reported("SEXP variables cannot be changed on a multiplayer client."), 1);
	EXPECT_EQ(str("v.Value"), "12");

	run("v.Name = 'other'");
	EXPECT_EQ(reported("Reassigning SEXP variable names is not supported.  (Tried to rename newvar to other.)"), 1);
	EXPECT_EQ(str("tostring(v)"), "newvar");

	// A number index beyond the slots names a number variable after the number's text.
	run("mn.SEXPVariables[300] = '5'");
	EXPECT_EQ(str("tostring(mn.SEXPVariables['300'].Type)"), "SEXPVAR_TYPE_NUMBER");

	// The second call returns false because the variable is already gone; the handle then reads an
	// empty name.
	EXPECT_EQ(str("v:delete()"), "true");
	EXPECT_EQ(str("v:delete()"), "false");
	EXPECT_EQ(str("v.Name"), "");

	errors.clear();
	// 32 characters is one too many, tried once as a name and once as a value. The refused value
	// also keeps the variable from being created.
	run("mn.SEXPVariables[string.rep('x', 32)] = 'abc'; mn.SEXPVariables['short'] = string.rep('y', 32)");
	EXPECT_EQ(reported("SEXP variable names and values can be at most 31 characters long."), 2);
	EXPECT_EQ(str("mn.SEXPVariables['short']:isValid()"), "false");
}

TEST_F(ScriptMissionDataTest, MessagesAndPersonas)
{
	Personas.clear();
	Persona first;
	strcpy_s(first.name, "Wingman");
	Personas.push_back(first);
	Persona second;
	strcpy_s(second.name, "Command");
	second.custom_data["mood"] = "calm";
	Personas.push_back(second);
	MissionMessage m;
	strcpy_s(m.name, "Hello");
	strcpy_s(m.message, "Value is $newvar now");
	Messages.push_back(m);
	// The message is appended behind any that are already loaded, so its index is taken from the
	// size and not assumed to be 0.
	const int msg = static_cast<int>(Messages.size()) - 1;
	set_global("m", l_Message, msg);
	set_global("p1", l_Persona, 0);
	set_global("p2", l_Persona, 1);
	set_global("pbad", l_Persona, 2);
	run("mn.SEXPVariables['newvar'] = 'abc'");

	// getMessage() fills in variables unless told false, so $newvar becomes the "abc" assigned
	// above. Persona indexes are shown from 1: engine index 0 reads as 1, and an invalid handle
	// gives -1.
	const struct {
		const char* expr;
		const char* want;
	} cases[] = {
		{"m.Name", "Hello"},
		{"m.Persona:isValid()", "false"},
		{"m:getMessage(false)", "Value is $newvar now"},
		{"m:getMessage()", "Value is abc now"},
		{"m.VoiceFile:isValid()", "false"},
		{"p1.Index", "1"},
		{"p1.Name", "Wingman"},
		{"p1:hasCustomData()", "false"},
		{"next(p1.CustomData)", "nil"},
		{"p2.CustomData.mood", "calm"},
		{"pbad:isValid()", "false"},
		{"pbad.Index", "-1"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}

	run("m.Name = 'Other'");
	EXPECT_EQ(str("m.Name"), "Hello");
	EXPECT_TRUE(errors.empty()) << "renaming a message is ignored quietly";
	run("p1.Index = 5");
	EXPECT_EQ(reported("Setting index is not supported"), 1);
	// The invalid persona is ignored, so the assignment before it stays in force.
	run("m.Persona = p2; m.Persona = pbad");
	EXPECT_EQ(str("m.Persona.Name"), "Command");

	// 511 characters is the longest text that fits, since the terminator takes the last of the 512
	// places. That is why exactly 512 is refused below.
	run("m.Message = string.rep('a', 511)");
	EXPECT_EQ(strlen(Messages[static_cast<size_t>(msg)].message), 511u);
	run("m.Message = string.rep('b', 600)");
	EXPECT_EQ(reported("New message text is too long, maximum is 512!"), 1);
	EXPECT_EQ(Messages[static_cast<size_t>(msg)].message[0], 'a') << "the old text stays";
	run("m.Message = string.rep('b', 512)");
	EXPECT_EQ(reported("New message text is too long, maximum is 512!"), 2);
}

TEST_F(ScriptMissionDataTest, CommItemsOfThePageShown)
{
	MsgItems.clear();
	mmode_item order;
	order.text = "Attack my target";
	order.active = 1;
	MsgItems.push_back(order);
	mmode_item greyed;
	greyed.text = "Form on my wing";
	MsgItems.push_back(greyed);
	strcpy_s(Squad_msg_title, "Orders");
	set_global("c1", l_Comm_Item, 0);
	set_global("c2", l_Comm_Item, 1);
	set_global("past", l_Comm_Item, 2);
	const struct {
		const char* expr;
		const char* want;
	} cases[] = {
		{"c1.Name", "Attack my target"}, {"c1.Active", "true"},           {"c2.Active", "false"},
		{"c2:getMenuTitle()", "Orders"}, {"past.Name", "Invalid comm item!"}, {"past.Active", "false"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}
	// Set to values a selection would not leave, so the checks below show that the call wrote
	// both.
	Msg_key = -1;
	Msg_key_set_from_scripting = false;
	// An inactive item can still be selected. The key stored is the engine's index from 0, so the
	// second item gives 1.
	EXPECT_EQ(str("c2:selectItem()"), "true");
	EXPECT_EQ(Msg_key, 1);
	EXPECT_TRUE(Msg_key_set_from_scripting);
	EXPECT_EQ(str("past:selectItem()"), "false");
	EXPECT_EQ(reported("Lua tried to select squad message that is not valid!"), 1);
	run("c1.Name = 'x'");
	EXPECT_EQ(reported("This property is read only."), 1);
	// These are engine globals that the fixture does not reset here, so the test clears them
	// itself.
	MsgItems.clear();
	Msg_key = -1;
	Msg_key_set_from_scripting = false;
}

TEST_F(ScriptMissionDataTest, EventsGoalsRegistryAndRearmPools)
{
	Mission_events.clear();
	mission_event ev;
	ev.name = "First";
	Mission_events.push_back(ev);
	Mission_goals.clear();
	mission_goal goal;
	goal.name = "Guard";
	// The invalid bit shares the field with the goal's kind. Type has to read "secondary" in spite
	// of the bit, and isGoalValid has to see it.
	goal.type = GOAL_INVALID_BIT | 1;
	goal.satisfied = 2;
	goal.team = 1;
	Mission_goals.push_back(goal);
	set_global("e", l_Event, 0);
	set_global("ebad", l_Event, 1);
	set_global("g", l_Goal, 0);
	set_global("gbad", l_Goal, 5);

	// The score is a whole number, so 3.9 is stored as 3. The new name is the one the engine's own
	// lookup finds from then on.
	run("e.Score = 3.9; e.Name = 'Renamed'");
	EXPECT_EQ(Mission_events[0].score, 3);
	EXPECT_EQ(mission_event_lookup("Renamed"), 0);
	EXPECT_EQ(str("ebad.Name"), "");
	EXPECT_EQ(str("ebad.Interval"), "0");
	EXPECT_EQ(str("g.Type"), "secondary");
	EXPECT_EQ(str("g.isGoalValid"), "false");
	EXPECT_EQ(str("g.Team:isValid()"), "true");
	run("g.isGoalSatisfied = 0");
	EXPECT_EQ(reported("This property is read only."), 1);
	// satisfied is passed on as its number, 2, and not as a true or false.
	EXPECT_EQ(str("g.isGoalSatisfied"), "2");
	EXPECT_EQ(str("gbad.Name"), "") << "a stale goal reads nothing outside the list";
	EXPECT_EQ(str("gbad.Type"), "none");

	const int future = ship_registry_get_index("Future");
	const int player = ship_registry_get_index("Alpha 1");
	ASSERT_GE(future, 0);
	set_global("rf", l_ShipRegistryEntry, future);
	set_global("rp", l_ShipRegistryEntry, player);
	// The size of the registry is the first index past its end.
	set_global("rbad", l_ShipRegistryEntry, static_cast<int>(Ship_registry.size()));
	EXPECT_EQ(str("rf.Name"), "Future");
	EXPECT_EQ(str("tostring(rf.Status)"), "SHIP_STATUS_NOT_YET_PRESENT");
	EXPECT_EQ(str("tostring(rp.Status)"), "SHIP_STATUS_PRESENT");
	// The registry knows a ship before it arrives: Future has a parsed record but no ship yet,
	// while Alpha 1 already has one.
	EXPECT_EQ(str("rf:getShip():isValid()"), "false");
	EXPECT_EQ(str("rp:getShip().Name"), "Alpha 1");
	EXPECT_EQ(str("rf:getParsedShip().Name"), "Future");
	EXPECT_EQ(str("rbad.Name"), "");
	run("rf.Name = 'x'");
	// The errors were not cleared in between, so this is the refused goal assignment above plus
	// the one just made.
	EXPECT_EQ(reported("This property is read only."), 2);

	// The rearm pools: only the first two teams have one, and the default of a class is not stored.
	ASSERT_GT(weapon_info_size(), 0);
	set_global("pool", l_SupportRearmPoolTeam, 0);
	// Index 2 is a third team, which has no pool. Its length is still the number of weapon
	// classes, but its entries read nil.
	set_global("pool2", l_SupportRearmPoolTeam, 2);
	auto& map = The_mission.support_ships.rearm_weapon_pool[0];
	map.clear();
	// This flag decides the default amount: -1 when it is false, 0 when it is true. The map holds
	// only amounts that differ from it.
	The_mission.support_ships.rearm_pool_from_loadout = false;
	EXPECT_EQ(str("#pool"), std::to_string(weapon_info_size()));
	EXPECT_EQ(str("#pool2"), std::to_string(weapon_info_size()));
	EXPECT_EQ(str("pool2[1]"), "nil");
	EXPECT_EQ(str("pool[0]"), "nil");
	// A negative amount is stored as -1 whatever its size, and as that is the default here, no
	// entry appears.
	run("pool[1] = -5");
	EXPECT_EQ(str("pool[1]"), "-1");
	EXPECT_TRUE(map.empty()) << "-1 is this pool's default";
	run("pool[1] = 4");
	EXPECT_EQ(map.at(0), 4);
	// Now 0 is the default, so assigning it removes the 4 stored just before, and the pool reads 0
	// from an empty map.
	The_mission.support_ships.rearm_pool_from_loadout = true;
	run("pool[1] = 0");
	EXPECT_TRUE(map.empty());
	EXPECT_EQ(str("pool[1]"), "0");
}

TEST_F(ScriptMissionDataTest, WaypointsAndTheirLists)
{
	waypoint_add_list("Patrol", {vm_vec_new(0.0f, 0.0f, 100.0f), vm_vec_new(0.0f, 0.0f, 200.0f)});
	const int list = find_matching_waypoint_list_index("Patrol");
	ASSERT_GE(list, 0);
	waypoint_create_game_objects();
	// Lists are found without regard to case, yet tostring gives the name as it was created,
	// "Patrol".
	set_global("wl", l_WaypointList, waypointlist_h("patrol"));
	set_global("none", l_WaypointList, waypointlist_h("Nowhere"));
	const struct {
		const char* expr;
		const char* want;
	} cases[] = {
		{"#wl", "2"},
		{"tostring(wl)", "Patrol"},
		{"wl[0]:isValid()", "false"},
		{"wl[3]:isValid()", "false"},
		{"wl[2]:getIndex()", "2"},
		{"wl[1]:getList().Name", "Patrol"},
		{"none:isValid()", "false"},
		{"tostring(none)", ""},
		{"#none", "0"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.want) << c.expr;
	}
	run("wl[1] = wl[2]");
	EXPECT_EQ(str("wl[1]:getIndex()"), "1") << "assigning through the indexer changes nothing";
	run("wl.Name = string.rep('k', 31)");
	EXPECT_EQ(str("wl.Name"), std::string(31, 'k'));
	// A name of 31 characters was kept whole, but this longer one is cut to 27, not 31. first is
	// taken now, while its waypoint still exists.
	run("first = wl[1]; wl.Name = string.rep('w', 40)");
	EXPECT_EQ(str("#wl.Name"), "27");
	waypoint_remove(find_waypoint_at_index(&Waypoint_lists[static_cast<size_t>(list)], 0));
	// Valid waypoints count from 1, so 0 can only mean that the handle is no longer valid.
	EXPECT_EQ(str("first:getIndex()"), "0") << "a removed waypoint's handle is invalid";
}

// Script-defined operators receive their mission-data arguments as the handle types.
class ScriptMissionArgsTest : public ScriptMissionDataTest {
  protected:
	void SetUp() override
	{
		ScriptMissionDataTest::SetUp();
		sexp::dynamic_sexp_shutdown();
		// Noted while no script-defined operators are loaded, so TearDown can cut both lists back
		// to this length.
		operators_ = Operators.size();
		help_ = Sexp_help.size();
		std::string params;
		// The order of the types is the order in which the script function below receives its
		// arguments.
		for (const char* type : {"wing", "message", "waypointpath", "goal", "event", "ship+wing"}) {
			params += std::string("$Parameter:\n+Description: x\n+Type: ") + type + "\n";
		}
		test::TempConfigFolder::write(folder.file("data/tables/args-sexp.tbm"),
		                              "#Lua SEXPs\n$Operator: mission-args\n$Category: Status\n"
		                              "$Minimum Arguments: 6\n$Description: x\n" +
		                                  params + "#End\n");
		// The file system is started again so that it finds the table just written; only then can
		// dynamic_sexp_init read it.
		cfile_close();
		ASSERT_EQ(cfile_init(nullptr), 0);
		sexp::dynamic_sexp_init();
		// The action writes its six arguments into one global string, so a single comparison
		// checks their types and order.
		run("mn.LuaSEXPs['mission-args'].Action = function(w, m, wl, g, e, r) "
		    "got = table.concat({w.Name, tostring(m:isValid()), tostring(wl:isValid()), g.Name, e.Name, "
		    "r:getType()}, '|') end");
	}
	void TearDown() override
	{
		// The operators are shut down and the lists cut back while the mission and script state
		// still exist; the base TearDown clears those last.
		sexp::dynamic_sexp_shutdown();
		Operators.resize(operators_);
		Sexp_help.resize(help_);
		Dynamic_parameters.clear();
		ScriptMissionDataTest::TearDown();
	}

  private:
	size_t operators_ = 0, help_ = 0;
};

TEST_F(ScriptMissionArgsTest, OperatorArgumentsAreMissionHandles)
{
	MissionMessage m;
	strcpy_s(m.name, "Hello");
	Messages.push_back(m);
	Mission_goals.clear();
	mission_goal goal;
	goal.name = "Guard";
	Mission_goals.push_back(goal);
	Mission_events.clear();
	mission_event ev;
	ev.name = "Start";
	Mission_events.push_back(ev);
	waypoint_add_list("Patrol", {vm_vec_new(0.0f, 0.0f, 100.0f)});
	load_table_text("( mission-args \"Beta\" \"Hello\" \"Patrol\" \"Guard\" \"Start\" \"Beta\" )", "args.vt2");
	eval_sexp(get_sexp_main());
	// The last parameter takes a ship or a wing, and the name decides: "Beta" arrives as a wing,
	// "Alpha 1" below as a ship.
	EXPECT_EQ(str("got"), "Beta|true|true|Guard|Start|wing");
	// Names of no message or waypoint path do not stop the call: the script still runs and gets
	// invalid handles for them.
	load_table_text("( mission-args \"Beta\" \"Nobody\" \"Nowhere\" \"Guard\" \"Start\" \"Alpha 1\" )",
	                "args.vt2");
	eval_sexp(get_sexp_main());
	EXPECT_EQ(str("got"), "Beta|false|false|Guard|Start|ship");
}

// ---- Network forms ----------------------------------------------------------------------------------

TEST_F(ScriptMissionDataTest, ReferenceNetworkForm)
{
	const ade_table_entry& e = internal::getTableEntry(l_OSWPT.GetIdx());
	const int beta = wing_name_lookup("Beta", 1);
	object_ship_wing_point_team ship_ref(live("Alpha 1"));
	object_ship_wing_point_team wing_ref(&Wings[beta]);
	object_ship_wing_point_team team_ref;
	team_ref.type = oswpt_type::WHOLE_TEAM;
	team_ref.team = 7;
	object_ship_wing_point_team exited;
	exited.type = oswpt_type::EXITED;
	ubyte packet[64] = {};
	// One byte tells the kind, and the rest depends on it: 2 more for a ship, 4 for a wing or a
	// team, none for an exited ship. Together that is 3 + 5 + 5 + 1 = 14 bytes.
	const struct {
		const object_ship_wing_point_team* ref;
		int bytes;
	} sizes[] = {{&ship_ref, 3}, {&wing_ref, 5}, {&team_ref, 5}, {&exited, 1}};
	int size = 0;
	for (const auto& s : sizes) {
		const int before = size;
		e.Serializer(L, e, oswpt_value(L, *s.ref), packet, size);
		EXPECT_EQ(size - before, s.bytes) << static_cast<int>(s.ref->type);
	}
	packet[size++] = 9; // a kind this engine does not know

	// Tells the readers where the packet ends, so it is made only after the last byte is written,
	// at 15 bytes.
	const net_packet_scope scope(size);
	int offset = 0;
	// Plain aligned memory in which the reader builds its value. read() returns a copy because the
	// next call uses the same memory again.
	alignas(16) char storage[sizeof(object_ship_wing_point_team)];
	auto read = [&]() {
		e.Deserializer(L, e, storage, packet, offset);
		return *reinterpret_cast<object_ship_wing_point_team*>(storage);
	};
	const auto ship_back = read();
	EXPECT_EQ(ship_back.type, oswpt_type::SHIP);
	const auto wing_back = read();
	EXPECT_EQ(wing_back.type, oswpt_type::WING_NOT_PRESENT) << "the wing has no ships present here";
	EXPECT_EQ(wing_back.wingnum, beta);
	const auto team_back = read();
	EXPECT_EQ(team_back.type, oswpt_type::WHOLE_TEAM);
	EXPECT_EQ(team_back.team, 7) << "kept even though no such team exists";
	EXPECT_EQ(read().type, oswpt_type::NONE) << "an exited ship arrives as none";
	// This is the unknown kind 9, which is read as no reference instead of raising an error.
	EXPECT_EQ(read().type, oswpt_type::NONE);
	// Each reader took exactly the bytes its writer produced; one byte too many or too few would
	// have spoiled the values after it.
	EXPECT_EQ(offset, size);

	// A parsed ship is found again on the receiver's arrival list; one that has arrived is not.
	const ade_table_entry& pe = internal::getTableEntry(l_ParseObject.GetIdx());
	p_object* future = parsed("Future");
	// Given by hand, since the receiver finds the parsed ship by this number.
	future->net_signature = 4321;
	int psize = 0;
	const auto send_future = [&]() {
		psize = 0;
		pe.Serializer(L, pe, luacpp::LuaValue::createValue(L, l_ParseObject.Set(parse_object_h(future))), packet,
		              psize);
		const net_packet_scope pscope(psize);
		int poffset = 0;
		pe.Deserializer(L, pe, storage, packet, poffset);
		// Two bytes are used whether or not the ship is found, so what follows in a packet stays
		// in step.
		EXPECT_EQ(poffset, 2);
		return reinterpret_cast<parse_object_h*>(storage)->_obj;
	};
	EXPECT_EQ(send_future(), future);
	Game_mode |= GM_IN_MISSION;
	ASSERT_TRUE(mission_maybe_make_ship_arrive(future, true));
	// After the arrival the same bytes lead to no parsed ship, and the handle is empty.
	EXPECT_EQ(send_future(), nullptr);

	// Script members over the references.
	set_global("wr", l_OSWPT, wing_ref);
	set_global("tr", l_OSWPT, object_ship_wing_point_team(live("Alpha 1")));
	set_global("xr", l_OSWPT, exited);
	// No ship of Beta has arrived, so the first loop visits none and the second visits both parsed
	// members: "0/2".
	run("ships_seen = 0; pobjs_seen = 0; "
	    "wr:forAllShips(function(s) ships_seen = ships_seen + 1 end); "
	    "wr:forAllParseObjects(function(p) pobjs_seen = pobjs_seen + 1 end)");
	EXPECT_EQ(str("wr:getType()"), "wing");
	EXPECT_EQ(str("ships_seen .. '/' .. pobjs_seen"), "0/2");
	EXPECT_EQ(str("tr:get().Name"), "Alpha 1");
	EXPECT_EQ(str("xr:getType()"), "none");
	EXPECT_EQ(str("xr:get()"), "nil");
}

// Truncated and mutated packets: the readers of mission references and parsed ships refuse what
// runs past the packet's end and take nothing of a record they refuse.
TEST_F(ScriptMissionDataTest, FuzzedMissionNetworkReaders)
{
	const size_t types[] = {l_OSWPT.GetIdx(), l_ParseObject.GetIdx(), l_ParseSubsystem.GetIdx()};
	// A fixed seed gives the same packets on every run, so a failing round can be repeated.
	std::mt19937 rng(83);
	std::vector<ubyte> packet(32);
	int refused = 0;
	for (int round = 0; round < 3000; ++round) {
		const ade_table_entry& e = internal::getTableEntry(types[round % 3]);
		// The stated length is 0 to 11 bytes while the buffer has 32, so a reader that goes a
		// little too far still touches valid memory and is caught by the offset check.
		const int length = static_cast<int>(rng() % 12);
		for (auto& b : packet) {
			// About a third of the bytes are drawn from 0 to 9, so small values such as the kinds
			// of a reference come up often enough to reach the code behind them.
			b = static_cast<ubyte>(rng() % 3 == 0 ? rng() % 10 : rng());
		}
		alignas(16) char storage[sizeof(object_ship_wing_point_team) + 16] = {};
		const net_packet_scope scope(length);
		// The start is 0 to 3, which can already lie past the end of a very short packet; that too
		// must be refused.
		int offset = static_cast<int>(rng() % 4);
		const int start = offset;
		// Two outcomes are allowed: the reader moves forward and stays within the length, or it
		// throws and leaves the offset where it was, even if part of the record could be read.
		try {
			e.Deserializer(L, e, storage, packet.data(), offset);
			EXPECT_LE(offset, length);
			EXPECT_GT(offset, start);
		} catch (const lua_net_exception&) {
			++refused;
			EXPECT_EQ(offset, start);
		}
	}
	// Guards the test itself: if few of the 3000 rounds were refused, the bounds would hardly have
	// been tried.
	EXPECT_GT(refused, 100);
}

} // namespace
} // namespace missiontest
