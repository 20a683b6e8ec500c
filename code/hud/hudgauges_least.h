#pragma once

// Least version of the gauge classes the gauge table can name but whose drawing is not built yet:
// one stand-in that reports the object type, configuration entry and hidden views of the class it
// stands for, takes the table's common settings, and draws nothing.

#include "hud/hudgauge.h"

class HudGaugeLeast : public HudGauge {
  public:
	// anchored: drawn at a point in space, so it never follows the reticle.
	HudGaugeLeast(int gauge_object, int gauge_config, int disabled_views, bool message = false,
	              bool anchored = false);

	void initSlew(bool slew) override;

  private:
	bool anchored = false;
};
