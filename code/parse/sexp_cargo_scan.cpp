// "set-scanned" and "set-unscanned": the cargo state the cargo queries read. The ship layer sends
// its own cargo packet in a network game, so these record no replay.

#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "ship/ship.h"

void sexp_set_scanned_unscanned(int node, bool scanned)
{
	const int shipnum = eval_ship(node);
	if (shipnum < 0) {
		return;
	}
	ship* shipp = &Ships[shipnum];
	node = CDR_or_none(node);
	if (node < 0) {
		if (scanned) {
			ship_do_cargo_revealed(shipp, false);
		} else {
			ship_do_cargo_hidden(shipp, false);
		}
		return;
	}
	for (; node >= 0; node = CDR_or_none(node)) {
		ship_subsys* ss = ship_get_subsys(shipp, CTEXT(node));
		if (ss == nullptr) {
			// A class changed in the mission may lack subsystems its mission file names.
			if (ship_class_unchanged(ship_registry_get(shipp->ship_name))) {
				Warning(LOCATION, "Couldn't find subsystem '%s' on ship '%s' in sexp_set_scanned_unscanned",
				        CTEXT(node), shipp->ship_name);
			}
			continue;
		}
		if (scanned) {
			ship_do_cap_subsys_cargo_revealed(shipp, ss, false);
		} else {
			ship_do_cap_subsys_cargo_hidden(shipp, ss, false);
		}
	}
}

namespace {

int op_set_scanned(int n, int, int)
{
	sexp_set_scanned_unscanned(n, true);
	return SEXP_TRUE;
}
int op_set_unscanned(int n, int, int)
{
	sexp_set_scanned_unscanned(n, false);
	return SEXP_TRUE;
}

constexpr sexp_operator_row Rows[] = {
	{OP_SET_SCANNED, op_set_scanned},
	{OP_SET_UNSCANNED, op_set_unscanned},
};

[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace
