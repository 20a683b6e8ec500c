/*
 * Declares one shared language state and the text services that depend on it. Control runs in a
 * fixed order: lcl_init builds the language list and picks a language, lcl_xstr_init loads that
 * language's strings, and lookups then read the global maps until lcl_close empties everything.
 * The string hash stands apart and has its own init, activate and flush calls. Char buffer
 * functions that take max_len count characters without the terminator, so their buffers need one
 * byte more.
 */
#pragma once

// Languages, the string tables "strings.tbl" and "tstrings.tbl", the lookups XSTR and
// lcl_ext_localize, the dollar-token substitutions and the built-in name translations.

#include <memory>
#include <optional>

#include "globalincs/pstypes.h"
#include "vantor2/vantor2.h" // Quim_running: the editor flag the substitutions test

// ---------------------------------------------------------------------------------------------
// Languages

#define LCL_LANG_NAME_LEN 32
// This value and the next are modes, not list positions. They lie above the indexes of a list of
// up to 100 languages.
#define LCL_UNTRANSLATED 100
#define LCL_RETAIL_HYBRID 101
#define LCL_MIN_FONTS 5

struct lang_info {
	char lang_name[LCL_LANG_NAME_LEN + 1] = {};
	// Id under which the language's own name is translated; -1 shows lang_name as it is.
	int xstr = -1;
	// Folder put before file names for this language; empty means no folder.
	char lang_ext[LCL_LANG_NAME_LEN + 1] = {};
	// Indexed by font number. The first entry is also copied to Lcl_special_chars when the
	// language is set.
	TQX_vector<ubyte> special_char_indexes;
	int checksum = 0;
};

extern const lang_info Lcl_builtin_languages[4];
extern TQX_vector<lang_info> Lcl_languages;
// May hold LCL_UNTRANSLATED or LCL_RETAIL_HYBRID, so it is not fit for indexing the list directly.
extern int Lcl_current_lang;
// At most one of these four flags is 1 once a language has been set.
extern int Lcl_en;
extern int Lcl_fr;
extern int Lcl_gr;
extern int Lcl_pl;
extern int Lcl_special_chars;

void lcl_init(int lang_init);
void lcl_close();
void lcl_set_language(int lang);
int lcl_get_current_lang_index();
int lcl_find_lang_index_by_name(const TQX_string& lang);
void lcl_get_language_name(char* lang_name);
ubyte lcl_get_font_index(int font_num);
int lcl_add_dir_to_path_with_filename(TQX_string& current_path);
int lcl_add_dir_to_path_with_filename(char* current_path, size_t path_max);

namespace options {
template <typename T>
class Option;
}

// "Game.Language": a language index, stored by name and folder so that a reordered list still
// finds the choice; a change takes effect at the next start.
extern const std::shared_ptr<const options::Option<int>> LanguageOption;

// ---------------------------------------------------------------------------------------------
// String tables

struct lcl_xstr {
	// Owned by the table entry; copying the struct copies the pointer alone.
	char* str = nullptr;
	int offset_x = 0;
	// Used by lcl_get_xstr_offset for every res other than 0.
	int offset_x_hi = 0;
};

extern TQX_unordered_map<int, lcl_xstr> Xstr_table_map;
extern TQX_unordered_map<int, char*> Lcl_ext_str;
// Short texts of the default language, filled only when another language is current.
extern TQX_unordered_map<int, char*> Lcl_ext_str_explicit_default;
// Lets data constructs consult the external table; until then they yield their own text.
extern bool Xstr_tables_parsed;
extern bool Xstr_inited;

void lcl_xstr_init();
void lcl_xstr_close();
void parse_stringstbl(const char* filename);
void parse_tstringstbl(const char* filename);
void parse_stringstbl_quick(const char* filename);

// ---------------------------------------------------------------------------------------------
// String hash

#define FHASH_SIZE 253

void fhash_init();
void fhash_activate();
void fhash_deactivate();
// Callers should test this before fhash_add_str, which asserts that the hash is active.
int fhash_active();
void fhash_add_str(const char* str, int id);
int fhash_string_exists(const char* str);
void fhash_flush();

// ---------------------------------------------------------------------------------------------
// Localized text lookup

#define LCL_TEXT_BUFFER_SIZE 4096

// Null turns the check off. Otherwise lcl_ext_localize sets the target to true when a short text
// differs from its default table entry; it never sets it to false, so the caller resets it.
extern bool* Lcl_unexpected_tstring_check;

struct xstr_delayed_order {
	TQX_string& toFill;
	const char* name;
	int xstr;
};

// The result is either str itself or table memory, so it must not be freed.
const char* XSTR(const char* str, int index, bool force_lookup = false);
int lcl_get_xstr_offset(int index, int res);
void lcl_delayed_xstr(TQX_string& str, const char* name, int xstr);
// With an order it fills or queues; with nullopt it resolves the queue.
void lcl_delayed_xstr_internal(std::optional<xstr_delayed_order> order);

void lcl_ext_localize(const char* in, char* out, size_t max_len, int* id = nullptr);
void lcl_ext_localize(const TQX_string& in, TQX_string& out, int* id = nullptr);
bool lcl_ext_localize_sub(const char* in, char* text_str, char* out, size_t max_len, int* id,
                          bool use_default_translation);
bool lcl_ext_localize_sub(const TQX_string& in, TQX_string& text_str, TQX_string& out, int* id,
                          bool use_default_translation);

// ---------------------------------------------------------------------------------------------
// Substitutions and built-in name translations

void lcl_replace_stuff(TQX_string& text, bool force = false);
void lcl_replace_stuff(char* text, size_t max_len, bool force = false);
void lcl_quim_replace_stuff(TQX_string& text);
void lcl_quim_replace_stuff(char* text, size_t max_len);

void lcl_translate_wep_name_gr(TQX_string& name);
void lcl_translate_ship_name_gr(TQX_string& name);
void lcl_translate_brief_icon_name_gr(char* name);
void lcl_translate_brief_icon_name_pl(char* name);
void lcl_translate_targetbox_name_gr(char* name);
void lcl_translate_targetbox_name_pl(char* name);
void lcl_translate_medal_name_gr(char* name);
void lcl_translate_medal_name_pl(char* name);
