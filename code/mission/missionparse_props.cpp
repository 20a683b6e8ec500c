// The #Props section: static decorative objects placed by the mission, read in file order and
// created by the post-processing, before the ships.

#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "prop/prop.h"

// Collects the props of the mission file and later creates an object for each. parse_props calls
// parse_prop for every entry, which appends to Parse_props, and post_process_mission_props walks
// that list in the same order. None of them empties the list, so it has to be empty before another
// mission is read.
TQX_vector<parsed_prop> Parse_props;

namespace {

const flag_def_list_new<Mission::Parse_Object_Flags> Parse_prop_flags[] = {
	{"no_collide", Mission::Parse_Object_Flags::OF_No_collide, true},
};

} // namespace

void parse_prop(mission* pm)
{
	parsed_prop p;
	required_string("$Name:");
	stuff_string(p.name, STRING_TYPE_NAME, NAME_LENGTH);

	required_string("$Class:");
	char class_name[NAME_LENGTH] = {};
	stuff_string(class_name, STRING_TYPE_NAME, NAME_LENGTH);
	p.prop_info_index = prop_info_lookup(class_name);
	if (p.prop_info_index < 0) {
		const bool have_classes = !Prop_info.empty();
		char text[256];
		snprintf(text, sizeof(text), "Prop \"%s\" has an invalid prop type (props.tbl probably changed).%s", p.name,
		         have_classes ? "  Prop will be added to the mission with type 0."
		                      : "  No props.tbl is loaded. Prop will not be added to the mission!");
		mprintf(("MISSIONS: %s\n", text));
		++Num_unknown_prop_classes;
		if (have_classes) {
			p.prop_info_index = 0;
		}
	}

	required_string("$Location:");
	stuff_vec3d(&p.position);
	required_string("$Orientation:");
	stuff_matrix(&p.orientation);

	if (optional_string("+Flags:")) {
		TQX_vector<TQX_string> unknown;
		parse_string_flag_list(p.flags, Parse_prop_flags, std::size(Parse_prop_flags), &unknown);
		for (const auto& name : unknown) {
			WarningEx(LOCATION, "Unknown flag in parse prop flags: %s", name.c_str());
		}
	}
	if (optional_string("+Layer:")) {
		stuff_string(p.quim_layer, STRING_TYPE_NAME);
		// A new name joins the mission's layers, so the next prop that uses it finds it there. An
		// unmatched empty name becomes "Default" and adds nothing.
		if (!mission_has_layer_name(pm, p.quim_layer.c_str())) {
			if (p.quim_layer.empty()) {
				p.quim_layer = "Default";
			} else {
				pm->quim_layers.push_back(p.quim_layer);
			}
		}
	}

	// Tested only now because the remaining fields had to be read for the parser to reach the next
	// entry.
	if (p.prop_info_index >= 0) {
		Parse_props.push_back(std::move(p));
	}
}

void parse_props(mission* pm)
{
	if (!optional_string("#Props")) {
		return;
	}
	// The last argument leaves the matched text in place, so parse_prop can still require "$Name:"
	// itself.
	while (required_string_either("#Events", "$Name:", false) == 1) {
		parse_prop(pm);
	}
}

void post_process_mission_props()
{
	for (const auto& p : Parse_props) {
		const int objnum = prop_create(&p.orientation, &p.position, p.prop_info_index, p.name);
		// One prop that can't be created doesn't keep the others from being made.
		if (objnum < 0) {
			continue;
		}
		object& obj = Objects[objnum];
		if (p.flags[Mission::Parse_Object_Flags::OF_No_collide]) {
			obj.flags.remove(Object::Object_Flags::Collides);
		}
		if (prop* record = prop_id_lookup(obj.instance)) {
			record->quim_layer = p.quim_layer;
		}
	}
}
