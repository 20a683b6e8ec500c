/*
 * Draws the options screen with Dear ImGui and turns changes to its controls into pending edits in
 * OptionsManager. ingame_options_init copies current values into lists held by one
 * OptConfigurator; checkboxes and sliders work on those copies, found by option title. Each frame
 * OptUi draws the menu and windows first, and OptConfigurator then handles Escape, the popups and
 * closing, so a flag raised while drawing is acted on in the same frame. Edits are saved only
 * through persistChanges, while a discard drops them and restores the live HDR values.
 * ingame_options_close destroys the configurator with its copies.
 */
#include "options/ingame_options.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "graphics/2d.h"
#include "io/key.h"
#include "localization/localize.h"
#include "options/OptionsManager.h"
#include "options/ingame_options_internal.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/string_utils.h"
#include "sound/speech.h"
#include "vantor2/vantor2.h"

using options::OptionBase;
using options::OptionFlags;
using options::OptionsManager;
using options::OptionType;
using options::ValueDescription;

TQX_vector<std::pair<TQX_string, bool>> Option_categories;

namespace {

// Null until the first getOptConfigurator call, and again after ingame_options_close.
std::unique_ptr<OptConfigurator> Opt_configurator;

// Row tooltips wait until the mouse rests on one control.
HoverTimer Row_hover;

const ImVec4 Override_colour(1.0f, 0.8f, 0.2f, 1.0f);
const ImVec4 Hdr_active_colour(0.4f, 1.0f, 0.4f, 1.0f);
const ImVec4 Hdr_inactive_colour(1.0f, 0.8f, 0.3f, 1.0f);
const float Popup_button_width = 120.0f;

bool is_listed(const OptionBase& opt)
{
	return !opt.getFlags()[OptionFlags::RetailBuiltinOption];
}

// A selection of exactly two values becomes a checkbox unless its flag asks for a list.
// ingame_options_init and build_options_list must share this test: the first creates the checkbox
// slot that the second looks up.
bool is_binary(const OptionBase& opt)
{
	return opt.getType() == OptionType::Selection && !opt.getFlags()[OptionFlags::ForceMultiValueSelection] &&
	       opt.getValidValues().size() == 2;
}

// Texts from options, tables and translations may hold '%': ImGui reads a slider's format as
// printf text, so every percent sign there is doubled.
TQX_string escape_format(const TQX_string& text)
{
	TQX_string out;
	out.reserve(text.size());
	for (const char c : text) {
		out += c;
		// For example, "50%" becomes "50%%", which the slider prints as "50%" again.
		if (c == '%') {
			out += '%';
		}
	}
	return out;
}

// A translated format must keep the conversions of the English one, else its arguments would be
// read as something they are not; the English text is used instead.
TQX_string format_checked(const char* english, int id, const TQX_string& a, const TQX_string* b = nullptr)
{
	// Collects the character after each percent sign, so formats are compared by the kind and
	// order of their conversions: "%s by %s" gives "ss". A width such as "%5s" gives "5" and a
	// literal "%%" gives "%", so a translation has to match the English text in these too.
	const auto specs = [](const char* f) {
		TQX_string s;
		for (const char* p = f; *p != '\0'; ++p) {
			if (*p == '%') {
				++p;
				if (*p == '\0') {
					break;
				}
				s += *p;
			}
		}
		return s;
	};
	const char* format = XSTR(english, id);
	if (specs(format) != specs(english)) {
		format = english;
	}
	// A longer result, such as a very long list of titles, is cut at 4095 characters and still
	// null-terminated.
	char buf[4096];
	if (b != nullptr) {
		snprintf(buf, sizeof(buf), format, a.c_str(), b->c_str());
	} else {
		snprintf(buf, sizeof(buf), format, a.c_str());
	}
	return buf;
}

TQX_string fixed6(float v)
{
	char buf[64];
	snprintf(buf, sizeof(buf), "%.6f", v);
	return buf;
}

bool parse_float(const TQX_string& text, float& out)
{
	const char* begin = text.c_str();
	char* end = nullptr;
	const float v = std::strtof(begin, &end);
	// strtof reads as far as it can, so "12abc" gives 12. Only text without a number at its start
	// fails, and then out keeps its old value.
	if (end == begin) {
		return false;
	}
	out = v;
	return true;
}

template <typename T>
int index_of(const TQX_vector<std::pair<TQX_string, T>>& list, const TQX_string& title)
{
	for (size_t i = 0; i < list.size(); ++i) {
		if (list[i].first == title) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

TQX_string window_label(const TQX_string& category)
{
	return category + " " + XSTR("Options", 1036);
}

// Hands the new value to the option and marks the screen as changed, which makes Escape ask before
// leaving. Both texts must be given: display is what the row shows, serialized is the form that
// gets parsed.
void pending_edit(const OptionBase& opt, const TQX_string& display, const TQX_string& serialized)
{
	opt.setValueDescription(ValueDescription(display, serialized));
	getOptConfigurator()->options_changed = true;
}

} // namespace

bool HoverTimer::update(unsigned int item, bool hovered, double now)
{
	// Every row calls this each frame, so a row that is not hovered may stop only its own timing;
	// otherwise the other rows would reset the hovered one.
	if (!hovered) {
		if (_timing && _item == item) {
			_timing = false;
		}
		return false;
	}
	// Moving to another item starts the wait afresh. With the mouse arriving at 10.0 seconds, a
	// call at 10.3 returns false and one at 10.5 returns true.
	if (!_timing || _item != item) {
		_item = item;
		_since = now;
		_timing = true;
	}
	return now - _since >= DELAY_SECONDS;
}

int ingame_options_hdr_ramp_grey(float nits, float paper_white)
{
	// Luminance is taken relative to paper white and capped at 1, so brighter patches all come out
	// as 255. The lower bound of 1 nit on paper white prevents a division by zero. For 50 nits at
	// a paper white of 200, 0.25 is gamma-encoded to about 0.53, which gives grey 136.
	const float relative = std::min(nits / std::max(paper_white, 1.0f), 1.0f);
	const float encoded = std::pow(relative, 0.45454544f);
	const int grey = static_cast<int>(encoded * 255.0f + 0.5f);
	return std::clamp(grey, 0, 255);
}

const std::unique_ptr<OptConfigurator>& getOptConfigurator()
{
	// Created on first use, when the live HDR values are remembered for a discard; this has to
	// happen before a calibration slider can alter them. The result refers to the global pointer
	// itself, so it becomes null once ingame_options_close has run.
	if (!Opt_configurator) {
		Opt_configurator = std::make_unique<OptConfigurator>();
		Opt_configurator->hdr_paperwhite_at_open = Gr_hdr_paperwhite_nits;
		Opt_configurator->hdr_peak_at_open = Gr_hdr_peak_nits;
	}
	return Opt_configurator;
}

int OptConfigurator::get_binary_option_index(const TQX_string& title) const
{
	return index_of(binary_options, title);
}

int OptConfigurator::get_float_range_option_index(const TQX_string& title) const
{
	return index_of(range_float_options, title);
}

int OptConfigurator::get_int_range_option_index(const TQX_string& title) const
{
	return index_of(range_int_options, title);
}

void OptConfigurator::onFrame()
{
	gr_imgui_begin_frame();
	gr_reset_clip();
	gr_clear();

	// Drawing comes before the checks below because the menu's save and discard entries can raise
	// the restart popup or the close flag.
	optUi.create_ui();

	// Escape leaves at once when nothing was changed; otherwise the decision passes to the save
	// popup.
	if (game_check_key() == KEY_ESC) {
		if (options_changed) {
			show_save_options_popup = true;
		} else {
			notify_close();
		}
	}
	if (show_save_options_popup) {
		offer_save_options_popup();
	}
	if (show_persist_popup) {
		offer_restart_popup();
	}
	if (Cmdline_show_imgui_debug && gr_imgui_frame_active()) {
		ImGui::ShowDemoWindow();
	}
	// Closing waits for the end of the frame, so code that calls notify_close can still finish its
	// own drawing.
	if (CloseThis) {
		close();
	}
	gr_flip(true);
}

void OptConfigurator::maybe_persist_changes()
{
	// Everything is saved by this call, including options that need a restart. The popup only
	// informs the player, and the screen stays open until restart_popup_ok requests the close.
	const auto restart = OptionsManager::instance()->persistChanges();
	if (restart.empty()) {
		notify_close();
		return;
	}
	TQX_string titles;
	for (const OptionBase* opt : restart) {
		titles += opt->getTitle() + "\n";
	}
	persist_options = format_checked("The following options will require a restart. \n\n%s", 1820, titles);
	show_persist_popup = true;
}

// Does not close the screen: callers follow it with notify_close.
void OptConfigurator::discard_changes()
{
	OptionsManager::instance()->discardChanges();
	Gr_hdr_paperwhite_nits = hdr_paperwhite_at_open;
	Gr_hdr_peak_nits = hdr_peak_at_open;
}

void OptConfigurator::close()
{
	gameseq_post_event(GS_EVENT_PREVIOUS_STATE);
}

void OptConfigurator::save_popup_yes()
{
	show_save_options_popup = false;
	options_changed = false;
	maybe_persist_changes();
}

void OptConfigurator::save_popup_no()
{
	show_save_options_popup = false;
	options_changed = false;
	discard_changes();
	notify_close();
}

void OptConfigurator::save_popup_cancel()
{
	// options_changed stays set, so the edits remain pending and the next Escape asks again.
	show_save_options_popup = false;
}

void OptConfigurator::restart_popup_ok()
{
	persist_options.clear();
	show_persist_popup = false;
	notify_close();
}

void OptConfigurator::offer_save_options_popup()
{
	game_flush();
	if (!gr_imgui_frame_active()) {
		return;
	}
	const char* title = XSTR("Save Changes?", 1823);
	// Asked for on every frame while the flag is set, so each button handler must clear the flag,
	// or the popup would open again on the next frame. The same title has to go to OpenPopup and
	// BeginPopupModal, because ImGui identifies the popup by it.
	ImGui::OpenPopup(title);
	ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
	if (ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
		ImGui::TextUnformatted(XSTR("Option selections have not been saved. Do you wish to apply your changes?", 1822));
		ImGui::TextUnformatted("");
		if (ImGui::Button(XSTR("Yes", 1394), ImVec2(Popup_button_width, 0))) {
			ImGui::CloseCurrentPopup();
			save_popup_yes();
		}
		ImGui::SameLine();
		if (ImGui::Button(XSTR("No", 1395), ImVec2(Popup_button_width, 0))) {
			ImGui::CloseCurrentPopup();
			save_popup_no();
		}
		ImGui::SameLine();
		if (ImGui::Button(XSTR("Cancel", 1516), ImVec2(Popup_button_width, 0))) {
			ImGui::CloseCurrentPopup();
			save_popup_cancel();
		}
		ImGui::EndPopup();
	}
}

void OptConfigurator::offer_restart_popup()
{
	if (!gr_imgui_frame_active()) {
		return;
	}
	const char* title = XSTR("Restart Required", 1821);
	ImGui::OpenPopup(title);
	ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
	if (ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
		ImGui::TextUnformatted(persist_options.c_str());
		ImGui::Separator();
		ImGui::TextUnformatted("");
		// The answer is kept until after SetItemDefaultFocus, which applies to the item drawn last
		// and so must directly follow the button.
		const bool ok = ImGui::Button(XSTR("OK", 925), ImVec2(Popup_button_width, 0));
		ImGui::SetItemDefaultFocus();
		if (ok) {
			ImGui::CloseCurrentPopup();
			restart_popup_ok();
		}
		ImGui::EndPopup();
	}
}

void OptUi::create_ui()
{
	if (!gr_imgui_frame_active()) {
		return;
	}
	build_toolbar_entries();
	for (auto& [category, shown] : Option_categories) {
		if (!shown) {
			continue;
		}
		ImGui::Begin(window_label(category).c_str(), nullptr, 0);
		build_options_list(category.c_str());
		// A size of zero on both axes makes ImGui fit the window to its contents again each frame.
		ImGui::SetWindowSize(ImVec2(0, 0));
		ImGui::End();
	}
	if (show_log_filters_dialog) {
		show_log_filters_window();
	}
	if (show_hdr_calibration) {
		build_hdr_calibration_window();
	}
}

void OptUi::build_toolbar_entries()
{
	if (ImGui::BeginMainMenuBar()) {
		build_options_menu();
		ImGui::EndMainMenuBar();
	}
	auto& conf = getOptConfigurator();
	// The menu entries toggle these flags like check marks. Clearing them here turns each click
	// into a single command; a flag left set would save or discard again on every frame.
	if (close_and_save) {
		conf->maybe_persist_changes();
		close_and_save = false;
		conf->options_changed = false;
	}
	if (close_and_discard) {
		conf->discard_changes();
		close_and_discard = false;
		conf->options_changed = false;
		conf->notify_close();
	}
}

void OptUi::build_options_menu()
{
	if (!ImGui::BeginMenu(XSTR("TQX Options", 1830))) {
		return;
	}
	for (auto& [category, shown] : Option_categories) {
		// ImGui flips the bool behind the pointer on a click, so the entry itself shows or hides
		// the category's window.
		ImGui::MenuItem(window_label(category).c_str(), nullptr, &shown);
	}
	ImGui::Separator();
	ImGui::MenuItem(XSTR("HDR Calibration", -1), nullptr, &show_hdr_calibration);
	ImGui::Separator();
	ImGui::MenuItem(XSTR("Log Filters", -1), nullptr, &show_log_filters_dialog);
	// The key name is only a label to ImGui, which does not act on it; Escape is handled in
	// onFrame.
	ImGui::MenuItem(XSTR("Save & Close", 1818), XSTR("ESC", 160), &close_and_save);
	ImGui::MenuItem(XSTR("Discard & Close", 1819), nullptr, &close_and_discard);
	ImGui::EndMenu();
}

void OptUi::build_options_list(const char* category) const
{
	auto* manager = OptionsManager::instance();
	auto& conf = getOptConfigurator();
	for (const auto& ptr : manager->getOptions()) {
		const OptionBase& opt = *ptr;
		if (!is_listed(opt) || stricmp(opt.getCategory().c_str(), category) != 0) {
			continue;
		}
		const ValueDescription current = opt.getCurrentValueDescription();
		const auto reason = manager->getOverrideReason(opt.getConfigKey());
		const auto source = manager->getOverrideSource(opt.getConfigKey());
		const bool overridden = reason.has_value();
		const bool by_mod = source.has_value() && *source == options::OverrideSource::Mod;
		const char* title = opt.getTitle().c_str();

		// An overridden row is greyed out and takes no input, since OptionsManager would ignore
		// its pending edit anyway. The matching EndDisabled must be reached on every path through
		// the row.
		ImGui::BeginDisabled(overridden);
		if (opt.getType() == OptionType::Selection && is_binary(opt)) {
			const int i = conf->get_binary_option_index(opt.getTitle());
			// The slot was made by ingame_options_init, so an option has to be registered before
			// the screen opens. Titles are the lookup key and need to be unique among options of
			// the same control kind.
			Assertion(i >= 0, "Could not find binary option in ui list! Get a coder!");
			bool& value = conf->binary_options[static_cast<size_t>(i)].second;
			if (ImGui::Checkbox(title, &value)) {
				pending_edit(opt, current.display, value ? "true" : "false");
			}
		} else if (opt.getType() == OptionType::Selection) {
			// A list needs no copy in the configurator: it compares serialized values with the
			// current one and passes the chosen description straight to the option.
			if (ImGui::BeginCombo(title, current.display.c_str())) {
				for (const auto& valid : opt.getValidValues()) {
					const bool selected = valid.serialized == current.serialized;
					if (ImGui::Selectable(valid.display.c_str(), selected)) {
						opt.setValueDescription(valid);
						conf->options_changed = true;
					}
					if (selected) {
						ImGui::SetItemDefaultFocus();
					}
				}
				ImGui::EndCombo();
			}
		} else if (opt.getFlags()[OptionFlags::RangeTypeInteger]) {
			const int i = conf->get_int_range_option_index(opt.getTitle());
			Assertion(i >= 0, "Could not find int range option in ui list! Get a coder!");
			int& value = conf->range_int_options[static_cast<size_t>(i)].second;
			const auto range = opt.getRangeValues();
			// The option's display text serves as the slider's format, so the player sees that
			// text instead of the raw number.
			if (ImGui::SliderInt(title, &value, static_cast<int>(range.first), static_cast<int>(range.second),
			                     escape_format(current.display).c_str())) {
				const TQX_string text = std::to_string(value);
				pending_edit(opt, text, text);
			}
		} else {
			const int i = conf->get_float_range_option_index(opt.getTitle());
			Assertion(i >= 0, "Could not find float range option in ui list! Get a coder!");
			float& value = conf->range_float_options[static_cast<size_t>(i)].second;
			const auto range = opt.getRangeValues();
			if (ImGui::SliderFloat(title, &value, range.first, range.second, escape_format(current.display).c_str())) {
				const TQX_string text = fixed6(value);
				pending_edit(opt, text, text);
			}
		}
		// This must follow the control directly, because IsItemHovered asks about the last item
		// drawn and the override tag below would become that item. Disabled rows count as hovered
		// too, since their tooltip explains why they are locked.
		const bool hovered =
		    Row_hover.update(ImGui::GetID(title), ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled),
		                     ImGui::GetTime());
		ImGui::EndDisabled();

		if (overridden) {
			ImGui::SameLine();
			ImGui::TextColored(Override_colour, "%s", by_mod ? XSTR("(mod)", 1950) : XSTR("(cmdline)", 1933));
		}
		if (hovered) {
			TQX_string tip;
			// The mod case is tested first because a mod override also sets overridden. The reason
			// is read only in the command-line branch, where overridden guarantees that it exists.
			if (by_mod) {
				tip = format_checked("%s\n\nSet by an active mod; it cannot be changed here.", 1951, opt.getDescription());
			} else if (overridden) {
				tip = format_checked("%s\n\nSet on the command line by %s; it cannot be changed here.", 1934,
				                     opt.getDescription(), &*reason);
			} else {
				tip = opt.getDescription();
			}
			// The text goes through "%s" so that a percent sign in a description is printed as it
			// stands.
			ImGui::SetTooltip("%s", tip.c_str());
		}
	}
}

void OptUi::show_log_filters_window()
{
	// Begin returns false for a collapsed window, yet ImGui requires End in that case as well.
	if (!ImGui::Begin(XSTR("Log Filters", -1), &show_log_filters_dialog)) {
		ImGui::End();
		return;
	}
	ImGui::TextUnformatted(XSTR("Categories are added to this list the first time they are logged this session.", -1));
	ImGui::Separator();
	show_log_filter_list();
	ImGui::Separator();
	ImGui::TextUnformatted(XSTR("Log Output", -1));
	show_log_output();
	if (ImGui::Button(XSTR("Clear Log", -1))) {
		outwnd_clear_log_history();
	}
	ImGui::End();
}

void OptUi::show_log_filter_list()
{
	ImGui::BeginChild("##LogFilterList", ImVec2(-1.0f, 150.0f), true);
	for (auto& filter : outwnd_get_filters()) {
		// The checkbox works on a copy, so a change reaches the log only through the setter.
		bool enabled = filter.enabled;
		if (ImGui::Checkbox(filter.name, &enabled)) {
			outwnd_set_filter_enabled(filter.name, enabled);
		}
	}
	ImGui::EndChild();
}

void OptUi::show_log_output()
{
	static char search[64] = "";
	ImGui::SetNextItemWidth(-1.0f);
	ImGui::InputTextWithHint("##LogSearch", XSTR("Search log...", -1), search, sizeof(search));
	ImGui::BeginChild("##LogOutput", ImVec2(-1.0f, 300.0f), true, ImGuiWindowFlags_HorizontalScrollbar);
	const auto& history = outwnd_get_log_history();
	TQX_vector<int> matches;
	matches.reserve(history.size());
	for (size_t i = 0; i < history.size(); ++i) {
		const auto& e = history[i];
		// An empty search keeps every entry; otherwise a match in either the text or the category
		// is enough. Indices are collected first because the clipper needs the final row count
		// before it starts.
		if (search[0] == '\0' || stristr(e.text.c_str(), search) != nullptr ||
		    stristr(e.category.c_str(), search) != nullptr) {
			matches.push_back(static_cast<int>(i));
		}
	}
	// Read before the new rows are laid out: the view follows the log only if it was already at
	// the bottom, so a player who scrolled up is not pulled away.
	const bool at_end = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
	ImGuiListClipper clipper;
	clipper.Begin(static_cast<int>(matches.size()));
	while (clipper.Step()) {
		for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
			const auto& e = history[static_cast<size_t>(matches[static_cast<size_t>(row)])];
			TQX_string text = e.text;
			// The clipper works out which rows are visible from a single row height, so trailing
			// line breaks are removed to keep them from adding height.
			while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
				text.pop_back();
			}
			ImGui::Text("[%s] %s", e.category.c_str(), text.c_str());
		}
	}
	if (at_end) {
		ImGui::SetScrollHereY(1.0f);
	}
	ImGui::EndChild();
}

void OptUi::build_hdr_calibration_window()
{
	ImGui::SetNextWindowSize(ImVec2(560.0f, 0.0f), ImGuiCond_FirstUseEver);
	if (!ImGui::Begin(XSTR("HDR Calibration", -1), &show_hdr_calibration)) {
		ImGui::End();
		return;
	}
	// No renderer of this engine drives HDR10 output yet, so the active line is never shown.
	constexpr bool hdr_output_active = false;
	if (hdr_output_active) {
		ImGui::TextColored(Hdr_active_colour, "%s", XSTR("HDR10 output is ACTIVE.", -1));
	} else if (Gr_enable_hdr) {
		ImGui::TextColored(Hdr_inactive_colour, "%s",
		                   XSTR("HDR is enabled but not active. Use the Vulkan renderer with an HDR-capable display "
		                        "and restart.",
		                        -1));
	} else {
		ImGui::TextColored(Hdr_inactive_colour, "%s",
		                   XSTR("HDR output is disabled. Enable 'HDR Output' under Graphics options and restart.", -1));
	}
	ImGui::Separator();

	auto* manager = OptionsManager::instance();
	// Draws nothing if the option is not registered. A move is recorded as a pending edit and also
	// written to the live value, so the ramp below already uses it in this frame.
	const auto slider = [&](const char* key, const char* label, float& live) {
		const OptionBase* opt = manager->getOptionByKey(key);
		if (opt == nullptr) {
			return;
		}
		const auto range = opt->getRangeValues();
		float value = live;
		if (ImGui::SliderFloat(label, &value, range.first, range.second, "%.0f")) {
			const TQX_string text = fixed6(value);
			opt->setValueDescription(ValueDescription(text, text));
			getOptConfigurator()->options_changed = true;
		}
		live = value;
	};
	slider("Graphics.HDRPaperWhite", XSTR("Paper White (nits)", -1), Gr_hdr_paperwhite_nits);
	slider("Graphics.HDRPeakLuminance", XSTR("Peak Luminance (nits)", -1), Gr_hdr_peak_nits);

	ImGui::Separator();
	ImGui::TextWrapped("%s", XSTR("Adjust Paper White until the 100% patch looks like a comfortable SDR white. The "
	                              "grayscale ramp below is paper-white-relative.",
	                              -1));
	const float ramp[] = {2, 5, 10, 20, 40, 80, 120, 160, 200};
	ImDrawList* draw = ImGui::GetWindowDrawList();
	ImVec2 at = ImGui::GetCursorScreenPos();
	for (size_t i = 0; i < std::size(ramp); ++i) {
		const int g = ingame_options_hdr_ramp_grey(ramp[i], Gr_hdr_paperwhite_nits);
		const float x = at.x + 44.0f * static_cast<float>(i);
		draw->AddRectFilled(ImVec2(x, at.y), ImVec2(x + 40.0f, at.y + 56.0f), IM_COL32(g, g, g, 255));
	}
	// Shapes added to the draw list do not move ImGui's layout cursor, so an empty item reserves
	// their space: nine patches at a step of 44 make 396, and 56 of height plus a gap of 6 make
	// 62. A change in the number of patches must be carried over here and in the similar call
	// below.
	ImGui::Dummy(ImVec2(396.0f, 62.0f));
	at = ImGui::GetCursorScreenPos();
	const ImU32 primaries[] = {IM_COL32(255, 0, 0, 255), IM_COL32(0, 255, 0, 255), IM_COL32(0, 0, 255, 255),
	                           IM_COL32(255, 255, 255, 255)};
	for (size_t i = 0; i < std::size(primaries); ++i) {
		const float x = at.x + 44.0f * static_cast<float>(i);
		draw->AddRectFilled(ImVec2(x, at.y), ImVec2(x + 40.0f, at.y + 56.0f), primaries[i]);
	}
	ImGui::Dummy(ImVec2(176.0f, 62.0f));
	ImGui::TextWrapped("%s", XSTR("Note: these patches cannot exceed paper white, so tune Peak Luminance in-game by "
	                              "raising it until bright highlights and explosions stop clipping.",
	                              -1));
	ImGui::End();
}

void ingame_options_init()
{
	if (gr_screen.gf_set_clear_color) {
		gr_screen.gf_set_clear_color(0, 0, 0);
	}
	auto& conf = getOptConfigurator();
	for (const auto& ptr : OptionsManager::instance()->getOptions()) {
		const OptionBase& opt = *ptr;
		if (!is_listed(opt)) {
			continue;
		}
		const TQX_string category = opt.getCategory();
		// The category list outlives the configurator, so on a later opening known categories are
		// skipped and keep their shown or hidden state.
		if (index_of(Option_categories, category) < 0) {
			Option_categories.emplace_back(category, true);
		}
		const ValueDescription current = opt.getCurrentValueDescription();
		if (opt.getType() == OptionType::Selection) {
			// The box starts ticked only when the serialized value is exactly "true", matching
			// what build_options_list writes back.
			if (is_binary(opt) && conf->get_binary_option_index(opt.getTitle()) < 0) {
				conf->binary_options.emplace_back(opt.getTitle(), current.serialized == "true");
			}
			continue;
		}
		float value = 0.0f;
		if (!parse_float(current.serialized, value)) {
			Warning(LOCATION, "Error getting value for option '%s'. Setting to 0.0f!", opt.getTitle().c_str());
			value = 0.0f;
		}
		if (opt.getFlags()[OptionFlags::RangeTypeInteger]) {
			if (conf->get_int_range_option_index(opt.getTitle()) < 0) {
				// The cast drops any fraction, so "7.9" starts the slider at 7.
				conf->range_int_options.emplace_back(opt.getTitle(), static_cast<int>(value));
			}
		} else if (conf->get_float_range_option_index(opt.getTitle()) < 0) {
			conf->range_float_options.emplace_back(opt.getTitle(), value);
		}
	}
}

void ingame_options_do_frame()
{
	getOptConfigurator()->onFrame();
}

void ingame_options_close()
{
	vtspeech_options_cleanup();
	// Pending edits live in OptionsManager and are not dropped by this, so they have to be saved
	// or discarded beforehand.
	Opt_configurator.reset();
}
