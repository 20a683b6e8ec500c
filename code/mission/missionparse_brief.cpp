// The sections around the flight itself: cutscenes, the fiction viewer, command briefings,
// briefings, debriefings and the mission's music. The records they fill belong to the
// mission-flow screens and the event music; a file never writes past a record's capacity.

#include <algorithm>

#include "gamesnd/eventmusic.h"
#include "globalincs/alphacolors.h"
#include "iff_defs/iff_defs.h"
#include "mission/missionparse.h"
#include "mission/missionparse_sections.h"
#include "missionui/fictionviewer.h"
#include "missionui/missionbrief.h"
#include "missionui/missioncmdbrief.h"
#include "missionui/missiondebrief.h"
#include "missionui/missionscreencommon.h"
#include "parse/parselo.h"
#include "parse/sexp.h"
#include "ship/ship.h"

namespace {

// A broken section structure that the later sections cannot be read past: the load fails.
[[noreturn]] void fail_load(const char* text)
{
	// If error_display returns, the throw still ends the load, so the callers need nothing after
	// this call.
	error_display(1, "%s", text);
	throw parse::ParseException(text);
}

// Without its key a record gets Locked_sexp_true, a condition that holds, so it applies unless the
// file limits it.
int optional_formula(const char* key)
{
	return optional_string(key) ? get_sexp_main() : Locked_sexp_true;
}

struct cutscene_key {
	const char* key;
	int type;
};
constexpr cutscene_key Cutscene_keys[] = {
    {"$Fiction Viewer Cutscene:", CUTSCENE_FICTION_VIEWER},   {"$Command Brief Cutscene:", CUTSCENE_COMMAND_BRIEFING},
    {"$Briefing Cutscene:", CUTSCENE_BRIEFING},           {"$Pre-game Cutscene:", CUTSCENE_PRE_GAME},
    {"$Debriefing Cutscene:", CUTSCENE_DEBRIEFING},       {"$Post-debriefing Cutscene:", CUTSCENE_POST_DEBRIEFING},
    {"$Campaign End Cutscene:", MOVIE_END_CAMPAIGN},
};

// Takes the key it recognises, so the caller must read the file name next. "$Post-briefing
// Cutscene:" gives the pre-game type as well. With no match nothing is taken and -1 is returned.
int next_cutscene_type()
{
	for (const auto& k : Cutscene_keys) {
		if (optional_string(k.key)) {
			return k.type;
		}
	}
	if (optional_string("$Post-briefing Cutscene:")) {
		mprintf(("Found cutscene defined as '$Post-briefing Cutscene' and converted it to '$Pre-game cutscene'\n"));
		return CUTSCENE_PRE_GAME;
	}
	return -1;
}

// Stages are read for as long as "$Stage Text:" follows. Those past CMD_BRIEF_STAGES_MAX go into a
// scratch stage, so the text is still read through to the next section while brief.stage is not
// written past its end.
void parse_cmd_brief(cmd_brief& brief)
{
	required_string("#Command Briefing");
	parse_custom_bitmap("$Background 640:", "$Background 1024:", brief.background[0], brief.background[1]);
	int parsed = 0;
	while (optional_string("$Stage Text:")) {
		if (parsed == CMD_BRIEF_STAGES_MAX) {
			error_display(0, "Command briefing has more than %d stages; the rest are ignored.", CMD_BRIEF_STAGES_MAX);
		}
		cmd_brief_stage scratch;
		cmd_brief_stage& stage = parsed < CMD_BRIEF_STAGES_MAX ? brief.stage[parsed] : scratch;
		stuff_string(stage.text, STRING_TYPE_MULTI_TEXT);
		required_string("$Ani Filename:");
		stuff_string(stage.ani_filename, STRING_TYPE_FILE_NAME, sizeof(stage.ani_filename));
		stage.wave_filename[0] = '\0';
		if (optional_string("+Wave Filename:")) {
			stuff_string(stage.wave_filename, STRING_TYPE_FILE_NAME, sizeof(stage.wave_filename));
		}
		stage.wave = -1;
		++parsed;
	}
	brief.num_stages = std::min(parsed, CMD_BRIEF_STAGES_MAX);
}

// The id of an icon without "+id:": that of the last icon of the same label in an earlier stage.
int icon_id_by_label(const briefing& brief, int stage_count, const char* label)
{
	int id = -1;
	// The search does not stop at the first match, so an icon in a later stage replaces the id
	// found in an earlier one. stage_count must not exceed the size of the stages array; the stage
	// being read is not searched.
	for (int s = 0; s < stage_count; ++s) {
		for (const auto& icon : brief.stages[s].icons) {
			if (!stricmp(icon.label, label)) {
				id = icon.id;
			}
		}
	}
	return id;
}

// Reads one icon from behind "$start_icon" through to "$end_icon", with the keys in this fixed
// order. stage_index is the number of earlier stages whose icons may lend their id.
void parse_brief_icon(const briefing& brief, int stage_index, brief_icon& icon)
{
	char name[NAME_LENGTH];
	required_string("$type:");
	stuff_int(&icon.type);
	required_string("$team:");
	stuff_string(name, STRING_TYPE_NAME, sizeof(name));
	icon.team = iff_lookup(name);
	if (icon.team < 0) {
		error_display(0, "Briefing icon of unknown team '%s'; using the first team.", name);
		icon.team = 0;
	}
	required_string("$class:");
	stuff_string(name, STRING_TYPE_NAME, sizeof(name));
	icon.ship_class = ship_info_lookup(name);
	icon.modelnum = -1;
	icon.model_instance_num = -1;
	required_string("$pos:");
	stuff_vec3d(&icon.pos);
	icon.label[0] = '\0';
	if (optional_string("$label:")) {
		stuff_string(icon.label, STRING_TYPE_NAME, sizeof(icon.label));
	}
	icon.closeup_label[0] = '\0';
	if (optional_string("$closeup label:")) {
		stuff_string(icon.closeup_label, STRING_TYPE_NAME, sizeof(icon.closeup_label));
	}
	icon.scale_factor = 1.0f;
	if (optional_string("$icon scale:")) {
		int percent = 100;
		stuff_int(&percent);
		icon.scale_factor = static_cast<float>(percent) / 100.0f;
	}
	if (optional_string("+id:")) {
		stuff_int(&icon.id);
		// Cur_brief_id is kept above the ids the file gives, so an id handed out afterwards does
		// not repeat them: "+id: 7" moves a counter of 3 to 8, and the next icon with an unmatched
		// label gets 8.
		Cur_brief_id = std::max(Cur_brief_id, icon.id + 1);
	} else {
		icon.id = icon_id_by_label(brief, stage_index, icon.label);
		if (icon.id < 0) {
			icon.id = Cur_brief_id++;
		}
	}
	icon.flags = 0;
	int value = 0;
	required_string("$hlight:");
	stuff_int(&value);
	if (value > 0) {
		icon.flags |= BI_HIGHLIGHT;
	}
	const struct {
		const char* key;
		int bit;
	} optional_bits[] = {{"$mirror:", BI_MIRROR_ICON}, {"$use wing icon:", BI_USE_WING_ICON}, {"$use cargo icon:", BI_USE_CARGO_ICON}};
	for (const auto& b : optional_bits) {
		if (optional_string(b.key)) {
			stuff_int(&value);
			if (value > 0) {
				icon.flags |= b.bit;
			}
		}
	}
	// The text is required but thrown away; reading it brings the position to "$end_icon".
	required_string("$multi_text");
	TQX_string unused;
	stuff_string(unused, STRING_TYPE_MULTI_TEXT);
	required_string("$end_icon");
}

// The lists are cleared and the counts set from what was kept, so num_lines and num_icons match
// the vectors even when the file declares other numbers. stage_index serves the label search
// alone, which lets the caller pass a scratch stage.
void parse_brief_stage(briefing& brief, int stage_index, brief_stage& stage)
{
	required_string("$multi_text");
	stuff_string(stage.text, STRING_TYPE_MULTI_TEXT);
	required_string("$voice:");
	stuff_string(stage.voice, STRING_TYPE_FILE_NAME, sizeof(stage.voice));
	required_string("$camera_pos:");
	stuff_vec3d(&stage.camera_pos);
	required_string("$camera_orient:");
	stuff_matrix(&stage.camera_orient);
	required_string("$camera_time:");
	stuff_int(&stage.camera_time);

	stage.draw_grid = !optional_string("$no_grid");
	stage.grid_color = Color_briefing_grid;
	if (optional_string("$grid_color:")) {
		int rgba[4] = {0, 0, 0, 255};
		stuff_int_list(rgba, 4, RAW_INTEGER_TYPE);
		gr_init_alphacolor(&stage.grid_color, rgba[0], rgba[1], rgba[2], rgba[3]);
	}

	stage.lines.clear();
	stage.num_lines = 0;
	if (optional_string("$num_lines:")) {
		int count = 0;
		stuff_int(&count);
		if (count < 0 || count > MAX_BRIEF_STAGE_LINES) {
			error_display(0, "Briefing stage has %d lines; at most %d are kept.", count, MAX_BRIEF_STAGE_LINES);
		}
		// The declared lines are read in full and the surplus is dropped, as the keys after them
		// would otherwise be missed. A negative count reads none.
		for (int i = 0; i < count; ++i) {
			brief_line line;
			required_string("$line_start:");
			stuff_int(&line.start_icon);
			required_string("$line_end:");
			stuff_int(&line.end_icon);
			if (i < MAX_BRIEF_STAGE_LINES) {
				stage.lines.push_back(line);
			}
		}
		stage.num_lines = static_cast<int>(stage.lines.size());
	}

	int declared_icons = 0;
	required_string("$num_icons:");
	stuff_int(&declared_icons);
	if (declared_icons < 0 || declared_icons > MAX_STAGE_ICONS) {
		error_display(0, "Briefing stage declares %d icons; at most %d are kept.", declared_icons, MAX_STAGE_ICONS);
	}
	// A declared -1 gives 0 and a number over the limit gives MAX_STAGE_ICONS. This bounds what is
	// stored, while the loop below reads as many icons as the file has.
	const int capacity = std::clamp(declared_icons, 0, MAX_STAGE_ICONS);
	stage.flags = 0;
	if (optional_string("$flags:")) {
		stuff_int(&stage.flags);
	}
	stage.formula = optional_formula("$formula:");

	stage.icons.clear();
	stage.icons.reserve(static_cast<size_t>(capacity));
	int parsed = 0;
	// The marker is looked at here without being taken, and is then required on its own. Icons are
	// counted as they are found, so a wrong "$num_icons:" is noticed both ways: one too many
	// inside the loop, too few after it.
	while (required_string_either("$end_stage", "$start_icon", false) == 1) {
		required_string("$start_icon");
		brief_icon icon;
		if (parsed >= declared_icons) {
			error_display(1,
			              "$num_icons did not match the number of specified icons! %d icons were specified but there is at least one more.",
			              declared_icons);
		}
		parse_brief_icon(brief, stage_index, icon);
		if (parsed < capacity) {
			stage.icons.push_back(icon);
		}
		++parsed;
	}
	if (parsed != declared_icons) {
		error_display(1,
		              "$num_icons did not match the number of specified icons! %d icons were specified but only %d were parsed.",
		              declared_icons, parsed);
	}
	stage.num_icons = static_cast<int>(stage.icons.size());
	required_string("$end_stage");
}

// Reads one team's briefing from "$start_briefing" to "$end_briefing". A declared stage count
// outside the range is reported at level 0 and reading goes on; a count that differs from the
// stages found is reported at level 1.
void parse_one_briefing(briefing& brief)
{
	required_string("$start_briefing");
	parse_custom_bitmap("$briefing_background_640:", "$briefing_background_1024:", brief.background[0],
	                    brief.background[1]);
	parse_custom_bitmap("$ship_select_background_640:", "$ship_select_background_1024:",
	                    brief.ship_select_background[0], brief.ship_select_background[1]);
	parse_custom_bitmap("$weapon_select_background_640:", "$weapon_select_background_1024:",
	                    brief.weapon_select_background[0], brief.weapon_select_background[1]);
	int declared = 0;
	required_string("$num_stages:");
	stuff_int(&declared);
	if (declared < 0 || declared > MAX_BRIEF_STAGES) {
		error_display(0, "Briefing declares %d stages; at most %d are kept.", declared, MAX_BRIEF_STAGES);
	}
	int parsed = 0;
	while (required_string_either("$end_briefing", "$start_stage", false) == 1) {
		required_string("$start_stage");
		if (parsed >= declared) {
			error_display(1,
			              "$num_stages did not match the number of specified stages! %d stages were specified but there is at least one more.",
			              declared);
		}
		if (parsed < MAX_BRIEF_STAGES) {
			// The index is also the number of stages already stored: stage 2 looks for its labels
			// in stages 0 and 1.
			parse_brief_stage(brief, parsed, brief.stages[parsed]);
		} else {
			brief_stage scratch;
			// A surplus stage searches the MAX_BRIEF_STAGES stored ones and no further, though its
			// icons can still raise Cur_brief_id.
			parse_brief_stage(brief, MAX_BRIEF_STAGES, scratch);
		}
		++parsed;
	}
	if (parsed != declared) {
		error_display(1,
		              "$num_stages did not match the number of specified icons! %d stages were specified but only %d were parsed.",
		              declared, parsed);
	}
	brief.num_stages = std::min(parsed, MAX_BRIEF_STAGES);
	required_string("$end_briefing");
}

// Stages run until a '#' begins the next section. Unlike in a briefing, a stage must have a
// formula, and a wrong "$Num stages:" is reported at level 0, with the number found, up to the
// limit, taking its place.
void parse_one_debriefing(debriefing& debrief)
{
	parse_custom_bitmap("$Background 640:", "$Background 1024:", debrief.background[0], debrief.background[1]);
	int declared = 0;
	required_string("$Num stages:");
	stuff_int(&declared);
	int parsed = 0;
	while (required_string_either("#", "$Formula", false) == 1) {
		debrief_stage scratch;
		if (parsed == MAX_DEBRIEF_STAGES) {
			error_display(0, "Debriefing has more than %d stages; the rest are ignored.", MAX_DEBRIEF_STAGES);
		}
		debrief_stage& stage = parsed < MAX_DEBRIEF_STAGES ? debrief.stages[parsed] : scratch;
		required_string("$Formula:");
		stage.formula = get_sexp_main();
		required_string("$multi text");
		stuff_string(stage.text, STRING_TYPE_MULTI_TEXT);
		required_string("$Voice:");
		stuff_string(stage.voice, STRING_TYPE_FILE_NAME, sizeof(stage.voice));
		required_string("$Recommendation text:");
		stuff_string(stage.recommendation_text, STRING_TYPE_MULTI_TEXT);
		++parsed;
	}
	if (parsed != declared) {
		error_display(0, "Debriefing declares %d stages but has %d.", declared, parsed);
	}
	debrief.num_stages = std::min(parsed, MAX_DEBRIEF_STAGES);
}

// A menu music of the music table whose file is there, or -1.
int valid_menu_music(const char* name)
{
	const int index = event_music_get_spooled_music_index(name);
	// The sign is tested first because index is used as a subscript. A name that is in the table
	// without the valid flag gives -1 as well, so callers can test for one value.
	if (index < 0 || !(Spooled_music[static_cast<size_t>(index)].flags & MENU_MUSIC_FLAG_VALID)) {
		return -1;
	}
	return index;
}

bool valid_soundtrack(const char* name)
{
	const int index = event_music_get_soundtrack_index(name);
	return index >= 0 && (Soundtracks[static_cast<size_t>(index)].flags & SOUNDTRACK_FLAG_VALID);
}

} // namespace

void parse_cutscenes(mission* pm)
{
	if (!optional_string("#Cutscenes")) {
		return;
	}
	while (!check_for_string("#end")) {
		const int type = next_cutscene_type();
		if (type < 0) {
			return; // anything else ends the section; "#end" stays for whoever expects it
		}
		mission_cutscene scene;
		scene.type = type;
		stuff_string(scene.filename, STRING_TYPE_FILE_NAME, sizeof(scene.filename));
		scene.formula = optional_formula("+formula:");
		pm->cutscenes.push_back(scene);
	}
	required_string("#end");
}

// Lists the stages in file order and loads the first one whose formula is true while the mission
// is being read; later true ones stay in the list without being loaded here.
void parse_fiction(mission*)
{
	if (!optional_string("#Fiction Viewer")) {
		return;
	}
	bool loaded = false;
	while (check_for_string("$File:")) {
		fiction_viewer_stage stage;
		required_string("$File:");
		stuff_string(stage.story_filename, STRING_TYPE_FILE_NAME, sizeof(stage.story_filename));
		if (optional_string("$Font:")) {
			stuff_string(stage.font_filename, STRING_TYPE_FILE_NAME, sizeof(stage.font_filename));
		}
		if (optional_string("$Voice:")) {
			stuff_string(stage.voice_filename, STRING_TYPE_FILE_NAME, sizeof(stage.voice_filename));
		}
		if (optional_string("$UI:")) {
			stuff_string(stage.ui_name, STRING_TYPE_NAME, sizeof(stage.ui_name));
		}
		parse_custom_bitmap("$Background 640:", "$Background 1024:", stage.background[0], stage.background[1]);
		stage.formula = optional_formula("$Formula:");
		if (stage.story_filename[0] == '\0') {
			error_display(0, "Fiction viewer story filename may not be empty!");
			continue;
		}
		Fiction_viewer_stages.push_back(stage);
		if (!loaded && is_sexp_true(stage.formula)) {
			fiction_viewer_load(static_cast<int>(Fiction_viewer_stages.size()) - 1);
			loaded = true;
		}
	}
}

void parse_cmd_briefs(mission*)
{
	cmd_brief_reset();
	// Set before the early return so that Cur_cmd_brief points at a record even when the mission
	// has no command briefing. After the loop it is left on the last team's: with two teams, on
	// Cmd_briefs[1].
	Cur_cmd_brief = &Cmd_briefs[0];
	// A "#Briefing" at this place means there are no command briefings. Otherwise one "#Command
	// Briefing" per team must follow, as parse_cmd_brief requires that key.
	if (check_for_string("#Briefing")) {
		return;
	}
	for (int team = 0; team < Num_teams; ++team) {
		parse_cmd_brief(Cmd_briefs[team]);
		Cur_cmd_brief = &Cmd_briefs[team];
	}
}

// Needs Num_teams set beforehand. One briefing per team is read in team order; a missing one ends
// the load through fail_load, and one beyond Num_teams is left unread in the text.
void parse_briefing(mission*)
{
	brief_reset();
	int count = 0;
	while (count < Num_teams && optional_string("#Briefing")) {
		parse_one_briefing(Briefings[count]);
		++count;
	}
	if (count < Num_teams) {
		char text[160];
		snprintf(text, sizeof(text), "Not enough briefings in mission file.  There are %d teams and only %d briefings.",
		         Num_teams, count);
		fail_load(text);
	}
}

// Works as parse_briefing does, with "#Debriefing_info" as the key and Debriefings as the target.
void parse_debriefing_new(mission*)
{
	debrief_reset();
	int count = 0;
	while (count < Num_teams && optional_string("#Debriefing_info")) {
		parse_one_debriefing(Debriefings[count]);
		++count;
	}
	if (count < Num_teams) {
		char text[160];
		snprintf(text, sizeof(text),
		         "Not enough debriefings for mission.  There are %d teams and only %d debriefings;\n", Num_teams, count);
		fail_load(text);
	}
}

// The reset comes before the section test, so it also happens for a mission without "#Music". The
// soundtrack and the briefing score are chosen at the end, once the substitutes have been read.
void parse_music(mission* pm)
{
	event_music_reset_choices();
	if (!optional_string("#Music")) {
		return;
	}
	required_string("$Event Music:");
	stuff_string(pm->event_music_name, STRING_TYPE_NAME, sizeof(pm->event_music_name));
	if (optional_string("$Substitute Event Music:")) {
		stuff_string(pm->substitute_event_music_name, STRING_TYPE_NAME, sizeof(pm->substitute_event_music_name));
	}
	required_string("$Briefing Music:");
	stuff_string(pm->briefing_music_name, STRING_TYPE_NAME, sizeof(pm->briefing_music_name));
	if (optional_string("$Substitute Briefing Music:")) {
		stuff_string(pm->substitute_briefing_music_name, STRING_TYPE_NAME,
		             sizeof(pm->substitute_briefing_music_name));
	}

	char name[NAME_LENGTH];
	const struct {
		const char* key;
		const char* other_key;
		int score;
	} debrief_scores[] = {
	    {"$Debriefing Success Music:", nullptr, SCORE_DEBRIEFING_SUCCESS},
	    {"$Debriefing Average Music:", nullptr, SCORE_DEBRIEFING_AVERAGE},
	    {"$Debriefing Fail Music:", "$Debriefing Failure Music:", SCORE_DEBRIEFING_FAILURE},
	};
	for (const auto& d : debrief_scores) {
		const bool present = d.other_key != nullptr ? optional_string_either(d.key, d.other_key) >= 0
		                                            : optional_string(d.key) != 0;
		if (!present) {
			continue;
		}
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		// A name that is unknown or not flagged valid is skipped, which leaves that score as the
		// reset left it.
		if (valid_menu_music(name) >= 0) {
			event_music_set_score(d.score, name);
		}
	}
	if (optional_string("$Fiction Viewer Music:")) {
		stuff_string(name, STRING_TYPE_NAME, sizeof(name));
		event_music_set_score(SCORE_FICTION_VIEWER, name);
	}

	if (optional_string("$Substitute Music:")) {
		// One line gives both names: "A, B" makes A the event substitute and B the briefing one.
		// It writes the same fields as the two separate substitute keys, so it wins over them. The
		// first read stops at the comma, which is then stepped over.
		stuff_string(pm->substitute_event_music_name, STRING_TYPE_NAME, sizeof(pm->substitute_event_music_name), ",");
		ignore_white_space();
		if (*Mp == ',') {
			++Mp;
		}
		stuff_string(pm->substitute_briefing_music_name, STRING_TYPE_NAME, sizeof(pm->substitute_briefing_music_name));
	}

	// The substitute is used if it is in the table and valid; otherwise the first choice is passed
	// on without such a test. The briefing score below follows the same pattern.
	event_music_set_soundtrack(valid_soundtrack(pm->substitute_event_music_name) ? pm->substitute_event_music_name
	                                                                             : pm->event_music_name);
	event_music_set_score(SCORE_BRIEFING, valid_menu_music(pm->substitute_briefing_music_name) >= 0
	                                          ? pm->substitute_briefing_music_name
	                                          : pm->briefing_music_name);
}
