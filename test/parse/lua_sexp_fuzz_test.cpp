// Seeded mutations of a valid "*-sexp.tbm" never crash or hang the table reader: each start of the
// registry reads what it can or stops through the engine's own reports.

#include "lua_sexp_fixture.h"

#include <memory>
#include <random>

#include "parse/sexp/LuaSEXP.h"

namespace {

using LuaSexpFuzzTest = LuaSexpTest;

std::string mutate(const std::string& text, std::mt19937& rng)
{
	std::string out = text;
	const int edits = 1 + static_cast<int>(rng() % 4);
	for (int e = 0; e < edits && !out.empty(); ++e) {
		const size_t at = rng() % out.size();
		switch (rng() % 4) {
		case 0:
			out.erase(at, 1 + rng() % 40);
			break;
		case 1:
			out.insert(at, out.substr(at, 1 + rng() % 60));
			break;
		case 2:
			out[at] = static_cast<char>(rng() % 256);
			break;
		default:
			out.insert(at, std::vector<const char*>{"$Repeat\n", "$Parameter:\n", "+Enum: ", "-7", "%s%n", "(",
			                                        "\n#End\n", "+Parent Parameter Index: 9\n"}[rng() % 8]);
			break;
		}
	}
	return out;
}

TEST_F(LuaSexpFuzzTest, MutatedTablesReadOrFailCleanly)
{
	const std::string valid =
		"#Lua Enums\n$Name: Colours\n+Enum: red\n+Enum: green\n#End\n"
		"#Lua SEXPs\n" +
		lua_operator("fuzz-op", "$Subcategory: Helpers\n$Minimum Arguments: 1\n$Maximum Arguments: 4\n$Return Type: number\n",
		             parameter("ship") + parameter("subsystem", "s", "+Parent Parameter Index: 1\n") +
		                 parameter("enum", "c", "+Enum Name: Colours\n+Enum: blue\n") + "$Repeat\n" +
		                 parameter("child_enum", "k", "+Suffix: _x\n")) +
		"#End\n#Lua AI\n$Operator: fuzz-ai\n$Description: Goes\n+HUD String: going\n"
		"$Target Parameter:\n+Description: t\n+Type: ship\n$Player Order:\n+General Order: true\n+Category: Moves\n"
		"+Display String: Go\n+Target Restrictions: Hostiles\n+Ship Restrictions: Any\n"
		"$Minimum Additional Arguments: 0\n$Maximum Additional Arguments: 1\n"
		"$Additional Parameter:\n+Description: n\n+Type: number\n#End\n";
	record_warnings();
	std::mt19937 rng(37);
	int registered = 0;
	for (int i = 0; i < 200; ++i) {
		table("test-sexp.tbm", i == 0 ? valid : mutate(valid, rng));
		stop();
		start();
		// The AI keeps modes by code for the whole run: queued operators take the first codes so
		// that these goals stay clear of the codes other tests register.
		for (int q = 0; q < 50; ++q) {
			sexp::add_dynamic_sexp(std::make_unique<sexp::LuaSEXP>("fuzz-pad-" + std::to_string(q)),
			                       sexp_oper_type::ACTION);
		}
		try {
			sexp::dynamic_sexp_init();
		} catch (const os::dialogs::DialogException&) {
			// A table error stops this read; the next start is afresh.
		}
		registered += sexp::operator_upper_bound() > First_available_operator_id + 50 ? 1 : 0;
		warnings.clear();
		restart_registry();
	}
	EXPECT_GT(registered, 1) << "the valid table and some mutations register operators";
}

} // namespace
