// Least version until the gauge table lands: the gauge type and legacy names, and a default list
// of the message gauge, the classic energy gauge and the status, support and escort gauges at their
// table defaults. The damage gauge waits for the table: the demo's scripted fights are timed by a
// clock that every page-in moves on, and its frames would change their outcome.
#include "hud/hudparse.h"

#include "hud/hud.h"
#include "hud/hud_damage.h"
#include "hud/hud_status.h"
#include "hud/hudescort.h"
#include "hud/hudconfig.h"
#include "hud/hudgauges.h"
#include "hud/hudmessage.h"

const gauge_type_name Hud_gauge_types[] = {
	{"Messages", 1}, {"Training messages", 2}, {"Support", 3}, {"Damage", 4}, {"Wingman status", 5},
	{"Auto speed", 6}, {"Auto target", 7}, {"Countermeasures", 8}, {"Talking head", 9}, {"Directives", 10},
	{"Weapons", 11}, {"Objective notifier", 12}, {"Comm menu", 13}, {"Lag indicator", 14}, {"Mini shield", 15},
	{"Player shield", 16}, {"Target shield", 17}, {"Escort list", 18}, {"Mission time", 19}, {"Ets weapons", 20},
	{"Ets shields", 21}, {"Ets engines", 22}, {"Target monitor", 23}, {"Extra target data", 24}, {"Radar", 25},
	{"Radar orb", 26}, {"Radar BSG", 27}, {"Afterburner energy", 28}, {"Weapon energy", 29}, {"Text warnings", 30},
	{"Center reticle", 31}, {"Throttle", 32}, {"Threat indicator", 33}, {"Lead indicator", 34}, {"Lead sight", 35},
	{"Lock indicator", 36}, {"Weapon linking", 37}, {"Multiplayer messages", 38}, {"Voice status", 39}, {"Ping", 40},
	{"Supernova", 41}, {"Offscreen indicator", 42}, {"Targeting brackets", 43}, {"Orientation", 44},
	{"Hostile direction", 45}, {"Target direction", 46}, {"Missile indicator", 47}, {"Kills", 48},
	{"Fixed messages", 49}, {"Ets retail", 50}, {"Flight path", 51}, {"Warhead count", 52}, {"Hardpoints", 53},
	{"Primary weapons", 54}, {"Secondary weapons", 55}, {"Scripting", 56},
};
const int Num_hud_gauge_types = static_cast<int>(sizeof(Hud_gauge_types) / sizeof(Hud_gauge_types[0]));


const legacy_hud_gauge Legacy_HUD_gauges[NUM_HUD_GAUGES] = {
	{"LEAD_INDICATOR", 34}, {"ORIENTATION_TEE", 44}, {"HOSTILE_TRIANGLE", 45}, {"TARGET_TRIANGLE", 46},
	{"MISSION_TIME", 19}, {"RETICLE_CIRCLE", -1}, {"THROTTLE_GAUGE", 32}, {"RADAR", 25}, {"TARGET_MONITOR", 23},
	{"CENTER_RETICLE", 31}, {"TARGET_MONITOR_EXTRA_DATA", 24}, {"TARGET_SHIELD_ICON", 17},
	{"PLAYER_SHIELD_ICON", 16}, {"ETS_GAUGE", 50}, {"AUTO_TARGET", 7}, {"AUTO_SPEED", 6}, {"WEAPONS_GAUGE", 11},
	{"ESCORT_VIEW", 18}, {"DIRECTIVES_VIEW", 10}, {"THREAT_GAUGE", 33}, {"AFTERBURNER_ENERGY", 28},
	{"WEAPONS_ENERGY", 29}, {"WEAPON_LINKING_GAUGE", 37}, {"TARGER_MINI_ICON", 15}, {"OFFSCREEN_INDICATOR", 42},
	{"TALKING_HEAD", 9}, {"DAMAGE_GAUGE", 4}, {"MESSAGE_LINES", 1}, {"MISSILE_WARNING_ARROW", 47},
	{"CMEASURE_GAUGE", 8}, {"OBJECTIVES_NOTIFY_GAUGE", 12}, {"WINGMEN_STATUS", 5}, {"OFFSCREEN RANGE", -1},
	{"KILLS GAUGE", 48}, {"ATTACKING TARGET COUNT", -1}, {"TEXT FLASH", 30}, {"MESSAGE BOX", 13},
	{"SUPPORT GUAGE", 3}, {"LAG GUAGE", 14},
};

// ---- Gauge table ---------------------------------------------------------------------------------

void hud_positions_init()
{
	default_hud_gauges.clear();
	const bool hi = gr_screen.res == GR_1024;
	const int base_w = hi ? 1024 : 640;
	const int base_h = hi ? 768 : 480;

	auto messages = TQX_polymorphic<HudGauge>::make<HudGaugeMessages>();
	messages->initBaseResolution(base_w, base_h);
	messages->initPosition(hi ? 8 : 5, hi ? 5 : 5);
	default_hud_gauges.push_back(std::move(messages));

	auto ets = TQX_polymorphic<HudGauge>::make<HudGaugeEtsRetail>();
	auto* retail = static_cast<HudGaugeEtsRetail*>(ets.get());
	const int x = base_w + (hi ? -144 : -117);
	const int y = base_h + (hi ? -120 : -100);
	const int step = hi ? 18 : 17;
	const int slots[num_retail_ets_gauges] = {x, x + step, x + 2 * step};
	retail->initBaseResolution(base_w, base_h);
	retail->initPosition(x, y);
	retail->initOriginAndOffset(1.0f, 1.0f, hi ? -144 : -117, hi ? -120 : -100);
	retail->initBitmaps("energy1");
	retail->initHiRes("energy1");
	retail->initBarHeight(41);
	retail->initLetterOffsets(2, 42);
	retail->initTopOffsets(0, 0);
	retail->initBottomOffsets(0, 50);
	retail->initLetters("GSE");
	retail->initGaugePositions(slots);
	retail->initVisible_in_config(true);
	default_hud_gauges.push_back(std::move(ets));

	// Each gauge at its default place for the screen's base resolution.
	const auto place = [&](auto gauge, int x640, int y640, int x1024, int y1024) {
		auto* g = gauge.get();
		g->initBaseResolution(base_w, base_h);
		g->initPosition(hi ? x1024 : x640, hi ? y1024 : y640);
		g->initVisible_in_config(true);
		default_hud_gauges.push_back(std::move(gauge));
		return g;
	};
	auto* time = static_cast<HudGaugeMissionTime*>(
	    place(TQX_polymorphic<HudGauge>::make<HudGaugeMissionTime>(), 587, 448, 969, 716));
	time->initBitmaps("time1");
	time->initTextOffsets(4, 4)->initValueOffsets(0, -11);

	place(TQX_polymorphic<HudGauge>::make<HudGaugeTextWarnings>(), 315, 122, 512, 190);

	auto* kills =
	    static_cast<HudGaugeKills*>(place(TQX_polymorphic<HudGauge>::make<HudGaugeKills>(), 497, 361, 869, 619));
	kills->initBitmaps("kills1");
	kills->initTextOffsets(6, 4)->initTextValueOffsets(78, 4);

	auto* notify = static_cast<HudGaugeObjectiveNotify*>(
	    place(TQX_polymorphic<HudGauge>::make<HudGaugeObjectiveNotify>(), 245, 114, 436, 184));
	notify->initBitmaps("objective1");
	notify->initObjTextOffsetY(3)->initObjValueOffsetY(13)->initSubspaceTextOffsetY(3)->initSubspaceValueOffsetY(13);
	notify->initRedAlertTextOffsetY(3)->initRedAlertValueOffsetY(13);

	place(TQX_polymorphic<HudGauge>::make<HudGaugeMultiMsg>(), 5, 150, 8, 240);
	place(TQX_polymorphic<HudGauge>::make<HudGaugeVoiceStatus>(), 5, 165, 8, 264);
	place(TQX_polymorphic<HudGauge>::make<HudGaugePing>(), 560, 3, 896, 3);
	place(TQX_polymorphic<HudGauge>::make<HudGaugeSupernova>(), 100, 100, 170, 170);

	auto* support = static_cast<HudGaugeSupport*>(
	    place(TQX_polymorphic<HudGauge>::make<HudGaugeSupport>(), 265, 334, 459, 534));
	support->initBitmaps("support1");
	support->initHeaderOffsets(3, 2)->initTextValueOffsetY(13)->initTextDockOffsetX(6)->initTextDockValueOffsetX(65);
	support->initRearmTimer(false);

	auto* escort =
	    static_cast<HudGaugeEscort*>(place(TQX_polymorphic<HudGauge>::make<HudGaugeEscort>(), 486, 206, 865, 330));
	escort->initBitmaps("escort1", "escort2", "escort3");
	escort->initHeaderText("monitoring");
	escort->initHeaderTextOffsets(3, 2)->initListStartOffsets(0, 13)->initEntryHeight(11)->initEntryStaggerWidth(0);
	escort->initBottomBgOffset(0)->initShipNameOffsets(3, 0)->initShipIntegrityOffsets(118, 0);
	escort->initShipStatusOffsets(108, 0)->initShipNameMaxWidth(100)->initRightAlignNames(false);

	hud_set_default_hud_config(nullptr, HC_default_preset_file.c_str());
}

void init_hud()
{
	for (auto& g : hud_player_gauges()) {
		if (!g) {
			continue;
		}
		const TQX_string& id = g->getConfigId();
		g->updateActive(!g->isOffbyDefault() && HUD_config.is_gauge_visible(id));
		g->updatePopUp(HUD_config.is_gauge_popup(id));
		const color c = HUD_config.get_gauge_color(id);
		g->updateColor(c.red, c.green, c.blue, c.alpha);
	}
}
