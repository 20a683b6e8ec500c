// The vector, orientation and byte array script values, their network forms, and the first half
// of the Base library.

#include <gtest/gtest.h>

#include "bmpman/bmpman.h"
#include "cmdline/cmdline.h"
#include "executor/executor.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/keycontrol.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "parse/parselo.h"
#include "playerman/player.h"
#include "playerman/playercontrol.h"
#include "vantor2/vantor2.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "scripting/ade_api.h"
#include "scripting/hook_api.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/api/objs/net_bounds.h"
#include "scripting/scripting.h"
#include "tracing/categories.h"

#include "bmpman/bitmap_fixture.h"
#include "model/qmf_writer.h"
#include "test_util.h"

#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace scripting;
using namespace scripting::api;

// Runs short Lua snippets in a fresh script session and checks the values they return together
// with the errors and warnings they cause. It also drives the value types' network writers and
// readers directly from C++. SetUp() clears the session, hooks the two recorders and opens a new
// session, and TearDown() clears it before unhooking them. Tests use run() for statements, str()
// and num() for expressions and reported() to count errors, while value() and read_net() serve the
// packet tests. Objects built in C++ reach the scripts as Lua globals through ade_set_args() and
// lua_setglobal().
class ScriptValuesTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		// Clearing first makes the session opened below a new one, so globals set by an earlier
		// test are gone. The recorders are in place before it opens and catch what it reports.
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		os::dialogs::set_warning_recorder(&warnings);
		L = Script_system.GetLuaSession();
		ASSERT_NE(L, nullptr);
	}
	void TearDown() override
	{
		// The session is cleared while the recorders still point at living vectors, as collecting
		// leftover objects can report too: a file left open, for example, warns when it is
		// collected.
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
	}

	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		// The inner parentheses cut the expression down to exactly one value. A call that returns
		// nothing becomes nil and reads as "nil" instead of making tostring() fail for want of an
		// argument, and a call with several results gives the first.
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	double num(const std::string& expr)
	{
		// The starting value is what comes back when the expression yields no number, so a failed
		// evaluation shows up as -12345 in the check. Results pass through a float, which is why
		// many checks allow for its precision.
		float out = -12345.0f;
		Script_system.EvalStringWithReturn(expr.c_str(), "|f", &out);
		return out;
	}
	int reported(const std::string& text) const
	{
		// Each message adds at most one, however often the text occurs in it.
		int n = 0;
		for (const auto& e : errors) {
			n += e.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// The value of a Lua expression, held by reference.
	luacpp::LuaValue value(const std::string& expr)
	{
		const std::string code = "return " + expr;
		EXPECT_EQ(luaL_loadstring(L, code.c_str()), 0);
		EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
		// The reference has to be taken before the pop, after which nothing on the stack keeps the
		// value alive.
		auto v = luacpp::LuaValue::fromStack(L, -1);
		lua_pop(L, 1);
		return v;
	}
	// Runs the type's reader at offset and hands back the value it built.
	template <typename T>
	T read_net(const ade_table_entry& e, ubyte* packet, int& offset)
	{
		// Raw storage of the right size and alignment: the reader constructs the object in it, so
		// it must not hold a finished T beforehand.
		alignas(T) char storage[sizeof(T)];
		e.Deserializer(L, e, storage, packet, offset);
		auto* built = reinterpret_cast<T*>(storage);
		// The object is moved out and then destroyed by hand, since raw storage runs no
		// destructor. When the reader throws, control leaves before this point, and the exception
		// goes to the test.
		T out = std::move(*built);
		built->~T();
		return out;
	}

	std::vector<std::string> errors;
	std::vector<std::string> warnings;
	lua_State* L = nullptr;
};

// ---- Vector ---------------------------------------------------------------------------------------

TEST_F(ScriptValuesTest, VectorTextIndexingAndCopies)
{
	EXPECT_EQ(str("ba.createVector(1, 2, 3)"), "(1.000000,2.000000,3.000000)");
	EXPECT_EQ(str("ba.createVector(1)"), "(1.000000,0.000000,0.000000)");
	ASSERT_TRUE(run("v = ba.createVector(1, 2, 3)"));
	struct Case {
		const char* expr;
		double expected;
	};
	// A component can be reached by name, by number from 1 to 3 or by the same number as a string.
	// Other keys read as 0 and are no error.
	const Case reads[] = {
		{"v.x", 1}, {"v[1]", 1}, {"v['1']", 1}, {"v.y", 2}, {"v[2]", 2}, {"v.z", 3}, {"v['3']", 3},
		{"v.w", 0}, {"v[4]", 0}, {"v.xy", 0},   {"v[0]", 0},
	};
	for (const auto& c : reads) {
		EXPECT_EQ(num(c.expr), c.expected) << c.expr;
	}
	// Writing to the unknown key w is ignored: the statement succeeds and the three components
	// keep their values.
	ASSERT_TRUE(run("v[1] = 7 v.y = 8 v.w = 9"));
	EXPECT_EQ(str("v"), "(7.000000,8.000000,3.000000)");
	// Values are copied: a copy does not follow later edits, and equal contents are not equal values.
	ASSERT_TRUE(run("c = v:copy() v.z = 0"));
	EXPECT_EQ(str("c"), "(7.000000,8.000000,3.000000)");
	EXPECT_EQ(str("ba.createVector(1, 2, 3) == ba.createVector(1, 2, 3)"), "false");
}

TEST_F(ScriptValuesTest, VectorArithmeticKeepsTheNumbersSide)
{
	ASSERT_TRUE(run("v = ba.createVector(1, 2, 4) w = ba.createVector(2, 4, 8)"));
	struct Case {
		const char* expr;
		const char* text;
	};
	// A plain number is applied to each component on the side where it is written: 3 - v is (3-1,
	// 3-2, 3-4) = (2, 1, -1), and 2 / v is (2, 1, 0.5). Numeral strings count as numbers, and
	// dividing by zero gives infinities.
	const Case cases[] = {
		{"v + w", "(3.000000,6.000000,12.000000)"},   {"v - w", "(-1.000000,-2.000000,-4.000000)"},
		{"v * w", "(2.000000,8.000000,32.000000)"},   {"w / v", "(2.000000,2.000000,2.000000)"},
		{"v + 1", "(2.000000,3.000000,5.000000)"},    {"1 + v", "(2.000000,3.000000,5.000000)"},
		{"v - 3", "(-2.000000,-1.000000,1.000000)"},  {"3 - v", "(2.000000,1.000000,-1.000000)"},
		{"v * 2", "(2.000000,4.000000,8.000000)"},    {"2 * v", "(2.000000,4.000000,8.000000)"},
		{"v / 2", "(0.500000,1.000000,2.000000)"},    {"2 / v", "(2.000000,1.000000,0.500000)"},
		{"v + '1'", "(2.000000,3.000000,5.000000)"},  {"v / 0", "(inf,inf,inf)"},
		{"v * 'abc'", "(0.000000,0.000000,0.000000)"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.text) << c.expr;
	}
	// The single error comes from v * 'abc'. Text that is no number is reported and counts as 0,
	// which makes the product zero and, further down, leaves v + 'abc' equal to v.
	EXPECT_EQ(errors.size(), 1u);
	errors.clear();
	EXPECT_EQ(str("v + 'abc'"), "(1.000000,2.000000,4.000000)");
	EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ScriptValuesTest, VectorGeometry)
{
	ASSERT_TRUE(run("v = ba.createVector(3, 0, 4) x = ba.createVector(1, 0, 0) y = ba.createVector(0, 1, 0)"));
	EXPECT_FLOAT_EQ(num("v:getMagnitude()"), 5.0);
	EXPECT_FLOAT_EQ(num("v:getMagnitudeSquared()"), 25.0);
	// v - x is (2, 0, 4), so the squared distance is 4 + 16 = 20.
	EXPECT_FLOAT_EQ(num("v:getDistance(x)"), std::sqrt(20.0f));
	EXPECT_FLOAT_EQ(num("v:getDistanceSquared(x)"), 20.0);
	EXPECT_FLOAT_EQ(num("v:getDotProduct(x)"), 3.0);
	EXPECT_EQ(str("x:getCrossProduct(y)"), "(0.000000,0.000000,1.000000)");
	EXPECT_EQ(str("v:getNormalized()"), "(0.600000,0.000000,0.800000)");
	// A zero vector has no direction, so it normalises to the x axis instead of dividing by its
	// length.
	EXPECT_EQ(str("ba.createVector():getNormalized()"), "(1.000000,0.000000,0.000000)");
	EXPECT_EQ(str("v:getInterpolated(x, 0.5)"), "(2.000000,0.000000,2.000000)");
	EXPECT_EQ(str("v:projectParallel(x)"), "(3.000000,0.000000,0.000000)");
	EXPECT_EQ(str("v:projectOntoPlane(x)"), "(0.000000,0.000000,4.000000)");
	// v has length 5, and the projections accept only unit vectors: each call reports an error and
	// returns nil.
	EXPECT_EQ(str("v:projectParallel(v)"), "nil");
	EXPECT_EQ(reported("The unit vector MUST be normalized!"), 1);
	EXPECT_EQ(str("v:projectOntoPlane(v)"), "nil");
	EXPECT_EQ(reported("The surface normal MUST be normalized!"), 1);
	EXPECT_EQ(str("ba.createVector(0, 0, 5):getOrientation():getFvec()"), "(0.000000,0.000000,1.000000)");

	// The nearest point on a line, with its parameter; a degenerate line gives self and 9999.9.
	ASSERT_TRUE(run("p1 = ba.createVector(0, 0, 0) p2 = ba.createVector(10, 0, 0)"));
	ASSERT_TRUE(run("n, t = ba.createVector(5, 3, 0):findNearestPointOnLine(p1, p2)"));
	EXPECT_EQ(str("n"), "(5.000000,0.000000,0.000000)");
	EXPECT_FLOAT_EQ(num("t"), 0.5);
	// The point is the line's second end itself, so the parameter is 1. It runs from 0 at p1 to 1
	// at p2, and the point halfway along gave 0.5 above.
	ASSERT_TRUE(run("n, t = p2:findNearestPointOnLine(p1, p2)"));
	EXPECT_EQ(str("n"), "(10.000000,0.000000,0.000000)");
	EXPECT_FLOAT_EQ(num("t"), 1.0);
	ASSERT_TRUE(run("n, t = v:findNearestPointOnLine(p1, p1)"));
	EXPECT_EQ(str("n"), "(3.000000,0.000000,4.000000)");
	EXPECT_FLOAT_EQ(num("t"), 9999.9f);
}

TEST_F(ScriptValuesTest, RandomPointsStayInTheirShapes)
{
	ASSERT_TRUE(run("z = ba.createVector(0, 0, 1) o = ba.createOrientation() c = ba.createVector(5, 5, 5)"));
	// Without an angle there is nothing to perturb by, and the call returns nil.
	EXPECT_EQ(str("z:perturb()"), "nil");
	for (int i = 0; i < 50; ++i) {
		// Within 10 degrees of the axis, also for an axis that is not of unit length.
		EXPECT_GE(num("z:perturb(10):getDotProduct(z)"), std::cos(10.0 * M_PI / 180.0) - 1e-4);
		EXPECT_GE(num("(z * 3):perturb(10):getDotProduct(z)"), std::cos(10.0 * M_PI / 180.0) - 1e-4);
		// With two angles the result lies between them: the dot product with the axis falls from
		// cos 20, about 0.940, to cos 30, about 0.866. The larger angle therefore gives the lower
		// bound.
		const double d = num("z:perturb(20, 30):getDotProduct(z)");
		EXPECT_LE(d, std::cos(20.0 * M_PI / 180.0) + 1e-4);
		EXPECT_GE(d, std::cos(30.0 * M_PI / 180.0) - 1e-4);
		EXPECT_GE(num("o:perturb(5):getDotProduct(z)"), std::cos(5.0 * M_PI / 180.0) - 1e-4);
		// The last argument asks for a point on the surface, so the distance equals the radius.
		// With false it may be anything up to the radius.
		EXPECT_NEAR(num("c:randomInSphere(2, true):getDistance(c)"), 2.0, 1e-4);
		EXPECT_LE(num("c:randomInSphere(2, false):getDistance(c)"), 2.0 + 1e-4);
		EXPECT_NEAR(num("c:randomInCircle(o, 3, true):getDistance(c)"), 3.0, 1e-4);
		// The circle lies in the plane across the orientation's forward axis. For the identity
		// that axis is z, so the offset from the centre has no z part.
		EXPECT_NEAR(num("(c:randomInCircle(o, 3, false) - c).z"), 0.0, 1e-4);
		EXPECT_NEAR(num("ba.createRandomVector():getMagnitude()"), 1.0, 1e-4);
	}
}

// ---- Orientation ----------------------------------------------------------------------------------

TEST_F(ScriptValuesTest, OrientationFormsStayInStep)
{
	EXPECT_EQ(str("ba.createOrientation()"), "[1.000000 0.000000 0.000000 | 0.000000 1.000000 0.000000 | "
	                                         "0.000000 0.000000 1.000000]");
	// The third angle is the heading, as the read of o.h confirms.
	ASSERT_TRUE(run("o = ba.createOrientation(0, 0, 1.5707964)"));
	EXPECT_NEAR(num("o.h"), 1.5707964, 1e-6);
	// Heading a quarter turn: forward now points along +x.
	EXPECT_NEAR(num("o:getFvec().x"), 1.0, 1e-5);
	// Elements count from 1 to 9 row by row, right, up, then forward, so the seventh is the x part
	// of the forward vector. Numbers outside that range and unknown names read as 0.
	EXPECT_NEAR(num("o[7]"), 1.0, 1e-5);
	EXPECT_EQ(num("o[0]"), 0.0);
	EXPECT_EQ(num("o[10]"), 0.0);
	EXPECT_EQ(num("o.q"), 0.0);

	// Editing an element marks the matrix for orthonormalising before the angles are read again.
	ASSERT_TRUE(run("m = ba.createOrientation() m[1] = 2"));
	// Reading the heading forces the orthonormalising, which brings the stretched first element
	// from 2 back to 1.
	EXPECT_NEAR(num("m.h"), 0.0, 1e-6);
	EXPECT_NEAR(num("m[1]"), 1.0, 1e-5);
	ASSERT_TRUE(run("m.p = 0.5"));
	// Pitching by 0.5 tilts the up vector along z by sin 0.5, about 0.479. Taking the absolute
	// value leaves the sign out of the check.
	EXPECT_NEAR(num("math.abs(m:getUvec().z)"), std::sin(0.5), 1e-5);
	EXPECT_NEAR(num("m.p"), 0.5, 1e-6);

	// Product, transpose and rotation of vectors.
	ASSERT_TRUE(run("q = o * o:getTranspose()"));
	// A rotation times its transpose is the identity. The diagonal of a rotation matrix adds up to
	// 3 for the identity alone, so one sum is enough.
	EXPECT_NEAR(num("q[1] + q[5] + q[9]"), 3.0, 1e-5);
	ASSERT_TRUE(run("h2 = o * o"));
	// Two quarter turns make a half turn, so forward now points along -z.
	EXPECT_NEAR(num("h2:getFvec().z"), -1.0, 1e-5);
	// unrotateVector() takes a vector from the orientation's own frame to the outer one, so local
	// forward becomes o's forward vector. rotateVector() goes the other way, as the next check
	// shows.
	EXPECT_EQ(str("o:unrotateVector(ba.createVector(0, 0, 1)):getDotProduct(o:getFvec()) > 0.9999"), "true");
	EXPECT_NEAR(num("o:rotateVector(o:getFvec()).z"), 1.0, 1e-5);
	EXPECT_NEAR(num("ba.createOrientation():rotationalInterpolate(o, 0.5).h"), 0.7853982, 1e-4);
	EXPECT_EQ(str("ba.createOrientation() == ba.createOrientation()"), "false");
	ASSERT_TRUE(run("c = o:copy() o.h = 0"));
	EXPECT_NEAR(num("c.h"), 1.5707964, 1e-6);
}

TEST_F(ScriptValuesTest, OrientationConstructors)
{
	// Two numbers are neither the three angles nor the nine elements, so the result is the
	// identity.
	EXPECT_EQ(str("ba.createOrientation(1, 2)"), str("ba.createOrientation()"));
	EXPECT_EQ(str("ba.createOrientation(1, 0, 0, 0, 1, 0, 0, 0, 1)"), str("ba.createOrientation()"));
	EXPECT_EQ(str("ba.createOrientationFromVectors()"), str("ba.createOrientation()"));
	// An up vector without a forward vector is not enough either and gives the identity. A forward
	// vector alone works and is brought to unit length.
	EXPECT_EQ(str("ba.createOrientationFromVectors(nil, ba.createVector(0, 1, 0))"), str("ba.createOrientation()"));
	EXPECT_EQ(str("ba.createOrientationFromVectors(ba.createVector(0, 0, 5)):getFvec()"),
	          "(0.000000,0.000000,1.000000)");
	EXPECT_NEAR(num("ba.createRandomOrientation():getFvec():getMagnitude()"), 1.0, 1e-4);
	// The edges run along +x and then +y, and their cross product points along +z. Listing the
	// points in the opposite order would turn the normal round.
	EXPECT_NEAR(num("ba.createSurfaceNormal(ba.createVector(0,0,0), ba.createVector(1,0,0), ba.createVector(1,1,0)).z"),
	            1.0, 1e-5);
}

// ---- Base library ---------------------------------------------------------------------------------

TEST_F(ScriptValuesTest, PrintWritesTheTopValueToTheScriptingLog)
{
	const test::ScopedPlayerMode player;
	const bool noninteractive = Cmdline_noninteractive;
	// Set for the time the log is open and put back only after outwnd_close(), so opening and
	// closing see the same mode.
	Cmdline_noninteractive = true;
	load_filter_info();
	outwnd_init();
	outwnd_set_filter_enabled("scripting", true);
	// Drops what was logged earlier, so the text collected below comes from this test alone.
	outwnd_clear_log_history();
	ASSERT_TRUE(run("ba.print(5) ba.print('a', 'b') ba.print() ba.println('x') ba.print(nil)"));
	std::string text;
	for (const auto& e : outwnd_get_log_history()) {
		if (e.category == "scripting") {
			text += e.text;
		}
	}
	outwnd_close();
	outwnd_clear_log_history();
	Cmdline_noninteractive = noninteractive;
	// Call by call: print(5) writes "5.000000", print('a', 'b') writes only its last argument,
	// print() writes "Unknown Lua type", println('x') adds a line end and print(nil) writes "nil".
	// Only println ends the line.
	EXPECT_EQ(text, "5.000000bUnknown Lua typex\nnil");
}

TEST_F(ScriptValuesTest, RandomNumbersAndTheirInvalidRanges)
{
	// Both ends of the range are included, so 3 to 3 can give only 3. With one argument the result
	// lies below it, so a modulus of 1 gives 0.
	EXPECT_EQ(num("ba.rand32(3, 3)"), 3);
	EXPECT_EQ(num("ba.rand32(1)"), 0);
	// A reversed range is reported and its first argument returned. A modulus of zero, checked
	// next, is reported and gives 0.
	EXPECT_EQ(num("ba.rand32(5, 4)"), 5);
	EXPECT_EQ(reported("rand32() script function was passed an invalid range (5 ... 4)!"), 1);
	EXPECT_EQ(num("ba.rand32(0)"), 0);
	EXPECT_EQ(reported("rand32() script function was passed an invalid modulus (0)!"), 1);
	// A span beyond the generator's range would wrap into a modulus of zero.
	EXPECT_EQ(num("ba.rand32(-2147483648, 2147483647)"), -2147483648.0);
	// The returned lower bound is a power of two, so it passes through the float in num() without
	// rounding.
	EXPECT_EQ(reported("invalid range (-2147483648 ... 2147483647)"), 1);
	for (int i = 0; i < 100; ++i) {
		const double r = num("ba.rand32(-5, 5)");
		EXPECT_TRUE(r >= -5 && r <= 5 && r == std::floor(r));
		const double f = num("ba.rand32f(10)");
		EXPECT_TRUE(f >= 0 && f <= 10);
		EXPECT_LT(num("ba.rand32f()"), 1.0);
	}
}

TEST_F(ScriptValuesTest, LineIntersections)
{
	ASSERT_TRUE(run("function V(x, y, z) return ba.createVector(x, y, z) end"));
	// Line one is the x axis and line two crosses it upright at x = 3. The second result is 0 when
	// the point was found.
	ASSERT_TRUE(run("p, r = ba.findIntersection(V(0,0,0), V(1,0,0), V(3,-1,0), V(3,1,0))"));
	EXPECT_EQ(str("p"), "(3.000000,0.000000,0.000000)");
	EXPECT_EQ(num("r"), 0);
	// Behind line1_point1 the unsigned ratio mirrors the point to the far side (kept for scripts).
	ASSERT_TRUE(run("p, r = ba.findIntersection(V(0,0,0), V(1,0,0), V(-3,-1,0), V(-3,1,0))"));
	EXPECT_EQ(str("p"), "(3.000000,0.000000,0.000000)");
	EXPECT_EQ(num("r"), 0);
	// Parallel lines give no point and -1. The next pair, neither parallel nor in one plane, gives
	// -2.
	ASSERT_TRUE(run("p, r = ba.findIntersection(V(0,0,0), V(1,0,0), V(0,1,0), V(1,1,0))"));
	EXPECT_EQ(str("p"), "nil");
	EXPECT_EQ(num("r"), -1);
	ASSERT_TRUE(run("p, r = ba.findIntersection(V(0,0,0), V(1,0,0), V(0,1,1), V(0,2,1))"));
	EXPECT_EQ(str("p"), "nil");
	EXPECT_EQ(num("r"), -2);
	// The second line runs upright at x = 4 and one unit off in z, so the closest point on the x
	// axis is (4, 0, 0).
	EXPECT_EQ(str("ba.findPointOnLineNearestSkewLine(V(0,0,0), V(1,0,0), V(4,1,1), V(4,2,1))"),
	          "(4.000000,0.000000,0.000000)");
}

TEST_F(ScriptValuesTest, FrameTimesAndSerialisation)
{
	// These functions come in pairs of names for one value, so the checks compare the two names
	// and need no known frame time.
	EXPECT_EQ(num("ba.getFrametimeOverall()"), num("ba.getSecondsOverall()"));
	EXPECT_EQ(num("ba.getFrametime(true)"), num("ba.getRealFrametime()"));
	EXPECT_EQ(num("ba.getFrametime()"), num("ba.getMissionFrametime()"));
	EXPECT_EQ(str("ba.serializeValue(print)"), "nil");
	EXPECT_EQ(reported("Failed to serialize value: Unsupported value type!"), 1);
	EXPECT_EQ(str("ba.deserializeValue(ba.serializeValue({a = 1, [5] = 2})).a"), "1");
	// The form is one leading byte followed by the text in quotes, so 'x' takes 1 + 3 = 4 bytes.
	// The file and packet tests below count on the same layout.
	EXPECT_EQ(num("#ba.serializeValue('x')"), 4);
	EXPECT_EQ(str("ba.deserializeValue(ba.deserializeValue(5))"), "nil");
	EXPECT_EQ(reported("Failed to deserialize value: Not enough data"), 1);
}

// ---- Enumerations ---------------------------------------------------------------------------------

TEST_F(ScriptValuesTest, EnumerationNamesAndCombinations)
{
	struct Case {
		const char* expr;
		const char* text;
	};
	// Adding combines values as a bitwise or, multiplying as a bitwise and, and the name is
	// spelled out with the brackets it needs. With OS_MAIN at 2 and OS_ENGINE at 4, (2 | 4) & 4 is
	// 4. Constants whose Value is -1, such as ORDER_ATTACK, cannot be combined and give an invalid
	// result.
	const Case cases[] = {
		{"SHIELD_NONE", "SHIELD_NONE"},
		{"SHIELD_NONE == NONE", "true"},
		{"MOUSE_LEFT_BUTTON + MOUSE_RIGHT_BUTTON", "MOUSE_LEFT_BUTTON | MOUSE_RIGHT_BUTTON"},
		{"(MOUSE_LEFT_BUTTON + MOUSE_RIGHT_BUTTON).Value", "3"},
		{"(MOUSE_LEFT_BUTTON + MOUSE_RIGHT_BUTTON).IntValue", "256"},
		{"(OS_MAIN + OS_ENGINE) * OS_ENGINE", "(OS_MAIN | OS_ENGINE) & OS_ENGINE"},
		{"((OS_MAIN + OS_ENGINE) * OS_ENGINE).Value", "4"},
		{"OS_MAIN * OS_ENGINE + OS_NONE", "(OS_MAIN & OS_ENGINE) | OS_NONE"},
		{"(OS_MAIN * OS_ENGINE + OS_NONE).Value", "0"},
		{"ORDER_ATTACK + ORDER_DOCK", "<INVALID>"},
		{"(OS_MAIN * OS_MAIN) == OS_MAIN", "true"},
		{"OS_MAIN == (OS_MAIN * OS_MAIN)", "false"},
		{"(OS_MAIN + OS_ENGINE) == (OS_ENGINE + OS_MAIN)", "true"},
		{"ORDER_ATTACK.Value", "-1"},
		{"MOUSE_LEFT_BUTTON.IntValue", "4"},
		{"SEXP_KNOWN_FALSE.Value", "-2147483638"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.text) << c.expr;
	}
	// Only the deprecated second name is reported, as a warning while the mod targets older versions.
	EXPECT_EQ(reported("Enumeration"), 0);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_EQ(warnings[0], "Enumeration 'NONE' is deprecated from version 26.0.0 and should be replaced with "
	                       "'SHIELD_NONE'.");

	// Assignments reach __newindex: a string key fails in the reader, an enumeration key retargets
	// a value that is not a global.
	ASSERT_TRUE(run("c = OS_MAIN + OS_ENGINE"));
	// Run without ASSERT_TRUE because the assignment is meant to fail. The value is read back
	// afterwards and is still 6.
	run("c.Value = 5");
	EXPECT_EQ(reported("type 'enumeration' expected"), 1);
	EXPECT_EQ(str("c.Value"), "6");
	ASSERT_TRUE(run("c[ORDER_DOCK] = nil"));
	// Only the number changes, to that of ORDER_DOCK. The combined value and the name stay as they
	// were, so the three no longer describe the same constant.
	EXPECT_EQ(str("c.IntValue"), "21");
	EXPECT_EQ(str("c.Value"), "6");
	EXPECT_EQ(str("c"), "OS_MAIN | OS_ENGINE");
	ASSERT_TRUE(run("OS_MAIN[ORDER_DOCK] = nil"));
	// OS_MAIN is a global constant, so the same assignment runs without an error and leaves its
	// number alone.
	EXPECT_EQ(str("OS_MAIN.IntValue"), "112");
}

TEST_F(ScriptValuesTest, EnumerationTablesAndNetworkForm)
{
	// The two totals are fixed here, so adding an enumeration means updating them. Of the 270
	// names, 248 are current, and the other 22 are deprecated names, which have no description.
	EXPECT_EQ(Num_enumerations, 270u);
	int current = 0;
	for (size_t i = 0; i < Num_enumerations; ++i) {
		const char* name = Enumerations[i].name;
		if (is_deprecated_enum_name(name)) {
			EXPECT_EQ(get_enum_description(name), nullptr) << name;
			continue;
		}
		++current;
		EXPECT_NE(get_enum_group_info(name), nullptr) << name;
		EXPECT_NE(get_enum_description(name), nullptr) << name;
	}
	EXPECT_EQ(current, 248);
	EXPECT_STREQ(get_enum_description("CONTEXT_VALID"), "The Lua execution context is running normally.");
	EXPECT_EQ(get_enum_group_info(nullptr), nullptr);
	EXPECT_EQ(enum_h(LE_NONE).getName(), "SHIELD_NONE");
	EXPECT_EQ(enum_h(LE_OS_MAIN).value, 2);
	EXPECT_FALSE(enum_h().isValid());

	// The type's table entry gives direct access to the writer and reader that scripts reach
	// indirectly.
	const ade_table_entry& e = internal::getTableEntry(get_l_Enum()->GetIdx());
	ubyte packet[64] = {};
	int size = 0;
	e.Serializer(L, e, value("OS_MAIN + OS_ENGINE"), packet, size);
	// Both values go into one packet: the writer appends at size and moves it on, and the two
	// together take 12 bytes.
	e.Serializer(L, e, value("OS_ENGINE"), packet, size);
	EXPECT_EQ(size, 12);
	// A peer's unknown number reads as an invalid value.
	const int32_t bogus = 9999;
	memcpy(packet + size, &bogus, 4);
	size += 4;
	// Tells the readers where the packet ends. The buffer itself is larger, so without this length
	// they could not tell data from unused bytes.
	const net_packet_scope scope(size);
	int offset = 0;
	const auto read = [&] { return read_net<enum_h>(e, packet, offset); };
	const enum_h combo = read();
	EXPECT_EQ(combo.index, ENUM_COMBINATION);
	EXPECT_EQ(combo.value, 6);
	// A combination arrives with its value but without its spelled-out name, whereas a single
	// constant below gets its name back.
	EXPECT_EQ(combo.getName(), "<network transmitted enum>");
	const enum_h constant = read();
	EXPECT_EQ(constant.getName(), "OS_ENGINE");
	EXPECT_EQ(constant.value, 4);
	// What arrives is an ordinary value and not one of the protected global constants.
	EXPECT_FALSE(constant.is_constant);
	EXPECT_FALSE(read().isValid());
	// The packet is used up after three values, so a fourth read has to throw.
	EXPECT_THROW(read(), lua_net_exception);
}

// ---- Game events, states, times and tracing -------------------------------------------------------

TEST_F(ScriptValuesTest, GameEventsStatesAndTimes)
{
	const auto push = [&](const char* name, auto&& setter) {
		// Leaves the object on the Lua stack, from where lua_setglobal() takes it off and stores
		// it under the name.
		ade_set_args(L, "o", std::forward<decltype(setter)>(setter));
		lua_setglobal(L, name);
	};
	push("ev", get_l_GameEvent()->Set(gameevent_h(0)));
	// The number of names is one past the last valid index, the nearest one that must be refused.
	push("bad_ev", get_l_GameEvent()->Set(gameevent_h(Num_gs_event_text)));
	push("none_ev", get_l_GameEvent()->Set(gameevent_h()));
	push("st0", get_l_GameState()->Set(gamestate_h(0)));
	// Times are in nanoseconds: 2500000000 - 1000000000 is 1500000000, or 1.5 seconds.
	push("early", get_l_Timestamp()->Set(1000000000UL));
	push("late", get_l_Timestamp()->Set(2500000000UL));
	push("span", get_l_TimeSpan()->Set(1500000000L));
	EXPECT_EQ(str("ev"), GS_event_text[0]);
	EXPECT_EQ(str("ev.Name"), GS_event_text[0]);
	EXPECT_EQ(str("ev:isValid()"), "true");
	EXPECT_EQ(str("bad_ev"), "");
	EXPECT_EQ(str("bad_ev:isValid()"), "false");
	EXPECT_EQ(str("none_ev:isValid()"), "false");
	// This is simply the text stored for state 0, not a sign that the handle is invalid.
	EXPECT_EQ(str("st0"), "NOT A VALID STATE");
	// Renaming is refused with a script error instead of ending the program.
	EXPECT_TRUE(run("ev.Name = 'x' st0.Name = 'y'"));
	EXPECT_EQ(reported("Can't set game event names at this time"), 1);
	EXPECT_EQ(reported("Can't set game state names at this time"), 1);
	EXPECT_EQ(str("ev.Name"), GS_event_text[0]);

	EXPECT_EQ(str("span"), "1500000000");
	EXPECT_FLOAT_EQ(num("span:getSeconds()"), 1.5);
	EXPECT_EQ(str("late - early"), "1500000000");
	// Differences are signed, so subtracting the later time gives a negative span and does not
	// wrap round.
	EXPECT_EQ(str("early - late"), "-1500000000");
	EXPECT_EQ(str("early"), "1000000000");
	EXPECT_FLOAT_EQ(num("late:getSeconds()"), 2.5);
}

TEST_F(ScriptValuesTest, TracingCategoryRunsItsBody)
{
	ade_set_args(L, "o", get_l_TracingCategory()->Set(tracing::Category("Script test", false)));
	lua_setglobal(L, "cat");
	ASSERT_TRUE(run("ran = 0 cat:trace(function() ran = ran + 1 end)"));
	EXPECT_EQ(num("ran"), 1);
	errors.clear();
	// An argument that is no function is reported, yet the script goes on, and the earlier body is
	// not run again.
	EXPECT_TRUE(run("cat:trace(5)"));
	EXPECT_EQ(errors.size(), 1u);
	EXPECT_EQ(num("ran"), 1);
	// A failing body's error reaches the caller; the trace event is closed all the same.
	errors.clear();
	// pcall gets the method and the object separately because the colon form would call it at
	// once. Of pcall's results str() keeps the first, so "false" means that the error got through.
	EXPECT_EQ(str("pcall(cat.trace, cat, function() error('inner') end)"), "false");
	EXPECT_EQ(reported("inner"), 1);
}

// ---- Base library: state, controls, text and environment ------------------------------------------

TEST_F(ScriptValuesTest, ControlModesSwitchWithinTheirGroups)
{
	// The modes are engine globals that outlive the script session, so the test keeps both and
	// puts them back at the end.
	const int saved_flight = lua_game_control;
	const int saved_buttons = lua_game_control_buttons;
	struct Case {
		const char* call;
		const char* result;
		const char* query;
	};
	// Each row sets a mode and then asks for it with an empty call. An unrelated enumeration or an
	// explicit nil returns empty text and keeps the previous mode, so nil is not the same as
	// leaving the argument out.
	const Case cases[] = {
		{"ba.setControlMode(FLIGHT_CONTROL_LUA_STEERING)", "LUA STEERING CONTROLS", "STEERING"},
		{"ba.setControlMode(LUA_FULL_CONTROLS)", "LUA FULL CONTROLS", "FULL"},
		{"ba.setControlMode(ORDER_DOCK)", "", "FULL"},
		{"ba.setControlMode(nil)", "", "FULL"},
		{"ba.setControlMode(FLIGHT_CONTROL_NORMAL)", "NORMAL CONTROLS", "NORMAL"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.call), c.result) << c.call;
		EXPECT_EQ(str("ba.setControlMode()"), c.query) << c.call;
	}
	EXPECT_EQ(lua_game_control & (LUA_STEERING_CONTROLS | LUA_FULL_CONTROLS), 0);
	// The button modes follow the same pattern: the unrelated SHIELD_FRONT leaves the additive
	// mode standing.
	const Case buttons[] = {
		{"ba.setButtonControlMode(BUTTON_CONTROL_LUA_OVERRIDE)", "LUA OVERRIDE BUTTON CONTROL", "OVERRIDE"},
		{"ba.setButtonControlMode(BUTTON_CONTROL_LUA_ADDITIVE)", "LUA ADDITIVE BUTTON CONTROL", "ADDITIVE"},
		{"ba.setButtonControlMode(SHIELD_FRONT)", "", "ADDITIVE"},
		{"ba.setButtonControlMode(BUTTON_CONTROL_NORMAL)", "NORMAL BUTTON CONTROL", "NORMAL"},
	};
	for (const auto& c : buttons) {
		EXPECT_EQ(str(c.call), c.result) << c.call;
		EXPECT_EQ(str("ba.setButtonControlMode()"), c.query) << c.call;
	}
	lua_game_control = saved_flight;
	lua_game_control_buttons = saved_buttons;
}

TEST_F(ScriptValuesTest, GameEventAndStateTables)
{
	EXPECT_EQ(num("#ba.GameEvents"), Num_gs_event_text);
	EXPECT_EQ(num("#ba.GameStates"), Num_gs_state_text);
	struct Case {
		std::string expr;
		std::string text;
	};
	// Entries are found by number from one, by the number as text or by name. Position 0, negative
	// numbers, one past the end and text such as 'x3' give invalid handles, and posting an invalid
	// event returns false.
	const Case cases[] = {
		{"ba.GameEvents[1]", GS_event_text[0]},
		{"ba.GameEvents['3']", GS_event_text[2]},
		{"ba.GameEvents['" + std::string(GS_event_text[4]) + "']", GS_event_text[4]},
		{"ba.GameEvents[0]:isValid()", "false"},
		{"ba.GameEvents[-1]:isValid()", "false"},
		{"ba.GameEvents[#ba.GameEvents + 1]:isValid()", "false"},
		{"ba.GameEvents['x3']:isValid()", "false"},
		{"ba.GameStates[1]", "NOT A VALID STATE"},
		{"ba.GameStates[#ba.GameStates]", GS_state_text[Num_gs_state_text - 1]},
		{"ba.GameStates[#ba.GameStates + 1]:isValid()", "false"},
		{"ba.getCurrentGameState(1000):isValid()", "false"},
		{"ba.getCurrentGameState(-1):isValid()", "false"},
		{"ba.postGameEvent(ba.GameEvents[0])", "false"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.text) << c.expr;
	}
}

TEST_F(ScriptValuesTest, EnvironmentAndTextQueries)
{
	EXPECT_EQ(str("ba.getCurrentMPStatus()"), (Game_mode & GM_MULTIPLAYER) ? "MULTIPLAYER_CLIENT" : "SINGLEPLAYER");
	// Scripts count the difficulty from one, the engine from zero, so level 0 reads as 1.
	EXPECT_EQ(num("ba.getGameDifficulty()"), Game_skill_level + 1);
	EXPECT_EQ(str("ba.XSTR('hello', -1)"), "hello");
	EXPECT_EQ(str("ba.XSTR('hello', -1, false)"), "hello");
	EXPECT_EQ(str("ba.replaceVariables('plain text')"), "plain text");
	EXPECT_EQ(str("ba.replaceContainers('plain text')"), "plain text");
	EXPECT_EQ(str("ba.inMissionEditor()"), "false");
	EXPECT_EQ(str("ba.inStandalone()"), "false");
	// This line and the next pin the engine version between 26.2.4 and 26.2.5, so they have to
	// move along when the version does.
	EXPECT_EQ(str("ba.isEngineVersionAtLeast(26, 2, 4)"), "true");
	EXPECT_EQ(str("ba.isEngineVersionAtLeast(26, 2, 5)"), "false");
	EXPECT_EQ(str("ba.isEngineVersionAtLeast(1, 0, 0, 0)"), "true");
	EXPECT_EQ(str("ba.usesInvalidInsteadOfNil()"), "false");
	EXPECT_EQ(str("ba.getVersionString():find('Vantor 2 Open v', 1, true) == 1"), "true");
	EXPECT_EQ(str("select('#', ba.getModVersion())"), "4");
	EXPECT_EQ(str("ba.hasFocus()"), "false");
	EXPECT_EQ(str("ba.getCurrentPlayer():isValid()"), "true");
	EXPECT_EQ(str("ba.loadPlayer('no such pilot'):isValid()"), "false");
	EXPECT_TRUE(run("ba.setDiscordPresence('In the test') ba.setDiscordPresence('x', true)"));

	const int saved_mode = Game_mode;
	ASSERT_TRUE(run("ba.MultiplayerMode = true"));
	EXPECT_EQ(str("ba.MultiplayerMode"), "true");
	// Both bits are masked because the assignment sets one and clears the other; leaving both set
	// would fail here.
	EXPECT_EQ(Game_mode & (GM_MULTIPLAYER | GM_NORMAL), GM_MULTIPLAYER);
	ASSERT_TRUE(run("ba.MultiplayerMode = false"));
	EXPECT_EQ(str("ba.MultiplayerMode"), "false");
	// With neither the multiplayer nor the normal bit set, the property reads as nil, its third
	// possible result.
	Game_mode = 0;
	EXPECT_EQ(str("ba.MultiplayerMode"), "nil");
	Game_mode = saved_mode;
}

// ---- Engine and hook variables ------------------------------------------------------------------

TEST_F(ScriptValuesTest, AddHookChecksNamesAndConditions)
{
	struct Case {
		const char* call;
		bool added;
		const char* report;
	};
	// Hook names must match in case, so 'on frame' is unknown, while condition keys need not:
	// State and state both work. A null report means that the call must stay silent, and a bad
	// condition value, key or function keeps the hook from being added.
	const Case cases[] = {
		{"engine.addHook('on frame', function() end)", false, "Invalid hook name 'on frame'!"},
		{"engine.addHook('On Frame', function() end, {State = 'GS_STATE_GAME_PLAY'})", true, nullptr},
		{"engine.addHook('On Frame', function() end, {state = 'GS_STATE_GAME_PLAY'})", true, nullptr},
		{"engine.addHook('On Frame', function() end, {Bogus = 'x'})", false,
		 "Condition 'x' is not valid for hook 'On Frame'. The hook will not evaluate!"},
		{"engine.addHook('On Frame', function() end, {State = 5})", false,
		 "Conditional value '5.000000' for key 'State' is not a string"},
		{"engine.addHook('On Frame', function() end, {[1] = 'x'})", false, "Conditional key '1.000000' is not a string"},
		{"engine.addHook('On Frame', 5)", false, "is an invalid type"},
	};
	for (const auto& c : cases) {
		errors.clear();
		EXPECT_EQ(str(c.call), c.added ? "true" : "false") << c.call;
		if (c.report != nullptr) {
			EXPECT_EQ(reported(c.report), 1) << c.call;
		} else {
			// The text after << is evaluated only when the check fails, and then the list has an
			// entry, so front() has something to return.
			EXPECT_TRUE(errors.empty()) << c.call << ": " << errors.front();
		}
	}
}

TEST_F(ScriptValuesTest, RemovedHooksAreReportedAndStillAdded)
{
	// Static, so the hook is created once and stays in existence for the rest of the program, even
	// if the test is repeated.
	static const auto removed = scripting::OverridableHook<>::Factory(
	    "On Lua Values Removed", "A hook removed long ago.", {},
	    scripting::HookDeprecationOptions(gameversion::version(1, 0, 0, 0), scripting::DeprecationLevel::LEVEL_ERROR));
	EXPECT_EQ(str("engine.addHook('On Lua Values Removed', function() end, nil, function() return false end)"), "true");
	// One report is for the hook function and one for the override function. Both messages contain
	// this text, and the next line picks out the override's.
	EXPECT_EQ(reported("is removed since version 1.0.0 and cannot be used!"), 2);
	EXPECT_EQ(reported("Overriding Hook 'On Lua Values Removed' is removed since version 1.0.0 and cannot be used!"), 1);
}

TEST_F(ScriptValuesTest, HookVariablesAndTheirNames)
{
	EXPECT_EQ(str("hv.Thing"), "nil");
	EXPECT_EQ(num("#hv.Globals"), 0);
	EXPECT_EQ(str("hv.Globals[1]"), "");
	Script_system.SetHookVar("First", 'i', 1);
	Script_system.SetHookVar("Second", 's', "two");
	EXPECT_EQ(num("#hv.Globals"), 2);
	const std::string a = str("hv.Globals[1]");
	const std::string b = str("hv.Globals[2]");
	// The names may come in either order, so the test accepts both and only requires that each
	// appears once.
	EXPECT_TRUE((a == "First" && b == "Second") || (a == "Second" && b == "First")) << a << ", " << b;
	EXPECT_EQ(str("hv.Globals[3]"), "");
	EXPECT_EQ(str("hv.Globals[0]"), "");
	EXPECT_EQ(str("hv.Second"), "two");
	Script_system.RemHookVars({"First", "Second"});
	// Removing the variables takes their names out of the list as well as their values.
	EXPECT_EQ(num("#hv.Globals"), 0);
	EXPECT_EQ(str("hv.Second"), "nil");

	// Sleeping refuses negative spans; a tracing category made by a script times its body.
	EXPECT_TRUE(run("engine.sleep(-5) engine.sleep(0.0015)"));
	EXPECT_TRUE(run("n = 0 engine.createTracingCategory('Lua values'):trace(function() n = n + 1 end)"));
	EXPECT_EQ(num("n"), 1);
}

// ---- Executors, contexts, promises and tasks ----------------------------------------------------

TEST_F(ScriptValuesTest, ScheduledFunctionsRunUntilTheyAreDone)
{
	ASSERT_TRUE(run("runs = 0 nested = 0 exec = async.OnFrameExecutor"
	                " ok = exec:schedule(function() runs = runs + 1"
	                "   if runs == 1 then exec:schedule(function() nested = nested + 1 end) end"
	                "   return runs < 3 end)"
	                " failing = exec:schedule(function() error('boom') end)"));
	EXPECT_EQ(str("ok"), "true");
	// A scheduled function stays scheduled as long as it returns true. runs therefore goes 1, 2, 3
	// and stops there, since the third call returns false; the fourth round shows that it is not
	// called again.
	for (int frame = 1; frame <= 4; ++frame) {
		executor::OnFrameExecutor->process();
		EXPECT_EQ(num("runs"), std::min(frame, 3)) << frame;
		// Scheduled from inside a processing: runs at the next one.
		EXPECT_EQ(num("nested"), frame >= 2 ? 1 : 0) << frame;
	}
	// One report over four rounds: a function that fails is reported and then dropped.
	EXPECT_EQ(reported("boom"), 1);
	EXPECT_EQ(str("exec:schedule(5)"), "false");
	EXPECT_EQ(str("async.OnFrameExecutor:isValid()"), "true");
}

TEST_F(ScriptValuesTest, ExecutionContextsReportTheirState)
{
	struct Case {
		const char* expr;
		const char* text;
	};
	// Combining nothing is valid, and one invalid part outweighs a suspended one.
	// combineContexts(5) gives an invalid handle because 5 is no context, and putting that into
	// another combination makes the outer handle invalid too.
	const Case cases[] = {
		{"async.context.createLuaState(function() return CONTEXT_SUSPENDED end):determineState()", "CONTEXT_SUSPENDED"},
		{"async.context.createLuaState(function() return CONTEXT_VALID end):determineState()", "CONTEXT_VALID"},
		{"async.context.combineContexts():determineState()", "CONTEXT_VALID"},
		{"async.context.combineContexts(async.context.createLuaState(function() return CONTEXT_SUSPENDED end), "
		 "async.context.createLuaState(function() return CONTEXT_INVALID end)):determineState()",
		 "CONTEXT_INVALID"},
		{"async.context.combineContexts(async.context.createLuaState(function() return CONTEXT_VALID end), "
		 "async.context.combineContexts(5)):isValid()",
		 "false"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.text) << c.expr;
	}
	errors.clear();
	// The function must return exactly one value, so the second value spoils an otherwise valid
	// state. The check after it shows that an enumeration of another kind is refused as well.
	EXPECT_EQ(str("async.context.createLuaState(function() return CONTEXT_VALID, 1 end):determineState()"),
	          "CONTEXT_INVALID");
	EXPECT_EQ(reported("Need exactly one return value for Lua execution context function!"), 1);
	EXPECT_EQ(str("async.context.createLuaState(function() return ORDER_DOCK end):determineState()"),
	          "CONTEXT_INVALID");
	EXPECT_EQ(reported("Got invalid enum value ORDER_DOCK from Lua context function."), 1);
	// A failing context function is reported and reads as invalid instead of unwinding.
	EXPECT_EQ(str("async.context.createLuaState(function() error('ctx') end):determineState()"), "CONTEXT_INVALID");
	EXPECT_EQ(reported("ctx"), 1);
}

TEST_F(ScriptValuesTest, PromisesSettleOnceAndChain)
{
	ASSERT_TRUE(run("p = async.promise(function(resolve, reject) resolve(1, 2) resolve(3) reject(4) end)"));
	EXPECT_EQ(str("p:isResolved() and not p:isErrored()"), "true");
	// The count is checked inside the expression: with a wrong number of values the text would be
	// "false", otherwise it is the second value.
	EXPECT_EQ(str("select('#', p:getValue()) == 2 and select(2, p:getValue())"), "2");
	// The first resolve settles the promise with its two values. The later resolve and reject
	// change nothing, and each of them is reported.
	EXPECT_EQ(reported("Promise has already been resolved or rejected before!"), 2);
	EXPECT_EQ(str("p:getErrorValue()"), "nil");
	EXPECT_EQ(reported("Tried to get the value of a promise that was not resolved!"), 1);

	ASSERT_TRUE(run("e = async.errored('a', 2)"
	                " c = e:catch(function(a, b) return a .. b end)"
	                " w = e:continueWith(function() called = true end)"));
	// catch receives both error values and joins them into "a2", which turns the failure into a
	// resolved promise.
	EXPECT_EQ(str("c:getValue()"), "a2");
	// continueWith is skipped on an errored promise, and its own promise takes over the same error
	// values.
	EXPECT_EQ(str("w:isErrored() and select(2, w:getErrorValue())"), "2");
	EXPECT_EQ(str("called"), "nil");

	// Continuations of one promise run in the order they were attached; a failing one errors its
	// own promise instead of unwinding the settling code.
	ASSERT_TRUE(run("order = '' local res "
	                "q = async.promise(function(r) res = r end) "
	                "q:continueWith(function() order = order .. 'a' end) "
	                "bad = q:continueWith(function() error('cont') end) "
	                "q:continueWith(function() order = order .. 'b' end) res()"));
	// The continuation between these two fails, yet the one after it still runs.
	EXPECT_EQ(str("order"), "ab");
	EXPECT_EQ(str("bad:isErrored()"), "true");
	EXPECT_EQ(str("async.promise(function() error('body') end):isErrored()"), "true");
	// A body that is no function gives nil instead of a promise, whereas a body that raises an
	// error gives a promise that is already errored.
	EXPECT_EQ(str("async.promise(5)"), "nil");
	EXPECT_EQ(str("q:continueWith()"), "nil");
	EXPECT_EQ(reported("'continueWith' function is invalid!"), 1);
}

TEST_F(ScriptValuesTest, TasksAwaitAndFail)
{
	// Without an executor the task starts at once, so a body that does not wait has settled its
	// promise by the time run() returns.
	EXPECT_EQ(str("async.run(function() return 7 end):getValue()"), "7");
	// A failing task errors its promise with the error text and keeps the report.
	errors.clear();
	ASSERT_TRUE(run("f = async.run(function() error('task failed') end)"));
	EXPECT_EQ(str("f:isErrored()"), "true");
	EXPECT_NE(str("f:getErrorValue()").find("task failed"), std::string::npos);
	EXPECT_GE(reported("task failed"), 1);

	ASSERT_TRUE(run("after = false g = async.run(function() async.await(async.errored('x', 3)) after = true end)"));
	// Awaiting an errored promise ends the task on the spot. Its error values become the task's
	// own, and the line after the await is not reached.
	EXPECT_EQ(str("g:isErrored() and select(2, g:getErrorValue())"), "3");
	EXPECT_EQ(str("after"), "false");
	ASSERT_TRUE(run("h = async.run(function() async.error('a', 2) end)"));
	EXPECT_EQ(str("h:isErrored() and select(1, h:getErrorValue())"), "a");
	EXPECT_EQ(str("async.run(function() return async.await(async.resolved(5)) end):getValue()"), "5");

	// A yield of two values is reported and leaves the task waiting.
	ASSERT_TRUE(run("y = async.run(function() coroutine.yield(1, 2) end)"));
	EXPECT_EQ(reported("Wrong number of yielded values. Should be 1 but is 2"), 1);
	// The promise is neither resolved nor errored, so nothing that depends on it goes on.
	EXPECT_EQ(str("y:isResolved() or y:isErrored()"), "false");

	// The main script is not a coroutine and has nothing to suspend, so await and error report
	// this and return nil.
	EXPECT_EQ(str("async.await(async.resolved(1))"), "nil");
	EXPECT_EQ(reported("Tried to await something on the main thread! That is not supported."), 1);
	EXPECT_EQ(str("async.error(1)"), "nil");
	EXPECT_EQ(reported("Tried to cause a coroutine error on the main thread! That is not supported."), 1);
	// Without an explicit executor yield() uses the one running at the moment, and from here none
	// is.
	EXPECT_EQ(str("async.yield()"), "nil");
	EXPECT_EQ(reported("There is no running executor at the moment."), 1);
	ASSERT_TRUE(run("async.OnFrameExecutor = 1"));
	EXPECT_EQ(reported("This property is read only!"), 1);
}

TEST_F(ScriptValuesTest, TasksOnTheFrameExecutorStepPerProcessing)
{
	ASSERT_TRUE(run("steps = 0 t = async.run(function()"
	                "  steps = 1 async.await(async.yield()) steps = 2 async.await(async.yield()) steps = 3"
	                "  return 'done' end, async.OnFrameExecutor, false)"));
	// The last argument, false, holds the start back, so nothing has run until the executor's
	// first round.
	EXPECT_EQ(num("steps"), 0);
	const int expected[] = {1, 2, 3};
	// Each round carries the body to its next yield: steps goes from 0 to 1, 2 and 3, and the
	// third round also returns 'done'.
	for (int frame = 0; frame < 3; ++frame) {
		executor::OnFrameExecutor->process();
		EXPECT_EQ(num("steps"), expected[frame]) << frame;
	}
	EXPECT_EQ(str("t:getValue()"), "done");

	// A suspended context keeps the task waiting; an invalid one errors it.
	ASSERT_TRUE(run("state = CONTEXT_SUSPENDED ran = false"
	                " u = async.run(function() ran = true end, async.OnFrameExecutor,"
	                "   async.context.createLuaState(function() return state end))"));
	executor::OnFrameExecutor->process();
	EXPECT_EQ(str("ran"), "false");
	ASSERT_TRUE(run("state = CONTEXT_INVALID"));
	// The context function is asked again in each round and reads the global state, so changing
	// that global is enough. The task then ends in an error without its body having run.
	executor::OnFrameExecutor->process();
	EXPECT_EQ(str("ran"), "false");
	EXPECT_EQ(str("u:getErrorValue()"), "Coroutine context became invalid.");

	// Waiting on frames from inside the frame executor's own processing is refused.
	ASSERT_TRUE(run("async.OnFrameExecutor:schedule(function() nested = async.awaitRunOnFrame(function() end) end)"));
	executor::OnFrameExecutor->process();
	EXPECT_EQ(reported("awaitRunOnFrame cannot be used from code that the frame executor is running!"), 1);
}

// ---- Global values, time, Unicode and bit operations --------------------------------------------

TEST_F(ScriptValuesTest, GlobalValuesTimeAndUnicode)
{
	EXPECT_EQ(num("gl.MAX_PILOTS"), 20);
	// The result is not checked, since what matters is that the value reads the same afterwards.
	run("gl.MAX_PILOTS = 5");
	EXPECT_EQ(num("gl.MAX_PILOTS"), 20);
	EXPECT_EQ(num("gl.MAX_SHIPS_PER_WING + gl.MAX_WING_SLOTS + gl.MAX_WING_BLOCKS"), 13);
	// The tens digit is the primary banks and the units digit the secondary ones, so 34 checks 3
	// and 4 in one number.
	EXPECT_EQ(num("gl.MAX_SHIP_PRIMARY_BANKS * 10 + gl.MAX_SHIP_SECONDARY_BANKS"), 34);
	timer_init();
	ASSERT_TRUE(run("t1 = time.getCurrentTime() t2 = time.getCurrentTime() d = t1 - t2"));
	// t1 is taken before t2, so t1 - t2 is zero or negative. The message tests for an empty list
	// first, as this check can fail without any script error.
	EXPECT_EQ(str("d:getSeconds() <= 0"), "true") << (errors.empty() ? "" : errors.front());
	EXPECT_EQ(str("time.getCurrentMissionTime() - time.getCurrentMissionTime()"), "0");

	const bool saved = Unicode_text_mode;
	Unicode_text_mode = true;
	// The second letter takes two bytes in UTF-8, so the word has 5 characters in 6 bytes, and the
	// two counts can be told apart.
	ASSERT_TRUE(run("w = 'h\xC3\xA9llo'"));
	struct Case {
		const char* expr;
		const char* text;
	};
	// Positions count characters from one, and negative ones count from the end. 0 and -10 are
	// moved to the start, while a start beyond the end, or an end before the start, gives empty
	// text.
	const Case cases[] = {
		{"utf8.sub(w, 2, 3)", "\xC3\xA9l"}, {"utf8.sub(w, -3)", "llo"}, {"utf8.sub(w, 0)", "h\xC3\xA9llo"},
		{"utf8.sub(w, 4, 2)", ""},          {"utf8.sub(w, 10)", ""},     {"utf8.sub(w, -10)", "h\xC3\xA9llo"},
		{"utf8.len(w)", "5"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.text) << c.expr;
	}
	Unicode_text_mode = false;
	// With Unicode mode off the length is that of the bytes.
	EXPECT_EQ(str("utf8.len(w)"), "6");
	Unicode_text_mode = saved;
}

TEST_F(ScriptValuesTest, BitOperations)
{
	struct Case {
		const char* expr;
		const char* text;
	};
	// In binary 12 is 1100 and 10 is 1010, which gives 1000, 1111 with the extra 1, and 0110. Bit
	// 31 is the sign bit, hence the negative result. Bit numbers outside 0 to 31 give the number
	// 0, even from checkBit, which otherwise returns a boolean.
	const Case cases[] = {
		{"bit.AND(12, 10)", "8"},
		{"bit.OR(12, 10, 1)", "15"},
		{"bit.XOR(12, 10)", "6"},
		{"bit.setBit(0, 31)", "-2147483648"},
		{"bit.unsetBit(-1, 0)", "-2"},
		{"bit.toggleBit(5, 0)", "4"},
		{"bit.checkBit(4, 2)", "true"},
		{"bit.checkBit(4, 1)", "false"},
		{"bit.checkBit(4, 32)", "0"},
		{"bit.setBit(1, -1)", "0"},
		{"bit.addBit(1, 1)", "3"},
		{"bit.EnumOR(OS_MAIN, OS_ENGINE)", "OS_MAIN | OS_ENGINE"},
		{"bit.EnumOR(OS_MAIN, OS_ENGINE).Value", "6"},
		{"bit.EnumAND(OS_MAIN, OS_ENGINE, OS_NONE).Value", "0"},
		{"bit.EnumOR(OS_MAIN, ORDER_DOCK)", "<INVALID>"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.text) << c.expr;
	}
	EXPECT_TRUE(errors.empty()) << errors.front();
	// A single operand is not enough: the call reports an error and gives 0.
	EXPECT_EQ(str("bit.AND(5)"), "0");
	EXPECT_EQ(errors.size(), 1u);
}

// ---- Colours and textures -------------------------------------------------------------------------

TEST_F(ScriptValuesTest, ColourChannelsClampTheirValues)
{
	color c{};
	c.red = 10;
	c.alpha = 200;
	ade_set_args(L, "o", get_l_Color()->Set(c));
	lua_setglobal(L, "c");
	EXPECT_EQ(num("c.Red"), 10);
	EXPECT_EQ(num("c.Alpha"), 200);
	// 300 and -5 are reported and pulled to 255 and 0, while 12.9 loses its fraction without a
	// report. The copy is taken before Alpha changes, so d keeps 200.
	ASSERT_TRUE(run("c.Red = 300 c.Green = -5 c.Blue = 12.9 d = c:copy() c.Alpha = 1"));
	EXPECT_EQ(reported("Invalid color value 300.000000!"), 1);
	EXPECT_EQ(reported("Invalid color value -5.000000!"), 1);
	EXPECT_EQ(num("c.Red"), 255);
	EXPECT_EQ(num("c.Green"), 0);
	EXPECT_EQ(num("c.Blue"), 12);
	EXPECT_EQ(num("d.Alpha"), 200);
}

TEST_F(ScriptValuesTest, TexturesHoldOneLoadReference)
{
	const bmtest::ScopedBmpman bmpman;
	// Sixteen 32-bit pixels, one for each point of the 4 by 4 image created next.
	std::vector<uint32_t> pixels(16, 0xFF00FF00u);
	const int bm = bm_create(32, 4, 4, pixels.data());
	ASSERT_TRUE(bm_is_valid(bm));
	// Later counts are compared with this baseline, so the test does not depend on how many
	// references bm_create() leaves.
	const int base = bm_get_entry(bm)->load_count;
	{
		// With true the handle takes a load reference of its own. Moving it passes that reference
		// on, so the count stays at one above the base, and the emptied handle has none to give
		// back when the block ends.
		texture_h shared(bm, true);
		EXPECT_EQ(bm_get_entry(bm)->load_count, base + 1);
		texture_h moved(std::move(shared));
		EXPECT_FALSE(shared.isValid());
		EXPECT_EQ(bm_get_entry(bm)->load_count, base + 1);
	}
	EXPECT_EQ(bm_get_entry(bm)->load_count, base);

	ade_set_args(L, "o", get_l_Texture()->Set(texture_h(bm, true)));
	lua_setglobal(L, "t");
	EXPECT_EQ(str("t:isValid()"), "true");
	// Width times ten plus height, so 44 confirms both as 4.
	EXPECT_EQ(num("t:getWidth() * 10 + t:getHeight()"), 44);
	EXPECT_EQ(num("t:getFramesLeft()"), 1);
	// The image has a single frame, so a time of 3.5 still selects frame 1.
	EXPECT_EQ(num("t:getFrame(3.5)"), 1);
	EXPECT_EQ(str("t[1] == t"), "true");
	EXPECT_EQ(str("t[2]:isValid()"), "false");
	EXPECT_EQ(str("t[0]:isValid()"), "false");
	// The indexing above created further handles. Once they are collected, the reference held by t
	// must be the only one left.
	lua_gc(L, LUA_GCCOLLECT, 0);
	EXPECT_EQ(bm_get_entry(bm)->load_count, base + 1);
	ASSERT_TRUE(run("t:destroyRenderTarget()"));
	EXPECT_EQ(reported("Tried to destroy a render target of a non-renderable texture!"), 1);
	ASSERT_TRUE(run("t:unload()"));
	EXPECT_EQ(str("t:isValid()"), "false");
	EXPECT_EQ(str("t:getFilename()"), "");
	EXPECT_EQ(bm_get_entry(bm)->load_count, base);
	ASSERT_TRUE(run("t = nil"));
	// unload() has already given the reference back, so collecting the handle afterwards must not
	// release it a second time.
	lua_gc(L, LUA_GCCOLLECT, 0);
	EXPECT_EQ(bm_get_entry(bm)->load_count, base);
	bm_release(bm);
}

// ---- Files ------------------------------------------------------------------------------------------

TEST_F(ScriptValuesTest, FileNamesStayInsideTheirFolder)
{
	bmtest::ImageFolder game;
	game.write_text("data/config/kept.txt", "kept");
	game.write_text("outside.txt", "outside");
	game.rescan();
	// The names climb out of the folder, are absolute, go into a subfolder, carry a drive or a
	// backslash, or are empty. Each is tried in every role: opened for writing and reading,
	// deleted, renamed to and from, and looked up.
	const char* const escapes[] = {"../outside.txt", "/etc/passwd", "sub/x.txt", "..", "C:x.txt", "a\\b.txt", ""};
	for (const char* name : escapes) {
		// The name is pasted into Lua source, where a single backslash followed by b would be read
		// as an escape, so it has to be doubled.
		const std::string n = std::string("'") + (strcmp(name, "a\\b.txt") == 0 ? "a\\\\b.txt" : name) + "'";
		EXPECT_EQ(str("cf.openFile(" + n + ", 'w', 'data/config'):isValid()"), "false") << name;
		EXPECT_EQ(str("cf.openFile(" + n + ", 'r', 'data/config'):isValid()"), "false") << name;
		EXPECT_EQ(str("cf.deleteFile(" + n + ", 'data/config')"), "false") << name;
		EXPECT_EQ(str("cf.renameFile('kept.txt', " + n + ", 'data/config')"), "false") << name;
		EXPECT_EQ(str("cf.renameFile(" + n + ", 'x.txt', 'data/config')"), "false") << name;
		EXPECT_EQ(str("cf.fileExists(" + n + ", 'data/config')"), "false") << name;
	}
	// The return values alone would not show a side effect, so the disk is checked too: both files
	// are still there, and no subfolder was made.
	EXPECT_TRUE(std::filesystem::exists(game.path("outside.txt")));
	EXPECT_TRUE(std::filesystem::exists(game.path("data/config/kept.txt")));
	EXPECT_FALSE(std::filesystem::exists(game.path("data/config/sub")));
	for (const char* filter : {"../*.txt", "*/../*", "/*.txt"}) {
		errors.clear();
		EXPECT_EQ(str(std::string("cf.listFiles('data/config', '") + filter + "')"), "nil") << filter;
		// The list was cleared for this filter, so each one must cause exactly one report of its
		// own.
		EXPECT_EQ(errors.size(), 1u) << filter;
	}
}

TEST_F(ScriptValuesTest, FilesReadWriteAndList)
{
	bmtest::ImageFolder game;
	game.write_text("data/scripts/b.lua", "");
	game.write_text("data/scripts/A.lua", "");
	game.write_text("data/scripts/c.lua", "");
	game.write_text("data/config/two.txt", "first line\r\nsecond\n12.5 rest");
	game.rescan();

	// Built-in scripts are listed beside the folder's own; all sort without regard to case.
	ASSERT_TRUE(run("list = cf.listFiles('data/scripts', '*.lua') sorted = true mine = ''"
	                " for i, n in ipairs(list) do"
	                "   if i > 1 and list[i - 1]:lower() > n:lower() then sorted = false end"
	                "   if n:sub(-4) ~= '.lua' then sorted = false end"
	                "   if #n == 5 then mine = mine .. n end"
	                " end"));
	EXPECT_EQ(str("sorted"), "true");
	// Names of five characters are the test's own three files. The capital A comes first in any
	// case, and the order check before this compares lowercase forms.
	EXPECT_EQ(str("mine"), "A.luab.luac.lua");
	// The filter '*' lists names without their extension.
	EXPECT_EQ(str("cf.listFiles('data/scripts', '*')[1]"), "A");
	EXPECT_EQ(str("cf.listFiles('data/scripts', 'lua')"), "nil");
	EXPECT_EQ(reported("The first character must be a '*', or it must follow a path."), 1);
	EXPECT_EQ(str("cf.listFiles('data/scripts', '')"), "nil");
	EXPECT_EQ(reported("It may not be empty."), 1);
	EXPECT_EQ(str("cf.listFiles('no/such/folder', '*')"), "nil");
	EXPECT_EQ(reported("The directory \"no/such/folder\" is not valid!"), 1);

	// Writing needs a folder: without one the file is not opened.
	EXPECT_EQ(str("cf.openFile('new.txt', 'w'):isValid()"), "false");
	ASSERT_TRUE(run("f = cf.openFile('new.txt', 'w', 'data/config')"));
	EXPECT_EQ(str("f:getName()"), "new.txt");
	EXPECT_EQ(str("f:getPath()"), "data/config");
	// Only the text and the number are written and counted; nil, true and the empty string add
	// nothing.
	EXPECT_EQ(num("f:write('a', 1.5, nil, true, '')"), 2);
	EXPECT_EQ(num("f:writeBytes(ba.serializeValue('x'))"), 4);
	EXPECT_EQ(str("f:flush()"), "true");
	EXPECT_EQ(str("f:close()"), "true");
	EXPECT_EQ(str("f:isValid()"), "false");
	EXPECT_EQ(str("f:close()"), "false");
	// The expected text contains a zero byte, so its length of 8 is given explicitly: four bytes
	// from write() and four from writeBytes().
	EXPECT_EQ(test::TempConfigFolder::read(game.path("data/config/new.txt")), std::string("a1.5\0\"x\"", 8));

	ASSERT_TRUE(run("g = cf.openFile('two.txt', 'r', 'data/config')"));
	// The line comes back without its carriage return and line feed.
	EXPECT_EQ(str("g:read('*l')"), "first line");
	EXPECT_EQ(str("g:read('*l')"), "second");
	// Reading a number stops right after 12.5, so the following reads of three characters and of
	// the remainder give " re" and "st".
	EXPECT_EQ(num("g:read('*n')"), 12.5f);
	EXPECT_EQ(str("g:read(0)"), "nil");
	EXPECT_EQ(str("g:read('3')"), " re");
	EXPECT_EQ(str("g:read('*a')"), "st");
	EXPECT_EQ(str("g:read(0)"), "");
	EXPECT_EQ(str("g:read('*a')"), "");
	EXPECT_EQ(str("g:read(5)"), "nil");
	// At the end of the file a read with several formats returns no values at all.
	EXPECT_EQ(str("select('#', g:read('*l', '*n'))"), "0");
	EXPECT_EQ(num("g:seek('set', 10)"), 10);
	EXPECT_EQ(num("g:seek('cur', 5)"), 15);
	// The file has 28 bytes: 12 for the first line with its two end characters, 7 for the second
	// and 9 for the last. seek() returns the position it arrives at.
	EXPECT_EQ(num("g:seek('end')"), 28);
	ASSERT_TRUE(run("g:seek('set', 2) moved = g:seek('middle', 3)"));
	// An unknown starting point is reported and treated as the current position, so 2 + 3 gives 5.
	EXPECT_EQ(num("moved"), 5);
	EXPECT_EQ(reported("Invalid where argument passed to seek() - 'middle'"), 1);
	EXPECT_EQ(num("g:seek()"), 5);
	// readBytes() returns the whole file, even though the position stands at 5.
	EXPECT_EQ(num("#g:readBytes()"), 28);
	ASSERT_TRUE(run("g:read({})"));
	EXPECT_EQ(reported("Invalid argument passed to file:read"), 1);
	ASSERT_TRUE(run("g:close()"));

	EXPECT_EQ(str("cf.renameFile('new.txt', 'renamed.txt')"), "false");
	EXPECT_EQ(str("cf.renameFile('new.txt', 'renamed.txt', 'data/config')"), "true");
	EXPECT_TRUE(std::filesystem::exists(game.path("data/config/renamed.txt")));
	EXPECT_EQ(str("cf.fileExists('renamed.txt', 'data/config')"), "true");
	EXPECT_EQ(str("cf.deleteFile('renamed.txt', 'data/config')"), "true");
	EXPECT_FALSE(std::filesystem::exists(game.path("data/config/renamed.txt")));
	EXPECT_EQ(str("cf.fileExists('two.txt', 'no/such')"), "false");
	ASSERT_TRUE(run("t = cf.openTempFile() t:write('temp') t:seek('set', 0)"));
	EXPECT_EQ(str("t:read('*a')"), "temp");
	ASSERT_TRUE(run("t:close()"));

	// A file left open is reported when collected, and closed.
	ASSERT_TRUE(run("cf.openFile('two.txt', 'r', 'data/config') collectgarbage()"));
	EXPECT_EQ(warnings.size(), 1u);
}

// ---- Parsing ----------------------------------------------------------------------------------------

TEST_F(ScriptValuesTest, ParsingWalksATableFile)
{
	bmtest::ImageFolder game;
	game.write_text("data/config/mine.cfg", "$Name:   Demo Pilot  \n$Count: 12\n$Scale: 2.5\n$On: YES\n$Off: maybe\n#End\n");
	game.rescan();
	// Other readers may have left their text behind.
	stop_parse();
	EXPECT_EQ(str("parse.getInt()"), "nil");
	EXPECT_EQ(str("parse.requiredString('$Name:')"), "false");
	// Both calls above are refused because no text is loaded. The total is compared directly, so
	// adding another such call before this line would change it.
	EXPECT_EQ(reported("Parsing system is currently not active!"), 2);
	EXPECT_EQ(str("parse.readFileText('nothing.cfg')"), "false");
	EXPECT_EQ(str("parse.readFileText('mine.cfg', 'no/such/place')"), "false");
	EXPECT_EQ(str("parse.readFileText('mine.cfg', 'data/config')"), "true");
	// An optional string that does not come next returns false and leaves the position alone, so
	// $Name: can still be read afterwards.
	EXPECT_EQ(str("parse.optionalString('$Count:')"), "false");
	EXPECT_EQ(str("parse.requiredString('$Name:')"), "true");
	EXPECT_EQ(str("parse.getString()"), "Demo Pilot");
	// With "and" the expression gives the number if the string was found and "false" if not, so
	// one check covers both steps.
	EXPECT_EQ(str("parse.requiredString('$Count:') and parse.getInt()"), "12");
	EXPECT_EQ(str("parse.optionalString('$Scale:') and parse.getFloat()"), "2.5");
	EXPECT_EQ(str("parse.requiredString('$On:') and parse.getBoolean()"), "true");
	EXPECT_EQ(str("parse.requiredString('$Off:') and parse.getBoolean()"), "false");
	// The warning is for "maybe", which is no boolean word and reads as false.
	EXPECT_EQ(warnings.size(), 1u);
	EXPECT_EQ(str("parse.skipToString('#End')"), "true");
	EXPECT_EQ(str("parse.stop()"), "true");
	EXPECT_EQ(str("parse.stop()"), "true");

	// While the engine's own parser is paused, a script neither loads over nor frees its buffers.
	pause_parse();
	EXPECT_EQ(str("parse.readFileText('mine.cfg', 'data/config')"), "false");
	EXPECT_EQ(str("parse.stop()"), "false");
	EXPECT_EQ(reported("Parsing system is currently busy"), 2);
	// Drops what pausing left behind, so that the parser does not appear busy to later tests.
	Bookmarks.clear();
}

// ---- Testing library ------------------------------------------------------------------------------

TEST_F(ScriptValuesTest, TestingLibraryEntries)
{
	EXPECT_EQ(str("ts.openAudioStreamMem({}, AUDIOSTREAM_VOICE):isValid()"), "false");
	EXPECT_EQ(reported("Expected binary string containing audio."), 1);
	EXPECT_EQ(str("ts.openAudioStreamMem('x', ORDER_DOCK):isValid()"), "false");
	// 21 is the number of ORDER_DOCK, an enumeration of another kind used here as a stream type.
	EXPECT_EQ(reported("Invalid audio stream type 21."), 1);
	EXPECT_EQ(str("ts.createParticle(ba.createVector(), ba.createVector(), 1, 1, PARTICLE_FIRE)"), "nil");
	EXPECT_NE(str("ts.getStack(5)").find("5"), std::string::npos);
	EXPECT_EQ(str("type(ts.isKVNEnabled())"), "boolean");
	player* const saved = Player;
	// Covers the case without a current pilot, which must answer false. The pointer is put back
	// right after.
	Player = nullptr;
	EXPECT_EQ(str("ts.isCurrentPlayerMulti()"), "false");
	Player = saved;
}

// ---- Models -----------------------------------------------------------------------------------------

class ScriptModelTest : public ScriptValuesTest {
  protected:
	void SetUp() override
	{
		ScriptValuesTest::SetUp();
		timer_init();
		model_free_all();
		std::filesystem::create_directories(folder.file("data/models"));
		// The single box supplies the general model data. Its submodels are thrown away and
		// replaced by the three named ones below.
		qmf::model m = qmf::single(qmf::box(10.0f));
		m.submodels.clear();
		const char* names[] = {"hull", "Turret", "bare"};
		for (const char* name : names) {
			qmf::submodel sub;
			sub.name = name;
			// The first submodel becomes the root, and the others hang below it as its children.
			sub.parent = m.submodels.empty() ? -1 : 0;
			sub.offset = {1.0f, 2.0f, 3.0f};
			// "bare" gets no geometry, which gives the tests a submodel with zero vertices.
			if (strcmp(name, "bare") != 0) {
				sub.bsp = qmf::bsp_new(qmf::box(1.0f));
			}
			m.submodels.push_back(sub);
		}
		m.textures = {"hulltex", "turrettex"};
		const auto bytes = qmf::write(m);
		test::TempConfigFolder::write(folder.file("data/models/scripted.qmf"), std::string(bytes.begin(), bytes.end()));
		// The file has to be on disk before the file system starts up, and both that and the
		// bitmap manager have to be ready before the model loads.
		ASSERT_EQ(cfile_init(nullptr), 0);
		bmpman = std::make_unique<bmtest::ScopedBmpman>();
		model_id = model_load("scripted.qmf", nullptr, ErrorType::WARNING);
		ASSERT_GE(model_id, 0);
		ade_set_args(L, "o", get_l_Model()->Set(model_h(model_id)));
		lua_setglobal(L, "m");
	}
	void TearDown() override
	{
		// Goes in the reverse order of SetUp(): models first, then the bitmap manager, then the
		// files. The script session closes last, with handles that have already become invalid.
		model_free_all();
		bmpman.reset();
		cfile_close();
		ScriptValuesTest::TearDown();
	}
	test::TempConfigFolder folder;
	std::unique_ptr<bmtest::ScopedBmpman> bmpman;
	int model_id = -1;
};

TEST_F(ScriptModelTest, ModelValuesAndTheirAssignments)
{
	// Points at the engine's own copy, so the checks can show that assignments through the handle
	// change the shared model.
	polymodel* pm = model_get(model_id);
	EXPECT_EQ(str("m:isValid()"), "true");
	EXPECT_EQ(str("m.Filename"), pm->filename);
	ASSERT_TRUE(run("m.Mass = 12.5 m.Radius = 7"));
	EXPECT_FLOAT_EQ(pm->mass, 12.5f);
	EXPECT_FLOAT_EQ(pm->rad, 7.0f);
	// A value that is not a number is reported and leaves the shared model unchanged.
	run("m.Mass = 'heavy' m.Radius = {}");
	EXPECT_EQ(errors.size(), 2u);
	EXPECT_FLOAT_EQ(pm->mass, 12.5f);
	EXPECT_FLOAT_EQ(pm->rad, 7.0f);
	ASSERT_TRUE(run("m.BoundingBoxMax = ba.createVector(4, 5, 6)"));
	EXPECT_EQ(str("m.BoundingBoxMax"), "(4.000000,5.000000,6.000000)");
	bool corner = false;
	// Setting the maximum must also rebuild the eight-corner box, one corner of which is the
	// maximum itself. The search does not depend on the corner's place in the array.
	for (const auto& c : pm->bounding_box) {
		corner = corner || (c.xyz.x == 4.0f && c.xyz.y == 5.0f && c.xyz.z == 6.0f);
	}
	EXPECT_TRUE(corner);
	ASSERT_TRUE(run("m.Filename = string.rep('x', 100)"));
	// The name is cut to 63 characters to fit the model's fixed buffer instead of running past it.
	EXPECT_EQ(strlen(pm->filename), 63u);
	ASSERT_TRUE(run("m.MomentOfInertia = ba.createOrientation(0, 0, 1.5707964)"));
	EXPECT_NEAR(pm->moment_of_inertia.vec.fvec.xyz.x, 1.0f, 1e-5f);
	errors.clear();
	run("m.Submodels = 1");
	EXPECT_EQ(reported("Assigning submodels is not supported"), 1);
	EXPECT_EQ(str("m.Dockingbays:isValid() and m.Thrusters:isValid()"), "true");
	EXPECT_EQ(str("m:getDetailRoot().Name"), "hull");
	// Detail levels count from zero, so the number of levels is the first one that must be
	// refused.
	EXPECT_EQ(str("m:getDetailRoot(" + std::to_string(pm->n_detail_levels) + "):isValid()"), "false");
	EXPECT_EQ(str("m == m and ba.createVector() ~= nil"), "true");
}

TEST_F(ScriptModelTest, SubmodelsByNumberAndName)
{
	struct Case {
		const char* expr;
		const char* text;
	};
	// Submodels and textures count from one and vertices from zero, so GetVertex(NumVertices()) is
	// one past the end and gives nil. Submodel names match without regard to case. The texture
	// list has 16 places although the model names two textures, so 17 is the first position
	// outside it.
	const Case cases[] = {
		{"#m.Submodels", "3"},
		{"m.Submodels[2].Name", "Turret"},
		{"m.Submodels['2'].Name", "Turret"},
		{"m.Submodels['turret'].Index", "2"},
		{"m.Submodels[0]:isValid()", "false"},
		{"m.Submodels[4]:isValid()", "false"},
		{"m.Submodels['nothing']:isValid()", "false"},
		{"m.Submodels[2].Offset", "(1.000000,2.000000,3.000000)"},
		{"m.Submodels[2]:getParent().Name", "hull"},
		{"m.Submodels[1]:getParent()", "nil"},
		{"m.Submodels[1]:getFirstChild():getParent().Name", "hull"},
		{"m.Submodels[1]:getFirstChild():getNextSibling():getParent().Name", "hull"},
		{"m.Submodels[2]:getModel() == m", "true"},
		{"m.Submodels[2] == m.Submodels['Turret']", "true"},
		{"m.Submodels[2].NoCollide", "false"},
		{"m.Submodels[3]:NumVertices()", "0"},
		{"m.Submodels[3]:GetVertex(0)", "nil"},
		{"m.Submodels[2]:NumVertices() > 0", "true"},
		{"m.Submodels[2]:GetVertex(m.Submodels[2]:NumVertices())", "nil"},
		{"m.Submodels[2]:GetVertex(0) ~= nil", "true"},
		{"m.Submodels[2]:GetVertex() ~= nil", "true"},
		{"#m.Textures", "16"},
		{"m.Textures[''] :isValid()", "false"},
		{"m.Textures['0']:isValid()", "false"},
		{"m.Textures[17]:isValid()", "false"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(str(c.expr), c.text) << c.expr;
	}
	// Handles of a model that is gone turn invalid; two invalid handles compare equal.
	ASSERT_TRUE(run("s = m.Submodels[2]"));
	model_free_all();
	EXPECT_EQ(str("m:isValid() or s:isValid()"), "false");
	EXPECT_EQ(str("s == m.Submodels[1]"), "true");
}

TEST_F(ScriptModelTest, EyePointsMoveTheSharedModel)
{
	polymodel* pm = model_get(model_id);
	// Gives the model one eye point by hand, so that index 0 is valid and index 1 lies just
	// beyond.
	pm->n_view_positions = 1;
	pm->view_positions[0].pnt = vm_vec_new(1.0f, 2.0f, 3.0f);
	ade_set_args(L, "o", get_l_Eyepoint()->Set(eye_h(model_id, 0)));
	lua_setglobal(L, "e");
	ade_set_args(L, "o", get_l_Eyepoint()->Set(eye_h(model_id, 1)));
	lua_setglobal(L, "beyond");
	EXPECT_EQ(str("e.Position"), "(1.000000,2.000000,3.000000)");
	ASSERT_TRUE(run("e.Normal = ba.createVector(0, 0, 5)"));
	// The normal is stored as given, at length 5, and is not brought to unit length.
	EXPECT_EQ(str("e.Normal"), "(0.000000,0.000000,5.000000)");
	run("e.Position = 5");
	EXPECT_EQ(errors.size(), 1u);
	EXPECT_EQ(str("e.Position"), "(1.000000,2.000000,3.000000)");
	// Both spellings of the check exist, and this compares them on a valid and on an invalid
	// handle.
	EXPECT_EQ(str("e:IsValid() == e:isValid() and beyond:IsValid() == beyond:isValid()"), "true");
	EXPECT_EQ(str("beyond:IsValid()"), "false");
	model_free_all();
	EXPECT_EQ(str("e:IsValid()"), "false");
	// A handle whose model is gone reads as the zero vector.
	EXPECT_EQ(str("e.Normal"), "(0.000000,0.000000,0.000000)");
}

// ---- Network forms --------------------------------------------------------------------------------

TEST_F(ScriptValuesTest, NetworkFormsRoundTrip)
{
	ASSERT_TRUE(run("v = ba.createVector(1.5, -2, 3) o = ba.createOrientation(0.1, 0.2, 0.3) o[1] = 0.5"));
	ASSERT_TRUE(run("b = ba.serializeValue('abc')"));
	ubyte packet[MAX_PACKET_SIZE + 16] = {};
	int size = 0;
	const ade_table_entry& vec_entry = internal::getTableEntry(get_l_Vector()->GetIdx());
	const ade_table_entry& mat_entry = internal::getTableEntry(get_l_Matrix()->GetIdx());
	const ade_table_entry& ba_entry = internal::getTableEntry(get_l_Bytearray()->GetIdx());
	vec_entry.Serializer(L, vec_entry, value("v"), packet, size);
	// Three components of four bytes each. The orientation adds another 12 bytes, which is enough
	// for three angles but not for nine elements.
	EXPECT_EQ(size, 12);
	mat_entry.Serializer(L, mat_entry, value("o"), packet, size);
	EXPECT_EQ(size, 24);
	// Sending works on a copy: the sender's own value keeps its pending edit.
	matrix_h* sent = nullptr;
	value("o").getValue(get_l_Matrix()->GetPtr(&sent));
	ASSERT_NE(sent, nullptr);
	// The edit of o[1] above left this mark; if the writer had worked on the sender's value
	// itself, it would have been cleared.
	EXPECT_EQ(sent->status, MatrixState::NeedsOrthonormalize);
	ba_entry.Serializer(L, ba_entry, value("b"), packet, size);
	// The byte array follows the first 24 bytes with one length byte and its contents: 'abc'
	// serialises to 6 bytes, the number found in packet[24].
	EXPECT_EQ(size, 24 + 1 + 6);
	EXPECT_EQ(packet[24], 6);

	const net_packet_scope scope(size);
	int offset = 0;
	const vec3d v = read_net<vec3d>(vec_entry, packet, offset);
	EXPECT_EQ(v.xyz.x, 1.5f);
	EXPECT_EQ(v.xyz.y, -2.0f);
	matrix_h m = read_net<matrix_h>(mat_entry, packet, offset);
	// Only the angles have arrived at this point. The matrix is computed when GetMatrix() is
	// called.
	EXPECT_EQ(m.status, MatrixState::MatrixOutOfDate);
	// The received matrix is rebuilt from the angles, so it arrives orthonormal.
	const matrix* mm = m.GetMatrix();
	EXPECT_NEAR(vm_vec_mag(&mm->vec.rvec), 1.0f, 1e-5f);
	EXPECT_EQ(read_net<bytearray_h>(ba_entry, packet, offset).data().size(), 6u);
	// Reading has to use up exactly what was written; otherwise the next value in a packet would
	// start at the wrong place.
	EXPECT_EQ(offset, size);
}

TEST_F(ScriptValuesTest, ByteArrayLimits)
{
	const ade_table_entry& e = internal::getTableEntry(get_l_Bytearray()->GetIdx());
	// The room beyond the packet limit keeps the start offsets used below well inside the buffer.
	ubyte packet[MAX_PACKET_SIZE + 300] = {};
	auto array_of = [&](size_t n) {
		return luacpp::LuaValue::createValue(L, get_l_Bytearray()->Set(bytearray_h(TQX_vector<unsigned char>(n, 7))));
	};
	struct Case {
		size_t bytes;
		int filled;
		bool sent;
		const char* report;
	};
	// 255 is the largest length that one byte can hold. The other limit is the packet: 1019 bytes
	// already used, one length byte and 200 bytes of data make 1220, which still fits, while
	// starting at 1020 is one byte too many.
	const Case cases[] = {
		{255, 0, true, nullptr},
		{256, 0, false, "bytearray too large to be network serialized. Maxium size is 255 bytes!"},
		{200, 1020, false, "Packet is too full to accomodate bytearray. Put less into one RPC call!"},
		{200, 1019, true, nullptr},
		{0, 0, true, nullptr},
	};
	for (const auto& c : cases) {
		errors.clear();
		// Pretends that earlier arguments have already filled this many bytes.
		int size = c.filled;
		bool sent = true;
		try {
			e.Serializer(L, e, array_of(c.bytes), packet, size);
		} catch (const lua_net_exception&) {
			sent = false;
		}
		EXPECT_EQ(sent, c.sent) << c.bytes << " after " << c.filled;
		// A refused array leaves the size where it was, so the packet does not end in half a
		// value.
		EXPECT_EQ(size, c.sent ? c.filled + 1 + static_cast<int>(c.bytes) : c.filled);
		if (c.report != nullptr) {
			EXPECT_EQ(reported(c.report), 1);
		}
		if (sent) {
			const net_packet_scope scope(size);
			// Reading starts where the array was written, behind the pretended earlier data.
			int offset = c.filled;
			EXPECT_EQ(read_net<bytearray_h>(e, packet, offset).data(), TQX_vector<unsigned char>(c.bytes, 7));
		}
	}
	// Ten characters, two quotes and the leading byte.
	EXPECT_EQ(num("#ba.serializeValue('0123456789')"), 13);
}

// Truncated and mutated packets: each reader refuses what runs past the packet's end.
TEST_F(ScriptValuesTest, FuzzedNetworkReaders)
{
	const size_t types[] = {get_l_Vector()->GetIdx(), get_l_Matrix()->GetIdx(), get_l_Bytearray()->GetIdx(),
	                        get_l_Enum()->GetIdx()};
	// A fixed seed gives the same packets on each run, so a failure can be repeated.
	std::mt19937 rng(76);
	std::vector<ubyte> packet(64);
	int refused = 0;
	for (int round = 0; round < 3000; ++round) {
		const size_t type = types[round % 4];
		const ade_table_entry& e = internal::getTableEntry(type);
		// The pretended length stays below the 64 bytes of real data, and the start offset may
		// even lie beyond it, which is another case the readers must refuse.
		const int length = static_cast<int>(rng() % 40);
		for (auto& b : packet) {
			b = static_cast<ubyte>(rng());
		}
		// One buffer serves the four types, so it has to be large and aligned enough for whichever
		// the reader builds in it.
		alignas(16) char storage[sizeof(enum_h) + 64] = {};
		const net_packet_scope scope(length);
		int offset = static_cast<int>(rng() % 8);
		const int start = offset;
		try {
			e.Deserializer(L, e, storage, packet.data(), offset);
			// A successful read uses at least one byte and stops at or before the packet's end.
			EXPECT_LE(offset, length);
			EXPECT_GT(offset, start);
			// The object was built in raw storage, so its destructor has to be called by hand,
			// through the type that the reader built.
			if (type == get_l_Bytearray()->GetIdx()) {
				reinterpret_cast<bytearray_h*>(storage)->~bytearray_h();
			} else if (type == get_l_Enum()->GetIdx()) {
				reinterpret_cast<enum_h*>(storage)->~enum_h();
			}
		} catch (const lua_net_exception&) {
			++refused;
			// A refusing reader must leave the offset untouched. Nothing was built in that case,
			// so there is nothing to destroy.
			EXPECT_EQ(offset, start);
		}
	}
	// Makes sure that the refusing path was really taken; without this the test would also pass if
	// no packet was ever too short.
	EXPECT_GT(refused, 100);
}

} // namespace
