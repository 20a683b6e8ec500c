#pragma once

// The scripted gauge: a gauge of the gauge table whose drawing a script function does.

#include "hud/hudgauge.h"
#include "scripting/lua/LuaException.h"
#include "scripting/lua/LuaFunction.h"

class HudGaugeScripting : public HudGauge {
  public:
	HudGaugeScripting();

	// The table's name; longer than 31 characters warns and keeps the first 31.
	void initName(const char* name);

	const luacpp::LuaFunction& getRenderFunction() const { return _renderFunction; }
	void setRenderFunction(const luacpp::LuaFunction& fn) { _renderFunction = fn; }

	// In flight: the stored function, called with this gauge's "HudGaugeDrawFunctions" handle.
	void render(float frametime, bool config = false) override;

  private:
	luacpp::LuaFunction _renderFunction;
};
