/*
 * Reads custom cheat codes from tables into customCheats and runs the one whose code turns up in
 * the typed text. cheat_table_init fills the map through parse_cheat_table, and
 * checkForCustomCheats later searches the key buffer for the stored codes. A match goes to the
 * virtual runCheat: the base class shows the message, runs the hook and records the code, and
 * SpawnShipCheat adds its own checks.
 */
#include "cheats_table/cheats_table.h"

#include <cstring>

#include "cfile/cfile.h"
#include "globalincs/systemvars.h"
#include "hud/hudmessage.h"
#include "io/key.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "ship/ship.h"

TQX_map<TQX_string, std::unique_ptr<CustomCheat>> customCheats;

namespace scripting {
namespace hooks {
const std::shared_ptr<Hook<>> OnCheat = Hook<>::Factory(
	"On Cheat",
	"Called when a cheat is used",
	{{"Cheat", "string", "The cheat code the user typed"}});
} // namespace hooks
} // namespace scripting

CustomCheat::CustomCheat(TQX_string code, TQX_string message, bool require_cheats_enabled)
    : cheatCode(std::move(code)), cheatMsg(std::move(message)), requireCheatsEnabled(require_cheats_enabled)
{
}

CustomCheat::~CustomCheat() = default;

bool CustomCheat::canUseCheat() const
{
	return !requireCheatsEnabled || Cheats_enabled;
}

void CustomCheat::runCheat()
{
	if (!canUseCheat()) {
		return;
	}
	if (!cheatMsg.empty() && (Game_mode & GM_IN_MISSION)) {
		HUD_printf("%s", cheatMsg.c_str());
	}
	// The hook runs before CheatUsed changes, so during the hook CheatUsed still holds the earlier
	// cheat.
	scripting::hooks::OnCheat->run(scripting::hook_param_list(scripting::hook_param("Cheat", 's', cheatCode)));
	CheatUsed = cheatCode;
}

SpawnShipCheat::SpawnShipCheat(TQX_string code, TQX_string message, bool require_cheats_enabled,
                               TQX_string class_name, TQX_string ship_name)
    : CustomCheat(std::move(code), std::move(message), require_cheats_enabled), shipClassName(std::move(class_name)),
      shipName(std::move(ship_name))
{
}

SpawnShipCheat::~SpawnShipCheat() = default;

void SpawnShipCheat::runCheat()
{
	// The base call returns nothing, so a refusal inside it goes unseen here and the same
	// condition has to be tested again.
	CustomCheat::runCheat();
	if (!canUseCheat() || !(Game_mode & GM_IN_MISSION) || Player_obj == nullptr) {
		return;
	}
	if (ship_info_lookup(shipClassName.c_str()) < 0) {
		return;
	}
	// Creating, naming and warping in the summoned ship needs the ship instances, which are not
	// part of the engine yet.
}

void parse_cheat_table(const char* filename)
{
	// A parse error ends this file only: cheats stored before it stay in customCheats and the
	// caller carries on normally.
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();

		optional_string("#CUSTOM CHEATS");
		while (optional_string("$Cheat:")) {
			required_string("+Code:");
			TQX_string code;
			stuff_string(code, STRING_TYPE_RAW);
			// The key buffer holds 17 characters, so a longer code could never be found in it; one
			// of 20 characters keeps its first 17.
			if (code.size() > CHEAT_CODE_MAX_LENGTH) {
				Warning(LOCATION, "Cheat code %s is too long. It will be cut off to maximum length (%i characters).",
				        code.c_str(), CHEAT_CODE_MAX_LENGTH);
				code.resize(CHEAT_CODE_MAX_LENGTH);
			}

			TQX_string message;
			if (optional_string("+Message:")) {
				stuff_string(message, STRING_TYPE_NAME);
			}

			bool require_cheats = false;
			if (optional_string("+RequireCheats:")) {
				stuff_boolean(&require_cheats);
			}

			bool spawn = false;
			TQX_string ship_name;
			TQX_string class_name;
			if (optional_string("+SpawnShip:")) {
				required_string("+Name:");
				stuff_string(ship_name, STRING_TYPE_NAME);
				required_string("+Class:");
				stuff_string(class_name, STRING_TYPE_NAME);
				spawn = true;
				if (ship_info_lookup(class_name.c_str()) < 0) {
					Warning(LOCATION, "There is no ship class named '%s'. The '%s' cheat won't summon a ship.",
					        class_name.c_str(), code.c_str());
					spawn = false;
				}
			}

			// An empty code would be found in every buffer and fire on every key.
			if (code.empty()) {
				// The check waits until the optional fields are read, so that continue leaves the
				// parser ready for the next $Cheat: entry.
				error_display(0, "A cheat has an empty code; it is ignored.");
				continue;
			}

			std::unique_ptr<CustomCheat> cheat;
			if (spawn) {
				cheat = std::make_unique<SpawnShipCheat>(code, message, require_cheats, class_name, ship_name);
			} else {
				cheat = std::make_unique<CustomCheat>(code, message, require_cheats);
			}

			const auto it = customCheats.find(code);
			if (it != customCheats.end()) {
				Warning(LOCATION, "A cheat for code '%s' already exists. It will be replaced.", code.c_str());
				it->second = std::move(cheat);
			} else {
				customCheats.emplace(code, std::move(cheat));
			}
		}
		required_string("#END");
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void cheat_table_init()
{
	// Clearing first lets a repeated call start afresh. cheats.tbl goes in before the modular
	// tables so that these can replace its cheats.
	customCheats.clear();
	if (cf_exists_full("cheats.tbl", CF_TYPE_TABLES)) {
		parse_cheat_table("cheats.tbl");
	}
	parse_modular_table("*-cht.tbm", parse_cheat_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

bool checkForCustomCheats(const char* buffer, size_t buffer_length)
{
	// Unfilled places come first in the buffer. They must be skipped because strnlen stops at the
	// first zero and would otherwise see empty text.
	size_t start = 0;
	while (start < buffer_length && buffer[start] == '\0') {
		++start;
	}
	const std::string_view typed(buffer + start, strnlen(buffer + start, buffer_length - start));
	for (auto& entry : customCheats) {
		if (typed.find(entry.first) != std::string_view::npos) {
			entry.second->runCheat();
			return true;
		}
	}
	return false;
}
