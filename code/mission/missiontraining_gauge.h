#pragma once

// The training box: the current training message in a shaded box, its bold runs in white.

#include "hud/hud.h"

class HudGaugeTrainingMessages : public HudGauge {
  public:
	HudGaugeTrainingMessages();
	~HudGaugeTrainingMessages() override = default;

	void render(float frametime, bool config = false) override;
	bool canRender() const override;
	void pageIn() override {}
};
