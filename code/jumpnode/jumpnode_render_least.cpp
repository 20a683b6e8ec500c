/*
 * Notes the node's object number instead of queueing a model draw.
 */
#include "jumpnode/jumpnode.h"
#include "globalincs/least_calls.h"

void CJumpNode::Render(model_draw_list*, const vec3d*, const vec3d*) const
{
	least_calls::notef("jumpnode_render %d", m_objnum);
}
