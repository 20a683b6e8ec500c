/*
 * Runs the vector, angle and matrix readers over short table texts. A test loads its text, calls
 * one reader, then compares the filled value and, where it matters, the place where the read
 * pointer Mp stopped. Failing input is checked both by the exception type and by how far reading
 * got.
 */
#include "parse_fixture.h"

#include <cmath>

#include "math/vecmat.h"

using VectorReaders = ParseTest;

TEST_F(VectorReaders, VectorsReadAlikeWithCommasOrBlanks)
{
	for (const char* text : {"1.5,-2 3\n", "1.5 -2, 3\n", "(1.5, -2, 3)\n", "( 1.5 -2 3 )\n"}) {
		load(text);
		vec3d v{};
		if (text[0] == '(' || text[1] == '(') {
			stuff_parenthesized_vec3d(&v);
		} else {
			stuff_vec3d(&v);
		}
		EXPECT_FLOAT_EQ(v.xyz.x, 1.5f) << text;
		EXPECT_FLOAT_EQ(v.xyz.y, -2.0f) << text;
		EXPECT_FLOAT_EQ(v.xyz.z, 3.0f) << text;
	}

	load("(4,5) 6\n");
	vec2d w{};
	stuff_parenthesized_vec2d(&w);
	EXPECT_FLOAT_EQ(w.x, 4.0f);
	EXPECT_FLOAT_EQ(w.y, 5.0f);
	// Reading ends right after the closing parenthesis, so the blank and the 6 stay for the next
	// reader.
	EXPECT_STREQ(Mp, " 6\n");
}

TEST_F(VectorReaders, MissingParenthesesAreSyntaxErrors)
{
	keep_going();
	vec3d v{};
	load("1 2 3)\n");
	try {
		stuff_parenthesized_vec3d(&v);
		FAIL() << "no exception";
	} catch (const parse::ParseException& e) {
		EXPECT_STREQ(e.what(), "Syntax error");
	}
	// The missing opening parenthesis is found before any number is consumed.
	EXPECT_EQ(*Mp, '1');

	load("(1 2 3 x\n");
	EXPECT_THROW(stuff_parenthesized_vec3d(&v), parse::ParseException);
	// Here all three numbers were read, and Mp rests on the character found where the closing
	// parenthesis was due.
	EXPECT_EQ(*Mp, 'x');

	// Under these two settings a missing parenthesis surfaces as the dialog layer's
	// ErrorException, not as a ParseException.
	running_unittests = true;
	Cmdline_noparseerrors = 0;
	load("[1 2]\n");
	vec2d w{};
	EXPECT_THROW(stuff_parenthesized_vec2d(&w), os::dialogs::ErrorException);
}

TEST_F(VectorReaders, AnglesAreDegreesInPitchHeadingBankOrder)
{
	load("90, 0, 180\n");
	angles a{};
	stuff_angles_deg_phb(&a);
	// Table degrees become radians: 90 gives PI / 2 and 180 gives PI.
	EXPECT_FLOAT_EQ(a.p, PI_2);
	EXPECT_FLOAT_EQ(a.h, 0.0f);
	EXPECT_FLOAT_EQ(a.b, PI);

	// The same struct is reused, so pitch must be overwritten from PI / 2 back to 0.
	load("0 45 0\n");
	stuff_angles_deg_phb(&a);
	EXPECT_FLOAT_EQ(a.h, PI / 4);
	EXPECT_FLOAT_EQ(a.p, 0.0f);
}

TEST_F(VectorReaders, MatrixRowsAreRepairedToOrthonormal)
{
	// Right, up, forward rows: forward keeps its direction, the others are rebuilt around it.
	load("2 0 0\n0 3 1\n0 0 5\n");
	matrix m{};
	stuff_matrix(&m);
	// Forward (0, 0, 5) is scaled to length 1. Up (0, 3, 1) first loses its part along forward,
	// leaving (0, 3, 0), and is then scaled to (0, 1, 0).
	EXPECT_NEAR(m.vec.fvec.xyz.z, 1.0f, 1e-5f);
	EXPECT_NEAR(m.vec.uvec.xyz.y, 1.0f, 1e-5f);
	EXPECT_NEAR(m.vec.uvec.xyz.z, 0.0f, 1e-5f);
	EXPECT_NEAR(m.vec.rvec.xyz.x, 1.0f, 1e-5f);
	for (int i = 0; i < 3; ++i) {
		const vec3d& row = i == 0 ? m.vec.rvec : i == 1 ? m.vec.uvec : m.vec.fvec;
		EXPECT_NEAR(std::sqrt(row.xyz.x * row.xyz.x + row.xyz.y * row.xyz.y + row.xyz.z * row.xyz.z), 1.0f, 1e-5f);
	}
}

TEST_F(VectorReaders, Vec3dListsFillVectorsAndTruncateArrays)
{
	load("( (1 2 3), (4,5,6) (7 8 9) )\n");
	TQX_vector<vec3d> list;
	stuff_vec3d_list(list);
	ASSERT_EQ(list.size(), 3u);
	EXPECT_FLOAT_EQ(list[1].xyz.y, 5.0f);
	EXPECT_FLOAT_EQ(list[2].xyz.z, 9.0f);

	load("()\n");
	// The list still holds three vectors here, so empty parentheses must clear it and not just add
	// nothing.
	stuff_vec3d_list(list);
	EXPECT_TRUE(list.empty());

	keep_going();
	load("((1 1 1) (2 2 2) (3 3 3))\n");
	vec3d arr[2]{};
	// The return value counts the vectors stored, not those read: the third finds no room and is
	// dropped.
	EXPECT_EQ(stuff_vec3d_list(arr, 2), 2u);
	EXPECT_FLOAT_EQ(arr[1].xyz.x, 2.0f);
}
