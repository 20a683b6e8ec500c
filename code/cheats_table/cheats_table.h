#pragma once

// Custom cheat codes of a mod, from "cheats.tbl" and "*-cht.tbm": typed codes that show a HUD
// message, run the "On Cheat" hook, count as the last cheat used and may summon a ship.

#include <memory>

#include "globalincs/pstypes.h"
#include "scripting/hook_api.h"

#define CHEAT_CODE_MAX_LENGTH 17

class CustomCheat {
  public:
	CustomCheat(TQX_string code, TQX_string message, bool require_cheats_enabled);
	virtual ~CustomCheat();
	virtual void runCheat();

	bool canUseCheat() const;
	const TQX_string& code() const { return cheatCode; }
	const TQX_string& message() const { return cheatMsg; }

  protected:
	TQX_string cheatCode;
	TQX_string cheatMsg;
	bool requireCheatsEnabled;
};

class SpawnShipCheat : public CustomCheat {
  public:
	SpawnShipCheat(TQX_string code, TQX_string message, bool require_cheats_enabled, TQX_string class_name,
	               TQX_string ship_name);
	~SpawnShipCheat() override;
	void runCheat() override;

	const TQX_string& className() const { return shipClassName; }
	const TQX_string& baseShipName() const { return shipName; }

  private:
	TQX_string shipClassName;
	TQX_string shipName;
};

extern TQX_map<TQX_string, std::unique_ptr<CustomCheat>> customCheats;

void cheat_table_init();
void parse_cheat_table(const char* filename);

// The keyboard layer's typed-key buffer: the last 17 characters, oldest first, unfilled places
// zero. True when a cheat ran; the caller then clears the buffer.
bool checkForCustomCheats(const char* buffer, size_t buffer_length);

namespace scripting {
namespace hooks {
extern const std::shared_ptr<Hook<>> OnCheat;
} // namespace hooks
} // namespace scripting
