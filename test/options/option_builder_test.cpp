/*
 * Checks what each OptionBuilder step adds to an option and how the finished option reads the
 * configuration store. Values are stored as raw JSON text and decoded when the option is read,
 * with the default standing in for text that does not fit the type. finish() also registers the
 * option with the one OptionsManager of the process. The tests therefore use distinct keys, and
 * those that need a clean manager remove their options again.
 */
#include <gtest/gtest.h>

#include "options/OptionBuilder.h"
#include "osapi/config_test_support.h"
#include "osapi/osregistry.h"

using namespace vt2_test;

namespace {

class Options : public UserFolderTest {
  protected:
	void SetUp() override
	{
		UserFolderTest::SetUp();
		os_init_registry_stuff(nullptr, nullptr);
	}
	void TearDown() override
	{
		// The registry is closed before the user folder it works on is torn down.
		os_deinit_registry_stuff();
		UserFolderTest::TearDown();
	}

	// Writes the text unchanged, so a test can store malformed JSON or a value of the wrong type.
	static void store(const char* section, const char* name, const char* text)
	{
		os_config_write_string(section, name, text, true);
	}
};

options::LocalizedText text(const char* t)
{
	return {t, -1};
}

} // namespace

TEST_F(Options, ValueIsStoredJsonOrDefault)
{
	const auto flag = options::OptionBuilder<bool>("Test.Flag", text("Flag"), text("A flag"))
	                      .category({"Test", 1})
	                      .default_val(true)
	                      .finish();
	const auto count = options::OptionBuilder<int>("Test.Count", TQX_string("Count"), TQX_string("A count"))
	                       .range(0, 100)
	                       .default_val(20)
	                       .finish();

	EXPECT_TRUE(flag->getValue());
	EXPECT_EQ(count->getValue(), 20);

	// Each text is stored for both options, and the row gives what each then reads. "75" is no
	// boolean, so the flag falls back to true. "2.5" is no integer, so the count falls back to 20
	// and is not cut to 2.
	const struct {
		const char* stored;
		bool flag;
		int count;
	} cases[] = {
	    {"false", false, 20}, {"true", true, 20}, {"75", true, 75}, {"1", true, 1},
	    {"2.5", true, 20},    {"abc", true, 20},  {"\"7\"", true, 20},
	};
	for (const auto& c : cases) {
		store("Test", "Flag", c.stored);
		store("Test", "Count", c.stored);
		EXPECT_EQ(flag->getValue(), c.flag) << c.stored;
		EXPECT_EQ(count->getValue(), c.count) << c.stored;
	}
	EXPECT_EQ(flag->getCategory(), "Test");
	EXPECT_EQ(flag->getTitle(), "Flag");
	EXPECT_EQ(count->getDescription(), "A count");
	// range() makes this a slider-like Range, while a bool is a Selection.
	EXPECT_EQ(count->getType(), options::OptionType::Range);
	EXPECT_EQ(flag->getType(), options::OptionType::Selection);
}

TEST_F(Options, KeySplitsAtFirstDot)
{
	const auto peak = options::OptionBuilder<float>("Graphics.HDR.Peak", text("Peak"), text("Peak")).default_val(
	    1.5f).finish();
	const auto bad =
	    options::OptionBuilder<int>("NoSection", TQX_string("Bad"), TQX_string("Bad")).default_val(3).finish();

	// Only the first dot separates: the section is "Graphics" and the name "HDR.Peak".
	store("Graphics", "HDR.Peak", "1");
	EXPECT_EQ(peak->getValue(), 1.5f); // an integer is not a real
	store("Graphics", "HDR.Peak", "2.0");
	EXPECT_EQ(peak->getValue(), 2.0f);

	// A key without a dot names no section. The option hides that behind its default, while asking
	// the manager directly throws, as it does for the empty section in ".x".
	EXPECT_EQ(bad->getValue(), 3);
	EXPECT_THROW(options::OptionsManager::instance()->getValueFromConfig("NoSection"), std::runtime_error);
	EXPECT_THROW(options::OptionsManager::instance()->getValueFromConfig(".x"), std::runtime_error);
	options::OptionsManager::instance()->removeOption(bad); // its invalid key would warn at every initial load
}

TEST_F(Options, FinishRegistersAndFirstKeyWins)
{
	// Plain titles: these options are destroyed after the test, so none may await translation.
	const auto first = options::OptionBuilder<int>("Test.Twice", TQX_string("One"), TQX_string("One")).finish();
	const auto second = options::OptionBuilder<int>("Test.Twice", TQX_string("Two"), TQX_string("Two")).finish();
	auto* manager = options::OptionsManager::instance();
	EXPECT_EQ(manager->getOptionByKey("Test.Twice"), first.get());
	EXPECT_EQ(manager->getOptionByKey("Test.Missing"), nullptr);
	// Both options remain in the list, although the key leads only to the first.
	size_t found = 0;
	for (const auto& opt : manager->getOptions()) {
		found += opt.get() == first.get() || opt.get() == second.get();
	}
	EXPECT_EQ(found, 2u);

	manager->removeOption(first);
	manager->removeOption(second); // no longer mapped: left alone
	EXPECT_EQ(manager->getOptionByKey("Test.Twice"), second.get());
}

TEST_F(Options, ListenersSeeInitialAndChangedValues)
{
	// Static: the options stay registered after the test, and later initial loads reach them.
	static int bound;
	static std::vector<std::pair<bool, bool>> calls;
	// Statics survive when the test is repeated in one process, so each run resets them.
	bound = 0;
	calls.clear();
	const auto bound_opt =
	    options::OptionBuilder<int>("Test.Bound", text("B"), text("B")).default_val(4).bind_to(&bound).finish();
	const auto listened = options::OptionBuilder<bool>("Test.Listened", text("L"), text("L"))
	                          .default_val(false)
	                          .change_listener([](bool value, bool initial) {
		                          calls.emplace_back(value, initial);
		                          // The result is handed back by valueChanged(): true for a
		                          // change, because initial is then false.
		                          return !initial;
	                          })
	                          .finish();
	store("Test", "Listened", "true");

	// Nothing is stored under this key, so the bound variable receives the default of 4.
	bound_opt->loadInitial();
	listened->loadInitial();
	EXPECT_EQ(bound, 4);
	ASSERT_EQ(calls.size(), 1u);
	// The first value comes from the store, not from the default of false, and the second marks it
	// as the initial load.
	EXPECT_EQ(calls[0], std::make_pair(true, true));

	options::json_ptr changed(json_false());
	EXPECT_TRUE(listened->valueChanged(changed.get()));
	EXPECT_EQ(calls.back(), std::make_pair(false, false));
	// A string is no boolean, so the change is refused before the listener runs and the call count
	// stays at 2.
	options::json_ptr wrong(json_string("x"));
	EXPECT_FALSE(listened->valueChanged(wrong.get()));
	EXPECT_EQ(calls.size(), 2u);

	// a later listener step replaces bind_to
	static int untouched;
	untouched = 9;
	const auto replaced = options::OptionBuilder<int>("Test.Replaced", text("R"), text("R"))
	                          .bind_to(&untouched)
	                          .change_listener([](int, bool) { return true; })
	                          .finish();
	replaced->loadInitial();
	EXPECT_EQ(untouched, 9);
}

TEST_F(Options, RangeAndValuesSteps)
{
	const auto level = options::OptionBuilder<int>("Test.Level", text("L"), text("L")).range(0, 4).finish();
	// Integer positions are cut, not rounded: 0.99 · 4 = 3.96 gives 3, and only 1.0 reaches the
	// upper end.
	EXPECT_EQ(level->getInterpolator()(0.5f), 2);
	EXPECT_EQ(level->getInterpolator()(0.99f), 3);
	EXPECT_EQ(level->getInterpolator()(1.0f), 4);
	EXPECT_FLOAT_EQ(level->getDeinterpolator()(2), 0.5f);
	EXPECT_EQ(level->getRangeValues(), std::make_pair(0.0f, 4.0f));

	// range() itself rejects a minimum above the maximum, so finish() is never reached and nothing
	// is registered.
	EXPECT_THROW(options::OptionBuilder<int>("Test.BadRange", text("x"), text("x")).range(5, 1),
	             os::dialogs::AssertException);

	// values() after range() turns the option into a Selection. The repeated 2 stays in the
	// enumeration, but its display text is the first one given.
	const auto picked = options::OptionBuilder<int>("Test.Picked", text("P"), text("P"))
	                        .range(0, 4)
	                        .values({{2, {"Two", -1}}, {1, {"One", -1}}, {2, {"Again", -1}}})
	                        .finish();
	EXPECT_EQ(picked->getType(), options::OptionType::Selection);
	EXPECT_EQ(picked->getValueEnumerator()(), (TQX_vector<int>{2, 1, 2}));
	EXPECT_EQ(picked->getDisplayFunc()(2), "Two");
	// 3 lies inside the earlier range but is not among the listed values, so it has no text.
	EXPECT_THROW(picked->getDisplayFunc()(3), std::runtime_error);
}
