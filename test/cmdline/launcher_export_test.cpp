/*
 * Checks what the command line code tells a launcher about the switches it knows, and the helpers
 * that replay a command line or resolve mod folders. Tests parse an argument list or call an
 * export function directly, then read the result back: the binary form from flags.lch in a
 * temporary folder, the JSON form from a fake Java environment that keeps the text. The fixture
 * installs that environment before a test and afterwards removes it and clears the parsed options,
 * because both are global state. A test that parses several command lines clears the options
 * itself in between.
 */
#include <gtest/gtest.h>

#include <jansson.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "cmdline/launcher_export.h"
#include "osapi/android_bridge.h"
#include "osapi/dialogs.h"
#include "test_util.h"

namespace {

// Keeps the text handed to the hosting activity.
class FlagsSink : public os::android::JavaEnvironment {
  public:
	std::string json;
	int calls = 0;
	// The probes describe an environment with no pending exception and with the activity, its
	// class and every method asked for present, so a caller that checks first goes on to make its
	// call.
	bool exceptionPending() override { return false; }
	void describeAndClearException() override {}
	bool pushLocalFrame(int) override { return true; }
	void popLocalFrame() override {}
	bool hasActivity() override { return true; }
	bool hasActivityClass() override { return true; }
	bool hasStaticMethod(const char*, const char*) override { return true; }
	bool newString(const char*) override { return true; }
	void callVoid(const char*) override {}
	void callVoidWithString(const char* name, const char* text) override
	{
		EXPECT_STREQ(name, "setFlagsJson");
		json = text;
		++calls;
	}
	void callVoidWithFloat(const char*, float) override {}
	bool callString(const char*, TQX_string*) override { return false; }
};

class LauncherExport : public ::testing::Test {
  protected:
	test::TempConfigFolder folder;
	FlagsSink sink;
	void SetUp() override { os::android::set_java_environment_for_tests(&sink); }
	void TearDown() override
	{
		os::android::set_java_environment_for_tests(nullptr);
		reset_cmdline_parms();
	}
	// The pointers lead into the strings of args, which must outlive the result and stay
	// unchanged. No closing null pointer is added, so the count is the only bound.
	static std::vector<char*> argv_of(std::vector<std::string>& args)
	{
		std::vector<char*> argv;
		for (auto& a : args) {
			argv.push_back(a.data());
		}
		return argv;
	}
	void gather(std::vector<std::string> args)
	{
		// The program name takes slot 0. It goes in before the pointers are taken, because
		// inserting moves the strings and could leave those pointers dangling.
		args.insert(args.begin(), "vt2");
		auto argv = argv_of(args);
		os_parse_parms(static_cast<int>(argv.size()), argv.data());
	}
	std::vector<std::string> answer_keys()
	{
		std::vector<std::string> keys;
		json_error_t error;
		json_t* root = json_loads(sink.json.c_str(), 0, &error);
		EXPECT_NE(root, nullptr) << error.text;
		if (root == nullptr) {
			return keys;
		}
		// Jansson keeps insertion order only through its iteration keys.
		const char* key;
		json_t* value;
		json_object_foreach(root, key, value) { keys.emplace_back(key); }
		json_decref(root);
		return keys;
	}
	// Finds the first place where the quoted key is followed by a colon, at any nesting depth. The
	// opening quote keeps "flags" from matching inside "easy_flags".
	static size_t key_offset(const std::string& text, const std::string& key)
	{
		return text.find("\"" + key + "\":");
	}
};

// The file is a 12-byte header, five 32-byte names, a row count, 98 rows of 344 bytes and one last
// byte: 12 + 160 + 4 + 33712 + 1 = 33889.
TEST_F(LauncherExport, BinaryFileLayout)
{
	gather({"-get_flags"});
	write_flags();
	const std::string data = test::TempConfigFolder::read(folder.file("flags.lch"));
	ASSERT_EQ(data.size(), 33889u);
	// Copies the bytes out because the buffer promises no alignment for an int. The value is read
	// in the host's byte order.
	auto int_at = [&data](size_t offset) {
		int32_t v;
		memcpy(&v, data.data() + offset, sizeof(v));
		return v;
	};
	EXPECT_EQ(int_at(0), 32);
	EXPECT_EQ(int_at(4), 344);
	EXPECT_EQ(int_at(8), 5);
	EXPECT_STREQ(data.data() + 12, "Custom");
	EXPECT_STREQ(data.data() + 12 + 32 * 4, "High memory usage features off");
	EXPECT_EQ(int_at(172), 98);
	EXPECT_EQ(static_cast<unsigned char>(data[33888]), 15);

	// First row: -nospec, vno_only, on 18, off 12, Graphics, with its reference address.
	const char* row = data.data() + 176;
	EXPECT_STREQ(row, "-nospec");
	EXPECT_STREQ(row + 20, "Disable specular");
	// The one-byte flag is followed by three bytes that must be zero, which brings the next
	// integer to offset 64.
	EXPECT_EQ(row[60], 1);
	EXPECT_EQ(row[61] | row[62] | row[63], 0);
	EXPECT_EQ(int_at(176 + 64), 18);
	EXPECT_EQ(int_at(176 + 68), 12);
	EXPECT_STREQ(row + 72, "Graphics");
	EXPECT_TRUE(std::string(row + 88).ends_with("/wiki/index.php/Command-Line_Reference#-nospec"));
}

TEST_F(LauncherExport, WebAddressesFollowTheSwitchExceptTheLuaStub)
{
	for (size_t i = 0; i < Num_exe_params; ++i) {
		const Flag row = launcher_flag_row(i);
		const std::string expected = std::string("#") + (std::string(row.name) == "-output_script_lua"
		                                                      ? "-output_script_luastub"
		                                                      : row.name);
		EXPECT_TRUE(std::string(row.web_url).ends_with(expected)) << row.web_url;
	}
}

TEST_F(LauncherExport, BinaryFileThatCannotBeCreatedIsReported)
{
	// A directory already holding the file's name makes opening it for writing fail.
	std::filesystem::create_directory(folder.file("flags.lch"));
	gather({"-get_flags"});
	EXPECT_THROW(write_flags(), os::dialogs::WarningException);
}

// Without a word after the switch the type is binary. The words are matched with case: JSON_V2 is
// unknown, so it prints the message and falls back to version 1.
TEST_F(LauncherExport, OutputTypes)
{
	struct Case {
		std::vector<std::string> args;
		flag_output_type type;
		bool unsupported;
	};
	const Case cases[] = {
	    {{"-get_flags"}, flag_output_type::Binary, false},
	    {{"-get_flags", "binary"}, flag_output_type::Binary, false},
	    {{"-get_flags", "json_v1"}, flag_output_type::Json_V1, false},
	    {{"-get_flags", "json_v2"}, flag_output_type::Json_V2, false},
	    {{"-get_flags", "JSON_V2"}, flag_output_type::Json_V1, true},
	};
	for (const Case& c : cases) {
		gather(c.args);
		testing::internal::CaptureStdout();
		EXPECT_EQ(get_flags_output_type(), c.type) << c.args.back();
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(out, c.unsupported ? "OUTPUT TYPE NOT SUPPORTED!\n" : "") << c.args.back();
		// Drops the switch before the next case. After the last one no -get_flags is left, which
		// is what makes the final call assert.
		reset_cmdline_parms();
	}
	EXPECT_THROW(get_flags_output_type(), os::dialogs::AssertException);
}

// Version 2 answers with five keys. Version 1 puts caps, voices, displays, openal and joysticks
// between flags and pref_path.
TEST_F(LauncherExport, JsonAnswersHaveTheirKeysInOrder)
{
	ASSERT_TRUE(write_flags_json(flag_output_type::Json_V2));
	const std::vector<std::string> v2 = {"version", "easy_flags", "flags", "pref_path", "bootstrap_version"};
	EXPECT_EQ(answer_keys(), v2);
	// Insertion order is kept in the text itself, not only in the parsed object.
	size_t last = 0;
	for (const std::string& key : v2) {
		const size_t at = key_offset(sink.json, key);
		ASSERT_NE(at, std::string::npos) << key;
		EXPECT_GE(at, last) << key;
		last = at;
	}

	ASSERT_TRUE(write_flags_json(flag_output_type::Json_V1));
	EXPECT_EQ(answer_keys(), (std::vector<std::string>{"version", "easy_flags", "flags", "caps", "voices", "displays",
	                                                  "openal", "joysticks", "pref_path", "bootstrap_version"}));
	EXPECT_EQ(sink.calls, 2);
}

TEST_F(LauncherExport, JsonContent)
{
	ASSERT_TRUE(write_flags_json(flag_output_type::Json_V2));
	json_error_t error;
	json_t* root = json_loads(sink.json.c_str(), 0, &error);
	ASSERT_NE(root, nullptr);
	// Lookups return borrowed references, so the single decref of root at the end is enough. A
	// missing key shows as a failed comparison, because the value readers accept null.
	json_t* version = json_object_get(root, "version");
	EXPECT_EQ(json_integer_value(json_object_get(version, "major")), 26);
	EXPECT_EQ(json_integer_value(json_object_get(version, "minor")), 2);
	EXPECT_EQ(json_integer_value(json_object_get(version, "build")), 4);
	EXPECT_TRUE(json_is_true(json_object_get(version, "has_revision")));
	EXPECT_STREQ(json_string_value(json_object_get(version, "full")), "26.2.4.0");
	EXPECT_EQ(json_array_size(json_object_get(root, "easy_flags")), 5u);
	json_t* flags = json_object_get(root, "flags");
	ASSERT_EQ(json_array_size(flags), 98u);
	json_t* fps = json_array_get(flags, 15);
	EXPECT_STREQ(json_string_value(json_object_get(fps, "name")), "-fps");
	EXPECT_TRUE(json_is_false(json_object_get(fps, "vno_only")));
	EXPECT_EQ(json_integer_value(json_object_get(fps, "off_flags")), 2);
	EXPECT_STREQ(json_string_value(json_object_get(fps, "type")), "HUD");
	EXPECT_EQ(json_integer_value(json_object_get(root, "bootstrap_version")), 1);
	EXPECT_NE(sink.json.find("\n    \"version\""), std::string::npos) << "indented by four";
	json_decref(root);
}

// An empty optional means that the arguments are not a version 2 request; 0 means that the request
// was answered.
TEST_F(LauncherExport, EarlyVersion2Entry)
{
	auto run = [](std::vector<std::string> args) {
		auto argv = argv_of(args);
		return cmdline_handle_get_flags_json_v2(static_cast<int>(argv.size()), argv.data());
	};
	EXPECT_EQ(run({"vt2", "-get_flags"}), std::nullopt) << "fewer than three arguments";
	EXPECT_EQ(run({"vt2", "-window", "-fps"}), std::nullopt);

	EXPECT_EQ(run({"vt2", "-GET_FLAGS", "json_v1"}), std::nullopt);
	EXPECT_EQ(sink.calls, 0);
	EXPECT_FALSE(cmdline_find_parm("-get_flags")->found()) << "options are cleared again";

	// Set to false first to prove that an answered request turns it on, and set back at the end
	// because the fixture does not restore it.
	Cmdline_noninteractive = false;
	EXPECT_EQ(run({"vt2", "-get_flags", "json_v2"}), std::optional<int>(0));
	EXPECT_EQ(sink.calls, 1);
	EXPECT_TRUE(Cmdline_noninteractive);
	Cmdline_noninteractive = false;
}

// Each path part that matches a directory takes the spelling on disk, and a backslash becomes a
// slash. A part without a match stays as given, so MyMod/Missing becomes mymod/Missing. A plain
// file does not count as a match.
TEST_F(LauncherExport, ModPathsResolveIgnoringCase)
{
	std::filesystem::create_directories(folder.file("mymod/sub"));
	std::filesystem::create_directories(folder.file("Other"));
	test::TempConfigFolder::write(folder.file("plainfile"), "x");
	const std::pair<const char*, const char*> cases[] = {
	    {"MyMod", "mymod"},
	    {"MyMod/Sub", "mymod/sub"},
	    {"MyMod\\SUB", "mymod/sub"},
	    {"mymod", "mymod"},
	    {"Nowhere/Sub", "Nowhere/Sub"},
	    {"MyMod/Missing", "mymod/Missing"},
	    {"PLAINFILE", "PLAINFILE"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(get_real_mod_path(c.first), c.second) << c.first;
	}
}

TEST_F(LauncherExport, ModListIsResolvedNameByName)
{
	std::filesystem::create_directories(folder.file("mymod"));
	std::filesystem::create_directories(folder.file("Base"));
	auto resolve = [](const char* text, size_t* len) {
		char* list = new char[strlen(text) + 1];
		strcpy(list, text);
		// The function gets the address of the pointer and may put another buffer there, so
		// whatever pointer it leaves is the one read and freed with delete[].
		handle_unix_modlist(&list, len);
		std::string out(list);
		delete[] list;
		return out;
	};
	size_t len = 99;
	EXPECT_EQ(resolve("MyMod,base", &len), "mymod,Base");
	// Ten characters of text give 11, while a list without names gives 0.
	EXPECT_EQ(len, 11u);
	EXPECT_EQ(resolve(",", &len), "");
	EXPECT_EQ(len, 0u);
	EXPECT_EQ(resolve("MYMOD,,other", &len), "mymod,other");
}

TEST_F(LauncherExport, ReplayText)
{
	EXPECT_EQ(cmdline_build_string(), "");
	EXPECT_TRUE(cmdline_build_args().empty());

	gather({"-bootstrap", "p"});
	EXPECT_EQ(cmdline_build_string(), " -bootstrap \"p\"");
	EXPECT_EQ(cmdline_build_args(), (TQX_vector<TQX_string>{"-bootstrap", "p"}));
	reset_cmdline_parms();

	// Options come in the order the command line declares them, whatever order they were given in.
	gather({"-window", "-fps", "-bootstrap", "p"});
	const TQX_vector<TQX_string> args = cmdline_build_args();
	ASSERT_EQ(args.size(), 4u);
	TQX_string expected;
	// Builds the text from the list, so the test ties both forms to the same order without
	// spelling that order out.
	for (const TQX_string& arg : args) {
		expected += " " + (arg == "p" ? TQX_string("\"p\"") : arg);
	}
	EXPECT_EQ(cmdline_build_string(), expected);
}

// The text shows eight asterisks in place of the password, whereas the list keeps the real value
// because a restart has to pass it on.
TEST_F(LauncherExport, GamePasswordIsMaskedInTextButKeptForRestart)
{
	gather({"-password", "hunter2", "-window"});
	const TQX_string text = cmdline_build_string();
	EXPECT_EQ(text.find("hunter2"), TQX_string::npos);
	EXPECT_NE(text.find("-password ********"), TQX_string::npos);
	const TQX_vector<TQX_string> args = cmdline_build_args();
	EXPECT_NE(std::find(args.begin(), args.end(), "hunter2"), args.end());
}

} // namespace
