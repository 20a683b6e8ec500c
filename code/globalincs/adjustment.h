#pragma once

// A table-configurable transform of one float: negative inputs replaced by a base value, then an
// optional multiplier, additive term and lower and upper clamps, in that order.

#include "globalincs/pstypes.h"

class adjustment {
  public:
	adjustment() = default;
	// A copy takes the four optional terms only; base and only_positive start fresh.
	adjustment(const adjustment& other);
	adjustment& operator=(const adjustment& other);

	float handle(float input) const;
	void reset();

	// The value that stands in for a negative input.
	void set_base(float in) { base = in; }
	void set_adjust(float in);
	void set_multiplier(float in);
	void set_minimum(float in);
	void set_maximum(float in);
	void stack_multiplier(float in);
	void stack_minimum(float in);

	// Store the term's value whether present or not; return whether it is present.
	bool read_adjust(float* out) const;
	bool read_multiplier(float* out) const;

	// Reads the key valuename and its sub-keys from the table being parsed.
	static bool parse(const char* filename, const char* valuename, const TQX_string& profile_name,
	                  adjustment* value_target, bool required = false);

  private:
	// Set by reset or "+default:"; until then the value an unset profile would use.
	float base = 1.0f;
	bool only_positive = true;
	bool has_adjust = false;
	float adjust = 0.0f;
	bool has_multiplier = false;
	float multipier = 1.0f;
	bool has_minimum = false;
	float minimum = 0.0f;
	bool has_maximum = false;
	float maximum = 0.0f;
};
