#pragma once

// The in-game options screen's controller and drawing classes, open to tests.

#include <memory>
#include <utility>

#include "globalincs/pstypes.h"

// Category name and whether its window is shown; kept for the whole run.
extern TQX_vector<std::pair<TQX_string, bool>> Option_categories;

// ImGui 1.86 has no delayed hover: an item counts as hovered once the mouse has rested on it
// for the delay, and only one item is timed at a time.
class HoverTimer {
  public:
	static constexpr double DELAY_SECONDS = 0.4;
	bool update(unsigned int item, bool hovered, double now);

  private:
	unsigned int _item = 0;
	double _since = 0.0;
	bool _timing = false;
};

class OptUi {
  public:
	bool close_and_save = false;
	bool close_and_discard = false;
	bool show_log_filters_dialog = false;
	bool show_hdr_calibration = false;

	void create_ui();
	void build_toolbar_entries();
	void build_options_menu();
	void build_options_list(const char* category) const;
	void show_log_filters_window();
	static void show_log_filter_list();
	static void show_log_output();
	void build_hdr_calibration_window();
};

class OptConfigurator {
  public:
	bool show_save_options_popup = false;
	bool show_persist_popup = false;
	TQX_string persist_options;
	bool options_changed = false;
	TQX_vector<std::pair<TQX_string, bool>> binary_options;
	TQX_vector<std::pair<TQX_string, float>> range_float_options;
	TQX_vector<std::pair<TQX_string, int>> range_int_options;
	bool CloseThis = false;
	OptUi optUi;

	// The live HDR values when the screen opened: a discard puts them back, since the
	// calibration sliders show their effect before anything is saved.
	float hdr_paperwhite_at_open = 0.0f;
	float hdr_peak_at_open = 0.0f;

	int get_binary_option_index(const TQX_string& title) const;
	int get_float_range_option_index(const TQX_string& title) const;
	int get_int_range_option_index(const TQX_string& title) const;

	void onFrame();
	void maybe_persist_changes();
	void discard_changes();
	void offer_save_options_popup();
	void offer_restart_popup();
	void notify_close() { CloseThis = true; }
	void close();

	// The answers of the two popups, as their buttons give them.
	void save_popup_yes();
	void save_popup_no();
	void save_popup_cancel();
	void restart_popup_ok();
};

const std::unique_ptr<OptConfigurator>& getOptConfigurator();
