/*
 * Supplies random spawn points for particles, with one sampling shape per class. A sample starts
 * by joining the source and the particle fraction into a curve input; the shape's parsed base
 * values are then multiplied by curve outputs and used to draw a point. Except in the legacy
 * cuboid, that point goes through pointCompensateForOffsetAndRotOffset with two rotation values
 * before it is returned. The parse methods read table text in a fixed order: shape fields, then
 * parseCommon, then the curves. An optional field that is absent keeps the value it already had.
 */
#include <cfloat>
#include <cmath>
#include <random>

#include "math/floating.h"
#include "model/model.h"
#include "object/object.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "particle/EffectHost.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleVolume.h"

namespace particle {

namespace {

constexpr float Range_max = FLT_MAX / 2.1f;

// Appends the particle fraction to the three parts of the source, so that a curve can be driven by
// any of the four.
volume_curve_host curve_input(const ParticleVolume::source_host& source, float fraction)
{
	return volume_curve_host(std::get<0>(source), std::get<1>(source), std::get<2>(source), fraction);
}

// "+Deviation:" in degrees: a normal spread around the axis, bounded to half a turn.
::util::ParsedRandomFloatRange deviation_from_degrees(float degrees)
{
	// Zero, negative and tiny spreads are replaced, because a normal distribution needs a standard
	// deviation above zero. The message is issued first, so it shows the rejected value and not
	// the replacement.
	if (degrees < 0.001f) {
		error_display(0, "A standard deviation of %f is not valid. Must be greater than 0. Defaulting to 1.", degrees);
		degrees = 1.0f;
	}
	::util::BoundedNormalDistribution::param_type params;
	// The table gives degrees but the angles are used in radians: 90 becomes a standard deviation
	// of about 1.571.
	params.normal_parameters = std::normal_distribution<float>::param_type(0.0f, degrees * PI / 180.0f);
	params.min = -PI;
	params.max = PI;
	return ::util::BoundedNormalFloatRange(params);
}

} // namespace

// ---- Cone ----------------------------------------------------------------------------------

ConeVolume::ConeVolume(::util::ParsedRandomFloatRange deviation, float length)
    : m_deviation(std::move(deviation)), m_length(::util::UniformFloatRange(length))
{
}

// This overload takes a ready range for the length; the one above wraps a plain number, so
// sampling can call next() in either case.
ConeVolume::ConeVolume(::util::ParsedRandomFloatRange deviation, ::util::ParsedRandomFloatRange length)
    : m_deviation(std::move(deviation)), m_length(std::move(length))
{
}

// Tilts the forward axis by a random heading and pitch, then walks a random length along it. The
// tilt is composed with the orientation, so the spread is around the host's own forward direction.
vec3d ConeVolume::sampleRandomPoint(const matrix& orientation, const source_host& source, float particlesFraction,
                                    const EffectHost&) const
{
	using O = VolumeModularCurveOutput;
	const auto input = curve_input(source, particlesFraction);
	// One multiplier serves both angles, so the curve widens or narrows the cone evenly. With a
	// multiplier of 0.5, a draw of 0.2 radians tilts by 0.1; with 0 the points all lie on the
	// axis.
	const float m = m_modular_curves.get_output(O::DEVIATION, input, &m_modular_curve_instance);
	angles a;
	a.h = m_deviation.next() * m;
	a.p = m_deviation.next() * m;
	// Bank stays zero because a roll around the forward axis would not move the point.
	a.b = 0.0f;
	matrix d;
	vm_angles_2_matrix(&d, &a);
	matrix r;
	vm_matrix_x_matrix(&r, &orientation, &d);
	const vec3d p = r.vec.fvec * (m_length.next() * m_modular_curves.get_output(O::LENGTH, input,
	                                                                                 &m_modular_curve_instance));
	// Both rotation values fall back to 0 when no curve supplies them, unlike the size
	// multipliers, which are read with get_output.
	const float offRot = m_modular_curves.get_output_or_default(O::OFFSET_ROT, input, 0.0f, &m_modular_curve_instance);
	const float pointRot =
	    m_modular_curves.get_output_or_default(O::POINT_TO_ROT, input, 0.0f, &m_modular_curve_instance);
	return pointCompensateForOffsetAndRotOffset(p, orientation, offRot, pointRot);
}

void ConeVolume::parse()
{
	// Exactly one of the two spellings must be present. The call only tells which one comes next;
	// required_string then consumes it.
	const int which = required_string_one_of(2, "+Deviation:", "+Deviation Profile:");
	if (which == 0) {
		required_string("+Deviation:");
		float degrees = 0.0f;
		stuff_float(&degrees);
		m_deviation = deviation_from_degrees(degrees);
	} else {
		required_string("+Deviation Profile:");
		// A profile is read directly in radians, from -PI to PI, and gets no conversion from
		// degrees.
		m_deviation = ::util::ParsedRandomFloatRange::parseRandomRange(-PI, PI);
	}
	if (optional_string("+Length:")) {
		m_length = ::util::ParsedRandomFloatRange::parseRandomRange(0.0f, Range_max);
	}
	parseCommon();
	m_modular_curves.parse("$Volume Curve:");
}

// ---- Ring ----------------------------------------------------------------------------------

RingVolume::RingVolume(float radius, bool onEdge) : m_radius(radius), m_onEdge(onEdge) {}

// Draws in the circle around the origin set by the orientation, so the result is an offset and not
// a world position. With m_onEdge set, points lie on the rim instead of filling the disc.
vec3d RingVolume::sampleRandomPoint(const matrix& orientation, const source_host& source, float particlesFraction,
                                    const EffectHost&) const
{
	using O = VolumeModularCurveOutput;
	const auto input = curve_input(source, particlesFraction);
	const float r = m_radius * m_modular_curves.get_output(O::RADIUS, input, &m_modular_curve_instance);
	vec3d p;
	vm_vec_random_in_circle(&p, &vmd_zero_vector, &orientation, r, m_onEdge, false);
	const float offRot = m_modular_curves.get_output_or_default(O::OFFSET_ROT, input, 0.0f, &m_modular_curve_instance);
	const float pointRot =
	    m_modular_curves.get_output_or_default(O::POINT_TO_ROT, input, 0.0f, &m_modular_curve_instance);
	return pointCompensateForOffsetAndRotOffset(p, orientation, offRot, pointRot);
}

void RingVolume::parse()
{
	if (optional_string("+Radius:")) {
		stuff_float(&m_radius);
	}
	if (optional_string("+On Edge:")) {
		stuff_boolean(&m_onEdge);
	}
	parseCommon();
	m_modular_curves.parse("$Volume Curve:");
}

// ---- Spheroid ------------------------------------------------------------------------------

SpheroidVolume::SpheroidVolume(float bias, float stretch, float radius)
    : m_bias(bias), m_stretch(stretch), m_radius(radius)
{
}

// Shapes a point from the unit sphere in three steps: bias, stretch, radius. The bias must come
// first, because raising a length to a power keeps it within 0 to 1 only while the sphere still
// has radius 1.
vec3d SpheroidVolume::sampleRandomPoint(const matrix& orientation, const source_host& source,
                                        float particlesFraction, const EffectHost&) const
{
	using O = VolumeModularCurveOutput;
	const auto input = curve_input(source, particlesFraction);
	vec3d p;
	vm_vec_random_in_sphere(&p, &vmd_zero_vector, 1.0f, false, false);

	// The exponent acts on the distance from the centre. At distance 0.5, an exponent of 2 pulls
	// the point in to 0.25, and one of 0.5 pushes it out to about 0.707.
	const float k = m_bias * m_modular_curves.get_output(O::BIAS, input, &m_modular_curve_instance);
	if (!fl_equal(k, 1.0f)) {
		const float len = vm_vec_mag(&p);
		// A point at the centre has no direction, and dividing by its length would fail. It stays
		// there unless the exponent is near 0, which puts other points on the surface at length 1;
		// the x axis then stands in as the direction.
		if (fl_near_zero(len, FLT_EPSILON)) {
			if (fl_near_zero(k, FLT_EPSILON)) {
				p = vmd_x_vector;
			}
		} else {
			// Dividing by the old length keeps the direction and changes only the distance.
			p *= std::pow(len, k) / len;
		}
	}
	const float s = m_stretch * m_modular_curves.get_output(O::STRETCH, input, &m_modular_curve_instance);
	// The stretch acts along the host's forward vector. A factor of 1 would change nothing, so the
	// matrix work is skipped.
	if (!fl_equal(s, 1.0f)) {
		const matrix stretch = vm_stretch_matrix(&orientation.vec.fvec, s);
		vec3d stretched;
		vm_vec_rotate(&stretched, &p, &stretch);
		p = stretched;
	}
	const float r = m_radius * m_modular_curves.get_output(O::RADIUS, input, &m_modular_curve_instance);
	if (!fl_equal(r, 1.0f)) {
		p *= r;
	}
	const float offRot = m_modular_curves.get_output_or_default(O::OFFSET_ROT, input, 0.0f, &m_modular_curve_instance);
	const float pointRot =
	    m_modular_curves.get_output_or_default(O::POINT_TO_ROT, input, 0.0f, &m_modular_curve_instance);
	return pointCompensateForOffsetAndRotOffset(p, orientation, offRot, pointRot);
}

void SpheroidVolume::parse()
{
	if (optional_string("+Radius:")) {
		stuff_float(&m_radius);
	}
	if (optional_string("+Bias:")) {
		stuff_float(&m_bias);
	}
	if (optional_string("+Stretch:")) {
		stuff_float(&m_stretch);
	}
	parseCommon();
	m_modular_curves.parse("$Volume Curve:");
}

// ---- Point ---------------------------------------------------------------------------------

vec3d PointVolume::sampleRandomPoint(const matrix& orientation, const source_host& source, float particlesFraction,
                                     const EffectHost&) const
{
	using O = VolumeModularCurveOutput;
	const auto input = curve_input(source, particlesFraction);
	const float offRot = m_modular_curves.get_output_or_default(O::OFFSET_ROT, input, 0.0f, &m_modular_curve_instance);
	const float pointRot =
	    m_modular_curves.get_output_or_default(O::POINT_TO_ROT, input, 0.0f, &m_modular_curve_instance);
	// The shape itself is always the origin; only the two rotation values and the settings read by
	// parseCommon can move the result.
	return pointCompensateForOffsetAndRotOffset(vmd_zero_vector, orientation, offRot, pointRot);
}

void PointVolume::parse()
{
	parseCommon();
	m_modular_curves.parse("$Volume Curve:");
}

// ---- Model surface -------------------------------------------------------------------------

ModelSurfaceVolume::ModelSurfaceVolume() = default;

// A uniform pick of 0..n-1 from the volume's own engine, so surface sampling leaves the game's
// random sequence alone.
static int pick_index(int n)
{
	// The engine is seeded once, on the first call, and shared by later ones. The count n must be
	// at least 1, or the distribution's bounds would be reversed; both callers check for an empty
	// list first.
	static std::minstd_rand engine(std::random_device{}());
	return std::uniform_int_distribution<int>(0, n - 1)(engine);
}

// The point is a stored vertex in its submodel's frame; the spawning step places it.
vec3d ModelSurfaceVolume::sampleRandomPoint(const matrix& orientation, const source_host& source,
                                            float particlesFraction, const EffectHost& host) const
{
	using O = VolumeModularCurveOutput;
	const auto input = curve_input(source, particlesFraction);
	vec3d p = vmd_zero_vector;
	const auto attached = host.getParentAttachment().extract_object();
	int submodel = host.getParentSubmodel();
	// The object number is checked against the array bounds before Objects is indexed. Without a
	// valid object or model, the point stays at the origin.
	const polymodel* pm = attached && attached->objnum >= 0 && attached->objnum < MAX_OBJECTS
	                          ? object_get_model(&Objects[attached->objnum])
	                          : nullptr;
	if (pm != nullptr) {
		// A negative submodel means that none was chosen, so one is picked for this sample. Each
		// candidate has the same chance, whatever its size or vertex count.
		if (submodel < 0) {
			TQX_vector<int> candidates;
			for (int i = 0; i < pm->n_models; ++i) {
				const auto& flags = pm->submodel[static_cast<size_t>(i)].flags;
				// Detail levels, damaged versions and live debris are left out, so particles do
				// not appear on geometry that merely stands in for another part.
				if (!flags[Model::Submodel_flags::Is_lod] && !flags[Model::Submodel_flags::Is_damaged] &&
				    !flags[Model::Submodel_flags::Is_live_debris]) {
					candidates.push_back(i);
				}
			}
			if (!candidates.empty()) {
				submodel = candidates[static_cast<size_t>(pick_index(static_cast<int>(candidates.size())))];
			}
		}
		// This also catches the case where no candidate was found, since submodel is then still
		// negative.
		if (submodel >= 0 && submodel < pm->n_models) {
			// A submodel without geometry has no surface; it gives the origin as a kept-less list would.
			const poly_list* verts = pm->submodel[static_cast<size_t>(submodel)].buffer.model_list.get();
			if (verts != nullptr && verts->n_verts > 0) {
				// The scale is drawn anew for each sample, so particles from one effect can sit at
				// different distances from the submodel's origin.
				const float scale = m_modelScale.next() * m_modular_curves.get_output(O::SCALE_MULT, input,
				                                                                       &m_modular_curve_instance);
				// The pick is uniform over vertices, not over area, so finely modelled regions
				// receive more particles.
				p = verts->vert[pick_index(verts->n_verts)].world * scale;
			}
		}
	}
	const float offRot = m_modular_curves.get_output_or_default(O::OFFSET_ROT, input, 0.0f, &m_modular_curve_instance);
	const float pointRot =
	    m_modular_curves.get_output_or_default(O::POINT_TO_ROT, input, 0.0f, &m_modular_curve_instance);
	return pointCompensateForOffsetAndRotOffset(p, orientation, offRot, pointRot);
}

void ModelSurfaceVolume::parse()
{
	if (optional_string("+Scale:")) {
		// Negative scales are accepted; they mirror the vertex through the submodel's origin.
		m_modelScale = ::util::ParsedRandomFloatRange::parseRandomRange(-Range_max, Range_max);
	}
	parseCommon();
	m_modular_curves.parse("$Volume Curve:");
}

// ---- Legacy cuboid -------------------------------------------------------------------------

LegacyAACuboidVolume::LegacyAACuboidVolume(float normalVariance, float size, bool normalize)
    : m_normalVariance(normalVariance), m_size(size), m_normalize(normalize)
{
}

// Jitters the forward vector separately on the x, y and z axes, so the spread is a cube aligned to
// those axes and does not turn with the host. The result is returned directly, without offset or
// rotation compensation.
vec3d LegacyAACuboidVolume::sampleRandomPoint(const matrix& orientation, const source_host& source,
                                              float particlesFraction, const EffectHost&) const
{
	const auto input = curve_input(source, particlesFraction);
	const float v = m_normalVariance *
	                m_modular_curves.get_output(VolumeModularCurveOutput::VARIANCE, input, &m_modular_curve_instance);
	vec3d p;
	// The random term maps 0..1 to -1..1 before scaling. With v at 0.3, a draw of 0.75 adds 0.15.
	p.xyz.x = orientation.vec.fvec.xyz.x + (2.0f * frand() - 1.0f) * v;
	p.xyz.y = orientation.vec.fvec.xyz.y + (2.0f * frand() - 1.0f) * v;
	p.xyz.z = orientation.vec.fvec.xyz.z + (2.0f * frand() - 1.0f) * v;
	// Normalizing turns the jittered vector into a pure direction, so the point lies m_size from
	// the origin. Otherwise its distance varies with the jitter.
	if (m_normalize) {
		vm_vec_normalize_safe(&p);
	}
	return p * m_size;
}

// This shape has no table form; its values come from the constructor.
void LegacyAACuboidVolume::parse()
{
	Assertion(false, "Cannot parse Legacy Particle Volume!");
}

} // namespace particle
