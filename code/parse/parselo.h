/*
 * Declares the parser's shared state and its readers, and holds the bodies of its templates. Text
 * is loaded into the shared buffers, and the readers then work at the one global cursor Mp, so
 * they have to be called in the order in which the text is laid out. The list templates build on
 * each other: the fixed-array stuff_token_list wraps the vector one, and the flag list readers
 * fetch their words with stuff_string_list and match them against a table without regard to case.
 * A list with a missing parenthesis is reported through error_display and then leaves by a
 * ParseException.
 */
#pragma once

// The table parser: shared parse buffers and cursor, token tests, error reports, value readers,
// list readers, name lookups, flag lists and text wrapping. Every table, mission and campaign file
// goes through here, so the messages are what modders see.

#include <cstdarg>
#include <functional>
#include <memory>
#include <stdexcept>

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "globalincs/version.h"

// ---------------------------------------------------------------------------------------------
// Exceptions

namespace parse {
// Thrown by stuff_token_list when a list does not open or close properly. A handler for this type
// also catches FileOpenException, but not VersionException.
class ParseException : public std::runtime_error {
  public:
	explicit ParseException(const std::string& msg) : std::runtime_error(msg) {}
	~ParseException() override = default;
};

class FileOpenException : public ParseException {
  public:
	explicit FileOpenException(const std::string& msg) : ParseException(msg) {}
	~FileOpenException() override = default;
};

// Derives straight from std::runtime_error, so a handler for ParseException lets it through. Put
// its handler before one for std::runtime_error, or the required version is out of reach there.
class VersionException : public std::runtime_error {
	gameversion::version _required_version;

  public:
	VersionException(const std::string& msg, const gameversion::version& required)
		: std::runtime_error(msg), _required_version(required)
	{
	}
	~VersionException() override = default;
	// The reference points into the exception object, so copy the version if it must outlive the
	// handler.
	const gameversion::version& required_version() const { return _required_version; }
};

// One paused parse, pushed by pause_parse and popped by unpause_parse, last in first out.
struct Bookmark {
	// Held as a copy, because Current_filename is a single buffer that the next file's name
	// overwrites.
	TQX_string filename;
	// A bare pointer into the text being parsed. It owns nothing and dangles if that buffer is
	// freed or moved while the bookmark is on the stack.
	char* Mp = nullptr;
	// Both counts are saved because reset_parse sets them to zero for the text parsed in between.
	int Warning_count = 0;
	int Error_count = 0;
};
} // namespace parse

// ---------------------------------------------------------------------------------------------
// Parse state and text loading

#define EOLN '\n'
#define CARRIAGE_RETURN '\r'
#define COMMENT_CHAR ';'

// The size of one piece of text with its terminator, so process_raw_file_text reads at most 4095
// characters at a time. A longer line is handled in several pieces.
#define PARSE_TEXT_LINE_LENGTH 4096

// UNKNOWN has two uses in parse_get_line: for the file it means that no line ending has been seen
// yet, and for a character that it is not a line ending. The first ending found sets the file's
// type, and a different one later gives a single warning.
enum class LineEndingType { UNKNOWN = 0, CR = 1, CRLF = 2, LF = 3 };

// The text after comments are stripped, which reset_parse points Mp at by default.
extern char* Parse_text;
extern char* Parse_text_raw;
// The size in bytes of each of the two buffers, which are allocated together. It is 0 while there
// are none.
extern size_t Parse_text_size;
extern char* Mp;
extern char Current_filename[MAX_PATH_LEN];
extern int Warning_count;
extern int Error_count;
extern TQX_vector<parse::Bookmark> Bookmarks;

struct default_file;

void read_file_text(const char* filename, int mode, char* processed_text = nullptr, char* raw_text = nullptr);
void read_file_text_from_default(const default_file& file, char* processed_text = nullptr,
                                 char* raw_text = nullptr);
void read_raw_file_text(const char* filename, int mode, char* raw_text = nullptr);
// A null argument stands for the matching shared buffer. Mp is not moved, so call reset_parse
// before reading the result.
void process_raw_file_text(char* processed_text = nullptr, char* raw_text = nullptr);
void read_file_bytes(const char* filename, int mode, char* raw_bytes = nullptr);
void allocate_parse_text(size_t size);
void stop_parse();
void reset_parse(char* text = nullptr);
// Each call needs a matching unpause_parse, since stop_parse asserts that no bookmark is left.
void pause_parse();
void unpause_parse();

void strip_comments(char* line, bool& in_quote, bool& in_multiline_comment_a, bool& in_multiline_comment_b);
// Start a file with file_line_ending_type set to UNKNOWN and warned_for_this_file set to false,
// then pass the same two variables for each of its lines.
int parse_get_line(char* lineout, int max_line_len, const char* textin, int input_len, int line_num,
                   LineEndingType& file_line_ending_type, bool& warned_for_this_file);
bool matches_version_specific_tag(const char* line_start, bool& compatible_version, int& tag_len);
int scan_vno_version_string(const char* text, int* major, int* minor, int* build, int* revis);
void coerce_to_utf8(TQX_string& out, const char* in);
void debug_show_mission_text();

// ---------------------------------------------------------------------------------------------
// Cursor, tokens and errors

extern char Error_str[64];
extern const char* token_found;
extern int Token_found_flag;
extern int quim_parse_flag;

// The char and code point overloads sit side by side, so a plain int argument is ambiguous and has
// to be cast to one of the two types.
bool is_white_space(char ch);
bool is_white_space(std::uint32_t cp);
bool is_gray_space(char ch);
bool is_gray_space(std::uint32_t cp);
bool is_parenthesis(char ch);
size_t find_white_space(const char* str);
size_t find_gray_space(const char* str);
// Without an argument this works on Mp. Only the char** overload has the default, because giving
// it to both would make the empty call ambiguous. The const version is needed since char** does
// not convert to const char**.
void ignore_white_space(char** pp = nullptr);
void ignore_white_space(const char** pp);
void ignore_gray_space(char** pp = nullptr);
void ignore_gray_space(const char** pp);
void skip_token();
void advance_to_eoln(const char* more_terminators);
void advance_to_next_white();
bool skip_eoln();
bool check_first_non_whitespace_char(const char* str, char char_to_look_for, char** after_ch = nullptr);
// When after_ch is given as &Mp, as stuff_token_list does for commas, a match moves the cursor
// past the character.
bool check_first_non_grayspace_char(const char* str, char char_to_look_for, char** after_ch = nullptr);
bool unexpected_numeric_char(char ch);
char* drop_trailing_white_space(char* str);
char* drop_leading_white_space(char* str);
char* drop_white_space(char* str);
void drop_trailing_white_space(TQX_string& str);
void drop_leading_white_space(TQX_string& str);
void drop_white_space(TQX_string& str);

bool check_for_eof_raw();
bool check_for_eof();
bool check_for_eoln();
bool check_for_string(const char* pstr);
bool check_for_string_raw(const char* pstr);

int optional_string(const char* pstr);
int optional_string_either(const char* str1, const char* str2, bool advance = true);
// Variable arguments carry neither a count nor types, so arg_count must equal the number of
// strings passed, and each must be a const char*, not a TQX_string.
int optional_string_one_of(int arg_count, ...);
int required_string(const char* pstr);
int required_string_either(const char* str1, const char* str2, bool advance = true);
int required_string_one_of(int arg_count, ...);

int skip_to_string(const char* pstr, const char* end = nullptr);
int skip_to_start_of_string(const char* pstr, const char* end = nullptr);
int skip_to_start_of_string_either(const char* pstr1, const char* pstr2, const char* end = nullptr);
int skip_to_start_of_string_one_of(const TQX_vector<TQX_string>& pstr_list, const char* end = nullptr);

char* next_tokens(bool terminate_before_parenthesis_or_comma = false);
int get_line_num();
// Drops what get_line_num keeps of the shared text; for whatever rewrites that text.
void parse_forget_line_scan();
// The attribute makes GCC and Clang check the arguments against the format string, so a mismatched
// type is reported at compile time.
[[gnu::format(printf, 2, 3)]] void error_display(int error_level, const char* format, ...);
[[gnu::format(printf, 1, 2)]] void diag_printf(const char* format, ...);
void display_parse_diagnostics();

int required_string_quim(const char* pstr, const char* end = nullptr);
int optional_string_quim(const char* pstr, const char* end1 = nullptr, const char* end2 = nullptr);
int required_string_either_quim(const char* str1, const char* str2);
int required_string_one_of_quim(int arg_count, ...);

bool parse_optional_float_into(const TQX_string& field_name, float* value_target);
bool parse_optional_bool_into(const TQX_string& field_name, bool* value_target);

// ---------------------------------------------------------------------------------------------
// String readers

#define STRING_TYPE_NAME 1
#define STRING_TYPE_DATE 2
#define STRING_TYPE_NOTES 3
#define STRING_TYPE_FILE_NAME 4
#define STRING_TYPE_BRIEFING_TEXT 5
#define STRING_TYPE_FILE_PATH 7
#define STRING_TYPE_MESSAGE 9
#define STRING_TYPE_MULTI_TEXT 10
#define STRING_TYPE_PLAIN 11
#define STRING_TYPE_RAW 12
#define STRING_TYPE_FIRST_LINE 13

void copy_to_eoln(char* outstr, const char* more_terminators, const char* instr, int max);
void copy_to_eoln(TQX_string& outstr, const char* more_terminators, const char* instr);
void copy_to_next_white(char* outstr, const char* instr, int max);
void copy_to_next_white(TQX_string& outstr, const char* instr);
void copy_text_until(char* outstr, const char* instr, const char* endstr, int max_chars);
void copy_text_until(TQX_string& outstr, const char* instr, const char* endstr);
char* alloc_text_until(const char* instr, const char* endstr);

void stuff_string_white(char* outstr, int len = 0);
void stuff_string_white(TQX_string& outstr);
void stuff_string_until(char* outstr, const char* endstr, int len = 0);
void stuff_string_until(TQX_string& outstr, const char* endstr);
int get_string(char* str, int max = -1);
void get_string(TQX_string& str);
int get_string_or_variable(char* str, size_t str_size);
int get_string_or_variable(TQX_string& str);
void stuff_string(char* outstr, int type, int len, const char* terminators = nullptr);
void stuff_string(TQX_string& outstr, int type, const char* terminators = nullptr);
void stuff_string_line(char* outstr, int len);
void stuff_string_line(TQX_string& outstr);
char* stuff_and_malloc_string(int type, const char* terminators = nullptr);
void stuff_malloc_string(char** dest, int type, const char* terminators = nullptr);
void stuff_string(std::unique_ptr<char[]>& outstr, int type, bool null_if_empty = false,
                  const char* terminators = nullptr);
char* alloc_block(const char* startstr, const char* endstr, int extra_chars = 0);

// ---------------------------------------------------------------------------------------------
// Number and boolean readers

int stuff_float(float* f, bool optional = false);
int stuff_int(int* i, bool optional = false);
int stuff_long(long* l, bool optional = false);
int stuff_uint64(uint64* l, bool optional = false);
int stuff_float_optional(float* f);
int stuff_int_optional(int* i);
void stuff_int_or_variable(int* i, int* var_index, bool need_positive_value = false);
void stuff_boolean(bool* b, bool a_to_eol = true);
void stuff_boolean(int* i, bool a_to_eol = true);
void stuff_boolean_flag(int* i, int flag, bool a_to_eol = true);
bool parse_boolean(const char* token, bool* b);
void stuff_ubyte(ubyte* i);
void parse_float_list(float* plist, size_t size);
void parse_int_list(int* ilist, size_t size);

// ---------------------------------------------------------------------------------------------
// Vector, angle and matrix readers

struct vec2d;
// Forward declarations are enough here because the readers take these types by pointer. Code that
// looks inside them needs their full definitions.
struct vec3d;
struct angles;
struct matrix;

void stuff_vec2d(vec2d* vp);
void stuff_vec3d(vec3d* vp);
void stuff_angles_deg_phb(angles* ap);
void stuff_parenthesized_vec2d(vec2d* vp);
void stuff_parenthesized_vec3d(vec3d* vp);
void stuff_matrix(matrix* mp);

// ---------------------------------------------------------------------------------------------
// List readers

enum ParseLookupType {
	// The default kind for stuff_int_list.
	RAW_INTEGER_TYPE = 0,
	SHIP_TYPE,
	SHIP_INFO_TYPE,
	WEAPON_LIST_TYPE,
	WEAPON_POOL_TYPE,
	FIREBALL_INFO_TYPE,
	// This entry and the three after it are the loadout kinds that stuff_loadout_list takes.
	MISSION_LOADOUT_SHIP_LIST,
	MISSION_LOADOUT_WEAPON_LIST,
	CAMPAIGN_LOADOUT_SHIP_LIST,
	CAMPAIGN_LOADOUT_WEAPON_LIST,
};

const char* get_lookup_type_name(int lookup_type);

// An element reader for stuff_token_list. It carries the lookup kind and the warning choice as
// members, because the list reader passes nothing but the item pointer.
class StuffIntListParser {
	ParseLookupType lookup_type;
	bool warn_on_lookup_failure;

  public:
	StuffIntListParser(ParseLookupType type, bool warn) : lookup_type(type), warn_on_lookup_failure(warn) {}
	// The result tells stuff_token_list whether to keep the item: on false it is left out and
	// reading goes on with the next one.
	bool operator()(int* item) const;
};

// One ship or weapon choice of a loadout; the variable indices say which mission variable, if
// any, the class name or the count came from.
struct loadout_row {
	// Every field starts at -1, so one that was not filled in can be told from a real 0.
	int index = -1;
	int index_sexp_var = -1;
	int count = -1;
	int count_sexp_var = -1;
};

// Reads a parenthesised list at Mp into list. stuff_one_token gets a pointer to a fresh item,
// reads at Mp, and returns true to keep the item. The default for skip_comma belongs here alone,
// as C++ does not let the later definition repeat it.
template <typename T, typename F>
void stuff_token_list(TQX_vector<T>& list, F stuff_one_token, const char* type_as_string, bool skip_comma = true);

template <typename T, typename F>
size_t stuff_token_list(T* listp, size_t list_max, F stuff_one_token, const char* type_as_string,
                        bool skip_comma = true);

size_t stuff_bool_list(bool* blp, size_t max_bools);
void stuff_string_list(TQX_vector<TQX_string>& slp);
// The row length is part of the parameter type, so an array with rows of another size, or a
// char**, will not compile.
size_t stuff_string_list(char slp[][NAME_LENGTH], size_t max_strings);
size_t stuff_float_list(float* flp, size_t max_floats);
void stuff_float_list(TQX_vector<float>& flp);
size_t stuff_vec3d_list(vec3d* vlp, size_t max_vecs);
void stuff_vec3d_list(TQX_vector<vec3d>& vec_list);
size_t stuff_int_list(int* ilp, size_t max_ints, ParseLookupType lookup_type = RAW_INTEGER_TYPE,
                      bool warn_on_lookup_failure = true);
void stuff_int_list(TQX_vector<int>& ilp, ParseLookupType lookup_type = RAW_INTEGER_TYPE,
                    bool warn_on_lookup_failure = true);
// lookup_type is one of the four loadout kinds; unusable classes are reported and left out.
void stuff_loadout_list(TQX_vector<loadout_row>& list, ParseLookupType lookup_type);

void find_and_stuff(const char* id, int* addr, int f_type, const char* strlist[], size_t max, const char* description);
void find_and_stuff_optional(const char* id, int* addr, int f_type, const char* const* strlist, size_t max,
                             const char* description);
int match_and_stuff(int f_type, const char* const* strlist, int max, const char* description);
void find_and_stuff_or_add(const char* id, int* addr, int f_type, char* strlist[], int* total, int max,
                           const char* description, size_t slot_size = NAME_LENGTH);

// ---------------------------------------------------------------------------------------------
// Name lookups and flag lists

template <typename T>
struct flag_def_list_templated {
	// Compared without regard to case by the flag list templates below, so two names that differ
	// only in case are the same name.
	const char* name;
	T def;
	ubyte var;
};

using flag_def_list = flag_def_list_templated<int>;

// flag_def_list_new and special_flag_def_list_new come with the flag sets (globalincs/flagset.h).

void string_lookup_report(const char* str1, const char* description, bool print_list,
                          const TQX_vector<const char*>& searched);

// Searches the first max entries in order, ignoring case, and returns the index of the first match
// or -1. With the entries "Alpha" and "Beta", "BETA" gives 1. If a name occurs twice, the later
// entry is never found. LIST may be anything whose [] yields a C string.
template <typename LIST>
int string_lookup(const char* str1, const LIST& strlist, size_t max, const char* description = nullptr,
                  bool say_errors = false, bool print_list = false)
{
	for (size_t i = 0; i < max; ++i) {
		// Entries must be neither null nor empty: both strlen here and stricmp below read the
		// string.
		Assert(strlen(strlist[i]) != 0);
		if (!stricmp(str1, strlist[i])) {
			return static_cast<int>(i);
		}
	}
	if (say_errors) {
		// The names are gathered only after a failed search that asks for them, so a successful
		// lookup allocates nothing here.
		TQX_vector<const char*> searched;
		if (print_list) {
			for (size_t i = 0; i < max; ++i) {
				searched.push_back(strlist[i]);
			}
		}
		string_lookup_report(str1, description, print_list, searched);
	}
	return -1;
}

// The template needs entries that are C strings, so lists of TQX_string have these overloads,
// which take the length from the vector instead of a max argument.
int string_lookup(const TQX_string& str1, const TQX_vector<TQX_string>& strlist, const char* description = nullptr,
                  bool say_errors = false, bool print_list = false);
int string_lookup(const char* str1, const TQX_vector<TQX_string>& strlist, const char* description = nullptr,
                  bool say_errors = false, bool print_list = false);

void parse_string_flag_list(int& dest, const flag_def_list* defs, size_t defs_size);

// Adds to dest without clearing it first. There is no break after a match, so one word can insert
// several values if the table repeats its name. A word that matches nothing is passed over.
template <typename T>
void parse_string_flag_list(TQX_set<T>& dest, const flag_def_list_templated<T>* defs, size_t defs_size)
{
	TQX_vector<TQX_string> words;
	stuff_string_list(words);
	for (const auto& word : words) {
		for (size_t j = 0; j < defs_size; ++j) {
			if (!stricmp(word.c_str(), defs[j].name)) {
				dest.insert(defs[j].def);
			}
		}
	}
}

// Sets the flag for each word that names an entry in use. A word goes to
// unparsed_or_special_strings when no ordinary entry matched it, so a special entry's own name
// both sets its flag, if in use, and is handed on. Pass null to ignore such words.
template <class Flagdef, class Flagset>
void parse_string_flag_list(Flagset& dest, const Flagdef* defs, size_t n_defs,
                            TQX_vector<TQX_string>* unparsed_or_special_strings)
{
	TQX_vector<TQX_string> words;
	stuff_string_list(words);
	for (const auto& word : words) {
		bool handled = false;
		for (size_t j = 0; j < n_defs; ++j) {
			if (stricmp(word.c_str(), defs[j].name) != 0) {
				continue;
			}
			if (defs[j].in_use) {
				// NUM_VALUES is the enum's end marker rather than a flag, so an entry in use must
				// not carry it.
				Assertion(defs[j].def != decltype(Flagdef::def)::NUM_VALUES,
				          "Error in definition for flag_def_list, flag '%s' has been given an invalid value but is "
				          "still marked as in use.\n",
				          defs[j].name);
				dest.set(defs[j].def);
			}
			// An ordinary entry that is not in use still counts as handled, so its name is
			// accepted without setting anything and is not returned as unparsed.
			if (!defs[j].is_special) {
				handled = true;
			}
		}
		if (!handled && unparsed_or_special_strings != nullptr) {
			unparsed_or_special_strings->push_back(word);
		}
	}
}

// Runs the ordinary pass first, then offers the words it left over to the special entries. Words
// that no special entry takes end up in unparsed_strings, if one is given.
template <class Flags, class Flagset, size_t N, typename... Args>
void parse_string_flag_list_special(Flagset& dest, const special_flag_def_list_new<Flags, Args...> (&defs)[N],
                                    TQX_vector<TQX_string>* unparsed_strings, Args... args)
{
	TQX_vector<TQX_string> leftovers;
	parse_string_flag_list(dest, defs, N, &leftovers);
	for (const auto& word : leftovers) {
		const special_flag_def_list_new<Flags, Args...>* found = nullptr;
		for (size_t j = 0; j < N; ++j) {
			// Only the start of the word is compared, because an argument may follow the name. The
			// first match in table order wins, so a longer name must come before a shorter one
			// that begins it: with "guard" listed ahead of "guard all", the word "guard all 3"
			// goes to "guard" with "all 3" as its argument.
			if (defs[j].is_special && defs[j].parse_special && !strnicmp(word.c_str(), defs[j].name, strlen(defs[j].name))) {
				found = &defs[j];
				break;
			}
		}
		if (found == nullptr) {
			if (unparsed_strings != nullptr) {
				unparsed_strings->push_back(word);
			}
			continue;
		}
		// Finds where the argument starts. For "speed 40" and the name "speed", pos starts at 5,
		// steps over the blank to 6, and the handler receives "40". A word that is just the name
		// gives an empty argument.
		size_t pos = strlen(found->name);
		while (pos < word.size() && (word[pos] == ' ' || word[pos] == '\t')) {
			++pos;
		}
		// args is copied rather than moved, since a later word may need the same values again.
		found->parse_special(word.substr(pos), args...);
	}
}

template <class Flagset>
void stuff_flagset(Flagset* dest)
{
	uint64 value = 0;
	stuff_uint64(&value);
	dest->from_u64(value);
	// Logs what the set holds after the conversion, not the number that was read.
	diag_printf("Stuffed flagset: %lu\n", static_cast<unsigned long>(dest->to_u64()));
}

// Writes the flag either way, so a false value in the text clears a flag that was set before.
template <class Flags, class Flagset>
void stuff_boolean_flag(Flagset& destination, Flags flag, bool a_to_eol = true)
{
	bool value = false;
	stuff_boolean(&value, a_to_eol);
	destination.set(flag, value);
}

// ---------------------------------------------------------------------------------------------
// Modular tables and string maps

extern bool Parsing_modular_table;

// The callback is a plain function pointer, so a lambda with captures cannot be passed, and any
// context it needs has to be reached in another way.
int parse_modular_table(const char* name_check, void (*parse_callback)(const char* filename), int path_type,
                        int sort_type);
void parse_string_map(TQX_map<TQX_string, TQX_string>& outMap, const char* end_marker, const char* entry_prefix);

// ---------------------------------------------------------------------------------------------
// Text splitting and wrapping

#define SPLIT_STR_BUFFER_SIZE 512

// The default ignore_char becomes 0xFFFFFFFF, which lies above the last Unicode code point,
// 0x10FFFF, and so equals no real character. INT_MAX in effect leaves the line length unlimited.
int split_str(const char* src, int max_pixel_w, int* n_chars, const char** p_str, int max_lines,
              int max_line_length = INT_MAX, std::uint32_t ignore_char = static_cast<std::uint32_t>(-1),
              bool strip_leading_whitespace = true);
int split_str(const char* src, int max_pixel_w, TQX_vector<int>& n_chars, TQX_vector<const char*>& p_str,
              int max_line_length = INT_MAX, std::uint32_t ignore_char = static_cast<std::uint32_t>(-1),
              bool strip_leading_whitespace = true);
char* split_str_once(char* src, int max_pixel_w, float scale = 1.0f);
// The default source_length of -1 converts to the largest size_t, longer than any real string.
TQX_vector<std::pair<size_t, size_t>> str_wrap_to_width(const TQX_string& source_string, int max_pixel_width,
                                                         bool strip_leading_whitespace, size_t source_start = 0,
                                                         size_t source_length = static_cast<size_t>(-1));
TQX_vector<std::pair<size_t, size_t>> str_wrap_to_width(const char* source_string, int max_pixel_width,
                                                         bool strip_leading_whitespace,
                                                         size_t source_length = static_cast<size_t>(-1));
void truncate_message_lines(TQX_string& text, int num_allowed_lines);

// ---------------------------------------------------------------------------------------------
// Template bodies of the generic list reader

template <typename T, typename F>
void stuff_token_list(TQX_vector<T>& list, F stuff_one_token, const char* type_as_string, bool skip_comma)
{
	// Cleared before anything can throw, so after an exception the list holds just the items read
	// so far and none from earlier.
	list.clear();
	ignore_white_space();
	if (*Mp != '(') {
		error_display(1, "Reading %s list.  Found [%c].  Expected '('.\n", type_as_string, *Mp);
		throw parse::ParseException("Syntax error");
	}
	Mp++;
	while (true) {
		ignore_white_space();
		if (*Mp == ')') {
			Mp++;
			return;
		}
		// An unclosed list must end at the text's end rather than loop there.
		if (*Mp == '\0') {
			error_display(1, "Reading %s list.  Found end of file.  Expected ')'.\n", type_as_string);
			throw parse::ParseException("Syntax error");
		}
		// Remembered so that the check at the end of the loop can tell whether this round moved
		// the cursor.
		const char* before = Mp;
		// The braces give plain types a zero value, so a reader that stores nothing does not leave
		// garbage in the item.
		T item{};
		if (stuff_one_token(&item)) {
			list.push_back(std::move(item));
		}
		// The comma is optional: "(1 2, 3)" gives the same three items as "(1, 2, 3)". It is
		// skipped even when the item before it was rejected.
		if (skip_comma && check_first_non_grayspace_char(Mp, ',', &Mp)) {
			// the comma has been stepped over
		}
		// Tested after the comma step, so passing a comma counts as progress.
		if (Mp == before) {
			// An element reader that consumes nothing would otherwise spin on the same character.
			skip_token();
		}
	}
}

// Reads the whole list into a vector before touching listp. The cursor therefore ends up after the
// ')' even when the array is too small, and an exception leaves the array unchanged.
template <typename T, typename F>
size_t stuff_token_list(T* listp, size_t list_max, F stuff_one_token, const char* type_as_string, bool skip_comma)
{
	TQX_vector<T> list;
	stuff_token_list(list, stuff_one_token, type_as_string, skip_comma);
	// Too many items are reported and reading goes on, unlike a missing parenthesis, which throws.
	// With five items and a list_max of 3, the message says 5 and 3, the first three are stored
	// and 3 is returned.
	if (list.size() > list_max) {
		error_display(0, "Too many items in %s list.  Found %zu; max is %zu.  List has been truncated.",
		              type_as_string, list.size(), list_max);
		list.resize(list_max);
	}
	// Array elements past the returned count keep their old values, so callers must go by the
	// count.
	for (size_t i = 0; i < list.size(); ++i) {
		listp[i] = list[i];
	}
	return list.size();
}
