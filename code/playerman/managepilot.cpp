// Pilot management for the front-end screens.

#include "playerman/managepilot.h"

#include "bmpman/bmpman.h"
#include "controlconfig/controlsconfig.h"
#include "controlconfig/controlsconfig_screen.h"
#include "cutscene/cutscenes.h"
#include "gamesnd/eventmusic.h"
#include "hud/hudconfig.h"
#include "io/mouse.h"
#include "missionui/missionscreencommon.h"
#include "network/multi.h"
#include "playerman/player_services.h"
#include "popup/popup.h"
#include "menuui/readyroom.h"
#include "sound/sound.h"
#include "vantor2/vantor2.h"
#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"
#include "network/multi_options.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "utils/Random.h"

#include <algorithm>
#include <functional>
#include <iterator>

// Builds and edits pilot records for the front-end: it lists picture files, picks pictures at
// random, deletes pilot files and fills in a new pilot's defaults. The random picks read the lists
// filled by the two load calls, so those must run first or the pick comes out empty.
// init_new_pilot ties the pieces together, ending with the choice of a first campaign, which a
// file list filter feeds through a shared vector of campaign names. The record's own reset and
// copy close the set.
char Pilot_images_arr[MAX_PILOT_IMAGES][MAX_FILENAME_LEN];
char* Pilot_image_names[MAX_PILOT_IMAGES];
int Num_pilot_images = 0;
char Pilot_squad_images_arr[MAX_PILOT_IMAGES][MAX_FILENAME_LEN];
char* Pilot_squad_image_names[MAX_PILOT_IMAGES];
int Num_pilot_squad_images = 0;

namespace {

int pilot_load_list(char (*arr)[MAX_FILENAME_LEN], char** names, int path_type)
{
	const int n = cf_get_file_list_preallocated(MAX_PILOT_IMAGES, arr, names, path_type, "*.pcx", CF_SORT_NONE);
	cf_sort_filenames(n, names, CF_SORT_NAME);
	return n;
}

// Campaign names gathered by the list filter, in the order of the files it accepted.
TQX_vector<TQX_string> Campaign_filter_names;

// Strips a leading article for sorting, in either case: "The Lost Fleet" is compared as "Lost
// Fleet". The result points into name, so it is valid only as long as that string is unchanged.
const char* pilot_without_the(const TQX_string& name)
{
	return name.size() >= 4 && !strnicmp(name.c_str(), "the ", 4) ? name.c_str() + 4 : name.c_str();
}

} // namespace

void pilot_load_pic_list()
{
	Num_pilot_images = pilot_load_list(Pilot_images_arr, Pilot_image_names, CF_TYPE_PLAYERS_IMAGES);
}

void pilot_load_squad_pic_list()
{
	Num_pilot_squad_images = pilot_load_list(Pilot_squad_images_arr, Pilot_squad_image_names, CF_TYPE_PLAYERS_SQUADS);
}

void pilot_set_random_pic(player* p)
{
	if (p == nullptr) {
		return;
	}
	if (Num_pilot_images <= 0) {
		p->image_filename[0] = '\0';
		return;
	}
	strcpy_s(p->image_filename, Pilot_image_names[util::Random::next() % Num_pilot_images]);
}

void pilot_set_random_squad_pic(player* p)
{
	if (p == nullptr) {
		return;
	}
	// An empty pick is passed on as well, since it makes player_set_squad_bitmap clear the stored
	// file name and drop the texture.
	const char* pick = Num_pilot_squad_images > 0 ? Pilot_squad_image_names[util::Random::next() % Num_pilot_squad_images] : "";
	player_set_squad_bitmap(p, pick, true);
	// Both calls write the one insignia_texture, so the second releases what the first loaded and
	// the single-player call decides the final handle.
	player_set_squad_bitmap(p, pick, false);
}

bool delete_pilot_file(const char* pilot_name)
{
	if (pilot_name == nullptr) {
		return false;
	}
	// Only the base name: a callsign can never reach outside the players folder.
	TQX_string base = pilot_name;
	// "old/ace.plr" becomes "ace.plr" here and "ace" after the extension is cut; the last dot
	// counts, so "ace.old.json" leaves "ace.old".
	const size_t slash = base.find_last_of("/\\:");
	if (slash != TQX_string::npos) {
		base.erase(0, slash + 1);
	}
	const size_t dot = base.rfind('.');
	if (dot != TQX_string::npos) {
		base.erase(dot);
	}
	if (base.empty() || base == "..") {
		return false;
	}
	// The result of this first delete is ignored; success depends on the .json file, and the
	// campaign saves are kept if that one could not be deleted.
	cf_delete((base + ".plr").c_str(), CF_TYPE_PLAYERS);
	if (cf_delete((base + ".json").c_str(), CF_TYPE_PLAYERS)) {
		mission_campaign_delete_all_savefiles(base.c_str());
		return true;
	}
	return false;
}

// Accepting a file also appends its campaign name, so entry i of the vector belongs to the i-th
// accepted file. A rejected file must add nothing, or the two would drift apart.
int campaign_file_list_filter(const char* filename)
{
	char name[NAME_LENGTH] = {};
	int type = -1;
	if (!mission_campaign_get_info(filename, name, &type) || type != CAMPAIGN_TYPE_SINGLE) {
		return 0;
	}
	Campaign_filter_names.emplace_back(name);
	return 1;
}

void pilot_set_start_campaign(player* p)
{
	if (p == nullptr) {
		return;
	}
	Campaign_filter_names.clear();
	const bool own_filter = Get_file_list_filter == nullptr;
	if (own_filter) {
		Get_file_list_filter = campaign_file_list_filter;
	}
	TQX_vector<TQX_string> files;
	// An unsorted listing keeps the files in the order the filter saw them, which the pairing with
	// the gathered names depends on.
	cf_get_file_list(files, CF_TYPE_MISSIONS, (TQX_string("*") + CAMPAIGN_FILE_EXT).c_str(), CF_SORT_NONE);
	if (own_filter) {
		Get_file_list_filter = nullptr;
	}
	if (files.size() > 128) {
		files.resize(128);
	}
	TQX_vector<TQX_string> names = std::move(Campaign_filter_names);
	Campaign_filter_names.clear();

	for (const auto& f : files) {
		if (!stricmp(f.c_str(), Default_campaign_file_name)) {
			strcpy_s(p->current_campaign, f.c_str());
			return;
		}
	}
	if (files.empty()) {
		strcpy_s(p->current_campaign, "<none>");
		return;
	}
	// With a filter already installed the names were not gathered: order by file name then.
	TQX_vector<size_t> order(files.size());
	for (size_t i = 0; i < order.size(); ++i) {
		order[i] = i;
	}
	// The counts also differ when the list was cut: 130 names against 128 files selects the file
	// names as keys.
	const auto& keys = names.size() == files.size() ? names : files;
	std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
		return stricmp(pilot_without_the(keys[a]), pilot_without_the(keys[b])) < 0;
	});
	strcpy_s(p->current_campaign, files[order[0]].c_str());
}

// Sets up p for a new pilot or, with reset zero, for a clone that keeps its preferences and
// picture but loses its squadrons, statistics and campaign.
void init_new_pilot(player* p, int reset)
{
	if (p == nullptr) {
		return;
	}
	if (reset) {
		hud_set_default_hud_config(p, HC_default_preset_file.c_str());
		if (!Control_config_presets.empty()) {
			control_config_use_preset(Control_config_presets.front());
		}
		player_set_pilot_defaults(p);
		const auto detail = static_cast<DefaultDetailPreset>(Default_detail_preset);
		mprintf(("Setting detail level to %d because of new pilot\n", Default_detail_preset));
		detail_level_set(detail);
		Game_skill_level = Default_skill_level;
		Use_mouse_to_fly = true;
		Mouse_sensitivity = 4;
		if (!Using_in_game_options) {
			Joy_sensitivity = 9;
			Joy_dead_zone_size = 10;
		}
		snd_set_effects_volume(Default_sound_volume);
		event_music_set_volume(Default_music_volume);
		snd_set_voice_volume(Default_voice_volume);
		p->variables.clear();
		p->containers.clear();
	}

	strcpy_s(p->s_squad_name, XSTR("Unassigned", 1255));
	strcpy_s(p->m_squad_name, XSTR("Unassigned", 1255));
	p->s_squad_filename[0] = '\0';
	p->m_squad_filename[0] = '\0';
	p->flags &= ~PLAYER_FLAGS_IS_MULTI;
	Campaign.filename[0] = '\0';

	if (reset) {
		pilot_set_random_pic(p);
		// -1 tells the setter reached through the next call that there is no earlier texture to
		// release.
		p->insignia_texture = -1;
		pilot_set_random_squad_pic(p);
	}

	p->stats.init();
	Pilot.reset_stats();
	p->stats.score = 0;
	p->stats.rank = 0;
	p->tips = 1;
	lcl_get_language_name(p->language);
	Multi_options_g.protocol = 1;
	multi_options_set_local_defaults(&p->m_local_options);
	multi_options_set_netgame_defaults(&p->m_server_options);
	Player_loadout.filename[0] = '\0';

	if (reset) {
		cutscene_init();
	}

	pilot_set_start_campaign(p);
	if (scripting::hooks::OnCampaignBegin->isActive()) {
		scripting::hooks::OnCampaignBegin->run(
			scripting::hook_param_list(scripting::hook_param("Campaign", 's', p->current_campaign)));
	}
}

int pilot_verify_overwrite()
{
	return popup(POPUP_FLAG_TITLE_BIG | POPUP_FLAG_TITLE_RED | POPUP_FLAG_NEGATIVE_ICON | POPUP_FLAG_POSITIVE_ICON,
	             2, XSTR("&No", 47), XSTR("&Yes", 48), "%s",
	             XSTR("Warning\nA duplicate pilot exists\nOverwrite?", 49));
}

void pilot_set_short_callsign(player* p, int max_width)
{
	if (p == nullptr) {
		return;
	}
	strcpy_s(p->short_callsign, p->callsign);
	font::set_font(0);
	p->short_callsign_width = font::force_fit_string(p->short_callsign, CALLSIGN_LEN - 2, max_width, 1.0f);
}

// out_callsign needs room for the name, the suffix and the terminator, and must not overlap
// in_callsign. "Chris" gives "Chris'", "Ace" gives "Ace's", and an empty name gives just the
// suffix.
void pilot_format_callsign_personal(const char* in_callsign, char* out_callsign)
{
	if (in_callsign == nullptr || out_callsign == nullptr) {
		return;
	}
	const size_t len = strlen(in_callsign);
	const bool ends_in_s = len > 0 && in_callsign[len - 1] == 's';
	strcpy(out_callsign, in_callsign);
	strcat(out_callsign, ends_in_s ? XSTR("'", 45) : XSTR("'s", 46));
}

void player_set_squad_bitmap(player* p, const char* fname, bool ismulti)
{
	if (p == nullptr || fname == nullptr) {
		return;
	}
	char* target = ismulti ? p->m_squad_filename : p->s_squad_filename;
	// Handle 0 is a bitmap too.
	if (p->insignia_texture >= 0) {
		bm_release(p->insignia_texture);
		p->insignia_texture = -1;
	}
	// Passing the record's own buffer reloads the logo; strncpy from a buffer onto itself would be
	// undefined.
	if (fname != target) {
		strncpy(target, fname, MAX_FILENAME_LEN - 1);
		target[MAX_FILENAME_LEN - 1] = '\0';
	}
	if (target[0] == '\0') {
		return;
	}
	p->insignia_texture = bm_load_duplicate(target);
	if (p->insignia_texture >= 0) {
		bm_lock(p->insignia_texture, 16, BMP_TEX_TRANSPARENT);
		bm_unlock(p->insignia_texture);
	}
}

void player_set_squad(player* p, const char* squad_name)
{
	if (p == nullptr || squad_name == nullptr) {
		return;
	}
	if (Game_mode & GM_MULTIPLAYER) {
		strcpy_s(p->m_squad_name, squad_name);
	} else {
		strcpy_s(p->s_squad_name, squad_name);
	}
}

// ---- The record ----------------------------------------------------------------------------------

void player::reset()
{
	// Resetting another player's record must not wipe the local pilot's totals, which live in
	// Pilot and not in the record.
	const bool local = this == Player;
	*this = player();
	stats.init();
	if (local) {
		Pilot.reset_stats();
	}
	multi_options_set_local_defaults(&m_local_options);
	multi_options_set_netgame_defaults(&m_server_options);
}

void player::assign(const player* other)
{
	if (other == this) {
		return;
	}
	*this = *other;
	// A copied link into the other record's heads would make both records share one list.
	const auto own_head = [this, other](htarget_list* link) -> htarget_list* {
		// std::less orders pointers into unrelated arrays too, where a plain < gives no guaranteed
		// result.
		const std::less<const htarget_list*> before;
		if (!before(link, std::begin(other->keyed_targets)) && before(link, std::end(other->keyed_targets))) {
			// A link to head 2 of the other record becomes a link to head 2 of this one; links to
			// nodes elsewhere stay as they are.
			return keyed_targets + (link - other->keyed_targets);
		}
		return link;
	};
	for (htarget_list& head : keyed_targets) {
		head.next = own_head(head.next);
		head.prev = own_head(head.prev);
	}
	Assertion(*this == *other, "Equality comparison failed after pilot assignment!");
}
