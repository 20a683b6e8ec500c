/*
 * Loads short tip texts from tips.tbl and then from the modular *-tip.tbm tables, and shows them
 * in a popup that the player can page through. Player_tips and the start index are filled at init,
 * so player_tips_init has to run before the popup has anything to show. Turning the tips off is
 * stored in the pilot and saved at once. A separate check shows converted pilots a notice about
 * their controls, driven by a save flag.
 */
#include "menuui/playertips.h"

#include "cfile/cfile.h"
#include "localization/localize.h"
#include "mission/missionmessage.h"
#include "parse/parselo.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "popup/popup.h"
#include "utils/Random.h"

TQX_vector<TQX_string> Player_tips;
int Player_tips_start_index = -1;
bool Player_tips_shown = false;

namespace {

// A parse error ends this file alone: tips pushed before the error stay in the list, and the
// exception does not reach the caller, so the remaining tables still load.
void parse_tips_table(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		if (optional_string("$Start Tips at Index:")) {
			stuff_int(&Player_tips_start_index);
		}
		while (!optional_string("#end")) {
			required_string("+Tip:");
			TQX_string tip;
			stuff_string(tip, STRING_TYPE_NAME);
			message_translate_tokens(tip);
			Player_tips.push_back(tip);
		}
	} catch (const parse::ParseException& e) {
		// The failing file is named, also when it is a modular one.
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void save_pilot()
{
	Pilot.save_player(Player);
	Pilot.save_savefile();
}

} // namespace

void player_tips_init()
{
	Player_tips.clear();
	if (cf_exists_full("tips.tbl", CF_TYPE_TABLES)) {
		parse_tips_table("tips.tbl");
	}
	parse_modular_table("*-tip.tbm", parse_tips_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
	// With 5 tips the valid indexes are 0 to 4, so 5 is already refused. The value -1 makes the
	// popup start at a random tip.
	if (Player_tips_start_index >= static_cast<int>(Player_tips.size())) {
		Warning(LOCATION,
		        "Player Tips Start Index of %i is larger than the maximum index of %zu. Using default behavior "
		        "instead.\n",
		        Player_tips_start_index, Player_tips.size());
		Player_tips_start_index = -1;
	}
}

void player_tips_popup()
{
	if (Player_tips_shown || Player == nullptr || !Player->tips || Player_tips.empty()) {
		return;
	}
	Player_tips_shown = true;
	const int count = static_cast<int>(Player_tips.size());
	int tip = Player_tips_start_index >= 0 && Player_tips_start_index < count ? Player_tips_start_index
	                                                                           : util::Random::next(count);
	for (;;) {
		const int choice = popup(POPUP_FLAG_NO_NETWORK | POPUP_FLAG_TITLE_WHITE | POPUP_FLAG_PLAIN_ICONS, 3,
		                         XSTR("&Ok", 669), XSTR("&Next", 1444), XSTR("Don't show me this again", 1443),
		                         XSTR("NEW USER TIP\n\n%s", 1565), Player_tips[static_cast<size_t>(tip)].c_str());
		if (choice == 1) {
			// Next wraps around: with 3 tips, tip 2 is followed by tip 0.
			tip = (tip + 1) % count;
			continue;
		}
		if (choice == 2) {
			Player->tips = 0;
			save_pilot();
		}
		return;
	}
}

bool player_tips_controls()
{
	if (Player == nullptr || !(Player->save_flags & PLAYER_FLAGS_PLR_VER_PRE_CONTROLS)) {
		return false;
	}
	// Cleared in memory before the popup, so the notice is not repeated for this loaded pilot. The
	// pilot file is written here only for the second button; after Ok the change waits for some
	// other save.
	Player->save_flags &= ~PLAYER_FLAGS_PLR_VER_PRE_CONTROLS;
	const int choice =
		popup(POPUP_FLAG_NO_NETWORK | POPUP_FLAG_TITLE_BIG | POPUP_FLAG_TITLE_GREEN | POPUP_FLAG_PLAIN_ICONS, 2,
	          XSTR("&Ok", 669), XSTR("Don't show me this again", 1443), "%s",
	          XSTR("Notice!\n\nThe currently selected pilot was converted from a version older than VNO 22.0.\n\nIt "
	               "is strongly recommended that you verify your control bindings within the Options -> Control "
	               "Config screen, as well as verify your Mouse Input Mode (formerly Mouse Off/On) within the "
	               "Options screen.",
	               1664));
	if (choice == 1) {
		save_pilot();
	}
	return true;
}
