// The registry as start-up leaves it: every built-in hook, the fixed ids, and the hooks' part of
// "scripting.json" against the golden file (VT2_WRITE_REFERENCES=1 rewrites the golden).

#include <gtest/gtest.h>

#include "libs/jansson.h"
#include "osapi/dialogs.h"
#include "scripting/hook_api.h"
#include "scripting/scripting_doc.h"
#include "test_util.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// Unset, empty and "0" mean no; any other text means yes, so even "false" would rewrite the golden
// file.
bool writing_references()
{
	const char* v = getenv("VT2_WRITE_REFERENCES");
	return v != nullptr && *v != '\0' && strcmp(v, "0") != 0;
}

std::string read_file(const std::string& path)
{
	// Binary mode keeps line endings as stored, which the exact comparison needs. A file that
	// cannot be opened yields an empty string, and the golden test relies on that to detect a
	// missing file.
	std::ifstream in(path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

const std::string Golden = std::string(VT2_TEST_DATA_DIR) + "/hook_registry/scripting.json";

TEST(HookRegistry, HoldsEveryBuiltInHookWithTheFixedIds)
{
	const auto& hooks = scripting::getHooks();
	size_t overridable = 0;
	// Holds the names in lower case, so "On Frame" and "on frame" would collide and make insert
	// report false.
	std::set<std::string> lowered;
	for (const scripting::HookBase* hook : hooks) {
		overridable += hook->isOverridable() ? 1 : 0;
		std::string name = hook->getHookName();
		for (char& c : name) {
			// The cast to unsigned char is needed because tolower is undefined for negative char
			// values other than EOF.
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		}
		EXPECT_TRUE(lowered.insert(name).second) << "two hooks answer the table key of " << hook->getHookName();
		for (const auto& var : hook->getParameters()) {
			EXPECT_EQ(strchr(var.type, ','), nullptr) << hook->getHookName() << ": " << var.name;
		}
	}
	// Exact counts: adding or removing a built-in hook means changing this number, and the next
	// one too if the hook is overridable.
	EXPECT_EQ(hooks.size(), 95u);
	EXPECT_EQ(overridable, 28u);

	const char* fixed[] = {"On Frame", "On Splash Screen", "On HUD Draw", "On Game Init", "On Simulation"};
	for (int id = 0; id < 5; ++id) {
		// Counting the holders catches both faults: a missing id gives 0 and a shared one 2.
		int holders = 0;
		for (const scripting::HookBase* hook : hooks) {
			if (hook->getHookId() == id) {
				++holders;
				EXPECT_EQ(hook->getHookName(), fixed[id]) << id;
			}
		}
		EXPECT_EQ(holders, 1) << id;
	}
}

TEST(HookRegistry, DocumentationMatchesTheGoldenFile)
{
	// Ungrouped enumerations are warned about; they are no part of the hooks.
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	std::vector<std::string> reports;
	const auto doc = scripting::OutputDocumentation("Vantor2", scripting::doc_hook_actions(),
	                                                [&](const TQX_string& text) { reports.push_back(text); });
	os::dialogs::set_warning_recorder(nullptr);
	test::TempConfigFolder folder;
	scripting::output_json_doc(doc, "scripting.json");
	json_error_t error;
	json_ptr json(json_load_file("scripting.json", 0, &error));
	ASSERT_TRUE(json) << error.text;
	// Only the hooks: the libraries and classes of the same file change with every script type added.
	json_ptr hooks_only(json_object());
	// json_object_get lends its reference and json_object_set takes one of its own, so both
	// documents can be released independently. Without "actions" the new object stays empty and
	// cannot match a filled golden file.
	json_object_set(hooks_only.get(), "actions", json_object_get(json.get(), "actions"));
	// Sorted keys and a fixed indent make the text repeatable. The caller owns the returned
	// buffer, which is freed once copied.
	char* text = json_dumps(hooks_only.get(), JSON_INDENT(2) | JSON_SORT_KEYS);
	ASSERT_NE(text, nullptr);
	const std::string written = std::string(text) + "\n";
	free(text);

	// Ends as skipped, not passed, since nothing was compared.
	if (writing_references()) {
		std::ofstream(Golden, std::ios::binary) << written;
		GTEST_SKIP() << "wrote " << Golden;
	}
	const std::string golden = read_file(Golden);
	ASSERT_FALSE(golden.empty()) << Golden << " is missing; run with VT2_WRITE_REFERENCES=1";
	// Comparing inside EXPECT_TRUE keeps both long texts out of the failure output.
	EXPECT_TRUE(written == golden) << "the hooks' documentation differs from " << Golden
	                               << "; after a deliberate change run with VT2_WRITE_REFERENCES=1";
}

} // namespace
