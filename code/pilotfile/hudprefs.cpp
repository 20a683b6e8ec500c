/*
 * Writes and reads a pilot's HUD settings as a small text file, and packs visibility and pop-up
 * state into bit flags. Saving walks the colour table in HUD_config, so a gauge gets an entry only
 * if it has a colour there. Loading parses the fields in the order saving writes them and applies
 * each complete, named entry to HUD_config at once. The parser state is shared with other parsing,
 * so loading works between a pause and an unpause.
 */
#include "pilotfile/hudprefs.h"

#include <cctype>
#include <cstring>

#include "cfile/cfile.h"
#include "hud/hudconfig.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "pilotfile/pilotfile.h"

namespace {

TQX_string prefs_name(const char* callsign)
{
	return TQX_string(callsign) + ".hdp";
}

// A token the entry needs. Its absence is reported as a warning with file and line, and the
// entries read so far stay: a damaged preferences file must not end the game.
bool prefs_token(const char* token)
{
	if (optional_string(token)) {
		return true;
	}
	error_display(0, "Missing required token: [%s]. The rest of the HUD preferences is not read.", token);
	return false;
}

// A number the entry needs, checked before the parser reads it, for the same reason.
bool prefs_int(int* out)
{
	ignore_white_space();
	const char* c = Mp;
	if (*c == '-' || *c == '+') {
		++c;
	}
	// A sign alone is not enough: "-5" passes, "-x" is reported. The cast is needed because
	// isdigit is undefined for negative char values.
	if (!isdigit(static_cast<unsigned char>(*c))) {
		char found[17] = {};
		strncpy(found, Mp, sizeof(found) - 1);
		error_display(0, "Expected int, found [%s]. The rest of the HUD preferences is not read.", found);
		return false;
	}
	stuff_int(out);
	return true;
}

} // namespace

void hud_config_save_player_prefs(const char* callsign)
{
	if (callsign == nullptr || callsign[0] == '\0' || !pilotfile_name_is_safe(callsign)) {
		mprintf(("HUDPREFS: Cannot save preferences - invalid callsign provided.\n"));
		return;
	}
	const TQX_string name = prefs_name(callsign);
	const bool ok = pilotfile_write_replacing(name.c_str(), CF_TYPE_DATA, [&name](CFILE* fp) {
		mprintf(("HUDPREFS: Saving player HUD preferences to '%s'...\n", name.c_str()));
		bool good = cfputs("+Version: 1\n\n", fp) >= 0;
		// Copied first: storing a fallback colour changes the table being walked.
		const auto colors = HUD_config.gauge_colors;
		for (const auto& entry : colors) {
			const TQX_string& id = entry.first;
			if (id.empty()) {
				continue;
			}
			color clr = entry.second;
			// A gauge the configuration does not show is saved with the colour get_gauge_color
			// returns. That colour is also stored back, so saving can change the live settings.
			if (!HUD_config.is_gauge_shown_in_config(id)) {
				clr = HUD_config.get_gauge_color(id);
				HUD_config.set_gauge_color(id, clr);
			}
			char line[256];
			snprintf(line, sizeof(line), "+Gauge: %s\n", id.c_str());
			// After one failed write good stays false and later writes are skipped; returning
			// false keeps the old file.
			good = good && cfputs(line, fp) >= 0;
			snprintf(line, sizeof(line), "+Visible: %d\n", HUD_config.is_gauge_visible(id) ? 1 : 0);
			good = good && cfputs(line, fp) >= 0;
			snprintf(line, sizeof(line), "+Popup: %d\n", HUD_config.is_gauge_popup(id) ? 1 : 0);
			good = good && cfputs(line, fp) >= 0;
			snprintf(line, sizeof(line), "+Color: %d %d %d %d\n\n", clr.red, clr.green, clr.blue, clr.alpha);
			good = good && cfputs(line, fp) >= 0;
		}
		return good;
	});
	if (!ok) {
		mprintf(("HUDPREFS: Unable to open file '%s' for writing player HUD preferences.\n", name.c_str()));
		return;
	}
	mprintf(("HUDPREFS: Finished saving player HUD preferences.\n"));
}

void hud_config_load_player_prefs(const char* callsign)
{
	if (callsign == nullptr || callsign[0] == '\0' || !pilotfile_name_is_safe(callsign)) {
		mprintf(("HUDPREFS: Cannot load preferences - invalid callsign provided.\n"));
		return;
	}
	const TQX_string name = prefs_name(callsign);
	if (!cf_exists_full(name.c_str(), CF_TYPE_DATA)) {
		mprintf(("HUDPREFS: No player HUD preferences file found ('%s'). Using defaults/player file settings.\n",
		         name.c_str()));
		return;
	}
	mprintf(("HUDPREFS: Loading player HUD preferences from '%s'...\n", name.c_str()));
	size_t file_len = 0;
	if (CFILE* probe = cfopen(name.c_str(), "rb", CF_TYPE_DATA); probe != nullptr) {
		file_len = static_cast<size_t>(cfilelength(probe));
		cfclose(probe);
	}
	// Own buffers: a pilot may load while another table is being parsed.
	const size_t raw_len = file_len + file_len / 7 + 16;
	// For a 700-byte file, raw gets 700 + 100 + 16 = 816 bytes and processed gets 1632.
	TQX_vector<char> raw(raw_len);
	TQX_vector<char> processed(raw_len * 2);
	pause_parse();
	try {
		read_file_text(name.c_str(), CF_TYPE_DATA, processed.data(), raw.data());
		reset_parse(processed.data());
		// Stays 1 when the version line is absent, so such a file is read without a warning.
		int version = 1;
		if (optional_string("+Version:") && prefs_int(&version)) {
			if (version != 1) {
				mprintf(("HUDPREFS: Warning - Unknown version %d in '%s'. Trying to parse anyway.\n", version,
				         name.c_str()));
			}
		}
		while (optional_string("+Gauge:")) {
			char id[256] = {};
			stuff_string(id, STRING_TYPE_NAME, sizeof(id));
			int visible = 0, popup = 0, rgba[4] = {};
			if (!prefs_token("+Visible:")) {
				break;
			}
			// Short-circuiting keeps the reads in file order and stops at the first bad one. The
			// values wait in locals, so a broken entry changes nothing in HUD_config.
			if (!prefs_int(&visible) || !prefs_token("+Popup:") || !prefs_int(&popup) || !prefs_token("+Color:") ||
			    !prefs_int(&rgba[0]) || !prefs_int(&rgba[1]) || !prefs_int(&rgba[2]) || !prefs_int(&rgba[3])) {
				break;
			}
			// Tested only after the whole entry is consumed, so the loop goes on at the next
			// "+Gauge:".
			if (id[0] == '\0') {
				mprintf(("HUDPREFS: Warning - Encountered empty gauge ID while parsing '%s'. Skipping entry.\n",
				         name.c_str()));
				continue;
			}
			HUD_config.set_gauge_visibility(id, visible != 0);
			HUD_config.set_gauge_popup(id, popup != 0);
			color clr;
			// Only the low eight bits count: 300 becomes 44 and -1 becomes 255.
			gr_init_alphacolor(&clr, rgba[0] & 0xff, rgba[1] & 0xff, rgba[2] & 0xff, rgba[3] & 0xff, AC_TYPE_HUD);
			HUD_config.set_gauge_color(id, clr);
		}
		mprintf(("HUDPREFS: Finished loading player HUD preferences.\n"));
	} catch (const parse::ParseException& e) {
		mprintf(("HUDPREFS: Error parsing player HUD preferences file '%s'! Error: %s\n", name.c_str(), e.what()));
	} catch (const os::dialogs::ErrorException& e) {
		mprintf(("HUDPREFS: Error parsing player HUD preferences file '%s'! Error: %s\n", name.c_str(), e.what()));
	} catch (...) {
		mprintf(("HUDPREFS: Unknown error parsing player HUD preferences file '%s'!\n", name.c_str()));
	}
	// Reached after a break and after an exception alike, since the handlers above swallow them;
	// otherwise the outer parse would stay paused.
	unpause_parse();
}

void hud_config_gauge_flags(unsigned int flags[4])
{
	const auto& mappings = HC_gauge_mappings::get_instance();
	for (int w = 0; w < 4; ++w) {
		flags[w] = 0;
	}
	for (int i = 0; i < 64; ++i) {
		const TQX_string id = mappings.get_string_id_from_numeric_id(i);
		if (id.empty()) {
			continue;
		}
		if (HUD_config.is_gauge_visible(id)) {
			// Gauge 37 is bit 5 of word 1, and its pop-up state is bit 5 of word 3. The unsigned
			// 1u keeps the shift by 31 well defined.
			flags[i / 32] |= 1u << (i % 32);
		}
		if (HUD_config.is_gauge_popup(id)) {
			flags[2 + i / 32] |= 1u << (i % 32);
		}
	}
}
