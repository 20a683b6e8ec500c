/*
 * Evaluates container operators from formula text and checks three things together: the result,
 * the container's contents afterwards and the exact warnings. A test fills the global
 * Sexp_containers through add(), runs formulas through eval() and reads lists back with list_of().
 * Warnings go to the fixture's own vector while a test runs, so tests clear it between steps when
 * they want to check one step alone. Containers and recorder are global state, which TearDown
 * resets.
 */
#include <list>

#include "osapi/dialogs.h"
#include "sexp_fixture.h"

namespace {

constexpr ContainerType String_list = ContainerType::LIST | ContainerType::STRING_DATA;
constexpr ContainerType Number_list = ContainerType::LIST | ContainerType::NUMBER_DATA;
constexpr ContainerType String_map = ContainerType::MAP | ContainerType::STRING_DATA | ContainerType::STRING_KEYS;

class SexpContainerOps : public SexpTest {
  protected:
	void SetUp() override
	{
		SexpTest::SetUp();
		// The recorder keeps a pointer to this fixture's member, so TearDown must detach it before
		// the fixture is destroyed.
		os::dialogs::set_warning_recorder(&warnings);
	}
	void TearDown() override
	{
		os::dialogs::set_warning_recorder(nullptr);
		// Empties the global container list, so a later test can use the same names again.
		init_sexp_containers();
		SexpTest::TearDown();
	}

	// Builds a list from data as given, or a map from a flat run of keys and values: alpha, 3,
	// beta, 4 becomes alpha to 3 and beta to 4. The reference returned may dangle after the next
	// add.
	sexp_container& add(const char* name, ContainerType type, std::list<TQX_string> data = {})
	{
		sexp_container& c = Sexp_containers.emplace_back();
		c.container_name = name;
		c.type = type;
		// The type has to be set before this question, as it decides which of the two stores is
		// filled.
		if (c.is_list()) {
			c.list_data.assign(data.begin(), data.end());
		} else {
			for (auto it = data.begin(); it != data.end(); ++it) {
				// Takes the key and steps to its value; the loop's own increment then passes the
				// value. Map data must therefore come in pairs, or the value would be read past
				// the end.
				const TQX_string key = *it++;
				c.map_data[key] = *it;
			}
		}
		return c;
	}
	// Copies the list in order, so the result stays as it was when the container changes later.
	// The name must exist, as the pointer is used unchecked.
	static std::vector<std::string> list_of(const char* name)
	{
		const sexp_container* c = get_sexp_container(name);
		return {c->list_data.begin(), c->list_data.end()};
	}
	// Containers are looked up by index afterwards: adding more may move them.
	static int eval(const std::string& text) { return eval_sexp(parse(text)); }

	std::vector<std::string> warnings;
};

// Runs the read-only operators over good and bad containers. Several values given to list-has-data
// or map-has-key must all be present for a true result. The repeated plum sits at indexes 2 and 5,
// and the index query answers with the first. A wrong or missing container gives a neutral result
// and one warning rather than an error.
TEST_F(SexpContainerOps, QueriesAnswerAndReportBadContainers)
{
	add("fruit", String_list, {"apple", "pear", "plum", "fig", "kiwi", "plum"});
	add("empty", String_list);
	add("scores", String_map, {"alpha", "3", "beta", "4"});
	struct {
		const char* formula;
		int result;
		const char* report; // empty: none expected
	} cases[] = {
	    {"(list-has-data &&fruit \"fig\" \"apple\")", SEXP_TRUE, ""},
	    {"(list-has-data &&fruit \"grape\" \"apple\")", SEXP_FALSE, ""},
	    {"(list-has-data &&fruit \"apple\" \"Apple\")", SEXP_FALSE, ""}, // data compare exactly
	    {"(list-has-data &&scores \"3\")", SEXP_FALSE, "List-has-data called on non-list container scores"},
	    {"(list-data-index &&fruit \"plum\")", 2, ""},
	    {"(list-data-index &&fruit \"grape\")", -1, ""},
	    {"(list-data-index \"nothing\" \"plum\")", -1, "List-data-index called on nonexistent container nothing"},
	    {"(is-container-empty &&empty)", SEXP_TRUE, ""},
	    {"(is-container-empty &&FRUIT)", SEXP_FALSE, ""}, // names in any case
	    {"(is-container-empty \"nothing\")", SEXP_FALSE, "Is-container-empty called on nonexistent container nothing"},
	    {"(get-container-size &&scores)", 2, ""},
	    {"(get-container-size \"nothing\")", 0, "Get-container-size called on nonexistent container nothing"},
	    {"(map-has-key &&scores \"alpha\" \"beta\")", SEXP_TRUE, ""},
	    {"(map-has-key &&scores \"alpha\" \"gamma\")", SEXP_FALSE, ""},
	    {"(map-has-key &&fruit \"apple\")", SEXP_FALSE, "Map-has-key called on non-map container fruit"},
	    {"(map-has-data-item &&scores \"4\")", SEXP_TRUE, ""},
	    {"(map-has-data-item &&scores \"5\")", SEXP_FALSE, ""},
	};
	for (const auto& c : cases) {
		// Without this, a warning from an earlier row would be counted against the next one.
		warnings.clear();
		EXPECT_EQ(eval(c.formula), c.result) << c.formula;
		if (*c.report != '\0') {
			// Stops the test when the count is wrong, since the next line reads the first element.
			ASSERT_EQ(warnings.size(), 1u) << c.formula;
			EXPECT_EQ(warnings[0], c.report);
		} else {
			// The streamed text is built only when the check fails, so front() is not called on an
			// empty vector.
			EXPECT_TRUE(warnings.empty()) << c.formula << ": " << warnings.front();
		}
	}
	// None of the queries changed the list, and the duplicate plum still counts.
	EXPECT_EQ(list_of("fruit").size(), 6u);
}

// When the item is found, its key is written to the variable named last in the formula. The
// variable's type must fit the key type, not the data type: numbered holds strings but has number
// keys, so its key 12 goes into a number variable.
TEST_F(SexpContainerOps, MapHasDataItemStoresTheKeyInAFittingVariable)
{
	add("scores", String_map, {"alpha", "3"});
	add("numbered", ContainerType::MAP | ContainerType::STRING_DATA | ContainerType::NUMBER_KEYS, {"12", "x"});
	const int text_var = sexp_add_variable("none", "keyname", SEXP_VARIABLE_STRING);
	const int number_var = sexp_add_variable("0", "keynum", SEXP_VARIABLE_NUMBER);

	EXPECT_EQ(eval("(map-has-data-item &&scores \"3\" \"keyname\")"), SEXP_TRUE);
	EXPECT_STREQ(Sexp_variables[text_var].text, "alpha");
	EXPECT_EQ(eval("(map-has-data-item &&numbered \"x\" \"keynum\")"), SEXP_TRUE);
	EXPECT_STREQ(Sexp_variables[number_var].text, "12");
	EXPECT_TRUE(warnings.empty());

	// The item is found, so the answer stays true even though the variable cannot take the key.
	// The number variable keeps the 12 from the step before, and the problem shows only as a
	// warning.
	EXPECT_EQ(eval("(map-has-data-item &&scores \"3\" \"keynum\")"), SEXP_TRUE);
	EXPECT_EQ(eval("(map-has-data-item &&scores \"3\" \"missing\")"), SEXP_TRUE);
	EXPECT_STREQ(Sexp_variables[number_var].text, "12");
	EXPECT_EQ(warnings, (std::vector<std::string>{
	                        "Map-has-data-item given optional variable keynum whose type doesn't match key type of map "
	                        "container scores",
	                        "Map-has-data-item given invalid optional variable missing"}));
}

TEST_F(SexpContainerOps, ListChangesKeepOrderAndTouchFirstMatchesOnly)
{
	add("l", String_list, {"x"});
	add("filter", String_list, {"b", "zz"});
	// With false, values go to the front one after another: a, then b before it, then c before
	// that, so they end up reversed ahead of x. With true they are appended in the order given.
	EXPECT_EQ(eval("(add-to-list &&l (false) \"a\" \"b\" \"c\")"), SEXP_TRUE);
	EXPECT_EQ(list_of("l"), (std::vector<std::string>{"c", "b", "a", "x"}));
	eval("(add-to-list &&l (true) \"b\" \"a\")");
	EXPECT_EQ(list_of("l"), (std::vector<std::string>{"c", "b", "a", "x", "b", "a"}));

	// Removes the a at index 2 and leaves the one at the end. The absent q draws a warning but
	// does not undo the other removal.
	eval("(remove-from-list &&l \"a\" \"q\")");
	EXPECT_EQ(list_of("l"), (std::vector<std::string>{"c", "b", "x", "b", "a"}));
	EXPECT_EQ(warnings, (std::vector<std::string>{"Remove-from-list couldn't find data q inside list container l"}));

	// The filter's b takes out the first b, at index 1; the later b stays. The filter value zz
	// matches nothing in the list.
	eval("(apply-container-filter &&l &&filter)");
	EXPECT_EQ(list_of("l"), (std::vector<std::string>{"c", "x", "b", "a"}));

	warnings.clear();
	// The unknown name comes first to show that the operator warns and carries on to the next
	// container.
	eval("(clear-container \"nothing\" &&l)");
	EXPECT_TRUE(list_of("l").empty());
	EXPECT_EQ(warnings, (std::vector<std::string>{"Clear-container called on nonexistent container nothing"}));
}

TEST_F(SexpContainerOps, MapChangesPairKeysWithDataAndReportStrays)
{
	add("m", String_map, {"k1", "old"});
	add("keys", String_list, {"first"});
	add("numbers", Number_list);
	// Arguments are read in pairs: k1 gets its data replaced, k2 is added, and k3 is left without
	// data, so it is reported and not stored.
	eval("(add-to-map &&m \"k1\" \"new\" \"k2\" \"two\" \"k3\")");
	// This reference is good while no container is added, which holds for the rest of the test.
	const sexp_container& m = *get_sexp_container("m");
	EXPECT_EQ(m.map_data.size(), 2u);
	EXPECT_EQ(m.map_data.at("k1"), "new");
	EXPECT_EQ(m.map_data.at("k2"), "two");
	EXPECT_EQ(warnings,
	          (std::vector<std::string>{"Add-to-map with container m was provided a key k3 with no associated data"}));

	warnings.clear();
	// The false keeps what the list already had, so the keys follow first. Without that argument
	// the next call clears the list, leaving the two keys.
	eval("(get-map-keys &&m &&keys (false))");
	std::vector<std::string> keys = list_of("keys");
	ASSERT_EQ(keys.size(), 3u);
	EXPECT_EQ(keys[0], "first");
	// The order of the map's keys is not relied on, so the part after first is sorted before the
	// comparison.
	std::sort(keys.begin() + 1, keys.end());
	EXPECT_EQ(keys, (std::vector<std::string>{"first", "k1", "k2"}));
	eval("(get-map-keys &&m &&keys)");
	EXPECT_EQ(list_of("keys").size(), 2u);
	// The map's keys are strings and this list holds numbers, so the call is refused with a
	// warning.
	eval("(get-map-keys &&m &&numbers)");
	EXPECT_EQ(warnings, (std::vector<std::string>{"Get-map-keys called on map container m whose key type doesn't "
	                                              "match data type of list container numbers"}));

	warnings.clear();
	eval("(remove-from-map &&m \"k2\" \"k9\")");
	EXPECT_EQ(get_sexp_container("m")->map_data.size(), 1u);
	EXPECT_TRUE(warnings.empty()); // a missing key is only logged
}

TEST_F(SexpContainerOps, CopyIgnoresPersistenceButNotContentTypes)
{
	add("src", String_list, {"a", "b"});
	add("saved", String_list | ContainerType::SAVE_ON_MISSION_CLOSE, {"z"});
	add("numbers", Number_list, {"1"});
	// The save flag on the target does not count as a type difference. With false the source is
	// appended after z; without it the target is replaced.
	eval("(copy-container &&src &&saved (false))");
	EXPECT_EQ(list_of("saved"), (std::vector<std::string>{"z", "a", "b"}));
	eval("(copy-container &&src &&saved)");
	EXPECT_EQ(list_of("saved"), (std::vector<std::string>{"a", "b"}));
	EXPECT_TRUE(warnings.empty());

	// Strings into a number list and a copy onto itself are both refused, each with its own
	// warning, and the number list keeps its 1.
	eval("(copy-container &&src &&numbers)");
	eval("(copy-container &&src &&src)");
	EXPECT_EQ(list_of("numbers"), (std::vector<std::string>{"1"}));
	EXPECT_EQ(warnings, (std::vector<std::string>{
	                        "Copy-container called on container src and container numbers whose types don't match",
	                        "Copy-container called to copy container src to itself"}));
}

TEST_F(SexpContainerOps, ContainersHandingOutArgumentsAreNotChanged)
{
	add("names", String_list, {"a", "b"});
	add("numbers", Number_list, {"1"});
	// The action tries to grow the list that supplies its arguments. The container is marked as in
	// use meanwhile, and the change is refused, so the list being walked keeps its two entries.
	eval("(when-argument (for-container-data &&names) (true) (add-to-list &&names (true) \"<argument>\"))");
	EXPECT_EQ(list_of("names"), (std::vector<std::string>{"a", "b"}));
	ASSERT_FALSE(warnings.empty());
	// Checks just the first warning, because the action can run for more than one argument and
	// warn again.
	EXPECT_EQ(warnings[0], "Add-to-list called on container names while it is being used in a special argument SEXP");
	EXPECT_FALSE(get_sexp_container("names")->is_being_used_in_special_arg());
	// With the mark gone after the formula, the same operator works and the list grows to three.
	eval("(add-to-list &&names (true) \"c\")");
	EXPECT_EQ(list_of("names").size(), 3u);

	warnings.clear();
	TQX_vector<std::pair<TQX_string, int>> values;
	// Arguments are collected as strings, so a number list yields a count of 0, no values and a
	// warning.
	EXPECT_EQ(sexp_container_collect_data_arguments(Sexp_nodes[parse("(for-container-data &&numbers)")].rest,
	                                                values, false),
	          0);
	EXPECT_TRUE(values.empty());
	EXPECT_EQ(warnings,
	          (std::vector<std::string>{"For-container-data called on container numbers but its data aren't strings"}));
}

} // namespace
