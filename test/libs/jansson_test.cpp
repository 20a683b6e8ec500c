/*
 * Tests the JSON helpers built on jansson: loading and dumping through engine files, exceptions
 * made from parse errors, dumps to strings, and ranges for walking objects and arrays. The file
 * tests use the CFileTest fixture, while the others work on values in memory. Values held in
 * json_ptr are released at scope end; the string dump test handles a raw pointer to watch its
 * reference count.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cfile/cfile_fixture.h"
#include "libs/jansson.h"

using JsonFileTest = CFileTest;

TEST_F(JsonFileTest, DumpsAndLoadsThroughEngineFiles)
{
	start();
	// In the pack format, s:i is a key with an integer, [s, b] an array of a string and a boolean,
	// and {} an empty object that takes no argument beyond its key.
	json_ptr value(json_pack("{s:i, s:[s, b], s:{}}", "count", 3, "list", "two words", true, "empty"));
	{
		// The inner block closes the file at its end, so the data is written out before the file
		// is opened again for reading.
		CFileUniquePtr out(cfopen("pilot.json", "wb", CF_TYPE_PLAYERS_PRESETS));
		ASSERT_NE(out, nullptr);
		EXPECT_EQ(json_dump_cfile(value.get(), out.get(), JSON_SORT_KEYS | JSON_INDENT(2)), 0);
	}

	CFileUniquePtr in(cfopen("pilot.json", "rb", CF_TYPE_PLAYERS_PRESETS));
	ASSERT_NE(in, nullptr);
	json_error_t error;
	json_ptr loaded(json_load_cfile(in.get(), 0, &error));
	ASSERT_NE(loaded, nullptr) << error.text;
	EXPECT_TRUE(json_equal(loaded.get(), value.get()));
}

TEST_F(JsonFileTest, FailuresAreReportedNotCrashed)
{
	// The first text has a stray bracket on its third line; the second ends inside an array.
	game_file("data/players/presets/bad.json", "{\n  \"a\": 1,\n    ]\n}\n");
	game_file("data/players/presets/cut.json", "{\"a\": [1, 2");
	start();
	for (const char* name : {"bad.json", "cut.json"}) {
		CFileUniquePtr in(cfopen(name, "rb", CF_TYPE_PLAYERS_PRESETS));
		ASSERT_NE(in, nullptr) << name;
		json_error_t error;
		EXPECT_EQ(json_load_cfile(in.get(), 0, &error), nullptr) << name;
		EXPECT_GT(error.line, 0) << name;
		// jansson names the source of a load made through a callback "<callback>", so the message
		// holds that and not the file name.
		EXPECT_NE(std::string(json_exception(error).what()).find("<callback>("), std::string::npos) << name;
	}

	// A file that takes no bytes fails the dump.
	CFileUniquePtr read_only(cfopen("bad.json", "rb", CF_TYPE_PLAYERS_PRESETS));
	json_ptr value(json_pack("{s:s}", "key", "value"));
	EXPECT_EQ(json_dump_cfile(value.get(), read_only.get(), 0), -1);
}

TEST(JsonTest, ExceptionMessageCarriesThePosition)
{
	json_error_t error{};
	error.line = 3;
	error.column = 5;
	snprintf(error.source, sizeof(error.source), "x.json");
	snprintf(error.text, sizeof(error.text), "unexpected token");
	const json_exception e(error);
	EXPECT_STREQ(e.what(), "x.json(3:5): unexpected token");
	const std::runtime_error& base = e;
	EXPECT_STREQ(base.what(), "x.json(3:5): unexpected token");

	json_error_t parsed;
	json_ptr bad(json_loads("[1,\n2,\n  ]", 0, &parsed));
	EXPECT_EQ(bad, nullptr);
	EXPECT_EQ(std::string(json_exception(parsed).what()).substr(0, 13), "<string>(3:3)");
}

TEST(JsonTest, StringDumps)
{
	json_t* value = json_pack("{s:i}", "a", 1);
	EXPECT_EQ(json_dump_string(value, JSON_COMPACT), "{\"a\":1}");
	// The plain dump leaves the caller's reference alone.
	EXPECT_EQ(value->refcount, 1u);

	// The value made only to be dumped is released: a second reference shows the drop.
	json_incref(value);
	// The count goes from 2 to 1, which can still be read safely.
	EXPECT_EQ(json_dump_string_new(value, JSON_COMPACT), "{\"a\":1}");
	EXPECT_EQ(value->refcount, 1u);
	// This call drops the last reference, so value must not be used after it. Without JSON_COMPACT
	// a space follows the colon.
	EXPECT_EQ(json_dump_string_new(value, JSON_ENCODE_ANY), "{\"a\": 1}");
	// A bare number without JSON_ENCODE_ANY gives nothing.
	EXPECT_EQ(json_dump_string_new(json_integer(4), 0), "");
}

TEST(JsonTest, RangesWalkMembersAndElements)
{
	json_ptr obj(json_pack("{s:i, s:i, s:i}", "x", 1, "y", 2, "z", 3));
	// A map sorts by key, so the check does not depend on the order in which members are visited.
	std::map<std::string, json_int_t> seen;
	for (const auto& [key, value] : json::object_range(obj.get())) {
		seen[key] = json_integer_value(value);
	}
	EXPECT_EQ(seen, (std::map<std::string, json_int_t>{{"x", 1}, {"y", 2}, {"z", 3}}));

	json_ptr arr(json_pack("[i, s, n]", 7, "s"));
	std::vector<json_type> types;
	for (json_t* element : json::array_range(arr.get())) {
		types.push_back(json_typeof(element));
	}
	EXPECT_EQ(types, (std::vector<json_type>{JSON_INTEGER, JSON_STRING, JSON_NULL}));

	json_ptr empty_obj(json_object());
	json_ptr empty_arr(json_array());
	const json::object_range no_members(empty_obj.get());
	const json::array_range no_elements(empty_arr.get());
	EXPECT_TRUE(no_members.begin() == no_members.end());
	EXPECT_TRUE(no_elements.begin() == no_elements.end());
	// Iterators over different arrays must differ, even though both stand at the start.
	EXPECT_FALSE(json::array_range(arr.get()).begin() == json::array_range(empty_arr.get()).begin());
}

TEST(JsonTest, MisuseAsserts)
{
	json_ptr arr(json_array());
	json_ptr obj(json_object());
	// Each range refuses the other container type when it is built, and a null value as well.
	EXPECT_THROW(json::object_range{arr.get()}, os::dialogs::AssertException);
	EXPECT_THROW(json::array_range{obj.get()}, os::dialogs::AssertException);
	EXPECT_THROW(json::object_range{nullptr}, os::dialogs::AssertException);

	// The object is empty, so this is already the end, and a step past it must assert.
	auto end = json::object_range(obj.get()).end();
	EXPECT_THROW(++end, os::dialogs::AssertException);
	auto past = json::array_range(arr.get()).end();
	EXPECT_THROW(*past, os::dialogs::AssertException);
}
