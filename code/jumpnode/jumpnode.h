#pragma once

// Jump nodes: fixed points ships arrive and depart through, drawn as a model in a colour.

#include "globalincs/pstypes.h"
#include "graphics/2d.h"

class object;
class model_draw_list;
struct vec3d;

#define JUMPNODE_FLAG_COLORED (1 << 0)
#define JUMPNODE_FLAG_SHOW_POLYS (1 << 1)
#define JUMPNODE_FLAG_HIDDEN (1 << 2)
#define JUMPNODE_FLAG_SPECIAL_MODEL (1 << 3)
#define JUMPNODE_FLAG_HAS_DISPLAY_NAME (1 << 4)

class CJumpNode {
  public:
	CJumpNode();
	// A complete node at the position: name, default model and object.
	explicit CJumpNode(const vec3d* position);
	// A node over an object and model instance that already exist.
	CJumpNode(int objnum, int model_instance_num);

	void FreeModelResources();
	// The object system removed the node's object.
	void DetachObject() { m_objnum = -1; }

	const char* GetName() const { return m_name; }
	const char* GetDisplayName() const { return HasDisplayName() ? m_display : m_name; }
	bool HasDisplayName() const { return (m_flags & JUMPNODE_FLAG_HAS_DISPLAY_NAME) != 0; }
	int GetModelNumber() const { return m_modelnum; }
	float GetRadius() const { return m_radius; }
	int GetZURObjectNumber() const { return m_objnum; }
	object* GetZURObject() const;
	const color& GetColor() const { return m_display_color; }
	const vec3d* GetPosition() const;
	int GetPolymodelInstanceNum() const { return m_polymodel_instance_num; }
	bool IsHidden() const { return (m_flags & JUMPNODE_FLAG_HIDDEN) != 0; }
	bool IsColored() const { return (m_flags & JUMPNODE_FLAG_COLORED) != 0; }
	bool IsSpecialModel() const { return (m_flags & JUMPNODE_FLAG_SPECIAL_MODEL) != 0; }
	const TQX_string& GetQuimLayer() const { return m_quim_layer; }

	void SetAlphaColor(int r, int g, int b, int alpha);
	void SetModel(const char* model_name, bool show_polys = false);
	// False, with a warning, when another node already has the name.
	bool SetName(const char* new_name);
	void SetDisplayName(const char* new_display_name);
	void SetVisibility(bool enabled);
	void SetQuimLayer(const char* layer) { m_quim_layer = layer; }

	void Render(model_draw_list* scene, const vec3d* pos, const vec3d* view_pos = nullptr) const;
	void Render(const vec3d* pos, const vec3d* view_pos = nullptr) const;

	// Flags of the model draw for this node.
	uint64 RenderFlags() const;

  private:
	char m_name[NAME_LENGTH] = "";
	char m_display[NAME_LENGTH] = "";
	float m_radius = 0.0f;
	int m_modelnum = -1;
	int m_objnum = -1;
	int m_polymodel_instance_num = -1;
	int m_flags = 0;
	color m_display_color;
	TQX_string m_quim_layer = "Default";
};

extern TQX_vector<CJumpNode> Jump_nodes;

CJumpNode* jumpnode_get_by_name(const char* name);
int jumpnode_lookup(const char* name);
// The node whose object this is, or null.
CJumpNode* jumpnode_get_by_objnum(int objnum);
CJumpNode* jumpnode_get_by_objp(const object* objp);
// The first node with a model whose sphere holds the object's position, or null.
CJumpNode* jumpnode_get_which_in(const object* objp);
void jumpnode_render_all();
void jumpnode_delete(object* objp);

// Removes the mission's jump nodes.
void jumpnode_level_close();
