// The font table "fonts.tbl" and its modular parts "*-fnt.tbm": which fonts load, in which order
// (which fixes their indexes), and each font's spacing, scaling and special-character settings.

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"

namespace font {

namespace {

// Set as the last step of init and cleared by close. Both return early on it, so a second init
// neither parses the tables again nor adds their fonts twice.
bool Font_table_inited = false;

constexpr int MAX_SPECIAL_INDEX = 248;
constexpr unsigned SPECIAL_INDEX_COUNT = MAX_SPECIAL_INDEX + 1;

// Font files named by a table are opened from the data folders only.
bool plain_file_name(const std::string& name)
{
	// The colon is refused along with both slashes, which rules out drive prefixes such as
	// "c:a.qf". Two dots in a row are refused anywhere in the name, so "a..b.qf" fails as well.
	return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

void font_parse_setup(const char* fileName)
{
	// The built-in table stands in for fonts.tbl alone, and only when the tables folder has none;
	// a modular part is read from its own file.
	if (std::strcmp(fileName, "fonts.tbl") == 0 && !cf_exists_full(fileName, CF_TYPE_TABLES)) {
		read_file_text_from_default(defaults_get_file("fonts.tbl"));
	} else {
		read_file_text(fileName, CF_TYPE_TABLES);
	}
	reset_parse();
	required_string("#Fonts");
}

// None means that no font entry stands at the parse position, which ends the loop in
// parse_font_tbl.
enum class EntryKind { None, Bitmap, TrueType };

// Consumes an entry's keyword and the file name after it. The keyword's position in the call gives
// the kind: 0 for "$TrueType:", 1 for "$Font:", negative for neither. With None, fileName keeps
// its old value.
EntryKind parse_type(std::string& fileName)
{
	const int which = optional_string_either("$TrueType:", "$Font:");
	if (which < 0) {
		return EntryKind::None;
	}
	stuff_string(fileName, STRING_TYPE_NAME);
	return which == 0 ? EntryKind::TrueType : EntryKind::Bitmap;
}

void parse_tab_width(VTFont* fnt)
{
	if (optional_string("+Tab width:")) {
		float width = 0.0f;
		stuff_float(&width);
		// A negative width is reported and dropped; the font keeps the tab width it had and
		// parsing goes on.
		if (width < 0.0f) {
			error_display(0, "Invalid tab width %f! Has to be greater than or equal to zero.", width);
		} else {
			fnt->setTabWidth(width);
		}
	}
}

// Shared by both loaders. The options are tested in one fixed order, so an entry has to list them
// in that order, and an absent one leaves the font's setting alone. The offsets may be negative,
// unlike the tab width.
void parse_common_scaling_and_offsets(VTFont* fnt)
{
	if (optional_string("+Can Scale:")) {
		bool can = false;
		stuff_boolean(&can);
		fnt->setScaleBehavior(can);
	}
	if (optional_string("+Top offset:")) {
		float v = 0.0f;
		stuff_float(&v);
		fnt->setTopOffset(v);
	}
	if (optional_string("+Bottom offset:")) {
		float v = 0.0f;
		stuff_float(&v);
		fnt->setBottomOffset(v);
	}
	parse_tab_width(fnt);
}

// Loads the font before reading its options, because they are written to the loaded font or stored
// under the index that loading returned. A false result makes parse_font_tbl skip what is left of
// the entry.
bool parse_qfnt_font(const std::string& fontFilename)
{
	if (!plain_file_name(fontFilename)) {
		error_display(0, "Font file \"%s\" has to be a plain file name.", fontFilename.c_str());
		return false;
	}
	const auto [fnt, id] = FontManager::loadQFNTFont(fontFilename);
	if (fnt == nullptr) {
		error_display(0, "Couldn't load font\"%s\".", fontFilename.c_str());
		return false;
	}

	std::string name = fontFilename;
	if (optional_string("+Name:")) {
		stuff_string(name, STRING_TYPE_NAME);
	}
	fnt->setName(name);
	fnt->setFilename(fontFilename);
	fnt->setFamilyName("Quorvel Font");

	int special = 0;
	if (optional_string("+Default Special Character Index:")) {
		stuff_int(&special);
		if (special < 0 || special > MAX_SPECIAL_INDEX) {
			Warning(LOCATION, "Default special character index (%d) for font (%s), must be 0 - %u.  Defaulting to 0.",
			        special, name.c_str(), SPECIAL_INDEX_COUNT);
			special = 0;
		}
	}

	const auto index = static_cast<size_t>(id);
	for (auto& lang : Lcl_languages) {
		auto& list = lang.special_char_indexes;
		if (index < list.size()) {
			// Zero counts as "no default given", so an index that the language already has for
			// this font survives a missing, zero or rejected default.
			if (special != 0) {
				list[index] = static_cast<ubyte>(special);
			}
			continue;
		}
		if (list.empty()) {
			list.push_back(0);
		}
		while (list.size() < index) {
			list.push_back(list.size() == 1 ? 176 : list[0]);
		}
		list.push_back(0);
	}

	while (optional_string("+Language:")) {
		std::string language;
		stuff_string(language, STRING_TYPE_NAME);
		const int lang = lcl_find_lang_index_by_name(language);
		if (lang < 0) {
			Warning(LOCATION, "Ignoring invalid language (%s) specified by font (%s); not built-in or in strings.tbl",
			        language.c_str(), name.c_str());
			// Passes over the index line that belongs to the unknown language, so that the loop
			// can go on with the next "+Language:" or end at the next entry.
			skip_to_start_of_string_one_of({"+Language:", "$Font:", "$TrueType:", "#End"});
			continue;
		}
		if (optional_string("+Special Character Index:")) {
			int s = 0;
			stuff_int(&s);
			if (s < 0 || s > MAX_SPECIAL_INDEX) {
				Error(LOCATION, "Special character index (%d) for font (%s), language (%s) is invalid, must be 0 - %u",
				      s, name.c_str(), language.c_str(), SPECIAL_INDEX_COUNT);
				return false;
			}
			// The loop over Lcl_languages has left every list longer than index, so this write
			// stays in range. Here zero is stored like any other value, unlike the font-wide
			// default.
			Lcl_languages[static_cast<size_t>(lang)].special_char_indexes[index] = static_cast<ubyte>(s);
		}
	}

	// The spelling with the colon has to be tried first: the shorter one also matches its
	// beginning and would leave the colon in front of the boolean.
	if (optional_string("+Auto Size:") || optional_string("+Auto Size")) {
		bool autosize = false;
		stuff_boolean(&autosize);
		fnt->setAutoScaleBehavior(autosize);
	}
	parse_common_scaling_and_offsets(fnt);
	fnt->computeFontMetrics();
	return true;
}

// Stream output drops trailing zeros, so 8.0 becomes "8" and 12.5 becomes "12.5". Default font
// names are built from this text.
std::string float_text(float v)
{
	std::ostringstream out;
	out << v;
	return out.str();
}

// Name, size and auto size are read before loading, since the loader needs the final size and the
// duplicate check needs the final name. The remaining options need the loaded font and are applied
// after it.
bool parse_nvg_font(const std::string& fontFilename)
{
	std::string name;
	const bool named = optional_string("+Name:") != 0;
	if (named) {
		stuff_string(name, STRING_TYPE_NAME);
	}
	float size = 8.0f;
	if (optional_string("+Size:")) {
		stuff_float(&size);
		if (size <= 0.0f) {
			error_display(0, "+Size has to be bigger than 0 for font \"%s\".", fontFilename.c_str());
			size = 8.0f;
		}
	}
	bool autosize = false;
	if (optional_string("+Auto Size:")) {
		stuff_boolean(&autosize);
		if (autosize) {
			// Scaling happens before the default name is built, so an unnamed font carries the
			// scaled size in its name, not the one written in the table.
			size = calculate_auto_font_size(size);
		}
	}
	if (!named) {
		// A file "a.ttf" at size 12 is named "a.ttf-12", so one file can be listed at several
		// sizes without names of its own.
		name = fontFilename + "-" + float_text(size);
	}
	if (FontManager::getFontIndex(name) >= 0) {
		if (named) {
			error_display(0, "Font with name \"%s\" is already present! Font names have to be unique!", name.c_str());
		} else {
			error_display(0, "Found font with same default name (\"%s\"). This is most likely a duplicate.",
			              name.c_str());
		}
		return false;
	}
	if (!plain_file_name(fontFilename)) {
		error_display(0, "Font file \"%s\" has to be a plain file name.", fontFilename.c_str());
		return false;
	}
	const auto [fnt, id] = FontManager::loadNVGFont(fontFilename, size);
	if (fnt == nullptr) {
		error_display(0, "Couldn't load font \"%s\".", fontFilename.c_str());
		return false;
	}
	fnt->setAutoScaleBehavior(autosize);
	parse_common_scaling_and_offsets(fnt);
	if (optional_string("+Letter spacing:")) {
		float spacing = 0.0f;
		stuff_float(&spacing);
		if (spacing < 0.0f) {
			error_display(0, "Invalid letter spacing %f! Has to be greater than or equal to zero.", spacing);
		} else {
			fnt->setLetterSpacing(spacing);
		}
	}

	if (!Unicode_text_mode) {
		int special = 0;
		if (optional_string("+Special Character Font:")) {
			std::string special_font;
			stuff_string(special_font, STRING_TYPE_NAME);
			// A name with a path is treated like a font that fails to load: the error below is
			// reported and the entry goes on without a special character font.
			font* data = plain_file_name(special_font) ? FontManager::loadFontOld(special_font) : nullptr;
			if (data == nullptr) {
				error_display(0, "Failed to load font \"%s\" for special characters of font \"%s\"!",
				              special_font.c_str(), fontFilename.c_str());
			} else {
				fnt->setSpecialCharacterFont(data);
			}
			if (optional_string("+Special Character Index:")) {
				stuff_int(&special);
				if (special < 0 || special > MAX_SPECIAL_INDEX) {
					Warning(LOCATION,
					        "Special character index (%d) for font (%s) is invalid, must be 0 - %u. Defaulting to 0.",
					        special, special_font.c_str(), SPECIAL_INDEX_COUNT);
					special = 0;
				}
			} else {
				// Without an index of its own, the entry borrows the one that the first language
				// holds for the special font. That works only if that font was loaded earlier and
				// has a slot in the list.
				const int k = FontManager::getFontIndexByFilename(special_font);
				if (k >= 0 && !Lcl_languages.empty() &&
				    static_cast<size_t>(k) < Lcl_languages[0].special_char_indexes.size()) {
					special = Lcl_languages[0].special_char_indexes[static_cast<size_t>(k)];
				} else {
					Warning(LOCATION,
					        "A \"+Special Character Index:\" was not specified after the \"+Special Character Font:\" "
					        "entry for the %s font. And a previous entry with a \"+Special Character Index:\" was not "
					        "found.\n\n This entry must be specified directly or indirectly to avoid this warning.  "
					        "Defaulting to 0.",
					        name.c_str());
				}
			}
		} else {
			font* data = FontManager::loadFontOld("font01.qf");
			if (data == nullptr) {
				error_display(0,
				              "Failed to load default font \"%s\" for special characters of font \"%s\"! This font is "
				              "required for rendering special characters, if another font is not defined, and will "
				              "cause an error later.",
				              "font01.qf", fontFilename.c_str());
			} else {
				fnt->setSpecialCharacterFont(data);
			}
		}

		const auto index = static_cast<size_t>(id);
		// Gives every language a slot for this font. Gaps are filled with the list's first value,
		// or 0 if it is empty: with {176}, index 3 and special 100 the list becomes {176, 176,
		// 176, 100}. A slot that exists already changes only for a nonzero special.
		for (auto& lang : Lcl_languages) {
			auto& list = lang.special_char_indexes;
			if (index < list.size()) {
				if (special != 0) {
					list[index] = static_cast<ubyte>(special);
				}
				continue;
			}
			while (list.size() < index) {
				list.push_back(list.empty() ? 0 : list[0]);
			}
			list.push_back(static_cast<ubyte>(special));
		}
	}

	fnt->setName(name);
	fnt->setFilename(fontFilename);
	fnt->computeFontMetrics();
	return true;
}

// Reads one table from "#Fonts" to "#End". A parse exception is logged and ends this table only;
// fonts loaded before it stay, and parse_fonts_tbl carries on with the other tables.
void parse_font_tbl(const char* fileName)
{
	try {
		font_parse_setup(fileName);
		std::vector<std::string> skipped;
		std::string file;
		for (EntryKind kind = parse_type(file); kind != EntryKind::None; kind = parse_type(file)) {
			bool loaded = false;
			if (kind == EntryKind::Bitmap && Unicode_text_mode) {
				skipped.push_back(file);
			} else if (kind == EntryKind::Bitmap) {
				loaded = parse_qfnt_font(file);
			} else {
				loaded = parse_nvg_font(file);
			}
			if (!loaded) {
				// Reached after a failed load and for a skipped bitmap font alike. The entry's
				// unread options have to be passed over, or parse_type would find one of them
				// instead of the next font and end the loop.
				skip_to_start_of_string_one_of({"$TrueType:", "$Font:", "#End"});
			}
		}
		if (!skipped.empty()) {
			Warning(LOCATION, "One or more bitmap fonts were skipped because they are not supported in Unicode text "
			                  "mode. The list of fonts is in the debug log.");
			for (const auto& name : skipped) {
				mprintf(("Warning: Skipped bitmap font: %s\n", name.c_str()));
			}
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", fileName, e.what()));
	}
}

void parse_font_tbl_callback(const char* fileName)
{
	parse_font_tbl(fileName);
}

void parse_fonts_tbl()
{
	parse_font_tbl("fonts.tbl");
	parse_modular_table("*-fnt.tbm", parse_font_tbl_callback, CF_TYPE_TABLES, CF_SORT_REVERSE);
	// The count covers fonts.tbl and the modular parts together, so it can be checked only after
	// both are parsed.
	if (FontManager::numberOfFonts() < 3) {
		Error(LOCATION, "At least three fonts have to be loaded but only %d valid entries were found!",
		      static_cast<int>(FontManager::numberOfFonts()));
	}
}

} // namespace

void init()
{
	if (Font_table_inited) {
		return;
	}
	FontManager::init();
	parse_fonts_tbl();
	// Selects the first font, which exists only once the tables have been parsed.
	set_font(0);
	Font_table_inited = true;
}

void close()
{
	if (!Font_table_inited) {
		return;
	}
	FontManager::close();
	Font_table_inited = false;
}

// Fetches the file name of the first entry without loading a font. The result is empty if the
// table has no entry or cannot be parsed.
void stuff_first(std::string& firstFont)
{
	firstFont.clear();
	try {
		font_parse_setup("fonts.tbl");
		std::string file;
		parse_type(file);
		firstFont = file;
	} catch (const parse::ParseException& e) {
		Error(LOCATION, "Failed to setup font parsing. This may be caused by an empty fonts.tbl file.\nError message: %s",
		      e.what());
		firstFont.clear();
	}
}

int parse_font()
{
	std::string token;
	stuff_string(token, STRING_TYPE_NAME);
	std::istringstream in(token);
	int number = 0;
	// Extraction needs only leading digits, so "2 small" is taken as index 2. A token that yields
	// no integer is looked up as a font name; both ways return -1 after reporting an error.
	if (in >> number) {
		const auto count = static_cast<int>(FontManager::numberOfFonts());
		if (number < 0 || number >= count) {
			error_display(0, "Invalid font number %d! Must be greater than or equal to zero and smaller than %d.",
			              number, count);
			return -1;
		}
		return number;
	}
	const int index = FontManager::getFontIndex(token);
	if (index < 0) {
		error_display(0, "Invalid font name \"%s\"!", token.c_str());
	}
	return index;
}

} // namespace font

const char* font_stuff_first()
{
	// Static, so the returned pointer outlives the call. The next call rewrites the string, and a
	// caller that needs the text longer has to copy it.
	static std::string first;
	font::stuff_first(first);
	return first.c_str();
}
