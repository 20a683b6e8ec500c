// Dollar-token substitution after translation, its inverse for the editor, and the built-in name
// translations of the legacy German and Polish data.

#include "localization/localize.h"
#include "parse/string_utils.h"
#include "playerman/player.h"
#include "stats/scoring.h"
#include "vantor2/vantor2.h"

// Turns dollar tokens in text into punctuation or player values, turns punctuation back into
// tokens for the editor, and swaps known names for translated ones. Quim_running decides which
// direction acts: the inverse does nothing outside the editor, and the forward form is skipped
// inside it unless forced. The char buffer forms work on a string copy and cut the result to
// max_len. The name translators share one first-match search over row tables and leave a name
// untouched when no row matches.
void lcl_replace_stuff(TQX_string& text, bool force)
{
	if (Quim_running && !force) {
		return;
	}
	// Player values are filled in outside the editor only, so a forced call inside it still leaves
	// $callsign, $rank and $rtitle as they are.
	if (!Quim_running && Player != nullptr) {
		replace_all(text, "$callsign", Player->callsign);
		// With no ranks loaded there is nothing to index, so $rank and $rtitle stay in the text.
		if (!Ranks.empty()) {
			const rank_stuff& rank = Ranks[static_cast<size_t>(verify_rank(Player->stats.rank))];
			replace_all(text, "$rank", get_rank_display_name(&rank));
			replace_all(text, "$rtitle", rank.title.c_str());
		}
	}
	replace_all(text, "$quote", "\"");
	replace_all(text, "$semicolon", ";");
	replace_all(text, "$slash", "/");
	replace_all(text, "$backslash", "\\");
}

void lcl_replace_stuff(char* text, size_t max_len, bool force)
{
	Assert(text != nullptr);
	TQX_string temp = text;
	lcl_replace_stuff(temp, force);
	// The terminator goes in after at most max_len characters, so text must have room for max_len
	// + 1 bytes.
	const size_t n = std::min(temp.size(), max_len);
	memcpy(text, temp.c_str(), n);
	text[n] = '\0';
}

void lcl_quim_replace_stuff(TQX_string& text)
{
	if (!Quim_running) {
		return;
	}
	// None of the inserted tokens contains a character that a later line looks for, so a token is
	// never changed again. For example a/b; becomes a$slashb$semicolon.
	replace_all(text, "\"", "$quote");
	replace_all(text, ";", "$semicolon");
	replace_all(text, "/", "$slash");
	replace_all(text, "\\", "$backslash");
}

void lcl_quim_replace_stuff(char* text, size_t max_len)
{
	Assert(text != nullptr);
	if (!Quim_running) {
		return;
	}
	TQX_string temp = text;
	lcl_quim_replace_stuff(temp);
	const size_t n = std::min(temp.size(), max_len);
	memcpy(text, temp.c_str(), n);
	text[n] = '\0';
}

namespace {
struct translation_row {
	const char* english;
	const char* replacement;
	// When set, english may occur anywhere in the name; otherwise the whole name must equal it.
	bool substring;
};

// The rows are names of the shipped campaign's content; this engine ships no such campaign, so
// the tables are empty and only the match rules stand.
const translation_row Wep_names_gr[] = {{nullptr, nullptr, false}};
const translation_row Ship_names_gr[] = {{nullptr, nullptr, false}};
const translation_row Brief_icon_names_gr[] = {{nullptr, nullptr, false}};
const translation_row Brief_icon_names_pl[] = {{nullptr, nullptr, false}};
const translation_row Targetbox_names_gr[] = {{nullptr, nullptr, false}};
const translation_row Targetbox_names_pl[] = {{nullptr, nullptr, false}};
const translation_row Medal_names_gr[] = {{nullptr, nullptr, false}};
const translation_row Medal_names_pl[] = {{nullptr, nullptr, false}};

// The first matching row's result, or nothing when no row matches.
template <size_t N>
bool translate(const translation_row (&rows)[N], const char* name, bool ignore_case, TQX_string& out)
{
	// Rows are tried in table order, so a more specific row has to stand before a general one that
	// would also match.
	for (const auto& row : rows) {
		// A null row is a filler, as a C++ array cannot have zero elements, and it must be skipped
		// before strstr or strcmp sees the null.
		if (row.english == nullptr) {
			continue;
		}
		if (row.substring) {
			// This match heeds case even when ignore_case is set. A row A to B turns "A#2" into
			// "B#2", as the text after the match is kept.
			const char* at = strstr(name, row.english);
			if (at != nullptr) {
				char buf[128];
				strcpy_s(buf, row.replacement);
				strcat_s(buf, at + strlen(row.english));
				out = buf;
				return true;
			}
		} else if (ignore_case ? !stricmp(name, row.english) : !strcmp(name, row.english)) {
			out = row.replacement;
			return true;
		}
	}
	return false;
}

template <size_t N>
void translate_buffer(const translation_row (&rows)[N], char* name, bool ignore_case)
{
	TQX_string out;
	if (translate(rows, name, ignore_case, out)) {
		// Callers' buffers hold at least 128 bytes, the longest result.
		memcpy(name, out.c_str(), out.size() + 1);
	}
}
} // namespace

void lcl_translate_wep_name_gr(TQX_string& name)
{
	TQX_string out;
	// Weapon names need the exact case, unlike the briefing icon and target box names below.
	if (translate(Wep_names_gr, name.c_str(), false, out)) {
		name = out;
	}
}

void lcl_translate_ship_name_gr(TQX_string& name)
{
	TQX_string out;
	if (translate(Ship_names_gr, name.c_str(), false, out)) {
		name = out;
	}
}

void lcl_translate_brief_icon_name_gr(char* name)
{
	translate_buffer(Brief_icon_names_gr, name, true);
}

void lcl_translate_brief_icon_name_pl(char* name)
{
	translate_buffer(Brief_icon_names_pl, name, true);
}

void lcl_translate_targetbox_name_gr(char* name)
{
	translate_buffer(Targetbox_names_gr, name, true);
}

void lcl_translate_targetbox_name_pl(char* name)
{
	translate_buffer(Targetbox_names_pl, name, true);
}

void lcl_translate_medal_name_gr(char* name)
{
	translate_buffer(Medal_names_gr, name, false);
}

void lcl_translate_medal_name_pl(char* name)
{
	translate_buffer(Medal_names_pl, name, false);
}
