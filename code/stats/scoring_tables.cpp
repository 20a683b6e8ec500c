// The rank table ("rank.tbl", "*-rnk.tbm") and the traitor table ("traitor.tbl", "*-trtr.tbm").

#include "stats/scoring.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "missionui/missiondebrief.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

#include <algorithm>

// A rank number is an index into this table, so its order matters: after sort_ranks the rows run
// from fewest points to most.
TQX_vector<rank_stuff> Ranks;
traitor_stuff Traitor;
TQX_vector<traitor_override_t> Traitor_overrides;
debriefing Traitor_debriefing;

// Clamps a rank number to the table. With ten ranks, 12 gives 9 and -1 gives 0. An empty table
// also gives 0, which then indexes no row, so a caller that goes on to read Ranks must know it has
// rows.
int verify_rank(int rank)
{
	if (rank < 0 || Ranks.empty()) {
		return 0;
	}
	const int highest = static_cast<int>(Ranks.size()) - 1;
	return rank > highest ? highest : rank;
}

// The alternative name wins when it is set. The returned pointer refers to text inside the rank,
// so it holds only while that row stays in place unchanged; rank must not be null.
const char* get_rank_display_name(const rank_stuff* rank)
{
	return rank->alt_name.empty() ? rank->name : rank->alt_name.c_str();
}

// Names match without regard to case, and the first match wins when a name was added twice. The
// pointer goes into the vector and must not be kept across a further parse or traitor_init.
traitor_override_t* get_traitor_override_pointer(const char* name)
{
	if (name == nullptr) {
		return nullptr;
	}
	for (auto& t : Traitor_overrides) {
		if (!stricmp(t.name.c_str(), name)) {
			return &t;
		}
	}
	return nullptr;
}

namespace {

// Compares without regard to case, so a modular table may spell a rank's name with other capitals
// and still reach the same row. Returns -1 when no row matches.
int rank_lookup(const char* name)
{
	for (size_t i = 0; i < Ranks.size(); ++i) {
		if (!stricmp(Ranks[i].name, name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// One "$Promotion Text:" or similar block: the text and its optional persona. False when the
// persona is negative (the text is dropped after the warning the caller words).
bool scoring_read_persona_text(TQX_string& text, int& persona)
{
	stuff_string(text, STRING_TYPE_MULTI_TEXT);
	drop_white_space(text);
	compact_multitext_string(text);
	// The key -1 marks the default text. It is reached only by leaving "+Persona:" out, since a
	// written -1 is refused like other negative numbers.
	persona = -1;
	if (optional_string("+Persona:")) {
		stuff_int(&persona);
		return persona >= 0;
	}
	return true;
}

// Loads the text and hands it to body, which works on the parser's global state. A parse exception
// ends this one table with a log line; rows and fields stored before it stay, and the caller
// carries on. The name in shown is used just for that message.
void scoring_read_table(const char* filename, const char* shown, void (*body)())
{
	try {
		// A game without a rank table of its own flies with the built-in ranks.
		if (!Parsing_modular_table && !stricmp(filename, "rank.tbl") && !cf_exists_full(filename, CF_TYPE_TABLES)) {
			read_file_text_from_default(defaults_get_file(filename));
		} else {
			read_file_text(filename, CF_TYPE_TABLES);
		}
		reset_parse();
		body();
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", shown, e.what()));
	}
}

void parse_rank_body()
{
	// Either heading is optional; a search that fails must not leave the parser at the end.
	for (const char* heading : {"[RANK NAMES]", "#Ranks"}) {
		char* const at = Mp;
		if (skip_to_string(heading) != 1) {
			Mp = at;
		}
	}
	ignore_white_space();

	// The result 1 means the second choice, "$Name:", comes next. Anything else ends the loop and
	// leaves "#End" to be checked after it.
	while (required_string_either("#End", "$Name:", false) == 1) {
		required_string("$Name:");
		rank_stuff fresh;
		stuff_string(fresh.name, STRING_TYPE_NAME, NAME_LENGTH);

		// The flag counts only in a modular table. In the main table it draws a warning and the
		// rank is created as usual.
		bool create = true;
		if (optional_string("+nocreate")) {
			if (!Parsing_modular_table) {
				Warning(LOCATION, "+nocreate flag used for rank in non-modular table\n");
			} else {
				create = false;
			}
		}

		rank_stuff* r = nullptr;
		const int existing = rank_lookup(fresh.name);
		if (existing < 0) {
			if (!create) {
				// The unwanted rank's remaining fields must be stepped over, or the loop would
				// meet one of them where it expects "$Name:" or "#End".
				if (!skip_to_start_of_string_either("$Name:", "#end")) {
					error_display(1, "Missing [#end] or [$Name] after rank %s", fresh.name);
				}
				continue;
			}
			// The row is stored first and its fields are then read straight into it. The pointer
			// stays good because nothing else is added to Ranks during this pass.
			Ranks.push_back(fresh);
			r = &Ranks.back();
		} else {
			// An existing row is edited in place: fields the table leaves out keep their earlier
			// values, so a modular table need give only what it changes.
			r = &Ranks[static_cast<size_t>(existing)];
			if (!Parsing_modular_table) {
				error_display(1, "Error:  Rank %s already exists.  All rank names must be unique.", fresh.name);
			}
		}

		if (optional_string("$Alt Name:")) {
			stuff_string(r->alt_name, STRING_TYPE_NAME);
		}
		if (optional_string("$Title:")) {
			stuff_string(r->title, STRING_TYPE_NAME);
		}
		if (optional_string("$Points:")) {
			stuff_int(&r->points);
		}
		// Points of -1 count as not given. The fallback is one more than the number of rows, the
		// new one included: the third rank gets 4.
		if (r->points == -1) {
			r->points = static_cast<int>(Ranks.size()) + 1;
		}
		if (optional_string("$Bitmap:")) {
			stuff_string(r->bitmap, STRING_TYPE_NAME, NAME_LENGTH);
		}
		if (r->bitmap[0] == '\0') {
			error_display(1, "Missing valid bitmap file for rank %s", r->name);
		}
		if (optional_string("$Promotion Voice Base:")) {
			stuff_string(r->promotion_voice_base, STRING_TYPE_NAME, NAME_LENGTH);
		}
		if (r->promotion_voice_base[0] == '\0') {
			strcpy_s(r->promotion_voice_base, r->name);
		}
		while (optional_string("$Promotion Text:")) {
			TQX_string text;
			int persona = -1;
			if (scoring_read_persona_text(text, persona)) {
				// Texts are keyed by persona, so a later text replaces just the one for the same
				// persona and leaves the others.
				r->promotion_text[persona] = text;
			} else {
				Warning(LOCATION,
				        "Debriefing text for %s rank is assigned to an invalid persona: %i (must be 0 or greater).\n",
				        r->name, persona);
			}
		}
		// Makes sure each rank has an entry under -1, if only an empty one, for lookups that fall
		// back to the default.
		if (r->promotion_text.find(-1) == r->promotion_text.end()) {
			Warning(LOCATION, "%s rank is missing default debriefing text.\n", r->name);
			r->promotion_text[-1] = "";
		}
	}
	required_string("#End");
}

void parse_traitor_body()
{
	if (optional_string("#Debriefing_info")) {
		if (optional_string("$Num stages:")) {
			// The stage count and formula are read only to move the parser past them; traitor_init
			// sets both itself.
			int ignored = 0;
			stuff_int(&ignored);
		}
		if (optional_string("$Formula:")) {
			bool ignored[1] = {};
			stuff_bool_list(ignored, 1);
		}
		while (optional_string("$multi text")) {
			TQX_string text;
			int persona = -1;
			if (scoring_read_persona_text(text, persona)) {
				Traitor.debriefing_text[persona] = text;
			} else {
				Warning(LOCATION, "Traitor information is assigned to an invalid persona: %i (must be 0 or greater).\n",
				        persona);
			}
		}
		if (optional_string("$Voice:")) {
			stuff_string(Traitor.traitor_voice_base, STRING_TYPE_FILE_NAME, NAME_LENGTH);
		}
		if (optional_string("$Recommendation text:")) {
			stuff_string(Traitor.recommendation_text, STRING_TYPE_MULTI_TEXT);
		}
	}
	if (optional_string("#Traitor Overrides")) {
		// Within an entry the text, voice and recommendation are all required, in this order.
		// Entries are appended without a check for repeated names.
		while (optional_string("$Name:")) {
			traitor_override_t entry;
			stuff_string(entry.name, STRING_TYPE_NAME);
			required_string("$Text:");
			stuff_string(entry.text, STRING_TYPE_MULTI_TEXT);
			required_string("$Voice Filename:");
			stuff_string(entry.voice_filename, STRING_TYPE_FILE_NAME, NAME_LENGTH);
			required_string("$Recommendation text:");
			stuff_string(entry.recommendation_text, STRING_TYPE_MULTI_TEXT);
			Traitor_overrides.push_back(std::move(entry));
		}
	}
}

} // namespace

void parse_rank_table(const char* filename)
{
	scoring_read_table(filename, "rank.tbl", parse_rank_body);
}

void parse_traitor_tbl(const char* filename)
{
	scoring_read_table(filename, "traitor.tbl", parse_traitor_body);
}

// Puts the ranks in ascending order of points. Equal values are reported first, pair by pair,
// because they would leave the order of two ranks undecided.
void sort_ranks()
{
	for (size_t i = 0; i < Ranks.size(); ++i) {
		for (size_t j = i + 1; j < Ranks.size(); ++j) {
			if (Ranks[i].points == Ranks[j].points) {
				Error(LOCATION, "Rank %s and %s have equal point values! This is not allowed.", Ranks[i].name,
				      Ranks[j].name);
			}
		}
	}
	// Points of 0, 500, 200 fail at the third row, since 500 >= 200, and are sorted to 0, 200,
	// 500. A table of one row or none passes untouched.
	bool ordered = true;
	for (size_t i = 1; i < Ranks.size(); ++i) {
		if (Ranks[i - 1].points >= Ranks[i].points) {
			ordered = false;
		}
	}
	if (ordered) {
		return;
	}
	Warning(LOCATION, "Ranks were not ordered by points or had equal values adjusted. Sorting the ranks by point values!\n");
	std::stable_sort(Ranks.begin(), Ranks.end(),
	                 [](const rank_stuff& a, const rank_stuff& b) { return a.points < b.points; });
	for (size_t i = 0; i < Ranks.size(); ++i) {
		mprintf(("Rank %s is now in position %i\n", Ranks[i].name, static_cast<int>(i)));
	}
}

// Rebuilds the table from nothing, so it can be run again. The main table comes before the modular
// ones because they edit its rows, and sorting comes last because rows are added in file order.
void rank_init()
{
	Ranks.clear();
	parse_rank_table("rank.tbl");
	parse_modular_table("*-rnk.tbm", parse_rank_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
	if (Ranks.empty()) {
		error_display(1, "No ranks have been defined in ranks.tbl. Must define at least one rank!");
	}
	sort_ranks();
}

// Old data is dropped before parsing, since the parser writes only the fields it finds. The main
// table may be absent; modular tables are read either way.
void traitor_init()
{
	Traitor_debriefing.num_stages = 1;
	Traitor_debriefing.stages[0].formula = 1;
	Traitor = traitor_stuff();
	Traitor_overrides.clear();
	if (cf_exists_full("traitor.tbl", CF_TYPE_TABLES)) {
		parse_traitor_tbl("traitor.tbl");
	}
	parse_modular_table("*-trtr.tbm", parse_traitor_tbl, CF_TYPE_TABLES, CF_SORT_REVERSE);
	// Checked once all tables are in, so any of them may supply the default text.
	if (Traitor.debriefing_text.find(-1) == Traitor.debriefing_text.end()) {
		Warning(LOCATION, "Traitor is missing default debriefing information.\n");
		Traitor.debriefing_text[-1] = "";
	}
}

// Releases the texts only. The rank rows, with their names and points, remain until rank_init
// clears them.
void scoring_close()
{
	for (auto& r : Ranks) {
		r.promotion_text.clear();
	}
	Traitor.debriefing_text.clear();
	Traitor.recommendation_text.clear();
}
