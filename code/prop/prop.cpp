#include "prop/prop.h"

TQX_vector<prop_info> Prop_info;
TQX_vector<std::optional<prop>> Props;

void prop_delete(object*) {}
