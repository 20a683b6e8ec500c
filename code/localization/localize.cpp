// The language list and its selection, the two string-table formats, and the string hash.

#include <cstdlib>
#include <stdexcept>

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "options/OptionBuilder.h"
#include "osapi/osregistry.h"
#include "parse/encrypt.h"
#include "parse/parselo.h"

// The checksums identify the retail first font files, which this engine does not ship.
const lang_info Lcl_builtin_languages[4] = {
    {"English", 1888, "", {127, 0, 176, 0, 0}, 0},
    {"German", 1889, "gr", {164, 0, 176, 0, 0}, 0},
    {"French", 1890, "fr", {164, 0, 176, 0, 0}, 0},
    {"Polish", 1891, "pl", {127, 0, 176, 0, 0}, 0},
};

// A position in this list is the language index used throughout; entry 0 is the default language.
TQX_vector<lang_info> Lcl_languages;
// Set to a mode that maps to language 0, so lookups behave sensibly before lcl_init has run.
int Lcl_current_lang = LCL_RETAIL_HYBRID;
int Lcl_en = 1;
int Lcl_fr = 0;
int Lcl_gr = 0;
int Lcl_pl = 0;
int Lcl_special_chars = 0;

TQX_unordered_map<int, lcl_xstr> Xstr_table_map;
// Both maps own their texts, which come from copy_text and must be released with vm_free.
TQX_unordered_map<int, char*> Lcl_ext_str;
TQX_unordered_map<int, char*> Lcl_ext_str_explicit_default;
bool Xstr_tables_parsed = false;
bool Xstr_inited = false;

namespace {
// LCL_UNTRANSLATED is 100, so a list of more than 100 entries would have a real language at that
// index.
constexpr size_t Max_custom_languages = 100;

char* copy_text(const char* text)
{
	return vm_strdup(text);
}

void free_texts(TQX_unordered_map<int, char*>& map)
{
	for (auto& entry : map) {
		vm_free(entry.second);
	}
	map.clear();
}

void free_xstr_table()
{
	for (auto& entry : Xstr_table_map) {
		vm_free(entry.second.str);
	}
	Xstr_table_map.clear();
}

// The base table goes first, so that entries from the modular tables can replace what it defined.
void read_string_tables(const char* base, const char* modular, void (*reader)(const char*))
{
	reader(base);
	parse_modular_table(modular, reader, CF_TYPE_TABLES, CF_SORT_REVERSE);
}
} // namespace

// Reads just the language list, not the strings, because the language must be chosen before its
// section can be parsed. A file without the section changes nothing.
void parse_stringstbl_quick(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();

		if (!optional_string("#Supported Languages")) {
			return;
		}
		// Zero from required_string_either means #End came first and ends the loop; the nonzero
		// case is a further $Language entry.
		while (required_string_either("#End", "$Language:")) {
			required_string("$Language:");
			lang_info language;
			stuff_string(language.lang_name, STRING_TYPE_RAW, LCL_LANG_NAME_LEN + 1);
			if (optional_string("+XSTR:")) {
				// When the tag is absent xstr stays -1, and XSTR then returns the plain language
				// name.
				stuff_int(&language.xstr);
			}
			required_string("+Extension:");
			stuff_string(language.lang_ext, STRING_TYPE_RAW, LCL_LANG_NAME_LEN + 1);

			if (!Unicode_text_mode) {
				required_string("+Special Character Index:");
				ubyte index = 0;
				stuff_ubyte(&index);
				language.special_char_indexes = {index, 0, 176};
			} else {
				// The value is read and dropped, so that a table written for the non-Unicode mode
				// still parses.
				if (optional_string("+Special Character Index:")) {
					ubyte ignored = 0;
					stuff_ubyte(&ignored);
				}
				language.special_char_indexes = {0, 0, 0};
			}

			bool found = false;
			for (auto& existing : Lcl_languages) {
				// A language already listed is updated in place and keeps its index. Since
				// lcl_init puts English in first, a tabled "English" changes entry 0 rather than
				// adding a second one. The comparison heeds case, unlike
				// lcl_find_lang_index_by_name.
				if (!strcmp(existing.lang_name, language.lang_name)) {
					strcpy_s(existing.lang_ext, language.lang_ext);
					if (existing.special_char_indexes.empty()) {
						existing.special_char_indexes.push_back(0);
					}
					existing.special_char_indexes[0] = language.special_char_indexes[0];
					found = true;
					break;
				}
			}
			if (!found) {
				Lcl_languages.push_back(language);
				if (Lcl_languages.size() > Max_custom_languages) {
					Warning(LOCATION, "Too many custom languages; this will conflict with certain special-case "
					                  "language definitions and cause unexpected behavior");
				}
			}
		}
	} catch (const parse::ParseException& e) {
		// A parse failure is logged and goes no further, and languages added before it remain in
		// the list.
		mprintf(("TOLBEX: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

namespace {

bool valid_language(int index)
{
	return index >= 0 && static_cast<size_t>(index) < Lcl_languages.size();
}

TQX_vector<int> language_enumerator()
{
	TQX_vector<int> values;
	for (size_t i = 0; i < Lcl_languages.size(); ++i) {
		values.push_back(static_cast<int>(i));
	}
	return values;
}

TQX_string language_display(int index)
{
	if (!valid_language(index)) {
		// Display has no fallback text for a bad index, so it throws where the serializer writes
		// null.
		throw std::out_of_range("Not a language of the list");
	}
	return XSTR(Lcl_languages[index].lang_name, Lcl_languages[index].xstr);
}

// An index outside the list (a stored choice that no longer matches) has no name: JSON null.
json_t* language_serializer(int index)
{
	if (!valid_language(index)) {
		return json_null();
	}
	return json_pack("{ssss}", "name", Lcl_languages[index].lang_name, "ext", Lcl_languages[index].lang_ext);
}

// Finds the index again from the stored name, then demands the same folder too. If either differs
// the result is -1, which lcl_init treats as no choice made.
int language_deserializer(const json_t* value)
{
	const char* name = nullptr;
	const char* ext = nullptr;
	json_error_t error;
	if (json_unpack_ex(const_cast<json_t*>(value), &error, 0, "{s:s, s:s}", "name", &name, "ext", &ext) != 0) {
		throw json_exception(error);
	}
	const int index = lcl_find_lang_index_by_name(name);
	if (valid_language(index) && !stricmp(Lcl_languages[index].lang_ext, ext)) {
		return index;
	}
	return -1;
}

} // namespace

const std::shared_ptr<const options::Option<int>> LanguageOption =
    options::OptionBuilder<int>("Game.Language", options::LocalizedText{"Select Language", 1143},
                                options::LocalizedText{"The language to display", 1807})
        .category({"Game", 1824})
        .flags({options::OptionFlags::ForceMultiValueSelection})
        .default_val(0)
        .enumerator(language_enumerator)
        .display(language_display)
        .serializer(language_serializer)
        .deserializer(language_deserializer)
        .change_listener([](const int&, bool) { return false; })
        .finish();

// Builds the language list if it is empty, then settles on one language and applies it. The
// strings themselves are loaded later by lcl_xstr_init, which reads the language chosen here.
void lcl_init(int lang_init)
{
	encrypt_init();

	if (Lcl_languages.empty()) {
		Lcl_languages.push_back(Lcl_builtin_languages[0]);
		read_string_tables("strings.tbl", "*-lcl.tbm", parse_stringstbl_quick);
		// Size 1 means the tables added no language of their own, even if they altered English;
		// the other built-in ones are then offered. One tabled addition is enough to leave them
		// out.
		if (!No_built_in_languages && Lcl_languages.size() == 1) {
			for (size_t i = 1; i < 4; ++i) {
				Lcl_languages.push_back(Lcl_builtin_languages[i]);
			}
		}
	}

	int lang = -1;
	// An index from the caller wins over every stored or command line choice. A negative value
	// asks for the search below: the in-game option, then the command line, then the stored
	// setting, then language 0.
	if (lang_init >= 0) {
		Assertion(lang_init == LCL_UNTRANSLATED || lang_init == LCL_RETAIL_HYBRID ||
		              static_cast<size_t>(lang_init) < Lcl_languages.size(),
		          "Invalid language index %d passed to lcl_init", lang_init);
		lang = lang_init;
	} else {
		int cmdline_index = -1;
		if (!Cmdline_lang.empty()) {
			cmdline_index = lcl_find_lang_index_by_name(Cmdline_lang);
			if (cmdline_index < 0) {
				Warning(LOCATION, "Unrecognized -lang value \"%s\"; ignoring.", Cmdline_lang.c_str());
			} else {
				// Registered before the option is read further down, so the command line choice is
				// in place by then.
				options::OptionsManager::instance()->setOverride(
				    LanguageOption->getConfigKey(), json_ptr(language_serializer(cmdline_index)), "-lang",
				    options::OverrideSource::CommandLine);
			}
		}
		if (Using_in_game_options) {
			const int chosen = LanguageOption->getValue();
			// The deserializer can give -1, and the list may have shrunk, so the value is checked
			// before it is used.
			lang = valid_language(chosen) ? chosen : -1;
		}
		if (lang < 0) {
			lang = cmdline_index;
		}
		if (lang < 0) {
			char lang_string[128];
			const char* stored = os_config_read_string(nullptr, "Language", Lcl_languages[0].lang_name);
			strncpy(lang_string, stored != nullptr ? stored : "", sizeof(lang_string) - 1);
			// strncpy adds no terminator when the source fills the space, so the last byte is set
			// by hand.
			lang_string[sizeof(lang_string) - 1] = '\0';
			lang = lcl_find_lang_index_by_name(lang_string);
			if (lang < 0) {
				lang = 0;
			}
		}
	}

	// Turns a plain default choice into the hybrid mode, in which data constructs keep their own
	// text while XSTR still uses its table. An explicit LCL_UNTRANSLATED passes through unchanged.
	if (lang == 0 && !Use_tabled_strings_for_default_language) {
		lang = LCL_RETAIL_HYBRID;
	}
	lcl_set_language(lang);
}

void lcl_close()
{
	lcl_xstr_close();
	// An empty list is what makes the next lcl_init read the language tables again.
	Lcl_languages.clear();
}

void lcl_set_language(int lang)
{
	Lcl_current_lang = lang;
	// Both special modes borrow the name and character data of language 0.
	const int index = (lang == LCL_UNTRANSLATED || lang == LCL_RETAIL_HYBRID) ? 0 : lang;
	Assertion(index >= 0 && static_cast<size_t>(index) < Lcl_languages.size(),
	          "Attempt to set language to an invalid language");
	if (index < 0 || static_cast<size_t>(index) >= Lcl_languages.size()) {
		return;
	}

	if (lang == LCL_UNTRANSLATED) {
		nprintf(("General", "Setting language to UNTRANSLATED\n"));
	} else if (lang == LCL_RETAIL_HYBRID) {
		nprintf(("General", "Setting language to RETAIL HYBRID\n"));
	} else {
		nprintf(("General", "Setting language to %s\n", Lcl_languages[index].lang_name));
	}

	const lang_info& info = Lcl_languages[index];
	Lcl_special_chars = info.special_char_indexes.empty() ? 0 : info.special_char_indexes[0];
	// The flags follow the name and not the index, as a table can put a language at any position.
	// A language with another name leaves all four at 0.
	Lcl_en = Lcl_fr = Lcl_gr = Lcl_pl = 0;
	if (!strcmp(info.lang_name, "English")) {
		Lcl_en = 1;
	} else if (!strcmp(info.lang_name, "French")) {
		Lcl_fr = 1;
	} else if (!strcmp(info.lang_name, "German")) {
		Lcl_gr = 1;
	} else if (!strcmp(info.lang_name, "Polish")) {
		Lcl_pl = 1;
	}
}

// Gives an index for the list even in the special modes: 100 and 101 lie outside a normal list and
// therefore come back as 0. Use this, not Lcl_current_lang, to index Lcl_languages.
int lcl_get_current_lang_index()
{
	Assertion(Lcl_current_lang >= 0, "Lcl_current_lang should never be negative!");
	if (Lcl_current_lang >= 0 && static_cast<size_t>(Lcl_current_lang) < Lcl_languages.size()) {
		return Lcl_current_lang;
	}
	return 0;
}

// Ignores case and returns the first match, or -1 when no name fits.
int lcl_find_lang_index_by_name(const TQX_string& lang)
{
	for (size_t i = 0; i < Lcl_languages.size(); ++i) {
		if (!stricmp(Lcl_languages[i].lang_name, lang.c_str())) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// The buffer must hold LCL_LANG_NAME_LEN + 1 bytes; with an empty list it receives an empty
// string.
void lcl_get_language_name(char* lang_name)
{
	const int index = lcl_get_current_lang_index();
	const char* name = static_cast<size_t>(index) < Lcl_languages.size() ? Lcl_languages[index].lang_name : "";
	tqx_strcpy_s(__FILE__, __LINE__, lang_name, LCL_LANG_NAME_LEN + 1, name);
}

ubyte lcl_get_font_index(int font_num)
{
	if (Unicode_text_mode) {
		return 0;
	}
	const int lang = lcl_get_current_lang_index();
	Assertion(static_cast<size_t>(lang) < Lcl_languages.size(),
	          "Current language %d is not valid, can't get font indexes. This is a coder error, please report.", lang);
	if (static_cast<size_t>(lang) >= Lcl_languages.size()) {
		return 0;
	}
	// The built-in languages carry five indexes and those added from a table three, so the valid
	// range of font_num depends on the language.
	const auto& indexes = Lcl_languages[lang].special_char_indexes;
	Assertion(font_num >= 0 && static_cast<size_t>(font_num) < indexes.size(),
	          "Passed an invalid font index, %d. This is a coder error, please report.", font_num);
	if (font_num < 0 || static_cast<size_t>(font_num) >= indexes.size()) {
		return 0;
	}
	return indexes[font_num];
}

int lcl_add_dir_to_path_with_filename(TQX_string& current_path)
{
	const int index = lcl_get_current_lang_index();
	// Language 0 as built in has no folder, so its paths stay as they are.
	if (static_cast<size_t>(index) >= Lcl_languages.size() || Lcl_languages[index].lang_ext[0] == '\0') {
		return 1;
	}
	const size_t slash = current_path.rfind('/');
	const size_t name_start = (slash == TQX_string::npos) ? 0 : slash + 1;
	// The folder goes right before the file name. With folder gr, maps/a.pcx becomes
	// maps/gr/a.pcx, and a bare a.pcx becomes gr/a.pcx.
	current_path.insert(name_start, TQX_string(Lcl_languages[index].lang_ext) + "/");
	return 1;
}

int lcl_add_dir_to_path_with_filename(char* current_path, size_t path_max)
{
	TQX_string path = current_path;
	lcl_add_dir_to_path_with_filename(path);
	// The path grows by the folder and a slash, so path_max must be the full size of the buffer,
	// with room for both.
	tqx_strcpy_s(__FILE__, __LINE__, current_path, path_max, path.c_str());
	return 1;
}

namespace {
// Splits one strings-format line (the text after the id) into the quoted text and its offsets
// text; false when the line does not have that shape.
bool split_strings_line(const TQX_string& line, TQX_string& text, TQX_string& offsets, int& num_offsets)
{
	num_offsets = 0;
	if (line.size() < 2 || line[0] != '"') {
		return false;
	}
	auto is_sep = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
	size_t e = line.size();
	while (e > 0 && is_sep(line[e - 1])) {
		--e;
	}
	if (e < 2) {
		return false;
	}
	size_t close = e - 1;
	// Works backwards from the end, stepping over at most two words, so that quotes inside the
	// text cannot be taken for the closing one. For "Hello" 10 20 it steps over 20 and 10 and
	// stops at the quote at position 6, giving the text Hello, the offsets " 10 20" and a count of
	// 2.
	while (line[close] != '"' && num_offsets < 2) {
		size_t p = close + 1;
		while (p > 0 && !is_sep(line[p - 1])) {
			--p;
		}
		while (p > 0 && is_sep(line[p - 1])) {
			--p;
		}
		if (p == 0) {
			return false;
		}
		close = p - 1;
		++num_offsets;
	}
	// Position 0 is the opening quote, which cannot also close the text.
	if (close == 0 || line[close] != '"') {
		return false;
	}
	text = line.substr(1, close - 1);
	offsets = line.substr(close + 1, e - close - 1);
	return true;
}

// Turns \n and \r into control characters and drops the backslash before anything else, so \"
// gives a plain quote. A lone backslash at the very end is kept.
TQX_string unescape(const TQX_string& text)
{
	TQX_string out;
	for (size_t i = 0; i < text.size(); ++i) {
		if (text[i] == '\\' && i + 1 < text.size()) {
			const char next = text[++i];
			out += (next == 'n') ? '\n' : (next == 'r') ? '\r' : next;
		} else {
			out += text[i];
		}
	}
	return out;
}

// Loads one language's section of either table format into its map. The section follows
// Lcl_current_lang at the time of the call, which lcl_xstr_init uses to read the default texts
// first.
void parse_stringstbl_common(const char* filename, const bool external)
{
	try {
		const int idx = lcl_get_current_lang_index();
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();

		char language_tag[512];
		// The external table names its language 0 section #default; other sections carry the
		// language name, such as #German.
		if (external && idx == 0) {
			strcpy_s(language_tag, "#default");
		} else {
			strcpy_s(language_tag, "#");
			strcat_s(language_tag, Lcl_languages[idx].lang_name);
		}

		if (skip_to_start_of_string(language_tag) == 0) {
			mprintf(("Language tag %s not found in %s\n", language_tag, filename));
			return;
		}
		// Step past the tag line itself.
		Mp += strlen(language_tag);
		advance_to_eoln(nullptr);

		// The next tag of any kind begins with # and so ends this section.
		while (!check_for_string("#")) {
			int index = 0;
			// A section running into the end of the text has been reported by the number reader.
			if (stuff_int(&index) != 2 && check_for_eof()) {
				break;
			}

			TQX_string text;
			int num_offsets = 0;
			TQX_string offsets;
			if (external) {
				ignore_white_space();
				char buf[LCL_TEXT_BUFFER_SIZE];
				get_string(buf, LCL_TEXT_BUFFER_SIZE);
				text = buf;
			} else {
				char buf[LCL_TEXT_BUFFER_SIZE];
				stuff_string(buf, STRING_TYPE_RAW, LCL_TEXT_BUFFER_SIZE);
				TQX_string raw;
				if (!split_strings_line(buf, raw, offsets, num_offsets)) {
					error_display(1, "%s is corrupt", filename);
					// stuff_string has already consumed the bad line, so the loop goes on with the
					// next id.
					continue;
				}
				text = unescape(raw);
			}

			if (index < 0) {
				if (external) {
					error_display(0, "Invalid tstrings table index specified (%i). The index must be positive.",
					              index);
					return;
				}
				Error(LOCATION, "Invalid strings table index specified (%i)", index);
				return;
			}

			// Modular tables may replace entries. Removing the old one here, with its text, keeps
			// the duplicate test below from finding it, so the new text goes in without a warning.
			if (Parsing_modular_table) {
				if (external) {
					const auto it = Lcl_ext_str.find(index);
					if (it != Lcl_ext_str.end()) {
						vm_free(it->second);
						Lcl_ext_str.erase(it);
					}
				} else {
					const auto it = Xstr_table_map.find(index);
					if (it != Xstr_table_map.end()) {
						vm_free(it->second.str);
						Xstr_table_map.erase(it);
					}
				}
			}

			if (external) {
				if (Lcl_ext_str.contains(index)) {
					// The first text stays, and nothing has been allocated for the second yet.
					Warning(LOCATION, "Tstrings table index %d used more than once", index);
				} else {
					Lcl_ext_str.emplace(index, copy_text(text.c_str()));
				}
			} else {
				if (Xstr_table_map.find(index) != Xstr_table_map.end()) {
					Warning(LOCATION, "Strings table index %d used more than once", index);
				} else {
					lcl_xstr entry;
					entry.str = copy_text(text.c_str());
					Xstr_table_map.emplace(index, entry);
				}
				if (num_offsets > 0) {
					int first = 0, second = 0;
					const int got = sscanf(offsets.c_str(), "%d%d", &first, &second);
					// The line was split by counting words; this checks that they really are
					// numbers. With "Hello" 10 x the count is 2 but just one number is read.
					if (got < num_offsets) {
						Error(LOCATION, "%s is corrupt", filename);
						return;
					}
					lcl_xstr& entry = Xstr_table_map[index];
					entry.offset_x = first;
					// A single offset serves both resolutions.
					entry.offset_x_hi = (num_offsets == 2) ? second : first;
				}
			}
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}
} // namespace

void parse_stringstbl(const char* filename)
{
	parse_stringstbl_common(filename, false);
}

void parse_tstringstbl(const char* filename)
{
	parse_stringstbl_common(filename, true);
}

// Loads the tables once for the current language; later calls return at once until lcl_xstr_close.
// It needs lcl_init to have run, since the section name comes from the language list.
void lcl_xstr_init()
{
	if (Xstr_tables_parsed) {
		return;
	}
	free_xstr_table();
	Assertion(Lcl_ext_str.empty() && Lcl_ext_str_explicit_default.empty(), "Localize system was not shut down properly!");
	free_texts(Lcl_ext_str);
	free_texts(Lcl_ext_str_explicit_default);

	read_string_tables("strings.tbl", "*-lcl.tbm", parse_stringstbl);

	if (lcl_get_current_lang_index() != 0) {
		const int saved = Lcl_current_lang;
		// Switched for a moment so that the parser picks the #default section; the real language
		// is restored before the second read.
		Lcl_current_lang = 0;
		read_string_tables("tstrings.tbl", "*-tlc.tbm", parse_tstringstbl);
		for (auto& entry : Lcl_ext_str) {
			// Short texts move to the default map, pointer and ownership together, and longer ones
			// are freed. Each pointer is thereby settled, so the clear below must not free any of
			// them again.
			if (strlen(entry.second) < 32) {
				Lcl_ext_str_explicit_default.emplace(entry.first, entry.second);
			} else {
				vm_free(entry.second);
			}
		}
		Lcl_ext_str.clear();
		Lcl_current_lang = saved;
	}

	read_string_tables("tstrings.tbl", "*-tlc.tbm", parse_tstringstbl);

	Xstr_tables_parsed = true;
	// Must be set before the queue is resolved, as both lcl_delayed_xstr_internal and XSTR insist
	// on it.
	Xstr_inited = true;
	lcl_delayed_xstr_internal(std::nullopt);
}

void lcl_xstr_close()
{
	free_xstr_table();
	free_texts(Lcl_ext_str);
	free_texts(Lcl_ext_str_explicit_default);
	Xstr_tables_parsed = false;
	Xstr_inited = false;
}

// ---------------------------------------------------------------------------------------------
// String hash

namespace {
struct fhash_node {
	char* str = nullptr;
	int id = 0;
	fhash_node* next = nullptr;
	fhash_node* prev = nullptr;
};

fhash_node* Hash_table_quim[FHASH_SIZE];
int Fhash_active = 0;

// Adds up the bytes, so the order of letters does not count: "ab" and "ba" both give 195 and share
// a chain. Reading bytes as signed gives the same sum on every platform, and abs is needed because
// that sum can be negative.
int fhash_get_hash_index(const char* str)
{
	int sum = 0;
	for (const char* p = str; *p != '\0'; ++p) {
		sum += static_cast<signed char>(*p);
	}
	return std::abs(sum) % FHASH_SIZE;
}
} // namespace

// Clears the heads without freeing nodes, so it is for a table that is empty; fhash_flush releases
// a filled one.
void fhash_init()
{
	for (auto& head : Hash_table_quim) {
		head = nullptr;
	}
}

void fhash_activate()
{
	Fhash_active = 1;
}

void fhash_deactivate()
{
	Fhash_active = 0;
}

int fhash_active()
{
	return Fhash_active;
}

void fhash_add_str(const char* str, int id)
{
	Assert(Fhash_active);
	Assert(str != nullptr);
	if (!Fhash_active || str == nullptr) {
		return;
	}
	// The node owns a copy of the string, so the caller's buffer may change afterwards.
	auto* node = new fhash_node;
	node->str = copy_text(str);
	node->id = id;
	fhash_node*& head = Hash_table_quim[fhash_get_hash_index(str)];
	if (head == nullptr) {
		head = node;
		return;
	}
	// New nodes go to the end of the chain. If a string is added twice, the lookup therefore
	// returns the id added first.
	fhash_node* tail = head;
	while (tail->next != nullptr) {
		tail = tail->next;
	}
	tail->next = node;
	node->prev = tail;
}

// Returns the id, or -2 for a string not in the table. It does not look at Fhash_active, so
// lookups work while adding is off.
int fhash_string_exists(const char* str)
{
	Assert(str != nullptr);
	if (str == nullptr) {
		return -2;
	}
	for (fhash_node* n = Hash_table_quim[fhash_get_hash_index(str)]; n != nullptr; n = n->next) {
		if (!strcmp(n->str, str)) {
			return n->id;
		}
	}
	return -2;
}

void fhash_flush()
{
	for (auto& head : Hash_table_quim) {
		fhash_node* n = head;
		while (n != nullptr) {
			// Read before the node is deleted, as its next pointer is gone afterwards.
			fhash_node* next = n->next;
			vm_free(n->str);
			delete n;
			n = next;
		}
		// A null head leaves the table ready for new strings; the active flag is not touched.
		head = nullptr;
	}
}
