/*
 * Turns animation and moveable definitions from table text into segment trees and moveable
 * objects, then hands them to animation sets. Modular tables are read first into two static
 * registries; a set later parses a list of names and looks them up there, so parseTables must have
 * run before any list is resolved. Text is consumed through one shared parse position, Mp, which
 * makes the order of reads in a parser the order of keys in the table. parseSegment dispatches on
 * a key to a parser that may call parseSegment again for nested segments, with the current
 * submodel carried in the helper object. A separate path builds animations straight from the older
 * per-subsystem entries without touching the registries.
 */
#include <algorithm>
#include <cctype>
#include <cstring>

#include "cfile/cfile.h"
#include "globalincs/pstypes.h"
#include "math/curve.h"
#include "particle/ParticleManager.h"
#include "model/animation/modelanimation.h"
#include "parse/parselo.h"

namespace animation {

// Keyed by the name as written, so lookups are case sensitive. The first definition of a name is
// kept; later ones are parsed and dropped.
std::map<std::string, ModelAnimationParseHelper::ParsedModelAnimation> ModelAnimationParseHelper::s_animationsById;
// Keyed by the lower-cased name; parseMoveablesetInfo lowers its names too before looking them up.
std::map<std::string, std::shared_ptr<ModelAnimationMoveable>> ModelAnimationParseHelper::s_moveablesById;

namespace {

using Relation = ModelAnimationCoordinateRelation;

// Takes its argument by value, so the caller's string is untouched.
std::string lowered(std::string s)
{
	// The character goes in as unsigned char because tolower is undefined for negative values
	// other than EOF, which a signed char above 127 would give.
	std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	return s;
}

// Reads a name and cuts it to NAME_LENGTH - 1 characters, the most a NAME_LENGTH buffer holds
// beside its terminator.
std::string stuff_name()
{
	TQX_string s;
	stuff_string(s, STRING_TYPE_NAME);
	if (s.size() > NAME_LENGTH - 1) {
		s.resize(NAME_LENGTH - 1);
	}
	return s;
}

// True when the text is an optional sign followed by at least one digit and nothing else: "12" and
// "-3" pass, while "", "+" and "3a" do not. It decides whether a docking trigger is a number or a
// name.
bool is_integer_text(const std::string& s)
{
	// Start past a leading sign. If that already is the end, as with "+" or an empty string, there
	// are no digits to accept.
	size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
	if (i == s.size()) {
		return false;
	}
	for (; i < s.size(); ++i) {
		if (!std::isdigit(static_cast<unsigned char>(s[i]))) {
			return false;
		}
	}
	return true;
}

// Returns nullopt when the key is absent, which callers must tell apart from a value of zero. The
// scale is applied after reading: with PI / 180, a table value of 180 comes back as PI.
std::optional<float> optional_float(const char* key, float scale = 1.0f)
{
	if (!optional_string(key)) {
		return std::nullopt;
	}
	float f = 0.0f;
	stuff_float(&f);
	return f * scale;
}

std::optional<angles> optional_angles(const char* key)
{
	if (!optional_string(key)) {
		return std::nullopt;
	}
	angles a;
	stuff_angles_deg_phb(&a);
	return a;
}

std::optional<vec3d> optional_vec(const char* key)
{
	if (!optional_string(key)) {
		return std::nullopt;
	}
	vec3d v;
	stuff_vec3d(&v);
	return v;
}

// The segment's own submodel line, else the enclosing group's; none is a table error.
std::shared_ptr<ModelAnimationSubmodel> target_submodel(ModelAnimationParseHelper* data, const char* missing)
{
	// Reads the submodel line at the current position, so callers invoke this at the point in
	// their key order where that line belongs. The result may still be null, and it is the caller
	// that decides what to do then.
	auto submodel = ModelAnimationParseHelper::parseSubmodel();
	if (submodel == nullptr) {
		submodel = data->parentSubmodel;
	}
	if (submodel == nullptr) {
		error_display(1, "%s", missing);
	}
	return submodel;
}

// Counts the non-null pointers. Callers pass the addresses of their optionals' contents because
// angle, velocity and time have different types; a result of 2 means the third quantity follows
// from the other two.
int defined(const void* a, const void* b, const void* c)
{
	return (a != nullptr) + (b != nullptr) + (c != nullptr);
}

// Serves both the sequential and the parallel group, which are written alike and differ in the
// segment class built. Children are parsed by parseSegment until the group closes, so groups can
// nest to any depth.
template <class Group>
std::shared_ptr<ModelAnimationSegment> parse_group(ModelAnimationParseHelper* data)
{
	auto group = std::make_shared<Group>();
	if (auto submodel = ModelAnimationParseHelper::parseSubmodel()) {
		// Left in place after the group: segments that follow it inherit it too.
		data->parentSubmodel = submodel;
	}
	while (!optional_string("+End Segment")) {
		// White space has to go first, or the checks below would look at a line break instead of
		// the next key. They leave the marker unread, so enclosing groups stop at it too and the
		// section loop can consume it.
		ignore_white_space();
		// A group left open at the end of its section ends there.
		if (check_for_eof() || check_for_string("#End") || check_for_string("$Name:")) {
			break;
		}
		// A child that failed to parse comes back null and is left out; the rest of the group is
		// still read.
		if (auto child = data->parseSegment()) {
			group->addSegment(std::move(child));
		}
	}
	return group;
}

std::shared_ptr<ModelAnimationSegment> parse_wait(ModelAnimationParseHelper*)
{
	required_string("+Time:");
	float t = 0.0f;
	stuff_float(&t);
	return std::make_shared<ModelAnimationSegmentWait>(t);
}

// Key order is angle, relation, submodel. The submodel comes last, so a missing one is reported
// after the segment's other keys have been consumed.
std::shared_ptr<ModelAnimationSegment> parse_set_orientation(ModelAnimationParseHelper* data)
{
	required_string("+Angle:");
	angles a;
	stuff_angles_deg_phb(&a);
	const Relation relation = ModelAnimationParseHelper::parseCoordinateRelation();
	auto submodel = target_submodel(data, "Set Orientation has no target submodel!");
	if (submodel == nullptr) {
		return nullptr;
	}
	return std::make_shared<ModelAnimationSegmentSetOrientation>(submodel, a, relation);
}

std::shared_ptr<ModelAnimationSegment> parse_set_offset(ModelAnimationParseHelper* data)
{
	required_string("+Target:");
	vec3d v;
	stuff_vec3d(&v);
	const Relation relation = ModelAnimationParseHelper::parseCoordinateRelation();
	auto submodel = target_submodel(data, "Set Offset has no target submodel!");
	if (submodel == nullptr) {
		return nullptr;
	}
	return std::make_shared<ModelAnimationSegmentSetOffset>(submodel, v, relation);
}

std::shared_ptr<ModelAnimationSegment> parse_set_angle(ModelAnimationParseHelper* data)
{
	required_string("+Angle:");
	float a = 0.0f;
	stuff_float(&a);
	auto submodel = target_submodel(data, "Set Angle has no target submodel!");
	if (submodel == nullptr) {
		return nullptr;
	}
	// The table gives degrees and the segment takes radians: 90 becomes about 1.5708.
	return std::make_shared<ModelAnimationSegmentSetAngle>(submodel, a * PI / 180.0f);
}

// Angle, velocity and time are tied together, so exactly two must be given and the third is left
// as nullopt for the segment. An angle of 90 with a velocity of 45 implies 2 seconds; giving all
// three could contradict itself, and giving one would leave the motion open.
std::shared_ptr<ModelAnimationSegment> parse_rotation(ModelAnimationParseHelper* data)
{
	const auto target = optional_angles("+Angle:");
	// A relation keyword belongs to the angle and is looked for only after one. Without a target
	// angle the rotation counts as relative.
	const Relation relation = target ? ModelAnimationParseHelper::parseCoordinateRelation() : Relation::RELATIVE_COORDS;
	const auto velocity = optional_angles("+Velocity:");
	const auto time = optional_float("+Time:");
	if (defined(target ? &*target : nullptr, velocity ? &*velocity : nullptr, time ? &*time : nullptr) != 2) {
		error_display(1, "Rotation must have exactly two values out of angle, velocity and time specified!");
		return nullptr;
	}
	const auto accel = optional_angles("+Acceleration:");
	auto submodel = target_submodel(data, "Rotation has no target submodel!");
	if (submodel == nullptr) {
		return nullptr;
	}
	return std::make_shared<ModelAnimationSegmentRotation>(submodel, target, velocity, time, accel, relation);
}

// Same two-out-of-three rule as parse_rotation, but around a single axis, so the three motion
// values are scalars. The angular ones are scaled from degrees to radians as they are read; time
// is not scaled.
std::shared_ptr<ModelAnimationSegment> parse_axis_rotation(ModelAnimationParseHelper* data)
{
	required_string("+Axis:");
	vec3d axis;
	stuff_vec3d(&axis);
	constexpr float deg = PI / 180.0f;
	const auto target = optional_float("+Angle:", deg);
	const auto velocity = optional_float("+Velocity:", deg);
	const auto time = optional_float("+Time:");
	if (defined(target ? &*target : nullptr, velocity ? &*velocity : nullptr, time ? &*time : nullptr) != 2) {
		error_display(1, "Axis Rotation must have exactly two values out of angle, velocity and time specified!");
		return nullptr;
	}
	const auto accel = optional_float("+Acceleration:", deg);
	auto submodel = target_submodel(data, "Rotation has no target submodel!");
	if (submodel == nullptr) {
		return nullptr;
	}
	return std::make_shared<ModelAnimationSegmentAxisRotation>(submodel, target, velocity, time, accel, axis);
}

// Follows the pattern of parse_rotation with a vector in place of the angle. The coordinate system
// line comes after the acceleration and before the submodel, and defaults to the parent's frame
// when absent.
std::shared_ptr<ModelAnimationSegment> parse_translation(ModelAnimationParseHelper* data)
{
	using CS = ModelAnimationSegmentTranslation::CoordinateSystem;
	const auto target = optional_vec("+Vector:");
	const Relation relation = target ? ModelAnimationParseHelper::parseCoordinateRelation() : Relation::RELATIVE_COORDS;
	const auto velocity = optional_vec("+Velocity:");
	const auto time = optional_float("+Time:");
	if (defined(target ? &*target : nullptr, velocity ? &*velocity : nullptr, time ? &*time : nullptr) != 2) {
		error_display(1, "Translation must have exactly two values out of vector, velocity and time specified!");
		return nullptr;
	}
	const auto accel = optional_vec("+Acceleration:");
	CS coords = CS::COORDS_PARENT;
	if (optional_string("+Coordinate System:")) {
		// Lower-cased first, so the spelling in the table may use any case. An unknown word draws
		// a warning and keeps the parent frame.
		const std::string word = lowered(stuff_name());
		if (word == "local at start") {
			coords = CS::COORDS_LOCAL_AT_START;
		} else if (word == "local current") {
			coords = CS::COORDS_LOCAL_CURRENT;
		} else if (word != "parent") {
			error_display(0, "Unknown translation coordinate system! Assuming 'Parent'.");
		}
	}
	auto submodel = target_submodel(data, "Translation has no target submodel!");
	if (submodel == nullptr) {
		return nullptr;
	}
	return std::make_shared<ModelAnimationSegmentTranslation>(submodel, target, velocity, time, accel, coords,
	                                                          relation);
}

// Wraps exactly one following segment, whose run the sounds accompany; to cover several, that
// segment has to be a group. A submodel is optional here, unlike in the motion segments, and is
// read before the sound keys. It is not stored in the helper, so the wrapped segment does not
// inherit it.
std::shared_ptr<ModelAnimationSegment> parse_sound_during(ModelAnimationParseHelper* data)
{
	auto submodel = ModelAnimationParseHelper::parseSubmodel();
	if (submodel == nullptr) {
		submodel = data->parentSubmodel;
	}
	gamesnd_id start, loop, end;
	parse_game_sound("+Start:", &start);
	parse_game_sound("+Loop:", &loop);
	parse_game_sound("+End:", &end);
	const float radius = optional_float("+Radius:").value_or(0.0f);
	const std::optional<vec3d> position = optional_vec("+Position:");
	// A position is given relative to a submodel, so one without the other is reported.
	if (position && submodel == nullptr) {
		error_display(1, "Supplied sound position for animation but no parent submodel. Cannot play sound as 3D "
		                 "without attachment to submodel.");
	}
	const bool flip = optional_string("+Flip When Reversed") != 0;
	// The table key states the exception, while the segment takes the opposite sense, hence the
	// negation where it is passed on.
	const bool keep = optional_string("+Don't Interrupt Playing Sounds") != 0;
	// The wrapped segment's text follows the sound keys, so this must come after they have been
	// read.
	auto wrapped = data->parseSegment();
	return std::make_shared<ModelAnimationSegmentSoundDuring>(std::move(wrapped), start, end, loop, flip, !keep,
	                                                          radius, submodel, position);
}

// Wraps the one segment that follows, as parse_sound_during does. The effect and its time are
// required; position, orientation and direction limit stay empty when not given.
std::shared_ptr<ModelAnimationSegment> parse_particles_during(ModelAnimationParseHelper* data)
{
	auto submodel = ModelAnimationParseHelper::parseSubmodel();
	if (submodel == nullptr) {
		submodel = data->parentSubmodel;
	}
	required_string("+Effect:");
	// The animation's name is passed along to the effect parser, which is why the helper must have
	// m_animationName set before any segment is parsed.
	const ParticleEffectHandle effect = particle::util::parseEffect(data->m_animationName.c_str());
	required_string("+At Time:");
	float at = 0.0f;
	stuff_float(&at);
	const std::optional<vec3d> position = optional_vec("+Position:");
	std::optional<matrix> orientation;
	if (const auto a = optional_angles("+Orientation:")) {
		matrix m;
		vm_angles_2_matrix(&m, &*a);
		orientation = m;
	}
	// Left empty unless the word is "fwd" or "rwd", in any case.
	std::optional<ModelAnimationDirection> limit;
	if (optional_string("+Limit Direction:")) {
		const std::string word = lowered(stuff_name());
		if (word == "fwd") {
			limit = ModelAnimationDirection::FWD;
		} else if (word == "rwd") {
			limit = ModelAnimationDirection::RWD;
		}
	}
	auto wrapped = data->parseSegment();
	return std::make_shared<ModelAnimationSegmentParticlesDuring>(std::move(wrapped), effect, at, submodel, position,
	                                                              orientation, limit);
}

// "+Constraint:" and its keys; a free joint when absent.
std::shared_ptr<ik_constraint> parse_ik_constraint()
{
	if (!optional_string("+Constraint:")) {
		return std::make_shared<ik_constraint>();
	}
	// Only looks at which word comes next and returns its index in the argument list; the word
	// itself is consumed by the required_string in the matching case. Keep the case numbers in
	// step with the argument order.
	switch (required_string_one_of(2, "Window", "Hinge")) {
	case 0: {
		required_string("Window");
		required_string("+Window Size:");
		angles a;
		stuff_angles_deg_phb(&a);
		return std::make_shared<ik_constraint_window>(a);
	}
	case 1: {
		required_string("Hinge");
		required_string("+Axis:");
		vec3d axis;
		stuff_vec3d(&axis);
		// The table may give an axis of any length, for example 0, 0, 2, which becomes 0, 0, 1.
		vm_vec_normalize(&axis);
		return std::make_shared<ik_constraint_hinge>(axis);
	}
	default:
		Error(LOCATION, "IK constraint of unknown type specified!");
		return std::make_shared<ik_constraint>();
	}
}

// Builds one segment from a target and a run of chain links, which are added in table order. The
// single time read here is passed to each link, whereas acceleration and constraint belong to the
// link.
std::shared_ptr<ModelAnimationSegment> parse_ik(ModelAnimationParseHelper* data)
{
	required_string("+Target Position:");
	vec3d target;
	stuff_vec3d(&target);
	std::optional<matrix> orientation;
	if (const auto a = optional_angles("+Target Orientation:")) {
		matrix m;
		vm_angles_2_matrix(&m, &*a);
		orientation = m;
	}
	required_string("+Time:");
	float time = 0.0f;
	stuff_float(&time);
	auto ik = std::make_shared<ModelAnimationSegmentIK>(target, orientation);
	// Key order within a link is submodel, acceleration, constraint. A link without its own
	// submodel line falls back to the enclosing group's.
	while (optional_string("$Chain Link:")) {
		auto submodel = target_submodel(data, "IK chain link has no target submodel!");
		const std::optional<angles> accel = optional_angles("+Acceleration:");
		auto constraint = parse_ik_constraint();
		ik->addLink(std::move(submodel), std::move(constraint), time, accel);
	}
	return ik;
}

// Moveables have no enclosing group to take a submodel from.
std::shared_ptr<ModelAnimationSubmodel> moveable_submodel(const char* kind)
{
	auto submodel = ModelAnimationParseHelper::parseSubmodel();
	if (submodel == nullptr) {
		error_display(1, "Could not create moveable! Moveable %s has no target submodel!", kind);
	}
	return submodel;
}

// As in the other moveable parsers with a single submodel, the remaining keys are read before a
// missing submodel makes the function give up. Returning earlier would leave those keys to be
// taken for the start of the next entry.
std::shared_ptr<ModelAnimationMoveable> parse_moveable_orientation()
{
	auto submodel = moveable_submodel("Orientation");
	const angles orient = optional_angles("+Orientation:").value_or(angles{0.0f, 0.0f, 0.0f});
	if (submodel == nullptr) {
		return nullptr;
	}
	return std::make_shared<ModelAnimationMoveableOrientation>(submodel, orient);
}

// Starting orientation and acceleration are optional, velocity is required. A missing orientation
// means zero on all three angles.
std::shared_ptr<ModelAnimationMoveable> parse_moveable_rotation()
{
	auto submodel = moveable_submodel("Rotation");
	const angles orient = optional_angles("+Orientation:").value_or(angles{0.0f, 0.0f, 0.0f});
	required_string("+Velocity:");
	angles velocity;
	stuff_angles_deg_phb(&velocity);
	const std::optional<angles> accel = optional_angles("+Acceleration:");
	if (submodel == nullptr) {
		return nullptr;
	}
	return std::make_shared<ModelAnimationMoveableRotation>(submodel, orient, velocity, accel);
}

std::shared_ptr<ModelAnimationMoveable> parse_moveable_translation()
{
	auto submodel = moveable_submodel("Translation");
	const vec3d offset = optional_vec("+Offset:").value_or(vmd_zero_vector);
	required_string("+Velocity:");
	vec3d velocity;
	stuff_vec3d(&velocity);
	const std::optional<vec3d> accel = optional_vec("+Acceleration:");
	if (submodel == nullptr) {
		return nullptr;
	}
	return std::make_shared<ModelAnimationMoveableTranslation>(submodel, offset, velocity, accel);
}

std::shared_ptr<ModelAnimationMoveable> parse_moveable_axis_rotation()
{
	constexpr float Deg = PI / 180.0f;
	auto submodel = moveable_submodel("Axis Rotation");
	required_string("+Velocity:");
	float velocity = 0.0f;
	stuff_float(&velocity);
	// Acceleration is converted to radians on reading, while velocity is still in degrees here and
	// is converted when the moveable is built.
	const std::optional<float> accel = optional_float("+Acceleration:", Deg);
	required_string("+Axis:");
	vec3d axis;
	stuff_vec3d(&axis);
	if (submodel == nullptr) {
		return nullptr;
	}
	return std::make_shared<ModelAnimationMoveableAxisRotation>(submodel, velocity * Deg, accel, axis);
}

// Unlike the IK segment, this takes no target from the table; it stores the chain and the time.
// Links are collected in table order.
std::shared_ptr<ModelAnimationMoveable> parse_moveable_ik()
{
	required_string("+Time:");
	float time = 0.0f;
	stuff_float(&time);
	std::vector<ModelAnimationMoveableIK::moveable_chainlink> chain;
	while (optional_string("$Chain Link:")) {
		ModelAnimationMoveableIK::moveable_chainlink link;
		link.submodel = ModelAnimationParseHelper::parseSubmodel();
		link.acceleration = optional_angles("+Acceleration:");
		link.constraint = parse_ik_constraint();
		// A link without a submodel could not be turned; leaving it out keeps the rest a chain.
		if (link.submodel == nullptr) {
			error_display(0, "IK chain link has no target submodel!");
			// The link's acceleration and constraint have been consumed by now, so the loop
			// resumes at the next "$Chain Link:".
			continue;
		}
		chain.push_back(std::move(link));
	}
	return std::make_shared<ModelAnimationMoveableIK>(std::move(chain), time);
}

// A plain function with the signature parse_modular_table calls for each matching file.
void parse_table_callback(const char* filename)
{
	ModelAnimationParseHelper::parseTableFile(filename);
}

} // namespace

// The keys must match the table text exactly, including case, inner spaces and the closing colon,
// because parseSegment looks up the raw text. A new segment type needs its parser and an entry
// here.
const std::map<std::string, ModelAnimationParseHelper::SegmentParser> ModelAnimationParseHelper::s_segmentParsers = {
    {"$Segment Sequential:", parse_group<ModelAnimationSegmentSerial>},
    {"$Segment Parallel:", parse_group<ModelAnimationSegmentParallel>},
    {"$Wait:", parse_wait},
    {"$Set Orientation:", parse_set_orientation},
    {"$Set Offset:", parse_set_offset},
    {"$Set Angle:", parse_set_angle},
    {"$Rotation:", parse_rotation},
    {"$Axis Rotation:", parse_axis_rotation},
    {"$Translation:", parse_translation},
    {"$Sound During:", parse_sound_during},
    {"$Particles During:", parse_particles_during},
    {"$Inverse Kinematics:", parse_ik},
};

// Matched against the text after "$Type:" with case respected, so "rotation" would not find
// "Rotation".
const std::map<std::string, ModelAnimationParseHelper::MoveableParser> ModelAnimationParseHelper::s_moveableParsers = {
    {"Orientation", parse_moveable_orientation},
    {"Rotation", parse_moveable_rotation},
    {"Axis Rotation", parse_moveable_axis_rotation},
    {"Translation", parse_moveable_translation},
    {"Inverse Kinematics", parse_moveable_ik},
};

// Rebuilds both registries from scratch. Since the first definition of a name wins, the order in
// which files are visited decides between duplicates.
void ModelAnimationParseHelper::parseTables()
{
	s_animationsById.clear();
	s_moveablesById.clear();
	parse_modular_table("*-anim.tbm", parse_table_callback, CF_TYPE_TABLES, CF_SORT_REVERSE);
}

// A file must have an "#Animations" section and may have "#Moveables" after it, each closed by its
// own "#End".
void ModelAnimationParseHelper::parseTableFile(const char* filename)
{
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		required_string("#Animations");
		while (!optional_string("#End")) {
			parseSingleAnimation();
			// Moves to the next key, so that "#End" or "$Name:" is at the parse position when the
			// loop tests it.
			ignore_white_space();
		}
		if (optional_string("#Moveables")) {
			while (!optional_string("#End")) {
				parseSingleMoveable();
				ignore_white_space();
			}
		}
	} catch (const parse::ParseException& e) {
		// The exception ends here, so one bad file does not stop the others from loading. Entries
		// registered before the failure stay in the maps.
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

// Reads one entry in the fixed order name, type, trigger, flags, segment. What triggers the
// animation is boiled down to a number (subtype) or a lower-cased name (specName), depending on
// the type; whichever is unused keeps its default.
void ModelAnimationParseHelper::parseSingleAnimation()
{
	required_string("$Name:");
	const std::string name = stuff_name();
	// A duplicate is remembered rather than skipped: the entry is still parsed to its end so that
	// the next one starts at the right place, and is then not registered.
	const bool taken = s_animationsById.count(name) != 0;
	if (taken) {
		error_display(1, "Animation with name %s already exists!", name.c_str());
	}

	required_string("$Type:");
	const std::string typeName = stuff_name();
	const ModelAnimationTriggerType type = anim_match_type(typeName.c_str());
	if (type == ModelAnimationTriggerType::None) {
		error_display(1, "Animation with unknown trigger type %s!", typeName.c_str());
		return;
	}

	auto anim = std::make_shared<ModelAnimation>(type == ModelAnimationTriggerType::Initial);
	int subtype = ModelAnimationSet::SUBTYPE_DEFAULT;
	std::string specName;

	if (optional_string("+Triggered By:")) {
		switch (type) {
		case ModelAnimationTriggerType::Docking_Stage1:
		case ModelAnimationTriggerType::Docking_Stage2:
		case ModelAnimationTriggerType::Docking_Stage3:
		case ModelAnimationTriggerType::Docked: {
			// Docking triggers accept either form. "2" sets subtype to 2, while "Top Port" sets
			// specName to "top port" and leaves subtype at its default.
			const std::string trigger = stuff_name();
			if (is_integer_text(trigger)) {
				subtype = std::atoi(trigger.c_str());
			} else {
				specName = lowered(trigger);
			}
			break;
		}
		case ModelAnimationTriggerType::PrimaryBank:
		case ModelAnimationTriggerType::SecondaryBank:
		case ModelAnimationTriggerType::PrimaryFired:
		case ModelAnimationTriggerType::SecondaryFired:
			stuff_int(&subtype);
			break;
		case ModelAnimationTriggerType::DockBayDoor: {
			// "NOT" is stored as the sign. The bay is shifted by one because zero has no sign: bay
			// 0 gives 1 and NOT 0 gives -1, bay 2 gives 3 and NOT 2 gives -3. Code that compares
			// subtypes for bay doors has to apply the same shift.
			const bool inverted = optional_string("NOT") != 0;
			int bay = 0;
			stuff_int(&bay);
			subtype = inverted ? -(bay + 1) : bay + 1;
			break;
		}
		case ModelAnimationTriggerType::TurretFiring:
		case ModelAnimationTriggerType::Scripted:
		case ModelAnimationTriggerType::TurretFired:
			specName = lowered(stuff_name());
			break;
		default:
			error_display(0, "Animation trigger type %s does not use any trigger specification!",
			              typeName.c_str());
			// The unused value would otherwise be read as the next key.
			advance_to_eoln(nullptr);
			break;
		}
	}

	if (optional_string("$Flags:")) {
		TQX_vector<TQX_string> flags;
		stuff_string_list(flags);
		for (const auto& text : flags) {
			const std::string flag = lowered(text);
			static const std::pair<const char*, Animation_Flags> plain[] = {
			    {"auto reverse", Animation_Flags::Auto_Reverse},
			    {"reset at completion", Animation_Flags::Reset_at_completion},
			    {"loop", Animation_Flags::Loop},
			    {"random starting phase", Animation_Flags::Random_starting_phase},
			    {"pause on reverse", Animation_Flags::Pause_on_reverse},
			};
			bool known = false;
			for (const auto& [flagName, value] : plain) {
				if (flag == flagName) {
					anim->m_flags.set(value);
					known = true;
				}
			}
			static const char seamless[] = "seamless with startup";
			// This flag carries a value in the same string, so only its beginning is compared.
			// From "seamless with startup 2.5" the rest, " 2.5", is converted and loopsFrom
			// becomes 2.5; with no number after it, it becomes 0.
			if (!known && flag.compare(0, sizeof(seamless) - 1, seamless) == 0) {
				anim->m_flags.set(Animation_Flags::Seamless_with_startup);
				// The flag implies looping and cancels the reset. Flags are handled in list order,
				// so a "reset at completion" listed later sets the reset again.
				anim->m_flags.set(Animation_Flags::Loop);
				anim->m_flags.set(Animation_Flags::Reset_at_completion, false);
				anim->m_flagData.loopsFrom = static_cast<float>(std::atof(flag.c_str() + sizeof(seamless) - 1));
				known = true;
			}
			if (!known) {
				error_display(0, "Unknown flag %s in flag list!", text.c_str());
			}
		}
	}

	// The second field marks trigger types that expect the animation to return by itself. These
	// checks only report; the flags are left as the table gave them. They must follow the flag
	// list, since they look at its result.
	if (Animation_types.at(type).second) {
		if (!anim->m_flags[Animation_Flags::Auto_Reverse] && !anim->m_flags[Animation_Flags::Reset_at_completion]) {
			error_display(0, "Animation trigger type %s expects an auto-reset flag to be set.", typeName.c_str());
		}
		if (anim->m_flags[Animation_Flags::Loop]) {
			mprintf(("Animation %s with trigger type %s has an unexpected loop flag.\n", name.c_str(),
			         typeName.c_str()));
		}
	}

	// A fresh helper for each animation, so a submodel set by a group in one animation cannot leak
	// into the next.
	ModelAnimationParseHelper helper;
	helper.m_animationName = name;
	// Reads a single segment as the root. An animation with several steps therefore needs a
	// sequential or parallel group around them.
	anim->setAnimation(helper.parseSegment());

	if (!taken) {
		s_animationsById.emplace(name, ParsedModelAnimation{anim, type, specName, subtype});
	}
}

// The type picks a parser, which reads the rest of the entry. As with animations, a duplicate name
// is parsed to the end but not registered.
void ModelAnimationParseHelper::parseSingleMoveable()
{
	required_string("$Name:");
	const std::string name = stuff_name();
	const std::string key = lowered(name);
	const bool taken = s_moveablesById.count(key) != 0;
	if (taken) {
		error_display(1, "Moveable with name %s already exists!", name.c_str());
	}
	required_string("$Type:");
	const std::string kind = stuff_name();
	const auto parser = s_moveableParsers.find(kind);
	if (parser == s_moveableParsers.end()) {
		error_display(1, "Could not create moveable %s: Unknown moveable type %s!", name.c_str(), kind.c_str());
		// With no parser to consume the entry's keys, jump to the next entry or the section's end,
		// where the caller's loop can go on.
		skip_to_start_of_string_either("$Name:", "#End");
		return;
	}
	auto moveable = parser->second();
	if (moveable != nullptr && !taken) {
		s_moveablesById.emplace(key, std::move(moveable));
	}
}

// Replaces the set's moveables with those named in the list. An unknown name is reported and
// skipped, and the others are still added.
void ModelAnimationParseHelper::parseMoveablesetInfo(ModelAnimationSet& set)
{
	TQX_vector<TQX_string> names;
	stuff_string_list(names);
	set.m_moveableSet.clear();
	for (const auto& text : names) {
		const std::string name = lowered(text);
		const auto found = s_moveablesById.find(name);
		if (found == s_moveablesById.end()) {
			error_display(0, "Moveable with name %s not found!", name.c_str());
			continue;
		}
		set.addMoveable(name, found->second);
	}
}

// Reads one key at the parse position and hands over to its parser, which reads what follows.
// Returns null when the key is unknown or the parser gives up, so callers must expect that.
std::shared_ptr<ModelAnimationSegment> ModelAnimationParseHelper::parseSegment()
{
	ignore_white_space();
	// The key runs up to and including its colon, spaces included ("$Segment Sequential:").
	const char* end = Mp;
	// Stopping at a line break keeps a key that lacks its colon from swallowing the following
	// lines.
	while (*end != '\0' && *end != '\n' && *end != ':') {
		++end;
	}
	if (*end == ':') {
		++end;
	}
	const std::string key(Mp, static_cast<size_t>(end - Mp));
	// Moved before the lookup, so an unknown key is consumed as well. Otherwise the loop in
	// parse_group would meet the same key again forever. The parser then starts right behind the
	// colon.
	Mp = const_cast<char*>(end);
	const auto parser = s_segmentParsers.find(key);
	if (parser == s_segmentParsers.end()) {
		error_display(1, "Unknown segment type %s in animation with ID %s!", key.c_str(), m_animationName.c_str());
		return nullptr;
	}
	return parser->second(this);
}

// Consumes at most one submodel line and returns null if there is none, without reporting it:
// whether that is an error depends on the caller.
std::shared_ptr<ModelAnimationSubmodel> ModelAnimationParseHelper::parseSubmodel()
{
	if (optional_string("+Submodel:")) {
		return std::make_shared<ModelAnimationSubmodel>(stuff_name());
	}
	// The class is filled in when a set takes the animation.
	if (optional_string("+Turret Base:")) {
		return std::make_shared<ModelAnimationSubmodelTurret>(stuff_name(), false, "");
	}
	if (optional_string("+Turret Arm:")) {
		return std::make_shared<ModelAnimationSubmodelTurret>(stuff_name(), true, "");
	}
	return nullptr;
}

ModelAnimationCoordinateRelation ModelAnimationParseHelper::parseCoordinateRelation()
{
	if (optional_string("+Local")) {
		return Relation::LOCAL_ABSOLUTE;
	}
	if (optional_string("+Absolute")) {
		return Relation::ABSOLUTE_COORDS;
	}
	// The result is ignored because relative is the default; the call is there to consume the word
	// when it is written out.
	optional_string("+Relative");
	return Relation::RELATIVE_COORDS;
}

// The ID depends on nothing but the three inputs, so the same animation under the same parent gets
// the same ID each time. Mixing in the prefix and the parent's name sets apart equal animation
// names that come from different kinds of parent or different parents.
unsigned int ModelAnimationParseHelper::getUniqueAnimationID(const std::string& animName, char uniquePrefix,
                                                             const std::string& parentName)
{
	return anim_fnv1a(animName + uniquePrefix) ^ anim_fnv1a(parentName);
}

// Replaces the set's animations with the listed ones. Each entry takes its trigger data from the
// registry, and its ID from the name plus the parent it is added under.
void ModelAnimationParseHelper::parseAnimsetInfo(ModelAnimationSet& set, char uniqueTypePrefix,
                                                 const std::string& uniqueParentName)
{
	TQX_vector<TQX_string> names;
	stuff_string_list(names);
	set.m_animationSet.clear();
	for (const auto& name : names) {
		const auto found = s_animationsById.find(name);
		if (found == s_animationsById.end()) {
			error_display(0, "Animation with name %s not found!", name.c_str());
			continue;
		}
		const ParsedModelAnimation& parsed = found->second;
		set.emplace(parsed.anim, name, parsed.name, parsed.type, parsed.subtype,
		            getUniqueAnimationID(name, uniqueTypePrefix, uniqueParentName));
	}
}

// The prefix 's' marks IDs of ship classes; entries from parseLegacyAnimationTable use 'b' with
// the same class name.
void ModelAnimationParseHelper::parseAnimsetInfo(ModelAnimationSet& set, const std::string& shipClassName)
{
	Assertion(!shipClassName.empty(), "Animation sets of ship classes need the class name!");
	set.changeShipName(shipClassName);
	parseAnimsetInfo(set, 's', shipClassName);
}

namespace {

using Source = ModelAnimationPropertyDriverSource;

// Reads the source and, if the index is a valid one, runs the value through that curve. Any index
// outside the list, such as the -1 for no curve, passes the value on unchanged.
float driver_value(const Source& source, int curve, polymodel_instance* pmi)
{
	const float v = source(pmi);
	return curve >= 0 && curve < static_cast<int>(Curves.size()) ? Curves[curve].GetValue(v) : v;
}

int parse_driver_curve()
{
	return optional_string("+Curve:") ? curve_parse(" The driver will not use a curve.") : -1;
}

// One "+Property Driver:" or "+Startup Driver:" entry; none when its source is unknown or it names
// no target, which would leave it nothing to write.
std::optional<ModelAnimation::property_driver> parse_property_driver(ModelAnimationPropertyDriverSourceParser parser)
{
	required_string("+Source:");
	Source source = parser();
	if (!source) {
		error_display(0, "Unknown driver specifier encountered! Driver will be disabled!");
		// Stops at the keys the caller's loops look for, so the remaining drivers and the
		// animation list of this set are still read.
		skip_to_start_of_string_one_of({"+Property Driver:", "+Startup Driver:", "+Affected Animations:"});
		return std::nullopt;
	}
	required_string("+Target:");
	const ModelAnimationPropertyDriverTarget target = parse_property_driver_target();
	const int curve = parse_driver_curve();
	// Checked only after the target and curve lines have been read, so dropping the driver leaves
	// the text in step.
	if (target.first == nullptr) {
		return std::nullopt;
	}
	// Captures by value, because the driver outlives this function's locals. The target is a pair
	// of member pointers into the instance data: the first is written, and the second, if present,
	// names the member holding the upper limit.
	return [source = std::move(source), target, curve](ModelAnimation&, ModelAnimation::instance_data& data,
	                                                    polymodel_instance* pmi) {
		float value = driver_value(source, curve, pmi);
		if (target.second != nullptr) {
			// The limit is raised to at least 0, since std::clamp requires its lower bound not to
			// exceed the upper. With a limit of 2, a value of 3 is stored as 2 and -1 as 0.
			value = std::clamp(value, 0.0f, std::max(0.0f, data.*target.second));
		}
		data.*target.first = value;
	};
}

} // namespace

// Like parseAnimsetInfo, but animations come in driver sets: an optional time remap, then property
// drivers, then startup drivers, then the list of animations that get them. The caller's
// sourceParser decides which sources are known.
void ModelAnimationParseHelper::parseAnimsetInfoDrivers(ModelAnimationSet& set, char uniqueTypePrefix,
                                                        const std::string& uniqueParentName,
                                                        ModelAnimationPropertyDriverSourceParser sourceParser)
{
	set.m_animationSet.clear();
	while (optional_string("+Driver Set:")) {
		std::optional<ModelAnimation::driver> timeDriver;
		if (optional_string("+Time Remap:")) {
			required_string("+Source:");
			Source source = sourceParser();
			if (!source) {
				error_display(0, "Unknown driver specifier encountered! Driver will be disabled!");
				// An unknown time source drops this whole driver set, including its animation
				// list, and resumes at the next set or at the next "$" or "#" key.
				skip_to_start_of_string_one_of({"+Driver Set:", "$", "#"});
				continue;
			}
			const int curve = parse_driver_curve();
			// The source decides the time; the clock, and with it the end rules, play no part.
			timeDriver = [source = std::move(source), curve](ModelAnimation&, ModelAnimation::instance_data& data,
			                                                 polymodel_instance* pmi, float) {
				const float old = data.time;
				// Clamped to the animation's length: with a duration of 2, a driver value of 3
				// gives time 2. The old time is saved first because the direction below is taken
				// from the change, and an unchanged time counts as RWD.
				data.time = std::clamp(driver_value(source, curve, pmi), 0.0f, std::max(0.0f, data.duration));
				data.canonicalDirection = old < data.time ? ModelAnimationDirection::FWD : ModelAnimationDirection::RWD;
			};
		}
		std::vector<ModelAnimation::property_driver> propertyDrivers, startupDrivers;
		while (optional_string("+Property Driver:")) {
			if (auto driver = parse_property_driver(sourceParser)) {
				propertyDrivers.push_back(std::move(*driver));
			}
		}
		while (optional_string("+Startup Driver:")) {
			if (auto driver = parse_property_driver(sourceParser)) {
				startupDrivers.push_back(std::move(*driver));
			}
		}
		required_string("+Affected Animations:");
		TQX_vector<TQX_string> names;
		stuff_string_list(names);
		for (const auto& name : names) {
			const auto found = s_animationsById.find(name);
			if (found == s_animationsById.end()) {
				error_display(0, "Animation with name %s not found!", name.c_str());
				continue;
			}
			const ParsedModelAnimation& parsed = found->second;
			auto anim = set.emplace(parsed.anim, name, parsed.name, parsed.type, parsed.subtype,
			                        getUniqueAnimationID(name, uniqueTypePrefix, uniqueParentName));
			if (anim == nullptr) {
				continue;
			}
			// The drivers go on the animation that emplace returned, not on the registry entry's
			// pointer. The lists are copied, so each animation named in this set has its own.
			if (timeDriver) {
				anim->m_driver = *timeDriver;
			}
			anim->m_propertyDrivers = propertyDrivers;
			anim->m_startupDrivers = startupDrivers;
		}
	}
}

// The set is emptied before the class name changes, so changeShipName meets no animations from an
// earlier parse.
void ModelAnimationParseHelper::parseAnimsetInfoDrivers(ModelAnimationSet& set, const std::string& shipClassName)
{
	set.m_animationSet.clear();
	set.changeShipName(shipClassName);
	parseAnimsetInfoDrivers(set, 's', shipClassName, parse_ship_property_driver_source);
}

} // namespace animation

namespace animation {

// Reads one old-style animation entry of a subsystem and adds the result directly to the set.
// Entries of the initial type become a fixed pose; others become a serial segment of delay,
// rotation and reverse delay. Keys that have no use here are still read, since the text must be
// consumed in its order.
void ModelAnimationParseHelper::parseLegacyAnimationTable(const std::string& submodelName, ModelAnimationSet& set,
                                                          const std::string& className)
{
	required_string("$type:");
	const std::string typeName = stuff_name();
	const ModelAnimationTriggerType type = anim_match_type(typeName.c_str());
	if (type == ModelAnimationTriggerType::None) {
		error_display(0, "Unknown animation type %s, not adding animation!", typeName.c_str());
		// Leaves the parse position at the next entry, subsystem or section end, so the caller can
		// carry on after an unknown type.
		skip_to_start_of_string_one_of({"$animation:", "$Subsystem:", "#End"});
		return;
	}
	int subtype = ModelAnimationSet::SUBTYPE_DEFAULT;
	std::string name = lowered(submodelName.substr(0, NAME_LENGTH - 1));
	if (optional_string("+sub_type:")) {
		stuff_int(&subtype);
		if (type == ModelAnimationTriggerType::DockBayDoor) {
			// Shifts away from zero like the "NOT" handling in parseSingleAnimation: 3 becomes 4
			// and -3 becomes -4. Zero stands for the default subtype here, not for bay 0.
			subtype = subtype == 0 ? ModelAnimationSet::SUBTYPE_DEFAULT : (subtype > 0 ? subtype + 1 : subtype - 1);
			name.clear();
		}
	}
	if (optional_string("+sub_name:")) {
		stuff_name();
	}

	// One of the two angle keys must be present. Which one it was is returned through the
	// reference and later selects the coordinate relation.
	auto read_angles = [](bool& absolute) {
		angles a;
		absolute = optional_string("+absolute_angle:") != 0;
		if (!absolute) {
			required_string("+relative_angle:");
		}
		stuff_angles_deg_phb(&a);
		return a;
	};
	// Consumes a key and the single word after it, if the key is there, and discards both.
	auto skip_word = [](const char* key) {
		if (optional_string(key)) {
			TQX_string word;
			stuff_string_white(word);
		}
	};

	if (type != ModelAnimationTriggerType::Initial) {
		auto anim = std::make_shared<ModelAnimation>(false);
		auto handle = set.getSubmodel(submodelName);
		if (type == ModelAnimationTriggerType::TurretFired) {
			anim->m_flags.set(Animation_Flags::Reset_at_completion);
		}
		auto root = std::make_shared<ModelAnimationSegmentSerial>();
		if (optional_string("+delay:")) {
			int delay = 0;
			stuff_int(&delay);
			// Delays are written in milliseconds and the wait takes seconds: 500 becomes 0.5.
			root->addSegment(std::make_shared<ModelAnimationSegmentWait>(static_cast<float>(delay) / 1000.0f));
		}
		int reverseDelay = -1;
		if (optional_string("+reverse_delay:")) {
			stuff_int(&reverseDelay);
		}
		bool absolute = false;
		const angles target = read_angles(absolute);
		required_string("+velocity:");
		angles velocity;
		stuff_angles_deg_phb(&velocity);
		std::optional<angles> accel = optional_angles("+acceleration:");
		// All zeros is treated as no acceleration given, so the rotation gets an empty optional
		// instead of one that could never reach its velocity.
		if (accel && accel->p == 0.0f && accel->h == 0.0f && accel->b == 0.0f) {
			accel.reset();
		}
		skip_word("+time:");
		// Sounds wait for the sound segments; their keys are read so the entry stays in step.
		if (optional_string("$Sound:")) {
			for (const char* key : {"+Start:", "+Loop:", "+End:"}) {
				if (optional_string(key)) {
					stuff_name();
				}
			}
			required_string("+Radius:");
			float radius = 0.0f;
			stuff_float(&radius);
		}
		// Angle and velocity are given, so time stays empty, in keeping with the two-out-of-three
		// rule of parse_rotation.
		root->addSegment(std::make_shared<ModelAnimationSegmentRotation>(
		    handle, target, velocity, std::nullopt, accel,
		    absolute ? Relation::ABSOLUTE_COORDS : Relation::RELATIVE_COORDS));
		// Placed after the rotation, so that it comes first when the serial segment is played
		// backwards. The value -1 means the key was absent; a written 0 still adds a wait of no
		// length.
		if (reverseDelay != -1) {
			root->addSegment(std::make_shared<ModelAnimationSegmentWait>(static_cast<float>(reverseDelay) / 1000.0f));
		}
		anim->setAnimation(root);
		// The ID text combines name, type and subtype, so entries on one subsystem that differ in
		// type or subtype get different IDs.
		const std::string idText = name + Animation_types.at(type).first + std::to_string(subtype);
		set.emplace(anim, name, name, type, subtype, getUniqueAnimationID(idText, 'b', className));
		mprintf(("Specified deprecated non-initial type animation on subsystem %s of ship class %s. Consider using "
		         "*-anim.tbm's instead.\n",
		         submodelName.c_str(), className.c_str()));
		return;
	}

	skip_word("+delay:");
	skip_word("+reverse_delay:");
	bool absolute = false;
	const angles target = read_angles(absolute);
	skip_word("+velocity:");
	skip_word("+acceleration:");
	skip_word("+time:");
	auto anim = std::make_shared<ModelAnimation>(true);
	// Decided from the lower-cased subsystem name: "turret01" counts as a turret, while a name
	// that also contains "engine" or "radar" does not and is posed by its full orientation.
	const bool turret = name.find("turret") != std::string::npos && name.find("engine") == std::string::npos &&
	                    name.find("radar") == std::string::npos;
	if (turret) {
		// Turrets take their resting heading on the base; the barrel needs the class's turret
		// records, which the ship tables provide.
		auto root = std::make_shared<ModelAnimationSegmentParallel>();
		root->addSegment(std::make_shared<ModelAnimationSegmentSetAngle>(set.getSubmodel(submodelName), target.h));
		anim->setAnimation(root);
	} else {
		anim->setAnimation(std::make_shared<ModelAnimationSegmentSetOrientation>(
		    set.getSubmodel(submodelName), target, absolute ? Relation::ABSOLUTE_COORDS : Relation::RELATIVE_COORDS));
	}
	// Built like the ID text above, with the type spelled out: "turret01" with subtype 2 gives
	// "turret01initial2". The entry itself is filed under the default subtype.
	const std::string idText = name + "initial" + std::to_string(subtype);
	set.emplace(anim, name, name, ModelAnimationTriggerType::Initial, ModelAnimationSet::SUBTYPE_DEFAULT,
	            getUniqueAnimationID(idText, 'b', className));
}

} // namespace animation
