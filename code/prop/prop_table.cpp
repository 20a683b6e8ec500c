// The prop classes and categories of "props.tbl" and its modular tables.

#include <algorithm>
#include <cmath>

#include "cfile/cfile.h"
#include "model/model.h"
#include "model/modelvirtual.h"
#include "parse/parselo.h"
#include "prop/prop.h"
#include "ship/ship.h"

// Builds the list of prop classes and their categories from the main table and then the modular
// ones. Each class entry is read by name: it makes a new class, changes an existing one, or
// removes one for the rest of the run of tables. After the last table, classes without a usable
// category are put into a catch-all one and the list is sorted by category. Class indices are
// settled only after that sort. Categories must be read before the classes that name them, because
// a class stores the category's index.
TQX_vector<prop_info> Prop_info;
TQX_vector<prop_category> Prop_categories;
bool Props_inited = false;

// Defined here because the header only forward-declares custom_string, and destroying or copying a
// vector of it needs the full type.
prop_info::prop_info() = default;
prop_info::~prop_info() = default;
prop_info::prop_info(prop_info&&) noexcept = default;
prop_info& prop_info::operator=(prop_info&&) noexcept = default;
prop_info::prop_info(const prop_info&) = default;
prop_info& prop_info::operator=(const prop_info&) = default;

namespace {

// Lives for the whole run: a name removed by one table stays removed for every later one.
TQX_vector<TQX_string> Removed_props;

// The third value is in_use: a row with false there would give a warning instead of setting its
// flag.
const flag_def_list_new<Prop::Info_Flags> Prop_flags[] = {
	{"no_collide", Prop::Info_Flags::No_collide, true},
	{"no_quim", Prop::Info_Flags::No_quim, true},
	{"no lighting", Prop::Info_Flags::No_lighting, true},
};

bool valid_model_name(const TQX_string& name)
{
	return !name.empty() && stricmp(name.c_str(), "none") != 0 && stricmp(name.c_str(), "<none>") != 0;
}

bool is_removed(const char* name)
{
	return std::any_of(Removed_props.begin(), Removed_props.end(),
	                   [&](const TQX_string& r) { return !stricmp(r.c_str(), name); });
}

void parse_categories()
{
	while (optional_string("$Name:")) {
		char name[NAME_LENGTH];
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		required_string("+Color:");
		int rgb[3] = {0, 0, 0};
		stuff_int_list(rgb, 3, RAW_INTEGER_TYPE);
		color clr;
		// Each part is held to 0-255, so a colour of 300, -5, 128 becomes 255, 0, 128.
		gr_init_color(&clr, std::clamp(rgb[0], 0, 255), std::clamp(rgb[1], 0, 255), std::clamp(rgb[2], 0, 255));

		// A repeated name replaces the entry in place. Its index stays the same, so classes that
		// already refer to it remain right.
		const int existing = prop_category_id_lookup(name);
		if (existing >= 0) {
			Prop_categories[static_cast<size_t>(existing)] = prop_category{name, clr};
		} else {
			Prop_categories.push_back(prop_category{name, clr});
		}
	}
}

// Flags are only ever added: a modular table can switch one on for an existing class but cannot
// take one off.
void parse_flags(prop_info& pi)
{
	TQX_vector<TQX_string> words;
	stuff_string_list(words);
	for (const auto& word : words) {
		const char* w = word.c_str();
		// Accepts the hyphen spelling as well, which the flag table does not hold.
		if (!stricmp(w, "no-collide") || !stricmp(w, "no_collide")) {
			pi.flags.set(Prop::Info_Flags::No_collide);
			continue;
		}
		const auto* row = std::find_if(std::begin(Prop_flags), std::end(Prop_flags),
		                               [&](const auto& f) { return !stricmp(f.name, w); });
		if (row == std::end(Prop_flags)) {
			table_warning("Bogus string in prop flags: %s\n", w);
		} else if (!row->in_use) {
			table_warning("Use of '%s' flag for Prop Class '%s' - this flag is no longer needed.", w, pi.name.c_str());
		} else {
			pi.flags.set(row->def);
		}
	}
}

// The keys of one class entry, each optional, in table order.
void parse_prop_values(prop_info& pi, bool first_time, bool modular)
{
	if (optional_string("$QMF file:")) {
		char file[MAX_FILENAME_LEN];
		stuff_string(file, STRING_TYPE_NAME, PROP_NAME_MAX + 1);
		// A modular table may not replace a usable model name with a file that does not exist. If
		// the class has no usable name yet, the new one is taken without this check.
		if (modular && valid_model_name(pi.qmf_file) && !model_exists(file)) {
			WarningEx(LOCATION, "Prop %s\nQMF file \"%s\" invalid!", pi.name.c_str(), file);
		} else {
			pi.qmf_file = file;
		}
	}
	const bool has_closeup_pos = optional_string("$Closeup_pos:");
	if (has_closeup_pos) {
		stuff_vec3d(&pi.closeup_pos);
	}
	if (optional_string("$Closeup_zoom:")) {
		stuff_float(&pi.closeup_zoom);
		// Zero or less becomes 0.5. A class that leaves the key out is not touched here and keeps
		// its earlier value, 0 at first.
		if (pi.closeup_zoom <= 0.0f) {
			mprintf(("Warning!  Prop '%s' has a $Closeup_zoom value that is less than or equal to 0 (%f). Setting to "
			         "default value.\n",
			         pi.name.c_str(), pi.closeup_zoom));
			pi.closeup_zoom = 0.5f;
		}
	}
	if (optional_string("$Detail distance:")) {
		// The number of values read becomes the level count, which is later compared with the
		// model's own.
		pi.num_detail_levels =
			static_cast<int>(stuff_int_list(pi.detail_distance, MAX_PROP_DETAIL_LEVELS, RAW_INTEGER_TYPE));
	}
	if (optional_string("$Category:")) {
		char category[NAME_LENGTH];
		stuff_string(category, STRING_TYPE_NAME, sizeof(category));
		// An unknown category gives -1, which post_process_props later turns into the catch-all
		// category.
		pi.category_index = prop_category_id_lookup(category);
	}
	if (optional_string("$Flags:")) {
		parse_flags(pi);
	}
	if (optional_string("$Custom data:")) {
		parse_string_map(pi.custom_data, "$end_custom_data", "+Val:");
	}
	if (optional_string("$Custom Strings")) {
		parse_custom_strings(pi.custom_strings);
	}

	// Without a given position, a new class is viewed from twice the model's greatest reach along
	// z: with maxs.z 30 and mins.z -50 the position is (0, 0, -100). Later changes to the class
	// skip this, so they do not overwrite a position already set. The model is loaded just to be
	// measured and then unloaded.
	if (first_time && !has_closeup_pos && valid_model_name(pi.qmf_file)) {
		const int model_num = model_load(pi.qmf_file.c_str());
		if (const polymodel* pm = model_get(model_num)) {
			pi.closeup_pos = vm_vec_new(0.0f, 0.0f, -2.0f * std::max(std::fabs(pm->maxs.xyz.z), std::fabs(pm->mins.xyz.z)));
			model_unload(model_num);
		}
	}
}

// The options come first, then removal, then the choice between a new and an existing class. Each
// early return first skips the rest of the entry, so that the caller's loop finds the next
// "$Name:".
void parse_prop_entry(const char* filename)
{
	const bool modular = Parsing_modular_table;
	char name[NAME_LENGTH];
	stuff_string(name, STRING_TYPE_NAME, PROP_NAME_MAX + 1);

	bool create = true;
	if (optional_string("+nocreate")) {
		if (modular) {
			create = false;
		} else {
			table_warning("+nocreate flag used for prop in non-modular table");
		}
	}
	bool remove = false;
	if (optional_string("+remove")) {
		if (!modular) {
			table_warning("+remove flag used for prop in non-modular table");
		}
		if (!is_removed(name)) {
			Removed_props.emplace_back(name);
		}
		remove = true;
	}
	// A name removed by an earlier table is skipped here even when this entry has no "+remove".
	remove = remove || is_removed(name);

	const int existing = prop_info_lookup(name);
	if (remove) {
		if (existing >= 0) {
			mprintf(("Removing previously parsed prop '%s'\n", name));
			// Every later class moves down by one, so class indices must not be kept while tables
			// are being read.
			Prop_info.erase(Prop_info.begin() + existing);
		}
		class_table_skip_entry("Missing [#End] or [$Name] after prop class %s", name);
		return;
	}

	bool first_time = false;
	// "+nocreate" means "change it only if it is there": for an unknown name the entry is skipped
	// without a warning.
	if (existing < 0) {
		if (!create) {
			class_table_skip_entry("Missing [#End] or [$Name] after prop class %s", name);
			return;
		}
		Prop_info.emplace_back();
		Prop_info.back().name = name;
		// Outside modular tables a second entry with the same name is refused and the first one
		// stands.
		first_time = true;
	} else if (!modular) {
		table_warning("Error:  Prop name %s already exists in %s.  All prop class names must be unique.", name,
		              filename);
		class_table_skip_entry("Missing [#End] or [$Name] after duplicate prop class %s", name);
		return;
	}
	// Taken only after the new entry has been added, because growing the vector would leave an
	// earlier reference dangling.
	prop_info& pi = first_time ? Prop_info.back() : Prop_info[static_cast<size_t>(existing)];
	parse_prop_values(pi, first_time, modular);
}

} // namespace

void parse_prop_table(const char* filename)
{
	// A parse error ends this file only. Classes read before it stay in the list, and prop_init
	// goes on with the next step.
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		// The category section may be left out, but "#PROPS" and "#END" must be there.
		if (optional_string("#PROP CATEGORIES")) {
			parse_categories();
		}
		required_string("#PROPS");
		while (optional_string("$Name:")) {
			parse_prop_entry(filename);
		}
		required_string("#END");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void post_process_props()
{
	bool any_uncategorised = false;
	for (const prop_info& pi : Prop_info) {
		if (!valid_model_name(pi.qmf_file)) {
			Warning(LOCATION, "Prop '%s' has no QMF file specified!", pi.name.c_str());
		}
		if (pi.category_index < 0 || pi.category_index >= static_cast<int>(Prop_categories.size())) {
			Warning(LOCATION, "Prop '%s' has no or invalid category specified!", pi.name.c_str());
			any_uncategorised = true;
		}
	}
	if (any_uncategorised) {
		color grey;
		gr_init_color(&grey, 128, 128, 128);
		Prop_categories.push_back(prop_category{"Unknown Category", grey});
		// The catch-all goes last. With three real categories its index is 3, so the test below
		// catches -1 and anything from 3 up, the same classes that were warned about.
		const int unknown = static_cast<int>(Prop_categories.size()) - 1;
		for (prop_info& pi : Prop_info) {
			if (pi.category_index < 0 || pi.category_index >= unknown) {
				pi.category_index = unknown;
			}
		}
	}

	// Two categories may share a name after a case-only respelling: the first one's place counts.
	const auto key = [](const prop_info& pi) {
		const int own = pi.category_index;
		if (own < 0 || own >= static_cast<int>(Prop_categories.size())) {
			return static_cast<int>(Prop_categories.size());
		}
		const int first = prop_category_id_lookup(Prop_categories[static_cast<size_t>(own)].name.c_str());
		return first >= 0 ? first : static_cast<int>(Prop_categories.size());
	};
	// The stable sort keeps table order within a category. Classes change index here, so an index
	// looked up earlier no longer fits.
	std::stable_sort(Prop_info.begin(), Prop_info.end(),
	                 [&](const prop_info& a, const prop_info& b) { return key(a) < key(b); });
}

void prop_init()
{
	// All three lists are emptied, so a second run does not build on the first, nor on its
	// removals.
	Prop_info.clear();
	Prop_categories.clear();
	Removed_props.clear();
	if (cf_exists_full("props.tbl", CF_TYPE_TABLES)) {
		parse_prop_table("props.tbl");
	}
	// Read after the main table, so that modular entries can change or remove its classes.
	parse_modular_table("*-prp.tbm", parse_prop_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
	post_process_props();
	Props_inited = true;
}

int prop_info_lookup(const char* token)
{
	Assertion(token != nullptr, "NULL token passed to prop_info_lookup");
	if (token == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Prop_info.size(); ++i) {
		if (!stricmp(Prop_info[i].name.c_str(), token)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int prop_category_id_lookup(const char* category)
{
	// The first match wins, and the sort key above relies on that when two categories share a
	// name.
	for (size_t i = 0; i < Prop_categories.size(); ++i) {
		if (!stricmp(Prop_categories[i].name.c_str(), category)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

prop_category* prop_get_category(int index)
{
	if (index < 0 || index >= static_cast<int>(Prop_categories.size())) {
		Assertion(false, "Invalid category index %d", index);
		return nullptr;
	}
	// Points into the vector, so it holds only until the category list changes.
	return &Prop_categories[static_cast<size_t>(index)];
}

int prop_info_size()
{
	return static_cast<int>(Prop_info.size());
}
