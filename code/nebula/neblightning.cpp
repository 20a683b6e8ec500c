/*
 * Builds, animates and draws nebula lightning. Tables fill the bolt and storm types, and
 * nebl_set_storm picks the storm that nebl_process uses to time new strikes. nebl_bolt claims a
 * slot and grows a chain of pooled nodes by midpoint splitting; nebl_render_all then ages each
 * bolt, jitters it between strikes, draws it and returns its nodes. nebl_init must run before a
 * storm can be chosen, and nebl_level_init must link the node pool before a bolt can be generated.
 * In multiplayer the master creates the storm's bolts and sends them, and other machines build
 * theirs through nebl_bolt_received.
 */
#include "nebula/neblightning.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "debugconsole/console.h"
#include "gamesnd/gamesnd.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/render.h"
#include "math/fix.h"
#include "math/floating.h"
#include "mission/missionparse.h"
#include "network/multi.h"
#include "network/multimsgs.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "render/3d.h"
#include "sound/sound.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"
#include "weapon/emp.h"

// Bolts and storms refer to entries by index, and that index is also what goes into the lightning
// packet, so the order of entries matters across machines.
TQX_vector<bolt_type> Bolt_types;
TQX_vector<storm_type> Storm_types;
l_bolt Nebl_bolts[MAX_LIGHTNING_BOLTS];
int Num_lbolts = 0;
// Nodes now taken from the pool: raised in nebl_new, lowered in nebl_delete and zeroed when a
// level starts.
int Num_lnodes = 0;
// Points into Storm_types, so anything that grows or clears that vector must set this again. Null
// means no storm is active.
storm_type* Storm = nullptr;
// Time of the next storm strike; -1 means none has been scheduled yet.
int Nebl_stamp = -1;
float Nebl_intensity = 0.6667f;

namespace {

// A node's links[0] and links[1] are the previous and next node of its chain, and links[2] is the
// head of a branch. Membership in the free or used list runs separately through prev and next.
l_node Nebl_nodes[MAX_LIGHTNING_NODES];
// Circular sentinel lists of free and used nodes.
l_node Nebl_free_list;
l_node Nebl_used_list;

// Generation state, valid during one nebl_bolt call.
const bolt_type* Nebl_type = nullptr;
vec3d Nebl_bolt_start;
// Can differ from the strike point stored in the bolt: nebl_bolt moves this one when start and
// strike coincide.
vec3d Nebl_bolt_strike;
float Nebl_bolt_len = 0.0f;
matrix Nebl_bolt_dir;

// Drawing state, valid during one bolt's drawing.
int Nebl_flash_count = 0;
// Sum of the screen positions of visible ring corners; dividing by Nebl_flash_count gives the
// centre of the flash.
float Nebl_flash_x = 0.0f;
float Nebl_flash_y = 0.0f;
// Smallest distance found so far from the eye to a node of the bolt being drawn; it sets the
// thunder volume.
float Nebl_bang = 0.0f;

// Triangular cross-section of the bolt body, multiplied by the bolt's width.
const vec3d Nebl_ring[3] = {{{{-1.0f, 0.0f, 0.0f}}}, {{{1.0f, 0.7f, 0.0f}}}, {{{1.0f, -0.7f, 0.0f}}}};
// The same triangle at one twentieth of the size. It is used without the width, so bolt tips have
// a fixed size however thick the bolt is.
const vec3d Nebl_ring_pinched[3] = {
    {{{-0.05f, 0.0f, 0.0f}}}, {{{0.05f, 0.035f, 0.0f}}}, {{{0.05f, -0.035f, 0.0f}}}};

// Farther than any battle: a received bolt beyond it is garbage, not weather.
constexpr float MAX_RECEIVED_COORDINATE = 1.0e6f;

// One cross-section of a bolt: three corners of the body and the two edges of the flat glow strip.
// Two of these in a row bound one drawn segment.
struct l_section {
	vertex vex[3];
	vertex glow_vex[2];
};

// Shared by all batches, and each batch empties it on construction, so two batches must not be in
// use at the same time.
lightning_geometry Nebl_geometry;

// An empty list is a sentinel linked to itself, which lets append and remove work without null
// checks.
void list_init(l_node* sentinel)
{
	sentinel->next = sentinel;
	sentinel->prev = sentinel;
}

// Works for either list because only the neighbours are touched. The node must be linked in one,
// and its own prev and next stay stale until it is appended again.
void list_remove(l_node* node)
{
	node->prev->next = node->next;
	node->next->prev = node->prev;
}

void list_append(l_node* sentinel, l_node* node)
{
	node->prev = sentinel->prev;
	node->next = sentinel;
	// The old tail is reached through sentinel->prev, so this must happen before that pointer is
	// overwritten.
	sentinel->prev->next = node;
	sentinel->prev = node;
}

bool is_modular()
{
	return Parsing_modular_table;
}

// A non-negative strike count makes the strike period defined; fewer than one strike is one.
int sane_strikes(int strikes)
{
	// Callers divide the bolt lifetime by this value, so zero must not get through.
	return std::max(strikes, 1);
}

// Makes a pair usable as a random range. Clamping comes before the swap: (500, -20) becomes (500,
// 0) and then (0, 500).
void order_pair(int& lo, int& hi)
{
	lo = std::max(lo, 0);
	hi = std::max(hi, 0);
	if (lo > hi) {
		std::swap(lo, hi);
	}
}

// Skips a "+nocreate" entry to the next one or the end of its section.
void skip_entry(const char* entry_key, const char* end_key, const char* what, const char* name)
{
	if (!skip_to_start_of_string_either(entry_key, end_key)) {
		error_display(1, "Missing [%s] or [%s] after lightning %s %s", end_key, entry_key, what, name);
	}
}

void load_bolt_bitmap(const char* key, int* handle, const char* what, const char* bolt_name)
{
	if (!optional_string(key)) {
		return;
	}
	char name[MAX_FILENAME_LEN] = {};
	// The name is read before any decision not to load, so that the parser moves past it in every
	// case.
	stuff_string(name, STRING_TYPE_NAME, static_cast<int>(sizeof(name)));
	// The handle keeps its earlier value here, so "none" in a modular table does not remove a
	// bitmap set by a previous table.
	if (stricmp(name, "none") == 0 || stricmp(name, "<none>") == 0 || Quim_running) {
		return;
	}
	*handle = bm_load(name);
	if (*handle < 0) {
		error_display(0, "Unable to load %s %s for bolt %s.", what, name, bolt_name);
	}
}

// Adds new bolt types or changes existing ones in place. A key that is absent leaves its field
// alone, so a modular table can override single values. The keys are optional but are tested once
// each in this sequence, so a table must list them in the same order.
void parse_bolt_section()
{
	required_string("#Bolts begin");
	while (required_string_either("#Bolts end", "$Bolt:") == 1) {
		char name[32] = {};
		stuff_string(name, STRING_TYPE_NAME, static_cast<int>(sizeof(name)));
		bool no_create = false;
		if (optional_string("+nocreate")) {
			if (!is_modular()) {
				error_display(0, "+nocreate flag used for lightning bolt in non-modular table\n");
			} else {
				no_create = true;
			}
		}
		// This lookup ignores case, so a name that differs only in case changes the existing
		// entry.
		const int existing = get_bolt_type_by_name(name);
		bolt_type* bolt = nullptr;
		if (existing >= 0) {
			if (!is_modular()) {
				error_display(0, "Error:  Lightning Bolt %s already exists.  All bolt names must be unique.", name);
			}
			bolt = &Bolt_types[static_cast<size_t>(existing)];
		} else if (no_create) {
			skip_entry("$Bolt:", "#Bolts end", "bolt", name);
			continue;
		} else {
			// Growing the vector may move its entries, so the pointer is taken afterwards and not
			// kept beyond this pass of the loop.
			Bolt_types.emplace_back();
			bolt = &Bolt_types.back();
			strcpy_s(bolt->name, name);
		}

		if (optional_string("+b_scale:")) {
			stuff_float(&bolt->b_scale);
		}
		if (optional_string("+b_shrink:")) {
			stuff_float(&bolt->b_shrink);
		}
		if (optional_string("+b_poly_pct:")) {
			stuff_float(&bolt->b_poly_pct);
		}
		if (optional_string("+b_rand:")) {
			stuff_float(&bolt->b_rand);
		}
		if (optional_string("+b_add:")) {
			stuff_float(&bolt->b_add);
		}
		if (optional_string("+b_strikes:")) {
			int strikes = 0;
			stuff_int(&strikes);
			if (strikes < 1) {
				error_display(0, "Bolt %s needs at least one strike (got %d); using 1.", bolt->name, strikes);
			}
			bolt->num_strikes = sane_strikes(strikes);
		}
		if (optional_string("+b_lifetime:")) {
			stuff_int(&bolt->lifetime);
		}
		if (optional_string("+b_noise:")) {
			stuff_float(&bolt->noise);
		}
		if (optional_string("+b_emp:")) {
			stuff_float(&bolt->emp_intensity);
			stuff_float(&bolt->emp_time);
		}
		load_bolt_bitmap("+b_texture:", &bolt->texture, "texture", bolt->name);
		load_bolt_bitmap("+b_glow:", &bolt->glow, "glow", bolt->name);
		if (optional_string("+b_bright:")) {
			stuff_float(&bolt->b_bright);
		}
	}
}

void parse_storm_section()
{
	required_string("#Storms begin");
	while (required_string_either("#Storms end", "$Storm:") == 1) {
		char name[32] = {};
		stuff_string(name, STRING_TYPE_NAME, static_cast<int>(sizeof(name)));
		bool no_create = false;
		if (optional_string("+nocreate")) {
			if (!is_modular()) {
				error_display(0, "+nocreate flag used for lightning storm in non-modular table\n");
			} else {
				no_create = true;
			}
		}
		int existing = -1;
		for (size_t i = 0; i < Storm_types.size(); ++i) {
			if (stricmp(Storm_types[i].name, name) == 0) {
				existing = static_cast<int>(i);
			}
		}
		storm_type* storm = nullptr;
		if (existing >= 0) {
			if (!is_modular()) {
				error_display(0, "Error:  Lightning Storm %s already exists.  All bolt names must be unique.", name);
			}
			storm = &Storm_types[static_cast<size_t>(existing)];
		} else if (no_create) {
			skip_entry("$Storm:", "#Storms end", "storm", name);
			continue;
		} else {
			Storm_types.emplace_back();
			storm = &Storm_types.back();
			strcpy_s(storm->name, name);
		}

		// Without this flag the bolts listed below are appended to those an earlier table gave the
		// storm; with it a modular table starts a new list.
		if (optional_string("+Clear bolts")) {
			if (is_modular()) {
				mprintf(("Got argument to clear the bolts list for storm %s", storm->name));
				std::fill(std::begin(storm->bolt_types), std::end(storm->bolt_types), -1);
				storm->num_bolt_types = 0;
			} else {
				error_display(0, "Got argument to clear bolts list for storm %s in non-modular table. Ignoring!",
				              storm->name);
			}
		}
		while (optional_string("+bolt:")) {
			char bolt[32] = {};
			// Read before the limit is checked, so that a surplus entry is consumed and the loop
			// can go on to the next one.
			stuff_string(bolt, STRING_TYPE_NAME, static_cast<int>(sizeof(bolt)));
			if (storm->num_bolt_types >= MAX_BOLT_TYPES_PER_STORM) {
				error_display(0, "Storm %s already has %i bolts. Ignoring bolt %s!", storm->name,
				              MAX_BOLT_TYPES_PER_STORM, bolt);
				continue;
			}
			strcpy_s(storm->bolt_types_n[storm->num_bolt_types], bolt);
			++storm->num_bolt_types;
		}
		if (storm->num_bolt_types == 0) {
			error_display(0, "Storm %s has no bolts defined!", storm->name);
		}
		if (optional_string("+flavor:")) {
			stuff_float(&storm->flavor.xyz.x);
			stuff_float(&storm->flavor.xyz.y);
			stuff_float(&storm->flavor.xyz.z);
		}
		if (optional_string("+random_freq:")) {
			stuff_int(&storm->min);
			stuff_int(&storm->max);
			order_pair(storm->min, storm->max);
		}
		if (optional_string("+random_count:")) {
			stuff_int(&storm->min_count);
			stuff_int(&storm->max_count);
			order_pair(storm->min_count, storm->max_count);
		}
	}
}

// Turns the bolt names of each storm into indices. It runs after all tables are read, so a storm
// may name a bolt from a later file. Names are matched with case here.
void verify_storm_bolts()
{
	for (storm_type& storm : Storm_types) {
		int found = 0;
		for (int i = 0; i < storm.num_bolt_types; ++i) {
			const int idx = nebl_get_bolt_index(storm.bolt_types_n[i]);
			if (idx < 0) {
				Warning(LOCATION, "Unknown bolt %s defined in storm %s. Skipping!", storm.bolt_types_n[i], storm.name);
				continue;
			}
			// Known bolts are packed to the front; found never passes i, so no entry is skipped
			// over. Names A, unknown, C give the indices of A and C, then -1. The name array is
			// not packed, so the two arrays may no longer line up.
			storm.bolt_types[found++] = idx;
		}
		for (int i = found; i < MAX_BOLT_TYPES_PER_STORM; ++i) {
			storm.bolt_types[i] = -1;
		}
		storm.num_bolt_types = found;
		if (found == 0) {
			Error(LOCATION, "Storm %s has no bolts defined!", storm.name);
		}
	}
}

bool zero_vector(const vec3d& v)
{
	return std::fabs(v.xyz.x) < FLT_EPSILON && std::fabs(v.xyz.y) < FLT_EPSILON && std::fabs(v.xyz.z) < FLT_EPSILON;
}

bool multiplayer_master()
{
	return (Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER);
}

// ---- Generation ---------------------------------------------------------------------------------

// Builds the chain from left to right into out_left .. out_right; on failure nothing stays taken.
bool nebl_gen(const vec3d* left, const vec3d* right, int depth, int max_depth, bool child, l_node** out_left,
              l_node** out_right)
{
	const float len = vm_vec_dist(left, right);
	// The main chain starts at depth 0 with a limit of 4, so it splits at depths 0 to 4 and ends
	// in at most 32 segments with 33 nodes. Segments shorter than 0.3 stop earlier.
	if (len < 0.3f || depth > max_depth) {
		l_node* l = nebl_new();
		if (l == nullptr) {
			return false;
		}
		// Each leaf makes both of its end nodes, so neighbouring leaves briefly hold two nodes for
		// the same point until the caller merges them.
		l_node* r = nebl_new();
		if (r == nullptr) {
			nebl_delete(l);
			return false;
		}
		l->pos = *left;
		r->pos = *right;
		l->links[1] = r;
		r->links[0] = l;
		*out_left = l;
		*out_right = r;
		return true;
	}

	vec3d mid;
	vm_vec_avg(&mid, left, right);

	l_node* branch = nullptr;
	// The chance of a branch is tested at each split of the main chain; chains built as a child
	// skip it, which limits branching to one level.
	if (!child && frand() <= Nebl_type->b_rand) {
		vec3d p;
		// Picks a point on the disc around the strike point, at right angles to the bolt. With a
		// length of 400 and b_scale 0.5 the disc has a radius of 200.
		vm_vec_random_in_circle(&p, &Nebl_bolt_strike, &Nebl_bolt_dir, Nebl_bolt_len * Nebl_type->b_scale, false);
		vec3d to_p;
		vm_vec_sub(&to_p, &p, &mid);
		vec3d end;
		// b_shrink is the part of the way from the split point to the picked point that the branch
		// covers: 0.5 stops halfway.
		vm_vec_scale_add(&end, &mid, &to_p, Nebl_type->b_shrink);
		l_node* branch_end = nullptr;
		// A limit of 2 gives a branch at most 8 segments and 9 nodes. It starts at the midpoint
		// before that is displaced below, and nebl_render draws a section across the gap.
		if (!nebl_gen(&mid, &end, 0, 2, true, &branch, &branch_end)) {
			return false;
		}
	}

	// Each axis moves by up to 15 percent of the segment length either way, so a segment of 100
	// shifts by at most 15. Deeper segments are shorter, which makes the detail finer at each
	// level.
	mid.xyz.x += (frand() - 0.5f) * len * 0.3f;
	mid.xyz.y += (frand() - 0.5f) * len * 0.3f;
	mid.xyz.z += (frand() - 0.5f) * len * 0.3f;

	// The halves come back as two chains, A to M and M' to B, where M and M' lie at the same
	// point. Dropping M' and linking M to its successor gives one chain from A to B.
	l_node *ll = nullptr, *lr = nullptr, *rl = nullptr, *rr = nullptr;
	if (!nebl_gen(left, &mid, depth + 1, max_depth, child, &ll, &lr)) {
		nebl_release(branch);
		return false;
	}
	if (!nebl_gen(&mid, right, depth + 1, max_depth, child, &rl, &rr)) {
		nebl_release(branch);
		nebl_release(ll);
		return false;
	}

	// rl duplicates mid: lr takes over its place in the chain.
	lr->links[1] = rl->links[1];
	// The successor must point back to lr before rl returns to the pool, where it can be handed
	// out again.
	if (rl->links[1] != nullptr) {
		rl->links[1]->links[0] = lr;
	}
	if (rl->links[2] != nullptr) {
		// A branch can only hang on rl when the right half is a child chain, which never branches.
		nebl_release(rl->links[2]);
	}
	nebl_delete(rl);
	if (branch != nullptr) {
		if (lr->links[2] != nullptr) {
			nebl_release(lr->links[2]);
		}
		lr->links[2] = branch;
	}
	*out_left = ll;
	*out_right = rr;
	return true;
}

// Shifts the chain for the next strike. Each node moves across the bolt's direction by a random
// distance of up to noise times the bolt length: 200 long with noise 0.03 gives at most 6. Moves
// add up over the strikes. The walk follows links[1], so the nodes of branches stay where they
// are.
void nebl_jitter(l_bolt* b)
{
	const bolt_type& type = Bolt_types[b->type];
	const float len = vm_vec_dist(&b->start, &b->strike);
	vec3d dir;
	vm_vec_normalized_dir(&dir, &b->strike, &b->start);
	matrix m;
	vm_vector_2_matrix_norm(&m, &dir);
	for (l_node* node = b->head; node != nullptr; node = node->links[1]) {
		vec3d moved;
		vm_vec_random_in_circle(&moved, &node->pos, &m, frand_range(0.0f, len * type.noise), true);
		node->pos = moved;
	}
}

// ---- Drawing ------------------------------------------------------------------------------------

void nebl_calc_facing_pts_smart(vec3d* top, vec3d* bot, const vec3d* fvec, const vec3d* pos, float w, float z_add)
{
	// The strip runs along fvec and is widened at right angles to both fvec and the line to the
	// eye, which turns its flat side to the viewer. Both edges then move z_add towards the eye.
	vec3d to_eye;
	vm_vec_normalized_dir(&to_eye, &Eye_position, pos);
	vec3d right;
	vm_vec_cross(&right, fvec, &to_eye);
	// Looking straight along the bolt makes the cross product nearly zero, which a plain normalize
	// could not handle.
	vm_vec_normalize_safe(&right);
	vm_vec_scale_add(top, pos, &right, w * 0.5f);
	vm_vec_scale_add(bot, pos, &right, -w * 0.5f);
	vm_vec_scale_add2(top, &to_eye, z_add);
	vm_vec_scale_add2(bot, &to_eye, z_add);
}

void generate_ring(const bolt_type& type, float width, const vec3d* at, const matrix& m, const vec3d& fvec,
                   bool pinch, l_section* out)
{
	for (int i = 0; i < 3; ++i) {
		vec3d offset;
		if (pinch) {
			offset = Nebl_ring_pinched[i];
		} else {
			vm_vec_copy_scale(&offset, &Nebl_ring[i], width);
		}
		vec3d rotated;
		vm_vec_rotate(&rotated, &offset, &m);
		vertex& v = out->vex[i];
		v = vertex{};
		vec3d corner;
		vm_vec_add(&corner, at, &rotated);
		// Rotation and projection serve the flash position; the drawn geometry uses world
		// coordinates.
		g3_rotate_vertex(&v, &corner);
		g3_project_vertex(&v);
		// A corner with no clip codes is in view, and such corners alone count towards the flash
		// centre.
		if (v.codes == 0) {
			Nebl_flash_x += v.screen.x;
			Nebl_flash_y += v.screen.y;
			++Nebl_flash_count;
		}
		// The world position is what the geometry is built from.
		v.world = corner;
	}
	vec3d top, bot;
	// The glow is 6 widths across, 3 to each side, or a fixed 0.5 at a pinched tip.
	nebl_calc_facing_pts_smart(&top, &bot, &fvec, at, pinch ? 0.5f : 6.0f * width, type.b_add);
	out->glow_vex[0] = vertex{};
	out->glow_vex[1] = vertex{};
	out->glow_vex[0].world = top;
	out->glow_vex[1].world = bot;
}

// Computes the ring at a, the ring at b, or both, all facing along a to b. A null output skips
// that ring, while the distance for the thunder is updated in either case.
void nebl_generate_section(const bolt_type& type, float width, const l_node* a, const l_node* b, l_section* c,
                           l_section* cap, bool pinch_a, bool pinch_b)
{
	vec3d fvec;
	vm_vec_normalized_dir(&fvec, &b->pos, &a->pos);
	matrix m;
	vm_vector_2_matrix_norm(&m, &fvec);
	Nebl_bang = std::min(Nebl_bang, vm_vec_dist(&Eye_position, &a->pos));
	if (c != nullptr) {
		generate_ring(type, width, &a->pos, m, fvec, pinch_a, c);
	}
	if (cap != nullptr) {
		generate_ring(type, width, &b->pos, m, fvec, pinch_b, cap);
	}
}

void nebl_append_quad(TQX_vector<lightning_vertex>& list, const vertex* p[4], const float uv[4][2])
{
	// Splits the quad into the triangles 0-1-2 and 0-2-3, so each quad adds six vertices.
	const int order[6] = {0, 1, 2, 0, 2, 3};
	for (const int k : order) {
		list.push_back({p[k]->world, uv[k][0], uv[k][1]});
	}
}

// Joins two cross-sections with three body quads and one glow quad: 18 and 6 vertices. Body and
// glow are filled together, so draw can judge by the body list alone.
void nebl_queue_section(lightning_render_batch& batch, const l_section* a, const l_section* b)
{
	for (int i = 0; i < 3; ++i) {
		const int j = (i + 1) % 3;
		const vertex* p[4] = {&a->vex[i], &a->vex[j], &b->vex[j], &b->vex[i]};
		const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
		nebl_append_quad(batch.geometry.body, p, uv);
	}
	const vertex* g[4] = {&a->glow_vex[0], &a->glow_vex[1], &b->glow_vex[1], &b->glow_vex[0]};
	const float guv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
	nebl_append_quad(batch.geometry.glow, g, guv);
	// Without additive blending for both materials, each section is submitted at once, body before
	// glow, instead of being collected for the whole bolt.
	if (!batch.batch_by_bolt) {
		batch.draw();
	}
}

void nebl_render(const bolt_type& type, const l_node* node, float width, lightning_render_batch& batch,
                 const l_section* prev)
{
	// Iterative along the chain; recursion only into branches, which never branch again.
	l_section current;
	while (node != nullptr) {
		const l_node* next = node->links[1];
		if (next == nullptr) {
			return;
		}
		// Reusing the previous ring makes neighbouring segments share their corners, so the body
		// has no gaps at bends. The first ring of the main chain has no predecessor and is
		// pinched.
		if (prev != nullptr) {
			current = *prev;
		} else {
			nebl_generate_section(type, width, node, next, &current, nullptr, true, false);
		}

		// The first branch section spans from this node to the branch's own head. Its end ring is
		// then handed on as the start of the branch, drawn at half the width.
		if (const l_node* c = node->links[2]) {
			const float child_width = width / 2.0f;
			l_section branch_start, branch_cap;
			nebl_generate_section(type, child_width, node, c, &branch_start, &branch_cap, false,
			                      c->links[1] == nullptr);
			nebl_queue_section(batch, &branch_start, &branch_cap);
			if (c->links[1] != nullptr) {
				nebl_render(type, c, child_width, batch, &branch_cap);
			}
		}

		// With another node beyond next, the ring at next faces along the following segment and is
		// carried over. Otherwise next is the tip and gets a pinched cap.
		if (const l_node* after = next->links[1]) {
			l_section at_next;
			nebl_generate_section(type, width, next, after, &at_next, nullptr, false, false);
			nebl_queue_section(batch, &current, &at_next);
			current = at_next;
			prev = &current;
			node = next;
			continue;
		}
		l_section cap;
		nebl_generate_section(type, width, node, next, nullptr, &cap, false, true);
		nebl_queue_section(batch, &current, &cap);
		return;
	}
}

void release_slot(l_bolt& b)
{
	nebl_release(b.head);
	b.head = nullptr;
	b.used = 0;
}

vertex_layout& lightning_layout()
{
	static vertex_layout layout = [] {
		vertex_layout l;
		l.add_vertex_component(vertex_format_data::POSITION3, sizeof(lightning_vertex), 0);
		// The texture coordinates follow three 4-byte position floats, hence offset 12. These
		// offsets must agree with lightning_vertex.
		l.add_vertex_component(vertex_format_data::TEX_COORD2, sizeof(lightning_vertex), 12);
		return l;
	}();
	return layout;
}

} // namespace

// ---- Node pool ----------------------------------------------------------------------------------

l_node* nebl_new()
{
	// Before the first level init the lists are not linked yet: no nodes to hand out.
	if (Nebl_free_list.next == nullptr) {
		return nullptr;
	}
	// A refusal here makes nebl_gen undo its partial chain, so an exhausted pool costs a whole
	// bolt rather than leaving half of one.
	if (Num_lnodes >= MAX_LIGHTNING_NODES || Nebl_free_list.next == &Nebl_free_list) {
		nprintf(("lightning", "Out of lightning nodes!\n"));
		return nullptr;
	}
	l_node* node = Nebl_free_list.next;
	list_remove(node);
	list_append(&Nebl_used_list, node);
	// A recycled node still carries the links of its last chain, as nebl_delete does not clear
	// them.
	node->links[0] = node->links[1] = node->links[2] = nullptr;
	++Num_lnodes;
	return node;
}

void nebl_delete(l_node* node)
{
	list_remove(node);
	list_append(&Nebl_free_list, node);
	--Num_lnodes;
}

// Frees from the given node to the end of its chain, including branches, so pass the head to free
// it all. Null does nothing, which nebl_gen relies on when a split has no branch.
void nebl_release(l_node* node)
{
	// Along the chain iteratively; branches are short and never branch.
	while (node != nullptr) {
		// Read before the node goes back to the pool.
		l_node* next = node->links[1];
		if (node->links[2] != nullptr) {
			nebl_release(node->links[2]);
		}
		nebl_delete(node);
		node = next;
	}
}

// ---- Tables and levels --------------------------------------------------------------------------

void parse_lightning_table(const char* filename)
{
	// A parse error ends this file alone; entries read before it are kept.
	try {
		read_file_text(filename, CF_TYPE_TABLES);
		reset_parse();
		parse_bolt_section();
		parse_storm_section();
	} catch (const parse::ParseException& e) {
		mprintf(("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what()));
	}
}

void nebl_init()
{
	Bolt_types.clear();
	Storm_types.clear();
	// Clearing the vector leaves any pointer into it dangling.
	Storm = nullptr;
	if (cf_exists_full("lightning.tbl", CF_TYPE_TABLES)) {
		parse_lightning_table("lightning.tbl");
	}
	parse_modular_table("*-ltng.tbm", parse_lightning_table, CF_TYPE_TABLES, CF_SORT_REVERSE);
	verify_storm_bolts();
}

// Resets bolts, node pool and storm but keeps the tables. The bolts are overwritten without
// releasing their nodes, because the whole pool is relinked below. A storm must be set after this
// call, not before.
void nebl_level_init()
{
	for (l_bolt& b : Nebl_bolts) {
		b = l_bolt{};
	}
	Num_lbolts = 0;
	Num_lnodes = 0;
	list_init(&Nebl_free_list);
	list_init(&Nebl_used_list);
	for (l_node& node : Nebl_nodes) {
		// Resetting also wipes prev and next, so it has to come before the append.
		node = l_node{};
		list_append(&Nebl_free_list, &node);
	}
	Nebl_stamp = -1;
	Storm = nullptr;
}

// A null or unknown name switches the storm off.
void nebl_set_storm(const char* name)
{
	const int idx = nebl_get_storm_index(name);
	Storm = idx < 0 ? nullptr : &Storm_types[static_cast<size_t>(idx)];
}

int nebl_get_storm_index(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Storm_types.size(); ++i) {
		if (std::strcmp(Storm_types[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int nebl_get_bolt_index(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Bolt_types.size(); ++i) {
		if (std::strcmp(Bolt_types[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

// Ignores case, unlike nebl_get_bolt_index; table parsing uses it to find entries to change.
int get_bolt_type_by_name(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Bolt_types.size(); ++i) {
		if (stricmp(Bolt_types[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void nebl_page_in()
{
	if (!The_mission.flags[Mission::Mission_Flags::Fullneb]) {
		return;
	}
	for (const bolt_type& b : Bolt_types) {
		if (b.texture >= 0) {
			bm_page_in_texture(b.texture);
		}
		if (b.glow >= 0) {
			bm_page_in_texture(b.glow);
		}
	}
}

// ---- Storms and bolts ---------------------------------------------------------------------------

void nebl_process()
{
	if (!The_mission.flags[Mission::Mission_Flags::Fullneb]) {
		return;
	}
	// Other machines in a multiplayer game wait for the master's packets instead of making up
	// their own bolts.
	if ((Game_mode & GM_MULTIPLAYER) && !multiplayer_master()) {
		return;
	}
	if (Is_standalone || Storm == nullptr || Missiontime < i2f(3)) {
		return;
	}
	if (Nebl_stamp == -1) {
		Nebl_stamp = timestamp(util::Random::next(Storm->min, Storm->max));
		return;
	}
	if (!timestamp_elapsed(Nebl_stamp)) {
		return;
	}
	const int count = util::Random::next(Storm->min_count, Storm->max_count);
	// The check on num_bolt_types keeps the random pick below from getting the range 0 to -1.
	for (int i = 0; i < count && Storm->num_bolt_types > 0; ++i) {
		vec3d start, strike;
		// Points are drawn again until the start lies within 200 units of the eye.
		do {
			vm_vec_random_in_sphere(&start, &Eye_position, 800.0f, false);
		} while (vm_vec_dist(&start, &Eye_position) > 200.0f);
		do {
			vm_vec_random_in_sphere(&strike, &Eye_position, 800.0f, false);
		} while (vm_vec_dist(&strike, &Eye_position) > 200.0f && vm_vec_dist(&strike, &start) > 200.0f);

		// Bends the strike direction towards the storm's flavor, or half the time its opposite.
		// The size of the flavor is the strength, with 1000 as a full turn: (300, 400, 0) has size
		// 500 and turns the direction halfway. The distance from start to strike is kept.
		if (!zero_vector(Storm->flavor)) {
			vec3d d;
			vm_vec_sub(&d, &strike, &start);
			const float len = vm_vec_mag(&d);
			vm_vec_normalize_safe(&d);
			vec3d f = Storm->flavor;
			if (frand() < 0.5f) {
				vm_vec_scale(&f, -1.0f);
			}
			const float strength = std::min(vm_vec_mag(&f), 1000.0f);
			vm_vec_normalize_safe(&f);
			vec3d turned;
			vm_vec_interp_constant(&turned, &d, &f, strength / 1000.0f);
			vm_vec_scale_add(&strike, &start, &turned, len);
		}
		const int pick = Storm->bolt_types[util::Random::next(0, Storm->num_bolt_types - 1)];
		if (pick >= 0) {
			nebl_bolt(static_cast<size_t>(pick), &start, &strike, true);
		}
	}
	Nebl_stamp = timestamp(util::Random::next(Storm->min, Storm->max));
}

// Returns false when no slot is free, the type is out of range or the node pool runs out.
bool nebl_bolt(size_t type, const vec3d* start, const vec3d* strike, bool play_sound)
{
	l_bolt* slot = nullptr;
	for (l_bolt& b : Nebl_bolts) {
		if (!b.used) {
			slot = &b;
			break;
		}
	}
	if (slot == nullptr || type >= Bolt_types.size()) {
		return false;
	}
	const bolt_type& bt = Bolt_types[type];
	const int strikes = sane_strikes(bt.num_strikes);

	*slot = l_bolt{};
	slot->start = *start;
	slot->strike = *strike;
	slot->strikes_left = strikes;
	slot->delay = -1;
	slot->type = type;
	slot->first_frame = 1;
	// The strikes share the lifetime in whole units: 250 over 3 strikes gives 83 each.
	slot->bolt_life = timestamp(bt.lifetime / strikes);
	slot->play_sound = play_sound;

	Nebl_bolt_start = *start;
	Nebl_bolt_strike = *strike;
	// Coinciding points would give no direction and no length to build from, so generation uses a
	// strike point moved 150 along z. The slot and the packet keep the original points.
	if (vm_vec_same(start, strike)) {
		Nebl_bolt_strike.xyz.z += 150.0f;
	}
	Nebl_bolt_len = vm_vec_dist(&Nebl_bolt_start, &Nebl_bolt_strike);
	vec3d half;
	vm_vec_sub(&half, strike, start);
	vm_vec_scale_add(&slot->midpoint, start, &half, 0.5f);
	vec3d dir;
	vm_vec_normalized_dir(&dir, &Nebl_bolt_strike, &Nebl_bolt_start);
	vm_vector_2_matrix_norm(&Nebl_bolt_dir, &dir);
	Nebl_type = &bt;

	l_node* tail = nullptr;
	if (!nebl_gen(&Nebl_bolt_start, &Nebl_bolt_strike, 0, 4, false, &slot->head, &tail)) {
		slot->head = nullptr;
		return false;
	}
	++Num_lbolts;
	// Set once the nodes exist, so nebl_render_all does not pick up a bolt whose generation
	// failed.
	slot->used = 1;
	// Thickness grows with length: b_poly_pct 0.005 on a bolt of 400 gives a width of 2.
	slot->width = bt.b_poly_pct * Nebl_bolt_len;
	if (multiplayer_master()) {
		send_lightning_packet(static_cast<int>(type), start, strike);
	}
	return true;
}

// Accepts a bolt only if it comes from the master and this machine is not the master itself.
// Coordinates must be finite and within the limit; the upper bound of the type is left to
// nebl_bolt.
bool nebl_bolt_received(const net_player* sender, int type, const vec3d* start, const vec3d* strike)
{
	if (sender == nullptr || !(sender->flags & NETINFO_FLAG_AM_MASTER) || multiplayer_master()) {
		return false;
	}
	for (const vec3d* p : {start, strike}) {
		for (const float c : p->a1d) {
			if (!std::isfinite(c) || std::fabs(c) > MAX_RECEIVED_COORDINATE) {
				return false;
			}
		}
	}
	// Must be tested while still signed, since the cast would turn -1 into a huge index.
	if (type < 0) {
		return false;
	}
	return nebl_bolt(static_cast<size_t>(type), start, strike, true);
}

// ---- Drawing ------------------------------------------------------------------------------------

lightning_render_batch::lightning_render_batch(lightning_geometry& geom, const bolt_type& type, float body_alpha,
                                               float glow_alpha)
    : geometry(geom)
{
	geometry.body.clear();
	geometry.glow.clear();
	material_set_unlit_emissive(&body_material, type.texture, body_alpha, 2.0f);
	material_set_unlit_emissive(&glow_material, type.glow, glow_alpha, 2.0f);
	// Additive blending gives the same sum in any order, so a whole bolt can go out in one body
	// call and one glow call.
	batch_by_bolt = body_material.get_blend_mode() == ALPHA_BLEND_ADDITIVE &&
	                glow_material.get_blend_mode() == ALPHA_BLEND_ADDITIVE;
}

void lightning_render_batch::draw()
{
	if (geometry.body.empty()) {
		return;
	}
	vertex_layout& layout = lightning_layout();
	gr_render_primitives_immediate(&body_material, PRIM_TYPE_TRIS, &layout, static_cast<int>(geometry.body.size()),
	                               geometry.body.data(), geometry.body.size() * sizeof(lightning_vertex));
	gr_render_primitives_immediate(&glow_material, PRIM_TYPE_TRIS, &layout, static_cast<int>(geometry.glow.size()),
	                               geometry.glow.data(), geometry.glow.size() * sizeof(lightning_vertex));
	// Emptied so that section-by-section drawing does not submit the same triangles again.
	geometry.body.clear();
	geometry.glow.clear();
}

void nebl_render_all()
{
	const graphics::DebugScope scope("Nebula render all");
	for (l_bolt& b : Nebl_bolts) {
		if (!b.used) {
			continue;
		}
		if (b.head == nullptr) {
			mprintf(("Internal error: a lightning bolt without nodes is in use.\n"));
			b.used = 0;
			continue;
		}
		if (b.type >= Bolt_types.size()) {
			release_slot(b);
			--Num_lbolts;
			continue;
		}
		if (b.delay != -1) {
			if (!timestamp_elapsed(b.delay)) {
				continue;
			}
			b.delay = -1;
		}
		const bolt_type& type = Bolt_types[b.type];
		const int strikes = sane_strikes(type.num_strikes);
		// When a strike's time is up the bolt either starts its next strike with a jittered shape
		// or gives back its nodes and slot. Nothing is drawn for it in this frame.
		if (b.bolt_life < 0 || timestamp_elapsed(b.bolt_life)) {
			if (b.strikes_left > 1) {
				b.bolt_life = timestamp(type.lifetime / strikes);
				// Gives each strike its own screen flash.
				b.first_frame = 1;
				--b.strikes_left;
				nebl_jitter(&b);
			} else {
				release_slot(b);
				--Num_lbolts;
				nprintf(("lightning", "Released bolt. %d used nodes!\n", Num_lnodes));
			}
			continue;
		}

		// A headless server keeps the strikes going but draws nothing.
		if (gr_screen.mode == GraphicsAPI::Stub) {
			b.first_frame = 0;
			continue;
		}
		// New random alphas for each frame make the bolt flicker.
		const float body_alpha = frand();
		const float glow_alpha = frand();
		Nebl_flash_count = 0;
		Nebl_flash_x = Nebl_flash_y = 0.0f;
		// Starts far above any real distance so that the first section replaces it.
		Nebl_bang = 10000000.0f;
		lightning_render_batch batch(Nebl_geometry, type, body_alpha, glow_alpha);
		nebl_render(type, b.head, b.width, batch, nullptr);
		// Submits what was collected for the bolt; after section-by-section drawing the lists are
		// empty and this does nothing.
		batch.draw();

		if (!b.first_frame) {
			continue;
		}
		b.first_frame = 0;
		// With no corner in view there is no centre to compute, and the division below would be by
		// zero.
		if (Nebl_flash_count <= 0) {
			continue;
		}
		const float x = Nebl_flash_x / static_cast<float>(Nebl_flash_count);
		const float y = Nebl_flash_y / static_cast<float>(Nebl_flash_count);
		const float cx = static_cast<float>(gr_screen.max_w) / 2.0f;
		const float cy = static_cast<float>(gr_screen.max_h) / 2.0f;
		const float d = std::hypot(x - cx, y - cy);
		// The flash fades with distance from the screen centre. On a screen 1024 wide, a centre
		// 128 pixels off gives 1 - 128/512, or 0.75 times b_bright; from 512 pixels on there is
		// none.
		if (cx > 0.0f && d / cx < 1.0f) {
			const float f = (1.0f - d / cx) * type.b_bright;
			game_flash(f, f, f);
		}
		// Thunder and EMP belong to the first strike; later ones just flash.
		if (b.strikes_left != strikes) {
			continue;
		}
		if (b.play_sound) {
			// Full volume below 40 units and silent beyond 400; in between, a distance of 100
			// gives 0.75.
			const float vol = Nebl_bang < 40.0f ? 1.0f : Nebl_bang > 400.0f ? 0.0f : 1.0f - Nebl_bang / 400.0f;
			const gamesnd_id snd = frand() < 0.5f ? gamesnd_of(GameSounds::LIGHTNING_2)
			                                      : gamesnd_of(GameSounds::LIGHTNING_1);
			if (gamesnd_game_sound_valid(snd)) {
				snd_play(gamesnd_get_game_sound(snd), 0.0f, vol, 2);
			}
		}
		if (type.emp_intensity > 0.0f) {
			// The EMP is centred halfway along the bolt and its outer radius is the bolt's full
			// length.
			emp_apply(&b.midpoint, 0.0f, vm_vec_dist(&b.start, &b.strike), type.emp_intensity, type.emp_time, false);
		}
	}
}

// ---- Console ------------------------------------------------------------------------------------

namespace {

// The console commands edit the first bolt type directly. Changes to shape apply to bolts
// generated later, while brightness and glow offset show on bolts already in flight.
bolt_type* debug_bolt()
{
	if (Bolt_types.empty()) {
		dc_printf("No lightning bolt types are defined.\n");
		return nullptr;
	}
	return &Bolt_types[0];
}

} // namespace

DCF(b_scale, "Sets the scale factor for debug nebula bolts")
{
	if (bolt_type* b = debug_bolt()) {
		dc_stuff_float(&b->b_scale);
	}
}
DCF(b_rand, "Sets the randomness factor for debug nebula bolts")
{
	if (bolt_type* b = debug_bolt()) {
		dc_stuff_float(&b->b_rand);
	}
}
DCF(b_shrink, "Sets the shrink factor for debug nebula bolts")
{
	if (bolt_type* b = debug_bolt()) {
		dc_stuff_float(&b->b_shrink);
	}
}
DCF(b_poly_pct, "Sets b_poly_pct")
{
	if (bolt_type* b = debug_bolt()) {
		dc_stuff_float(&b->b_poly_pct);
	}
}
DCF(b_add, "Sets b_add")
{
	if (bolt_type* b = debug_bolt()) {
		dc_stuff_float(&b->b_add);
	}
}
DCF(b_strikes, "Sets num_strikes")
{
	if (bolt_type* b = debug_bolt()) {
		int strikes = 1;
		dc_stuff_int(&strikes);
		// Clamped as in the table parser, because the lifetime is divided by this count.
		b->num_strikes = sane_strikes(strikes);
	}
}
DCF(b_noise, "Sets noise factor")
{
	if (bolt_type* b = debug_bolt()) {
		dc_stuff_float(&b->noise);
	}
}
DCF(b_bright, "Sets brightness factor")
{
	if (bolt_type* b = debug_bolt()) {
		dc_stuff_float(&b->b_bright);
	}
}
DCF(b_lifetime, "Sets lifetime duration")
{
	if (bolt_type* b = debug_bolt()) {
		dc_stuff_int(&b->lifetime);
	}
}
DCF(b_list, "Displays status of debug lightning commands")
{
	const bolt_type* b = debug_bolt();
	if (b == nullptr) {
		return;
	}
	dc_printf("Debug lightning bolt settings :\n");
	dc_printf("b_scale : %f\n", b->b_scale);
	dc_printf("b_rand : %f\n", b->b_rand);
	dc_printf("b_shrink : %f\n", b->b_shrink);
	dc_printf("b_poly_pct : %f\n", b->b_poly_pct);
	dc_printf("b_add : %f\n", b->b_add);
	dc_printf("b_strikes : %d\n", b->num_strikes);
	dc_printf("b_noise : %f\n", b->noise);
	dc_printf("b_bright : %f\n", b->b_bright);
	dc_printf("b_lifetime : %d\n", b->lifetime);
}
DCF(lightning_intensity, "Sets lightning intensity between 0.0 and 1.0 (Default is 0.6667)")
{
	float value = 0.0f;
	dc_stuff_float(&value);
	Nebl_intensity = 1.0f - std::clamp(value, 0.0f, 1.0f);
}
