#include "jumpnode/jumpnode.h"

TQX_vector<CJumpNode> Jump_nodes;

CJumpNode* jumpnode_get_by_objnum(int objnum)
{
	for (auto& node : Jump_nodes) {
		if (node.GetZURObjectNumber() == objnum) {
			return &node;
		}
	}
	return nullptr;
}

void jumpnode_delete(object*) {}
