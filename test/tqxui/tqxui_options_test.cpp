// The Options library's credentials and server address file over a temporary user folder.

#include "tqxui/tqxui_fixture.h"

#include "network/multi_kvn.h"
#include "osapi/osregistry.h"
#include "scripting/api/libs/options.h"
#include "scripting/api/libs/ui.h"

#include <fstream>
#include <sstream>

namespace tqxui_test {
namespace {

// Drives the options and web address functions mostly from Lua, as a script would, and checks the
// result wherever it should appear: read back in Lua, in the engine's global buffers, in the
// stored configuration and in the files of the temporary folder. The fixture opens the file system
// and clears the script state but does not start the document UI. The credentials live in global
// buffers that outlast a test, so they are emptied before and after each one.
class OptionsLibrary : public TqxuiTest {
  protected:
	void SetUp() override
	{
		TqxuiTest::SetUp();
		open_files();
		Script_system.Clear();
		Multi_tracker_login[0] = Multi_tracker_passwd[0] = Multi_tracker_squad_name[0] = '\0';
	}
	void TearDown() override
	{
		Multi_tracker_login[0] = Multi_tracker_passwd[0] = Multi_tracker_squad_name[0] = '\0';
		TqxuiTest::TearDown();
	}
	// Every file under the user folder whose bytes hold the text.
	std::vector<std::string> files_holding(const std::string& text) const
	{
		// Walks the whole folder rather than one known file, so a text written to an unexpected
		// place is found too. An empty text would match every file.
		std::vector<std::string> found;
		for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
			if (!entry.is_regular_file())
				continue;
			std::ifstream in(entry.path(), std::ios::binary);
			std::stringstream bytes;
			bytes << in.rdbuf();
			if (bytes.str().find(text) != std::string::npos)
				found.push_back(entry.path().string());
		}
		return found;
	}
};

TEST_F(OptionsLibrary, PasswordIsStoredSealedAndNeverReadBack)
{
	// A script sees only whether a password is set: false for an empty buffer, true otherwise.
	EXPECT_EQ(lua_string("tostring(opt.MultiPassword)"), "false");
	ASSERT_TRUE(lua("opt.MultiPassword = 's3cret'"));
	EXPECT_EQ(lua_string("tostring(opt.MultiPassword)"), "true");
	EXPECT_STREQ(Multi_tracker_passwd, "s3cret");
	EXPECT_TRUE(files_holding("s3cret").empty());
	const char* stored = os_config_read_string("KVN", "Password", nullptr);
	// A null means no value is stored under that key, and then there is nothing to compare.
	if (stored != nullptr) {
		EXPECT_EQ(std::string(stored).find("s3cret"), std::string::npos);
	}
	ASSERT_TRUE(lua("opt.MultiPassword = ''"));
	EXPECT_EQ(lua_string("tostring(opt.MultiPassword)"), "false");
}

TEST_F(OptionsLibrary, CredentialsLongerThanTheirBufferAreRefused)
{
	// 100 characters is the longest value accepted, and it is kept whole in the buffer and in the
	// configuration.
	const std::string hundred(100, 'a');
	ASSERT_TRUE(lua("opt.MultiLogin = '" + hundred + "'"));
	EXPECT_EQ(lua_string("opt.MultiLogin"), hundred);
	EXPECT_EQ(std::string(os_config_read_string("KVN", "Login", "")), hundred);
	// The result is ignored because the refusal is checked through the recorded script errors. The
	// old value must stay complete; a too long one is not cut to fit.
	lua("opt.MultiLogin = '" + hundred + "b'");
	EXPECT_EQ(lua_string("opt.MultiLogin"), hundred) << "101 characters change nothing";
	EXPECT_EQ(script_errors("longer than 100 characters"), 1);
	// Built at run time, so that the chunk text reported with the error does not hold it.
	lua("opt.MultiPassword = string.rep('a', 100) .. 'p' .. 'w'");
	// The error list is not cleared in between, so this is the running total of both refusals.
	EXPECT_EQ(script_errors("longer than 100 characters"), 2);
	EXPECT_TRUE(files_holding(hundred + "pw").empty());
	for (const auto& e : lua_errors)
		EXPECT_EQ(e.find(hundred + "pw"), std::string::npos) << "the password is never shown: " << e;
	// Names each offending file, which the check above cannot do.
	for (const auto& f : files_holding(hundred + "pw"))
		ADD_FAILURE() << f;
	ASSERT_TRUE(lua("opt.MultiSquad = 'Wing'"));
	EXPECT_EQ(lua_string("opt.MultiSquad"), "Wing");
	EXPECT_EQ(std::string(os_config_read_string("KVN", "SquadName", "")), "Wing");
}

TEST_F(OptionsLibrary, AddressFileKeepsValidAddressesOnly)
{
	std::string text;
	for (int i = 0; i < 120; ++i)
		text += "10.0.0." + std::to_string(i) + "\n";
	write("data/tcp.cfg", "not an address\n\n" + text);
	EXPECT_EQ(lua_string("tostring(#opt.readIPAddressTable())"), "99");
	EXPECT_EQ(lua_string("opt.readIPAddressTable()[1]"), "10.0.0.0");

	// One value that is not a string cancels the whole write, including the good address before
	// it.
	EXPECT_EQ(lua_string("tostring(opt.writeIPAddressTable({'1.2.3.4', 5}))"), "false");
	EXPECT_EQ(script_errors("Table with strings to be written contained non-string values! Aborting..."), 1);
	EXPECT_EQ(lua_string("tostring(#opt.readIPAddressTable())"), "99") << "the file is untouched";

	// A string that is no address is merely left out and the call still succeeds. A port is
	// allowed, and the new list replaces the old file, one address to a line.
	EXPECT_EQ(lua_string("tostring(opt.writeIPAddressTable({'1.2.3.4', 'bad one', '5.6.7.8:7808'}))"), "true");
	EXPECT_EQ(test::TempConfigFolder::read(folder.file("data/tcp.cfg")), "1.2.3.4\n5.6.7.8:7808\n");
}

TEST_F(OptionsLibrary, WebAddressesOpenOnlyForHttpAndNotTwiceAtOnce)
{
	std::vector<std::string> opened;
	scripting::api::ui_set_url_launcher([&](const char* url) { return opened.emplace_back(url), true; });
	// Refused here are other schemes, an empty text and an http address with a single slash.
	for (const char* url : {"javascript:alert(1)", "http:/x", "file:///etc/passwd", "", "ftp://a"})
		scripting::api::ui_launch_url(url);
	EXPECT_TRUE(opened.empty());
	// The scheme is matched without regard to case, and the address is handed over as written.
	ASSERT_TRUE(lua("ui.launchURL('HTTPS://example.org/a')"));
	ASSERT_TRUE(lua("ui.launchURL('http://example.org/b')"));
	EXPECT_EQ(opened, std::vector<std::string>{"HTTPS://example.org/a"}) << "within 750 ms of the last launch";
	// The launcher refers to the local vector, so it is removed before that goes out of scope.
	scripting::api::ui_set_url_launcher(nullptr);
}

} // namespace
} // namespace tqxui_test
