/*
 * Maps an input number to an output through optional terms: a multiplier, an added amount, a
 * minimum and a maximum. Each term pairs a value with a has_ flag, and handle() uses the value
 * only while that flag is set. Terms come from the setters, from stacking onto earlier ones, or
 * from parse().
 */
#include "globalincs/adjustment.h"

#include <algorithm>

#include "parse/parselo.h"

adjustment::adjustment(const adjustment& other)
{
	*this = other;
}

adjustment& adjustment::operator=(const adjustment& other)
{
	has_adjust = other.has_adjust;
	adjust = other.adjust;
	has_multiplier = other.has_multiplier;
	multipier = other.multipier;
	has_minimum = other.has_minimum;
	minimum = other.minimum;
	has_maximum = other.has_maximum;
	maximum = other.maximum;
	return *this;
}

float adjustment::handle(float input) const
{
	// The base replaces only the input, so later terms still apply. With base 1, multiplier 2,
	// adjust 3 and maximum 4, input -5 becomes 1, 2, 5, then 4.
	float value = (only_positive && input < 0.0f) ? base : input;
	if (has_multiplier) {
		value = multipier * value;
	}
	if (has_adjust) {
		value = adjust + value;
	}
	if (has_minimum) {
		value = std::max(value, minimum);
	}
	// Last, so the maximum wins when the clamps cross.
	if (has_maximum) {
		value = std::min(value, maximum);
	}
	return value;
}

void adjustment::reset()
{
	// Only the flags of the four terms are cleared; their old numbers stay stored but unused by
	// handle().
	base = 1.0f;
	only_positive = true;
	has_adjust = false;
	has_multiplier = false;
	has_minimum = false;
	has_maximum = false;
}

void adjustment::set_adjust(float in)
{
	adjust = in;
	has_adjust = true;
}

void adjustment::set_multiplier(float in)
{
	multipier = in;
	has_multiplier = true;
}

void adjustment::set_minimum(float in)
{
	minimum = in;
	has_minimum = true;
}

void adjustment::set_maximum(float in)
{
	maximum = in;
	has_maximum = true;
}

void adjustment::stack_multiplier(float in)
{
	if (has_multiplier) {
		multipier *= in;
	} else {
		set_multiplier(in);
	}
}

void adjustment::stack_minimum(float in)
{
	// Stacking keeps the stricter floor: 2 then 5 gives 5, and so does 5 then 2.
	if (has_minimum) {
		minimum = std::max(minimum, in);
	} else {
		set_minimum(in);
	}
}

// The stored number is written out even when the result is false, so callers must test the result
// before using it.
bool adjustment::read_adjust(float* out) const
{
	*out = adjust;
	return has_adjust;
}

bool adjustment::read_multiplier(float* out) const
{
	*out = multipier;
	return has_multiplier;
}

bool adjustment::parse(const char* filename, const char* valuename, const TQX_string& profile_name,
                       adjustment* value_target, bool required)
{
	if (!optional_string(valuename)) {
		if (required) {
			os::dialogs::Error(LOCATION, "Expected adjustment config value '%s' in file '%s' section '%s' not found",
			                   valuename, filename, profile_name.c_str());
		}
		return false;
	}

	struct sub_key {
		const char* name;
		float* value;
		bool* present; // null for "+default:", which is not a term
	};
	const sub_key keys[] = {
		{"+default:", &value_target->base, nullptr},
		{"+maximum:", &value_target->maximum, &value_target->has_maximum},
		{"+minimum:", &value_target->minimum, &value_target->has_minimum},
		{"+multiplier:", &value_target->multipier, &value_target->has_multiplier},
		{"+adjust:", &value_target->adjust, &value_target->has_adjust},
	};

	int props = 0;
	bool read_any = true;
	// Passes repeat until one matches nothing, which lets the keys appear in any order. A repeated
	// key overwrites its earlier value, and a term without a key keeps what the target already
	// held.
	while (read_any) {
		read_any = false;
		for (const auto& key : keys) {
			if (parse_optional_float_into(key.name, key.value)) {
				if (key.present != nullptr) {
					*key.present = true;
				}
				++props;
				read_any = true;
			}
		}
	}

	// Repeats count too, so more than five means some key was given twice.
	if (props == 0) {
		os::dialogs::Warning(LOCATION,
		                     "Adjustment config '%s' in file '%s' profile '%s' parsed but set no properties, possible "
		                     "malformed table.",
		                     valuename, filename, profile_name.c_str());
	} else if (props > 5) {
		os::dialogs::Warning(LOCATION,
		                     "Adjustment config '%s' in file '%s' section '%s' parsed too many properties, possible "
		                     "malformed table.",
		                     valuename, filename, profile_name.c_str());
	}
	return true;
}
