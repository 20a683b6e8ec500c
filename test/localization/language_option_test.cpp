// The language as a user option, and how lcl_init weighs the command line, the option and the
// configuration store against each other.

#include <gtest/gtest.h>

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "options/OptionsManager.h"
#include "osapi/osregistry.h"
#include "parse/parselo.h"

namespace {

// The argument is an index into the language list. JSON_ENCODE_ANY is needed because index -1
// yields a bare null, which is neither an object nor an array.
std::string serialized(int index)
{
	const json_ptr value(LanguageOption->getSerializer()(index));
	return json_dump_string(value.get(), JSON_ENCODE_ANY | JSON_COMPACT);
}

// JSON_DECODE_ANY lets bare values such as 2 or null through the JSON reader, so that the option's
// own deserializer is what has to reject them.
int deserialized(const char* text)
{
	const json_ptr value(json_loads(text, JSON_DECODE_ANY, nullptr));
	return LanguageOption->getDeserializer()(value.get());
}

class LanguageOptionTest : public CFileTest {
  protected:
	options::OptionsManager* manager = options::OptionsManager::instance();

	void SetUp() override
	{
		CFileTest::SetUp();
		start();
		os_init_registry_stuff(nullptr, nullptr);
		// Drops any language state left by earlier tests, so that each lcl_init starts afresh.
		lcl_close();
	}
	void TearDown() override
	{
		lcl_close();
		// The manager is a single shared instance, so pending changes and overrides would
		// otherwise reach the next test.
		manager->discardChanges();
		manager->clearOverrides();
		Cmdline_lang.clear();
		Using_in_game_options = true;
		running_unittests = true;
		Cmdline_noninteractive = false;
		stop_parse();
		os_deinit_registry_stuff();
		CFileTest::TearDown();
	}

	static void store_option(const char* json) { os_config_write_string("Game", "Language", json, true); }
};

} // namespace

TEST_F(LanguageOptionTest, DeclaredAsARestartingSelection)
{
	ASSERT_EQ(manager->getOptionByKey("Game.Language"), LanguageOption.get());
	EXPECT_EQ(LanguageOption->getTitle(), "Select Language");
	EXPECT_EQ(LanguageOption->getDescription(), "The language to display");
	EXPECT_EQ(LanguageOption->getCategory(), "Game");
	EXPECT_TRUE(LanguageOption->getFlags()[options::OptionFlags::ForceMultiValueSelection]);
	EXPECT_EQ(LanguageOption->getDefaultValueFunc()(), 0);

	// The language list has to be set up before the valid values are asked for. Its order is
	// English, German, French, Polish, which is what the indices in these tests refer to.
	lcl_init(0);
	const auto values = LanguageOption->getValidValues();
	ASSERT_EQ(values.size(), 4u);
	EXPECT_EQ(values[1].display, "German");
	EXPECT_EQ(values[3].serialized, "{\"name\":\"Polish\",\"ext\":\"pl\"}");

	// a persisted change of language needs a restart
	LanguageOption->setValueDescription(values[2]);
	// Returns the options whose new value takes effect only after a restart.
	const auto restart = manager->persistChanges();
	ASSERT_EQ(restart.size(), 1u);
	EXPECT_EQ(restart[0], LanguageOption.get());
	EXPECT_EQ(LanguageOption->getValue(), 2);
}

TEST_F(LanguageOptionTest, ValuesAreStoredByNameAndFolder)
{
	lcl_init(0);
	EXPECT_EQ(serialized(2), "{\"name\":\"French\",\"ext\":\"fr\"}");
	EXPECT_EQ(serialized(0), "{\"name\":\"English\",\"ext\":\"\"}");
	EXPECT_EQ(serialized(-1), "null");

	EXPECT_EQ(deserialized("{\"name\":\"French\",\"ext\":\"fr\"}"), 2);
	// Letter case is ignored in both the name and the folder.
	EXPECT_EQ(deserialized("{\"name\":\"french\",\"ext\":\"FR\"}"), 2);
	// Both fields must fit the same language; "gr" belongs to German, so this pair matches
	// nothing.
	EXPECT_EQ(deserialized("{\"name\":\"French\",\"ext\":\"gr\"}"), -1);
	EXPECT_EQ(deserialized("{\"name\":\"Klingon\",\"ext\":\"kl\"}"), -1);
	// Data of the wrong shape throws, while a well-formed but unknown language above just gives
	// -1. The cases are a wrong type, a missing field and a field of the wrong type.
	for (const char* bad : {"2", "\"French\"", "{\"name\":\"French\"}", "{\"name\":3,\"ext\":\"fr\"}", "null"}) {
		EXPECT_THROW(deserialized(bad), json_exception) << bad;
	}
}

TEST_F(LanguageOptionTest, CommandLineOverridesTheStoredOption)
{
	store_option("{\"name\":\"Polish\",\"ext\":\"pl\"}");
	Cmdline_lang = "german";
	// Passing -1 leaves the choice to lcl_init. The command line's German, index 1, wins over the
	// stored Polish, index 3, and is matched despite its lower case.
	lcl_init(-1);
	EXPECT_EQ(Lcl_current_lang, 1);
	EXPECT_EQ(manager->getOverrideSource("Game.Language"), options::OverrideSource::CommandLine);
	EXPECT_EQ(manager->getOverrideReason("Game.Language"), TQX_string("-lang"));
	EXPECT_EQ(LanguageOption->getCurrentValueDescription().serialized, "{\"name\":\"German\",\"ext\":\"gr\"}");
}

TEST_F(LanguageOptionTest, ChoiceWithoutCommandLine)
{
	struct Case {
		const char* option;  // the stored option value, or null
		const char* legacy;  // "Language" of the section "Default", or null
		bool in_game_options;
		int expected;
	};
	// The option wins while in-game options are on, as in the first row. In the third row they are
	// off, so the same stored Polish is passed over for the legacy German. An unknown legacy name,
	// or no entry at all, ends at LCL_RETAIL_HYBRID.
	const Case cases[] = {
	    {"{\"name\":\"Polish\",\"ext\":\"pl\"}", "German", true, 3},
	    // a choice that no longer matches the list counts as none
	    {"{\"name\":\"Polish\",\"ext\":\"xx\"}", "German", true, 1},
	    {"{\"name\":\"Polish\",\"ext\":\"pl\"}", "German", false, 1},
	    {nullptr, "Klingon", false, LCL_RETAIL_HYBRID},
	    {nullptr, nullptr, true, LCL_RETAIL_HYBRID},
	};
	for (const auto& c : cases) {
		// Both settings are written in each round, null included, so that no row sees the values
		// of the one before.
		store_option(c.option);
		os_config_write_string(nullptr, "Language", c.legacy);
		Using_in_game_options = c.in_game_options;
		lcl_init(-1);
		EXPECT_EQ(Lcl_current_lang, c.expected) << (c.option ? c.option : "-") << " " << (c.legacy ? c.legacy : "-");
		// A language taken from stored settings is no override; that mark belongs to the command
		// line.
		EXPECT_FALSE(manager->isOverridden("Game.Language"));
	}
}

TEST_F(LanguageOptionTest, UnknownCommandLineLanguageIsIgnored)
{
	store_option("{\"name\":\"French\",\"ext\":\"fr\"}");
	Cmdline_lang = "Klingon";
	// With the unit test flag off and non-interactive mode on, the report goes to stderr, where
	// the test can capture it.
	running_unittests = false;
	Cmdline_noninteractive = true;
	testing::internal::CaptureStderr();
	lcl_init(-1);
	const std::string reports = testing::internal::GetCapturedStderr();
	EXPECT_NE(reports.find("Unrecognized -lang value \"Klingon\"; ignoring."), std::string::npos);
	// The bad argument does not end the search: the stored French is used next.
	EXPECT_EQ(Lcl_current_lang, 2);
	EXPECT_FALSE(manager->isOverridden("Game.Language"));
}

TEST_F(LanguageOptionTest, StaleStoredChoiceIsShownAsItsText)
{
	lcl_init(0);
	// The name exists but the folder does not fit it, so the stored text is valid JSON that
	// matches no language.
	store_option("{\"name\":\"German\",\"ext\":\"xx\"}");
	EXPECT_EQ(LanguageOption->getValue(), -1);
	running_unittests = false;
	Cmdline_noninteractive = true;
	testing::internal::CaptureStderr();
	const auto desc = LanguageOption->getCurrentValueDescription();
	// Ends the capture and discards the text, since just the returned description matters here.
	testing::internal::GetCapturedStderr();
	EXPECT_EQ(desc.serialized, "null");
	// With no language to name, the display text falls back to the serialized form, which is
	// "null" for index -1.
	EXPECT_EQ(desc.display, "null");
}
