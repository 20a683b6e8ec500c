// Debug console commands of the ship module: display switches, tracer settings, the player ship's
// shield, hull and subsystem strengths, self-repair and the artillery lock tolerance.

#include <algorithm>

#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "object/object.h"
#include "object/objectshield.h"
#include "ship/ship.h"

int Ship_shadows = 0;
int Show_shield_hits = 0;
int Show_tnorms = 0;
int Show_paths = 0;
int Show_fpaths = 0;
float t_rad = 0.5f;
float t_len = 10.0f;
float t_vel = 0.2f;

namespace {

bool status_asked()
{
	return dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?");
}

// Shared body of the three tracer commands: a status word prints the setting, anything else is
// parsed straight into it without a range limit.
void tracer_command(const char* name, float* value)
{
	if (status_asked()) {
		dc_printf("%s : %f\n", name, static_cast<double>(*value));
		return;
	}
	dc_stuff_float(value);
}

// The strength commands change what every peer sees, and need the player's ship to act on.
bool player_ship_available()
{
	if (Game_mode & GM_MULTIPLAYER) {
		dc_printf("Error: This command is not available in multiplayer.\n");
		return false;
	}
	// Both pointers can be set while the player's object is not a ship, so its type is tested too
	// before hull or shield is touched.
	if (Player_obj == nullptr || Player_ship == nullptr || Player_obj->type != OBJ_SHIP) {
		dc_printf("Error: No player ship; this command needs a running mission.\n");
		return false;
	}
	return true;
}

// Keeps strength commands within zero and the maximum: 1.7 becomes 1.0 and -0.5 becomes 0.0. The
// start value of 0 is what gets clamped if parsing stores nothing.
float clamped_fraction()
{
	float value = 0.0f;
	dc_stuff_float(&value);
	return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

DCF(ship_shadows, "Sets or toggles the boolean: Ship_shadows")
{
	dc_boolean_command("ship_shadows", "Ship_shadows", &Ship_shadows);
}

DCF(show_shield_hits, "Sets or toggles the boolean: Show_shield_hits")
{
	dc_boolean_command("show_shield_hits", "Show_shield_hits", &Show_shield_hits);
}

DCF(show_tnorms, "Sets or toggles the boolean: Show_tnorms")
{
	dc_boolean_command("show_tnorms", "Show_tnorms", &Show_tnorms);
}

DCF(show_paths, "Sets or toggles the boolean: Show_paths")
{
	dc_boolean_command("show_paths", "Show_paths", &Show_paths);
}

DCF(show_fpaths, "Sets or toggles the boolean: Show_fpaths")
{
	dc_boolean_command("show_fpaths", "Show_fpaths", &Show_fpaths);
}

DCF(lethality_decay, "Sets ship lethality_decay, or the time in sec to go from 100 to 0 health (default is 1/120)")
{
	if (status_asked()) {
		dc_printf("Decay rate is currently %f\n", static_cast<double>(Decay_rate));
		return;
	}
	dc_stuff_float(&Decay_rate);
}

DCF(t_rad, "Sets weapon tracer radius")
{
	tracer_command("t_rad", &t_rad);
}

DCF(t_len, "Sets weapon tracer length")
{
	tracer_command("t_len", &t_len);
}

DCF(t_vel, "Sets weapon tracer velocity")
{
	tracer_command("t_vel", &t_vel);
}

DCF(set_shield, "Change player ship shield strength")
{
	// Help comes before the player check, so the usage text can be read without a running mission.
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: set_shield [num]\n");
		dc_printf("[num] --  shield percentage 0.0 -> 1.0 of max\n");
		return;
	}
	if (!player_ship_available()) {
		return;
	}
	// The status word has to be looked for before the number, or it would be handed to the float
	// parser.
	if (status_asked()) {
		dc_printf("Shields are currently %.2f", static_cast<double>(shield_get_strength(Player_obj)));
		return;
	}
	const float fraction = clamped_fraction();
	// The typed number is a fraction, not an amount: 0.5 with a maximum of 400 asks for 200. The
	// message then reads the strength back from the object instead of echoing the request.
	shield_set_strength(Player_obj, fraction * shield_get_max_strength(Player_obj));
	dc_printf("Shields set to %.2f\n", static_cast<double>(shield_get_strength(Player_obj)));
}

DCF(set_hull, "Change player ship hull strength")
{
	if (dc_optional_string_either("help", "--help")) {
		dc_printf("Usage: set_hull [num]\n");
		dc_printf("[num] --  hull percentage 0.0 -> 1.0 of max\n");
		return;
	}
	if (!player_ship_available()) {
		return;
	}
	if (status_asked()) {
		dc_printf("Hull is currently %.2f", static_cast<double>(Player_obj->hull_strength));
		return;
	}
	// Scaled by this ship's own maximum, not the class value, so 0.25 on a ship with a maximum of
	// 800 leaves 200.
	Player_obj->hull_strength = clamped_fraction() * Player_ship->ship_max_hull_strength;
	dc_printf("Hull set to %.2f\n", static_cast<double>(Player_obj->hull_strength));
}

DCF(set_subsys, "Set the strength of a particular subsystem on player ship")
{
	if (dc_optional_string_either("help", "--help")) {
		for (const char* line :
		     {"Usage: set_subsys <type> [--status] <strength>\n", "<type> is any of the following:\n", "\tweapons\n",
		      "\tengine\n", "\tsensors\n", "\tcommunication\n", "\tnavigation\n", "\tradar\n\n",
		      "[--status] will display status of that subsystem\n\n", "<strength> is any value between 0 and 1.0\n"}) {
			dc_printf("%s", line);
		}
		return;
	}
	if (!player_ship_available()) {
		return;
	}
	struct subsys_word {
		const char* word;
		int type;
	};
	// The first argument must match one of these words; the type beside it is what the subsystem
	// calls below work with.
	static const subsys_word words[] = {
	    {"weapons", SUBSYSTEM_WEAPONS},     {"engine", SUBSYSTEM_ENGINE},         {"sensors", SUBSYSTEM_SENSORS},
	    {"communication", SUBSYSTEM_COMMUNICATION}, {"navigation", SUBSYSTEM_NAVIGATION}, {"radar", SUBSYSTEM_RADAR},
	};
	TQX_string word;
	dc_stuff_string_white(word);
	const auto found = std::find_if(std::begin(words), std::end(words),
	                                [&](const subsys_word& w) { return word == w.word; });
	// The subsystem comes before the status word, so a status word in first place ends up here and
	// gets its own message instead of being reported as unknown.
	if (found == std::end(words)) {
		if (word == "status" || word == "--status" || word == "?" || word == "--?") {
			dc_printf("Error: Must specify a subsystem.\n");
		} else {
			dc_printf("Error: Unknown argument '%s'\n", word.c_str());
		}
		return;
	}
	if (status_asked()) {
		dc_printf("Subsystem '%s' is at %f strength\n", word.c_str(),
		          static_cast<double>(ship_get_subsystem_strength(Player_ship, found->type, false, false)));
		return;
	}
	const float value = clamped_fraction();
	// The strength is set by subsystem type, not for one named subsystem.
	ship_set_subsystem_strength(Player_ship, found->type, value);
	if (found->type == SUBSYSTEM_ENGINE) {
		// The flag follows the value in both directions: 0.1 disables the ship, and a later 0.5
		// clears the flag again, whatever had set it.
		Player_ship->flags.set(Ship::Ship_Flags::Disabled, value < 0.15f);
	}
}

DCF(auto_repair, "Sets or toggles the boolean: Ship_auto_repair")
{
	dc_boolean_command("auto_repair", "Ship_auto_repair", &Ship_auto_repair);
}

DCF(art, "Sets artillery disance")
{
	dc_stuff_float(&artillery_dist);
}
