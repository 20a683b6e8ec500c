#include "ship/ship.h"

TQX_vector<ArmorType> Armor_types;

// Least version until the armor table lands: one factor per damage type, no difficulty scaling.
float ArmorType::GetDamage(float damage_applied, int in_damage_type_idx, float, bool) const
{
	if (in_damage_type_idx < 0 || in_damage_type_idx >= static_cast<int>(damage_type_factors.size())) {
		return damage_applied;
	}
	return damage_applied * damage_type_factors[in_damage_type_idx];
}
