// The weapon table report for table authors ("-weaponspew"): a comma-separated table of every
// class's figures and a short text block per class, written to the debug log.

#include <cstring>

#include "mod_table/mod_table.h"
#include "osapi/outwnd.h"
#include "weapon/weapon.h"

namespace {

struct report_column {
	const char* title;
	const char* key; // null: the class name
};

// The column order fixes both the header and the row cells. A key must also be stored by
// weapon_get_stats, because write_row fetches it with at().
const report_column Columns[] = {
    {"Name", nullptr},
    {"Type", "type"},
    {"Velocity", "max_speed"},
    {"Range", "standard_range"},
    {"Damage Hull", "damage_hull"},
    {"DPS Hull", "dps_hull"},
    {"Damage Shield", "damage_shield"},
    {"DPS Shield", "dps_shield"},
    {"Damage Subsystem", "damage_subsystem"},
    {"DPS Subsystem", "dps_subsystem"},
    {"Power Use", "energy_consumption_rate"},
    {"Fire Wait", "fire_interval"},
    {"ROF", "fire_rate"},
    {"Reload", "reload_rate"},
    {"1/Reload", "reload_rate_reciprocal"},
    {"Area Effect", "has_area_effect"},
    {"Shockwave", "has_shockwave"},
    {"Player Allowed", "allowed_for_player"},
};

// Gives 0 for an absent key or one holding a bool or a string, so a caller can print the result
// without checking its kind.
float as_float(const weapon_stats& stats, const char* key)
{
	const auto it = stats.find(key);
	return it != stats.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : 0.0f;
}

// Turns a stat into its cell: floats get two decimals, true becomes "Yes", false stays blank and
// strings pass unchanged.
TQX_string cell_text(const weapon_stat_value& value)
{
	char buf[64];
	if (std::holds_alternative<float>(value)) {
		snprintf(buf, sizeof(buf), "%.2f", static_cast<double>(std::get<float>(value)));
		return buf;
	}
	if (std::holds_alternative<bool>(value)) {
		return std::get<bool>(value) ? "Yes" : "";
	}
	return std::get<TQX_string>(value);
}

// Prints the value, drops a zero decimal and adds the unit. With "%.1f" and "s", 2.0 gives "2s"
// and 2.5 gives "2.5s".
TQX_string stripped(const char* format, float value, const char* suffix)
{
	char buf[64];
	snprintf(buf, sizeof(buf), format, static_cast<double>(value));
	strip_trailing_zero(buf);
	TQX_string out(buf);
	out.append(suffix);
	return out;
}

bool selected_primary(const weapon_info& wi, WeaponSpewType type)
{
	return wi.is_primary() && (type == WeaponSpewType::ALL || wi.wi_flags[Weapon::Info_Flags::Player_allowed]);
}

// Besides player-allowed classes, the shorter report keeps child secondaries. Primaries get no
// such exception in selected_primary.
bool selected_secondary(const weapon_info& wi, WeaponSpewType type)
{
	return wi.is_secondary() && (type == WeaponSpewType::ALL || wi.wi_flags[Weapon::Info_Flags::Player_allowed] ||
	                             wi.wi_flags[Weapon::Info_Flags::Child]);
}

void write_row(const weapon_info& wi, WeaponSpewType type)
{
	const weapon_stats stats = weapon_get_stats(&wi);
	const bool primary = wi.is_primary();
	const bool beam = wi.wi_flags[Weapon::Info_Flags::Beam];
	TQX_string row;
	// A flag marks the first cell, since testing the row for emptiness would lose the comma after
	// an empty name.
	bool first = true;
	for (const report_column& c : Columns) {
		if (type == WeaponSpewType::STANDARD && c.key != nullptr && !strcmp(c.key, "allowed_for_player")) {
			continue;
		}
		if (!first) {
			row += ",";
		}
		first = false;
		if (c.key == nullptr) {
			row += wi.name;
			continue;
		}
		// Cells that don't apply stay blank instead of showing the placeholder 0 from
		// weapon_get_stats. Their comma is already written, so later columns keep their places.
		const bool empty = (beam && !strcmp(c.key, "max_speed")) ||
		                   (primary && (!strcmp(c.key, "reload_rate") || !strcmp(c.key, "reload_rate_reciprocal"))) ||
		                   (!primary && !strcmp(c.key, "energy_consumption_rate"));
		if (!empty) {
			row += cell_text(stats.at(c.key));
		}
	}
	mprintf(("%s\n", row.c_str()));
}

} // namespace

// Cuts the text in place at the first ".0". It suits numbers printed with one decimal: "10.0"
// becomes "10", while "0.5" has no match and stays.
void strip_trailing_zero(char* str)
{
	char* at = strstr(str, ".0");
	if (at != nullptr) {
		*at = '\0';
	}
}

weapon_stats weapon_get_stats(const weapon_info* wip)
{
	const bool beam = wip->wi_flags[Weapon::Info_Flags::Beam];
	const bool primary = wip->is_primary();
	// A beam's figure grows with its beam life: damage 10 over a life of 2 gives 10 * 2 * 5.88,
	// about 118. Other weapons use the plain damage.
	const float per_hit = beam ? wip->damage * wip->b_info.beam_life * (1000.0f / 170.0f) : wip->damage;

	float rate = 1.0f / wip->fire_wait;
	if (primary && wip->burst_shots > 1) {
		const float burst = static_cast<float>(wip->burst_shots) /
		                    (wip->burst_delay * static_cast<float>(wip->burst_shots - 1) + wip->fire_wait);
		// Random-length bursts take the mean of the burst rate and the single-shot rate: 4 and 2
		// per second give 3.
		rate = wip->burst_flags[Weapon::Burst_Flags::Random_length] ? (burst + 1.0f / wip->fire_wait) / 2.0f : burst;
	}

	const bool area = wip->shockwave.inner_rad > 0.0f || wip->shockwave.outer_rad > 0.0f;
	const bool shockwave = wip->shockwave.speed > 0.0f;
	// A blast radius doubles the hull and shield figures, whereas the subsystem figure is doubled
	// by a shockwave speed above 0. Puncture then quarters the hull: an area weapon with puncture
	// ends at 0.5.
	float hull_mult = area ? 2.0f : 1.0f;
	const float shield_mult = area ? 2.0f : 1.0f;
	const float subsys_mult = shockwave ? 2.0f : 1.0f;
	if (wip->wi_flags[Weapon::Info_Flags::Puncture]) {
		hull_mult /= 4.0f;
	}
	// Unless the game setting lets beams use damage factors, the three factors of a beam count as
	// 1 here.
	const bool plain_beam = beam && !Beams_use_damage_factors;
	const float armor = plain_beam ? 1.0f : wip->armor_factor;
	const float shield = plain_beam ? 1.0f : wip->shield_factor;
	const float subsys = plain_beam ? 1.0f : wip->subsystem_factor;

	weapon_stats stats;
	// Wrapped in a string type because a bare character pointer could convert to the value's bool
	// alternative.
	stats["type"] = TQX_string(primary ? "primary" : "secondary");
	stats["is_beam"] = beam;
	stats["allowed_for_player"] = wip->wi_flags[Weapon::Info_Flags::Player_allowed];
	stats["max_speed"] = beam ? 0.0f : wip->max_speed;
	stats["standard_range"] = beam ? wip->b_info.range : wip->max_speed * wip->lifetime;
	const float damage_hull = hull_mult * per_hit * armor;
	const float damage_shield = shield_mult * per_hit * shield;
	const float damage_subsys = subsys_mult * per_hit * subsys;
	stats["damage_hull"] = damage_hull;
	stats["damage_shield"] = damage_shield;
	stats["damage_subsystem"] = damage_subsys;
	stats["dps_hull"] = damage_hull * rate;
	stats["dps_shield"] = damage_shield * rate;
	stats["dps_subsystem"] = damage_subsys * rate;
	stats["fire_interval"] = wip->fire_wait;
	stats["fire_rate"] = rate;
	stats["has_area_effect"] = area;
	stats["has_shockwave"] = shockwave;
	stats["energy_consumption_rate"] = primary ? wip->energy_consumed / wip->fire_wait : 0.0f;
	const float batch = static_cast<float>(wip->reloaded_per_batch);
	stats["reload_rate"] = primary ? 0.0f : batch / wip->rearm_rate;
	stats["reload_rate_reciprocal"] = primary ? 0.0f : wip->rearm_rate / batch;
	return stats;
}

TQX_string weapon_get_stats_text(const weapon_info* wip)
{
	const weapon_stats stats = weapon_get_stats(wip);
	char line[256];
	TQX_string text(wip->name);
	text.push_back('\n');
	if (wip->wi_flags[Weapon::Info_Flags::Beam]) {
		snprintf(line, sizeof(line), "\tVelocity: N/A        Range: %.0f\n",
		         static_cast<double>(as_float(stats, "standard_range")));
	} else {
		snprintf(line, sizeof(line), "\tVelocity: %-11.0fRange: %.0f\n", static_cast<double>(as_float(stats, "max_speed")),
		         static_cast<double>(as_float(stats, "standard_range")));
	}
	text += line;
	const float rate = as_float(stats, "fire_rate");
	if (wip->is_primary()) {
		snprintf(line, sizeof(line), "\tDPS: %.0f Hull, %.0f Shield, %.0f Subsystem\n",
		         static_cast<double>(as_float(stats, "dps_hull")), static_cast<double>(as_float(stats, "dps_shield")),
		         static_cast<double>(as_float(stats, "dps_subsystem")));
		text += line;
		const TQX_string power = stripped("%.1f", wip->energy_consumed * rate, "W");
		const TQX_string rof = stripped("%.1f", rate, "/s");
		snprintf(line, sizeof(line), "\tPower Use: %-10sROF: %s\n\n", power.c_str(), rof.c_str());
	} else {
		snprintf(line, sizeof(line), "\tDamage: %.0f Hull, %.0f Shield, %.0f Subsystem\n",
		         static_cast<double>(as_float(stats, "damage_hull")),
		         static_cast<double>(as_float(stats, "damage_shield")),
		         static_cast<double>(as_float(stats, "damage_subsystem")));
		text += line;
		const TQX_string wait = stripped("%.1f", wip->fire_wait, "s");
		// Picks the reload wording. A batch of 4 at a rearm_rate of 0.5 prints "8/s"; at 2.5 it
		// prints "4/2.5s". The final "s" comes from the format string in both cases.
		const bool per_second = wip->rearm_rate <= 1.0f;
		TQX_string a, b;
		const char* c = per_second ? "/" : "";
		if (per_second) {
			b = stripped("%.1f", static_cast<float>(wip->reloaded_per_batch) / wip->rearm_rate, "");
		} else {
			a = std::to_string(wip->reloaded_per_batch);
			a.push_back('/');
			b = stripped("%.1f", wip->rearm_rate, "");
		}
		snprintf(line, sizeof(line), "\tFire Wait: %-10sReload: %s%s%ss\n\n", wait.c_str(), a.c_str(), b.c_str(), c);
	}
	text += line;
	return text;
}

// Writes the header, the table rows and then the text blocks. Primaries and secondaries take
// separate passes over Weapon_info, so primaries come first in both parts whatever the order of
// the classes.
void weapon_spew_stats(WeaponSpewType type)
{
	if (type == WeaponSpewType::NONE) {
		return;
	}
	TQX_string header;
	for (const report_column& c : Columns) {
		// The same test stands in write_row. Both must skip the same column, or the headings would
		// shift against the cells.
		if (type == WeaponSpewType::STANDARD && c.key != nullptr && !strcmp(c.key, "allowed_for_player")) {
			continue;
		}
		if (!header.empty()) {
			header += ',';
		}
		header.append(c.title);
	}
	mprintf(("%s\n", header.c_str()));
	for (const weapon_info& wi : Weapon_info) {
		if (selected_primary(wi, type)) {
			write_row(wi, type);
		}
	}
	for (const weapon_info& wi : Weapon_info) {
		if (selected_secondary(wi, type)) {
			write_row(wi, type);
		}
	}
	mprintf(("\n"));
	for (const weapon_info& wi : Weapon_info) {
		if (selected_primary(wi, type)) {
			mprintf(("%s", weapon_get_stats_text(&wi).c_str()));
		}
	}
	for (const weapon_info& wi : Weapon_info) {
		if (selected_secondary(wi, type)) {
			mprintf(("%s", weapon_get_stats_text(&wi).c_str()));
		}
	}
}
