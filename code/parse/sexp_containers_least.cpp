// Least forms of mission containers and script-defined operators until they land: no container
// and no script-defined operator exists, so every lookup misses.

#include "parse/sexp.h"

sexp_container* get_sexp_container(const char*)
{
	return nullptr;
}

void init_sexp_containers() {}

const char* sexp_container_CTEXT(int)
{
	return "";
}

void sexp_container_set_special_arg_status(int, bool) {}

int sexp_container_query_sexp_args_count(int node, TQX_vector<int>& cumulative_arg_counts, bool only_valid_args)
{
	cumulative_arg_counts.assign(1, 0);
	int count = 0;
	for (int n = Sexp_nodes[node].rest; n >= 0; n = Sexp_nodes[n].rest) {
		if (!only_valid_args || (Sexp_nodes[n].flags & SEXP_NODE_ARG_VALID)) {
			++count;
			cumulative_arg_counts.push_back(cumulative_arg_counts.back() + 1);
		}
	}
	return count;
}

int sexp_container_collect_data_arguments(int, TQX_vector<std::pair<TQX_string, int>>&, bool)
{
	return 0;
}

int sexp_container_collect_map_key_arguments(int, TQX_vector<std::pair<TQX_string, int>>&, bool)
{
	return 0;
}

namespace sexp {
DynamicSEXP* get_dynamic_sexp(int)
{
	return nullptr;
}
int get_category_of_subcategory(int)
{
	return OP_CATEGORY_NONE;
}
void dynamic_sexp_init() {}
void dynamic_sexp_shutdown() {}
} // namespace sexp
