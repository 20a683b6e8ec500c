// Model drawing: render parameters, the draw list with its sort, uniform buffer and batch
// buffer, and the render queue that walks a model's submodels into buffer draws.

#include "model/modelrender.h"

#include "gamesequence/gamesequence.h"
#include "lab/lab.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "decals/decals.h"
#include "globalincs/systemvars.h"
#include "graphics/light.h"
#include "graphics/model_draw_run.h"
#include "lighting/lighting.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "model/model.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

// The model detail switch of Game_detail_flags.
constexpr std::uint32_t Detail_flag_models = 0x10;

// Pins the total size only: two members of equal size could swap places and this would still
// compile while the shaders read the wrong values. Any layout change here has to be made on the
// shader side as well.
static_assert(sizeof(graphics::model_uniform_data) == 1264, "The model uniform block is shared with the shaders");

// ---- Render parameters --------------------------------------------------------------------------

model_render_params::model_render_params()
{
	// Both global switches are read once, at construction; flipping them afterwards does not alter
	// the flags this constructor stored.
	if (!Model_texturing) {
		m_model_flags |= MR_NO_TEXTURING;
	}
	if (!Model_polys) {
		m_model_flags |= MR_NO_POLYS;
	}
	gr_init_color(&m_color, 0, 0, 0);
}

void model_render_params::set_warp_params(int bitmap, float alpha, const vec3d& scale)
{
	m_warp_bitmap = bitmap;
	m_warp_alpha = alpha;
	m_warp_scale = scale;
}

void model_render_params::set_color(int r, int g, int b)
{
	gr_init_color(&m_color, r, g, b);
}

void model_render_params::set_team_color(const team_color& clr)
{
	m_team_color_set = true;
	m_current_team_color = clr;
}

// The lookup's result becomes the "colour is set" flag, so a failed lookup also switches off a
// colour that the other overload set earlier. prepare_base_material then passes no team colour to
// the material.
void model_render_params::set_team_color(const std::string& team, const std::string& secondaryteam, fix timestamp,
                                         int fadetime)
{
	m_team_color_set = model_get_team_color(&m_current_team_color, team, secondaryteam, timestamp, fadetime);
}

void model_render_params::set_clip_plane(const vec3d& pos, const vec3d& normal)
{
	m_clip_plane_set = true;
	m_clip_pos = pos;
	m_clip_normal = normal;
}

void model_render_params::set_animated_effect(int effect_num, float timer)
{
	m_animated_effect = effect_num;
	m_animated_timer = timer;
}

void model_render_params::set_thruster_info(const mst_info& info)
{
	m_thruster_info = info;
	// Finiteness is tested before clamping because std::clamp hands a NaN straight back. A length
	// of 0.05 becomes 0.1 and 3.0 becomes 1.0, while an infinite one ends at 0.1, not at the upper
	// limit.
	float& z = m_thruster_info.length.xyz.z;
	z = std::isfinite(z) ? std::clamp(z, 0.1f, 1.0f) : 0.1f;
}

// ---- Batch buffer -------------------------------------------------------------------------------

void model_batch_buffer::reset()
{
	Submodel_matrices.clear();
	Current_offset = 0;
	Prev_stride = 0;
}

// Appends a block for one more model and makes it the current one; earlier blocks stay, since
// queued draws refer to them by offset. With motion vectors a second run of n_models matrices
// follows for the previous poses. A first model of 5 submodels gets offset 0, stride 5 and 10
// matrices; a next one of 3 starts at 10, with its previous poses from 13. Slots that nobody fills
// keep the identity.
void model_batch_buffer::set_num_models(int n_models)
{
	matrix4 identity;
	vm_matrix4_set_identity(&identity);
	Current_offset = Submodel_matrices.size();
	Prev_stride = Gr_motion_vectors_active ? n_models : 0;
	Submodel_matrices.insert(Submodel_matrices.end(), static_cast<size_t>(n_models + Prev_stride), identity);
}

// The submodel number counts from the start of the current block, so set_num_models must have run
// for this model first. The index is not checked.
void model_batch_buffer::set_model_transform(const matrix4& transform, int model_id)
{
	Submodel_matrices[Current_offset + static_cast<size_t>(model_id)] = transform;
}

void model_batch_buffer::set_prev_model_transform(const matrix4& transform, int model_id)
{
	// With a stride of 0 the index below would land on the current pose of the same submodel, so
	// without motion vectors the previous pose is dropped.
	if (Prev_stride > 0) {
		Submodel_matrices[Current_offset + static_cast<size_t>(Prev_stride + model_id)] = transform;
	}
}

void model_batch_buffer::submit_buffer_data()
{
	if (!Submodel_matrices.empty()) {
		gr_update_transform_buffer(Submodel_matrices.data(), Submodel_matrices.size() * sizeof(matrix4));
	}
}

// ---- Draw list ----------------------------------------------------------------------------------

model_draw_list::model_draw_list()
{
	reset();
}

model_draw_list::~model_draw_list()
{
	reset();
}

// m_alike_previous runs parallel to the sorted keys and the uniform buffer holds one block per
// key, so both must go together with the queue they describe.
void model_draw_list::reset()
{
	model_render_queue_base::reset();
	m_alike_previous.clear();
	m_arcs.clear();
	m_insignias.clear();
	m_outlines.clear();
	Current_lights_set = {};
	_lights.clear();
	_dataBuffer.reset();
}

// Collects the lights present in Lights at this moment; one added later does not reach this list.
// Has to run before set_light_filter, which picks from what was collected here.
void model_draw_list::init()
{
	reset();
	// Deferred lighting draws point, tube and cone lights in its own pass.
	for (const light& l : Lights) {
		if (!Deferred_lighting || l.type == Light_Type::Directional) {
			_lights.addLight(&l);
		}
	}
}

// The chosen set stays current until the next call, and add_buffer_draw stamps it on each draw it
// queues. It must therefore be called before the draws it is meant for.
void model_draw_list::set_light_filter(const vec3d* pos, float rad)
{
	_lights.setLightFilter(pos, rad);
	Current_lights_set = _lights.bufferLights();
}

// Brings the eye into the space of the transform on top of the stack: subtract the translation,
// then rotate into its axes. With an unrotated transform at (100, 0, 0) and the eye at (100, 0,
// -50) the result is (0, 0, -50). What is pushed at the time of the call decides the answer.
vec3d model_draw_list::get_view_position() const
{
	const matrix4 top = _transforms.get_transform();
	matrix basis;
	vm_matrix4_get_orientation(&basis, &top);
	const vec3d offset = {{{top.vec.pos.xyzw.x, top.vec.pos.xyzw.y, top.vec.pos.xyzw.z}}};
	vec3d rel, out;
	vm_vec_sub(&rel, &Eye_position, &offset);
	vm_vec_rotate(&out, &rel, &basis);
	return out;
}

void model_draw_list::add_buffer_draw(const model_material* render_material, indexed_vertex_source* vert_src,
                                      vertex_buffer* buffer, size_t texi, uint tmap_flags)
{
	queued_buffer_draw draw;
	draw.render_material = *render_material;
	// Only draws with full depth mode qualify, which range_material gives to unblended ranges;
	// blended ones are lit as they are drawn. set_fog without a colour is the no-fog form, as in
	// prepare_base_material.
	const bool may_defer = render_material->get_depth_mode() == ZBUFFER_TYPE_FULL &&
	                       gr_is_capable(gr_capability::CAPABILITY_DEFERRED_LIGHTING) && light_deferred_enabled();
	if (may_defer) {
		draw.render_material.set_fog();
	}
	// Outside the scene's deferred pass (the target monitor, the tech room) nothing would light a
	// G-buffer draw later: it is lit as it is drawn.
	draw.render_material.set_deferred_lighting(may_defer && Deferred_lighting);
	draw.render_material.set_shadow_receiving(Shadow_quality != ShadowQuality::Disabled);

	// Both the caller and the buffer must ask for batching. The draw's own transform is then the
	// identity, because each submodel's pose comes from the transform buffer. Offset and stride
	// belong to the latest block, so this draw must be queued before another model starts its
	// batch.
	if ((tmap_flags & DRAW_FLAG_BATCHED) && (buffer->flags & VB_FLAG_BATCHED)) {
		vm_matrix4_set_identity(&draw.transform);
		vm_matrix4_set_identity(&draw.prev_transform);
		draw.prev_transform_stride = _batchBuffer.get_prev_stride();
		draw.scale = {{{1.0f, 1.0f, 1.0f}}};
		draw.transform_buffer_offset = _batchBuffer.get_buffer_offset();
		draw.render_material.set_batching(true);
	} else {
		draw.transform = _transforms.get_transform();
		draw.prev_transform = _prev_transforms.get_transform();
		draw.scale = _scale;
		// The largest size_t marks a draw that has no place in the transform buffer;
		// copy_uniforms_with_transforms does not write it to the block.
		draw.transform_buffer_offset = static_cast<size_t>(-1);
		draw.render_material.set_batching(false);
	}
	// Taken after fog, deferred lighting, shadows and batching are settled on the copy, since the
	// flags come from the material as it stands. They are the first thing the sort compares.
	draw.sdr_flags = static_cast<int>(draw.render_material.get_shader_flags());
	draw.vert_src = vert_src;
	draw.buffer = buffer;
	draw.texi = texi;
	draw.flags = static_cast<int>(tmap_flags);
	draw.lights = Current_lights_set;
	push_element(std::move(draw));
}

model_draw_list::sort_key model_draw_list::sort_key_of(const queued_buffer_draw& draw)
{
	static const int kinds[] = {TM_BASE_TYPE,   TM_SPECULAR_TYPE, TM_SPEC_GLOSS_TYPE, TM_GLOW_TYPE,
	                            TM_NORMAL_TYPE, TM_HEIGHT_TYPE,   TM_AMBIENT_TYPE,    TM_MISC_TYPE};
	// Gathers everything the order depends on into one small value, so that sorting need not go
	// back to the material for each comparison. Only the start of the light set is part of it, not
	// the number of lights.
	sort_key key{draw.sdr_flags, draw.vert_src->Vbuffer_handle.value(), draw.vert_src->Ibuffer_handle.value(), {},
	             draw.lights.index_start};
	for (size_t i = 0; i < std::size(kinds); ++i) {
		key.textures[i] = draw.render_material.get_texture_map(kinds[i]);
	}
	return key;
}

// Lexicographic: a difference in shader flags decides before buffers, buffers before textures, and
// lights come last. A draw with flags 4 goes ahead of one with flags 8 whatever their textures.
// Equal keys give false both ways round, which std::sort requires.
bool model_draw_list::sort_key_less(const sort_key& a, const sort_key& b)
{
	if (a.sdr_flags != b.sdr_flags) {
		return a.sdr_flags < b.sdr_flags;
	}
	if (a.vertex_buffer != b.vertex_buffer) {
		return a.vertex_buffer < b.vertex_buffer;
	}
	if (a.index_buffer != b.index_buffer) {
		return a.index_buffer < b.index_buffer;
	}
	for (size_t i = 0; i < std::size(a.textures); ++i) {
		if (a.textures[i] != b.textures[i]) {
			return a.textures[i] < b.textures[i];
		}
	}
	return a.lights_start < b.lights_start;
}

// Builds both keys afresh on each call, from the same comparison as sort_draws, which works from
// cached keys instead. The arguments are indices into _elements.
bool model_draw_list::sort_draw_pair(int a, int b) const
{
	return sort_key_less(sort_key_of(_elements[static_cast<size_t>(a)]), sort_key_of(_elements[static_cast<size_t>(b)]));
}

void model_draw_list::sort_draws()
{
	// The cache is indexed by element, not by sorted position, and only _keys is permuted. If
	// element 2 has the smallest key and 0 comes before 1, _keys ends as 2, 0, 1 while the draws
	// stay where they are. Draws with equal keys may come out in either order.
	m_sort_keys.clear();
	for (const queued_buffer_draw& draw : _elements) {
		m_sort_keys.push_back(sort_key_of(draw));
	}
	std::sort(_keys.begin(), _keys.end(), [this](int a, int b) {
		return sort_key_less(m_sort_keys[static_cast<size_t>(a)], m_sort_keys[static_cast<size_t>(b)]);
	});
}

namespace {

// Unlit draws match whatever the previous lights were. For lit ones the count is compared too, as
// the sort key ignores it: sets starting at 10 with 4 and with 6 lights sort as equal but need
// different blocks.
bool same_lights(const queued_buffer_draw& previous, const queued_buffer_draw& draw)
{
	return !draw.render_material.is_lit() || (draw.lights.index_start == previous.lights.index_start &&
	                                          draw.lights.num_lights == previous.lights.num_lights);
}

// The block of the run's previous draw with this draw's transforms: what converting its material
// afresh would write.
void copy_uniforms_with_transforms(graphics::model_uniform_data* out, const graphics::model_uniform_data& previous,
                                   const queued_buffer_draw& draw)
{
	// An unbatched draw never writes the offset: the slot keeps what it held.
	const int offset = out->buffer_matrix_offset;
	*out = previous;
	// Both poses are scaled by the draw's current scale, so a change of scale between frames does
	// not show up as motion.
	out->modelMatrix = graphics::uniforms::scale_matrix(draw.transform, draw.scale);
	out->prevModelMatrix = graphics::uniforms::scale_matrix(draw.prev_transform, draw.scale);
	out->prev_transform_stride = draw.prev_transform_stride;
	// Reads the model matrix written above, so it has to come after it; the copied block still
	// holds the previous draw's product.
	vm_matrix4_x_matrix4(&out->modelViewMatrix, &gr_view_matrix, &out->modelMatrix);
	out->buffer_matrix_offset =
	    draw.render_material.is_batched() ? static_cast<int>(draw.transform_buffer_offset) : offset;
}

} // namespace

// Writes one uniform block per draw in key order, so the keys must already be in their final
// order. An early return leaves _dataBuffer empty, which render_all takes as nothing to draw.
void model_draw_list::build_uniform_buffer()
{
	graphics::DebugScope scope("Build model uniform buffer");
	_dataBuffer.reset();
	m_alike_previous.clear();
	// The stub and tools run no renderer, so there is nowhere to put the blocks and nothing to draw.
	if (_keys.empty() || !gr_uniform_buffer_manager_exists()) {
		return;
	}
	_dataBuffer.emplace(
	    gr_get_uniform_buffer(uniform_block_type::ModelData, _keys.size(), sizeof(graphics::model_uniform_data)));
	{
		tracing::complete::ScopedCompleteEvent build(tracing::BuildModelUniforms);
		auto& aligner = _dataBuffer->aligner();
		_lights.resetLightState();
		const queued_buffer_draw* previous = nullptr;
		const graphics::model_uniform_data* previous_element = nullptr;
		for (const int key : _keys) {
			queued_buffer_draw& draw = _elements[static_cast<size_t>(key)];
			// The conversion below is given no lights as an argument, so the draw's light set has
			// to be in place before it runs.
			if (draw.render_material.is_lit()) {
				_lights.setLights(&draw.lights);
			} else {
				_lights.resetLightState();
			}
			auto* element = aligner.addTypedElement<graphics::model_uniform_data>();
			// Sorted draws come in runs of one material under the same lights: their blocks differ
			// only in the transforms, so the material is converted once per run.
			const bool alike =
			    previous != nullptr && gr_model_materials_alike(previous->render_material, draw.render_material);
			// Stored by position in the key order and about the material alone. For draws A, A, B
			// the flags are 0, 1, 0. If the second A has other lights its flag is still 1, but its
			// block is converted in full, because lights are part of the block and not of the
			// comparison.
			m_alike_previous.push_back(alike ? 1 : 0);
			if (alike && same_lights(*previous, draw)) {
				copy_uniforms_with_transforms(element, *previous_element, draw);
			} else {
				graphics::uniforms::convert_model_material(element, draw.render_material, draw.transform, draw.scale,
				                                           draw.transform_buffer_offset, draw.prev_transform,
				                                           draw.prev_transform_stride);
			}
			// Must be read before the next element is added, because it gives the offset of the
			// latest one. render_all binds exactly this range.
			draw.uniform_buffer_offset = _dataBuffer->getCurrentAlignerOffset();
			previous = &draw;
			previous_element = element;
		}
	}
	// The inner scope has already closed the build event, so filling the blocks and uploading them
	// are timed apart.
	tracing::complete::ScopedCompleteEvent upload(tracing::UploadModelUniforms);
	_dataBuffer->submitData();
}

// Draws the whole list for ZBUFFER_TYPE_DEFAULT, otherwise just the draws whose material has the
// given depth mode. It may run several times over one list, as model_render_immediate does for its
// transparent pass.
void model_draw_list::render_all(int depth_mode)
{
	graphics::DebugScope scope("Render draw list");
	tracing::complete::ScopedCompleteEvent submit(tracing::SubmitDraws);
	Assertion(_initialized, "init_render must be called before any render_all call!");
	if (!_initialized) {
		return;
	}
	// An empty list, or one built without a renderer, has no uniform blocks and draws nothing.
	const size_t n_draws = _dataBuffer ? _keys.size() : 0;
	_lights.resetLightState();
	// A draw that throws must not leave the run open for a later, unrelated draw.
	struct run_end {
		~run_end() { Gr_model_draw_run_continues = false; }
	} end_run_on_exit;
	// Whether the draw before this one in key order was drawn by this call.
	bool previous_drawn = false;
	for (size_t i = 0; i < n_draws; ++i) {
		const int key = _keys[i];
		queued_buffer_draw& draw = _elements[static_cast<size_t>(key)];
		if (depth_mode != ZBUFFER_TYPE_DEFAULT && draw.render_material.get_depth_mode() != depth_mode) {
			previous_drawn = false;
			continue;
		}
#ifndef NDEBUG
		// A debug group costs more than the draw itself: only debug builds mark each one.
		graphics::DebugScope buffer_scope("Render buffer");
#endif
		tracing::complete::ScopedCompleteEvent render(tracing::RenderBuffer);
		gr_bind_uniform_buffer(uniform_block_type::ModelData, draw.uniform_buffer_offset,
		                       sizeof(graphics::model_uniform_data), _dataBuffer->bufferHandle());
		// Only the uniform range changes between the draws of this loop.
		Gr_model_draw_run_continues = previous_drawn && m_alike_previous[i] != 0;
		gr_render_model(&draw.render_material, draw.vert_src, draw.buffer, draw.texi);
		previous_drawn = true;
	}
	// run_end clears this too, but only on leaving the function; clearing it here means the alpha
	// mask call already happens outside a run.
	Gr_model_draw_run_continues = false;
	gr_alpha_mask_set(0, 1.0f);
}

// Outlines, insignias and arcs are queued by their own drawing, which has not landed: nothing is
// queued for them, so there is nothing to draw.

// ---- Render queue -------------------------------------------------------------------------------

int modelstats_num_polys = 0;
int modelstats_num_polys_drawn = 0;
int modelstats_num_verts = 0;

// Finds the first level whose detail_depth reaches the given depth, steps one back, then shifts by
// Game_detail_level. With depths 0, 100, 300 and a game level of 0, a depth of 50 gives level 0,
// 150 gives 1 and 1000 gives 2. A game level of 1 turns the 150 case into level 0. The clamp keeps
// the result a valid index.
int model_render_determine_detail(float depth, int model_num, int detail_level_locked)
{
	const polymodel* pm = model_get(model_num);
	const int n = pm->n_detail_levels;
	// Files may hold all eight levels the reader accepts.
	Assertion(n <= MAX_MODEL_DETAIL_LEVELS, "pm->n_detail_levels <= MAX_MODEL_DETAIL_LEVELS");
	if (n <= 1) {
		return 0;
	}
	int i;
	// A negative lock means the distance decides.
	if (detail_level_locked < 0) {
		i = n;
		for (int k = 0; k < n; ++k) {
			if (depth <= pm->detail_depth[k]) {
				i = k;
				break;
			}
		}
		// Catches models whose depths were left near zero: with 0, 0, 0 a depth of 50 passes every
		// threshold and would pick the coarsest level. Setting i to 1 leads to level 0 instead,
		// before the game level shift.
		if (i > 1 && pm->detail_depth[i - 1] < 1.0f) {
			i = 1;
		}
	} else {
		// The one added here cancels the one subtracted below, so lock 2 gives level 2.
		// Game_detail_level still shifts it: at 1 the same lock gives level 1.
		i = detail_level_locked + 1;
	}
	return std::clamp(i - 1 - Game_detail_level, 0, n - 1);
}

// The unnamed object number and detail lock take no part in the result. Without eye_pos the global
// Eye_position is used, so callers pass a point only when they measure from somewhere else.
float model_render_determine_depth(int, int model_num, const matrix* orient, const vec3d* pos, int,
                                   const vec3d* eye_pos)
{
	vec3d closest;
	return model_find_closest_point(&closest, model_num, -1, orient, pos, eye_pos != nullptr ? eye_pos : &Eye_position);
}

// Full light up to the depth scale, then falling off as scale over distance: with a scale of 1500,
// an object at 3000 gets 0.5. A distance of zero does not reach the division as long as the scale
// is not negative.
float model_render_determine_light_factor(const model_render_params* params, const vec3d* pos, uint64 flags)
{
	if (!(flags & MR_DISTANCE_LIGHT_FACTOR)) {
		return 1.0f;
	}
	const float d = vm_vec_dist(pos, &Eye_position);
	const float depth_scale = params->get_depth_scale();
	return d > depth_scale ? std::min(depth_scale / d, 1.0f) : 1.0f;
}

// Writes the negated centre, ready to be pushed as a transform, and touches out only when it
// returns true. The model's own autocenter wins over the bounds. Bounds from (-2, 0, -10) to (2,
// 4, 30) have their centre at (0, 2, 10), which gives (0, -2, -10).
bool model_render_determine_autocenter(vec3d* out, const polymodel* pm, int detail_level, uint64 flags)
{
	if (!(flags & MR_AUTOCENTER)) {
		return false;
	}
	if (pm->flags & PM_FLAG_AUTOCENTER) {
		vm_vec_copy_scale(out, &pm->autocenter, -1.0f);
		return true;
	}
	if (!(flags & MR_AUTOCENTER_BY_BOUNDS)) {
		return false;
	}
	const int root = pm->detail[detail_level];
	if (root < 0 || root >= pm->n_models) {
		return false;
	}
	const bsp_info& sm = pm->submodel[static_cast<size_t>(root)];
	vec3d centre;
	vm_vec_avg(&centre, &sm.min, &sm.max);
	vm_vec_copy_scale(out, &centre, -1.0f);
	return true;
}

// Settings 0 to 3 pick from the table; any other value, negative ones included, gives 1.2. At
// setting 0 a box reaching 100 units from its centre shrinks to 20.
float model_render_determine_box_scale()
{
	static const float scales[] = {0.2f, 0.5f, 0.8f, 1.0f};
	const int setting = Detail.detail_distance;
	return setting >= 0 && setting < 4 ? scales[setting] : 1.2f;
}

// view_pos must be in the model's space. The sign of use_render_box and use_render_sphere picks
// the side: 1 draws while the eye is inside, -1 while it is outside, and 0 skips the test. When
// both are set, both must pass.
bool model_render_check_detail_box(const vec3d* view_pos, const polymodel* pm, int submodel_num, uint64 flags)
{
	Assertion(pm != nullptr && submodel_num >= 0 && submodel_num < pm->n_models, "A submodel of the model");
	if (flags & MR_FULL_DETAIL) {
		return true;
	}
	const bsp_info& sm = pm->submodel[static_cast<size_t>(submodel_num)];
	const float scale =
	    sm.flags[Model::Submodel_flags::Do_not_scale_detail_distances] ? 1.0f : model_render_determine_box_scale();
	if (sm.use_render_box != 0) {
		vec3d centre;
		if (sm.flags[Model::Submodel_flags::Use_render_box_offset]) {
			centre = sm.render_box_offset;
		} else {
			model_find_submodel_offset(&centre, pm, submodel_num);
		}
		vec3d rel;
		vm_vec_sub(&rel, view_pos, &centre);
		bool inside = true;
		// The limits are scaled about the box centre and count as inside: a minimum of -50 at
		// scale 0.5 becomes -25, and an eye exactly at -25 is still in.
		for (int k = 0; k < 3; ++k) {
			inside = inside && rel.a1d[k] >= sm.render_box_min.a1d[k] * scale &&
			         rel.a1d[k] <= sm.render_box_max.a1d[k] * scale;
		}
		if ((inside ? 1 : -1) != sm.use_render_box) {
			return false;
		}
	}
	if (sm.use_render_sphere != 0) {
		vec3d centre;
		if (sm.flags[Model::Submodel_flags::Use_render_sphere_offset]) {
			centre = sm.render_sphere_offset;
		} else {
			model_find_submodel_offset(&centre, pm, submodel_num);
		}
		// With a radius of 200 and a scale of 0.5 an eye 80 units away is inside, so a setting of
		// 1 draws the submodel and -1 hides it.
		const bool inside = vm_vec_dist(view_pos, &centre) <= sm.render_sphere_radius * scale;
		if ((inside ? 1 : -1) != sm.use_render_sphere) {
			return false;
		}
	}
	return true;
}

namespace {

// Everything one queueing call needs, passed down the walk by const reference; the pointers are
// borrowed. A null pmi means rest poses, with nothing blown off and no arcs. Both users initialise
// it by position, so reordering the members means changing them too.
struct queue_context {
	const model_render_params* params;
	model_draw_list* scene;
	polymodel* pm;
	const polymodel_instance* pmi;
	uint64 flags;
	int detail;
	bool batched;
	bool outline_mode;
	// What every range of this model shares: light factor, clip plane, fog, stencil and the like.
	model_material base;
};

// Sums a submodel, its later siblings and all their descendants. The caller starts at the root's
// first child and adds the root itself, so siblings of the root are not counted. The depth limit
// ends a chain of child links that leads back to itself.
int subtree_polys(const polymodel* pm, int submodel, int depth)
{
	int total = 0;
	for (int child = submodel; child >= 0 && child < pm->n_models && depth <= pm->n_models;
	     child = pm->submodel[static_cast<size_t>(child)].next_sibling) {
		total += pm->submodel[static_cast<size_t>(child)].num_polys +
		         subtree_polys(pm, pm->submodel[static_cast<size_t>(child)].first_child, depth + 1);
	}
	return total;
}

// Sets what does not depend on the texture range; range_material copies the result for each range
// and then adds textures, depth and blend modes. Colour is preliminary here, as textured ranges
// replace it.
void prepare_base_material(queue_context& ctx, float light_factor)
{
	const uint64 flags = ctx.flags;
	const model_render_params* params = ctx.params;
	model_material& mat = ctx.base;
	mat.set_light_factor(light_factor);
	if (params->is_clip_plane_set()) {
		mat.set_clip_plane(params->get_clip_plane_normal(), params->get_clip_plane_pos());
	}
	if (params->is_team_color_set()) {
		mat.set_team_color(params->get_team_color());
	}
	mat.set_texture_addressing((flags & MR_CLAMP_TEXTURES) ? 3 : 1);
	mat.set_velocity_output(true);
	mat.set_desaturation((flags & MR_DESATURATED) != 0);
	if (params->get_animated_effect_num() >= 0) {
		mat.set_animated_effect(params->get_animated_effect_num(), params->get_animated_effect_timer());
	}
	if (The_mission.flags[Mission::Mission_Flags::Fullneb] && Neb2_render_mode != 0 && !(flags & MR_NO_FOG)) {
		ubyte r, g, b;
		neb2_get_fog_color(&r, &g, &b);
		mat.set_fog(r, g, b);
	} else {
		mat.set_fog();
	}
	if (params->is_alpha_mult_set()) {
		mat.set_alpha_mult(params->get_alpha_mult());
	}
	const bool wireframe_only = (flags & MR_NO_POLYS) && (flags & MR_SHOW_OUTLINE_WIREFRAME);
	mat.set_fill_mode(wireframe_only ? 1 : 2);
	mat.set_color(params->get_color());
	// When both flags are set, the inverted one wins.
	mat.set_center_alpha((flags & MR_CENTER_ALPHA_INVERTED) ? -1 : (flags & MR_CENTER_ALPHA) ? 1 : 0);
	if (params->uses_thick_outlines()) {
		mat.set_outline_thickness(params->get_outline_thickness());
	}
	// Back faces are kept for see-through and warp drawing as well as on request.
	mat.set_cull_mode(!(flags & (MR_NO_CULL | MR_ALL_TRANSPARENT)) && params->get_warp_bitmap() < 0);
	mat.set_lighting(!(flags & MR_NO_LIGHTING));

	// Writers store 1 wherever they draw, and readers draw only where the stencil is not 1. A
	// masking model must therefore be rendered before the ones it masks.
	Assertion(!((flags & MR_STENCIL_READ) && (flags & MR_STENCIL_WRITE)),
	          "!(model_flags & MR_STENCIL_READ && model_flags & MR_STENCIL_WRITE)");
	if (flags & MR_STENCIL_READ) {
		mat.set_stencil_test(true);
		mat.set_stencil_func(ComparisionFunction::NotEqual, 1, 0xFFFF);
		mat.set_stencil_op(StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Keep);
	} else if (flags & MR_STENCIL_WRITE) {
		mat.set_stencil_test(true);
		mat.set_stencil_func(ComparisionFunction::Always, 1, 0xFFFF);
		mat.set_stencil_op(StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Replace);
	} else {
		mat.set_stencil_test(false);
		mat.set_stencil_func(ComparisionFunction::Never, 1, 0xFFFF);
		mat.set_stencil_op(StencilOperation::Keep, StencilOperation::Keep, StencilOperation::Keep);
	}
	const bool writes = !(flags & MR_NO_COLOR_WRITES);
	mat.set_color_mask(writes, writes, writes, writes);
	mat.set_depth_bias(0);
}

// The material of one texture range; false when the range is not drawn (an invisible texture).
bool range_material(const queue_context& ctx, int slot, bool transparent, model_material& mat)
{
	const uint64 flags = ctx.flags;
	const texture_map& tmap = ctx.pm->maps[slot];
	const model_texture_replace* replace = ctx.params->get_replacement_textures().get();
	int textures[TM_NUM_TYPES];
	for (int kind = 0; kind < TM_NUM_TYPES; ++kind) {
		textures[kind] = tmap.textures[kind].GetTexture();
		if (replace != nullptr) {
			// The replacement table is flat, with TM_NUM_TYPES entries per texture slot, so slot 2
			// starts at 2 * TM_NUM_TYPES. The invisible marker counts for the base texture alone
			// and makes the function return before mat is touched.
			const int r = (*replace)[static_cast<size_t>(slot * TM_NUM_TYPES + kind)];
			if (kind == TM_BASE && r == TEXTURE_REPLACE_INVISIBLE) {
				return false;
			}
			if (r >= 0) {
				textures[kind] = r;
			}
		}
	}
	// Overrides both the model's texture and its replacement, for the base only. A range made
	// invisible by its replacement has already been dropped above.
	if (ctx.params->get_forced_bitmap() >= 0) {
		textures[TM_BASE] = ctx.params->get_forced_bitmap();
	}
	// Replaces the whole material, so anything specific to the range has to be set after this
	// line.
	mat = ctx.base;
	if (!(flags & MR_NO_TEXTURING)) {
		mat.set_texture_map(TM_BASE_TYPE, textures[TM_BASE]);
		if (!(flags & MR_NO_GLOWMAPS)) {
			mat.set_texture_map(TM_GLOW_TYPE, textures[TM_GLOW]);
		}
		mat.set_texture_map(TM_SPECULAR_TYPE, textures[TM_SPECULAR]);
		mat.set_texture_map(TM_SPEC_GLOSS_TYPE, textures[TM_SPEC_GLOSS]);
		mat.set_texture_map(TM_NORMAL_TYPE, textures[TM_NORMAL]);
		mat.set_texture_map(TM_HEIGHT_TYPE, textures[TM_HEIGHT]);
		mat.set_texture_map(TM_AMBIENT_TYPE, textures[TM_AMBIENT_OCCLUSION]);
		mat.set_texture_map(TM_MISC_TYPE, textures[TM_MISC]);
		// White leaves the texture untinted. Untextured ranges keep the parameters' colour from
		// the base material.
		mat.set_color(255, 255, 255, 255);
	}

	// The depth mode chosen here is what render_all filters by: opaque ranges are FULL, blended
	// ones READ, so they test against depth without hiding what lies behind them. With
	// MR_NO_ZBUFFER even an opaque range becomes NONE and is drawn in the transparent pass.
	const bool blended = transparent || tmap.is_transparent || (flags & MR_ALL_TRANSPARENT);
	if (flags & MR_NO_ZBUFFER) {
		mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	} else {
		mat.set_depth_mode(blended ? ZBUFFER_TYPE_READ : ZBUFFER_TYPE_FULL);
	}
	mat.set_blend_mode(blended ? ALPHA_BLEND_PREMULTIPLIED : ALPHA_BLEND_NONE);
	if (flags & MR_ALL_TRANSPARENT) {
		mat.set_color(1.0f, 1.0f, 1.0f, ctx.params->get_alpha());
	}
	// Comes last so that the outline colour wins over the white set above.
	if ((flags & MR_NO_POLYS) && (flags & MR_SHOW_OUTLINE_WIREFRAME)) {
		mat.set_color(ctx.params->get_color());
	}
	return true;
}

void queue_buffer(const queue_context& ctx, vertex_buffer* buffer, bool transparent, uint draw_flags)
{
	// One draw per texture range. The range's own index is passed on, so skipped ranges do not
	// shift the ones after them. The local material may go out of scope, because add_buffer_draw
	// copies it.
	for (size_t i = 0; i < buffer->tex_buf.size(); ++i) {
		const buffer_data& range = buffer->tex_buf[i];
		if (range.n_verts == 0 || range.texture < 0 || range.texture >= MAX_MODEL_TEXTURES) {
			continue;
		}
		model_material mat;
		if (!range_material(ctx, range.texture, transparent, mat)) {
			continue;
		}
		ctx.scene->add_buffer_draw(&mat, &ctx.pm->vert_source, buffer, i, draw_flags);
	}
}

// A hidden submodel hides its whole subtree, because queue_submodel_tree returns before it reaches
// the children. The eye position is worked out only for submodels that have a render box or
// sphere.
bool submodel_hidden(const queue_context& ctx, int mn)
{
	const bsp_info& sm = ctx.pm->submodel[static_cast<size_t>(mn)];
	if (sm.flags[Model::Submodel_flags::Is_thruster] && !(ctx.flags & MR_SHOW_THRUSTERS)) {
		return true;
	}
	if (ctx.pmi != nullptr && ctx.pmi->submodel[static_cast<size_t>(mn)].blown_off) {
		return true;
	}
	if (sm.use_render_box != 0 || sm.use_render_sphere != 0) {
		const vec3d view = ctx.scene->get_view_position();
		return !model_render_check_detail_box(&view, ctx.pm, mn, ctx.flags);
	}
	return false;
}

void queue_lightning(const queue_context& ctx, int mn)
{
	if (ctx.pmi != nullptr && !ctx.pmi->submodel[static_cast<size_t>(mn)].electrical_arcs.empty()) {
		model_render_add_lightning(ctx.scene, ctx.params, ctx.pm, &ctx.pmi->submodel[static_cast<size_t>(mn)]);
	}
}

// Walks a submodel and its children in their instance poses; batched models record each
// submodel's transform, the others queue each submodel's own ranges, outline modes its outline.
void queue_submodel_tree(const queue_context& ctx, int mn, bool transparent_pass, int depth)
{
	// The depth test stops child links that form a loop: a sound tree cannot be deeper than its
	// number of submodels.
	if (mn < 0 || mn >= ctx.pm->n_models || depth > ctx.pm->n_models) {
		mprintf(("Submodel %d of model %s is out of range and is not drawn\n", mn, ctx.pm->filename));
		return;
	}
	if (submodel_hidden(ctx, mn)) {
		return;
	}
	bsp_info& sm = ctx.pm->submodel[static_cast<size_t>(mn)];
	const bool root = depth == 0;
	// The root sits at the transform the caller pushed, so its own offset is not applied. Children
	// add the instance's offset to the file's one, and the previous pose is kept beside the
	// current one for motion vectors.
	if (!root) {
		const submodel_instance* smi = ctx.pmi != nullptr ? &ctx.pmi->submodel[static_cast<size_t>(mn)] : nullptr;
		vec3d offset = sm.offset;
		vec3d prev_offset = sm.offset;
		if (smi != nullptr) {
			vm_vec_add2(&offset, &smi->canonical_offset);
			vm_vec_add2(&prev_offset, &smi->canonical_prev_offset);
		}
		const matrix& orient = smi != nullptr ? smi->canonical_orient : vmd_identity_matrix;
		const matrix& prev_orient = smi != nullptr ? smi->canonical_prev_orient : vmd_identity_matrix;
		ctx.scene->push_transform(&offset, &orient, &prev_offset, &prev_orient);
	}
	const bool outline_flags = (ctx.flags & (MR_SHOW_OUTLINE | MR_SHOW_OUTLINE_WIREFRAME | MR_SHOW_OUTLINE_PLAIN)) != 0;
	const bool draw_outline = sm.outline_buffer != nullptr && sm.n_verts_outline > 0 &&
	                          (root ? ctx.outline_mode : outline_flags) && !transparent_pass;
	if (draw_outline) {
		ctx.scene->add_outline(sm.outline_buffer.get(), sm.n_verts_outline, &ctx.params->get_color());
	} else if ((ctx.flags & MR_NO_POLYS) && (ctx.flags & (MR_SHOW_OUTLINE | MR_SHOW_OUTLINE_PLAIN))) {
		// Outline-only views draw no polygons; wireframe-only ones draw them in wire fill.
	} else if (ctx.batched && !transparent_pass) {
		// Has to follow the push above, since the pose recorded is the one on the stack. The
		// polygons come later, in one draw of the detail level's merged buffer; submodels skipped
		// by the walk leave their slots untouched.
		ctx.scene->add_submodel_to_batch(mn);
	} else if (!ctx.batched || transparent_pass) {
		vertex_buffer* buffer = transparent_pass ? &sm.trans_buffer : &sm.buffer;
		if (!transparent_pass || (sm.trans_buffer.flags & VB_FLAG_TRANSPARENT)) {
			queue_buffer(ctx, buffer, transparent_pass, DRAW_FLAG_TEXTURED);
		}
	}
	// The tree is walked a second time for transparency, and this keeps the arcs from being queued
	// twice.
	if (!transparent_pass) {
		queue_lightning(ctx, mn);
	}
	for (int child = sm.first_child; child >= 0 && child < ctx.pm->n_models;
	     child = ctx.pm->submodel[static_cast<size_t>(child)].next_sibling) {
		queue_submodel_tree(ctx, child, transparent_pass, depth + 1);
	}
	// Mirrors the condition of the push. The early returns all lie before the push, so the stack
	// is balanced on every path.
	if (!root) {
		ctx.scene->pop_transform();
	}
}

void queue_insignias(const queue_context& ctx, int objnum)
{
	const model_render_params* params = ctx.params;
	if ((ctx.flags & (MR_NO_TEXTURING | MR_NO_INSIGNIA)) != 0) {
		return;
	}
	const int bitmap = params->get_insignia_bitmap();
	if (Render_insignias_as_decals && objnum >= 0 && ctx.pm->num_ins > 0 && bitmap >= 0) {
		for (int i = 0; i < ctx.pm->num_ins && i < MAX_MODEL_INSIGNIAS; ++i) {
			const insignia& ins = ctx.pm->ins[i];
			// Each insignia belongs to one detail level; without this test those of the other
			// levels would be added as well.
			if (ins.detail_level != ctx.detail) {
				continue;
			}
			decals::Decal decal;
			decal.definition_handle = std::make_tuple(bitmap, -1, -1);
			decal.object = object_h(objnum);
			decal.orig_obj_type = OBJ_SHIP;
			decal.submodel = -1;
			// Missiontime is fixed point with 65536 units to the second, so 98304 becomes 1.5.
			decal.creation_time = static_cast<float>(Missiontime) / 65536.0f;
			decal.lifetime = 1.0f;
			decal.position = ins.position;
			decal.orientation = ins.orientation;
			decal.scale = vm_vec_new(ins.diameter, ins.diameter, ins.diameter);
			decals::addSingleFrameDecal(std::move(decal));
		}
		return;
	}
	ctx.scene->add_insignia(params, ctx.pm, ctx.detail, bitmap);
}

} // namespace

void model_render_queue(const model_render_params* render_info, model_draw_list* scene, int model_num,
                        const matrix* orient, const vec3d* pos)
{
	// Passing -1 means no explicit instance; the object named in the parameters can still supply
	// one.
	model_render_queue(render_info, scene, model_num, -1, orient, pos);
}

// Places the model, picks its detail level and queues its ranges. No buffer draws result when the
// model is missing or has no levels, is too dim, lies beyond its draw distance, has no valid root
// or has no packed buffers. The transform stack is left as it was found.
void model_render_queue(const model_render_params* render_info, model_draw_list* scene, int model_num,
                        int model_instance_num, const matrix* orient, const vec3d* pos)
{
	polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr || pm->n_detail_levels <= 0) {
		return;
	}
	const int objnum = render_info->get_object_number();
	const uint64 flags = render_info->get_model_flags();
	const float light_factor = model_render_determine_light_factor(render_info, pos, flags);
	// Below 1/32 the model is skipped entirely. With a depth scale of 1500 that happens beyond a
	// distance of 48000.
	if (light_factor < 1.0f / 32.0f) {
		return;
	}
	model_render_set_glow_points(pm, objnum);
	if (!(flags & MR_NO_LIGHTING)) {
		scene->set_light_filter(pos, pm->rad);
	}

	const polymodel_instance* pmi = model_instance_num >= 0 ? model_get_instance(model_instance_num) : nullptr;
	const ship* shipp = nullptr;
	if (objnum >= 0 && objnum < MAX_OBJECTS) {
		const polymodel_instance* from_object = object_get_model_instance(&Objects[objnum]);
		// The object's own instance takes precedence over the number passed in.
		if (from_object != nullptr) {
			pmi = from_object;
		}
		if (Objects[objnum].type == OBJ_SHIP && Objects[objnum].instance >= 0) {
			shipp = &Ships[Objects[objnum].instance];
		}
	}
	// An instance of another model is ignored.
	if (pmi != nullptr && (pmi->model_num != pm->id || pmi->submodel.size() != static_cast<size_t>(pm->n_models))) {
		pmi = nullptr;
	}
	const bool outline_only = (flags & MR_NO_POLYS) && (flags & (MR_SHOW_OUTLINE | MR_SHOW_OUTLINE_PLAIN));
	const bool wireframe_only = (flags & MR_NO_POLYS) && (flags & MR_SHOW_OUTLINE_WIREFRAME);

	// A negative distance means no limit, and depth is then measured from Eye_position.
	const float draw_distance = render_info->get_attached_model_draw_distance();
	const vec3d view = scene->get_view_position();
	const float depth = model_render_determine_depth(objnum, model_num, orient, pos,
	                                                 render_info->get_detail_level_lock(),
	                                                 draw_distance >= 0.0f ? &view : nullptr);
	if (draw_distance >= 0.0f && depth > draw_distance) {
		return;
	}
	const int detail = model_render_determine_detail(depth, model_num, render_info->get_detail_level_lock());
	if (gameseq_get_state() == GS_STATE_LAB) {
		lab_note_detail_level(objnum, detail);
	}
	const int root = pm->detail[detail];
	if (root < 0 || root >= pm->n_models) {
		return;
	}

	const int polys = pm->submodel[static_cast<size_t>(root)].num_polys +
	                  subtree_polys(pm, pm->submodel[static_cast<size_t>(root)].first_child, 0);
	modelstats_num_polys += polys;
	modelstats_num_polys_drawn += polys;
	// Models without buffers (a headless server's) are counted but have nothing to draw.
	if (!(pm->flags & PM_FLAG_BUFFERS_PACKED)) {
		return;
	}

	queue_context ctx{render_info, scene, pm, pmi, flags, detail, false, outline_only || wireframe_only, {}};
	prepare_base_material(ctx, light_factor);
	// Batching needs a merged buffer for this level. Outline modes go without it, as they queue
	// submodels one by one.
	ctx.batched = !(flags & MR_NO_BATCH) && !ctx.outline_mode && !pm->detail_buffers[detail].tex_buf.empty();

	// Compares addresses, not values: only a caller passing the object's own position is drawing
	// it where it really is, so only then do last_pos and last_orient describe its previous pose.
	// An equal copy does not count.
	const bool own_object_pos = objnum >= 0 && objnum < MAX_OBJECTS && pos == &Objects[objnum].pos;
	if (own_object_pos) {
		scene->push_transform(pos, orient, &Objects[objnum].last_pos, &Objects[objnum].last_orient);
	} else {
		scene->push_transform(pos, orient);
	}
	vec3d shift;
	const bool centred = model_render_determine_autocenter(&shift, pm, detail, flags);
	// Pushed on top of the placement, so the shift is applied along the model's own axes.
	if (centred) {
		scene->push_transform(&shift, nullptr);
	}
	// The order is fixed: open the block, let the walk fill in the poses, then queue the merged
	// buffer, which takes the offset of that block.
	if (ctx.batched) {
		scene->start_model_batch(pm->n_models);
	}
	queue_submodel_tree(ctx, root, false, 0);
	if (ctx.batched) {
		queue_buffer(ctx, &pm->detail_buffers[detail], false, DRAW_FLAG_TEXTURED | DRAW_FLAG_BATCHED);
	}
	// Transparent ranges are queued per submodel even for batched models, hence a second walk with
	// the same transforms.
	if ((pm->flags & PM_FLAG_HAS_TRANSPARENCY) && !ctx.outline_mode) {
		queue_submodel_tree(ctx, root, true, 0);
	}
	queue_insignias(ctx, objnum);
	if (centred) {
		scene->pop_transform();
	}
	scene->pop_transform();

	if (pm->n_glow_point_banks > 0 && !ctx.outline_mode && !Glowpoint_override) {
		model_render_glow_points(pm, pmi, shipp, orient, pos, Glowpoint_use_depth_buffer, true, true);
	}
	if (ctx.outline_mode) {
		return;
	}
	// Thrusters get a world position instead of using the transform stack, so the centring shift
	// has to be turned into world axes and added by hand. For a model facing along world x, a
	// shift of (0, 0, -10) moves them by (-10, 0, 0).
	vec3d thruster_pos = *pos;
	if (centred) {
		vec3d turned;
		vm_vec_unrotate(&turned, &shift, orient);
		vm_vec_add2(&thruster_pos, &turned);
	}
	model_queue_render_thrusters(render_info, pm, objnum, shipp, orient, &thruster_pos);
}

void model_render_immediate(const model_render_params* render_info, int model_num, const matrix* orient,
                            const vec3d* pos, int render, bool sort)
{
	model_render_immediate(render_info, model_num, -1, orient, pos, render, sort);
}

// Runs a full cycle on a private list: init, queue, init_render, then drawing. init_render must
// come before render_all, which refuses to draw without it.
void model_render_immediate(const model_render_params* render_info, int model_num, int model_instance_num,
                            const matrix* orient, const vec3d* pos, int render, bool sort)
{
	model_draw_list list;
	list.init();
	model_render_queue(render_info, &list, model_num, model_instance_num, orient, pos);
	list.init_render(sort);
	switch (render) {
	case RENDER_PASS_OPAQUE:
		list.render_all(ZBUFFER_TYPE_FULL);
		break;
	case RENDER_PASS_TRANSPARENT:
		// Ranges that test depth go first and those without a depth test after them, so the latter
		// end up on top.
		list.render_all(ZBUFFER_TYPE_READ);
		list.render_all(ZBUFFER_TYPE_NONE);
		break;
	case RENDER_PASS_ALL:
		list.render_all(ZBUFFER_TYPE_DEFAULT);
		break;
	default:
		break;
	}
	list.render_outlines();
	list.render_insignias();
	list.render_arcs();
	// Sets fixed values and does not restore what was there before; a caller that relies on other
	// state has to set it again.
	gr_zbias(0);
	gr_set_cull(0);
	gr_zbuffer_set(ZBUFFER_TYPE_READ);
	gr_set_fill_mode(2);
	gr_clear_states();
	gr_reset_lighting();
	if (render_info->get_debug_flags() != 0) {
		model_render_debug(model_num, orient, pos, render_info->get_model_flags(), render_info->get_debug_flags(),
		                   render_info->get_object_number(), render_info->get_detail_level_lock());
	}
}

// Queues a single submodel without its children, never batched, at full light factor and without
// adding to the polygon counts.
void submodel_render_queue(const model_render_params* render_info, model_draw_list* scene, const polymodel* pm,
                           const polymodel_instance* pmi, int submodel_num, const matrix* orient, const vec3d* pos)
{
	Assertion(pmi == nullptr || pm->id == pmi->model_num, "!pmi || pm->id == pmi->model_num");
	if (!(Game_detail_flags & Detail_flag_models) || submodel_num < 0 || submodel_num >= pm->n_models ||
	    !(pm->flags & PM_FLAG_BUFFERS_PACKED)) {
		return;
	}
	const uint64 flags = render_info->get_model_flags();
	const bool wireframe_only = (flags & MR_NO_POLYS) && (flags & MR_SHOW_OUTLINE_WIREFRAME);
	queue_context ctx{render_info, scene, const_cast<polymodel*>(pm), pmi, flags, 0, false, false, {}};
	prepare_base_material(ctx, 1.0f);
	// Must follow prepare_base_material, whose choice it replaces: culling is on here whatever the
	// flags or a warp bitmap say.
	ctx.base.set_cull_mode(true);
	ctx.base.set_fill_mode(wireframe_only ? 1 : 2);
	bsp_info& sm = ctx.pm->submodel[static_cast<size_t>(submodel_num)];
	if (flags & MR_NO_LIGHTING) {
		ctx.base.set_lighting(false);
	} else {
		// Uses the submodel's own radius, not the model's, and comes before the ranges are queued
		// so that they pick up this set.
		scene->set_light_filter(pos, sm.rad);
		ctx.base.set_lighting(true);
	}
	const int objnum = render_info->get_object_number();
	if (objnum >= 0 && objnum < MAX_OBJECTS && pos == &Objects[objnum].pos) {
		scene->push_transform(pos, orient, &Objects[objnum].last_pos, &Objects[objnum].last_orient);
	} else {
		scene->push_transform(pos, orient);
	}
	vec3d shift;
	// An unlocked level is negative and cannot index the detail list, so level 0 provides the
	// centre.
	const bool centred =
	    model_render_determine_autocenter(&shift, pm, std::max(render_info->get_detail_level_lock(), 0), flags);
	if (centred) {
		scene->push_transform(&shift, nullptr);
	}
	// Taken after the pushes, so the eye is measured in the centred model's space.
	const vec3d view = scene->get_view_position();
	if (model_render_check_detail_box(&view, pm, submodel_num, flags)) {
		queue_buffer(ctx, &sm.buffer, false, DRAW_FLAG_TEXTURED);
		if ((pm->flags & PM_FLAG_HAS_TRANSPARENCY) && (sm.trans_buffer.flags & VB_FLAG_TRANSPARENT)) {
			queue_buffer(ctx, &sm.trans_buffer, true, DRAW_FLAG_TEXTURED);
		}
	}
	if (pmi != nullptr) {
		queue_lightning(ctx, submodel_num);
	}
	if (centred) {
		scene->pop_transform();
	}
	scene->pop_transform();
}

void submodel_render_immediate(const model_render_params* render_info, const polymodel* pm,
                               const polymodel_instance* pmi, int submodel_num, const matrix* orient,
                               const vec3d* pos)
{
	model_draw_list list;
	list.init();
	submodel_render_queue(render_info, &list, pm, pmi, submodel_num, orient, pos);
	// Draws are sorted and all depth modes go out in one pass, so the sort order and not
	// transparency decides what is drawn first.
	list.init_render(true);
	list.render_all(ZBUFFER_TYPE_DEFAULT);
	gr_zbuffer_set(ZBUFFER_TYPE_READ);
}
