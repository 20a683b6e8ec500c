// The binding registry and its exposure, argument marshalling, object types, the value wrappers
// and the sandboxed script state, driven through Lua text as scripts use them.

#include "object/object.h"
#include "osapi/dialogs.h"
#include "scripting/ade_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/lua/LuaThread.h"
#include "scripting/lua/LuaUtil.h"
#include "scripting/scripting.h"
#include "ship/ship.h"

#include "test_util.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>

using namespace scripting;

namespace {

// A library of the test binary only: the marshalling cases and a native function that throws.
int Fixed_in = 0;

// Reads and returns one fixed-point number. A script's 1.5 arrives as 1.5 * 65536 = 98304, which
// Fixed_in keeps for the test to check, and goes back out as 1.5.
int tl_fixed(lua_State* L)
{
	int v = 0;
	if (!ade_get_args(L, "x", &v)) {
		return 0;
	}
	Fixed_in = v;
	return ade_set_args(L, "x", v);
}

// Lets a C++ exception leave a bound function, so that the tests can see what the call boundary
// turns it into. The fuzz walk skips it by its address.
int tl_throwing(lua_State*)
{
	throw std::runtime_error("native failure");
}

// The values of -1 mark what a read did not touch: after tl.oif(4, 4) the count is 0 while i and f
// are still -1.
struct opt_result {
	int count = -1;
	int i = -1;
	float f = -1.0f;
};
opt_result Last_opt;

// Requires a vector and a number and takes a float after the bar if there is one. Last_opt is
// reset first, so nothing from an earlier call can pass for the result of this one.
int tl_oif(lua_State* L)
{
	vec3d* v = nullptr;
	Last_opt = opt_result();
	Last_opt.count = ade_get_args(L, "oi|f", api::l_Vector.GetPtr(&v), &Last_opt.i, &Last_opt.f);
	return 0;
}

// The '*' in the format leaves a result position without a value of its own, so the script gets
// two results and "second" is the second of them.
int tl_pair(lua_State* L)
{
	return ade_set_args(L, "*s", "second");
}

// These objects enter the registry as they are constructed, before any test runs. The library has
// to stand above its functions, because they name it as their parent and objects in one file are
// constructed in the order of their definitions.
const ade_lib l_TestLib("TestLib", nullptr, "tl", "Test library");
const ade_func l_TestLib_fixed("fixed", tl_fixed, l_TestLib, "number");
const ade_func l_TestLib_throwing("throwing", tl_throwing, l_TestLib);
const ade_func l_TestLib_oif("oif", tl_oif, l_TestLib, "vector, number, [number]");
const ade_func l_TestLib_pair("pair", tl_pair, l_TestLib);

// Fixture that gives each test a newly opened script state and collects the reports of Lua errors.
// The tests mix Lua text, through run and str, with direct calls on L, so many of them also
// compare the stack height before and after.
class ScriptFrameworkTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		// Clear closes the state and this call opens the next one, so L has to be fetched after
		// it; a pointer taken earlier would belong to the closed state.
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
	}
	void TearDown() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
	}

	// True means that the code ran to its end, not that it was free of reports: tl.oif(4, 4)
	// reports a bad argument and still returns true here.
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring(" + expr + ")").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// Counts the messages that contain the text, not its occurrences, so a value of 1 also shows
	// that the report was not repeated.
	int reported(const std::string& text) const
	{
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	std::vector<std::string> errors;
	lua_State* L = nullptr;
};

// ---- Registry and exposure ----------------------------------------------------------------------

TEST_F(ScriptFrameworkTest, LibrariesAndMemberDispatch)
{
	EXPECT_EQ(str("ba == Base"), "true");
	EXPECT_EQ(str("ba.print == Base.print"), "true");
	EXPECT_EQ(str("rawget(_G, 'ship')"), "nil") << "object types are no globals";

	// A waypoint is enough to stand behind both handles: the first is given the ship type whatever
	// the object is, and only the type decides how a member is looked up.
	const int objnum = obj_create(OBJ_WAYPOINT, -1, 0, nullptr, &vmd_zero_vector, 0.0f, {}, true);
	ASSERT_GE(objnum, 0);
	const luacpp::LuaValue ship = ship_handle_value(L, &Objects[objnum]);
	ship.pushValue(L);
	lua_setglobal(L, "s");
	object_handle_value(L, "waypoint", &Objects[objnum]).pushValue(L);
	lua_setglobal(L, "w");
	EXPECT_EQ(str("w.NoSuchMember"), "nil");
	EXPECT_EQ(reported("Could not find index 'NoSuchMember' in type 'waypoint'"), 1);
	EXPECT_EQ(str("s.NoSuchMember:isValid()"), "false") << "a ship's other keys name its subsystems";
	EXPECT_EQ(reported("Could not find index 'NoSuchMember' in type 'ship'"), 0);
	errors.clear();
	// The assignment raises nothing and changes nothing; the next line proves that it was dropped
	// by reading the member again.
	EXPECT_TRUE(run("s.isValid = 5"));
	EXPECT_EQ(str("type(s.isValid)"), "function") << "a member function cannot be overwritten";
	EXPECT_TRUE(errors.empty());
	EXPECT_EQ(str("s:isValid()"), "true") << "ship finds the isValid of object";
	// With a dot instead of a colon no object is passed, so the read of the arguments fails, the
	// function returns no values and one report explains the mistake.
	EXPECT_EQ(str("select('#', s.isValid())"), "0");
	EXPECT_EQ(reported("Not enough arguments for 'isValid' - need 1, had 0. If you are using objects or handles, "
	                   "make sure that you are using \":\" to access member functions, rather than \".\""),
	          1);
	// The global s keeps its handle after the object is gone, and the handle itself has to notice
	// that.
	obj_delete(objnum);
	EXPECT_EQ(str("s:isValid()"), "false");
}

TEST_F(ScriptFrameworkTest, FixedPointAndOptionalArguments)
{
	EXPECT_EQ(str("tl.fixed(1.5)"), "1.5");
	EXPECT_EQ(Fixed_in, 98304);

	struct Case {
		const char* call;
		int count;
		int i;
		float f;
		int reports;
	};
	// A missing float gives a count of 2, while an explicit nil is counted as 3, is reported, and
	// leaves f at -1. Numbers become ints by cutting towards zero, so -2.7 gives -2; NaN gives 0,
	// and values out of range stop at the nearest limit of int. A wrong first argument ends the
	// read with a count of 0.
	const Case cases[] = {
		{"tl.oif(ba.createVector(), 4)", 2, 4, -1.0f, 0},
		{"tl.oif(ba.createVector(), 4, 2.5)", 3, 4, 2.5f, 0},
		{"tl.oif(ba.createVector(), 4, nil)", 3, 4, -1.0f, 1},
		{"tl.oif(ba.createVector(), -2.7)", 2, -2, -1.0f, 0},
		{"tl.oif(ba.createVector(), 0/0)", 2, 0, -1.0f, 0},
		{"tl.oif(ba.createVector(), 1e300)", 2, std::numeric_limits<int>::max(), -1.0f, 0},
		{"tl.oif(ba.createVector(), -1/0)", 2, std::numeric_limits<int>::min(), -1.0f, 0},
		{"tl.oif(4, 4)", 0, -1, -1.0f, 1},
		{"tl.oif(io.stdout, 4)", 0, -1, -1.0f, 1},
	};
	for (const auto& c : cases) {
		errors.clear();
		EXPECT_TRUE(run(c.call)) << c.call;
		EXPECT_EQ(Last_opt.count, c.count) << c.call;
		EXPECT_EQ(Last_opt.i, c.i) << c.call;
		EXPECT_EQ(Last_opt.f, c.f) << c.call;
		EXPECT_EQ(static_cast<int>(errors.size()), c.reports) << c.call;
	}
	EXPECT_EQ(str("select('#', tl.pair())"), "2");
	EXPECT_EQ(str("select(2, tl.pair())"), "second");
}

// The caller's name is composed only when a report needs it; it must still be the name of the
// call as Lua made it, the entry's upvalue, or "<UNKNOWN>" for a read from native code.
TEST_F(ScriptFrameworkTest, ArgumentReportsNameTheFunction)
{
	struct Case {
		const char* code;
		const char* report;
	};
	// The third case calls through a local alias, and the report uses the alias, because that is
	// the name Lua has for the call. With pcall there is no such name, so the registered one is
	// used.
	const Case cases[] = {
		{"tl.oif(ba.createVector(), 'x')", "oif: Argument 2 is an invalid type 'string'; number expected"},
		{"tl.oif(ba.createVector(), 4, 'y')", "oif: Argument 3 is an invalid type 'string'; number expected"},
		{"local renamed = tl.oif renamed(4, 4)",
		 "renamed: Argument 1 is an invalid type 'number'; type 'vector' expected"},
		{"tl.oif()", "Not enough arguments for 'oif' - need 2, had 0."},
		// Called from native code (pcall), the call has no name in Lua: the entry's own name.
		{"pcall(tl.oif, ba.createVector(), {})", "oif: Argument 2 is an invalid type 'table'; number expected"},
	};
	for (const auto& c : cases) {
		errors.clear();
		run(c.code);
		ASSERT_EQ(errors.size(), 1u) << c.code;
		EXPECT_EQ(reported(c.report), 1) << c.code << "\n" << errors[0];
	}

	errors.clear();
	int untouched = 7;
	// The bar makes the number optional, so the evaluation can go on although a library is no
	// number; the variable keeps its 7 and the mismatch is reported once.
	Script_system.EvalStringWithReturn("ba", "|i", &untouched);
	EXPECT_EQ(untouched, 7);
	// The message is composed only when the check fails, which may be because no report came,
	// hence the guard around errors[0].
	EXPECT_EQ(reported("<UNKNOWN>: Argument"), 1) << (errors.empty() ? "" : errors[0]);

	// A call that reads cleanly reports nothing, however many times it runs.
	errors.clear();
	EXPECT_TRUE(run("for n = 1, 100 do tl.oif(ba.createVector(), n, 0.5) end"));
	EXPECT_TRUE(errors.empty());
	// Last_opt holds the last of the hundred calls, so a count of 3 and an i of 100 show that the
	// loop reached its end with every argument read.
	EXPECT_EQ(Last_opt.count, 3);
	EXPECT_EQ(Last_opt.i, 100);
}

// Every declared type, as the registry holds it: base, validator, "__gc" and network pair.
TEST_F(ScriptFrameworkTest, DeclaredObjectTypes)
{
	// The sets name the types that have a trait, and every type left out is expected to lack it. A
	// new type or a changed trait therefore needs an edit here as well as in the total of 144
	// below.
	const std::set<std::string> derived_from_object = {"asteroid", "beam",     "debris", "fireball",
	                                                   "prop",     "ship",     "waypoint", "weapon"};
	const std::set<std::string> validated = {"audio_stream", "briefing", "cmd_briefing", "comm_item", "debriefing",
	                                         "decaldefinition", "default_primary",
	                                         "default_secondary", "fireballclass", "HudGauge", "intel_entry",
	                                         "loadout_ship", "message", "mission_event", "mission_goal", "parse_object",
	                                         "parse_subsystem", "persona", "propclass", "sexpvariable",
	                                         "ship_registry_entry", "shipclass", "shiptype", "species",
	                                         "support_rearm_pool_team", "team", "teamcolor", "waypointlist", "weaponclass",
	                                         "wing", "wingformation"};
	const std::set<std::string> collected = {"animation_handle", "bytearray", "collision_info", "enumeration",
	                                         "execution_context", "executor", "file", "gauge_config", "modelpath",
	                                         "movie_player", "particle", "player", "promise", "rpc", "scoring_stats",
	                                         "streaminganim", "texture", "tracing_category", "ValueDescription"};
	// Lists only types without a base. Derived types have no isValid of their own either, but they
	// inherit one and are handled by want_base in the loop.
	const std::set<std::string> no_is_valid = {"animation_handle", "bytearray", "color",
	                                           "control", "control_info", "gauge_config",
	                                           "hud_color_preset", "hud_preset", "HudGaugeDrawFunctions",
	                                           "kvn_channel", "orientation", "oswpt", "preset", "rpc", "timespan",
	                                           "timestamp", "tracing_category", "ValueDescription", "vector",
	                                           "active_game", "dogfight_scores", "net_campaign", "net_join_choice",
	                                           "net_mission", "net_player", "netgame"};
	const std::set<std::string> networked = {
		"object", "asteroid", "beam", "debris", "fireball", "prop", "shields", "ship", "shiporders", "waypoint",
		"weapon", "oswpt", "vector", "control_info", "decaldefinition", "default_primary", "default_secondary",
		"fireballclass", "intel_entry", "message", "mission_event", "mission_goal", "persona", "propclass",
		"ship_registry_entry", "shipclass", "shiptype", "species", "support_rearm_pool_team", "team", "teamcolor",
		"weaponclass", "wing", "wingformation", "timestamp", "timespan", "bytearray", "enumeration", "gameevent",
		"gamestate", "orientation", "parse_object", "parse_subsystem", "subsystem", "volumetric_nebula"};
	ASSERT_EQ(networked.size(), 45u);

	auto* manager = ade_manager::getInstance();
	const auto unsupported = &internal::ade_multi_serialize_unsupported;
	std::map<std::string, size_t> types;
	for (size_t i = 0; i < manager->getNumEntries(); ++i) {
		const ade_table_entry& e = manager->getEntry(i);
		// Libraries are entries of type 'o' too; Instanced marks them and keeps them out of the
		// count.
		if (e.Type == 'o' && !e.Instanced) {
			// The map is keyed by name, so two types registered under one name would collapse into
			// one and miss the expected total.
			types[e.Name] = i;
		}
	}
	ASSERT_EQ(types.size(), 144u);
	for (const auto& [name, idx] : types) {
		const ade_table_entry& e = manager->getEntry(idx);
		SCOPED_TRACE(name);
		const std::string base = e.DerivatorIdx == ADE_NO_INDEX ? "" : manager->getEntry(e.DerivatorIdx).Name;
		// Eight types derive from object and sound3D derives from sound; for all others the base
		// must be empty.
		const std::string want_base = derived_from_object.count(name) ? "object" : name == "sound3D" ? "sound" : "";
		EXPECT_EQ(base, want_base);
		EXPECT_EQ(e.Validator != nullptr, validated.count(name) > 0);
		EXPECT_EQ(e.Destructor != nullptr, collected.count(name) > 0);
		// A type that cannot be sent has a shared refusing function here and not a null pointer,
		// so the test compares with that function.
		EXPECT_EQ(e.Serializer != unsupported, networked.count(name) > 0);
		EXPECT_NE(e.Deserializer, nullptr);
		EXPECT_GT(e.Size, 0u);
		bool own_is_valid = false;
		for (size_t s = 0; s < e.Num_subentries; ++s) {
			// Subentries are indices into the same registry and cover only what the type itself
			// registers, so an isValid inherited from a base does not show up here.
			own_is_valid = own_is_valid || strcmp(manager->getEntry(e.Subentries[s]).Name, "isValid") == 0;
		}
		const bool inherits = !want_base.empty();
		EXPECT_EQ(own_is_valid, !inherits && no_is_valid.count(name) == 0);
	}
	// Type names follow the eleven base names in registration order.
	EXPECT_EQ(manager->getTypeNames().size(), 11u + 144u);
	EXPECT_EQ(manager->getTypeNames()[10], "void");
}

TEST_F(ScriptFrameworkTest, DerivedTypesAndValidators)
{
	const int objnum = obj_create(OBJ_WAYPOINT, -1, 0, nullptr, &vmd_zero_vector, 0.0f, {}, true);
	ASSERT_GE(objnum, 0);
	ade_set_object_with_breed(L, objnum);
	lua_setglobal(L, "s");
	ade_set_args(L, "o", api::l_Shields.Set(object_h(objnum)));
	lua_setglobal(L, "sh");
	// MAX_OBJECTS is one past the last object index, so no object can stand behind it. The handle
	// gets the plain object type and is invalid, which gives the waypoint handle something to be
	// compared with.
	ade_set_object_with_breed(L, MAX_OBJECTS);
	lua_setglobal(L, "none");
	EXPECT_EQ(str("getmetatable(s) == getmetatable(none)"), "false") << "a waypoint's handle is a waypoint";
	// A derived type's metatable holds the id of its base under __adederivid, which must equal the
	// id that the base's own metatable holds under __adeid.
	EXPECT_EQ(str("getmetatable(s).__adederivid == getmetatable(none).__adeid"), "true");
	EXPECT_EQ(str("none:isValid()"), "false");

	object_h* got = nullptr;
	lua_getglobal(L, "s");
	// A waypoint handle can be read as an object because its type derives from object. Shields are
	// built from the same object_h but have no base, so the second read below is refused.
	EXPECT_TRUE(luacpp::convert::popValue(L, api::l_Object.GetPtr(&got)));
	lua_getglobal(L, "sh");
	EXPECT_FALSE(luacpp::convert::popValue(L, api::l_Object.GetPtr(&got)));
	// The refused value was left on the stack, so it has to be removed by hand.
	lua_pop(L, 1);
	EXPECT_EQ(reported("Argument -1 is the wrong type of userdata; 'shields' given, but 'object' expected"), 1);
	obj_delete(objnum);

	const size_t saved = Ship_info.size();
	Ship_info.resize(8);
	// With eight ship classes 7 is the last valid index, 8 is one past the end and -1 is below the
	// start. A handle can be made from any of them; the validator answers only when isValid asks.
	for (const auto& [index, valid] : std::vector<std::pair<int, bool>>{{7, true}, {8, false}, {-1, false}}) {
		ade_set_args(L, "o", api::l_Shipclass.Set(index));
		lua_setglobal(L, "sc");
		EXPECT_EQ(str("sc:isValid()"), valid ? "true" : "false") << index;
	}
	Ship_info.resize(saved);
}

// ---- Network serialisers ------------------------------------------------------------------------

TEST_F(ScriptFrameworkTest, NetworkRecords)
{
	ubyte packet[MAX_PACKET_SIZE] = {};
	int size = 0;
	ade_set_args(L, "o", api::l_Shipclass.Set(7));
	const luacpp::LuaValue sc = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	const ade_table_entry& shipclass = internal::getTableEntry(api::l_Shipclass.GetIdx());
	// A serialiser writes at size and moves it on. The ship class takes it from 0 to 4, and the
	// timestamp written after it takes eight more bytes, which gives the 12 below.
	shipclass.Serializer(L, shipclass, sc, packet, size);
	ASSERT_EQ(size, 4);
	EXPECT_EQ(std::vector<ubyte>(packet, packet + 4), (std::vector<ubyte>{0x07, 0x00, 0x00, 0x00}));

	// The value needs more than 32 bits, so it cannot be held by a four-byte record.
	ade_set_args(L, "o", api::l_Timestamp.Set(static_cast<unsigned long>(0x123456789ull)));
	const luacpp::LuaValue ts = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	const ade_table_entry& timestamp = internal::getTableEntry(api::l_Timestamp.GetIdx());
	timestamp.Serializer(L, timestamp, ts, packet, size);
	EXPECT_EQ(size, 12);

	// Records as a peer sends them: index (2 bytes), size, value.
	auto record = [](size_t idx, size_t sz, std::vector<ubyte> value) {
		// Puts the low byte of the index first: 60000 is 0xEA60 and becomes 0x60, 0xEA. The size
		// byte is passed apart from the value, so that a record can claim a length it does not
		// have.
		std::vector<ubyte> r = {static_cast<ubyte>(idx & 0xFF), static_cast<ubyte>(idx >> 8), static_cast<ubyte>(sz)};
		r.insert(r.end(), value.begin(), value.end());
		return r;
	};
	const size_t saved = Ship_info.size();
	Ship_info.resize(8);
	const size_t sc_idx = api::l_Shipclass.GetIdx();
	{
		std::vector<ubyte> r = record(sc_idx, 4, {7, 0, 0, 0});
		int offset = 0;
		const int top = lua_gettop(L);
		ade_net_read_userdata(L, r.data(), static_cast<int>(r.size()), offset);
		// Two bytes of index, one of size and four of value.
		EXPECT_EQ(offset, 7);
		int* value = nullptr;
		ASSERT_TRUE(luacpp::convert::popValue(L, api::l_Shipclass.GetPtr(&value), -1, false));
		EXPECT_EQ(*value, 7);
		// The pointer reaches into the userdata, so the stack is cut back only after the value has
		// been read.
		lua_settop(L, top);
	}
	struct Bad {
		const char* what;
		std::vector<ubyte> bytes;
	};
	// Each row breaks one thing in a record that is otherwise well formed. The validator row
	// carries class 9 while only eight classes exist, and the camera row has the right size for a
	// type that has no network form.
	const Bad bad[] = {
		{"short value", record(sc_idx, 4, {7, 0})},
		{"short frame", {static_cast<ubyte>(sc_idx & 0xFF)}},
		{"size mismatch", record(sc_idx, 8, {7, 0, 0, 0, 0, 0, 0, 0})},
		{"index out of range", record(60000, 4, {7, 0, 0, 0})},
		{"a library", record(l_TestLib.GetIdx(), 0, {})},
		{"validator refuses", record(sc_idx, 4, {9, 0, 0, 0})},
		{"unsupported type", record(api::l_Camera.GetIdx(), sizeof(camid), std::vector<ubyte>(sizeof(camid), 0))},
	};
	for (const auto& b : bad) {
		std::vector<ubyte> bytes = b.bytes;
		int offset = 0;
		const int top = lua_gettop(L);
		EXPECT_THROW(ade_net_read_userdata(L, bytes.data(), static_cast<int>(bytes.size()), offset), lua_net_exception)
			<< b.what;
		// A refused record may leave nothing behind on the stack, however far the reader had got.
		EXPECT_EQ(lua_gettop(L), top) << b.what;
	}
	EXPECT_TRUE(errors.empty()) << "peer input never raises the script error report";
	Ship_info.resize(saved);

	ade_set_args(L, "o", api::l_Camera.Set(camid()));
	const luacpp::LuaValue cam = luacpp::LuaValue::fromStack(L, -1);
	lua_pop(L, 1);
	const ade_table_entry& camera = internal::getTableEntry(api::l_Camera.GetIdx());
	size = 0;
	// Sending an unsupported type is a mistake of the local script, so it throws and is also
	// reported, unlike the bad records from a peer above, which only throw.
	EXPECT_THROW(camera.Serializer(L, camera, cam, packet, size), lua_net_exception);
	EXPECT_EQ(reported("Cannot serialize data of type camera for sending over network!"), 1);
}

// ---- Value wrappers -----------------------------------------------------------------------------

TEST_F(ScriptFrameworkTest, ThreadsResumeAndFinish)
{
	const int top = lua_gettop(L);
	auto body = luacpp::LuaFunction::createFromCode(L, "local a = coroutine.yield(1, 2); return 3, a", "body");
	// A chunk's body: wrap so the coroutine runs it as a function.
	auto thread = luacpp::LuaThread::create(L, body);
	// The first resume runs up to the yield and hands out its two values. The argument of the
	// second resume becomes the result of that yield, so "back" returns as the second final value.
	auto first = thread.resume({});
	EXPECT_FALSE(first.completed);
	ASSERT_EQ(first.returnVals.size(), 2u);
	EXPECT_EQ(first.returnVals[0].getNumber(), 1);
	EXPECT_EQ(first.returnVals[1].getNumber(), 2);
	auto second = thread.resume({luacpp::LuaValue::createValue(L, TQX_string("back"))});
	EXPECT_TRUE(second.completed);
	ASSERT_EQ(second.returnVals.size(), 2u);
	EXPECT_EQ(second.returnVals[0].getNumber(), 3);
	EXPECT_EQ(second.returnVals[1].getString(), "back");
	EXPECT_EQ(lua_gettop(L), top);

	auto failing = luacpp::LuaThread::create(L, luacpp::LuaFunction::createFromCode(L, "local t = nil return t.x"));
	EXPECT_THROW(failing.resume({}), luacpp::LuaException);
	// A callback that returns true marks the error as dealt with: the thread then counts as
	// completed with no values, where the same resume without a callback threw.
	failing.setErrorCallback([](lua_State*, lua_State*) { return true; });
	const auto handled = failing.resume({});
	EXPECT_TRUE(handled.completed);
	EXPECT_TRUE(handled.returnVals.empty());

	// Lua guarantees a C function only twenty free stack slots, so 5000 results can be moved
	// across only if the stack is grown first.
	auto many = luacpp::LuaThread::create(
		L, luacpp::LuaFunction::createFromCode(L, "local t = {} for i = 1, 5000 do t[i] = i end return unpack(t)"));
	EXPECT_EQ(many.resume({}).returnVals.size(), 5000u);
	EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptFrameworkTest, VectorForms)
{
	struct Case {
		const char* value;
		const char* error; // null: (1, 2, 3) expected
	};
	// A numeric string is refused although Lua arithmetic would convert it. The w case has three
	// entries, so it passes the check on their number and fails on the key.
	const Case cases[] = {
		{"{1, 2, 3}", nullptr},
		{"{x = 1, y = 2, z = 3}", nullptr},
		{"{X = 1, Y = 2, Z = 3}", nullptr},
		{"ba.createVector(1, 2, 3)", nullptr},
		{"{1, 2}", "Vec3d table has fewer than three entries!"},
		{"{1, 2, 3, 4}", "Vec3d table has more than three entries!"},
		{"{1, 2, '3'}", "Value in vec3d table is not a number!"},
		{"{x = 1, y = 2, w = 3}", "Vec3d table has an entry other than x/X, y/Y, or z/Z!"},
		{"'text'", "Vec3d value is of an unhandled type!"},
		{"io.stdout", "Userdata in vec3d table is not a vector!"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.value);
		const int top = lua_gettop(L);
		ASSERT_TRUE(Script_system.EvalString((std::string("probe = ") + c.value).c_str()));
		lua_getglobal(L, "probe");
		const luacpp::LuaValue v = luacpp::LuaValue::fromStack(L, -1);
		// The wrapper holds its own reference, so v stays usable once the stack slot is gone.
		lua_pop(L, 1);
		if (c.error == nullptr) {
			const vec3d out = luacpp::util::valueToVec3d(v);
			EXPECT_EQ(out.xyz.x, 1.0f);
			EXPECT_EQ(out.xyz.y, 2.0f);
			EXPECT_EQ(out.xyz.z, 3.0f);
		} else {
			// The exception is caught by hand because the exact text matters, and that text is
			// what tells the cases apart.
			try {
				luacpp::util::valueToVec3d(v);
				ADD_FAILURE() << "no exception";
			} catch (const luacpp::LuaException& e) {
				EXPECT_STREQ(e.what(), c.error);
			}
		}
		EXPECT_EQ(lua_gettop(L), top);
	}
}

TEST_F(ScriptFrameworkTest, TablesAndCalls)
{
	auto table = luacpp::LuaTable::create(L);
	for (int i = 1; i <= 3; ++i) {
		table.addValue(i, i * 10);
	}
	table.addValue("name", "value");
	// The length covers the numbered elements only; the walk below meets "name" as well and so
	// counts 4.
	EXPECT_EQ(table.getLength(), 3u);
	const int top = lua_gettop(L);
	int sum = 0;
	int count = 0;
	for (const auto& [key, value] : table) {
		++count;
		// The value under "name" is text, so only numeric keys enter the sum: 10 + 20 + 30 = 60.
		if (key.is(luacpp::ValueType::NUMBER)) {
			sum += static_cast<int>(value.getNumber());
		}
	}
	EXPECT_EQ(count, 4);
	EXPECT_EQ(sum, 60);
	EXPECT_EQ(lua_gettop(L), top);
	EXPECT_EQ(table.getValue<TQX_string>("name"), "value");
	// A default-constructed table refers to nothing and cannot serve as a metatable.
	EXPECT_THROW(table.setMetatable(luacpp::LuaTable()), luacpp::LuaException);

	auto native = luacpp::LuaFunction::createFromStdFunction(L, [](lua_State* state, const luacpp::LuaValueList& a) {
		if (a.empty()) {
			throw luacpp::LuaException("needs an argument");
		}
		return luacpp::LuaValueList{luacpp::LuaValue::createValue(state, a[0].getNumber() * 2)};
	});
	EXPECT_EQ(native.call(L, {luacpp::LuaValue::createValue(L, 4.0)})[0].getNumber(), 8.0);
	try {
		native.call(L);
		ADD_FAILURE() << "no exception";
	} catch (const luacpp::LuaException& e) {
		// The text is searched for and not compared whole, because the message passes through Lua
		// on its way back and may gain something around it.
		EXPECT_NE(std::string(e.what()).find("needs an argument"), std::string::npos);
	}
	EXPECT_EQ(lua_gettop(L), top);
}

// A walk hands out the elements on its stack; whatever is kept past a step must keep the element
// it was given, in the order lua_next gives them, and the stack must come back as it was.
TEST_F(ScriptFrameworkTest, TableWalkValuesOutliveTheirStep)
{
	ASSERT_TRUE(run("walked = { 10, 'two', { inner = 3 }, true, name = 'n', [2.5] = function() return 7 end }"));
	lua_getglobal(L, "walked");
	luacpp::LuaTable table;
	ASSERT_TRUE(luacpp::convert::popValue(L, table));
	const int top = lua_gettop(L);

	// The order and the values of a raw lua_next walk.
	std::vector<std::pair<std::string, std::string>> raw;
	table.pushValue(L);
	lua_pushnil(L);
	while (lua_next(L, -2) != 0) {
		lua_getglobal(L, "tostring");
		// A copy of the key goes to tostring. Calling lua_tostring on the key itself would turn a
		// number into a string in place and confuse the next lua_next. With the function on top,
		// the key is at -3 and the value at -2.
		lua_pushvalue(L, -3);
		lua_call(L, 1, 1);
		std::string key = lua_tostring(L, -1);
		lua_pop(L, 1);
		lua_getglobal(L, "tostring");
		lua_pushvalue(L, -2);
		lua_call(L, 1, 1);
		raw.emplace_back(key, lua_tostring(L, -1));
		// Drops the text and the value but leaves the key, which lua_next needs to find the next
		// element.
		lua_pop(L, 2);
	}
	lua_pop(L, 1);
	ASSERT_EQ(raw.size(), 6u);

	auto text = [&](const luacpp::LuaValue& v) {
		lua_getglobal(L, "tostring");
		// An invalid value pushes nothing, so the function already pushed has to be taken off
		// again.
		if (!v.pushValue(L)) {
			lua_pop(L, 1);
			return std::string("<invalid>");
		}
		lua_call(L, 1, 1);
		std::string out = lua_tostring(L, -1);
		lua_pop(L, 1);
		return out;
	};

	luacpp::LuaValueList keys;
	luacpp::LuaValueList values;
	std::vector<luacpp::LuaReferencePtr> refs;
	std::vector<std::pair<std::string, std::string>> seen;
	luacpp::LuaTable inner;
	int height_in_body = -1;
	for (const auto& [key, value] : table) {
		height_in_body = lua_gettop(L);
		seen.emplace_back(text(key), text(value));
		EXPECT_EQ(lua_gettop(L), height_in_body);
		keys.push_back(key);
		// The current element is already in seen, so the second, fourth and sixth go to values and
		// the others to refs. That is why the checks below read raw[2 * i + 1] for values and
		// raw[2 * i] for refs.
		if (seen.size() % 2 == 0) {
			values.push_back(value);
		} else {
			refs.push_back(value.getReference());
		}
		if (value.is(luacpp::ValueType::TABLE)) {
			// Walks a second table while the outer walk still has its elements on the stack; the
			// inner one must return the stack to the height at which the body began.
			inner.setReference(value.getReference());
			int nested = 0;
			for (const auto& [k, v] : inner) {
				nested += static_cast<int>(v.getNumber());
				EXPECT_EQ(text(k), "inner");
			}
			EXPECT_EQ(nested, 3);
			EXPECT_EQ(lua_gettop(L), height_in_body);
		}
	}
	EXPECT_EQ(lua_gettop(L), top);
	EXPECT_GT(height_in_body, top);
	EXPECT_EQ(seen, raw);

	// Everything kept still holds its own element after the walk has ended.
	ASSERT_EQ(keys.size(), 6u);
	for (size_t i = 0; i < keys.size(); ++i) {
		EXPECT_EQ(text(keys[i]), raw[i].first) << i;
	}
	for (size_t i = 0; i < values.size(); ++i) {
		EXPECT_EQ(text(values[i]), raw[2 * i + 1].second) << i;
	}
	for (size_t i = 0; i < refs.size(); ++i) {
		ASSERT_TRUE(refs[i]->isValid()) << i;
		// Lua's marks for no reference and for nil are negative, so zero or more means that the
		// element has a registry slot of its own and no longer depends on the walk's stack.
		EXPECT_GE(refs[i]->getReference(), 0) << i;
		refs[i]->pushValue(L);
		luacpp::LuaValue v;
		ASSERT_TRUE(luacpp::convert::popValue(L, v));
		EXPECT_EQ(text(v), raw[2 * i].second) << i;
	}
	EXPECT_EQ(inner.getValue<int>("inner"), 3);
	EXPECT_EQ(lua_gettop(L), top);

	// Left early, released in the body, or kept from a walk left early: the stack comes back and
	// the kept value is the first element's.
	luacpp::LuaValue first;
	int steps = 0;
	for (const auto& [key, value] : table) {
		++steps;
		first = value;
		break;
	}
	EXPECT_EQ(steps, 1);
	EXPECT_EQ(lua_gettop(L), top);
	EXPECT_EQ(text(first), raw[0].second);
	steps = 0;
	for (const auto& [key, value] : table) {
		// Releasing the reference invalidates the value for the body only; the walk still finds
		// its way to all six elements.
		EXPECT_TRUE(value.getReference()->removeReference());
		EXPECT_FALSE(value.isValid());
		++steps;
	}
	EXPECT_EQ(steps, 6);
	EXPECT_EQ(lua_gettop(L), top);
	// These iterators live until the end of the test and keep their stack slots for that long, so
	// no check of the stack height follows.
	auto it = table.begin();
	auto copy = it;
	EXPECT_TRUE(copy == it);
	EXPECT_TRUE(it != table.end());
	EXPECT_EQ(text((*it).first), raw[0].first);

	// Once the table lets go of its elements, what was kept still holds them.
	ASSERT_TRUE(run("for k in pairs(walked) do walked[k] = nil end collectgarbage()"));
	EXPECT_EQ(table.getLength(), 0u);
	for (size_t i = 0; i < keys.size(); ++i) {
		EXPECT_EQ(text(keys[i]), raw[i].first) << i;
	}
	for (size_t i = 0; i < values.size(); ++i) {
		EXPECT_EQ(text(values[i]), raw[2 * i + 1].second) << i;
	}
	EXPECT_EQ(inner.getValue<int>("inner"), 3);
}

// The kinds of a walk's elements are read only when asked; whenever and through whichever copy
// they are asked, they are those of the element the step found, even once the table has changed.
TEST_F(ScriptFrameworkTest, TableWalkKindsAreThoseOfTheStep)
{
	ASSERT_TRUE(run("kinds = { 7, '8', {}, true, function() end, coroutine.create(function() end), "
	                "ba.createVector(1, 2, 3), [false] = 7, [2.5] = 'x', s = 's' }"));
	lua_getglobal(L, "kinds");
	luacpp::LuaTable table;
	ASSERT_TRUE(luacpp::convert::popValue(L, table));
	const int top = lua_gettop(L);

	std::vector<std::pair<int, int>> raw;
	table.pushValue(L);
	lua_pushnil(L);
	while (lua_next(L, -2) != 0) {
		raw.emplace_back(lua_type(L, -2), lua_type(L, -1));
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
	ASSERT_EQ(raw.size(), 10u);
	// The first two positions are fixed here because the checks on unasked and asked further down
	// rely on them being the 7 and the '8'.
	ASSERT_EQ(raw[0], std::make_pair(LUA_TNUMBER, LUA_TNUMBER));
	ASSERT_EQ(raw[1], std::make_pair(LUA_TNUMBER, LUA_TSTRING));

	const auto kind = [](int code) { return luacpp::util::valueTypeOf(code); };
	std::vector<std::pair<luacpp::LuaValue, luacpp::LuaValue>> unasked;
	std::vector<std::pair<luacpp::LuaValue, luacpp::LuaValue>> asked;
	size_t i = 0;
	for (const auto& [key, value] : table) {
		ASSERT_LT(i, raw.size());
		// This copy is made before anyone asks for the kind and the one in asked after it, so both
		// ways of copying are covered.
		unasked.emplace_back(key, value);
		// The table changes under the walk (existing keys only, as lua_next allows): the element
		// the step found stays what it was.
		table.pushValue(L);
		// The table, the key and the new text lie on the stack in that order, so the table is at
		// -3 for the raw set, which takes off the key and the text.
		key.pushValue(L);
		lua_pushstring(L, "changed");
		lua_rawset(L, -3);
		lua_pop(L, 1);
		EXPECT_EQ(key.getValueType(), kind(raw[i].first)) << i;
		EXPECT_EQ(value.getValueType(), kind(raw[i].second)) << i;
		// Every number stored as a value is a 7, so the element's kind alone decides between 7 and
		// 0; the string '8' must give 0.
		EXPECT_EQ(value.getNumber(), raw[i].second == LUA_TNUMBER ? 7.0 : 0.0) << i;
		asked.emplace_back(key, value);
		++i;
	}
	EXPECT_EQ(i, raw.size());
	EXPECT_EQ(lua_gettop(L), top);
	for (i = 0; i < raw.size(); ++i) {
		EXPECT_EQ(unasked[i].first.getValueType(), kind(raw[i].first)) << i;
		EXPECT_EQ(unasked[i].second.getValueType(), kind(raw[i].second)) << i;
		EXPECT_EQ(asked[i].first.getValueType(), kind(raw[i].first)) << i;
		EXPECT_EQ(asked[i].second.getValueType(), kind(raw[i].second)) << i;
	}
	// Numbers read as numbers and text whether the kind was asked first or not; a numeric string
	// is no number.
	EXPECT_EQ(unasked[0].second.getNumber(), 7.0);
	EXPECT_EQ(unasked[1].second.getNumber(), 0.0);
	EXPECT_EQ(unasked[1].second.getString(), "8");
	EXPECT_EQ(asked[0].second.getString(), "7");
	EXPECT_EQ(lua_gettop(L), top);

	// Every value now is the same text, and the walk sees that.
	for (const auto& [key, value] : table) {
		EXPECT_EQ(value.getValueType(), luacpp::ValueType::STRING);
		EXPECT_EQ(value.getNumber(), 0.0);
	}
	EXPECT_EQ(lua_gettop(L), top);
}

// Copies of an iterator share one traversal: advancing either moves both (each keeps its own end
// flag), and the stack comes back once the last copy goes, wherever the walk stood.
TEST_F(ScriptFrameworkTest, TableIteratorCopiesShareOneWalk)
{
	auto table = luacpp::LuaTable::create(L);
	for (int n = 1; n <= 3; ++n) {
		table.addValue(n, n * 10);
	}
	const int top = lua_gettop(L);
	{
		// Both iterators stand on the first element after the copy. Moving b shows 20 through a as
		// well, since the position belongs to the walk they share.
		auto a = table.begin();
		EXPECT_EQ((*a).second.getNumber(), 10.0);
		auto b = a;
		++b;
		EXPECT_EQ((*a).second.getNumber(), 20.0);
		EXPECT_EQ((*b).first.getNumber(), 2.0);
		EXPECT_TRUE(a == b);
		// The postfix form returns the iterator itself and not a copy of its old position, so c is
		// a, and b now reads 30.
		auto& c = a++;
		EXPECT_EQ(&c, &a);
		EXPECT_EQ((*b).second.getNumber(), 30.0);
		{
			// The pair is taken at the last element and then the walk steps past the end: b sees
			// an invalid value, while the pair still holds 3 and 30.
			const auto pair = a.operator*();
			++a;
			EXPECT_TRUE(a == table.end());
			EXPECT_FALSE((*b).second.isValid());
			EXPECT_EQ(pair.second.getNumber(), 30.0);
			EXPECT_EQ(pair.first.getValueType(), luacpp::ValueType::NUMBER);
		}
		// Reaching the end does not give the slots back; that waits until a and b are destroyed.
		EXPECT_GT(lua_gettop(L), top);
		// A new begin starts a separate walk on top of the old one. Locals are destroyed in
		// reverse order, so its slots are released before those beneath them.
		auto d = table.begin();
		EXPECT_EQ((*d).second.getNumber(), 10.0);
	}
	EXPECT_EQ(lua_gettop(L), top);
	// A nil from a missing key is a valid value of its own kind.
	luacpp::LuaValue missing;
	// A missing key is a successful read of nil, which differs from an invalid value; as a number
	// it reads as 0.
	ASSERT_TRUE(table.getValue(99, missing));
	EXPECT_EQ(missing.getValueType(), luacpp::ValueType::NIL);
	EXPECT_EQ(missing.getNumber(), 0.0);
	EXPECT_EQ(lua_gettop(L), top);
}

// Native exceptions become Lua errors at every boundary, thousands of times over.
TEST_F(ScriptFrameworkTest, NativeExceptionsBecomeLuaErrors)
{
	// The many rounds are there because a stack slot or an exception lost on each call would go
	// unnoticed in a single one.
	EXPECT_TRUE(run("failures = 0 for i = 1, 10000 do if not pcall(tl.throwing) then failures = failures + 1 end end"));
	EXPECT_EQ(str("failures"), "10000");
	EXPECT_EQ(str("select(2, pcall(tl.throwing))"), "native failure");
	errors.clear();
	EXPECT_FALSE(run("tl.throwing()"));
	EXPECT_EQ(reported("native failure"), 1);
	EXPECT_TRUE(run("ok = 1"));
	EXPECT_EQ(str("ok"), "1");
}

// Every registered function meets hostile arguments; none may crash or misbehave (sanitizers).
TEST_F(ScriptFrameworkTest, FuzzedArgumentsReachEveryFunction)
{
	auto* manager = ade_manager::getInstance();
	// The entries are Lua source, evaluated when the list is built. They include a string with a
	// zero byte inside it, and -2147483649, one below the smallest 32-bit int.
	const char* const fuzz[] = {"nil", "0/0", "1/0", "-1/0", "1e300", "-1e300", "'a\\0b'", "io.stdout",
	                            "debug.traceback", "{}", "ba.createVector()", "''", "true", "-2147483649"};
	// A light userdata cannot be written as Lua text, so it is handed over through a global.
	lua_pushlightuserdata(L, &errors);
	lua_setglobal(L, "light");
	std::string fuzz_list = "fuzz = {n = 0} local function add(v) fuzz.n = fuzz.n + 1 fuzz[fuzz.n] = v end ";
	for (const char* f : fuzz) {
		fuzz_list += "add(" + std::string(f) + ") ";
	}
	fuzz_list += "add(light)";
	ASSERT_TRUE(run(fuzz_list));
	int called = 0;
	for (size_t i = 0; i < manager->getNumEntries(); ++i) {
		const ade_table_entry& e = manager->getEntry(i);
		// Functions ('u') and properties ('v') are both backed by native functions, so both are
		// called the same way.
		if ((e.Type != 'u' && e.Type != 'v') || e.Function == nullptr || e.Function == tl_throwing ||
		    e.ParentIdx == ADE_NO_INDEX) {
			continue;
		}
		const ade_table_entry& parent = manager->getEntry(e.ParentIdx);
		const int top = lua_gettop(L);
		// The closure as exposed: a library member, or a type's member, property or metamethod.
		// A sub-library is reached through its parent library, which this walk does not follow.
		if (parent.Instanced) {
			lua_getglobal(L, parent.Name);
			if (!lua_istable(L, -1)) {
				lua_settop(L, top);
				continue;
			}
			lua_getfield(L, -1, e.Name);
		} else {
			// The metatable of an object type is kept in the registry under the type's name, not
			// among the globals.
			lua_getfield(L, LUA_REGISTRYINDEX, parent.Name);
			if (!lua_istable(L, -1)) {
				lua_settop(L, top);
				continue;
			}
			// Properties and ordinary members have tables of their own inside the metatable,
			// whereas a name that begins with two underscores is a metamethod and lies in the
			// metatable itself.
			const char* table = e.Type == 'v' ? "__virtvars" : (e.Name[0] == '_' && e.Name[1] == '_') ? nullptr : "__ademembers";
			if (table != nullptr) {
				lua_getfield(L, -1, table);
				lua_getfield(L, -1, e.Name);
			} else {
				lua_getfield(L, -1, e.Name);
			}
		}
		if (!lua_isfunction(L, -1)) {
			lua_settop(L, top);
			continue;
		}
		const int fn = lua_gettop(L);
		lua_getglobal(L, "fuzz");
		const int list = lua_gettop(L);
		const int n = static_cast<int>(lua_objlen(L, list));
		for (int a = 1; a <= n; ++a) {
			for (int count = 1; count <= 3; ++count) {
				lua_pushvalue(L, fn);
				for (int k = 0; k < count; ++k) {
					// Takes neighbouring values and wraps round at the end: with fifteen of them,
					// a start at 15 and a count of 3 pass numbers 15, 1 and 2.
					lua_rawgeti(L, list, ((a + k - 1) % n) + 1);
				}
				// The outcome is ignored on purpose, as an error is a proper answer to such
				// arguments. Cutting the stack back to the list removes the error message and
				// keeps the function and the list for the next call.
				lua_pcall(L, count, 0, 0);
				lua_settop(L, list);
				++called;
			}
		}
		lua_settop(L, top);
	}
	// Without this the test would pass even if every entry had been skipped.
	EXPECT_GT(called, 100);
	EXPECT_TRUE(run("ok = 2"));
}

// ---- Script state -------------------------------------------------------------------------------

TEST_F(ScriptFrameworkTest, EvaluatingStrings)
{
	int i = 0;
	EXPECT_TRUE(Script_system.EvalStringWithReturn("1+2", "|i", &i));
	EXPECT_EQ(i, 3);
	const int top = lua_gettop(L);
	struct Case {
		const char* code;
		bool ok;
		int reports;
	};
	// Text in braces and an unclosed bracket are refused without a report, while a closed bracket
	// is stripped and its content run. Errors in syntax and at run time give one report each, and
	// the stack must be level after all of them.
	const Case cases[] = {
		{"{ x = 1 }", false, 0}, {"[unclosed = 1", false, 0}, {"[closed = 1]", true, 0},
		{"", true, 0},           {"this is not lua", false, 1}, {"local t = nil return t.x", false, 1},
	};
	for (const auto& c : cases) {
		errors.clear();
		EXPECT_EQ(Script_system.EvalString(c.code), c.ok) << c.code;
		EXPECT_EQ(static_cast<int>(errors.size()), c.reports) << c.code;
		EXPECT_EQ(lua_gettop(L), top) << c.code;
	}
	EXPECT_EQ(str("closed"), "1");
	int untouched = 7;
	// A nil for an optional result counts as success and leaves the variable alone, whereas a null
	// target below is a failure.
	EXPECT_TRUE(Script_system.EvalStringWithReturn("nil", "|i", &untouched));
	EXPECT_EQ(untouched, 7);
	EXPECT_FALSE(Script_system.EvalStringWithReturn<int>("1+2", "|i", nullptr));
	EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptFrameworkTest, StartupGlobalsAndBuiltinScripts)
{
	int enums = 0;
	for (size_t i = 0; i < api::Num_enumerations; ++i) {
		lua_getglobal(L, api::Enumerations[i].name);
		enums += luacpp::convert::ade_odata_is_userdata_type(L, -1, api::l_Enum) ? 1 : 0;
		lua_pop(L, 1);
	}
	EXPECT_EQ(enums, 270);
	EXPECT_EQ(api::Num_enumerations, 270u);

	EXPECT_NE(str("select(2, pcall(require, 'nosuch'))").find("Module 'nosuch' is not known by the CFile system"),
	          std::string::npos);
	EXPECT_EQ(str("Globals.zeroVec"), "(0.000000,0.000000,0.000000)");
	// An existing index in Globals cannot be replaced: the attempt is reported once and the old
	// value stays, though a new index is accepted.
	run("Globals.zeroVec = 1");
	EXPECT_EQ(reported("Cannot set value to index \"zeroVec\". Index already used!"), 1);
	EXPECT_EQ(str("Globals.zeroVec"), "(0.000000,0.000000,0.000000)");
	EXPECT_TRUE(run("Globals.fresh = 1"));
	EXPECT_EQ(str("string.ends('abc', '') and string.starts('abc', 'ab')"), "true");
	// The bit library is reachable under bit and not under luabit; 6 is 110 and 3 is 011, so AND
	// leaves 010, which is 2.
	EXPECT_EQ(str("luabit == nil and bit.AND(6, 3)"), "2");
	EXPECT_EQ(str("rawget(_G, 'json')"), "nil");

	// Start-up again: a fresh state with the same globals.
	Script_system.Clear();
	script_init();
	EXPECT_EQ(str("ba == Base and type(include)"), "function");
	// The old pointer belonged to the state that was closed above.
	L = Script_system.GetLuaSession();
}

TEST_F(ScriptFrameworkTest, SandboxForModAndMissionScripts)
{
	const char* const removed[] = {"os.execute", "os.remove",    "os.rename", "os.exit",       "os.getenv",
	                               "os.tmpname", "io.popen",     "io.lines",  "io.input",      "io.output",
	                               "package.loadlib", "debug.getregistry", "debug.setupvalue", "debug.getupvalue",
	                               "debug.sethook"};
	for (const char* name : removed) {
		EXPECT_EQ(str(name), "nil") << name;
	}
	EXPECT_EQ(str("#package.loaders"), "3") << "preload, the file-system loader and an empty Lua path";
	// Fetching the library through require must not lead to an untrimmed copy of it.
	EXPECT_EQ(str("require('debug').getregistry"), "nil");
	EXPECT_EQ(str("package.cpath"), "");
	EXPECT_EQ(str("type(debug.traceback)"), "function");
	EXPECT_EQ(str("type(os.time()) .. type(os.clock()) .. string.format('%d', 3)"), "numbernumber3");

	test::TempConfigFolder folder;
	test::TempConfigFolder::write(folder.file("plain.txt"), "secret");
	const std::string fifo = folder.file("pipe");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	ASSERT_EQ(symlink(fifo.c_str(), folder.file("link").c_str()), 0);
	ASSERT_EQ(symlink(folder.file("plain.txt").c_str(), folder.file("link2").c_str()), 0);
	auto open_count = [&](const std::string& path, const char* mode) {
		// Counts the results themselves, because a plain comparison with nil could not tell a bare
		// refusal from the usual nil followed by a message. "0" means that io.open returned
		// nothing at all.
		return str("select('#', io.open('" + path + "', '" + mode + "'))");
	};
	EXPECT_EQ(open_count(folder.file("plain.txt"), "r"), "0") << "exactly nil for a regular file";
	EXPECT_EQ(open_count(folder.file("missing"), "r"), "0");
	EXPECT_EQ(open_count(folder.path().string(), "r"), "0");
	EXPECT_EQ(open_count(folder.file("link"), "r"), "0") << "links are not followed";
	EXPECT_EQ(open_count(folder.file("link2"), "w"), "0");
	EXPECT_EQ(open_count("/dev/null", "w"), "0") << "character devices are not named pipes";
	EXPECT_EQ(open_count(folder.file("pipe"), "x"), "0");
	// On Linux a pipe opened for reading and writing does not wait for a second party, so one
	// handle can read back what it wrote. The flush is needed because the text would otherwise
	// stay in the stream's buffer.
	EXPECT_TRUE(run("local f = io.open('" + fifo + "', 'r+') f:write('hi\\n') f:flush() piped = f:read('*l') f:close()"));
	EXPECT_EQ(str("piped"), "hi");

	// Unlike io.open, loadfile refuses in Lua's usual form, with nil and a message, hence two
	// results.
	EXPECT_EQ(str("select('#', loadfile('/etc/passwd'))"), "2");
	EXPECT_EQ(str("loadfile('/etc/passwd')"), "nil");
	EXPECT_FALSE(run("dofile('../plain.txt')"));
	EXPECT_FALSE(run("require('os')['exit']()"));
	EXPECT_TRUE(run("still = 'running'"));
	EXPECT_EQ(str("still"), "running");
}

TEST_F(ScriptFrameworkTest, ShutdownReleasesHoldersFirst)
{
	script_function f;
	f.function = luacpp::LuaFunction::createFromCode(L, "ran = (ran or 0) + 1");
	Script_system.AddGameInitFunction(f);
	script_function broken;
	broken.function = luacpp::LuaFunction::createFromCode(L, "error('first fails')");
	// Routes the failure through the common error report, where the recorder can count it.
	broken.function.setErrorFunction(luacpp::LuaFunction::createFromCFunction(L, ade_friendly_error));
	Script_system.AddGameInitFunction(broken);
	Script_system.AddGameInitFunction(f);
	Script_system.RunInitFunctions();
	// The first run takes ran to 2, once for each registration of f, with the broken function
	// between them. The second run must add nothing.
	Script_system.RunInitFunctions();
	EXPECT_EQ(str("ran"), "2") << "an error ends only its own function, and each runs once";
	EXPECT_EQ(reported("first fails"), 1);

	// Leaves a registered function, a value and a suspended thread behind, so that the state is
	// closed while all three still refer to it.
	Script_system.AddGameInitFunction(f);
	const luacpp::LuaValue outliving = luacpp::LuaValue::createValue(L, TQX_string("kept"));
	auto thread = luacpp::LuaThread::create(L, luacpp::LuaFunction::createFromCode(L, "coroutine.yield()"));
	thread.resume({});
	Script_system.Clear();
	// Closing a state that is already closed has to do nothing.
	Script_system.Clear();
	EXPECT_FALSE(outliving.isValid());
	// GetLuaSession would open a new state here, so the check uses the call that only looks.
	EXPECT_EQ(Script_system.GetLuaSessionIfOpen(), nullptr);
	EXPECT_FALSE(scripting_get_memory_stats().valid);
}

} // namespace
