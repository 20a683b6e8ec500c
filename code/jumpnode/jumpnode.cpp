/*
 * Keeps the mission's jump nodes in the global vector Jump_nodes and creates, changes, finds,
 * draws and retires them. A node built from a position loads a model, takes its radius and then
 * creates a game object; from then on the object number is the link, and the node's position is
 * read from its Objects slot. The lookups scan the vector from the front and return pointers into
 * it, so such a pointer holds only until the vector grows or is cleared. Drawing goes through a
 * model draw list, which the caller supplies or the shorter Render overload builds for one node.
 */
#include "jumpnode/jumpnode.h"

#include <algorithm>
#include <cstring>

#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "localization/localize.h"
#include "math/vecmat.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "parse/parselo.h"
#include "parse/string_utils.h"

TQX_vector<CJumpNode> Jump_nodes;

namespace {

constexpr uint64 POLYS_FLAGS = MR_NO_LIGHTING | MR_NO_BATCH;
// Outline only, untextured and unlit, seen from both sides.
constexpr uint64 WIREFRAME_FLAGS = 0x4500381;

// Returns -1 for a missing model and for one without intrinsic motion, so -1 is a normal result
// and not a failure. FreeModelResources relies on it to know there is nothing to delete.
int instance_for(int objnum, int modelnum)
{
	const polymodel* pm = modelnum >= 0 ? model_get(modelnum) : nullptr;
	return pm != nullptr && (pm->flags & PM_FLAG_HAS_INTRINSIC_MOTION) ? model_create_instance(objnum, modelnum) : -1;
}

} // namespace

CJumpNode::CJumpNode()
{
	gr_init_alphacolor(&m_display_color, 0, 255, 0, 255, AC_TYPE_HUD);
}

// Delegates to the default constructor so the colour is set. No model is loaded here: m_modelnum
// stays -1, and Render and jumpnode_get_which_in pass over the node until SetModel succeeds.
CJumpNode::CJumpNode(int objnum, int model_instance_num) : CJumpNode()
{
	m_objnum = objnum;
	m_polymodel_instance_num = model_instance_num;
}

CJumpNode::CJumpNode(const vec3d* position) : CJumpNode()
{
	Assertion(position != nullptr, "Position should not be null!");
	const vec3d where = position != nullptr ? *position : vmd_zero_vector;

	// The number is the vector's size at this moment: with two nodes listed, the untranslated text
	// gives "Jump Node 2".
	snprintf(m_name, sizeof(m_name), XSTR("Jump Node %d", 632), static_cast<int>(Jump_nodes.size()));

	m_modelnum = model_load("subspacenode.qmf", nullptr, ErrorType::WARNING);
	if (m_modelnum < 0) {
		// A failed load is not fatal. The node still gets its object, with the radius left at 0,
		// but Render draws nothing for it.
		Warning(LOCATION, "Could not load default model for %s", m_name);
	} else {
		m_radius = model_get_radius(m_modelnum);
	}
	m_objnum = obj_create(OBJ_JUMP_NODE, -1, -1, nullptr, &where, m_radius,
	                      flagset<Object::Object_Flags>{Object::Object_Flags::Renders}, true);
	if (m_objnum >= 0) {
		m_polymodel_instance_num = instance_for(m_objnum, m_modelnum);
	}
}

void CJumpNode::FreeModelResources()
{
	// The instance goes before the model it was made from. Both numbers are reset to -1, so a
	// second call does nothing.
	if (m_polymodel_instance_num >= 0) {
		model_delete_instance(m_polymodel_instance_num);
		m_polymodel_instance_num = -1;
	}
	if (m_modelnum >= 0) {
		model_unload(m_modelnum);
		m_modelnum = -1;
	}
}

object* CJumpNode::GetZURObject() const
{
	Assertion(m_objnum >= 0, "jump node does not have an object number!");
	return m_objnum >= 0 ? &Objects[m_objnum] : nullptr;
}

const vec3d* CJumpNode::GetPosition() const
{
	Assertion(m_objnum != -1, "m_objnum != -1");
	return m_objnum >= 0 ? &Objects[m_objnum].pos : &vmd_zero_vector;
}

void CJumpNode::SetAlphaColor(int r, int g, int b, int alpha)
{
	r = std::clamp(r, 0, 255);
	g = std::clamp(g, 0, 255);
	b = std::clamp(b, 0, 255);
	alpha = std::clamp(alpha, 0, 255);
	// Opaque green is the colour the constructor sets, so choosing it counts as uncoloured. The
	// test follows the clamping: (-5, 300, 0, 255) becomes (0, 255, 0, 255) and clears the flag.
	if (r == 0 && g == 255 && b == 0 && alpha == 255) {
		m_flags &= ~JUMPNODE_FLAG_COLORED;
	} else {
		m_flags |= JUMPNODE_FLAG_COLORED;
	}
	gr_init_alphacolor(&m_display_color, r, g, b, alpha, AC_TYPE_HUD);
}

void CJumpNode::SetModel(const char* model_name, bool show_polys)
{
	Assertion(model_name != nullptr, "model_name must not be null");
	// The new model is loaded before the old one is released, so a failed load leaves the node's
	// model, radius and flags as they were.
	const int modelnum = model_name != nullptr ? model_load(model_name, nullptr, ErrorType::WARNING) : -1;
	if (modelnum < 0) {
		Warning(LOCATION, "Couldn't load model file %s for jump node %s", model_name ? model_name : "", m_name);
		return;
	}
	FreeModelResources();
	m_modelnum = modelnum;
	m_flags |= JUMPNODE_FLAG_SPECIAL_MODEL;
	m_radius = model_get_radius(m_modelnum);
	if (m_objnum >= 0) {
		// The object carries its own copy of the radius, which must follow the model's.
		Objects[m_objnum].radius = m_radius;
	}
	if (show_polys) {
		m_flags |= JUMPNODE_FLAG_SHOW_POLYS;
	} else {
		m_flags &= ~JUMPNODE_FLAG_SHOW_POLYS;
	}
	m_polymodel_instance_num = m_objnum >= 0 ? instance_for(m_objnum, m_modelnum) : -1;
}

bool CJumpNode::SetName(const char* new_name)
{
	// The lookup ignores case. Finding this same node is allowed, so a node can be given its own
	// name again or change only its case.
	const CJumpNode* other = jumpnode_get_by_name(new_name);
	if (other != nullptr && other != this) {
		// Two nodes of one name would make every lookup by name ambiguous.
		Warning(LOCATION,
		        "Jumpnode %s is being renamed to %s, but a jump node with that name already exists in the mission!\n",
		        m_name, new_name);
		return false;
	}
	strncpy(m_name, new_name, NAME_LENGTH - 1);
	// strncpy writes no terminator when the source fills the whole count, so the last byte is set
	// by hand.
	m_name[NAME_LENGTH - 1] = '\0';
	// A name such as "Alpha#2" is shown as "Alpha". Either branch replaces an earlier display
	// name, so SetDisplayName has to come after SetName.
	if (strchr(m_name, '#') != nullptr) {
		strcpy_s(m_display, m_name);
		end_string_at_first_hash_symbol(m_display);
		m_flags |= JUMPNODE_FLAG_HAS_DISPLAY_NAME;
	} else {
		m_display[0] = '\0';
		m_flags &= ~JUMPNODE_FLAG_HAS_DISPLAY_NAME;
	}
	return true;
}

void CJumpNode::SetDisplayName(const char* new_display_name)
{
	// A display name equal to the real name, ignoring case, is not stored; GetDisplayName then
	// falls back to m_name.
	if (stricmp(new_display_name, m_name) != 0) {
		strncpy(m_display, new_display_name, NAME_LENGTH - 1);
		m_display[NAME_LENGTH - 1] = '\0';
		m_flags |= JUMPNODE_FLAG_HAS_DISPLAY_NAME;
	} else {
		m_display[0] = '\0';
		m_flags &= ~JUMPNODE_FLAG_HAS_DISPLAY_NAME;
	}
}

void CJumpNode::SetVisibility(bool enabled)
{
	if (enabled) {
		m_flags &= ~JUMPNODE_FLAG_HIDDEN;
		return;
	}
	// A hidden node must not remain the player's target, so the target is dropped before the flag
	// is set.
	if ((Game_mode & GM_IN_MISSION) && Player_ai != nullptr && m_objnum >= 0 && Player_ai->target_objnum == m_objnum) {
		Player_ai->target_objnum = -1;
	}
	m_flags |= JUMPNODE_FLAG_HIDDEN;
}

uint64 CJumpNode::RenderFlags() const
{
	return (m_flags & JUMPNODE_FLAG_SHOW_POLYS) ? POLYS_FLAGS : WIREFRAME_FLAGS;
}

void CJumpNode::Render(model_draw_list* scene, const vec3d* pos, const vec3d*) const
{
	if (IsHidden() || m_modelnum < 0 || pos == nullptr) {
		return;
	}
	model_render_params params;
	params.set_object_number(m_objnum);
	params.set_detail_level_lock(0);
	params.set_flags(RenderFlags());
	// The distance-faded HUD colour of uncoloured nodes waits for the HUD colours: every node
	// shows its own colour.
	params.set_color(m_display_color);
	model_render_queue(&params, scene, m_modelnum, &vmd_identity_matrix, pos);
}

void CJumpNode::Render(const vec3d* pos, const vec3d* view_pos) const
{
	// The list lives only for this call: it is initialised, filled, prepared and drawn in that
	// order, with the outlines last.
	model_draw_list scene;
	scene.init();
	Render(&scene, pos, view_pos);
	scene.init_render();
	scene.render_all(ZBUFFER_TYPE_DEFAULT);
	scene.render_outlines();
	gr_set_fill_mode(2);
	gr_clear_states();
}

CJumpNode* jumpnode_get_by_name(const char* name)
{
	for (auto& node : Jump_nodes) {
		if (!stricmp(node.GetName(), name)) {
			return &node;
		}
	}
	return nullptr;
}

int jumpnode_lookup(const char* name)
{
	for (size_t i = 0; i < Jump_nodes.size(); ++i) {
		if (!stricmp(Jump_nodes[i].GetName(), name)) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

CJumpNode* jumpnode_get_by_objnum(int objnum)
{
	for (auto& node : Jump_nodes) {
		if (node.GetZURObjectNumber() == objnum) {
			return &node;
		}
	}
	return nullptr;
}

CJumpNode* jumpnode_get_by_objp(const object* objp)
{
	return jumpnode_get_by_objnum(OBJ_INDEX(objp));
}

CJumpNode* jumpnode_get_which_in(const object* objp)
{
	for (auto& node : Jump_nodes) {
		if (node.GetModelNumber() < 0 || node.GetZURObjectNumber() < 0) {
			continue;
		}
		// The edge counts as inside: with radius 100, a distance of exactly 100 matches. Hidden
		// nodes are found too, and where spheres overlap the earlier node in the list wins.
		if (vm_vec_dist(&objp->pos, node.GetPosition()) <= node.GetRadius()) {
			return &node;
		}
	}
	return nullptr;
}

void jumpnode_render_all()
{
	for (const auto& node : Jump_nodes) {
		// Nodes whose object was removed are still listed, and GetPosition would assert on them.
		if (node.GetZURObjectNumber() >= 0) {
			node.Render(node.GetPosition());
		}
	}
}

void jumpnode_delete(object* objp)
{
	CJumpNode* node = jumpnode_get_by_objnum(OBJ_INDEX(objp));
	if (node == nullptr) {
		return;
	}
	node->FreeModelResources();
	// The node stays listed until the mission ends; only its object is gone.
	node->DetachObject();
}

void jumpnode_level_close()
{
	Jump_nodes.clear();
}
