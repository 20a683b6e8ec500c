/*
 * Checks how entries in the default settings tables reach registered options: which ones run an
 * option's parser, which lock the option and which are only logged. A test declares its options,
 * writes the table files and then calls read_tables(), because an entry can only address an option
 * that is already registered. The parsers append what they read to one global list, which makes
 * the order of entries and files visible. Options, flags and log are process-wide, so the teardown
 * puts them back for the next test.
 */
#include "cfile/cfile_fixture.h"
#include "options/default_settings_table.h"
#include "options/options_fixture.h"
#include "parse/parselo.h"

using options::OptionBuilder;

namespace {

// What the table's "+Value:" entries handed to the options' parsers, in order.
TQX_vector<int> Parsed;
// Every option made by declare() uses this one value as its default, so the last entry parsed
// decides it for all of them.
int Table_level = 1;

class DefaultSettings : public CFileTest {
  protected:
	options::OptionsManager* manager = options::OptionsManager::instance();
	TQX_vector<std::shared_ptr<const options::OptionBase>> created;
	bool log_open = false;

	void TearDown() override
	{
		for (const auto& opt : created) {
			unregister_option(opt);
		}
		// Only read_tables() opens the log, so a test that stopped earlier has none to close.
		if (log_open) {
			outwnd_close();
			outwnd_clear_log_history();
		}
		// read_tables() switches this off; left off, reports in later tests would no longer throw.
		running_unittests = true;
		Cmdline_noninteractive = false;
		Cmdline_noparseerrors = 0;
		Using_in_game_options = true;
		Parsed.clear();
		Table_level = 1;
		stop_parse();
		os_deinit_registry_stuff();
		CFileTest::TearDown();
	}

	// An int option whose table parser reads one integer.
	void declare(const char* key, bool retail = false)
	{
		flagset<options::OptionFlags> flags;
		if (retail) {
			flags.set(options::OptionFlags::RetailBuiltinOption);
		}
		created.push_back(OptionBuilder<int>(key, TQX_string(key), TQX_string(key))
		                      .default_func([]() { return Table_level; })
		                      .parser([]() {
			                      // Runs in the middle of the table read, so stuff_int() takes the
			                      // number at the current parse position, right after "+Value:".
			                      int value = 0;
			                      stuff_int(&value);
			                      Parsed.push_back(value);
			                      Table_level = value;
		                      })
		                      .flags(flags)
		                      .finish());
	}

	void table(const std::string& name, const std::string& text) { game_file("data/tables/" + name, text); }

	// Reads the tables the way a player's run does: reports log and return.
	void read_tables()
	{
		start();
		os_init_registry_stuff(nullptr, nullptr);
		running_unittests = false;
		Cmdline_noninteractive = true;
		load_filter_info();
		outwnd_init();
		log_open = true;
		// Drops the start-up messages, so the tests search only what the table read wrote.
		outwnd_clear_log_history();
		default_settings_init();
	}
};

} // namespace

TEST_F(DefaultSettings, BaseTableThenModularPartsSetDefaultsAndLock)
{
	declare("Table.Level");
	declare("Table.Locked");
	declare("Table.Other");
	declare("Table.Retail", true);
	// Without a parser this option cannot take a default from a table.
	created.push_back(OptionBuilder<int>("Table.NoParser", TQX_string("N"), TQX_string("N")).finish());

	// Besides plain entries this covers blanks after a key, the spelling "+Enforced", a key in the
	// wrong case, and an unknown key whose value is no integer. Reading must go on past each of
	// them.
	table("default_settings.tbl", "#DEFAULT SETTINGS\n"
	                              "$Option Key: Table.Level\n+Value: 3\n"
	                              "$Option Key: Table.Locked\t \n+Value: 7\n+Enforced\n"
	                              "$Option Key: table.level\n+Value: 9\n"
	                              "$Option Key: Table.Unknown\n+Value: ( 1 2 )\n+Enforce\n"
	                              "$Option Key: Table.Other\n+Value: 11\n+Enforce\n"
	                              "$Option Key: Table.NoParser\n+Value: 5\n+Enforce\n"
	                              "$Option Key: Table.Retail\n+Value: 4\n+Enforce\n"
	                              "#END\n");
	// A part without the opening section line is read as well.
	table("zz-defs.tbm", "$Option Key: Table.Level\n+Value: 6\n#END\n");
	table("empty-defs.tbm", "#DEFAULT SETTINGS\n#END\n");
	read_tables();

	// 9 and 5 are absent because the key in the wrong case matches nothing and Table.NoParser
	// cannot read. 4 is present: a retail option takes the default and only refuses the lock.
	EXPECT_EQ(Parsed, (TQX_vector<int>{3, 7, 11, 4, 6})); // base table first, then the part
	EXPECT_TRUE(manager->isOptionEnforced("Table.Locked"));
	EXPECT_TRUE(manager->isOptionEnforced("Table.Other"));
	EXPECT_FALSE(manager->isOptionEnforced("Table.Level"));
	EXPECT_FALSE(manager->isOptionEnforced("Table.NoParser"));
	EXPECT_FALSE(manager->isOptionEnforced("Table.Retail"));
	EXPECT_FALSE(manager->isOptionEnforced("Table.Unknown"));

	const std::string log = log_history_text();
	EXPECT_NE(log.find("Warning: table.level is not a valid option for the default_settings table!\n"),
	          std::string::npos);
	EXPECT_NE(log.find("Warning: Table.Unknown is not a valid option for the default_settings table!\n"),
	          std::string::npos);
	EXPECT_NE(log.find("Table.NoParser cannot set default values"), std::string::npos);
	EXPECT_NE(log.find("Table.Retail is a retail builtin option and cannot be enforced!"), std::string::npos);
	// Skipped entries are warnings, not parse failures.
	EXPECT_EQ(log.find("Unable to parse"), std::string::npos);

	// locked options drop out of the registry at the initial load
	manager->loadInitialValues();
	EXPECT_EQ(manager->getOptionByKey("Table.Locked"), nullptr);
	EXPECT_NE(manager->getOptionByKey("Table.Level"), nullptr);
}

TEST_F(DefaultSettings, ParseFailureKeepsWhatWasReadAndOtherFiles)
{
	declare("Table.Locked");
	declare("Table.Level");
	// The second entry lacks its "+Value:", so parsing fails after the first entry has already
	// taken effect.
	table("bad-defs.tbm", "$Option Key: Table.Locked\n+Value: 7\n+Enforce\n$Option Key: Table.Level\n#END\n");
	table("after-defs.tbm", "$Option Key: Table.Level\n+Value: 2\n#END\n");
	Cmdline_noparseerrors = 1;
	read_tables();

	EXPECT_TRUE(manager->isOptionEnforced("Table.Locked"));
	// bad-defs.tbm comes first, so the 2 also proves that its failure did not stop the next file.
	EXPECT_EQ(Parsed, (TQX_vector<int>{7, 2})); // the parts come in reverse name order
	EXPECT_NE(log_history_text().find("TABLES: Unable to parse 'bad-defs.tbm'!  Error message = "),
	          std::string::npos);
}

TEST_F(DefaultSettings, NotReadWithoutInGameOptions)
{
	declare("Table.Level");
	table("default_settings.tbl", "$Option Key: Table.Level\n+Value: 3\n+Enforce\n#END\n");
	table("more-defs.tbm", "$Option Key: Table.Level\n+Value: 4\n#END\n");
	// Switched off after the declarations, so the options exist and only the tables are ignored,
	// base file and part alike.
	Using_in_game_options = false;
	read_tables();
	EXPECT_TRUE(Parsed.empty());
	EXPECT_FALSE(manager->isOptionEnforced("Table.Level"));
}
