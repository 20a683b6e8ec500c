// The objects that cast shadows, turned into depth-only draws of the cascades.

#include <algorithm>
#include <variant>

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/shadows.h"
#include "graphics/uniforms.h"
#include "graphics/util/UniformBuffer.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "object/objectdock.h"
#include "parse/sexp.h"
#include "playerman/playercontrol.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "ship/shipfx.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

// ---- Shadow draw list ---------------------------------------------------------------------------

namespace {

// Whether texture group j of the buffer casts: it has vertices, an opaque map and a texture that
// is not replaced by the invisible one.
bool texture_group_casts(const polymodel* pm, const polymodel_instance* pmi, const buffer_data& group)
{
	// The texture number indexes the model's maps below, so it is checked against their limit
	// first.
	if (group.n_verts == 0 || group.texture < 0 || group.texture >= MAX_MODEL_TEXTURES) {
		return false;
	}
	const texture_map& tmap = pm->maps[group.texture];
	if (tmap.is_transparent) {
		return false;
	}
	const int base = tmap.textures[TM_BASE_TYPE].GetTexture();
	if (pmi != nullptr && pmi->texture_replace != nullptr) {
		// The replacement table is flat, with TM_NUM_TYPES slots per texture map, so the map
		// number is scaled before the base slot is added.
		const int replaced = (*pmi->texture_replace)[static_cast<size_t>(group.texture * TM_NUM_TYPES + TM_BASE_TYPE)];
		if (replaced == TEXTURE_REPLACE_INVISIBLE) {
			return false;
		}
		// A negative replacement other than the invisible one falls back on the model's own
		// texture. A group with no base texture still casts if its replacement is valid.
		return replaced >= 0 || base >= 0;
	}
	return base >= 0;
}

bool is_thruster(const polymodel* pm, int submodel)
{
	// The index is not checked; callers pass only links taken from the submodel tree. They test a
	// child before descending, so a thruster's whole subtree is left out.
	return pm->submodel[static_cast<size_t>(submodel)].flags[Model::Submodel_flags::Is_thruster];
}

} // namespace

// Queues draws and poses separately. Each casting texture group of the detail buffer gets one draw
// with an identity matrix, while the walk over the submodels writes their transforms into the
// batch those draws point at. A submodel is left out by never being added to the batch, because
// the draws themselves cover entire groups.
void shadow_render_list::add_model_draws(polymodel* pm, polymodel_instance* pmi, int obj_num, const vec3d* pos,
                                         const matrix* orient, const clip_plane_info* clip, int detail_level_lock,
                                         const vec3d* view_pos)
{
	if (pm == nullptr || pm->n_detail_levels <= 0) {
		return;
	}
	// An instance of another model would index past this model's submodels.
	if (pmi != nullptr && pmi->submodel.size() != static_cast<size_t>(pm->n_models)) {
		// Without the instance the model is queued in its rest pose, with its own textures and no
		// submodel treated as blown off.
		pmi = nullptr;
	}
	int detail = detail_level_lock;
	if (detail < 0) {
		const float depth = model_render_determine_depth(obj_num, pm->id, orient, pos, -1);
		detail = model_render_determine_detail(depth, pm->id, -1);
	}
	// Keeps a locked level within the model: a lock of 9 on a model with three levels becomes 2.
	detail = std::clamp(detail, 0, pm->n_detail_levels - 1);
	const int root = pm->detail[detail];
	if (root < 0 || root >= pm->n_models) {
		return;
	}
	// Failing this test drops only the root's own geometry. Its children are still walked and
	// tested one by one, unlike in render_submodel_children, where a failure drops the subtree.
	const bool draw_root = view_pos == nullptr || model_render_check_detail_box(view_pos, pm, root, 0);

	clear_transforms();
	push_transform(pos, orient);
	// Must precede add_draw, which records the current batch offset in each entry.
	start_model_batch(pm->n_models);

	vertex_buffer& buffer = pm->detail_buffers[detail];
	matrix4 identity;
	vm_matrix4_set_identity(&identity);
	const vec3d unit = {{{1.0f, 1.0f, 1.0f}}};
	for (size_t j = 0; j < buffer.tex_buf.size(); ++j) {
		if (texture_group_casts(pm, pmi, buffer.tex_buf[j])) {
			add_draw(&pm->vert_source, &buffer, j, identity, unit, clip);
		}
	}

	for (int child = pm->submodel[static_cast<size_t>(root)].first_child; child >= 0;
	     child = pm->submodel[static_cast<size_t>(child)].next_sibling) {
		if (!is_thruster(pm, child)) {
			render_submodel_children(pm, pmi, child, clip, view_pos);
		}
	}
	if (draw_root) {
		// Every child has popped what it pushed, so the top of the stack is the object's own
		// transform again, which is the one the root needs.
		add_submodel_to_batch(root);
	}
	pop_transform();
}

// Recurses depth first, each level adding its transform relative to its parent. All early returns
// come before the push, which keeps pushes and pops paired for the siblings that follow.
void shadow_render_list::render_submodel_children(polymodel* pm, polymodel_instance* pmi, int submodel,
                                                  const clip_plane_info* clip, const vec3d* view_pos)
{
	if (submodel < 0 || submodel >= pm->n_models) {
		return;
	}
	const auto u = static_cast<size_t>(submodel);
	// Returning here also drops everything attached to the lost submodel.
	if (pmi != nullptr && pmi->submodel[u].blown_off) {
		return;
	}
	if (view_pos != nullptr && !model_render_check_detail_box(view_pos, pm, submodel, 0)) {
		return;
	}
	const bsp_info& sm = pm->submodel[u];
	matrix orient = vmd_identity_matrix;
	// The rest offset from the parent, to which the instance adds its movement: (0, 5, 0) moved by
	// (0, 0, 2) gives (0, 5, 2).
	vec3d offset = sm.offset;
	if (pmi != nullptr) {
		orient = pmi->submodel[u].canonical_orient;
		vm_vec_add2(&offset, &pmi->submodel[u].canonical_offset);
	}
	push_transform(&offset, &orient);
	add_submodel_to_batch(submodel);
	for (int child = sm.first_child; child >= 0; child = pm->submodel[static_cast<size_t>(child)].next_sibling) {
		if (!is_thruster(pm, child)) {
			render_submodel_children(pm, pmi, child, clip, view_pos);
		}
	}
	pop_transform();
}

// Keeps the vertex source and buffer as pointers, so the model must stay loaded until the list is
// rendered. The clip plane is copied by value, so a caller's local may go out of scope.
void shadow_render_list::add_draw(indexed_vertex_source* vert_src, vertex_buffer* buffer, size_t texi,
                                  const matrix4& model_matrix, const vec3d& scale, const clip_plane_info* clip)
{
	shadow_batch_entry entry;
	entry.transform_buffer_offset = _batchBuffer.get_buffer_offset();
	entry.has_clip_plane = clip != nullptr;
	if (clip != nullptr) {
		entry.clip_equation.xyzw.x = clip->normal.xyz.x;
		entry.clip_equation.xyzw.y = clip->normal.xyz.y;
		entry.clip_equation.xyzw.z = clip->normal.xyz.z;
		// Plane in the form n.p + w: normal (0, 0, 1) through (0, 0, 50) gives w = -50, so a point
		// at z = 60 evaluates to 10 and one at z = 40 to -10.
		entry.clip_equation.xyzw.w = -vm_vec_dot(&clip->normal, &clip->position);
	}
	entry.model_matrix = model_matrix;
	entry.scale = scale;
	entry.vert_src = vert_src;
	entry.buffer = buffer;
	entry.texi = texi;
	push_element(std::move(entry));
}

bool shadow_render_list::sort_draw_pair(int a, int b) const
{
	const shadow_batch_entry& da = _elements[static_cast<size_t>(a)];
	const shadow_batch_entry& db = _elements[static_cast<size_t>(b)];
	if (da.flags != db.flags) {
		return da.flags < db.flags;
	}
	// Falling back on the queue index gives equal entries a fixed order and keeps the comparison
	// strict, as sorting requires.
	return a < b;
}

// Writes one uniform element per queued draw and notes its offset in the entry, which
// render_buffer later binds. The data is submitted once, after the last element.
void shadow_render_list::build_uniform_buffer()
{
	graphics::DebugScope scope("Build shadow uniform buffer");
	_dataBuffer.reset();
	// Leaves _dataBuffer empty, which makes render_buffer skip its draws.
	if (_keys.empty() || !gr_uniform_buffer_manager_exists()) {
		return;
	}
	_dataBuffer.emplace(gr_get_uniform_buffer(uniform_block_type::ShadowMapData, _keys.size(),
	                                          sizeof(graphics::shadow_uniform_data)));
	auto& aligner = _dataBuffer->aligner();
	for (const int key : _keys) {
		shadow_batch_entry& entry = _elements[static_cast<size_t>(key)];
		_lights.resetLightState();
		auto* data = aligner.addTypedElement<graphics::shadow_uniform_data>();
		graphics::uniforms::convert_shadow_material(data, entry.model_matrix, entry.scale,
		                                            entry.transform_buffer_offset);
		data->clip_equation = entry.clip_equation;
		data->use_clip_plane = entry.has_clip_plane ? 1 : 0;
		// Read right after the element is added, while the aligner still stands on it; the next
		// addition moves it on. The entry is held by reference so that the offset survives the
		// loop.
		entry.uniform_buffer_offset = _dataBuffer->getCurrentAlignerOffset();
	}
	_dataBuffer->submitData();
}

void shadow_render_list::render_buffer(shadow_batch_entry& entry)
{
	graphics::DebugScope scope("Render shadow buffer");
	if (!_dataBuffer || entry.texi >= entry.buffer->tex_buf.size() || entry.buffer->tex_buf[entry.texi].n_verts == 0) {
		return;
	}
	gr_bind_uniform_buffer(uniform_block_type::ShadowMapData, entry.uniform_buffer_offset,
	                       sizeof(graphics::shadow_uniform_data), _dataBuffer->bufferHandle());
	gr_render_shadow_draw(_dataBuffer->bufferHandle(), entry.uniform_buffer_offset,
	                      sizeof(graphics::shadow_uniform_data), entry.buffer, entry.vert_src, entry.texi);
}

// ---- Caster selection ---------------------------------------------------------------------------

bool shadows_obj_in_frustum(const object* objp, const matrix* light_orient, const vec3d* min, const vec3d* max)
{
	// The boxes are relative to the eye, so Eye_position must be the eye they were fitted for. The
	// sphere is padded by its radius: with max.x = 100 and radius 10, a centre at x = 105 is kept
	// and one at 111 is cut.
	vec3d rel, p;
	vm_vec_sub(&rel, &objp->pos, &Eye_position);
	vm_vec_rotate(&p, &rel, light_orient);
	const float r = objp->radius;
	return !(p.xyz.x - r > max->xyz.x || p.xyz.x + r < min->xyz.x || p.xyz.y - r > max->xyz.y ||
	         p.xyz.y + r < min->xyz.y || p.xyz.z - r > max->xyz.z);
}

namespace {

bool warp_clip(const std::shared_ptr<WarpEffect>& effect, shadow_render_list::clip_plane_info* clip)
{
	if (effect == nullptr) {
		return false;
	}
	// A scratch parameter set, used only to have the effect write its plane somewhere readable. On
	// any false return clip is left untouched.
	model_render_params params;
	if (effect->warpShipClip(&params) == 0 || !params.is_clip_plane_set()) {
		return false;
	}
	clip->normal = params.get_clip_plane_normal();
	clip->position = params.get_clip_plane_pos();
	return true;
}

bool any_caster_cascade(const object* objp, const matrix* light_orient)
{
	// Relies on the boxes shadows_start_render fitted this frame. Cockpit cascades are tested too,
	// even when they are not bound, so a caster may be queued that reaches no bound cascade.
	for (const light_frustum_info& f : Shadow_frustums) {
		if (shadows_obj_in_frustum(objp, light_orient, &f.min, &f.max)) {
			return true;
		}
	}
	return false;
}

// Gives the eye in the model's own axes for the detail-box tests: an eye at (0, 0, 100) and an
// unrotated model at (0, 0, 40) give (0, 0, 60).
vec3d view_in_model(const vec3d& pos, const matrix& orient)
{
	vec3d rel, out;
	vm_vec_sub(&rel, &Eye_position, &pos);
	vm_vec_rotate(&out, &rel, &orient);
	return out;
}

polymodel_instance* instance_or_null(int num)
{
	return num >= 0 ? model_get_instance(num) : nullptr;
}

void queue_caster(shadow_render_list& list, int objnum, object* objp)
{
	switch (objp->type) {
	case OBJ_SHIP: {
		// The viewer's own ship is left to render_viewer_shadow, which draws it relative to the
		// eye and chooses its cascades.
		if (objp == Viewer_obj) {
			return;
		}
		ship* shipp = ship_of(objp);
		if (shipp == nullptr || shipp->ship_info_index < 0 ||
		    shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
			return;
		}
		// A large ship that is breaking up has its shadow queued by the ship effects code instead
		// of as one whole model.
		if (shipp->large_ship_blowup_index >= 0) {
			shipfx_shadow_render_blowup(&list, shipp);
			return;
		}
		const ship_info& sip = Ship_info[static_cast<size_t>(shipp->ship_info_index)];
		if (sip.model_num < 0) {
			return;
		}
		model_clear_instance(sip.model_num);
		shadow_render_list::clip_plane_info clip{};
		const bool clipped = shadow_obj_clip_plane(objp, &clip);
		const vec3d view = view_in_model(objp->pos, objp->orient);
		list.add_model_draws(model_get(sip.model_num), instance_or_null(shipp->model_instance_num), objnum,
		                     &objp->pos, &objp->orient, clipped ? &clip : nullptr, -1, &view);
		return;
	}
	case OBJ_DEBRIS: {
		if (objp->instance < 0 || objp->instance >= static_cast<int>(Debris.size())) {
			return;
		}
		const debris& db = Debris[static_cast<size_t>(objp->instance)];
		if (!db.flags[Debris_Flags::Debris_Flags::Used] || db.model_num < 0 || db.objnum < 0 || db.objnum >= MAX_OBJECTS) {
			return;
		}
		// Position, orientation and object number all come from the debris record's own object,
		// whose number was range-checked just above.
		object* own = &Objects[db.objnum];
		const vec3d view = view_in_model(own->pos, own->orient);
		list.add_model_draws(model_get(db.model_num), instance_or_null(db.model_instance_num), db.objnum, &own->pos,
		                     &own->orient, nullptr, -1, &view);
		return;
	}
	case OBJ_ASTEROID: {
		if (objp->instance < 0 || objp->instance >= MAX_ASTEROIDS) {
			return;
		}
		const asteroid& ast = Asteroids[objp->instance];
		if (ast.asteroid_type < 0 || ast.asteroid_type >= static_cast<int>(Asteroid_info.size())) {
			return;
		}
		const auto& subtypes = Asteroid_info[static_cast<size_t>(ast.asteroid_type)].subtypes;
		if (ast.asteroid_subtype < 0 || ast.asteroid_subtype >= static_cast<int>(subtypes.size())) {
			return;
		}
		const int model_num = subtypes[static_cast<size_t>(ast.asteroid_subtype)].model_number;
		if (model_num < 0) {
			return;
		}
		model_clear_instance(model_num);
		const vec3d view = view_in_model(objp->pos, objp->orient);
		// Asteroids are queued without an instance, so their submodels stay in the rest pose.
		list.add_model_draws(model_get(model_num), nullptr, objnum, &objp->pos, &objp->orient, nullptr, -1, &view);
		return;
	}
	case OBJ_RAW_QMF:
	case OBJ_PROP: {
		const int model_num = object_get_model_num(objp);
		if (model_num < 0) {
			return;
		}
		model_clear_instance(model_num);
		const vec3d view = view_in_model(objp->pos, objp->orient);
		list.add_model_draws(model_get(model_num), instance_or_null(object_get_model_instance_num(objp)), objnum,
		                     &objp->pos, &objp->orient, nullptr, -1, &view);
		return;
	}
	default:
		// Weapons, fireballs, beams, shockwaves, jump nodes and the rest cast no shadow.
		return;
	}
}

// Scales either kind of field of view. shadows_render_all applies this to the cockpit's only and
// hands its zoom on unchanged.
fov scaled_fov(const fov& f)
{
	if (const auto* z = std::get_if<float>(&f)) {
		return *z * PROJ_FOV_FACTOR;
	}
	asymmetric_fov a = std::get<asymmetric_fov>(f);
	a.left *= PROJ_FOV_FACTOR;
	a.right *= PROJ_FOV_FACTOR;
	a.up *= PROJ_FOV_FACTOR;
	a.down *= PROJ_FOV_FACTOR;
	return a;
}

} // namespace

bool shadow_obj_clip_plane(const object* objp, shadow_render_list::clip_plane_info* clip)
{
	const ship* shipp = ship_of(objp);
	if (shipp == nullptr) {
		return false;
	}
	// The first warping ship found decides: the object itself, then its direct dock partners in
	// list order. If that ship's effect supplies no plane the answer is false, and the remaining
	// partners are not tried.
	if (shipp->is_arriving(ship::warpstage::BOTH, true)) {
		return warp_clip(shipp->warpin_effect, clip);
	}
	if (shipp->flags[Ship::Ship_Flags::Depart_warp]) {
		return warp_clip(shipp->warpout_effect, clip);
	}
	for (const dock_instance* d = objp->dock_list; d != nullptr; d = d->next) {
		const ship* other = ship_of(d->docked_objp);
		if (other == nullptr) {
			continue;
		}
		if (other->is_arriving(ship::warpstage::BOTH, true)) {
			return warp_clip(other->warpin_effect, clip);
		}
		if (other->flags[Ship::Ship_Flags::Depart_warp]) {
			return warp_clip(other->warpout_effect, clip);
		}
	}
	return false;
}

bool shadows_cockpit_casts_shadow(const ship_info* sip)
{
	return ship_render_player_cockpit(sip) && !Shadow_disable_overrides.disable_cockpit;
}

// Draws the viewer's hull and cockpit into the map after the other casters. Both are placed
// relative to the eye, with the light view restarted at the origin, and each has its own list
// because they go into different cascades.
void render_viewer_shadow(object* viewer, const matrix* light_orient, const vec3d* cam_offset, const matrix*)
{
	ship* shipp = ship_of(viewer);
	if (shipp == nullptr || shipp->ship_info_index < 0 ||
	    shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return;
	}
	const ship_info* sip = &Ship_info[static_cast<size_t>(shipp->ship_info_index)];
	const int viewer_num = OBJ_INDEX(viewer);

	vec3d eye;
	matrix eye_orient;
	object_get_eye(&eye, &eye_orient, viewer, true, true, false);
	if (cam_offset != nullptr) {
		vec3d turned;
		// The camera offset is given in the eye's axes, so it is turned into those of the eye
		// position before being added.
		vm_vec_unrotate(&turned, cam_offset, &eye_orient);
		vm_vec_add2(&eye, &turned);
	}
	vec3d models_pos = vmd_zero_vector;
	// With the eye as origin, the ship sits at the negated eye offset: an eye at (0, 2, 5) puts
	// the hull at (0, -2, -5).
	vm_vec_sub2(&models_pos, &eye);
	if (!Disable_cockpit_sway) {
		// Sway shifts only the drawn hull. The view position for the detail boxes below is taken
		// from the unswayed eye.
		vm_vec_scale_add2(&models_pos, &viewer->phys_info.acceleration, sip->cockpit_sway_val);
	}
	vec3d view;
	vm_vec_rotate(&view, &eye, &viewer->orient);

	vec3d origin = vmd_zero_vector;
	// Run before each bind, because the bind copies the light view matrix and the one from
	// shadows_start_render was set up for the real eye position.
	const auto start_view = [&] {
		if (gr_screen.gf_shadow_map_start) {
			gr_screen.gf_shadow_map_start(&Shadow_view_matrix_light, light_orient, &origin, false);
		}
	};

	if (Show_ship_casts_shadow && sip->model_num >= 0) {
		const bool on_cockpit = ship_render_player_ship_casts_shadow_on_cockpit();
		start_view();
		// The hull goes into the cockpit cascades only if it may shade the cockpit; otherwise only
		// the scene cascades receive it.
		if (on_cockpit) {
			shadow_cascade_params_bind(0, Num_cockpit_shadow_cascades + Num_shadow_cascades);
		} else {
			shadow_cascade_params_bind(Num_cockpit_shadow_cascades, Num_shadow_cascades);
		}
		model_clear_instance(sip->model_num);
		shadow_render_list list;
		list.add_model_draws(model_get(sip->model_num), instance_or_null(shipp->model_instance_num), viewer_num,
		                     &models_pos, &viewer->orient, nullptr, 0, &view);
		list.init_render(false);
		// Rendered at once, while this cascade range is bound; the cockpit below rebinds a
		// different one.
		list.render_all();
	}

	if (shadows_cockpit_casts_shadow(sip) && sip->cockpit_model_num >= 0) {
		start_view();
		shadow_cascade_params_bind(0, Num_cockpit_shadow_cascades);
		const vec3d cockpit_pos = ship_cockpit_render_offset(sip, viewer);
		model_clear_instance(sip->cockpit_model_num);
		vec3d cockpit_view;
		// Moves the view from the hull's space into the cockpit model's, whose origin lies at
		// cockpit_offset.
		vm_vec_sub(&cockpit_view, &view, &sip->cockpit_offset);
		shadow_render_list list;
		list.add_model_draws(model_get(sip->cockpit_model_num), instance_or_null(shipp->cockpit_model_instance),
		                     viewer_num, &cockpit_pos, &viewer->orient, nullptr, 0, &cockpit_view);
		list.init_render(false);
		list.render_all();
	}
}

// ---- Frame pass ---------------------------------------------------------------------------------

void shadows_render_all(fov zoom, matrix* eye_orient, vec3d* eye_pos, const vec3d* cam_offset,
                        const matrix* rot_offset, const fov* cockpit_fov)
{
	if (gr_screen.mode == GraphicsAPI::Stub) {
		return;
	}
	graphics::DebugScope scope("Render shadows");
	tracing::complete::ScopedCompleteEvent span(tracing::BuildShadowMap);
	// Stored before the early return because shadows_fill_deferred_global_data inverts it, so it
	// stays current even with shadow maps disabled.
	Shadow_view_matrix_render = gr_view_matrix;
	if (Static_light.empty() || Shadow_quality == ShadowQuality::Disabled) {
		return;
	}
	// Closes the scene's matrices for the duration of the pass. The calls at the end set them
	// again, so an early return added between the two would leave the scene without them.
	gr_end_proj_matrix();
	gr_end_view_matrix();

	// The caller's cockpit field of view wins, then a positive Sexp_fov, then the default.
	fov cockpit = cockpit_fov != nullptr ? *cockpit_fov : fov(Sexp_fov > 0.0f ? Sexp_fov : COCKPIT_ZOOM_DEFAULT);
	cockpit = scaled_fov(cockpit);
	// Must come before the object loop, which tests against the boxes fitted here, and before the
	// list is rendered into the cascades bound here.
	const matrix light_orient =
	    shadows_start_render(eye_orient, eye_pos, zoom, cockpit, gr_screen.clip_aspect, nullptr);

	shadow_render_list list;
	for (int i = 0; i <= Highest_object_index; ++i) {
		object* objp = &Objects[i];
		if (objp->type == OBJ_NONE || objp->flags[Object::Object_Flags::Should_be_dead]) {
			continue;
		}
		if (!any_caster_cascade(objp, &light_orient)) {
			continue;
		}
		queue_caster(list, i, objp);
	}
	list.init_render(false);
	// Must finish before render_viewer_shadow, which replaces the light view and the bound
	// cascades.
	list.render_all();

	render_viewer_shadow(Viewer_obj, &light_orient, cam_offset, rot_offset);
	shadows_end_render();

	// Puts back the depth, culling and matrix state for the scene drawing that follows, using the
	// scene's own projection and eye.
	gr_zbias(0);
	gr_zbuffer_set(ZBUFFER_TYPE_READ);
	gr_set_cull(0);
	gr_clear_states();
	gr_set_proj_matrix(Proj_fov, gr_screen.clip_aspect, Min_draw_distance, Max_draw_distance);
	gr_set_view_matrix(&Eye_position, &Eye_matrix);
}
