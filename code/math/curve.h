#pragma once

// Keyframed curves: named piecewise functions of one variable that tables use to shape any scalar
// (sizes over life, damage over flight time, random distributions, modular curve bindings). All
// curves live in Curves and are referred to by their index there; −1 is no curve.

#include <cstdint>

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

// The shape of the stretch from a keyframe to the next.
enum class CurveInterpFunction : std::int32_t {
	Constant = 0,
	Linear = 1,
	Polynomial = 2,
	Circular = 3,
	Curve = 4, // the shape of another curve, evaluated over [0, 1]
};

struct curve_keyframe {
	vec2d pos = {0.0f, 0.0f};
	CurveInterpFunction interp_func = CurveInterpFunction::Linear;
	float param1 = 0.0f; // Polynomial: the exponent; Curve: the other curve's index
	float param2 = 0.0f; // Polynomial, Circular: > 0 eases in, otherwise out
};

class Curve {
  public:
	TQX_string name;
	TQX_vector<curve_keyframe> keyframes;

	explicit Curve(TQX_string in_name);

	// Reads the "$Keyframes:" block of a curve table entry, replacing the keyframes.
	void ParseData();

	float GetValue(float x_val) const;
	// The signed area from the first keyframe's x to x_val; the curve holds its end values outside.
	float GetValueIntegrated(float x_val) const;
};

extern TQX_vector<Curve> Curves;

// Empties the table, adds the built-in curves, then reads "curves.tbl" and "*-crv.tbm".
void curves_init();
void fill_default_curves();
// Never throws: a parse failure is logged and ends the file.
void parse_curve_table(const char* filename);

// A curve reference at the parse position: an inline "( x y ) -- ( x y )" definition (appended to
// Curves) or a curve name. An unknown name warns with err_msg appended and gives −1.
int curve_parse(const char* err_msg);
// The first curve named exactly in_name, else −1.
int curve_get_by_name(const TQX_string& in_name);
