/*
 * Checks how an option moves between typed values, the JSON text in the store and the text shown
 * to the player. Most tests build an option, write raw text into the store and read it back
 * through the option's own methods. An edit is checked when it is made, takes precedence over the
 * stored value from then on, and reaches the store only when it is persisted. The later tests
 * cover listeners, display order, table parsers and the delayed translation of titles, which also
 * depends on the global string table.
 */
#include <cstdlib>
#include <cstring>

#include "localization/localize.h"
#include "options/options_fixture.h"

using options::OptionBuilder;
using options::ValueDescription;

namespace {

// Value types of their own, so each test sees the once-per-type display warning afresh.
enum class Mode { Off = 0, Low = 1, High = 2 };
enum class Shown { A = 0, B = 1 };
// NUM_VALUES comes after the real flags, so its value is their count, 2.
enum class Bits { First = 0, Second = 1, NUM_VALUES };

using Model = OptionsTest;

// Gives the builder a finished string in place of a LocalizedText, so the title has no string id
// and is not translated.
TQX_string plain(const char* text)
{
	return text;
}

} // namespace

TEST_F(Model, BuiltInCodecsReadOnlyTheirOwnShape)
{
	const auto mode = keep(OptionBuilder<Mode>("Model.Mode", plain("M"), plain("M")).default_val(Mode::Low).finish());
	const auto bits = keep(OptionBuilder<flagset<Bits>>("Model.Bits", plain("B"), plain("B")).finish());
	const auto name =
	    keep(OptionBuilder<TQX_string>("Model.Name", plain("N"), plain("N")).default_val("none").finish());

	store("Model", "Mode", "2");
	// A flag set is stored as a bit mask: 3 = 1 + 2 sets First and Second.
	store("Model", "Bits", "3");
	store("Model", "Name", "\"pilot\"");
	EXPECT_EQ(mode->getValue(), Mode::High);
	EXPECT_TRUE(bits->getValue()[Bits::First] && bits->getValue()[Bits::Second]);
	EXPECT_EQ(name->getValue(), "pilot");

	// an enumerator value unknown to the type is passed on unchecked
	store("Model", "Mode", "7");
	EXPECT_EQ(static_cast<int>(mode->getValue()), 7);

	// None of these is a JSON integer: 1.0 is a real and "2" with quotes is a string. The quoted
	// text is valid for the string option alone, which is why Name then reads 2 while the others
	// fall back.
	for (const char* wrong : {"true", "1.0", "\"2\"", "abc"}) {
		store("Model", "Mode", wrong);
		store("Model", "Bits", wrong);
		store("Model", "Name", wrong);
		EXPECT_EQ(mode->getValue(), Mode::Low) << wrong;
		// No default was given for the flags, so the fallback is the empty set.
		EXPECT_EQ(bits->getValue().to_u64(), 0u) << wrong;
		EXPECT_EQ(name->getValue(), wrong[0] == '"' ? "2" : "none") << wrong;
	}
	EXPECT_EQ(mode->getType(), options::OptionType::Selection);
	EXPECT_EQ(name->getType(), options::OptionType::Selection);
}

TEST_F(Model, DescriptionsCarryCompactAsciiJson)
{
	// Without default_val() the option starts from 0.0.
	const auto ratio = keep(OptionBuilder<float>("Model.Ratio", plain("R"), plain("R")).range(0.0f, 1.0f).finish());
	const auto name = keep(OptionBuilder<TQX_string>("Model.Text", plain("T"), plain("T")).finish());
	const auto flag = keep(OptionBuilder<bool>("Model.Flag", plain("F"), plain("F")).finish());

	// nothing stored: the default
	EXPECT_EQ(ratio->getCurrentValueDescription(), ValueDescription("0.0", "0.0"));
	EXPECT_EQ(ratio->getCurrentValueDescription().display, "0.0");

	const auto half = ratio->getValueFromRange(0.5f);
	EXPECT_EQ(half.display, "0.5");
	EXPECT_EQ(half.serialized, "0.5");

	// Once C++ has read the literal, the store holds JSON with an escaped é and two escaped
	// quotes. Decoding and encoding it again keeps the text but writes the hex digits in upper
	// case.
	store("Model", "Text", "\"caf\\u00e9 \\\"x\\\"\"");
	const auto text = name->getCurrentValueDescription();
	EXPECT_EQ(text.serialized, "\"caf\\u00E9 \\\"x\\\"\""); // no display function: both are the JSON
	EXPECT_EQ(text.display, text.serialized);

	// The order is fixed: false comes first, then true.
	const auto values = flag->getValidValues();
	ASSERT_EQ(values.size(), 2u);
	EXPECT_EQ(values[0].display, "Off");
	EXPECT_EQ(values[0].serialized, "false");
	EXPECT_EQ(values[1].display, "On");
	EXPECT_EQ(values[1].serialized, "true");
}

TEST_F(Model, RangeOperations)
{
	const auto level = keep(OptionBuilder<int>("Model.Level", plain("L"), plain("L")).range(0, 4).finish());

	EXPECT_EQ(level->getValueFromRange(0.5f).serialized, "2");
	// 0.99 · 4 = 3.96 is cut to 3, so the top value needs the very end of the slider.
	EXPECT_EQ(level->getValueFromRange(0.99f).serialized, "3");
	EXPECT_EQ(level->getValueFromRange(1.0f).serialized, "4");
	// Only the serialized half is decoded, and the display text "two" plays no part: 2 / 4 = 0.5.
	EXPECT_FLOAT_EQ(level->getInterpolantFromValue(ValueDescription("two", "2")), 0.5f);
	// Text that is not JSON, or JSON of another type, puts the slider at its left end instead of
	// failing.
	EXPECT_EQ(level->getInterpolantFromValue(ValueDescription("x", "x")), 0.0f);
	EXPECT_EQ(level->getInterpolantFromValue(ValueDescription("x", "true")), 0.0f);

	// operations of the other type, or without their function, are programming errors
	EXPECT_THROW(level->getValidValues(), os::dialogs::AssertException);
	const auto flag = keep(OptionBuilder<bool>("Model.Switch", plain("S"), plain("S")).finish());
	EXPECT_THROW(flag->getValueFromRange(0.5f), os::dialogs::AssertException);
	EXPECT_THROW(flag->getInterpolantFromValue(ValueDescription("On", "true")), os::dialogs::AssertException);
	// An int counts as a Range even without range(), so the type check passes and the missing
	// interpolator is what asserts.
	const auto bare = keep(OptionBuilder<int>("Model.Bare", plain("B"), plain("B")).finish());
	EXPECT_EQ(bare->getType(), options::OptionType::Range);
	EXPECT_THROW(bare->getValueFromRange(0.5f), os::dialogs::AssertException);
}

TEST_F(Model, PendingEditsAreCheckedBeforeTheyAreRecorded)
{
	const auto level = keep(OptionBuilder<int>("Model.Edit", plain("E"), plain("E")).range(0, 4).default_val(1).finish());
	// Differs from the default of 1, so the reads below show that a refused edit leaves the stored
	// value in force and not the default.
	store("Model", "Edit", "2");

	// not JSON, the wrong type, or outside the range: refused, the stored value stays in force
	for (const char* refused : {"abc", "\"3\"", "2.5", "9", "-1"}) {
		level->setValueDescription(ValueDescription("x", refused));
		EXPECT_FALSE(manager->hasPendingEdit("Model.Edit")) << refused;
		EXPECT_EQ(level->getValue(), 2) << refused;
	}

	level->setValueDescription(ValueDescription("3", "3"));
	EXPECT_TRUE(manager->hasPendingEdit("Model.Edit"));
	// A pending edit is read ahead of the store, which still holds 2.
	EXPECT_EQ(level->getValue(), 3);
	EXPECT_EQ(stored("Model", "Edit"), "2"); // not saved until persisted
}

TEST_F(Model, UnusableStoredValuesFallBackWithAWarning)
{
	// -1 is neither the default nor a value in range, so any write by the binding shows.
	int bound = -1;
	const auto level = keep(OptionBuilder<int>("Model.Stored", plain("S"), plain("S"))
	                            .range(0, 9)
	                            .default_val(4)
	                            .bind_to(&bound)
	                            .finish());
	const auto other = keep(OptionBuilder<int>("Model.Other", plain("O"), plain("O")).default_val(1).finish());
	store("Model", "Other", "7");

	// "99" and "-3" decode as integers but lie outside 0 to 9, and they are treated like text that
	// does not decode.
	for (const char* bad : {"abc", "true", "99", "-3", "{\"a\":1}"}) {
		store("Model", "Stored", bad);
		bound = -1;
		EXPECT_EQ(level->getValue(), 4) << bad; // silent on every read
		EXPECT_THROW(level->loadInitial(), os::dialogs::WarningException) << bad;
		EXPECT_EQ(bound, 4) << bad; // the listener had the default before the warning
	}

	// persisting another option keeps the unusable text and every other saved value
	other->setValueDescription(ValueDescription("8", "8"));
	EXPECT_FALSE(other->persistChanges()); // no listener: needs a restart
	// The loop left its last bad text in the store, and saving must not replace it with the
	// default of 4.
	EXPECT_EQ(stored("Model", "Stored"), "{\"a\":1}");
	EXPECT_EQ(stored("Model", "Other"), "8");

	// 9 is the upper bound itself and must be accepted, this time without a warning.
	store("Model", "Stored", "9");
	level->loadInitial();
	EXPECT_EQ(bound, 9);
}

TEST_F(Model, UnknownValuesOfAMapDisplayWarnOncePerType)
{
	const auto shown = keep(OptionBuilder<Shown>("Model.Shown", plain("Shown"), plain("S"))
	                            .values({{Shown::A, {"Alpha", -1}}, {Shown::B, {"Beta", -1}}})
	                            .default_val(Shown::A)
	                            .finish());
	EXPECT_EQ(shown->getCurrentValueDescription().display, "Alpha");
	// 5 decodes as a Shown, since enumerators are not checked, but the map has no text for it.
	store("Model", "Shown", "5");
	// The warning comes once per type in the process, which is why Shown is used in this test
	// alone.
	EXPECT_THROW(shown->getCurrentValueDescription(), os::dialogs::WarningException);
	// afterwards only logged: the JSON text stands in for the display text
	EXPECT_EQ(shown->getCurrentValueDescription(), ValueDescription("5", "5"));
	EXPECT_EQ(shown->getCurrentValueDescription().display, "5");
}

TEST_F(Model, ListenersAndReadOnceBinding)
{
	int once = 0;
	int persisted_calls = 0;
	// The target is an int although the option is a bool, so true arrives as 1.
	const auto start = keep(OptionBuilder<bool>("Model.Once", plain("O"), plain("O")).bind_to_once(&once).finish());
	const auto listened = keep(OptionBuilder<int>("Model.Listened", plain("L"), plain("L"))
	                               .change_listener([&persisted_calls](int, bool initial) {
		                               // Counts changes only, so the initial load would leave the
		                               // counter alone.
		                               persisted_calls += initial ? 0 : 1;
		                               return true;
	                               })
	                               .finish());
	store("Model", "Once", "true");
	start->loadInitial();
	EXPECT_EQ(once, 1);
	EXPECT_TRUE(start->getIsOnce());

	start->setValueDescription(ValueDescription("Off", "false"));
	// The new value is saved, but the variable keeps the one read at the start until the next run.
	EXPECT_FALSE(start->persistChanges()); // needs a restart
	EXPECT_EQ(once, 1);
	EXPECT_EQ(stored("Model", "Once"), "false");

	listened->setValueDescription(ValueDescription("5", "5"));
	// The listener accepted the value, so no restart is needed.
	EXPECT_TRUE(listened->persistChanges());
	EXPECT_EQ(persisted_calls, 1);
	// Still true, but with no edit waiting the listener is not called a second time.
	EXPECT_TRUE(listened->persistChanges()); // nothing pending
	EXPECT_EQ(persisted_calls, 1);
}

TEST_F(Model, DisplayOrderByCategoryThenImportance)
{
	const auto graphics =
	    keep(OptionBuilder<int>("Order.G", plain("G"), plain("G")).category({"graphics", -1}).finish());
	const auto audio = keep(OptionBuilder<int>("Order.A", plain("A"), plain("A")).category({"Audio", -1}).finish());
	const auto minor =
	    keep(OptionBuilder<int>("Order.M", plain("M"), plain("M")).category({"Game", -1}).importance(1).finish());
	const auto major =
	    keep(OptionBuilder<int>("Order.J", plain("J"), plain("J")).category({"Game", -1}).importance(55).finish());

	// Audio sorts before graphics although it was created later.
	EXPECT_TRUE(*audio < *graphics);
	EXPECT_TRUE(*graphics > *audio);
	// Within one category the higher importance comes first, so 55 precedes 1.
	EXPECT_TRUE(*major < *minor);
	EXPECT_TRUE(*major <= *minor && *minor >= *major);
	// An option must not sort before itself, or the comparison could not be used for sorting.
	EXPECT_FALSE(*minor < *minor);
	EXPECT_TRUE(*minor <= *minor && *minor >= *minor);

	// The manager's list must be in this order without an explicit sort, including options left
	// registered by other tests.
	const auto& list = manager->getOptions();
	EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return *a < *b; }));
}

TEST_F(Model, DefaultsAndParsers)
{
	int table_default = 3;
	int parsed = 0;
	// The later of default_val() and default_func() wins: this option answers 3 from the function,
	// and the next one answers 5 from the fixed value.
	const auto custom = keep(OptionBuilder<int>("Model.Custom", plain("C"), plain("C"))
	                             .default_val(5)
	                             .default_func([&table_default]() { return table_default; })
	                             .parser([&parsed]() { ++parsed; })
	                             .finish());
	const auto fixed = keep(OptionBuilder<int>("Model.Fixed", plain("F"), plain("F"))
	                            .default_func([]() { return 1; })
	                            .default_val(5)
	                            .parser([]() {})
	                            .finish());
	EXPECT_EQ(custom->getValue(), 3);
	EXPECT_TRUE(custom->hasCustomDefaultFunc());
	// Runs the parser directly; in a real table read it would consume the text after the value
	// marker.
	custom->parseDefaultSetting();
	EXPECT_EQ(parsed, 1);

	EXPECT_EQ(fixed->getValue(), 5);
	EXPECT_FALSE(fixed->hasCustomDefaultFunc());
	// A fixed default cannot be changed by a table, so this asserts even though a parser was
	// given.
	EXPECT_THROW(fixed->parseDefaultSetting(), os::dialogs::AssertException);
}

namespace {

class Translation : public OptionsTest {
  protected:
	void SetUp() override
	{
		OptionsTest::SetUp();
		// Rebuilt from the built-in languages, so that lcl_set_language() has a list to choose
		// from.
		Lcl_languages.clear();
		for (const auto& lang : Lcl_builtin_languages) {
			Lcl_languages.push_back(lang);
		}
		lcl_set_language(LCL_RETAIL_HYBRID);
	}
	void TearDown() override
	{
		lcl_close();
		OptionsTest::TearDown();
	}
	static void add_string(int id, const char* text)
	{
		// The string table receives a heap copy of its own, with one byte more for the terminator,
		// and this helper does not release it.
		char* copy = static_cast<char*>(std::malloc(strlen(text) + 1));
		strcpy(copy, text);
		Xstr_table_map[id].str = copy;
	}
};

} // namespace

TEST_F(Translation, TitlesWithStringIdsAreTranslatedOnceTablesLoad)
{
	// Kept registered for the run: the delayed translation holds on to its title.
	static const auto localized =
	    OptionBuilder<bool>("Model.Localized", options::LocalizedText{"Engines", 90001},
	                        options::LocalizedText{"Engine sound", 90002})
	        .category({"Audio", 90003})
	        .finish();
	// Uses the same words as the option above but carries no string id in its title, so the
	// comparison shows what the id alone changes.
	const auto literal = keep(OptionBuilder<bool>("Model.Literal", plain("Engines"), plain("Engine sound"))
	                              .category({"Audio", 90003})
	                              .finish());
	// Before any table is loaded the texts given in the code are shown.
	EXPECT_EQ(localized->getTitle(), "Engines");
	EXPECT_EQ(localized->getCategory(), "Audio");

	add_string(90001, "Triebwerke");
	add_string(90003, "Ton");
	// This entry is read back at the end of the test as the display text for true.
	add_string(1285, "An");
	// Marks the tables as loaded, which has to happen before the delayed pass looks the strings
	// up.
	Xstr_tables_parsed = Xstr_inited = true;
	// Replaces the titles that were waiting for their tables, which is why the option above must
	// still exist here.
	lcl_delayed_xstr_internal(std::nullopt);

	EXPECT_EQ(localized->getTitle(), "Triebwerke");
	EXPECT_EQ(localized->getDescription(), "Engine sound"); // no table entry
	EXPECT_EQ(localized->getCategory(), "Ton");
	// The words match a translated title, but without an id they stay as written.
	EXPECT_EQ(literal->getTitle(), "Engines");
	EXPECT_EQ(literal->getCategory(), "Ton"); // categories are translated at every call
	EXPECT_EQ(literal->getValidValues()[1].display, "An");
}
