// Script-defined operators over live ships: ship and subsystem arguments become valid handles,
// the subsystem found through its parent ship argument.

#include "mission_fixture.h"
#include "parse/parse_fixture.h"
#include "parse/sexp/sexp_lookup.h"
#include "scripting/scripting.h"

namespace missiontest {
namespace {

class LuaSexpShipArgsTest : public MissionTest {
  protected:
	void SetUp() override
	{
		MissionTest::SetUp();
		sexp::dynamic_sexp_shutdown();
		// The sizes are taken after the shutdown and before the test's operators are added, so
		// TearDown can cut both lists back to exactly this length.
		operators_ = Operators.size();
		help_ = Sexp_help.size();
		std::filesystem::create_directories(folder.file("data/tables"));
		test::TempConfigFolder::write(
			folder.file("data/tables/ships-sexp.tbm"),
			"#Lua SEXPs\n$Operator: ship-check\n$Category: Status\n$Minimum Arguments: 2\n$Description: x\n"
			"$Parameter:\n+Description: s\n+Type: ship\n$Parameter:\n+Description: ss\n+Type: subsystem\n"
			"$Operator: dock-check\n$Category: Status\n$Minimum Arguments: 2\n$Description: x\n"
			"$Parameter:\n+Description: s\n+Type: ship\n$Parameter:\n+Description: d\n+Type: dockpoint\n#End\n");
		// The file system is opened again so that it finds the new table, and dynamic_sexp_init
		// then reads it. Only after that do the mn.LuaSEXPs entries exist for the script to give
		// them actions.
		cfile_close();
		ASSERT_EQ(cfile_init(nullptr), 0);
		sexp::dynamic_sexp_init();
		// Each action joins its findings into the global got, with no separators: a valid ship
		// Alpha and a valid subsystem Engine give "trueAlphatrueEngine".
		ASSERT_TRUE(Script_system.EvalString(
			"got = nil; mn.LuaSEXPs['ship-check'].Action = function(s, ss) "
			"got = tostring(s:isValid()) .. (s.Name or '-') .. tostring(ss:isValid()) .. ss.Name end "
			"mn.LuaSEXPs['dock-check'].Action = function(s, d) "
			"got = tostring(d:isValid()) .. d:getName() .. tostring(d:getPoint(2)) end"));
	}
	void TearDown() override
	{
		sexp::dynamic_sexp_shutdown();
		Script_system.Clear();
		Operators.resize(operators_);
		Sexp_help.resize(help_);
		Dynamic_parameters.clear();
		MissionTest::TearDown();
	}
	static std::string got(const std::string& formula)
	{
		// The formula is parsed from text and evaluated, which runs the Lua action; the answer
		// comes back through the global, not through the value of eval_sexp.
		load_table_text(formula, "args.vt2");
		eval_sexp(get_sexp_main());
		const char* out = nullptr;
		Script_system.EvalStringWithReturn("tostring(got)", "|s", &out);
		return out != nullptr ? out : "";
	}

  private:
	size_t operators_ = 0, help_ = 0;
};

TEST_F(LuaSexpShipArgsTest, ShipAndSubsystemHandles)
{
	// The subsystem is added to the class before the ship is created from it.
	add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "Engine", 100.0f);
	object* alpha = create(0, "Alpha");
	ASSERT_NE(alpha, nullptr);
	EXPECT_EQ(got("( ship-check \"Alpha\" \"Engine\" )"), "trueAlphatrueEngine");
	EXPECT_EQ(got("( ship-check \"Alpha\" \"Radar\" )"), "trueAlphafalse");
	EXPECT_EQ(got("( ship-check \"Ghost\" \"Engine\" )"), "falsefalse")
	    << "a ship not there is an empty handle, whose name reads empty";
}

TEST_F(LuaSexpShipArgsTest, DockPointsAreBaysOfTheShipsModel)
{
	add_front_dock_bay();
	ASSERT_NE(create(0, "Alpha"), nullptr);
	// The name matches in either case and reads back as the model spells it. Lua counts points
	// from one, so getPoint(2) is bay.pnt[1], or (0, 1, 5). An unknown bay or ship gives an
	// invalid handle with an empty name and a zero point.
	EXPECT_EQ(got("( dock-check \"Alpha\" \"FRONT\" )"), "truefront(0.000000,1.000000,5.000000)");
	EXPECT_EQ(got("( dock-check \"Alpha\" \"back\" )"), "false(0.000000,0.000000,0.000000)");
	EXPECT_EQ(got("( dock-check \"Ghost\" \"front\" )"), "false(0.000000,0.000000,0.000000)");
}

} // namespace
} // namespace missiontest
