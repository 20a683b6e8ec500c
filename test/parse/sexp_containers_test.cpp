/*
 * Checks how a container's type flags, copies and moves behave, and then how container references
 * in formulas are read as values. The first test uses local objects; the second fills the global
 * container list and reads argument nodes through CTEXT. That reading can change the container, so
 * the order of the steps in the second test matters.
 */
#include "sexp_fixture.h"

namespace {

TEST(SexpContainer, PersistenceFlagsAndCopies)
{
	// A new container is a list of strings, which other tests rely on when they set no type.
	sexp_container fresh;
	EXPECT_TRUE(fresh.is_list());
	EXPECT_TRUE(fresh.is_of_string_type());
	EXPECT_EQ(fresh.opf_type, OPF_STRING);

	// SAVE_TO_PLAYER_FILE alone makes a container eternal, and either SAVE_ON flag makes it
	// persistent. The two answers are independent, as the third row has both.
	struct {
		ContainerType flags;
		bool eternal, persistent;
	} cases[] = {
	    {ContainerType::SAVE_TO_PLAYER_FILE, true, false},
	    {ContainerType::SAVE_ON_MISSION_CLOSE, false, true},
	    {ContainerType::SAVE_ON_MISSION_PROGRESS | ContainerType::SAVE_TO_PLAYER_FILE, true, true},
	    {ContainerType::NETWORK, false, false},
	};
	for (const auto& c : cases) {
		sexp_container container;
		container.type = ContainerType::LIST | ContainerType::STRING_DATA | c.flags;
		EXPECT_EQ(container.is_eternal(), c.eternal) << static_cast<unsigned>(c.flags);
		EXPECT_EQ(container.is_persistent(), c.persistent) << static_cast<unsigned>(c.flags);
	}

	sexp_container map;
	map.container_name = "scores";
	map.type = ContainerType::MAP | ContainerType::NUMBER_DATA | ContainerType::STRING_KEYS;
	map.map_data["Alpha"] = "3";
	map.map_data["alpha"] = "4"; // keys compare exactly
	sexp_container copy = map;
	EXPECT_EQ(copy.map_data, map.map_data);
	// Changes the copy to show that it owns its map; the original must keep 3.
	copy.map_data["Alpha"] = "9";
	EXPECT_EQ(map.map_data.at("Alpha"), "3");
	EXPECT_EQ(map.size(), 2);
	const sexp_container moved = std::move(copy);
	EXPECT_EQ(moved.map_data.at("Alpha"), "9");
	EXPECT_EQ(moved.container_name, "scores");
}

using SexpContainerData = SexpTest;

TEST_F(SexpContainerData, DataAtomsReadThroughTheirModifiers)
{
	// Both start as default string lists, so just the second needs a type.
	Sexp_containers.resize(2);
	Sexp_containers[0].container_name = "names";
	Sexp_containers[0].list_data = {"a", "b", "c"};
	Sexp_containers[1].container_name = "scores";
	Sexp_containers[1].type = ContainerType::MAP | ContainerType::NUMBER_DATA | ContainerType::STRING_KEYS;
	Sexp_containers[1].map_data["k"] = "7";
	struct {
		const char* text;
		const char* value;
	} cases[] = {
	    {"(string-equals &names& (\"Get_First\") \"x\")", "a"},
	    {"(string-equals &names& (\"get_last\") \"x\")", "c"},
	    {"(string-equals &names& (\"At_Index\" 1) \"x\")", "b"},
	    {"(string-equals &scores& (\"k\") \"x\")", "7"},
	};
	for (const auto& c : cases) {
		// parse() gives the operator's node, whose rest is the first argument. At_Index counts
		// from 0, so index 1 reads b.
		EXPECT_STREQ(CTEXT(Sexp_nodes[parse(c.text)].rest), c.value) << c.text;
	}
	// Reading the text is what removes the entry: a is returned and b and c remain. CTEXT on such
	// a node must not be repeated casually.
	EXPECT_STREQ(CTEXT(Sexp_nodes[parse("(string-equals &names& (\"Remove_First\") \"x\")")].rest), "a");
	EXPECT_EQ(Sexp_containers[0].size(), 2);
	TQX_vector<std::pair<TQX_string, int>> collected;
	EXPECT_EQ(sexp_container_collect_data_arguments(Sexp_nodes[parse("(for-container-data &&names)")].rest,
	                                                collected, false),
	          2);
	// The collected arguments start at b, as the read above already took a.
	EXPECT_EQ(collected.front().first, "b");
	// Empties the global list again, so these containers do not reach later tests.
	init_sexp_containers();
}

} // namespace
