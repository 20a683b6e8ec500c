#include "parse_fixture.h"

#include <cstdio>
#include <random>

#include "localization/localize.h"

using ParseFuzz = ParseTest;

namespace {
std::string random_text(std::mt19937& rng)
{
	static const char* const pieces[] = {"$Name:", "+Sub:", "#End", "(", ")", "\"", ",", ";", "/*", "*/", "!*", "*!",
	                                     ";;VNO 3.6;;", ";;VNO ", "XSTR(\"a\", 5)", "XSTR(", "@var", "-", "+", "1",
	                                     "3.5", "1e9", "yes", "\n", "\r\n", "\r", " ", "\t", "\xff", "\xc3\xa9",
	                                     "$end_multi_text", "$End Notes:", "[", "]", "word"};
	std::uniform_int_distribution<size_t> pick(0, sizeof(pieces) / sizeof(pieces[0]) - 1);
	std::uniform_int_distribution<int> count(0, 80);
	std::string out;
	const int n = count(rng);
	for (int i = 0; i < n; ++i) {
		out += pieces[pick(rng)];
	}
	return out;
}

// One reader chosen by k, applied at the cursor; every reader must stop inside the text.
void run_reader(int k)
{
	char buf[16];
	TQX_string s;
	int i = 0;
	float f = 0;
	bool b = false;
	uint64 u = 0;
	TQX_vector<int> ints;
	TQX_vector<TQX_string> strings;
	TQX_vector<float> floats;
	switch (k) {
	case 0: optional_string("$Name:"); break;
	case 1: required_string("$Name:"); break;
	case 2: stuff_string(buf, STRING_TYPE_NAME, sizeof(buf)); break;
	case 3: stuff_string(s, STRING_TYPE_MULTI_TEXT); break;
	case 4: stuff_string(buf, STRING_TYPE_NOTES, sizeof(buf)); break;
	case 5: stuff_int(&i); break;
	case 6: stuff_float(&f); break;
	case 7: stuff_boolean(&b); break;
	case 8: stuff_uint64(&u); break;
	case 9: stuff_int_list(ints); break;
	case 10: stuff_string_list(strings); break;
	case 11: stuff_float_list(floats); break;
	case 12: stuff_string_white(buf, sizeof(buf) - 1); break;
	case 13: if (*Mp == '"') get_string(buf, sizeof(buf)); break;
	case 14: get_string_or_variable(buf, sizeof(buf)); break;
	case 15: vm_free(alloc_block("[", "]")); break;
	case 16: skip_to_string("$Name:", "#End"); break;
	case 17: stuff_string_line(buf, sizeof(buf)); break;
	case 18: stuff_int_optional(&i); break;
	case 19: {
		// Twice, so that the second lookup walks whatever the first one added.
		char slots[3][NAME_LENGTH] = {"Cargo", "", ""};
		char* names[] = {slots[0], slots[1], slots[2]};
		int total = 1;
		find_and_stuff_or_add("$Name:", &i, STRING_TYPE_NAME, names, &total, 3, "cargo");
		find_and_stuff_or_add("$Name:", &i, STRING_TYPE_NAME, names, &total, 3, "cargo");
		break;
	}
	default: get_line_num(); break;
	}
}
} // namespace

TEST_F(ParseFuzz, RandomTablesNeverReadOutOfBounds)
{
	keep_going();
	// No dialog is tried either: each try starts helper processes, which made the thousands of
	// reports of this run its minutes.
	const bool saved_noninteractive = Cmdline_noninteractive;
	Cmdline_noninteractive = true;
	// Reports go to the log in this run; the dialogs' stderr copy would drown the test output.
	std::FILE* saved = stderr;
	stderr = std::fopen("/dev/null", "w");

	std::mt19937 rng(20261221);
	std::uniform_int_distribution<int> reader(0, 20);
	for (int t = 0; t < 400; ++t) {
		// An exact-size heap copy lets the address sanitizer catch any read past the terminator.
		const std::string text = random_text(rng);
		load(text);
		int last = -1;
		for (int step = 0; step < 40 && *Mp != '\0'; ++step) {
			char* before = Mp;
			try {
				last = reader(rng);
				run_reader(last);
			} catch (const parse::ParseException&) {
			}
			ASSERT_GE(Mp, Parse_text);
			ASSERT_LE(Mp, Parse_text + strlen(Parse_text)) << "reader " << last << " on [" << text << "]";
			if (Mp == before) {
				++Mp;
			}
		}
		TQX_string out;
		lcl_ext_localize(TQX_string(Parse_text), out);
	}

	std::fclose(stderr);
	stderr = saved;
	Cmdline_noninteractive = saved_noninteractive;
}
