/*
 * Runs the bootstrap description loader on small JSON files and checks both the accepted result
 * and the wording of refusals. The loader keeps one global description, so the tests go through
 * refusal, which writes the file, loads it and returns the message, and then query that global
 * state. An accepted description stays active until the next load or until init is called with two
 * null pointers, which TearDown does.
 */
#include <gtest/gtest.h>

#include "cfile/data_fixtures.h"
#include "cfile/mod_bootstrap.h"

using namespace data_fixtures;

namespace {

class ModBootstrapTest : public ::testing::Test {
  protected:
	void TearDown() override { mod_bootstrap_init(nullptr, nullptr); }

	// The reason a description is refused, or "" when it is accepted.
	std::string refusal(const std::string& json, const char* launch = nullptr)
	{
		// The same file is overwritten on each call, and its path is absolute, as the loader
		// requires. On failure no description may remain, not even one that an earlier call had
		// loaded.
		const std::string path = m_dir.write("boot.json", json);
		try {
			mod_bootstrap_init(path.c_str(), launch);
		} catch (const std::exception& e) {
			EXPECT_EQ(mod_bootstrap_get(), nullptr);
			return e.what();
		}
		return "";
	}

	std::string game() const { return m_dir.path().string(); }

	TempFolder m_dir;
};

} // namespace

TEST_F(ModBootstrapTest, ValidDescriptions)
{
	std::filesystem::create_directories(m_dir.path() / "mods" / "main");
	std::filesystem::create_directories(m_dir.path() / "other");
	// Without a workfolder in the JSON, the launch folder passed as second argument takes its
	// place. The unknown key "extra" is ignored.
	ASSERT_EQ(refusal(R"({"version": 1, "roots": [], "extra": true})", game().c_str()), "");
	ASSERT_NE(mod_bootstrap_get(), nullptr);
	EXPECT_EQ(mod_bootstrap_get()->workfolder, game());
	EXPECT_TRUE(mod_bootstrap_get()->roots.empty());

	const std::string json = R"({"version": 1, "mod_id": "My-Mod_2.0", "workfolder": ")" + game() +
	                         R"(", "roots": ["mods/main", ")" + game() + R"(/other/"]})";
	ASSERT_EQ(refusal(json), "");
	const ModBootstrap* b = mod_bootstrap_get();
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(b->mod_id, "My-Mod_2.0");
	EXPECT_EQ(b->version, 1);
	// A relative root is joined to the workfolder, while an absolute one is kept as written,
	// including its trailing slash.
	EXPECT_EQ(b->roots, (TQX_vector<TQX_string>{game() + "/mods/main", game() + "/other/"}));

	EXPECT_TRUE(mod_bootstrap_contains_path(game()));
	EXPECT_TRUE(mod_bootstrap_contains_path(game() + "/mods/main/data/x.tbl"));
	EXPECT_TRUE(mod_bootstrap_contains_path(game() + "/other"));
	// This path begins with the same characters as the workfolder but is a different folder, so a
	// plain prefix comparison would wrongly accept it.
	EXPECT_FALSE(mod_bootstrap_contains_path(game() + "-sibling/file"));
	EXPECT_FALSE(mod_bootstrap_contains_path(""));
	mod_bootstrap_log();

	mod_bootstrap_init(nullptr, nullptr);
	EXPECT_EQ(mod_bootstrap_get(), nullptr);
	EXPECT_FALSE(mod_bootstrap_contains_path(game()));
}

TEST_F(ModBootstrapTest, RefusedDescriptions)
{
	const std::string work = R"("workfolder": ")" + game() + R"(", )";
	const struct {
		std::string json;
		std::string reason;
	} cases[] = {
		{R"({"version": 2, "roots": []})", "expected bootstrap version up to 1"},
		{R"({"roots": []})", "invalid bootstrap version: 0"},
		{R"([1])", "the top-level value must be a JSON object"},
		{R"({"version": 1, "roots": "mods"})", "roots must be an array of directory paths"},
		{"{" + work + R"("version": 1, "mod_id": "m", "roots": [""]})", "roots[0] must be a nonempty directory path"},
		{"{" + work + R"("version": 1, "mod_id": "m", "roots": [5]})", "roots[0] must be a nonempty directory path"},
		{R"({"version": 1, "mod_id": "a b", "roots": []})",
		 "mod_id contains characters that cannot be used in a settings filename"},
		{R"({"version": 1, "mod_id": "..", "roots": []})",
		 "mod_id contains characters that cannot be used in a settings filename"},
		{R"({"version": 1, "mod_id": 3, "roots": []})", "mod_id must be a string or null"},
		{R"({"version": 1, "roots": ["a"]})", "mod_id is required when roots contains mods"},
		{R"({"version": 1, "workfolder": 1, "roots": []})", "workfolder must be an absolute path or null"},
		{R"({"version": 1, "workfolder": "rel/dir", "roots": []})",
		 "workfolder requires a fully qualified path: rel/dir"},
		{"{" + work + R"("version": 1, "mod_id": "m", "roots": ["missing"]})",
		 "roots[0] cannot be opened as a directory: " + game() + "/missing (No such file or directory)"},
		{"{" + work + R"("version": 1, "mod_id": "m", "roots": [")" + std::string(300, 'x') + R"("]})",
		 "roots[0] cannot be opened"},
	};
	// Only the beginning of the message is compared, as long as the expected reason, so further
	// detail may follow. An accepted description yields an empty string and fails the comparison.
	for (const auto& c : cases) {
		EXPECT_EQ(refusal(c.json).substr(0, c.reason.size()), c.reason) << c.json;
	}
	// A repeated key has to be refused too, although many JSON parsers let the last value win.
	EXPECT_NE(refusal(R"({"version": 1, "version": 1, "roots": []})").find("(1:"), std::string::npos);

	// A name of 250 characters still fits the usual limit of 255 for one path component, so the
	// folder can be created and the refusal comes from CFILE's own limit.
	const std::string long_root = std::string(250, 'd');
	std::filesystem::create_directories(m_dir.path() / long_root);
	EXPECT_EQ(refusal("{" + work + R"("version": 1, "mod_id": "m", "roots": [")" + long_root + R"("]})")
	              .find("roots[0] exceeds CFILE's path limit: "),
	          0u);

	// Called directly because refusal would always pass an absolute path.
	try {
		mod_bootstrap_init("relative/boot.json", nullptr);
		FAIL();
	} catch (const std::runtime_error& e) {
		EXPECT_STREQ(e.what(), "-bootstrap requires an absolute path");
	}
	EXPECT_TRUE(mod_bootstrap_init_from_cmdline(nullptr)); // no -bootstrap given
	EXPECT_EQ(mod_bootstrap_get(), nullptr);
}
