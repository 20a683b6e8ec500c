#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "cmdline/launcher_export.h"
#include "options/OptionsManager.h"
#include "test_util.h"

namespace {

std::vector<std::string> split(const char* text)
{
	std::string buf(text);
	std::vector<char*> argv(buf.size() + 1);
	const int argc = parse_cmdline_string(buf.data(), argv.data());
	return {argv.begin(), argv.begin() + argc};
}

TEST(CmdlineSplit, QuotingRules)
{
	EXPECT_EQ(split("  -mod \"my mods\" -window"), (std::vector<std::string>{"-mod", "my mods", "-window"}));
	EXPECT_EQ(split("a\"b c\""), (std::vector<std::string>{"a\"b c"}));
	EXPECT_EQ(split("\"x y"), (std::vector<std::string>{"\"x", "y"}));
	EXPECT_EQ(split(" \t\n"), (std::vector<std::string>{}));
}

class Cmdline : public ::testing::Test {
  protected:
	void TearDown() override { reset_cmdline_parms(); }
	void gather(std::vector<std::string> args)
	{
		args.insert(args.begin(), "vt2");
		std::vector<char*> argv;
		for (auto& a : args) {
			argv.push_back(a.data());
		}
		os_init_cmdline(static_cast<int>(argv.size()), argv.data());
	}
	test::TempConfigFolder folder;
};

TEST_F(Cmdline, TableHasEveryOption)
{
	int count = 0;
	int kinds[4] = {};
	for (const char* name : {"-connect", "-threads", "-3dshockwave", "-controlconfig_tbl", "-get_flags"}) {
		EXPECT_NE(cmdline_find_parm(name), nullptr) << name;
	}
	for (cmdline_parm* p = cmdline_find_parm("-connect"); p->name != nullptr; p = p->next) {
		++count;
		++kinds[p->arg_type];
	}
	EXPECT_EQ(count, 169);
	EXPECT_EQ(kinds[AT_NONE], 129);
	EXPECT_EQ(kinds[AT_INT], 14);
	EXPECT_EQ(kinds[AT_FLOAT], 5);
	EXPECT_EQ(kinds[AT_STRING], 21);
	EXPECT_STREQ(cmdline_find_parm("-seed")->help, "UNKNOWN - FIXME!");
	EXPECT_STREQ(cmdline_find_parm("-nospec")->help, "Disable specular");
	EXPECT_STREQ(cmdline_find_parm("-fov")->help, "Vertical field-of-view factor");
}

TEST_F(Cmdline, UsageHidesDeprecatedSwitches)
{
	const TQX_string usage = cmdline_usage_text();
	EXPECT_NE(usage.find("Usage: vt2_open [options]\n"), std::string::npos);
	EXPECT_NE(usage.find("    [ -fov ]                    [ FLOAT ]   - Vertical field-of-view factor\n"), std::string::npos);
	EXPECT_NE(usage.find("    [ -window ]" + std::string(29, ' ') + "- Run in window\n"), std::string::npos);
	EXPECT_EQ(usage.find("-3dshockwave"), std::string::npos);
	EXPECT_NE(usage.find("[ -seed ]"), std::string::npos);
}

TEST_F(Cmdline, GatheringMatchesIgnoringCaseAndTakesOnlyNonSwitchValues)
{
	gather({"-WINDOW", "1", "-port", "7808", "-mod", "a", "-mod", "b"});
	EXPECT_TRUE(cmdline_find_parm("-window")->found());
	EXPECT_STREQ(cmdline_find_parm("-window")->args, "1");
	EXPECT_EQ(cmdline_find_parm("-port")->get_int(), 7808);
	EXPECT_STREQ(cmdline_find_parm("-mod")->args, "a,b");
}

TEST_F(Cmdline, ValueStartingWithDashIsReportedNotTaken)
{
	EXPECT_THROW(gather({"-fov", "-1"}), os::dialogs::DialogException);
	EXPECT_TRUE(cmdline_find_parm("-fov")->found());
	EXPECT_FALSE(cmdline_find_parm("-fov")->has_param());
	EXPECT_THROW(cmdline_find_parm("-fov")->get_float(), os::dialogs::ErrorException);
}

TEST_F(Cmdline, FileFirstLineComesBeforeArguments)
{
	std::filesystem::create_directories(folder.path() / "data");
	test::TempConfigFolder::write(folder.file("data/cmdline_vno.cfg"), "-mod \"my mods\" -window\n-nosound\n");
	gather({"-mod", "extra"});
	EXPECT_STREQ(cmdline_find_parm("-mod")->args, "my mods,extra");
	EXPECT_TRUE(cmdline_find_parm("-window")->found());
	EXPECT_FALSE(cmdline_find_parm("-nosound")->found());

	reset_cmdline_parms();
	gather({"-parse_cmdline_only"});
	EXPECT_FALSE(cmdline_find_parm("-window")->found());
}

TEST_F(Cmdline, TranslationRules)
{
	gather({"-gamename", std::string(40, 'g'), "-cap_object_update", "7", "-weaponspew", "ALL", "-vulkan", "-opengl",
	        "-threads", "0", "-mod", "a,b", "-nospec", "-password", "short"});
	ASSERT_TRUE(SetCmdlineParams());
	EXPECT_EQ(strlen(Cmdline_game_name), 31u);
	EXPECT_EQ(Cmdline_objupd, 3);
	EXPECT_EQ(Cmdline_spew_weapon_stats, WeaponSpewType::ALL);
	EXPECT_EQ(Cmdline_graphics_api, 3);
	EXPECT_EQ(Cmdline_multithreading, 0);
	EXPECT_EQ(Cmdline_spec, 0);
	ASSERT_NE(Cmdline_mod, nullptr);
	EXPECT_EQ(std::string(Cmdline_mod, 4), std::string("a\0b\0", 4));
	EXPECT_EQ(Cmdline_mod[4], '\0');
}

TEST_F(Cmdline, LongPasswordWarnsAndIsCut)
{
	gather({"-password", std::string(20, 'p')});
	EXPECT_THROW(SetCmdlineParams(), os::dialogs::WarningException);
	EXPECT_EQ(strlen(Cmdline_game_password), 15u);
}

TEST_F(Cmdline, InformationalModesEndTheRun)
{
	gather({"-joy_info"});
	EXPECT_FALSE(SetCmdlineParams());
}

TEST_F(Cmdline, GetFlagsWritesTheBinaryLauncherFile)
{
	gather({"-get_flags"});
	EXPECT_FALSE(SetCmdlineParams());
	std::ifstream in(folder.file("flags.lch"), std::ios::binary);
	const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ASSERT_EQ(data.size(), 33889u);
	EXPECT_EQ(data[33888], 15);
	EXPECT_EQ(data.substr(0, 12), std::string("\x20\0\0\0\x58\x01\0\0\x05\0\0\0", 12));
	EXPECT_EQ(data.substr(12, 6), "Custom");
	EXPECT_EQ(data.substr(172, 4), std::string("\x62\0\0\0", 4)); // 98 rows
	EXPECT_EQ(data.substr(176, 7), "-nospec");
}

TEST_F(Cmdline, ModFoldersResolveToTheirStoredCase)
{
	std::filesystem::create_directories(folder.path() / "MyMod" / "Sub");
	std::filesystem::create_directories(folder.path() / "plain");
	const struct {
		const char* given;
		const char* resolved;
	} cases[] = {{"plain", "plain"},        {"mymod", "MyMod"},        {"MYMOD/sub", "MyMod/Sub"},
	             {"mymod\\sub", "MyMod/Sub"}, {"mymod/missing", "MyMod/missing"}, {"absent", "absent"}};
	for (const auto& c : cases) {
		EXPECT_EQ(get_real_mod_path(c.given), c.resolved) << c.given;
	}

	char* list = new char[32]();
	strcpy(list, "mymod,,plain");
	size_t len = 0;
	handle_unix_modlist(&list, &len);
	EXPECT_STREQ(list, "MyMod,plain");
	EXPECT_EQ(len, 12u);
	delete[] list;

	gather({"-mod", "mymod/sub,plain"});
	ASSERT_TRUE(SetCmdlineParams());
	EXPECT_EQ(std::string(Cmdline_mod, 17), std::string("MyMod/Sub\0plain\0", 16) + '\0');
}

TEST_F(Cmdline, OptionSwitchesEnforceTheirOptions)
{
	gather({"-window", "-msaa", "4", "-no_deferred"});
	ASSERT_TRUE(SetCmdlineParams());
	auto* options = options::OptionsManager::instance();
	EXPECT_EQ(options->getOverrideReason("Graphics.WindowMode").value_or(""), "-window");
	EXPECT_EQ(options->getOverrideSource("Graphics.MSAASamples"), options::OverrideSource::CommandLine);
	EXPECT_EQ(options->getOverrideReason("Graphics.DeferredLighting").value_or(""), "-no_deferred");
	options->clearOverrides();
}

} // namespace
