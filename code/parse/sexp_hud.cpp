// Formulas that change the player's HUD: the whole HUD off, custom gauge texts, gauge places,
// frames and colours, gauges shown or hidden by name or type, forced static and EMP, the message
// lines, the subspace box, the targeting range, and flashing a built-in gauge.

#include <algorithm>

#include "hud/hud.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"
#include "io/timer.h"
#include "localization/localize.h"
#include "mission/missionmessage.h"
#include "mod_table/mod_table.h"
#include "network/multi_sexp.h"
#include "parse/sexp.h"
#include "parse/sexp_rows.h"
#include "weapon/emp.h"

// 0 off, 1 shown until switched off, above 1 the timestamp the subspace notice shows until.
int Sexp_hud_display_warpout = 0;

namespace {

// Counts a terminator: a text of 512 characters is refused and 511 is the longest accepted, the
// number the warning prints.
constexpr int Max_gauge_text = 512;

// Returns a reference, so the start, send and end calls of an operator all act on the same shared
// packet.
sexp_network_packet& packet()
{
	return Current_sexp_network_packet;
}

// Null covers both a missing argument, which is silent, and an unknown name, which warns. Callers
// need to test only the pointer.
HudGauge* custom_gauge_or_warn(int node)
{
	HudGauge* g = node >= 0 ? hud_get_custom_gauge(CTEXT(node), false) : nullptr;
	if (g == nullptr && node >= 0) {
		Warning(LOCATION, "Could not find a custom hud gauge named %s\n", CTEXT(node));
	}
	return g;
}

HudGauge* gauge_or_warn(int node, bool custom_only)
{
	HudGauge* g = nullptr;
	if (node >= 0) {
		// With custom_only set, a name is looked up among the custom gauges alone; otherwise
		// hud_get_gauge does the search.
		g = custom_only ? hud_get_custom_gauge(CTEXT(node), false) : hud_get_gauge(CTEXT(node), false);
	}
	if (g == nullptr && node >= 0) {
		Warning(LOCATION, "Could not find a hud gauge named %s\n", CTEXT(node));
	}
	return g;
}

// The first mission message of that name (case-blind), or null.
const MissionMessage* message_named(const char* name)
{
	// The smaller of the two counts bounds the loop, so it cannot index past the vector: with a
	// count of 3 and 5 stored messages, the last two are not searched.
	const int count = std::min(Num_messages, static_cast<int>(Messages.size()));
	for (int i = 0; i < count; ++i) {
		if (!stricmp(Messages[static_cast<size_t>(i)].name, name)) {
			return &Messages[static_cast<size_t>(i)];
		}
	}
	return nullptr;
}

// Variables, container references and key names put in place of their names.
void fill_in_text(TQX_string& text)
{
	// Each step works on the output of the one before, so a variable whose value holds a container
	// reference has that reference replaced too.
	sexp_replace_variable_names_with_values(text);
	sexp_container_replace_refs_with_values(text);
	message_translate_tokens(text);
}

// Writes value even when it returns false, so callers must test the result before using the
// number.
bool read_num(int node, int& value)
{
	bool nan = false, forever = false;
	value = eval_num(node, nan, forever);
	return node >= 0 && !nan && !forever;
}

void set_warpout_display(int time)
{
	// -5 and 0 both give 0, 1 stays 1, and 3000 becomes the timestamp 3000 milliseconds from now.
	Sexp_hud_display_warpout = time <= 1 ? std::max(time, 0) : timestamp(time);
}

// Serves two operators and asks op_node which one is running. A flag that is not a number changes
// nothing and sends nothing, yet the operator still returns true, as the others here do.
int op_hud_disable(int node, int op_node, int)
{
	int flag = 0;
	if (!read_num(node, flag)) {
		return SEXP_TRUE;
	}
	if (get_operator_const(op_node) == OP_HUD_DISABLE) {
		hud_set_draw(!flag);
	} else {
		hud_disable_except_messages(flag);
	}
	packet().start_callback();
	// Sends the flag as given, not inverted; the multi_sexp_ functions at the end apply the same
	// inversion when they read it.
	packet().send_int(flag);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_hud_set_text(int node, int, int)
{
	if (HudGauge* g = custom_gauge_or_warn(node)) {
		const int text = CDR_or_none(node);
		if (text >= 0) {
			g->updateCustomGaugeText(CTEXT(text));
		}
	}
	return SEXP_TRUE;
}

int op_hud_set_text_num(int node, int, int)
{
	HudGauge* g = custom_gauge_or_warn(node);
	if (g == nullptr) {
		return SEXP_TRUE;
	}
	int value = 0;
	// The longest int, -2147483648, takes 11 characters and a terminator, so 16 are enough.
	char text[16];
	if (read_num(CDR_or_none(node), value)) {
		snprintf(text, sizeof(text), "%d", value);
	} else {
		// Shown in place of a number, so the gauge does not keep a stale value when the argument
		// cannot be evaluated.
		strcpy_s(text, "NaN");
	}
	g->updateCustomGaugeText(text);
	return SEXP_TRUE;
}

int op_hud_set_xstr(int node, int, int)
{
	HudGauge* g = custom_gauge_or_warn(node);
	const int text_node = CDR_or_none(node);
	if (g == nullptr || text_node < 0) {
		return SEXP_TRUE;
	}
	int id = -1;
	if (!read_num(CDR_or_none(text_node), id)) {
		// Restores the default, because read_num may have overwritten id although it failed.
		id = -1;
	}
	// The wrapper needs at most 21 characters, 11 of them for the id, plus the terminator, so 32
	// extra leave room for a text shorter than TOKEN_LENGTH. For Hello and 12 the result is
	// XSTR("Hello", 12).
	char xstr[TOKEN_LENGTH + 32];
	snprintf(xstr, sizeof(xstr), "XSTR(\"%s\", %d)", CTEXT(text_node), id);
	TQX_string text;
	lcl_ext_localize(TQX_string(xstr), text);
	// Done after localization, so that names inside the translated text are replaced as well.
	fill_in_text(text);
	g->updateCustomGaugeText(text);
	return SEXP_TRUE;
}

int op_hud_set_message(int node, int, int)
{
	HudGauge* g = gauge_or_warn(node, true);
	const int name_node = CDR_or_none(node);
	if (g == nullptr || name_node < 0) {
		return SEXP_TRUE;
	}
	const MissionMessage* m = message_named(CTEXT(name_node));
	if (m == nullptr) {
		Warning(LOCATION, "sexp_hud_set_message couldn't find a message by the name of %s in the mission\n",
		        CTEXT(name_node));
		return SEXP_TRUE;
	}
	// Works on a copy, so the mission's message keeps its variable names and can be filled in with
	// new values next time.
	TQX_string text = m->message;
	fill_in_text(text);
	g->updateCustomGaugeText(text);
	return SEXP_TRUE;
}

int op_hud_set_directive(int node, int, int)
{
	HudGauge* g = gauge_or_warn(node, true);
	const int text_node = CDR_or_none(node);
	if (g == nullptr || text_node < 0) {
		return SEXP_TRUE;
	}
	const TQX_string text = message_translate_tokens(CTEXT(text_node));
	// Measured after the tokens are translated, since key names can be longer or shorter than the
	// tokens they replace.
	if (text.size() >= static_cast<size_t>(Max_gauge_text)) {
		Warning(LOCATION, "Message %s is too long for use in a HUD gauge. Please shorten it to %d characters or less.",
		        text.c_str(), Max_gauge_text - 1);
		return SEXP_TRUE;
	}
	g->updateCustomGaugeText(text);
	return SEXP_TRUE;
}

int op_hud_set_coords(int node, int, int)
{
	HudGauge* g = gauge_or_warn(node, false);
	if (g == nullptr) {
		return SEXP_TRUE;
	}
	int n = CDR_or_none(node);
	int x = 0, y = 0;
	bool nan = false, forever = false;
	// Both coordinates must be present and valid; otherwise the gauge stays where it is instead of
	// moving along one axis.
	if (n < 0 || eval_nums(n, nan, forever, x, y) < 2 || nan || forever) {
		return SEXP_TRUE;
	}
	const int base_w = HUD_set_coords_screen_base_res[0];
	const int base_h = HUD_set_coords_screen_base_res[1];
	if (base_w > 0 && base_h > 0) {
		// Scales from the mission's base resolution to the center screen. With a base of 1024 by
		// 768 and a screen of 1920 by 1080, 512, 384 becomes 960, 540. A base of zero or less
		// leaves the coordinates as given.
		x = static_cast<int>(static_cast<float>(x) * static_cast<float>(gr_screen.center_w) / static_cast<float>(base_w));
		y = static_cast<int>(static_cast<float>(y) * static_cast<float>(gr_screen.center_h) / static_cast<float>(base_h));
	}
	g->setGaugeCoords(x, y);
	return SEXP_TRUE;
}

int op_hud_set_frame(int node, int, int)
{
	HudGauge* g = gauge_or_warn(node, false);
	int frame = 0;
	if (g != nullptr && read_num(CDR_or_none(node), frame)) {
		g->setGaugeFrame(frame);
	}
	return SEXP_TRUE;
}

// The colour is the mission's until it resets it: configuration changes leave it alone.
void set_mission_color(HudGauge* g, const color& c, int alpha)
{
	// An earlier call leaves the lock on, so it is lifted before the colour is set and put back
	// afterwards.
	g->sexpLockConfigColor(false);
	g->updateColor(c.red, c.green, c.blue, alpha);
	g->sexpLockConfigColor(true);
}

int op_hud_set_color(int node, int, int)
{
	HudGauge* g = gauge_or_warn(node, false);
	if (g == nullptr) {
		return SEXP_TRUE;
	}
	int n = CDR_or_none(node);
	int rgb[3] = {0, 0, 0};
	bool nan = false, forever = false;
	if (eval_nums(n, nan, forever, rgb[0], rgb[1], rgb[2]) < 3 || nan || forever) {
		return SEXP_TRUE;
	}
	color c{};
	// Clamped before the cast, which would otherwise wrap: 300 becomes 255 rather than 44, and -20
	// becomes 0.
	c.red = static_cast<ubyte>(std::clamp(rgb[0], 0, 255));
	c.green = static_cast<ubyte>(std::clamp(rgb[1], 0, 255));
	c.blue = static_cast<ubyte>(std::clamp(rgb[2], 0, 255));
	// Turns the HUD's alpha step into a colour alpha, so 7 gives 128. The reset operator uses the
	// same formula.
	set_mission_color(g, c, (HUD_color_alpha + 1) * 16);
	return SEXP_TRUE;
}

int op_hud_reset_color(int node, int, int)
{
	for (; node >= 0; node = CDR_or_none(node)) {
		HudGauge* g = gauge_or_warn(node, false);
		if (g == nullptr) {
			// An unknown name is skipped and the remaining gauges in the list are still handled.
			continue;
		}
		const int type = g->getConfigType();
		// Only a gauge whose type appears in the legacy table has its colour taken from
		// HUD_config; others get a warning and keep their colour.
		const bool built_in = type >= 0 && std::any_of(std::begin(Legacy_HUD_gauges), std::end(Legacy_HUD_gauges),
		                                               [type](const Legacy_HUD_gauge_pair& l) { return l.type == type; });
		if (!built_in) {
			Warning(LOCATION, "HUD gauge %s does not have a built-in configured color!", CTEXT(node));
			continue;
		}
		set_mission_color(g, HUD_config.get_gauge_color(g->getConfigId()), HUD_color_alpha * 16 + 16);
	}
	return SEXP_TRUE;
}

int op_hud_gauge_set_active(int node, int, int)
{
	HudGauge* g = gauge_or_warn(node, false);
	const int flag = CDR_or_none(node);
	if (g != nullptr && flag >= 0) {
		g->updateActive(is_sexp_true(flag));
	}
	return SEXP_TRUE;
}

int op_hud_set_custom_gauge_active(int node, int, int)
{
	if (node < 0) {
		return SEXP_TRUE;
	}
	// The flag comes first here and the names follow, the reverse of op_hud_gauge_set_active. It
	// is evaluated once and applies to the whole list.
	const bool show = is_sexp_true(node);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		if (HudGauge* g = custom_gauge_or_warn(n)) {
			g->updateActive(show);
		}
	}
	return SEXP_TRUE;
}

// Acts on all the player's gauges of the type, not just one. A type name that is not found is
// ignored without a warning.
void activate_gauge_type(const char* type_name, bool show)
{
	const int type = hud_gauge_type_lookup(type_name);
	if (type < 0) {
		return;
	}
	for (const auto& g : hud_player_gauges()) {
		if (g && g->getObjectType() == type) {
			// The override hides a gauge, so showing one means passing false.
			g->updateSexpOverride(!show);
		}
	}
}

int op_hud_activate_gauge_type(int node, int, int)
{
	const int flag = CDR_or_none(node);
	if (node >= 0 && flag >= 0) {
		activate_gauge_type(CTEXT(node), is_sexp_true(flag));
	}
	return SEXP_TRUE;
}

int op_hud_set_builtin_gauge_active(int node, int, int)
{
	if (node < 0) {
		return SEXP_TRUE;
	}
	const bool show = is_sexp_true(node);
	for (int n = CDR_or_none(node); n >= 0; n = CDR_or_none(n)) {
		activate_gauge_type(CTEXT(n), show);
	}
	return SEXP_TRUE;
}

int op_hud_force_sensor_static(int node, int, int)
{
	if (node >= 0) {
		Sensor_static_forced = is_sexp_true(node);
	}
	return SEXP_TRUE;
}

int op_hud_force_emp_effect(int node, int, int)
{
	int intensity = 0, duration = 0;
	// eval_nums moves n past the numbers it reads, so afterwards n is the optional text node, or
	// negative if there is none.
	int n = node;
	bool nan = false, forever = false;
	if (node < 0 || eval_nums(n, nan, forever, intensity, duration) < 2 || nan || forever) {
		return SEXP_TRUE;
	}
	TQX_string text;
	if (n >= 0) {
		const MissionMessage* m = message_named(CTEXT(n));
		// The argument may name a mission message or be the text itself; a name that matches no
		// message is shown literally.
		text = m != nullptr ? m->message : CTEXT(n);
		message_translate_tokens(text);
	}
	// The duration is given in milliseconds and passed on in seconds, so 2500 becomes 2.5.
	emp_start_local(static_cast<float>(intensity), static_cast<float>(duration) / 1000.0f, text.c_str());
	return SEXP_TRUE;
}

int op_hud_clear_messages(int, int, int)
{
	for (const auto& g : hud_player_gauges()) {
		if (g && g->getObjectType() == 1) {
			// The cast checks the actual class, so a gauge that is not a HudGaugeMessages is
			// passed over.
			if (auto* lines = dynamic_cast<HudGaugeMessages*>(g.get())) {
				lines->clearMessages();
			}
		}
	}
	return SEXP_TRUE;
}

int op_hud_display_gauge(int node, int, int)
{
	int time = 0;
	const int name = CDR_or_none(node);
	if (!read_num(node, time) || name < 0) {
		return SEXP_TRUE;
	}
	// The only name acted on, compared without regard to case; any other leaves the display alone
	// and sends no packet.
	if (!stricmp(CTEXT(name), "warpout")) {
		set_warpout_display(time);
		packet().start_callback();
		// Sends the duration rather than the timestamp, because the receiver works out the end
		// from its own clock.
		packet().send_int(time);
		packet().end_callback();
	}
	return SEXP_TRUE;
}

int op_hud_set_max_targeting_range(int node, int, int)
{
	int range = 0;
	if (!read_num(node, range)) {
		return SEXP_TRUE;
	}
	Hud_max_targeting_range = std::max(range, 0);
	packet().start_callback();
	// Sends the clamped value, so the receiver can store it unchanged: -100 goes out as 0.
	packet().send_int(Hud_max_targeting_range);
	packet().end_callback();
	return SEXP_TRUE;
}

int op_flash_hud_gauge(int node, int, int)
{
	if (node < 0) {
		return SEXP_TRUE;
	}
	const char* name = CTEXT(node);
	const int type = hud_gauge_type_lookup(name);
	for (int i = 0; i < NUM_HUD_GAUGES; ++i) {
		// A name known as a gauge type is matched by type, any other by its legacy name. The first
		// match flashes and ends the search.
		const bool match = type >= 0 ? Legacy_HUD_gauges[i].type == type : !stricmp(Legacy_HUD_gauges[i].name, name);
		if (match) {
			hud_gauge_start_flash(i);
			packet().start_callback();
			// Sends the table index, so both sides need Legacy_HUD_gauges in the same order.
			packet().send_int(i);
			packet().end_callback();
			return SEXP_TRUE;
		}
	}
	// Warns only when the name is a real gauge type that the legacy table lacks; an unknown name
	// passes silently.
	if (type >= 0) {
		Warning(LOCATION, "HUD gauge '%s' is not a legacy gauge; flashing is not supported", name);
	}
	return SEXP_TRUE;
}

using row = sexp_operator_row;
// Pairs each operator code with its handler. A new handler has no effect until it has a row here.
constexpr row Rows[] = {
	{OP_HUD_DISABLE, op_hud_disable},
	{OP_HUD_DISABLE_EXCEPT_MESSAGES, op_hud_disable},
	{OP_HUD_SET_TEXT, op_hud_set_text},
	{OP_HUD_SET_TEXT_NUM, op_hud_set_text_num},
	{OP_HUD_SET_XSTR, op_hud_set_xstr},
	{OP_HUD_SET_MESSAGE, op_hud_set_message},
	{OP_HUD_SET_DIRECTIVE, op_hud_set_directive},
	{OP_HUD_SET_COORDS, op_hud_set_coords},
	{OP_HUD_SET_FRAME, op_hud_set_frame},
	{OP_HUD_SET_COLOR, op_hud_set_color},
	{OP_HUD_RESET_COLOR, op_hud_reset_color},
	{OP_HUD_GAUGE_SET_ACTIVE, op_hud_gauge_set_active},
	{OP_HUD_SET_CUSTOM_GAUGE_ACTIVE, op_hud_set_custom_gauge_active},
	{OP_HUD_ACTIVATE_GAUGE_TYPE, op_hud_activate_gauge_type},
	{OP_HUD_SET_BUILTIN_GAUGE_ACTIVE, op_hud_set_builtin_gauge_active},
	{OP_HUD_FORCE_SENSOR_STATIC, op_hud_force_sensor_static},
	{OP_HUD_FORCE_EMP_EFFECT, op_hud_force_emp_effect},
	{OP_HUD_CLEAR_MESSAGES, op_hud_clear_messages},
	{OP_HUD_DISPLAY_GAUGE, op_hud_display_gauge},
	{OP_HUD_SET_MAX_TARGETING_RANGE, op_hud_set_max_targeting_range},
	{OP_FLASH_HUD_GAUGE, op_flash_hud_gauge},
};

// Exists for the call that initializes it, which installs the rows during static initialization.
// The order between source files is not fixed then, so sexp_install_rows must not rely on another
// file's globals being ready.
[[maybe_unused]] const bool Rows_installed = sexp_install_rows(Rows);

} // namespace

// Reads the single int that op_hud_disable sent; if none can be read, the HUD stays as it is.
void multi_sexp_hud_disable()
{
	int flag = 0;
	if (packet().get_int(flag)) {
		hud_set_draw(!flag);
	}
}

void multi_sexp_hud_disable_except_messages()
{
	int flag = 0;
	if (packet().get_int(flag)) {
		hud_disable_except_messages(flag);
	}
}

void multi_sexp_hud_display_gauge()
{
	int time = 0;
	if (packet().get_int(time)) {
		// Goes through the same helper as the operator, so 0, 1 and longer times mean the same on
		// both sides.
		set_warpout_display(time);
	}
}

void multi_sexp_hud_set_max_targeting_range()
{
	int range = 0;
	if (packet().get_int(range)) {
		// Stored without clamping because the sending operator has already raised negative ranges
		// to 0.
		Hud_max_targeting_range = range;
	}
}

void multi_sexp_flash_hud_gauge()
{
	int index = -1;
	if (packet().get_int(index)) {
		hud_gauge_start_flash(index);
	}
}
