/*
 * Feeds short texts to the parse readers and checks the stored value, the returned result, the
 * place where Mp stopped and the report that was made. A test starts in the mode where a warning
 * or error arrives as an exception, which ends the reader at that point. After keep_going() the
 * same reports return, so the fallback value and the cursor can be examined as well. Each load
 * replaces the text and puts the cursor back at its start, while output variables keep what the
 * case before left in them.
 */
#include "parse_fixture.h"

#include <cmath>
#include <cstdlib>

#include "parse/sexp.h"

using StringReaders = ParseTest;
using NumberReaders = ParseTest;
using ListReaders = ParseTest;

TEST_F(StringReaders, LineTypesEndAtLineOrTerminator)
{
	// Blanks around the name are dropped, and the newline that ended it stays unread for the next
	// reader.
	char buf[64];
	load("  Alpha 1   \nnext\n");
	stuff_string(buf, STRING_TYPE_NAME, sizeof(buf));
	EXPECT_STREQ(buf, "Alpha 1");
	EXPECT_EQ(*Mp, '\n');

	// A caller's own terminator ends the token early and is left at the cursor, so the caller must
	// step over it.
	load("Fighter, Bomber\n");
	stuff_string(buf, STRING_TYPE_NAME, sizeof(buf), ",");
	EXPECT_STREQ(buf, "Fighter");
	EXPECT_EQ(*Mp, ',');

	// STRING_TYPE_NAME does not look past its line, so the result is empty and the cursor stays on
	// the newline. That lets the second read, without a new load, skip to the next line that has
	// text.
	load("\n  later text\n");
	stuff_string(buf, STRING_TYPE_NAME, sizeof(buf));
	EXPECT_STREQ(buf, "");
	stuff_string(buf, STRING_TYPE_FIRST_LINE, sizeof(buf));
	EXPECT_STREQ(buf, "later text");
}

TEST_F(StringReaders, BlockTypesRunToTheirMarker)
{
	TQX_string text;
	// The marker is consumed, and white space before it is cut from the text. The notes type below
	// differs: it keeps the newline in front of its marker.
	load("line one\nline two  \n   $END_MULTI_TEXT rest\n");
	stuff_string(text, STRING_TYPE_MULTI_TEXT);
	EXPECT_EQ(text, "line one\nline two");
	EXPECT_STREQ(Mp, " rest\n");

	load("note\n$End Notes:\n");
	stuff_string(text, STRING_TYPE_NOTES);
	EXPECT_EQ(text, "note\n");

	// Without its marker a block has no end, so this is an error rather than a block that takes
	// the remaining text.
	load("never closed\n");
	EXPECT_THROW(stuff_string(text, STRING_TYPE_NOTES), os::dialogs::ErrorException);
}

TEST_F(StringReaders, OverlongTokensWarnAndCut)
{
	char buf[32];
	// Forty characters do not fit in 32 bytes: 31 are kept and the last byte holds the terminating
	// null.
	const std::string forty(40, 'w');
	load(forty + "\n");
	EXPECT_THROW(stuff_string(buf, STRING_TYPE_PLAIN, sizeof(buf)), os::dialogs::WarningException);

	keep_going();
	load(forty + "\n");
	stuff_string(buf, STRING_TYPE_PLAIN, sizeof(buf));
	EXPECT_EQ(std::string(buf), forty.substr(0, 31));

	// The returned length is that of the whole quoted string, 40, not of the 31 characters kept.
	// The cursor still passes the closing quote, so a cut does not upset what is read next.
	load("\"" + forty + "\" after");
	EXPECT_EQ(get_string(buf, 32), 40);
	EXPECT_EQ(std::string(buf), forty.substr(0, 31));
	EXPECT_STREQ(Mp, " after");

	// These 31 characters and the null fill the buffer exactly. The count is 1 although the cuts
	// above warned too, because it starts again with each load.
	load(std::string(31, 'x') + " y");
	stuff_string_white(buf);
	EXPECT_EQ(Warning_count, 1); // reaching the limit warns although nothing is lost
	EXPECT_EQ(std::string(buf), std::string(31, 'x'));
}

TEST_F(StringReaders, UnknownTypesAndEmptyFileNames)
{
	char buf[16];
	for (int type : {0, 6, 8, 14}) {
		load("x\n");
		EXPECT_THROW(stuff_string(buf, type, sizeof(buf)), os::dialogs::ErrorException) << type;
	}
	// An empty file name is only a warning for a char buffer but an error for a TQX_string.
	load("\n");
	EXPECT_THROW(stuff_string(buf, STRING_TYPE_FILE_NAME, sizeof(buf)), os::dialogs::WarningException);
	TQX_string s;
	load("\n");
	EXPECT_THROW(stuff_string(s, STRING_TYPE_FILE_NAME), os::dialogs::ErrorException);
}

TEST_F(StringReaders, WordsQuotesAndBlocks)
{
	TQX_string word;
	// A quoted word may hold blanks, and both quotes are consumed. A bare word also ends at a
	// parenthesis, which stays unread.
	load("\"two words\" more");
	stuff_string_white(word);
	EXPECT_EQ(word, "two words");
	EXPECT_STREQ(Mp, " more");

	load("word(paren");
	stuff_string_white(word);
	EXPECT_EQ(word, "word");
	EXPECT_STREQ(Mp, "(paren");

	// The inner pair does not end the block. The blank after the opening bracket is dropped, the
	// one before the closing bracket is kept, and the caller must release the result with vm_free.
	load("[ a [b] c ] tail");
	char* block = alloc_block("[", "]", 1);
	EXPECT_STREQ(block, "a [b] c ");
	EXPECT_STREQ(Mp, " tail");
	vm_free(block);

	load("[ open");
	EXPECT_THROW(alloc_block("[", "]"), os::dialogs::ErrorException);

	// A marker that is not found gives a null pointer instead of a report, so callers have to test
	// for it.
	EXPECT_EQ(alloc_text_until("$End", "$end"), nullptr);
}

TEST_F(StringReaders, UnterminatedQuoteStopsAtEndOfText)
{
	keep_going();
	char buf[8];
	// With no closing quote the reader must stop at the terminating null instead of running beyond
	// the text; the buffer gets 7 characters and a null.
	load("\"abcdefghijkl");
	get_string(buf, sizeof(buf));
	EXPECT_STREQ(buf, "abcdefg");
	EXPECT_EQ(*Mp, '\0');
}

TEST_F(StringReaders, StringOrVariable)
{
	// Slot 3 is used so that a reported index can be told from a default of 0.
	Sexp_variables[3].type = SEXP_VARIABLE_SET | SEXP_VARIABLE_NUMBER;
	strcpy_s(Sexp_variables[3].variable_name, "Count");
	strcpy_s(Sexp_variables[3].text, "-3");

	char buf[32];
	load("@Count rest");
	// The result 1 marks a variable, and the buffer receives its name without the @, not its
	// value.
	EXPECT_EQ(get_string_or_variable(buf, sizeof(buf)), 1);
	EXPECT_STREQ(buf, "Count");

	load("@Nobody");
	try {
		get_string_or_variable(buf, sizeof(buf));
		FAIL();
	} catch (const os::dialogs::ErrorException& e) {
		EXPECT_NE(std::string(e.what()).find("Expected \"@Nobody\" to be a variable"), std::string::npos);
	}

	// For a variable, value becomes 0 rather than its text of -3; index tells the caller where to
	// look the number up.
	int value = 5, index = 7;
	load("@Count\n");
	stuff_int_or_variable(&value, &index, true);
	EXPECT_EQ(value, 0);
	EXPECT_EQ(index, 3);

	// The variable table is global and TearDown does not touch it, so the slot is emptied here.
	Sexp_variables[3] = sexp_variable();
}

TEST_F(NumberReaders, IntegerTable)
{
	struct Case {
		const char* text;
		int value;
		int result;
		const char* rest;
	};
	// A result of 2 means that a number was read. One comma after it is consumed, but the blank
	// behind that comma is not.
	const Case cases[] = {
	    {"  -12, 4", -12, 2, " 4"},
	    {"+7", 7, 2, ""},
	    {"007", 7, 2, ""},
	    {"0", 0, 2, ""},
	};
	for (const auto& c : cases) {
		load(c.text);
		// Starting from 99 shows that the 0 in the last case was really stored.
		int v = 99;
		EXPECT_EQ(stuff_int(&v), c.result) << c.text;
		EXPECT_EQ(v, c.value) << c.text;
		EXPECT_STREQ(Mp, c.rest) << c.text;
	}

	for (const char* bad : {"-", "abc"}) {
		load(bad);
		int v = 0;
		try {
			stuff_int(&v);
			FAIL() << bad;
		} catch (const os::dialogs::ErrorException& e) {
			EXPECT_NE(std::string(e.what()).find(std::string("Expected int, found [") + bad + "]"),
			          std::string::npos);
		}
	}

	keep_going();
	// Reading stops at the point: 3 is stored with one warning, the result still reports success,
	// and the fraction is left for the next reader.
	load("3.5 next");
	int v = 0;
	EXPECT_EQ(stuff_int(&v), 2);
	EXPECT_EQ(v, 3);
	EXPECT_STREQ(Mp, ".5 next");
	EXPECT_EQ(Warning_count, 1);

	// Text that is no number gives 0, and the whole bad token is skipped so that parsing can move
	// on.
	load("abc def");
	EXPECT_EQ(stuff_int(&v), 0);
	EXPECT_STREQ(Mp, " def");
}

TEST_F(NumberReaders, FloatsUnsignedAndOptionals)
{
	float f = 0;
	load("1e3");
	EXPECT_EQ(stuff_float(&f), 2);
	EXPECT_EQ(f, 1000.0f);
	load("0.0");
	EXPECT_EQ(stuff_float(&f), 2);
	load("nan");
	stuff_float(&f);
	// NaN compares unequal even to itself, so EXPECT_EQ could not check it.
	EXPECT_TRUE(std::isnan(f));

	uint64 u = 0;
	load("-5");
	EXPECT_THROW(stuff_uint64(&u), os::dialogs::ErrorException);

	f = 42;
	// A leading comma means the value was left out: the result is 1, f keeps its 42 and the cursor
	// does not move.
	load(" , 4");
	EXPECT_EQ(stuff_float_optional(&f), 1);
	EXPECT_EQ(f, 42.0f);
	EXPECT_STREQ(Mp, " , 4");
	load(")");
	EXPECT_EQ(stuff_float_optional(&f), 0);

	keep_going();
	// The result is 0 and the cursor stays put, yet f already holds 5, so a caller must not take a
	// changed value as success.
	load("5x");
	EXPECT_EQ(stuff_float_optional(&f), 0);
	EXPECT_EQ(f, 5.0f);
	EXPECT_STREQ(Mp, "5x");

	ubyte b = 0;
	// Only the low 8 bits fit: 300 - 256 = 44.
	load("300");
	stuff_ubyte(&b);
	EXPECT_EQ(b, 44);
}

TEST_F(NumberReaders, Booleans)
{
	struct Case {
		const char* text;
		bool value;
	};
	const Case cases[] = {{"YES", true}, {"Nein", false}, {"1", true}, {"12", true}, {"0", false}};
	for (const auto& c : cases) {
		load(c.text);
		// Starting from the opposite value makes a reader that stores nothing fail.
		bool b = !c.value;
		stuff_boolean(&b);
		EXPECT_EQ(b, c.value) << c.text;
	}
	load("maybe");
	bool b = true;
	// False is stored before the warning is raised, so b is defined even when the exception cuts
	// the call short.
	EXPECT_THROW(stuff_boolean(&b), os::dialogs::WarningException);
	EXPECT_FALSE(b);
}

TEST_F(ListReaders, NumbersStringsAndLimits)
{
	TQX_vector<float> floats;
	load("(1, 2,3)");
	stuff_float_list(floats);
	EXPECT_EQ(floats, (TQX_vector<float>{1, 2, 3}));
	// Commas are optional and a list may run over several lines.
	load("( 1 2\n 3 )");
	stuff_float_list(floats);
	EXPECT_EQ(floats, (TQX_vector<float>{1, 2, 3}));
	// The vector still holds three values here, so the reader has to clear it before filling it.
	load("()");
	stuff_float_list(floats);
	EXPECT_TRUE(floats.empty());

	keep_going();
	float arr[3] = {};
	// The values beyond the array's size are dropped with a single warning, and the result counts
	// those stored, not those found.
	load("(1 2 3 4 5)");
	EXPECT_EQ(stuff_float_list(arr, 3), 3u);
	EXPECT_EQ(arr[2], 3.0f);
	EXPECT_EQ(Warning_count, 1);

	TQX_vector<TQX_string> strings;
	// An unquoted item is lost alone when commas separate the items; without commas everything
	// after it is lost too.
	load("(\"a\", b, \"c\")");
	stuff_string_list(strings);
	EXPECT_EQ(strings, (TQX_vector<TQX_string>{"a", "c"}));
	load("(\"a\" b \"c\")");
	stuff_string_list(strings);
	EXPECT_EQ(strings, (TQX_vector<TQX_string>{"a"}));

	char names[2][NAME_LENGTH];
	load("(\"" + std::string(40, 'n') + "\")");
	EXPECT_EQ(stuff_string_list(names, 2), 1u);
	EXPECT_EQ(strlen(names[0]), 31u);
}

TEST_F(ListReaders, MalformedListsEnd)
{
	TQX_vector<int> ints;
	load("1 2 3");
	EXPECT_THROW(stuff_int_list(ints), os::dialogs::ErrorException);

	keep_going();
	// A list that is never closed throws a ParseException even in the warn-and-continue mode.
	load("(1 2 3");
	EXPECT_THROW(stuff_int_list(ints), parse::ParseException);
	// An unknown weapon name is stored as -1 with a warning, so callers must check entries before
	// using them as an index.
	load("(1 \"x\" \"\")");
	stuff_int_list(ints, WEAPON_LIST_TYPE);
	EXPECT_EQ(ints, (TQX_vector<int>{1, -1}));
	EXPECT_EQ(Warning_count, 1);
}

TEST_F(ListReaders, LookupsAndFlagLists)
{
	const char* names[] = {"Alpha", "Beta", "beta", "Gamma"};
	// Case is ignored and the first match wins, hence 1 and not 2. The count limits the search, so
	// "Gamma" at index 3 is not found among 3 names.
	EXPECT_EQ(string_lookup("BETA", names, 4), 1);
	EXPECT_EQ(string_lookup("Gamma", names, 3), -1);
	try {
		string_lookup("Delta", names, 2, nullptr, true, true);
		FAIL();
	} catch (const os::dialogs::WarningException& e) {
		EXPECT_NE(std::string(e.what()).find("Unable to find \"Delta\" in unnamed list:\n    Alpha\n    Beta\n"),
		          std::string::npos)
		    << e.what();
	}

	const flag_def_list defs[] = {{"one", 1, 0}, {"two", 2, 0}, {"ONE", 4, 0}};
	int dest = 8;
	// Bits are added to what dest holds, and both spellings of "one" match: 8 | 1 | 4 = 13. The
	// unknown name raises no report, which would have thrown here.
	load("(\"one\" \"unknown\")");
	parse_string_flag_list(dest, defs, 3);
	EXPECT_EQ(dest, 8 | 1 | 4);

	char slot0[NAME_LENGTH] = "Cargo";
	char slot1[NAME_LENGTH] = "";
	char* list[] = {slot0, slot1};
	int total = 1, addr = 0;
	load("$Cargo: Cargo\n$Cargo: Fuel\n$Cargo: More\n");
	// "Cargo" is found at index 0, "Fuel" is appended at index 1, and "More" meets a full list of
	// 2, which warns and leaves total alone.
	find_and_stuff_or_add("$Cargo:", &addr, STRING_TYPE_NAME, list, &total, 2, "cargo");
	EXPECT_EQ(addr, 0);
	find_and_stuff_or_add("$Cargo:", &addr, STRING_TYPE_NAME, list, &total, 2, "cargo");
	EXPECT_EQ(addr, 1);
	EXPECT_STREQ(slot1, "Fuel");
	EXPECT_THROW(find_and_stuff_or_add("$Cargo:", &addr, STRING_TYPE_NAME, list, &total, 2, "cargo"),
	             os::dialogs::WarningException);
	EXPECT_EQ(total, 2);

	// An empty slot would break every later lookup in the list.
	slot1[0] = '\0';
	total = 1;
	load("$Cargo: \n");
	try {
		find_and_stuff_or_add("$Cargo:", &addr, STRING_TYPE_NAME, list, &total, 2, "cargo");
		ADD_FAILURE() << "an empty name was added";
	} catch (const os::dialogs::WarningException& e) {
		EXPECT_NE(std::string(e.what()).find("empty name to the cargo list"), std::string::npos) << e.what();
	}
	EXPECT_EQ(total, 1);
	// The -1 replaces the index left from an earlier call, so the caller cannot mistake it for a
	// match.
	EXPECT_EQ(addr, -1);
}

namespace {
// NUM_VALUES must stay last, since its value is the number of flags before it.
enum class TestFlags { Fast, Slow, Damage, Old, NUM_VALUES };
}

TEST_F(ListReaders, FlagsetAndSpecialForms)
{
	const special_flag_def_list_new<TestFlags, int*> defs[] = {
	    {"fast", TestFlags::Fast, true},
	    {"old", TestFlags::Old, false},
	    {"damage", TestFlags::Damage, true, [](const TQX_string& rest, int* out) { *out = std::atoi(rest.c_str()); }},
	};
	flagset<TestFlags> flags;
	TQX_vector<TQX_string> unparsed;
	int damage = 0;
	// "old" is recognised but its entry is switched off, so it is neither set nor listed as
	// unparsed. The text after "damage" goes to the entry's callback, which writes 25 through the
	// extra argument.
	load("(\"FAST\" \"old\" \"damage \t25\" \"bogus\")");
	parse_string_flag_list_special(flags, defs, &unparsed, &damage);
	EXPECT_TRUE(flags[TestFlags::Fast]);
	EXPECT_FALSE(flags[TestFlags::Old]);
	EXPECT_EQ(damage, 25);
	EXPECT_EQ(unparsed, (TQX_vector<TQX_string>{"bogus"}));

	flagset<TestFlags> set;
	// 31 has five bits set, but TestFlags has four flags, so the fifth is dropped and 15 remains.
	load("31");
	stuff_flagset(&set);
	EXPECT_EQ(set.to_u64(), 15u);
}
