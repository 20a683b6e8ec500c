#pragma once

// Least version of the jump nodes: the records and calls the object layer uses.

#include "globalincs/pstypes.h"

class object;
class model_draw_list;
struct vec3d;

class CJumpNode {
  public:
	CJumpNode(int objnum, int model_instance_num) : m_objnum(objnum), m_polymodel_instance_num(model_instance_num) {}

	int GetZURObjectNumber() const { return m_objnum; }
	int GetPolymodelInstanceNum() const { return m_polymodel_instance_num; }
	void Render(model_draw_list* scene, const vec3d* pos, const vec3d* view_pos = nullptr) const;

  private:
	int m_objnum;
	int m_polymodel_instance_num;
};

extern TQX_vector<CJumpNode> Jump_nodes;

// The node whose object this is, or null.
CJumpNode* jumpnode_get_by_objnum(int objnum);
void jumpnode_delete(object* objp);

// Removes the mission's jump nodes.
void jumpnode_level_close();
