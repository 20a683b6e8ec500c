// Model instances and the coordinate transforms between submodel frames, the model and the world.

#include <atomic>

#include "math/vecmat.h"
#include "model/animation/modelanimation.h"
#include "model/model.h"

// Keeps the state of each model instance and carries points and directions between a submodel's
// frame, the model and the world. An instance's number is its index in this table; a deleted entry
// is left null for a later creation to fill, so the other numbers stay valid. Replication spreads
// one submodel's state to its detail versions and next forms, and the snapshot copies current
// poses into the previous-frame fields. The transforms walk from a submodel up its parents and
// read one set of poses or the other.
TQX_vector<polymodel_instance*> Polygon_model_instances;
TQX_unordered_map<int, intrinsic_motion> Intrinsic_motions;

void intrinsic_motion::add_submodel(int submodel_num, submodel_instance* smi, float turn_rate)
{
	submodel_list.push_back(submodel_num);
	smi->current_turn_rate = turn_rate;
	smi->desired_turn_rate = turn_rate;
}

int model_create_instance(int objnum, int model_num)
{
	Assertion(objnum >= -2 && objnum < 5000, "objnum must be -1 (none), -2 (player cockpit) or a valid object index!");
	const polymodel* pm = model_get(model_num);
	int slot = -1;
	// The loop does not stop at the first gap, so the last null slot is reused: with gaps at 2 and
	// 5 the new instance gets number 5. The table grows only when there is no gap.
	for (size_t i = 0; i < Polygon_model_instances.size(); ++i) {
		if (Polygon_model_instances[i] == nullptr) {
			slot = static_cast<int>(i);
		}
	}
	auto* pmi = new polymodel_instance();
	pmi->model_num = model_num;
	pmi->objnum = objnum;
	if (slot >= 0) {
		Polygon_model_instances[static_cast<size_t>(slot)] = pmi;
	} else {
		Polygon_model_instances.push_back(pmi);
		slot = static_cast<int>(Polygon_model_instances.size()) - 1;
	}
	pmi->id = slot;
	if (pm == nullptr || pm->n_models <= 0) {
		return slot;
	}
	pmi->submodel.resize(static_cast<size_t>(pm->n_models));
	for (int i = 0; i < pm->n_models; ++i) {
		// Damaged forms start out hidden, so a new instance shows the intact ones; replicate_sub
		// swaps them when a part is lost.
		pmi->submodel[static_cast<size_t>(i)].blown_off = pm->submodel[i].flags[Model::Submodel_flags::Is_damaged];
	}
	if (pm->flags & PM_FLAG_HAS_INTRINSIC_MOTION) {
		intrinsic_motion motion(objnum >= 0, slot);
		for (int i = 0; i < pm->n_models; ++i) {
			if (pm->submodel[i].rotation_type == MOVEMENT_TYPE_INTRINSIC) {
				motion.add_submodel(i, &pmi->submodel[static_cast<size_t>(i)], pm->submodel[i].default_turn_rate);
			}
		}
		if (!motion.submodel_list.empty()) {
			// emplace does nothing when the key is already there, so an old entry for this slot
			// has to be erased first.
			Intrinsic_motions.erase(slot);
			Intrinsic_motions.emplace(slot, std::move(motion));
		}
	}
	return slot;
}

void model_delete_instance(int model_instance_num)
{
	Assertion(model_instance_num >= 0 && model_instance_num < static_cast<int>(Polygon_model_instances.size()),
	          "model_instance_num out of range");
	if (model_instance_num < 0 || model_instance_num >= static_cast<int>(Polygon_model_instances.size())) {
		return;
	}
	polymodel_instance*& entry = Polygon_model_instances[static_cast<size_t>(model_instance_num)];
	Assertion(entry != nullptr, "model instance %d was already deleted", model_instance_num);
	if (entry != nullptr) {
		// Animations have to be stopped while the instance still exists, because the call is given
		// the instance itself.
		animation::ModelAnimationSet::stopAnimations(entry);
	}
	delete entry;
	entry = nullptr;
	Intrinsic_motions.erase(model_instance_num);
}

void model_instance_free_all()
{
	model_clear_cached_ui_render_instances();
	for (polymodel_instance*& pmi : Polygon_model_instances) {
		delete pmi;
		pmi = nullptr;
	}
	Polygon_model_instances.clear();
	Intrinsic_motions.clear();
}

// An emptied slot gives null without tripping an assertion, so callers have to test the result
// even for a number in range. The range tests are repeated so that a build without assertions also
// returns null for a bad number.
polymodel_instance* model_get_instance(int model_instance_num)
{
	Assertion(model_instance_num >= 0, "Invalid model instance number %d", model_instance_num);
	Assertion(model_instance_num < static_cast<int>(Polygon_model_instances.size()),
	          "Model instance number %d is past the table", model_instance_num);
	if (model_instance_num < 0 || model_instance_num >= static_cast<int>(Polygon_model_instances.size())) {
		return nullptr;
	}
	return Polygon_model_instances[static_cast<size_t>(model_instance_num)];
}

int num_model_instances()
{
	return static_cast<int>(Polygon_model_instances.size());
}

// Has to run before the frame's motion is applied: the transforms with use_last_frame read what is
// stored here, and a later call would make the previous pose equal to the new one.
void model_instance_snapshot_prev_all()
{
	for (polymodel_instance* pmi : Polygon_model_instances) {
		if (pmi == nullptr || pmi->submodel.empty()) {
			continue;
		}
		// The table is read directly and the id compared, because the slot may by now hold another
		// model or none. Such an instance is passed over.
		const polymodel* pm = Polygon_models[pmi->model_num % MAX_POLYGON_MODELS];
		if (pm == nullptr || pm->id != pmi->model_num) {
			continue;
		}
		const size_t n = std::min(pmi->submodel.size(), static_cast<size_t>(pm->n_models));
		for (size_t i = 0; i < n; ++i) {
			if (pm->submodel[i].flags[Model::Submodel_flags::Can_move]) {
				submodel_instance& smi = pmi->submodel[i];
				smi.canonical_prev_orient = smi.canonical_orient;
				smi.canonical_prev_offset = smi.canonical_offset;
			}
		}
	}
}

// The texture maps belong to the model, so this undoes replacements for all of its instances at
// once. It takes a model number, not an instance number.
void model_clear_instance(int model_num)
{
	polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	for (int i = 0; pm != nullptr && i < pm->n_textures && i < MAX_MODEL_TEXTURES; ++i) {
		pm->maps[i].ResetToOriginal();
	}
}

// Puts a submodel at rest with its default rate as the goal, so it has to accelerate to get there.
// add_submodel, in contrast, sets both turn rates and starts at full speed.
void model_set_submodel_instance_motion_info(const bsp_info* sm, submodel_instance* smi)
{
	smi->current_turn_rate = 0.0f;
	smi->desired_turn_rate = sm->default_turn_rate;
	smi->turn_accel = sm->default_turn_accel;
	smi->current_shift_rate = 0.0f;
	smi->desired_shift_rate = sm->default_shift_rate;
	smi->shift_accel = sm->default_shift_accel;
}

namespace {

void copy_motion(submodel_instance* to, const submodel_instance* from)
{
	to->cur_angle = from->cur_angle;
	to->cur_offset = from->cur_offset;
	to->canonical_orient = from->canonical_orient;
	to->canonical_prev_orient = from->canonical_prev_orient;
	to->canonical_offset = from->canonical_offset;
	to->canonical_prev_offset = from->canonical_prev_offset;
}

// Settles whether the submodel is shown, swaps its next form in or out, takes over the source's
// pose, then repeats this for its detail versions with this submodel as their source. copy_from is
// null only at the first level, where the submodel's own state is the source.
void replicate_sub(const polymodel* pm, polymodel_instance* pmi, const submodel_instance* copy_from, int submodel_num,
                   flagset<replicate_flag> flags, int depth)
{
	if (submodel_num < 0 || submodel_num >= pm->n_models ||
	    submodel_num >= static_cast<int>(pmi->submodel.size())) {
		Assertion(false,
		          "Submodel number (%d) which should be updated is out of range! Must be between 0 and %d. This happened "
		          "on model %s.",
		          submodel_num, pm->n_models - 1, pm->filename);
		return;
	}
	submodel_instance* smi = &pmi->submodel[static_cast<size_t>(submodel_num)];
	const bsp_info& sm = pm->submodel[submodel_num];
	// Decided first, since the swap of forms below depends on it. No_disappear outranks the source
	// and keeps the part shown.
	if (flags[replicate_flag::No_disappear]) {
		smi->blown_off = false;
	} else if (copy_from != nullptr) {
		smi->blown_off = copy_from->blown_off;
	}
	const bool form_ok = sm.next_form >= 0 && sm.next_form < static_cast<int>(pmi->submodel.size());
	if (smi->blown_off) {
		if (form_ok && !flags[replicate_flag::No_replace]) {
			submodel_instance* repl = &pmi->submodel[static_cast<size_t>(sm.next_form)];
			repl->blown_off = false;
			// smi takes over the new pose only further down, so the replacement has to read
			// copy_from when there is one; reading smi would give it the old pose.
			copy_motion(repl, copy_from != nullptr ? copy_from : smi);
		}
	} else if (form_ok && sm.next_form != submodel_num) {
		// An intact part hides its next form, so the two are not shown together. The test against
		// submodel_num keeps a part that names itself as its next form from being hidden.
		pmi->submodel[static_cast<size_t>(sm.next_form)].blown_off = true;
	}
	if (copy_from != nullptr) {
		copy_motion(smi, copy_from);
	}
	// Detail forms never nest deeper than the detail levels.
	if (depth >= MAX_MODEL_DETAIL_LEVELS) {
		return;
	}
	for (int i = 0; i < sm.num_details && i < MAX_MODEL_DETAIL_LEVELS; ++i) {
		replicate_sub(pm, pmi, smi, sm.details[i], flags, depth + 1);
	}
}

} // namespace

void model_replicate_submodel_instance(const polymodel* pm, polymodel_instance* pmi, int submodel_num,
                                       flagset<replicate_flag> flags)
{
	replicate_sub(pm, pmi, nullptr, submodel_num, flags, 0);
}

void model_instance_clear_arcs(const polymodel* pm, polymodel_instance* pmi)
{
	Assertion(pm->id == pmi->model_num, "pm->id == pmi->model_num");
	for (submodel_instance& smi : pmi->submodel) {
		smi.electrical_arcs.clear();
	}
}

void model_instance_add_arc(const polymodel* pm, polymodel_instance* pmi, int sub_model_num, const vec3d* v1,
                            const vec3d* v2, const TQX_vector<vec3d>* persistent_arc_points, ubyte arc_type,
                            const color* primary_color_1, const color* primary_color_2, const color* secondary_color,
                            float width, ubyte segment_depth)
{
	if (sub_model_num == -1) {
		sub_model_num = pm->detail[0];
	}
	if (sub_model_num < 0 || sub_model_num >= pm->n_models || sub_model_num >= static_cast<int>(pmi->submodel.size())) {
		return;
	}
	model_electrical_arc arc;
	arc.type = arc_type;
	arc.endpoint_1 = *v1;
	arc.endpoint_2 = *v2;
	// Only the pointer is handed over, so the point list has to outlive the arc.
	arc.persistent_arc_points = persistent_arc_points;
	arc.segment_depth = segment_depth;
	// Only types 2 and 3 take the colours and the width; for other types these arguments are
	// ignored and the defaults of model_electrical_arc stay. A null colour keeps its default in
	// the same way.
	if (arc_type == 2 || arc_type == 3) {
		if (primary_color_1 != nullptr) {
			arc.primary_color_1 = *primary_color_1;
		}
		if (primary_color_2 != nullptr) {
			arc.primary_color_2 = *primary_color_2;
		}
		if (secondary_color != nullptr) {
			arc.secondary_color = *secondary_color;
		}
		arc.width = width;
	}
	pmi->submodel[static_cast<size_t>(sub_model_num)].electrical_arcs.push_back(arc);
}

// Splits the line at a shifted midpoint and repeats for both halves, first half first, so the
// points come out in order from v1 to v2. v1 itself is not added; the caller has to supply it.
// Started at depth 0 with a limit of 2, it splits at depths 0, 1 and 2 and yields at most 8
// points.
void interp_generate_arc_segment(TQX_vector<vec3d>& arc_segment_points, const vec3d* v1, const vec3d* v2,
                                 ubyte depth_limit, ubyte depth)
{
	const float d = vm_vec_dist(v1, v2);
	if (d < 0.3f || depth > depth_limit) {
		arc_segment_points.push_back(*v2);
		return;
	}
	vec3d mid;
	vm_vec_avg(&mid, v1, v2);
	for (float& c : mid.a1d) {
		// The shift on each axis is at most 15% of the segment's length: for a length of 10 it
		// lies between -1.5 and 1.5. It shrinks along with the segments, so later splits add finer
		// detail.
		c += (frand() - 0.5f) * d * 0.3f;
	}
	interp_generate_arc_segment(arc_segment_points, v1, &mid, depth_limit, static_cast<ubyte>(depth + 1));
	interp_generate_arc_segment(arc_segment_points, &mid, v2, depth_limit, static_cast<ubyte>(depth + 1));
}

// ---- Transforms ---------------------------------------------------------------------------------

namespace {

std::atomic<uint64> Transform_heap_allocations{0};

bool in_model(const polymodel* pm, int submodel_num)
{
	return pm != nullptr && submodel_num >= 0 && submodel_num < pm->n_models;
}

const submodel_instance* smi_of(const polymodel_instance* pmi, int submodel_num)
{
	if (pmi == nullptr || submodel_num < 0 || submodel_num >= static_cast<int>(pmi->submodel.size())) {
		return nullptr;
	}
	return &pmi->submodel[static_cast<size_t>(submodel_num)];
}

// One level's step from its own frame to its parent's: a point is unrotated by orient, then offset
// and rest are added. offset is the moving part from the instance, rest the fixed place from the
// model.
struct chain_entry {
	matrix orient;
	vec3d offset;
	vec3d rest;
};

// The levels from the submodel up to its detail root, innermost first, in a stack buffer for
// the usual shallow trees; a deeper chain takes a heap buffer for the call.
class chain {
  public:
	chain(const polymodel* pm, const polymodel_instance* pmi, int submodel_num, bool last_frame)
	{
		if (!in_model(pm, submodel_num)) {
			return;
		}
		// The levels plus the object entry: the submodel's depth in a well-formed tree.
		int needed = 1;
		// The detail root has no parent and is not counted, so a submodel three levels below it
		// needs 3 + 1 = 4 entries and stays inline, while one five levels down needs 6 and goes to
		// the heap. The bound by n_models ends the count if the parents form a loop.
		for (int mn = submodel_num; mn >= 0 && mn < pm->n_models && pm->submodel[mn].parent >= 0 && needed <= pm->n_models;
		     mn = pm->submodel[mn].parent) {
			++needed;
		}
		if (needed > Inline) {
			m_heap = std::make_unique<chain_entry[]>(static_cast<size_t>(needed));
			m_capacity = needed;
			Transform_heap_allocations.fetch_add(1, std::memory_order_relaxed);
		}
		// One entry is held back for add_object, which does no check of its own. The same limit
		// stops this walk if the parents form a loop.
		for (int mn = submodel_num; mn >= 0 && mn < pm->n_models && pm->submodel[mn].parent >= 0 &&
		                            m_size < m_capacity - 1;
		     mn = pm->submodel[mn].parent) {
			chain_entry& e = data()[m_size++];
			const submodel_instance* smi = smi_of(pmi, mn);
			e.orient = smi == nullptr ? vmd_identity_matrix
			                          : (last_frame ? smi->canonical_prev_orient : smi->canonical_orient);
			e.offset = smi == nullptr ? vmd_zero_vector
			                          : (last_frame ? smi->canonical_prev_offset : smi->canonical_offset);
			e.rest = pm->submodel[mn].offset;
		}
	}
	// Adds the object as the outermost level, at most once per chain, since room for just one
	// entry is held back. offset is zero because the object's place is already in rest.
	void add_object(const matrix* orient, const vec3d* pos)
	{
		chain_entry& e = data()[m_size++];
		e.orient = *orient;
		e.offset = vmd_zero_vector;
		e.rest = *pos;
	}
	int size() const { return m_size; }
	chain_entry* data() { return m_heap ? m_heap.get() : m_inline; }

  private:
	static constexpr int Inline = 5;
	chain_entry m_inline[Inline];
	std::unique_ptr<chain_entry[]> m_heap;
	int m_capacity = Inline;
	int m_size = 0;
};

// The forward walk reads the levels as it goes, so it needs no buffer at all.
void forward_point(vec3d* out, const vec3d* in, const polymodel* pm, const polymodel_instance* pmi, int submodel_num,
                   const matrix* objorient, const vec3d* objpos, bool last_frame, matrix* orient)
{
	vec3d p = *in;
	int guard = pm != nullptr ? pm->n_models : 0;
	for (int mn = submodel_num; in_model(pm, mn) && pm->submodel[mn].parent >= 0 && guard-- > 0;
	     mn = pm->submodel[mn].parent) {
		const submodel_instance* smi = smi_of(pmi, mn);
		vec3d turned = p;
		// The order matters: first the turn about the submodel's own origin, then the instance's
		// shift, then the rest offset. Without a turn, (0, 0, 1) with shift (0, 0, 2) and rest
		// offset (0, 5, 0) becomes (0, 5, 3).
		if (smi != nullptr) {
			const matrix& r = last_frame ? smi->canonical_prev_orient : smi->canonical_orient;
			vm_vec_unrotate(&turned, &p, &r);
			vm_vec_add2(&turned, last_frame ? &smi->canonical_prev_offset : &smi->canonical_offset);
			if (orient != nullptr) {
				matrix m;
				vm_matrix_x_matrix(&m, orient, &r);
				*orient = m;
			}
		}
		vm_vec_add(&p, &turned, &pm->submodel[mn].offset);
	}
	if (objorient != nullptr && objpos != nullptr) {
		vec3d turned;
		vm_vec_unrotate(&turned, &p, objorient);
		vm_vec_add(out, &turned, objpos);
		if (orient != nullptr) {
			matrix m;
			vm_matrix_x_matrix(&m, orient, objorient);
			*orient = m;
		}
	} else {
		*out = p;
	}
}

void forward_dir(vec3d* out, const vec3d* in, const polymodel* pm, const polymodel_instance* pmi, int submodel_num,
                 const matrix* objorient)
{
	// A direction has no place, so only the turns are applied and the offsets are left out. The
	// current pose is used; there is no last-frame choice here.
	vec3d d = *in;
	int guard = pm != nullptr ? pm->n_models : 0;
	for (int mn = submodel_num; in_model(pm, mn) && pm->submodel[mn].parent >= 0 && guard-- > 0;
	     mn = pm->submodel[mn].parent) {
		const submodel_instance* smi = smi_of(pmi, mn);
		if (smi != nullptr) {
			vec3d turned;
			vm_vec_unrotate(&turned, &d, &smi->canonical_orient);
			d = turned;
		}
	}
	if (objorient != nullptr) {
		vm_vec_unrotate(out, &d, objorient);
	} else {
		*out = d;
	}
}

void check_pair(const polymodel* pm, const polymodel_instance* pmi)
{
	Assertion(pm != nullptr && pmi != nullptr && pm->id == pmi->model_num, "pm->id == pmi->model_num");
}

const polymodel* model_of(const polymodel_instance* pmi)
{
	return pmi != nullptr ? model_get(pmi->model_num) : nullptr;
}

} // namespace

uint64 model_transform_heap_allocations()
{
	return Transform_heap_allocations.load();
}

void model_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, const polymodel* pm, int submodel_num,
                                 const matrix* objorient, const vec3d* objpos)
{
	forward_point(outpnt, mpnt, pm, nullptr, submodel_num, objorient, objpos, false, nullptr);
}

void model_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, int model_num, int submodel_num,
                                 const matrix* objorient, const vec3d* objpos)
{
	model_local_to_global_point(outpnt, mpnt, model_get(model_num), submodel_num, objorient, objpos);
}

// The submodel's origin carried up the chain adds up the rest offsets: (0, 5, 0) under a parent at
// (0, 0, 10) gives (0, 5, 10).
void model_find_submodel_offset(vec3d* outpnt, const polymodel* pm, int submodel_num)
{
	model_local_to_global_point(outpnt, &vmd_zero_vector, pm, submodel_num);
}

void model_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel*, int, const matrix* objorient)
{
	const vec3d d = *in_dir;
	if (objorient != nullptr) {
		vm_vec_unrotate(out_dir, &d, objorient);
	} else {
		*out_dir = d;
	}
}

// use_last_frame changes only the submodel poses. objorient and objpos are used as given, so for a
// world point of the last frame the caller has to pass the object's earlier pose too.
void model_instance_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, const polymodel* pm,
                                          const polymodel_instance* pmi, int submodel_num, const matrix* objorient,
                                          const vec3d* objpos, bool use_last_frame)
{
	check_pair(pm, pmi);
	forward_point(outpnt, mpnt, pm, pmi, submodel_num, objorient, objpos, use_last_frame, nullptr);
}

void model_instance_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, int model_instance_num, int submodel_num,
                                          const matrix* objorient, const vec3d* objpos, bool use_last_frame)
{
	const polymodel_instance* pmi = model_get_instance(model_instance_num);
	model_instance_local_to_global_point(outpnt, mpnt, model_of(pmi), pmi, submodel_num, objorient, objpos,
	                                     use_last_frame);
}

void model_instance_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel* pm,
                                        const polymodel_instance* pmi, int submodel_num, const matrix* objorient)
{
	check_pair(pm, pmi);
	forward_dir(out_dir, in_dir, pm, pmi, submodel_num, objorient);
}

void model_instance_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, int model_instance_num,
                                        int submodel_num, const matrix* objorient, bool use_submodel_parent)
{
	const polymodel_instance* pmi = model_get_instance(model_instance_num);
	const polymodel* pm = model_of(pmi);
	// For a direction given in the parent's frame the submodel's own turn must be left out, so the
	// walk starts at the parent. A root's parent is negative, which leaves just the object's turn.
	if (use_submodel_parent && in_model(pm, submodel_num)) {
		submodel_num = pm->submodel[submodel_num].parent;
	}
	model_instance_local_to_global_dir(out_dir, in_dir, pm, pmi, submodel_num, objorient);
}

void model_instance_local_to_global_point_dir(vec3d* outpnt, vec3d* outnorm, const vec3d* submodel_pnt,
                                              const vec3d* submodel_norm, const polymodel* pm,
                                              const polymodel_instance* pmi, int submodel_num,
                                              const matrix* objorient, const vec3d* objpos)
{
	check_pair(pm, pmi);
	// Both inputs are copied before the first output is written, so an output may be the same
	// vector as either input.
	const vec3d p = *submodel_pnt, n = *submodel_norm;
	forward_point(outpnt, &p, pm, pmi, submodel_num, objorient, objpos, false, nullptr);
	// forward_dir would accept an orientation alone; this test keeps the normal in the same frame
	// as the point when objpos is missing.
	forward_dir(outnorm, &n, pm, pmi, submodel_num, (objorient != nullptr && objpos != nullptr) ? objorient : nullptr);
}

void model_instance_local_to_global_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* submodel_pnt,
                                                 const matrix* submodel_orient, const polymodel* pm,
                                                 const polymodel_instance* pmi, int submodel_num,
                                                 const matrix* objorient, const vec3d* objpos)
{
	check_pair(pm, pmi);
	const vec3d p = *submodel_pnt;
	matrix m = *submodel_orient;
	forward_point(outpnt, &p, pm, pmi, submodel_num, objorient, objpos, false, &m);
	*outorient = m;
}

void model_instance_global_to_local_point(vec3d* outpnt, const vec3d* world_pnt, const polymodel* pm,
                                          const polymodel_instance* pmi, int submodel_num, const matrix* objorient,
                                          const vec3d* objpos, bool use_last_frame)
{
	check_pair(pm, pmi);
	chain levels(pm, pmi, submodel_num, use_last_frame);
	if (objorient != nullptr && objpos != nullptr) {
		levels.add_object(objorient, objpos);
	}
	vec3d p = *world_pnt;
	// Undoes forward_point, so the steps run from the outermost level inwards; parent links lead
	// only the other way, which is why the levels are collected first. Each step subtracts before
	// it turns back: without a turn, (0, 5, 3) with rest (0, 5, 0) and shift (0, 0, 2) gives (0,
	// 0, 1).
	for (int i = levels.size() - 1; i >= 0; --i) {
		const chain_entry& e = levels.data()[i];
		vec3d rel;
		vm_vec_sub(&rel, &p, &e.rest);
		vm_vec_sub2(&rel, &e.offset);
		vm_vec_rotate(&p, &rel, &e.orient);
	}
	*outpnt = p;
}

void model_instance_global_to_local_point(vec3d* outpnt, const vec3d* world_pnt, int model_instance_num,
                                          int submodel_num, const matrix* objorient, const vec3d* objpos,
                                          bool use_last_frame)
{
	const polymodel_instance* pmi = model_get_instance(model_instance_num);
	model_instance_global_to_local_point(outpnt, world_pnt, model_of(pmi), pmi, submodel_num, objorient, objpos,
	                                     use_last_frame);
}

void model_instance_global_to_local_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel* pm,
                                        const polymodel_instance* pmi, int submodel_num, const matrix* objorient,
                                        bool use_last_frame)
{
	check_pair(pm, pmi);
	chain levels(pm, pmi, submodel_num, use_last_frame);
	if (objorient != nullptr) {
		// The position plays no part for a direction, so zero fills the entry and an orientation
		// alone is enough.
		levels.add_object(objorient, &vmd_zero_vector);
	}
	vec3d d = *in_dir;
	for (int i = levels.size() - 1; i >= 0; --i) {
		vec3d turned;
		vm_vec_rotate(&turned, &d, &levels.data()[i].orient);
		d = turned;
	}
	*out_dir = d;
}

void model_instance_global_to_local_dir(vec3d* out_dir, const vec3d* in_dir, int model_instance_num,
                                        int submodel_num, const matrix* objorient, bool use_submodel_parent,
                                        bool use_last_frame)
{
	const polymodel_instance* pmi = model_get_instance(model_instance_num);
	const polymodel* pm = model_of(pmi);
	if (use_submodel_parent && in_model(pm, submodel_num)) {
		submodel_num = pm->submodel[submodel_num].parent;
	}
	model_instance_global_to_local_dir(out_dir, in_dir, pm, pmi, submodel_num, objorient, use_last_frame);
}

void model_instance_global_to_local_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* world_pnt,
                                                 const matrix* world_orient, const polymodel* pm,
                                                 const polymodel_instance* pmi, int submodel_num,
                                                 const matrix* objorient, const vec3d* objpos)
{
	check_pair(pm, pmi);
	chain levels(pm, pmi, submodel_num, false);
	if (objorient != nullptr && objpos != nullptr) {
		levels.add_object(objorient, objpos);
	}
	vec3d p = *world_pnt;
	matrix m = *world_orient;
	for (int i = levels.size() - 1; i >= 0; --i) {
		const chain_entry& e = levels.data()[i];
		vec3d rel;
		vm_vec_sub(&rel, &p, &e.rest);
		vm_vec_sub2(&rel, &e.offset);
		vm_vec_rotate(&p, &rel, &e.orient);
		matrix t, out;
		// The transpose of a rotation is its inverse, so this takes off the turn that
		// forward_point multiplied on.
		vm_copy_transpose(&t, &e.orient);
		vm_matrix_x_matrix(&out, &m, &t);
		m = out;
	}
	*outpnt = p;
	*outorient = m;
}

// Appends without clearing, so the caller has to empty the vector if it wants this tree alone. A
// number outside the model adds nothing, and submodels whose buffer has no model_list are passed
// over.
void model_get_submodel_tree_list(TQX_vector<int>& submodel_vector, const polymodel* pm, int mn)
{
	if (!in_model(pm, mn)) {
		return;
	}
	model_iterate_submodel_tree(pm, mn, [&](int sm, int, bool) {
		if (pm->submodel[sm].buffer.model_list) {
			submodel_vector.push_back(sm);
		}
	});
}
