// Least forms of script-defined operators until the script operator set lands: none is registered.

#include "parse/sexp.h"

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
