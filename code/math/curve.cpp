/*
 * Reads named keyframe curves from tables or inline text into one shared list and evaluates them
 * or their running area. curves_init adds built-in easing curves first, so table entries can use
 * them as shapes or redefine them. ParseData stores keyframes in rising x order, and both
 * evaluation methods depend on that order. A keyframe can borrow another curve's shape by its
 * position in the list, so evaluation may recurse, and table parsing refuses references that would
 * form a loop.
 */
#include "math/curve.h"

#include <algorithm>
#include <cmath>

#include "cfile/cfile.h"
#include "parse/parselo.h"

TQX_vector<Curve> Curves;

namespace {

// Set when "#End" closes the keyframes of a curve: it ends the whole table.
bool Curve_table_ended = false;

// The index is held in a float; adding 0.5 before truncating rounds it to the nearest whole
// number.
int curve_index_of(const curve_keyframe& kf)
{
	return static_cast<int>(kf.param1 + 0.5f);
}

// Whether the shape chain starting at curve from uses curve target. Tables only name curves that
// exist, and a re-read entry could otherwise name itself (directly or through others) and make
// evaluation recurse without end.
bool curve_reaches(int from, int target, int depth = 0)
{
	if (from == target) {
		return true;
	}
	// A chain with no repeated curve has at most as many links as there are curves, so passing
	// that depth means the walk has entered a loop without target; it stops here instead of
	// recursing forever.
	if (from < 0 || from >= static_cast<int>(Curves.size()) || depth > static_cast<int>(Curves.size())) {
		return false;
	}
	for (const auto& kf : Curves[from].keyframes) {
		if (kf.interp_func == CurveInterpFunction::Curve && curve_reaches(curve_index_of(kf), target, depth + 1)) {
			return true;
		}
	}
	return false;
}

// Throws after reporting a missing parenthesis; parse_curve_table catches this and gives up the
// rest of the file.
void read_parenthesized_position(vec2d* pos)
{
	ignore_white_space();
	if (*Mp != '(') {
		error_display(1, "Reading parenthesized vec2d.  Found [%c].  Expected '('.\n", *Mp);
		throw parse::ParseException("Syntax error");
	}
	Mp++;
	stuff_float(&pos->x);
	stuff_float(&pos->y);
	ignore_white_space();
	if (*Mp != ')') {
		error_display(1, "Reading parenthesized vec2d.  Found [%c].  Expected ')'.\n", *Mp);
		throw parse::ParseException("Syntax error");
	}
	Mp++;
}

float ease_param(bool ease_in)
{
	return ease_in ? 1.0f : -1.0f;
}

// A table curve must reach x = 1, the end of the range most users evaluate.
void close_at_one(Curve& curve)
{
	if (curve.keyframes.back().pos.x < 1.0f) {
		error_display(0, "The last keyframe of Curve '%s' has an x value less then 1. A (1, 1) point has been added.",
		              curve.name.c_str());
		curve.keyframes.push_back({{1.0f, 1.0f}, CurveInterpFunction::Constant, 0.0f, 0.0f});
	}
}

// Evaluation needs at least one keyframe; an entry whose every keyframe was refused gets (1, 1).
void ensure_keyframe(Curve& curve)
{
	if (curve.keyframes.empty()) {
		error_display(0, "Curve '%s' has no usable keyframes. A (1, 1) point has been added.", curve.name.c_str());
		curve.keyframes.push_back({{1.0f, 1.0f}, CurveInterpFunction::Constant, 0.0f, 0.0f});
	}
}

// Expects the first opening parenthesis to be consumed already, as curve_parse does. The text "0 0
// ) -/ ( 1 1 )" stores (0, 0) as Polynomial with exponent 2 easing in, then (1, 1). No closing
// point at x = 1 is added; past the last keyframe the curve holds that keyframe's y.
int parse_inline_curve()
{
	const int index = static_cast<int>(Curves.size());
	Curves.emplace_back(";" + TQX_string(Current_filename) + ";" + std::to_string(Mp - Parse_text));

	while (true) {
		curve_keyframe kf;
		stuff_float(&kf.pos.x);
		stuff_float(&kf.pos.y);
		required_string(")");

		bool connected = true;
		if (optional_string("--")) {
			kf.interp_func = CurveInterpFunction::Linear;
		} else if (optional_string("-|")) {
			kf.interp_func = CurveInterpFunction::Constant;
		} else if (optional_string("-/")) {
			kf.interp_func = CurveInterpFunction::Polynomial;
			kf.param1 = 2.0f;
			kf.param2 = 1.0f;
		} else if (optional_string("/-")) {
			kf.interp_func = CurveInterpFunction::Polynomial;
			kf.param1 = 2.0f;
			kf.param2 = -1.0f;
		} else {
			connected = false;
		}
		Curves[index].keyframes.push_back(kf);

		if (!connected || !optional_string("(")) {
			break;
		}
	}
	return index;
}

// Reversed curves run from 1 down to 0. With both in and out set, the stretch is split at (0.5,
// 0.5): for exponent 2, x = 0.25 is halfway through the first part, so the value is 0.5 * 0.25 =
// 0.125.
void add_ease(const char* prefix, const char* kind, bool reversed, CurveInterpFunction shape, float exponent,
              bool in, bool out)
{
	const float a = reversed ? 1.0f : 0.0f;
	const float b = reversed ? 0.0f : 1.0f;
	Curve curve(TQX_string(prefix) + kind + (reversed ? "Rev" : ""));
	if (in && out) {
		curve.keyframes.push_back({{0.0f, a}, shape, exponent, 1.0f});
		curve.keyframes.push_back({{0.5f, 0.5f}, shape, exponent, -1.0f});
	} else {
		curve.keyframes.push_back({{0.0f, a}, shape, exponent, in ? 1.0f : -1.0f});
	}
	curve.keyframes.push_back({{1.0f, b}, CurveInterpFunction::Constant, 0.0f, 0.0f});
	Curves.push_back(std::move(curve));
}

} // namespace

Curve::Curve(TQX_string in_name) : name(std::move(in_name)) {}

// Reads keyframes until "#End" or the next "$Name:"; the latter is only looked at, since
// parse_curve_table consumes it. A refused keyframe has already been read in full, so parsing goes
// on with the next one.
void Curve::ParseData()
{
	keyframes.clear();
	// Stays -1 for a curve being defined for the first time, because it joins Curves only after
	// this method returns; such a curve naming itself is simply not found.
	const int self = curve_get_by_name(name);

	required_string("$Keyframes:");
	while (true) {
		curve_keyframe kf;
		read_parenthesized_position(&kf.pos);
		required_string(":");

		TQX_string interp;
		stuff_string(interp, STRING_TYPE_NAME, ",");
		bool accepted = true;
		if (!stricmp(interp.c_str(), "Constant")) {
			kf.interp_func = CurveInterpFunction::Constant;
		} else if (!stricmp(interp.c_str(), "Linear")) {
			kf.interp_func = CurveInterpFunction::Linear;
		} else if (!stricmp(interp.c_str(), "Polynomial")) {
			kf.interp_func = CurveInterpFunction::Polynomial;
			required_string(",");
			stuff_float(&kf.param1);
			optional_string(",");
			bool ease_in = false;
			stuff_boolean(&ease_in, true);
			kf.param2 = ease_param(ease_in);
		} else if (!stricmp(interp.c_str(), "Circular")) {
			kf.interp_func = CurveInterpFunction::Circular;
			bool ease_in = true;
			if (optional_string(",")) {
				stuff_boolean(&ease_in, true);
			}
			kf.param2 = ease_param(ease_in);
		} else {
			const int other = curve_get_by_name(interp);
			if (other < 0 || (self >= 0 && curve_reaches(other, self))) {
				error_display(0,
				              "Unrecognized interpolation function '%s' used in '%s'. Remember that any other curves "
				              "used in this curve must have been defined before this one.",
				              interp.c_str(), name.c_str());
				accepted = false;
			} else {
				kf.interp_func = CurveInterpFunction::Curve;
				kf.param1 = static_cast<float>(other);
			}
		}

		// Equal x values are accepted and make a step: at that x, GetValue uses the later
		// keyframe.
		if (accepted && !keyframes.empty() && kf.pos.x < keyframes.back().pos.x) {
			error_display(0,
			              "The keyframe (%f,%f) of Curve '%s' has a smaller x value than the previous keyframe. They "
			              "must increase in order. Skipping this keyframe...",
			              kf.pos.x, kf.pos.y, name.c_str());
			accepted = false;
		}
		if (accepted) {
			keyframes.push_back(kf);
		}

		if (optional_string("#End")) {
			Curve_table_ended = true;
			break;
		}
		if (check_for_string("$Name:")) {
			break;
		}
	}

	// Has to come before close_at_one, which reads the last keyframe.
	ensure_keyframe(*this);
	// The last curve of a file gets the same check as the others, so moving an entry within a table
	// never changes its shape.
	close_at_one(*this);
}

float Curve::GetValue(float x_val) const
{
	const size_t count = keyframes.size();
	if (count == 0) {
		return 0.0f;
	}
	size_t next = 0;
	while (next < count && !(keyframes[next].pos.x > x_val)) {
		++next;
	}
	if (next == 0) {
		return keyframes[0].pos.y;
	}
	if (next == count) {
		return keyframes[count - 1].pos.y;
	}

	// k1 lies strictly above x_val and k0 at or below it, so the divisor is positive even when
	// some keyframes share an x.
	const curve_keyframe& k0 = keyframes[next - 1];
	const curve_keyframe& k1 = keyframes[next];
	const float t = (x_val - k0.pos.x) / (k1.pos.x - k0.pos.x);
	float s;
	switch (k0.interp_func) {
	case CurveInterpFunction::Constant:
		return k0.pos.y;
	case CurveInterpFunction::Linear:
		s = t;
		break;
	case CurveInterpFunction::Polynomial:
		s = k0.param2 > 0.0f ? powf(t, k0.param1) : 1.0f - powf(1.0f - t, k0.param1);
		break;
	case CurveInterpFunction::Circular:
		s = k0.param2 > 0.0f ? 1.0f - sqrtf(1.0f - t * t) : sqrtf(1.0f - (t - 1.0f) * (t - 1.0f));
		break;
	case CurveInterpFunction::Curve:
		s = Curves[curve_index_of(k0)].GetValue(t);
		break;
	default:
		Error(LOCATION, "Unrecognized curve function %d", static_cast<int>(k0.interp_func));
		return 0.0f;
	}
	return k0.pos.y + s * (k1.pos.y - k0.pos.y);
}

// Adds up the stretches, each a rectangle at k0's y plus the integral of the shape scaled by m.
// Left of the first keyframe the area counts backwards: a first keyframe at (0, 2) and x_val -3
// give -6.
float Curve::GetValueIntegrated(float x_val) const
{
	const size_t count = keyframes.size();
	if (count == 0) {
		return 0.0f;
	}
	const curve_keyframe& first = keyframes[0];
	if (x_val < first.pos.x) {
		return first.pos.y * (x_val - first.pos.x);
	}

	float result = 0.0f;
	for (size_t i = 0; i < count; ++i) {
		const curve_keyframe& k0 = keyframes[i];
		if (i + 1 == count) {
			result += k0.pos.y * (x_val - k0.pos.x);
			break;
		}
		const curve_keyframe& k1 = keyframes[i + 1];
		const float end = std::min(x_val, k1.pos.x);
		const float width = k1.pos.x - k0.pos.x;
		result += k0.pos.y * (end - k0.pos.x);

		// Two keyframes at one x enclose no area; their shape would divide 0 by 0.
		if (width > 0.0f) {
			const float u = (end - k0.pos.x) / width;
			const float m = (k1.pos.y - k0.pos.y) * width;
			const float p = k0.param1;
			switch (k0.interp_func) {
			case CurveInterpFunction::Constant:
				break;
			case CurveInterpFunction::Linear:
				result += 0.5f * u * u * m;
				break;
			case CurveInterpFunction::Polynomial:
				// Over a full stretch (u = 1) with exponent 2, easing in adds m / 3 and easing out
				// 2m / 3.
				if (k0.param2 > 0.0f) {
					result += m * powf(u, p + 1.0f) / (p + 1.0f);
				} else {
					result += m * (p * u + powf(1.0f - u, p + 1.0f) + u - 1.0f) / (p + 1.0f);
				}
				break;
			case CurveInterpFunction::Circular:
				if (k0.param2 > 0.0f) {
					result += m * ((-sqrtf(1.0f - u * u) * u - asinf(u)) * 0.5f + u);
				} else {
					result += m * (0.5f * sqrtf((2.0f - u) * u) * (u - 1.0f) + asinf(sqrtf(u) / sqrtf(2.0f)));
				}
				break;
			case CurveInterpFunction::Curve: {
				const Curve& other = Curves[curve_index_of(k0)];
				// The other curve measures area from its own first keyframe, which need not be at
				// x = 0, so its area up to 0 is subtracted.
				result += m * (other.GetValueIntegrated(u) - other.GetValueIntegrated(0.0f));
				break;
			}
			default:
				Error(LOCATION, "Unrecognized curve function %d", static_cast<int>(k0.interp_func));
				return 0.0f;
			}
		}
		if (k1.pos.x >= x_val) {
			break;
		}
	}
	return result;
}

int curve_get_by_name(const TQX_string& in_name)
{
	for (size_t i = 0; i < Curves.size(); ++i) {
		if (Curves[i].name == in_name) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// An inline definition appends a new curve on each call, even if the same text was read before; a
// name only looks up an existing one.
int curve_parse(const char* err_msg)
{
	ignore_white_space();
	if (*Mp == '(') {
		Mp++;
		return parse_inline_curve();
	}

	TQX_string name;
	stuff_string(name, STRING_TYPE_NAME, "()");
	const int index = curve_get_by_name(name);
	if (index < 0) {
		error_display(0, "Curve %s not found!%s", name.c_str(), err_msg);
	}
	return index;
}

void parse_curve_table(const char* filename)
{
	// Reset for each file, since an "#End" in the previous one leaves it set.
	Curve_table_ended = false;
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		required_string("#Curves");

		while (!Curve_table_ended && optional_string("$Name:")) {
			TQX_string name;
			stuff_string(name, STRING_TYPE_NAME);
			if (name.find_first_of("()") != TQX_string::npos) {
				error_display(0, "Curve name %s contains parentheses, which are not permitted.", name.c_str());
			}

			const int existing = curve_get_by_name(name);
			if (existing >= 0) {
				Curves[existing].ParseData();
			} else {
				// Appended only after a full read, so a new entry that throws is dropped. An
				// existing one is changed in place and keeps the keyframes it had read before the
				// throw.
				Curve curve(name);
				curve.ParseData();
				Curves.push_back(std::move(curve));
			}
		}
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
		// A re-read entry that failed before its first keyframe would be left empty.
		for (auto& curve : Curves) {
			if (curve.keyframes.empty()) {
				curve.keyframes.push_back({{1.0f, 1.0f}, CurveInterpFunction::Constant, 0.0f, 0.0f});
			}
		}
	}
}

void fill_default_curves()
{
	struct Kind {
		const char* name;
		CurveInterpFunction shape;
		float exponent;
	};
	static const Kind kinds[] = {
	    {"Circ", CurveInterpFunction::Circular, 0.0f}, {"Quad", CurveInterpFunction::Polynomial, 2.0f},
	    {"Cubic", CurveInterpFunction::Polynomial, 3.0f}, {"Quart", CurveInterpFunction::Polynomial, 4.0f},
	    {"Quint", CurveInterpFunction::Polynomial, 5.0f},
	};
	for (const auto& kind : kinds) {
		for (const bool reversed : {false, true}) {
			add_ease("EaseIn", kind.name, reversed, kind.shape, kind.exponent, true, false);
			add_ease("EaseOut", kind.name, reversed, kind.shape, kind.exponent, false, true);
			add_ease("EaseInOut", kind.name, reversed, kind.shape, kind.exponent, true, true);
		}
	}
}

void curves_init()
{
	// An index obtained before this call may afterwards name another curve or none.
	Curves.clear();
	fill_default_curves();
	if (cf_exists_full("curves.tbl", CF_TYPE_TABLES)) {
		parse_curve_table("curves.tbl");
	}
	parse_modular_table("*-crv.tbm", parse_curve_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
}
