// Submodel property text: key lookup, value readers and the movement rules the reader applies.

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "model/model.h"
#include "model/modelread_internal.h"
#include "parse/string_utils.h"

bool in(const char* text, const char* key)
{
	return text != nullptr && key != nullptr && stristr(text, key) != nullptr;
}

// On a hit *pos is the start of the key, not the text behind it, so callers add the key's length
// themselves. Without a hit *pos keeps its old value.
bool in(const char* text, const char* key, const char** pos)
{
	const char* at = (text != nullptr && key != nullptr) ? stristr(text, key) : nullptr;
	if (at != nullptr && pos != nullptr) {
		*pos = at;
	}
	return at != nullptr;
}

// Tries the keys in argument order and returns the index of the first one present, wherever it
// stands in the text, or -1. A key that begins with another key must come before it: with
// "$dumb_rotate" first, a text holding "$dumb_rotate_time" would match the short key. Case matters
// here, unlike in in().
int prop_string(const char* text, const char** pos, const char* key1, const char* key2, const char* key3)
{
	const char* keys[] = {key1, key2, key3};
	for (int i = 0; i < 3; ++i) {
		if (keys[i] == nullptr || text == nullptr) {
			continue;
		}
		const char* at = std::strstr(text, keys[i]);
		if (at != nullptr) {
			if (pos != nullptr) {
				// One past the key skips the separator; never past the terminator.
				const char* after = at + std::strlen(keys[i]);
				*pos = *after != '\0' ? after + 1 : after;
			}
			return i;
		}
	}
	return -1;
}

namespace {
bool is_control(char c)
{
	// char may be signed; without the cast, bytes above 127 would be negative and count as control
	// characters.
	const auto u = static_cast<unsigned char>(c);
	return u < 32 || u == 127;
}
bool is_prop_space(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

// Skips blanks, '=' and ':' in front of the value, copies up to the next control character and
// drops trailing blanks. A tab inside the value is a control character and ends it. Returns false
// if the text did not fit or buf_size is 0; for other sizes buf is terminated. With buf_size 5, "=
// abcdef" leaves "abcd" and returns false.
bool get_user_prop_value(const char* pos, char* buf, size_t buf_size)
{
	if (buf_size == 0) {
		return false;
	}
	buf[0] = '\0';
	if (pos == nullptr) {
		return true;
	}
	while (*pos != '\0' && (is_prop_space(*pos) || *pos == '=' || *pos == ':')) {
		++pos;
	}
	size_t n = 0;
	bool cut = false;
	while (*pos != '\0' && !is_control(*pos)) {
		if (n + 1 < buf_size) {
			buf[n++] = *pos;
		} else {
			cut = true;
		}
		++pos;
	}
	while (n > 0 && is_prop_space(buf[n - 1])) {
		--n;
	}
	buf[n] = '\0';
	return !cut;
}

// Reads three numbers separated by blanks or single commas. With require_brackets, a '{' or '['
// must come first and its partner last. out is written at the very end, so a failure leaves it as
// it was. ":[0, 1.5, 0]" skips the colon, sets close to ']' and gives 0, 1.5 and 0.
bool get_user_vec3d_value(const char* pos, vec3d* out, bool require_brackets, const char*, const char*)
{
	if (pos == nullptr) {
		return false;
	}
	// The value ends at the next control character or key.
	const char* end = pos;
	while (*end != '\0' && !is_control(*end) && *end != '$') {
		++end;
	}
	// The copy ends where the value ends, which keeps strtof from reading on into the next
	// property.
	const std::string text(pos, end);
	size_t i = 0;
	auto skip = [&](bool eq_colon) {
		while (i < text.size() && (is_prop_space(text[i]) || (eq_colon && (text[i] == '=' || text[i] == ':')))) {
			++i;
		}
	};
	skip(true);
	char close = '\0';
	if (require_brackets) {
		if (i >= text.size() || (text[i] != '{' && text[i] != '[')) {
			return false;
		}
		close = text[i] == '{' ? '}' : ']';
		++i;
	}
	float v[3];
	for (float& f : v) {
		skip(false);
		const char* start = text.c_str() + i;
		char* stop = nullptr;
		f = std::strtof(start, &stop);
		if (stop == start) {
			return false;
		}
		i += static_cast<size_t>(stop - start);
		skip(false);
		if (i < text.size() && text[i] == ',') {
			++i;
		}
	}
	if (require_brackets) {
		skip(false);
		if (i >= text.size() || text[i] != close) {
			return false;
		}
	}
	out->xyz.x = v[0];
	out->xyz.y = v[1];
	out->xyz.z = v[2];
	return true;
}

// The length must exceed 10, so "-destroyed" alone does not count. "wing-destroyed" has 14
// characters and is compared from index 4, ignoring case.
bool submodel_is_destroyed_form(const char* name)
{
	if (name == nullptr) {
		return false;
	}
	const size_t len = std::strlen(name);
	return len > 10 && stricmp(name + len - 10, "-destroyed") == 0;
}

// Orders each axis on its own and returns true if at least one pair was exchanged.
bool maybe_swap_mins_maxs(vec3d* mins, vec3d* maxs)
{
	bool swapped = false;
	for (int i = 0; i < 3; ++i) {
		if (mins->a1d[i] > maxs->a1d[i]) {
			std::swap(mins->a1d[i], maxs->a1d[i]);
			swapped = true;
		}
	}
	return swapped;
}

// box must have room for 8 corners. The first four go round the rectangle at the minimum z; the
// last four repeat the same x and y at the maximum z, so corners i and i + 4 share an edge.
void model_calc_bound_box(vec3d* box, const vec3d* mn, const vec3d* mx)
{
	const float xs[8] = {mn->xyz.x, mx->xyz.x, mx->xyz.x, mn->xyz.x, mn->xyz.x, mx->xyz.x, mx->xyz.x, mn->xyz.x};
	const float ys[8] = {mn->xyz.y, mn->xyz.y, mx->xyz.y, mx->xyz.y, mn->xyz.y, mn->xyz.y, mx->xyz.y, mx->xyz.y};
	for (int i = 0; i < 8; ++i) {
		box[i].xyz.x = xs[i];
		box[i].xyz.y = ys[i];
		box[i].xyz.z = i < 4 ? mn->xyz.z : mx->xyz.z;
	}
}

// Marks the submodel and everything below it, since parts attached to a moving part move with it.
// The child and sibling links must already be in place and end in a negative index. Siblings of
// submodel_num itself are not visited.
void model_set_submodel_can_move(polymodel* pm, int submodel_num)
{
	bsp_info& sm = pm->submodel[submodel_num];
	sm.flags.set(Model::Submodel_flags::Can_move);
	for (int c = sm.first_child; c >= 0; c = pm->submodel[c].next_sibling) {
		model_set_submodel_can_move(pm, c);
	}
}

namespace modelread {

namespace {
// References into a bsp_info that let the same code serve rotation and translation. Writes go
// straight to the submodel, and changes made through sm are visible here, so it must not outlive
// sm.
struct movement_ref {
	int& axis_id;
	vec3d& axis;
	int& type;
};
movement_ref extract_movement_info(bsp_info* sm, bool rotation)
{
	if (rotation) {
		return {sm->rotation_axis_id, sm->rotation_axis, sm->rotation_type};
	}
	return {sm->translation_axis_id, sm->translation_axis, sm->translation_type};
}

// A number following a key and one separator; text that is not a number reads as 0.
float number_after(const char* pos)
{
	char buf[MAX_NAME_LEN];
	get_user_prop_value(pos, buf, sizeof(buf));
	return static_cast<float>(std::atof(buf));
}

// Three comma-separated numbers; a missing comma ends the list (remaining values 0).
void three_numbers_after(const char* pos, vec3d* out)
{
	const char* p = pos;
	for (int i = 0; i < 3; ++i) {
		while (*p == ' ') {
			++p;
		}
		// atof stops at the comma by itself; the scan below finds that comma even if there was no
		// number, so an empty place still counts. "1,,3" gives 1, 0 and 3.
		out->a1d[i] = static_cast<float>(std::atof(p));
		const char* comma = p;
		while (*comma != '\0' && *comma != ',' && !is_control(*comma)) {
			++comma;
		}
		if (*comma != ',') {
			for (int j = i + 1; j < 3; ++j) {
				out->a1d[j] = 0.0f;
			}
			return;
		}
		p = comma + 1;
	}
}
} // namespace

void copy_prop_value(const char* pos, char* dest, size_t size, const char* filename, const char* what)
{
	if (!get_user_prop_value(pos, dest, size)) {
		Warning(LOCATION, "Model '%s': the value of %s is longer than %d characters and was cut to '%s'.", filename,
		        what, static_cast<int>(size) - 1, dest);
	}
}

// Settles the axis for one kind of movement and, for rotation, the look-at and dumb-rotate
// settings. The axis id must be set beforehand, as it decides where the axis comes from. A custom
// axis that is absent, unreadable or near zero sets the type to MOVEMENT_TYPE_NONE.
void determine_submodel_movement(bool rotation, const char* filename, bsp_info* sm, const char* props,
                                 std::vector<std::string>& look_at_names)
{
	movement_ref m = extract_movement_info(sm, rotation);
	switch (m.axis_id) {
	case MOVEMENT_AXIS_X: m.axis = vmd_x_vector; break;
	case MOVEMENT_AXIS_Y: m.axis = vmd_y_vector; break;
	case MOVEMENT_AXIS_Z: m.axis = vmd_z_vector; break;
	case MOVEMENT_AXIS_OTHER: {
		const char* key = rotation ? "$rotation_axis" : "$translation_axis";
		const char* pos = nullptr;
		if (!in(props, key, &pos)) {
			Warning(LOCATION, "A %s was not specified for submodel '%s' on ship %s!", key, sm->name, filename);
			m.type = MOVEMENT_TYPE_NONE;
		} else if (!get_user_vec3d_value(pos + std::strlen(key), &m.axis, true, sm->name, filename)) {
			Warning(LOCATION, "Failed to parse %s on submodel '%s' on ship %s!", key, sm->name, filename);
			m.type = MOVEMENT_TYPE_NONE;
		} else if (vm_vec_mag(&m.axis) < FLT_EPSILON) {
			Warning(LOCATION, "%s on submodel '%s' on ship %s has a magnitude near zero!", key, sm->name, filename);
			m.type = MOVEMENT_TYPE_NONE;
		} else {
			vm_vec_normalize(&m.axis);
		}
		break;
	}
	default: break;
	}
	if (!rotation) {
		return;
	}
	const char* pos = nullptr;
	if (in(props, "$look_at", &pos)) {
		sm->rotation_type = MOVEMENT_TYPE_INTRINSIC;
		// This is an index into look_at_names, not yet a submodel number; resolve_submodel_index
		// does that kind of translation. It must be taken before the name is appended: with two
		// names present it is 2, and the new name becomes the third.
		sm->look_at_submodel = static_cast<int>(look_at_names.size());
		char name[MAX_NAME_LEN];
		const char* value = pos + std::strlen("$look_at");
		copy_prop_value(*value != '\0' ? value + 1 : value, name, sizeof(name), filename, "$look_at");
		look_at_names.emplace_back(name);
	} else {
		sm->look_at_submodel = -1;
	}
	if (in(props, "$look_at_offset", &pos)) {
		const char* value = pos + std::strlen("$look_at_offset");
		// Degrees are turned into radians. Since -1 stands for "no offset", negative angles are
		// moved up by a full turn: -90 becomes -1.571 + 6.283 = 4.712.
		float off = number_after(*value != '\0' ? value + 1 : value) * 0.017453292f;
		if (off < -PI2 || off > PI2) {
			Warning(LOCATION, "Submodel '%s' of model '%s' has a look_at_offset that is outside the range of -360 to 360!",
			        sm->name, filename);
			off = -1.0f;
		} else if (off < 0.0f) {
			off += PI2;
		}
		sm->look_at_offset = off;
	} else {
		sm->look_at_offset = -1.0f;
	}
	const int dumb = prop_string(props, &pos, "$dumb_rotate_time", "$dumb_rotate_rate", "$dumb_rotate");
	if (dumb >= 0) {
		sm->rotation_type = MOVEMENT_TYPE_INTRINSIC;
		const float value = number_after(pos);
		// Index 0 is the time for a full turn; the other two keys give the rate directly. A time
		// of 10 gives PI2 / 10 = 0.628. Close to 0 the division would give a huge or infinite
		// rate, so 1 is used instead.
		if (dumb == 0) {
			if (std::fabs(value) < 0.01f) {
				Warning(LOCATION, "Dumb-Rotation has a turn time of 0 for subsystem '%s' on ship %s!", sm->name,
				        filename);
				sm->default_turn_rate = 1.0f;
			} else {
				sm->default_turn_rate = PI2 / value;
			}
		} else {
			sm->default_turn_rate = value;
		}
		sm->flags.set(Model::Submodel_flags::Instant_rotate_accel);
	}
}

// Applies the property text to submodel n. Its name, parent, radius, offset and bounds must be
// filled in before the call, because they are copied into the deferred entry or serve as defaults
// below.
void read_submodel_properties(const char* filename, polymodel* pm, int n, const char* props,
                              model_read_deferred_tasks& deferred)
{
	bsp_info* sm = &pm->submodel[n];
	const char* pos = nullptr;
	if (in(props, "$special", &pos)) {
		char value[MAX_NAME_LEN];
		const char* v = pos + std::strlen("$special");
		copy_prop_value(*v != '\0' ? v + 1 : v, value, sizeof(value), filename, "$special");
		if (stricmp(value, "subsystem") == 0) {
			model_subsystem_parse entry;
			entry.subobj_nr = n;
			entry.rad = sm->rad;
			entry.pnt = sm->offset;
			entry.props = props;
			deferred.model_subsystems.emplace(sm->name, std::move(entry));
		} else if (stricmp(value, "no_movement") == 0) {
			// These tokens overwrite the movement types, so a type assigned after this call would
			// undo them.
			sm->rotation_type = MOVEMENT_TYPE_NONE;
			sm->translation_type = MOVEMENT_TYPE_NONE;
		} else if (stricmp(value, "no_rotate") == 0) {
			sm->rotation_type = MOVEMENT_TYPE_NONE;
		} else if (stricmp(value, "no_translate") == 0) {
			sm->translation_type = MOVEMENT_TYPE_NONE;
		} else {
			Warning(LOCATION,
			        "%s: '%s' was not found in the list of $special property (for submodel %s) allowed token. "
			        "Allowed values are: subsystem, no_movement, no_rotate, no_translate",
			        filename, value, sm->name);
		}
	}
	sm->flags.set(Model::Submodel_flags::No_collisions, in(props, "$no_collisions"));
	sm->flags.set(Model::Submodel_flags::Nocollide_this_only, in(props, "$nocollide_this_only"));
	sm->flags.set(Model::Submodel_flags::Collide_invisible, in(props, "$collide_invisible"));
	if (in(props, "$gun_rotation")) {
		sm->flags.set(Model::Submodel_flags::Gun_rotation);
		// Marks this submodel alone; do_movement_sanity_checks sees the flag and passes it on to
		// the children.
		sm->flags.set(Model::Submodel_flags::Can_move);
	}
	if (in(props, "$lod0_name", &pos)) {
		copy_prop_value(pos + std::strlen("$lod0_name"), sm->lod_name, sizeof(sm->lod_name), filename, "$lod0_name");
	}
	if (in(props, "$detail_box:", &pos)) {
		sm->use_render_box = std::atoi(pos + std::strlen("$detail_box:"));
		if (in(props, "$box_offset:", &pos)) {
			three_numbers_after(pos + std::strlen("$box_offset:"), &sm->render_box_offset);
			sm->flags.set(Model::Submodel_flags::Use_render_box_offset);
		}
		// The submodel's own bounds are the defaults for a missing key. A list that is too short
		// does not fall back to them: "$box_min:5" gives 5, 0 and 0.
		sm->render_box_min = sm->min;
		sm->render_box_max = sm->max;
		if (in(props, "$box_min:", &pos)) {
			three_numbers_after(pos + std::strlen("$box_min:"), &sm->render_box_min);
		}
		if (in(props, "$box_max:", &pos)) {
			three_numbers_after(pos + std::strlen("$box_max:"), &sm->render_box_max);
		}
		if (in(props, "$do_not_scale_distances")) {
			sm->flags.set(Model::Submodel_flags::Do_not_scale_detail_distances);
		}
	}
	if (in(props, "$detail_sphere:", &pos)) {
		sm->use_render_sphere = std::atoi(pos + std::strlen("$detail_sphere:"));
		sm->render_sphere_radius = sm->rad;
		if (in(props, "$radius:", &pos)) {
			sm->render_sphere_radius = static_cast<float>(std::atof(pos + std::strlen("$radius:")));
		}
		// The leading '$' keeps this key from matching inside "$box_offset:".
		if (in(props, "$offset:", &pos)) {
			three_numbers_after(pos + std::strlen("$offset:"), &sm->render_sphere_offset);
			sm->flags.set(Model::Submodel_flags::Use_render_sphere_offset);
		}
		if (in(props, "$do_not_scale_distances")) {
			sm->flags.set(Model::Submodel_flags::Do_not_scale_detail_distances);
		}
	}
	// Fixed orientation, inherited from the parent as it stands now.
	sm->frame_of_reference = sm->parent >= 0 ? pm->submodel[sm->parent].frame_of_reference : vmd_identity_matrix;
	vec3d vecs[3];
	bool have[3] = {false, false, false};
	const char* keys[3] = {"$fvec", "$uvec", "$rvec"};
	// All three keys are five characters long, hence pos + 5. A vector that cannot be read stays
	// marked as missing, and its contents are not used.
	for (int k = 0; k < 3; ++k) {
		if (in(props, keys[k], &pos)) {
			if (get_user_vec3d_value(pos + 5, &vecs[k], false, sm->name, filename)) {
				have[k] = true;
			} else {
				Warning(LOCATION,
				        "Submodel '%s' of model '%s' has an improperly formatted %s declaration in its properties.\n\n%s "
				        "should be followed by 3 numbers separated with commas.",
				        sm->name, filename, keys[k], keys[k]);
			}
		}
	}
	// One of $fvec and $uvec is enough; missing vectors are passed as null. $rvec alone leaves the
	// inherited frame in place.
	if (have[0] || have[1]) {
		vm_vector_2_matrix_uvec(&sm->frame_of_reference, have[0] ? &vecs[0] : nullptr, have[1] ? &vecs[1] : nullptr,
		                        have[2] ? &vecs[2] : nullptr);
		// -1 is the "no offset" mark that determine_submodel_movement sets. Run after this call,
		// it would write -1 again for a text without $look_at_offset, so it has to come first.
		if (sm->look_at_offset == -1.0f) {
			sm->look_at_offset = 0.0f;
		}
	} else if (have[2]) {
		Warning(LOCATION, "Improper custom orientation matrix for subsystem %s; you must define an $fvec or $uvec",
		        sm->name);
	}
}

namespace {
// Turns the axis through the submodel's frame of reference. The result need not be a main axis any
// more, so the id becomes MOVEMENT_AXIS_OTHER. Nothing records that the turn was made: a second
// call would turn the axis again unless it is reset first.
void maybe_adjust_movement_axis(bool rotation, bsp_info* sm)
{
	movement_ref m = extract_movement_info(sm, rotation);
	if (vm_matrix_equal(sm->frame_of_reference, vmd_identity_matrix) || m.type == MOVEMENT_TYPE_NONE ||
	    m.axis_id == MOVEMENT_AXIS_NONE) {
		return;
	}
	vec3d turned;
	vm_vec_unrotate(&turned, &m.axis, &sm->frame_of_reference);
	m.axis = turned;
	m.axis_id = MOVEMENT_AXIS_OTHER;
}
} // namespace

// Brings one kind of movement into its final state. On return, a type of MOVEMENT_TYPE_NONE goes
// together with no axis id and a zero axis. The frames of reference of n and its parent must have
// been read already.
void do_movement_sanity_checks(polymodel* pm, int n, bool rotation, bool turret_gun)
{
	bsp_info* sm = &pm->submodel[n];
	movement_ref m = extract_movement_info(sm, rotation);
	const float len = vm_vec_mag(&m.axis);
	// Written as a negation so that a NaN length fails too. An axis more than about 0.001 away
	// from unit length switches the movement off.
	if (!(len > 0.999f && len < 1.001f)) {
		m.type = MOVEMENT_TYPE_NONE;
	}
	maybe_adjust_movement_axis(rotation, sm);
	if (rotation && turret_gun && sm->parent >= 0) {
		bsp_info* base = &pm->submodel[sm->parent];
		// A custom axis in an unturned frame is kept; otherwise the parent turns about Y and the
		// gun about X. The axis must be reset before the adjustment, because the gun's has just
		// been through it above and the parent's may have been in its own check, and a second turn
		// would add to the first.
		if (!(vm_matrix_equal(base->frame_of_reference, vmd_identity_matrix) &&
		      base->rotation_axis_id == MOVEMENT_AXIS_OTHER)) {
			base->rotation_axis_id = MOVEMENT_AXIS_Y;
			base->rotation_axis = vmd_y_vector;
			base->rotation_type = MOVEMENT_TYPE_TURRET;
			maybe_adjust_movement_axis(true, base);
			model_set_submodel_can_move(pm, sm->parent);
		}
		if (!(vm_matrix_equal(sm->frame_of_reference, vmd_identity_matrix) &&
		      sm->rotation_axis_id == MOVEMENT_AXIS_OTHER)) {
			sm->rotation_axis_id = MOVEMENT_AXIS_X;
			sm->rotation_axis = vmd_x_vector;
			sm->rotation_type = MOVEMENT_TYPE_TURRET;
			maybe_adjust_movement_axis(true, sm);
		}
	}
	const char* word = rotation ? "rotation" : "translation";
	// m refers to the fields of sm, so it already shows the turret axis and type set above.
	if (m.axis_id == MOVEMENT_AXIS_NONE) {
		if (m.type == MOVEMENT_TYPE_REGULAR) {
			Warning(LOCATION, "%s without %s axis defined on submodel '%s' of model '%s'!", word, word, sm->name,
			        pm->filename);
		} else if (m.type == MOVEMENT_TYPE_INTRINSIC) {
			Warning(LOCATION,
			        "Intrinsic %s (e.g. dumb-rotate or look-at) without %s axis defined on submodel '%s' of model '%s'!",
			        word, word, sm->name, pm->filename);
		}
		m.type = MOVEMENT_TYPE_NONE;
	}
	if (m.type == MOVEMENT_TYPE_NONE) {
		m.axis_id = MOVEMENT_AXIS_NONE;
		m.axis = vmd_zero_vector;
	}
	// The flag may come from $gun_rotation or from a moving parent, so the children are marked
	// even if this kind of movement is off.
	if (m.type != MOVEMENT_TYPE_NONE || sm->flags[Model::Submodel_flags::Can_move]) {
		model_set_submodel_can_move(pm, n);
	}
}

// *index goes in as a position in names and comes out as a submodel number or -1, so a resolved
// value must not be passed in again. Names are tried before numbers: if a submodel is called "3",
// that one is chosen over submodel number 3. Among equal names the lowest number wins.
void resolve_submodel_index(const polymodel* pm, const char* requester, const char* field, int* index,
                            const std::vector<std::string>& names)
{
	if (*index < 0 || *index >= static_cast<int>(names.size())) {
		*index = -1;
		return;
	}
	const std::string& name = names[static_cast<size_t>(*index)];
	for (int i = 0; i < pm->n_models; ++i) {
		if (stricmp(pm->submodel[i].name, name.c_str()) == 0) {
			mprintf(("NOTE: Matched %s %s %s %s with subobject id %d\n", pm->filename, requester, field, name.c_str(),
			         i));
			*index = i;
			return;
		}
	}
	size_t k = 0;
	if (k < name.size() && (name[k] == '-' || name[k] == '+')) {
		++k;
	}
	bool numeric = true;
	for (; k < name.size(); ++k) {
		numeric = numeric && std::isdigit(static_cast<unsigned char>(name[k]));
	}
	// Fewer than 10 characters means at most 999999999, which fits an int. "+12" gives 12 if the
	// model has that many submodels, "-3" warns and gives -1, and longer digit strings are
	// reported as unmatched.
	if (numeric && name.size() < 10) {
		const int value = std::atoi(name.c_str());
		// A number outside the model would index past its submodels.
		if (value >= 0 && value < pm->n_models) {
			*index = value;
			return;
		}
		Warning(LOCATION, "Model %s: %s %s %s names submodel %d, but the model has only %d submodels!", pm->filename,
		        requester, field, name.c_str(), value, pm->n_models);
		*index = -1;
		return;
	}
	Warning(LOCATION, "Unable to match %s %s %s %s with a submodel!\n", pm->filename, requester, field, name.c_str());
	*index = -1;
}

} // namespace modelread
