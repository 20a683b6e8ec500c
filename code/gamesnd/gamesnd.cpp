/*
 * Reads the sound tables into one vector of game sounds and one of interface sounds, then finds,
 * loads, unloads and plays sounds from them. Parsing takes two passes over the same tables: the
 * first fills the two vectors, the second fills flyby sounds and reverb environments, which needs
 * the species list in place. A sound's id is its position in its vector, so numbered slots are
 * padded with placeholders and named sounds are kept out of reserved positions. Load ids live in
 * each sound's entries; bulk loaders fill them up front, while other paths load an entry when it
 * is first needed.
 */
#include "gamesnd/gamesnd.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <random>

#include "cfile/cfile.h"
#include "globalincs/safe_strings.h"
#include "globalincs/systemvars.h"
#include "parse/parselo.h"
#include "sound/ds.h"
#include "species_defs/species_defs.h"

// A gamesnd_id holds a position in this vector, so inserting or removing in the middle would
// redirect ids already handed out.
TQX_vector<game_snd> Snds;
TQX_vector<game_snd> Snds_iface;

namespace {

// The handle of the latest playback of each interface sound, at the same index as in Snds_iface.
TQX_vector<sound_handle> Snds_iface_handle;
// Set by gamesnd_parse_soundstbl before it reads a table. The section parsers read it here because
// the table callback receives only a file name.
bool Sound_table_first_stage = true;

// Numbered names beyond these bounds are ordinary names.
constexpr int GAME_SND_NUMBER_BOUND = 2 * static_cast<int>(GameSounds::MIN_GAME_SOUNDS);
constexpr int IFACE_SND_NUMBER_BOUND = 2 * static_cast<int>(InterfaceSounds::MIN_INTERFACE_SOUNDS);

// Used for game sounds past index 191, where the runs below end.
const EnhancedSoundData default_enhanced_sound_data(SND_ENHANCED_PRIORITY_MEDIUM_HIGH, 1);

// A run starts just after the previous run's last index, so the array must stay sorted by last.
struct priority_run {
	int last;
	int priority;
	unsigned int limit;
};
// Retail defaults of game sounds 0..191, as runs ending at `last`.
const priority_run Default_sound_priority_runs[] = {
    {5, 0, 1},    {6, 0, 3},    {7, 0, 2},    {16, 0, 1},   {20, 1, 4},   {22, 3, 3},   {23, 0, 3},
    {24, 3, 2},   {25, 1, 4},   {30, 0, 1},   {31, 1, 5},   {32, 0, 2},   {35, 1, 1},   {37, 0, 3},
    {38, 0, 1},   {39, 1, 2},   {40, 0, 2},   {41, 0, 1},   {42, 0, 2},   {43, 0, 1},   {44, 1, 5},
    {46, 1, 2},   {48, 0, 1},   {49, 0, 3},   {50, 0, 1},   {53, 3, 5},   {54, 0, 1},   {56, 0, 3},
    {57, 1, 2},   {58, 2, 3},   {59, 0, 2},   {60, 1, 3},   {61, 0, 2},   {63, 0, 5},   {66, 0, 2},
    {67, 3, 5},   {68, 1, 5},   {70, 1, 2},   {71, 1, 5},   {73, 0, 1},   {74, 0, 4},   {75, 1, 4},
    {100, 4, 8},  {101, 1, 3},  {103, 4, 8},  {104, 3, 3},  {106, 3, 5},  {108, 4, 8},  {109, 1, 2},
    {114, 4, 8},  {115, 0, 1},  {116, 3, 8},  {118, 4, 8},  {119, 3, 5},  {120, 1, 5},  {125, 1, 4},
    {134, 3, 4},  {135, 2, 3},  {138, 3, 4},  {143, 3, 3},  {161, 1, 3},  {172, 1, 1},  {174, 0, 1},
    {176, 3, 3},  {179, 1, 3},  {181, 1, 4},  {184, 2, 3},  {185, 2, 2},  {186, 1, 1},  {189, 2, 3},
    {191, 2, 2},
};

// Takes the first run that ends at or after index. Index 18 passes the run ending at 16 and stops
// at {20, 1, 4}, giving priority 1 and limit 4.
EnhancedSoundData default_priority_for(size_t index)
{
	for (const auto& run : Default_sound_priority_runs) {
		if (static_cast<int>(index) <= run.last) {
			return EnhancedSoundData(run.priority, run.limit);
		}
	}
	return default_enhanced_sound_data;
}

// Positions kept for numbered sounds. Named sounds can use the gaps, 162 to 172 and 192 to 199,
// and everything from 202 up.
bool gamesnd_is_reserved_game_index(int index)
{
	return (index >= 0 && index <= 161) || (index >= 173 && index <= 191) || index == 200 || index == 201;
}

bool gamesnd_is_reserved_interface_index(int index)
{
	return index >= 0 && index <= 64;
}

// A slot that exists only to hold its position. A sound deliberately set to "none" also has no
// file name, but SND_FLAG_EMPTY keeps it from being taken over by another sound.
bool gamesnd_is_placeholder(const game_snd& gs)
{
	return !(gs.flags & SND_FLAG_EMPTY) && (gs.sound_entries.empty() || gs.sound_entries[0].filename[0] == '\0');
}

// Accepts decimal digits with an optional leading sign; a lone sign or an empty text fails. The
// value is written only on success.
bool is_number(const TQX_string& text, int* value)
{
	if (text.empty()) {
		return false;
	}
	size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
	if (i == text.size()) {
		return false;
	}
	for (size_t j = i; j < text.size(); ++j) {
		if (!isdigit(static_cast<unsigned char>(text[j]))) {
			return false;
		}
	}
	// The limit of ten characters includes the sign; longer digit strings count as ordinary names.
	if (text.size() > 10) {
		return false;
	}
	*value = atoi(text.c_str());
	return true;
}

// Named after its own index, so a later table entry with that number finds this slot through the
// normal name lookup.
game_snd placeholder(size_t index)
{
	game_snd gs;
	gs.name = std::to_string(index);
	return gs;
}

// The position in the list is the returned priority, from 0 for "Must Play" to 5 for "Low", so the
// order of the names matters.
int convert_to_enhanced_priority(const char* priority_str)
{
	Assertion(priority_str != nullptr, "convert_to_enhanced_priority given null priority_str!");
	static const char* const names[] = {"Must Play", "High", "Medium-High", "Medium", "Medium-Low", "Low"};
	for (int i = 0; i < 6; ++i) {
		if (priority_str != nullptr && stricmp(priority_str, names[i]) == 0) {
			return i;
		}
	}
	error_display(1, "Unknown enhanced sound priority: %s\n", priority_str != nullptr ? priority_str : "");
	return SND_ENHANCED_PRIORITY_INVALID;
}

// A bad value is reported and the earlier one stays. Priority is looked for before limit, so the
// tags are expected in that order.
void parse_enhanced_data(game_snd* gs)
{
	if (optional_string("+Priority:")) {
		TQX_string text;
		stuff_string(text, STRING_TYPE_NAME);
		const int priority = convert_to_enhanced_priority(text.c_str());
		if (priority != SND_ENHANCED_PRIORITY_INVALID) {
			gs->enhanced_sound_data.priority = priority;
		}
	}
	if (optional_string("+Limit:")) {
		int limit = 0;
		stuff_int(&limit);
		if (limit < 1) {
			error_display(1, "Invalid enhanced sound limit: %d\n", limit);
		} else {
			gs->enhanced_sound_data.limit = static_cast<unsigned int>(limit);
		}
	}
}

// Both attenuation tags become mandatory once "+3D Sound:" is present.
void parse_3d_block(game_snd* gs)
{
	if (optional_string("+3D Sound:")) {
		gs->flags |= SND_FLAG_3D;
		required_string("+Attenuation start:");
		stuff_int(&gs->min);
		required_string("+Attenuation end:");
		stuff_int(&gs->max);
	} else {
		gs->min = 0;
		gs->max = 0;
	}
}

// A new sound must give the tag. An edit through +nocreate may leave it out, and the caller then
// keeps the present value.
bool required_or_optional(bool changing, const char* tag)
{
	return changing ? optional_string(tag) != 0 : required_string(tag) != 0;
}

// Sound file names are cut to the 31 characters their entries hold.
void copy_sound_file_name(char* dest, const char* name)
{
	const size_t n = std::min(std::strlen(name), size_t{31});
	std::memcpy(dest, name, n);
	dest[n] = '\0';
}

// Reads into a path-sized buffer first, so that a long name is shortened to fit instead of being
// read straight into dest, which must hold 32 characters.
void stuff_filename(char* dest)
{
	char name[MAX_PATH_LEN] = {};
	stuff_string(name, STRING_TYPE_NAME, MAX_PATH_LEN);
	copy_sound_file_name(dest, name);
}

// Reads the one-line comma format: file, preload, volume, 3D flag and, if that flag is set, two
// distances. The line "hit.wav, 1, 0.8, 1, 50, 600" preloads the sound at volume 0.8 with 3D
// distances 50 and 600.
void parse_gamesnd_old(game_snd* gs)
{
	int number = 0;
	// append_sound uses this flag to check that the number agrees with the position the sound
	// gets.
	if (is_number(gs->name, &number)) {
		gs->flags |= SND_FLAG_NUMBERED;
	}
	// This format describes exactly one file, so whatever entries the slot had are replaced by a
	// single fresh one.
	gs->sound_entries.resize(1);
	gs->pitch_range = util::UniformFloatRange(1.0f);
	gs->flags &= ~SND_FLAG_UNUSABLE;
	game_snd_entry& entry = gs->sound_entries[0];
	entry = game_snd_entry{};

	char name[MAX_PATH_LEN] = {};
	stuff_string(name, STRING_TYPE_NAME, MAX_PATH_LEN, ",");
	copy_sound_file_name(entry.filename, name);
	// An explicit "none" fills the slot with silence. The rest of the line has no use and is
	// skipped so that parsing resumes at the next entry.
	if (stricmp(entry.filename, "empty") == 0 || stricmp(entry.filename, "none") == 0) {
		entry.filename[0] = '\0';
		advance_to_eoln(nullptr);
		gs->flags |= SND_FLAG_UNUSABLE | SND_FLAG_EMPTY;
		return;
	}
	// The name stops in front of the comma, which has to be passed before the number can be read.
	if (*Mp == ',') {
		++Mp;
	}
	int preload = 0;
	stuff_int(&preload);
	if (preload > 0) {
		gs->flags |= SND_FLAG_PRELOAD;
	}
	float volume = 1.0f;
	stuff_float(&volume);
	gs->volume_range = util::UniformFloatRange(volume);
	int three_d = 0;
	stuff_int(&three_d);
	if (three_d != 0) {
		gs->flags |= SND_FLAG_3D;
		stuff_int(&gs->min);
		stuff_int(&gs->max);
	} else {
		gs->min = gs->max = 0;
		// Two retail hits carried 3D distances behind a 0 flag.
		if (stricmp(entry.filename, "l_hit.wav") == 0 || stricmp(entry.filename, "m_hit.wav") == 0) {
			int a = 0, b = 0;
			// Both distances must be present, otherwise the sound stays without 3D.
			if (stuff_int_optional(&a) == 2 && stuff_int_optional(&b) == 2) {
				gs->flags |= SND_FLAG_3D;
				gs->min = a;
				gs->max = b;
				nprintf(("Sound", "Dutifully converting retail sound %s, '%s' to a 3D sound...\n", gs->name.c_str(),
				         entry.filename));
			}
		}
	}
	// A further number is reported, and the sound keeps the values already read.
	int extra = 0;
	if (stuff_int_optional(&extra) == 2) {
		error_display(0,
		              "Unexpected extra value %d found for sound '%s' (filename '%s')!  Check the format of the "
		              "sounds.tbl (or .tbm) entry.",
		              extra, gs->name.c_str(), entry.filename);
	}
	advance_to_eoln(nullptr);
}

// Reads the tagged format for a single file. With changing set, the existing entry is edited in
// place and absent preload or volume tags leave their values alone.
void parse_gamesnd_new(game_snd* gs, bool changing)
{
	if (changing && gs->sound_entries.size() > 1) {
		error_display(1, "The TQX syntax cannot be used to modify an existing sound that has more than one entry! "
		                 "Use the soundset syntax for adding new entries.");
	}
	// A new sound is brought to exactly one entry; the back() below also needs at least one to
	// exist.
	if (!changing || gs->sound_entries.empty()) {
		gs->sound_entries.resize(1);
	}
	game_snd_entry& entry = gs->sound_entries.back();
	gs->pitch_range = util::UniformFloatRange(1.0f);
	gs->flags &= ~SND_FLAG_UNUSABLE;

	char name[32] = {};
	stuff_filename(name);
	if (stricmp(name, "empty") == 0 || stricmp(name, "none") == 0) {
		entry.filename[0] = '\0';
		gs->flags |= SND_FLAG_UNUSABLE | SND_FLAG_EMPTY;
		return;
	}
	// "<same>" leaves file name and load id as they are, so an edit can adjust only the tags that
	// follow.
	if (stricmp(name, "<same>") == 0) {
		if (!changing) {
			error_display(1, "'<same>' is only allowed if +nocreate was specified!");
			return;
		}
	} else {
		strcpy_s(entry.filename, name);
		// The load id belonged to the previous file and must not be used for the new name.
		entry.id = sound_load_id::invalid();
		entry.id_sig = -1;
	}
	if (required_or_optional(changing, "+Preload:")) {
		bool preload = false;
		stuff_boolean(&preload);
		// An edit can also switch preloading off, so the flag is cleared on false and not merely
		// left unset.
		gs->flags = preload ? (gs->flags | SND_FLAG_PRELOAD) : (gs->flags & ~SND_FLAG_PRELOAD);
	}
	if (required_or_optional(changing, "+Volume:")) {
		float volume = 1.0f;
		stuff_float(&volume);
		gs->volume_range = util::UniformFloatRange(volume);
	}
	parse_3d_block(gs);
	parse_enhanced_data(gs);
}

// Reads a sound with several files, of which gamesnd_choose_entry picks one. Entries are appended,
// so a +nocreate edit of a sound with two files that lists one more ends up with three.
void parse_gamesnd_soundset(game_snd* gs, bool changing)
{
	while (optional_string("+Entry:")) {
		gs->sound_entries.emplace_back();
		stuff_filename(gs->sound_entries.back().filename);
	}
	if (required_or_optional(changing, "+Cycle type:")) {
		TQX_string cycle;
		stuff_string(cycle, STRING_TYPE_NAME);
		if (stricmp(cycle.c_str(), "sequential") == 0) {
			gs->cycle_type = GameSoundCycleType::SequentialCycle;
		} else if (stricmp(cycle.c_str(), "random") == 0) {
			gs->cycle_type = GameSoundCycleType::RandomCycle;
		} else {
			// An unknown cycle type is reported and treated as sequential.
			error_display(0, "Failed to parse sound cycle type. Expected 'sequential' or 'random'. Got [%.32s]",
			              cycle.c_str());
			advance_to_eoln(nullptr);
			gs->cycle_type = GameSoundCycleType::SequentialCycle;
		}
	}
	if (required_or_optional(changing, "+Preload:")) {
		bool preload = false;
		stuff_boolean(&preload);
		gs->flags = preload ? (gs->flags | SND_FLAG_PRELOAD) : (gs->flags & ~SND_FLAG_PRELOAD);
	}
	if (required_or_optional(changing, "+Volume:")) {
		// Volume can be a random range here, unlike in the two other formats, with limits 0 and 1.
		gs->volume_range = util::ParsedRandomFloatRange::parseRandomRange(0.0f, 1.0f);
	}
	parse_3d_block(gs);
	parse_enhanced_data(gs);
	if (optional_string("+Pitch:")) {
		// The lower limit keeps pitch above zero; gamesnd_get_max_duration divides by the top of
		// this range.
		gs->pitch_range = util::ParsedRandomFloatRange::parseRandomRange(0.0001f, FLT_MAX / 2.1f);
	} else if (!changing) {
		gs->pitch_range = util::UniformFloatRange(1.0f);
	}
	gs->flags &= ~SND_FLAG_UNUSABLE;
}

// Reads one entry; true when gs is a new sound for the caller to append.
bool gamesnd_parse_line(game_snd* gs, const char* tag, TQX_vector<game_snd>* table, int bound,
                        bool (*is_reserved)(int))
{
	// Flyby sounds pass a null table: they skip numbering, lookup and +nocreate, are written
	// straight into gs, and the result is false.
	Assertion(gs != nullptr, "Invalid game_snd pointer passed to gamesnd_parse_line!");
	Assertion(table == nullptr || is_reserved != nullptr,
	          "If lookupVector is supplied, the is_reserved_index() function must also be supplied");
	required_string(tag);
	const bool nocreate = table != nullptr && optional_string("+nocreate");

	TQX_string name;
	// The name ends at the first blank, so an old-format entry can carry its file name on the same
	// line.
	stuff_string(name, STRING_TYPE_NAME, "\t \n");

	int number = 0;
	// Makes sure the numbered slot exists before the lookup. With five sounds in the table, the
	// name "12" adds placeholders 5 to 12 and then finds slot 12.
	if (table != nullptr && is_number(name, &number) && number >= 0 && number < bound) {
		while (table->size() <= static_cast<size_t>(number)) {
			table->push_back(placeholder(table->size()));
		}
		// A slot whose name is a number is either a placeholder or an earlier numbered sound, and
		// stays where it is.
		int ignored = 0;
		if (!is_number((*table)[number].name, &ignored)) {
			// A named sound took the slot: it moves to the end.
			while (is_reserved(static_cast<int>(table->size()))) {
				table->push_back(placeholder(table->size()));
			}
			// A blank sound is added and swapped with the named one, leaving the numbered slot
			// blank. The named sound's index changes, so ids must not be looked up until the
			// tables are read.
			table->emplace_back();
			std::swap(table->back(), (*table)[number]);
			(*table)[number].name = std::to_string(number);
		}
	}

	const int found = table != nullptr ? gamesnd_lookup_name(name.c_str(), *table) : -1;
	game_snd* target = gs;
	bool is_new = true;
	bool changing = false;
	if (nocreate) {
		if (found >= 0) {
			target = &(*table)[found];
			is_new = false;
			changing = true;
		} else {
			// The entry is still parsed, into gs, to get past its text. With is_new false the
			// caller then drops it.
			error_display(0, "No existing sound entry with name \"%s\" found!", name.c_str());
			is_new = false;
		}
	} else if (table != nullptr) {
		// An unknown name takes the first placeholder outside the reserved positions. If there is
		// none, gs stays the target and the caller appends it.
		if (found < 0) {
			for (size_t i = 0; i < table->size(); ++i) {
				if (!is_reserved(static_cast<int>(i)) && gamesnd_is_placeholder((*table)[i])) {
					target = &(*table)[i];
					// A placeholder may hold an entry with a blank file name; +Entry: appends, so
					// that blank would otherwise become part of the set.
					target->sound_entries.clear();
					is_new = false;
					break;
				}
			}
		} else if (gamesnd_is_placeholder((*table)[found])) {
			// The usual path for a numbered sound: it fills the slot that carries its number.
			target = &(*table)[found];
			is_new = false;
		} else {
			// The second sound is still appended, but lookups by name return the first.
			error_display(0, "Duplicate sound name \"%s\" found!", name.c_str());
		}
	}
	target->name = name;

	// The tag after the name selects the format; with neither tag present the text is taken as an
	// old comma line.
	if (optional_string("+Filename:")) {
		parse_gamesnd_new(target, changing);
	} else if (check_for_string("+Entry:")) {
		parse_gamesnd_soundset(target, changing);
	} else {
		parse_gamesnd_old(target);
	}
	return is_new && table != nullptr;
}

// Adds a sound that found no slot. With 173 game sounds, positions 173 to 191 are reserved, so
// placeholders fill them and the sound lands at 192. In an empty game table the first named sound
// lands at 162.
void append_sound(TQX_vector<game_snd>& table, game_snd&& gs, bool (*is_reserved)(int), const char* kind)
{
	int number = 0;
	// The comparison comes before the padding, so it uses the position the sound would take
	// without placeholders.
	if ((gs.flags & SND_FLAG_NUMBERED) && !gamesnd_is_placeholder(gs) && is_number(gs.name, &number) &&
	    number != static_cast<int>(table.size())) {
		error_display(0, "Retail-style %s sound %s has a name that does not match its index %d!", kind,
		              gs.name.c_str(), static_cast<int>(table.size()));
	}
	while (is_reserved(static_cast<int>(table.size()))) {
		table.push_back(placeholder(table.size()));
	}
	table.push_back(std::move(gs));
}

// Reads one section in the first pass and skips it in the second; reading it twice would report
// each sound as a duplicate. A file without the section is accepted.
void parse_sound_section(const char* start, const char* end, TQX_vector<game_snd>& table, int bound,
                         bool (*is_reserved)(int), const char* kind)
{
	if (!optional_string(start)) {
		return;
	}
	if (!Sound_table_first_stage) {
		skip_to_string(end);
		return;
	}
	while (!check_for_string(end)) {
		game_snd gs;
		if (gamesnd_parse_line(&gs, "$Name:", &table, bound, is_reserved)) {
			append_sound(table, std::move(gs), is_reserved, kind);
		}
	}
	required_string(end);
}

// Each known species has two entries, fighter and then bomber, written directly into its
// species_info.
void parse_flyby_sounds()
{
	if (!optional_string("#Flyby Sounds Start")) {
		return;
	}
	if (Sound_table_first_stage) {
		skip_to_string("#Flyby Sounds End");
		return;
	}
	while (!check_for_string("#Flyby Sounds End")) {
		char tag[35] = {};
		stuff_string_until(tag, ":", sizeof(tag) - 1);
		if (tag[0] != '$') {
			error_display(0, "Unexpected token tag %s", tag);
			advance_to_eoln(nullptr);
			ignore_white_space();
			continue;
		}
		species_info* species = nullptr;
		for (auto& s : Species_info) {
			if (stricmp(s.species_name, tag + 1) == 0) {
				species = &s;
			}
		}
		// Only this line is skipped. The bomber line of the same species comes round the loop and
		// is skipped in the same way.
		if (species == nullptr) {
			mprintf(("Skipping flyby sound for unknown species %s\n", tag + 1));
			advance_to_eoln(nullptr);
			ignore_white_space();
			continue;
		}
		// The species tag has been read up to its colon, so the fighter entry starts at ":". The
		// bomber entry needs the full tag again, for example "$Terran:".
		gamesnd_parse_line(&species->snd_flyby_fighter, ":", nullptr, 0, nullptr);
		const TQX_string bomber_tag = TQX_string(tag) + ":";
		gamesnd_parse_line(&species->snd_flyby_bomber, bomber_tag.c_str(), nullptr, 0, nullptr);
	}
	required_string("#Flyby Sounds End");
}

// A missing tag leaves dest unchanged, so an environment states only what differs from the values
// it started with.
void clamped(const char* tag, float* dest, float lo, float hi)
{
	if (optional_string(tag)) {
		stuff_float(dest);
		*dest = std::clamp(*dest, lo, hi);
	}
}

void clamped_vec(const char* tag, float* dest)
{
	if (optional_string(tag)) {
		stuff_float_list(dest, 3);
		for (int i = 0; i < 3; ++i) {
			dest[i] = std::clamp(dest[i], 0.0f, 1.0f);
		}
	}
}

// Runs in the second pass. The tags of an environment are tried once each from top to bottom, so a
// table has to list them in this order.
void parse_sound_environments()
{
	if (!optional_string("#Sound Environments Start")) {
		return;
	}
	if (!Sound_table_first_stage) {
		skip_to_string("#Sound Environments End");
		return;
	}
	// A result of 1 means "$Name:" comes next; otherwise the section has ended.
	while (required_string_either("#Sound Environments End", "$Name:", false) == 1) {
		required_string("$Name:");
		char name[65] = {};
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		char tmpl[65] = {};
		const bool has_template = optional_string("$Template:") != 0;
		if (has_template) {
			stuff_string(tmpl, STRING_TYPE_NAME, sizeof(tmpl));
		}
		// The values below are written through p, so p has to refer to the environment itself for
		// them to last.
		EFXREVERBPROPERTIES* p = nullptr;
		if (name[0] == '\0' || ds_eax_get_prop(&p, name, has_template ? tmpl : nullptr) != 0) {
			error_display(0, "Sound environment without a name!");
			// Jumping to the next environment or the section end keeps the leftover tags from
			// being read as something else.
			skip_to_start_of_string_either("$Name:", "#Sound Environments End");
			continue;
		}
		clamped("+Density:", &p->flDensity, 0.0f, 1.0f);
		clamped("+Diffusion:", &p->flDiffusion, 0.0f, 1.0f);
		clamped("+Gain:", &p->flGain, 0.0f, 1.0f);
		clamped("+Gain HF:", &p->flGainHF, 0.0f, 1.0f);
		clamped("+Gain LF:", &p->flGainLF, 0.0f, 1.0f);
		clamped("+Decay Time:", &p->flDecayTime, 0.01f, 20.0f);
		clamped("+Decay HF Ratio:", &p->flDecayHFRatio, 0.1f, 20.0f);
		clamped("+Decay LF Ratio:", &p->flDecayLFRatio, 0.1f, 20.0f);
		clamped("+Reflections Gain:", &p->flReflectionsGain, 0.0f, 3.16f);
		clamped("+Reflections Delay:", &p->flReflectionsDelay, 0.0f, 0.3f);
		clamped_vec("+Reflections Pan:", p->flReflectionsPan);
		clamped("+Late Reverb Gain:", &p->flLateReverbGain, 0.0f, 10.0f);
		clamped("+Late Reverb Delay:", &p->flLateReverbDelay, 0.0f, 0.1f);
		clamped_vec("+Late Reverb Pan:", p->flLateReverbPan);
		clamped("+Echo Time:", &p->flEchoTime, 0.075f, 0.25f);
		clamped("+Echo Depth:", &p->flEchoDepth, 0.0f, 1.0f);
		clamped("+Modulation Time:", &p->flModulationTime, 0.004f, 4.0f);
		clamped("+Modulation Depth:", &p->flModulationDepth, 0.0f, 1.0f);
		clamped("+HF Reference:", &p->flHFReference, 1000.0f, 20000.0f);
		clamped("+LF Reference:", &p->flLFReference, 20.0f, 1000.0f);
		clamped("+Room Rolloff Factor:", &p->flRoomRolloffFactor, 0.0f, 10.0f);
		clamped("+Air Absorption Gain HF:", &p->flAirAbsorptionGainHF, 0.892f, 1.0f);
		if (optional_string("+Decay HF Limit:")) {
			stuff_int(&p->iDecayHFLimit);
			p->iDecayHFLimit = std::clamp(p->iDecayHFLimit, 0, 1);
		}
	}
	required_string("#Sound Environments End");
}

// Fills only what the tables left unset: an invalid priority or a limit of 0. Sound 18 with just
// "+Limit: 2" gets priority 1 and keeps limit 2. Repeating it after each table is harmless because
// filled values are no longer unset.
void gamesnd_add_retail_default_enhanced_sound_data()
{
	for (size_t i = 0; i < Snds.size(); ++i) {
		EnhancedSoundData& data = Snds[i].enhanced_sound_data;
		const EnhancedSoundData def = i < 192 ? default_priority_for(i) : default_enhanced_sound_data;
		if (data.priority == SND_ENHANCED_PRIORITY_INVALID) {
			data.priority = def.priority;
		}
		if (data.limit == 0) {
			data.limit = def.limit;
		}
	}
}

// The sections are tried in this order, so a table must keep to it. A parse exception ends this
// file only, and sounds already added stay in the vectors.
void parse_sound_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		parse_sound_section("#Game Sounds Start", "#Game Sounds End", Snds, GAME_SND_NUMBER_BOUND,
		                    gamesnd_is_reserved_game_index, "game");
		parse_sound_section("#Interface Sounds Start", "#Interface Sounds End", Snds_iface, IFACE_SND_NUMBER_BOUND,
		                    gamesnd_is_reserved_interface_index, "interface");
		parse_flyby_sounds();
		parse_sound_environments();
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
	// Placed after the catch so that sounds read before a parse failure get their defaults too.
	if (Sound_table_first_stage) {
		gamesnd_add_retail_default_enhanced_sound_data();
	}
}

// Only the first four characters are compared with "none", so "none.wav" is rejected as well.
bool usable_name(const char* filename)
{
	return filename[0] != '\0' && strnicmp(filename, "none", 4) != 0;
}

// Loads the files of the sounds that wanted selects. A null progress text loads without calling
// game_busy.
void load_entries(TQX_vector<game_snd>& table, bool (*wanted)(const game_snd&), const char* progress)
{
	if (!Sound_enabled) {
		return;
	}
	for (auto& gs : table) {
		if (!wanted(gs)) {
			continue;
		}
		for (auto& entry : gs.sound_entries) {
			if (!usable_name(entry.filename)) {
				continue;
			}
			if (progress != nullptr) {
				game_busy(progress);
			}
			entry.id = snd_load(&entry, &gs.flags, 0);
		}
	}
}

// Each unloaded entry gets an invalid id, which lets gamesnd_game_sound_try_load load it again.
// The cleanup call follows once all entries are done.
void unload_entries(TQX_vector<game_snd>& table, bool forget_sig)
{
	for (auto& gs : table) {
		for (auto& entry : gs.sound_entries) {
			if (entry.id.isValid()) {
				snd_unload(entry.id);
				entry.id = sound_load_id::invalid();
				if (forget_sig) {
					entry.id_sig = -1;
				}
			}
		}
	}
	snd_unload_cleanup();
}

// Sound names take precedence over file names. The second search compares the file only up to its
// last dot, so "boom" and "boom.ogg" both find "boom.wav".
gamesnd_id lookup_by_name_or_file(const char* name, const TQX_vector<game_snd>& table)
{
	if (name == nullptr || *name == '\0') {
		return gamesnd_id{};
	}
	const int found = gamesnd_lookup_name(name, table);
	if (found >= 0) {
		return gamesnd_id{found};
	}
	for (size_t i = 0; i < table.size(); ++i) {
		// A sound with several files cannot be identified by one of them and is found by name
		// only.
		if (table[i].sound_entries.size() != 1) {
			continue;
		}
		const char* file = table[i].sound_entries[0].filename;
		const char* dot = strrchr(file, '.');
		const bool match = dot != nullptr ? strnicmp(file, name, static_cast<size_t>(dot - file)) == 0 &&
		                                        strlen(name) >= static_cast<size_t>(dot - file)
		                                  : stricmp(file, name) == 0;
		if (match && file[0] != '\0') {
			return gamesnd_id{static_cast<int>(i)};
		}
	}
	return gamesnd_id{};
}

} // namespace

// Call with true first, then with false once the species are known. sounds.tbl is read before the
// modular tables, so those can edit its sounds through +nocreate.
void gamesnd_parse_soundstbl(bool first_stage)
{
	Sound_table_first_stage = first_stage;
	if (cf_exists_full("sounds.tbl", CF_TYPE_TABLES)) {
		parse_sound_table("sounds.tbl");
	}
	parse_modular_table("*-snd.tbm", parse_sound_table, CF_TYPE_TABLES, CF_SORT_REVERSE);

	if (first_stage) {
		Snds_iface_handle.resize(Snds_iface.size());
		for (auto* table : {&Snds, &Snds_iface}) {
			for (auto& gs : *table) {
				// Done after the last table, when no entry can fill a placeholder any more. The
				// flag makes gamesnd_game_sound_try_load refuse the slot.
				if (gamesnd_is_placeholder(gs)) {
					gs.flags |= SND_FLAG_UNUSABLE;
				}
			}
		}
	} else {
		// The borrowed pair replaces the species' own sounds, after the tables have had their say
		// on the source. An index outside the species list means nothing is borrowed.
		for (auto& species : Species_info) {
			const int from = species.borrows_flyby_sounds_species;
			if (from >= 0 && static_cast<size_t>(from) < Species_info.size()) {
				species.snd_flyby_fighter = Species_info[from].snd_flyby_fighter;
				species.snd_flyby_bomber = Species_info[from].snd_flyby_bomber;
			}
		}
	}
}

// Empties the tables without unloading. The unload functions find their load ids in these tables,
// so they have to run before this.
void gamesnd_close()
{
	Snds.clear();
	Snds_iface.clear();
	Snds_iface_handle.clear();
}

// Returns the first match, ignoring case. Null, empty and "-1" all mean no sound and give -1.
int gamesnd_lookup_name(const char* name, const TQX_vector<game_snd>& table)
{
	if (name == nullptr || *name == '\0' || strcmp(name, "-1") == 0) {
		return -1;
	}
	for (size_t i = 0; i < table.size(); ++i) {
		if (stricmp(table[i].name.c_str(), name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

gamesnd_id gamesnd_get_by_name(const char* name)
{
	return lookup_by_name_or_file(name, Snds);
}

interface_snd_id gamesnd_get_by_iface_name(const char* name)
{
	return interface_snd_id(lookup_by_name_or_file(name, Snds_iface).value);
}

// Looks the number up as a name, not as a position, so a slot held by a named sound is not
// returned for its index.
gamesnd_id gamesnd_get_by_tbl_index(int index)
{
	return gamesnd_id{gamesnd_lookup_name(std::to_string(index).c_str(), Snds)};
}

interface_snd_id gamesnd_get_by_iface_tbl_index(int index)
{
	return interface_snd_id(gamesnd_lookup_name(std::to_string(index).c_str(), Snds_iface));
}

// True means that the tag was present, even if the sound is unknown and dest becomes invalid.
// Without the tag dest is untouched.
bool parse_game_sound(const char* tag, gamesnd_id* dest)
{
	if (!optional_string(tag)) {
		return false;
	}
	*dest = parse_game_sound_inline();
	return true;
}

gamesnd_id parse_game_sound_inline()
{
	TQX_string name;
	stuff_string(name, STRING_TYPE_NAME);
	const gamesnd_id id = gamesnd_get_by_name(name.c_str());
	// "-1" is the accepted way to ask for no sound, so it is not reported.
	if (!id.isValid() && name != "-1") {
		error_display(0, "Could not find game sound with name '%s'!", name.c_str());
	}
	return id;
}

bool parse_iface_sound(const char* tag, interface_snd_id* dest)
{
	if (!optional_string(tag)) {
		return false;
	}
	TQX_string name;
	stuff_string(name, STRING_TYPE_NAME);
	*dest = gamesnd_get_by_iface_name(name.c_str());
	if (!dest->isValid() && name != "-1") {
		error_display(0, "Could not find interface sound with name '%s'!", name.c_str());
	}
	return true;
}

// Overwrites destination from its start and grows it when needed, but never shortens it: two names
// read into a list of three replace the first two and leave the third.
bool parse_iface_sound_list(const char* tag, TQX_vector<interface_snd_id>& destination, const char* object_name,
                            bool without_count)
{
	if (!optional_string(tag)) {
		return false;
	}
	int count = -1;
	if (!without_count) {
		stuff_int(&count);
	}
	TQX_string line;
	stuff_string_line(line);
	size_t read = 0;
	size_t pos = 0;
	while (pos < line.size()) {
		const size_t start = line.find_first_not_of(" \t", pos);
		if (start == TQX_string::npos) {
			break;
		}
		const size_t stop = line.find_first_of(" \t", start);
		const TQX_string name = line.substr(start, stop == TQX_string::npos ? TQX_string::npos : stop - start);
		pos = stop == TQX_string::npos ? line.size() : stop;
		const interface_snd_id id = gamesnd_get_by_iface_name(name.c_str());
		if (!id.isValid()) {
			// The invalid id is stored all the same, so that the names after it keep their
			// positions.
			error_display(0, "Could not find interface sound with name '%s'!", name.c_str());
		}
		if (destination.size() <= read) {
			destination.resize(read + 1);
		}
		destination[read++] = id;
	}
	// The stated count is only checked. The names found on the line decide how many are stored.
	if (!without_count && static_cast<int>(read) != count) {
		mprintf(("%s in '%s' has %zu entries. This does not match entered size of %i.\n", tag, object_name, read,
		         count));
	}
	return true;
}

// The pointer leads into Snds and is stale once that vector grows or is cleared. A bad handle that
// gets past the assertions gives null.
game_snd* gamesnd_get_game_sound(gamesnd_id handle)
{
	Assertion(handle.isValid(), "Invalid game sound handle detected!");
	Assertion(handle.value < static_cast<int>(Snds.size()), "Invalid game sound handle %d detected!", handle.value);
	if (!gamesnd_game_sound_valid(handle)) {
		return nullptr;
	}
	return &Snds[handle.value];
}

game_snd* gamesnd_get_interface_sound(interface_snd_id handle)
{
	Assertion(handle.isValid(), "Invalid interface sound handle detected!");
	Assertion(handle.value < static_cast<int>(Snds_iface.size()), "Invalid interface sound handle %d detected!",
	          handle.value);
	if (!gamesnd_interface_sound_valid(handle)) {
		return nullptr;
	}
	return &Snds_iface[handle.value];
}

// Checks the range only; the slot may still be a placeholder or marked unusable.
bool gamesnd_game_sound_valid(gamesnd_id sound)
{
	return sound.isValid() && sound.value < static_cast<int>(Snds.size());
}

bool gamesnd_interface_sound_valid(interface_snd_id sound)
{
	return sound.isValid() && sound.value < static_cast<int>(Snds_iface.size());
}

void gamesnd_preload_common_sounds()
{
	load_entries(Snds, [](const game_snd& gs) { return (gs.flags & SND_FLAG_PRELOAD) != 0; },
	             "** preloading common game sounds **");
}

// Takes the sounds that gamesnd_preload_common_sounds leaves out, so the two calls together cover
// the whole table.
void gamesnd_load_gameplay_sounds()
{
	load_entries(Snds, [](const game_snd& gs) { return (gs.flags & SND_FLAG_PRELOAD) == 0; },
	             "** preloading gameplay sounds **");
}

// Covers preloaded sounds as well as the others. Unlike the interface version, it keeps each
// entry's id_sig.
void gamesnd_unload_gameplay_sounds()
{
	unload_entries(Snds, false);
}

void gamesnd_load_interface_sounds()
{
	load_entries(Snds_iface, [](const game_snd&) { return true; }, nullptr);
}

void gamesnd_unload_interface_sounds()
{
	unload_entries(Snds_iface, true);
}

// Loads on demand the entries that have no valid id. Unknown, empty and unusable sounds give false
// without a load.
bool gamesnd_game_sound_try_load(gamesnd_id sound)
{
	if (!gamesnd_game_sound_valid(sound)) {
		return false;
	}
	game_snd& gs = Snds[sound.value];
	if (gs.flags & SND_FLAG_UNUSABLE) {
		return false;
	}
	if (gs.sound_entries.empty()) {
		gs.flags |= SND_FLAG_UNUSABLE;
		return false;
	}
	for (auto& entry : gs.sound_entries) {
		if (!entry.id.isValid()) {
			entry.id = snd_load(&entry, &gs.flags, 0);
		}
	}
	// snd_load is given the flags by pointer, so they are read again here after the loads.
	return !(gs.flags & SND_FLAG_UNUSABLE);
}

float gamesnd_get_max_duration(game_snd* gs)
{
	int longest = 0;
	for (auto& entry : gs->sound_entries) {
		// Entries are loaded to learn their length. One that fails to load is left out, and with
		// none loaded the result is 0.
		if (!entry.id.isValid()) {
			entry.id = snd_load(&entry, &gs->flags, 0);
		}
		if (entry.id.isValid()) {
			longest = std::max(longest, snd_get_duration(entry.id));
		}
	}
	const float top_pitch = gs->pitch_range.max();
	return top_pitch > 0.0f ? static_cast<float>(longest) / top_pitch : static_cast<float>(longest);
}

// Each call moves the cycle on, so call it once per playback. In sequence, three files are chosen
// as 0, 1, 2, 0, since (2 + 1) % 3 is 0. The random cycle can pick the same file twice in a row.
game_snd_entry* gamesnd_choose_entry(game_snd* gs)
{
	if (gs->sound_entries.empty()) {
		os::dialogs::Error(LOCATION, "No sound entries found in game sound %s! This may not happen!",
		                   gs->name.c_str());
		// A blank entry is added so that there is something to return and count below is not zero.
		gs->sound_entries.emplace_back();
	}
	const size_t count = gs->sound_entries.size();
	size_t index = 0;
	if (gs->cycle_type == GameSoundCycleType::RandomCycle) {
		if (count > 1) {
			// The generator is shared by all sounds and starts from a fixed seed, so its number
			// sequence is the same in each run.
			static std::minstd_rand generator(0x5eed);
			index = std::uniform_int_distribution<size_t>(0, count - 1)(generator);
		}
	} else if (gs->last_entry_index != std::numeric_limits<size_t>::max()) {
		// The largest size_t marks a sound with no earlier choice, which then starts at entry 0.
		index = (gs->last_entry_index + 1) % count;
	}
	gs->last_entry_index = index;
	return &gs->sound_entries[index];
}

// Replaying a sound stops its previous playback first, so one interface sound does not overlap
// itself, while different ones may.
void gamesnd_play_iface(interface_snd_id handle)
{
	if (!gamesnd_interface_sound_valid(handle)) {
		return;
	}
	// Has to come before the reference below is taken, because a resize can move the handles.
	if (Snds_iface_handle.size() < Snds_iface.size()) {
		Snds_iface_handle.resize(Snds_iface.size());
	}
	sound_handle& last = Snds_iface_handle[handle.value];
	if (last.isValid()) {
		snd_stop(last);
	}
	last = snd_play(&Snds_iface[handle.value], 0.0f, 1.0f, 1, false);
}

void gamesnd_play_error_beep()
{
	gamesnd_play_iface(InterfaceSounds::GENERAL_FAIL);
}

void common_play_highlight_sound()
{
	gamesnd_play_iface(InterfaceSounds::USER_OVER);
}
