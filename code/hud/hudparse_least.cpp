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

// ---- Gauge table ---------------------------------------------------------------------------------

void hud_positions_init()
{
	// The default list starts empty, so a repeated call rebuilds it instead of adding the same
	// gauges twice. The order of the push_back calls below becomes the order of the list.
	default_hud_gauges.clear();
	// GR_1024 alone picks the 1024 x 768 layout and any other value the 640 x 480 one. The base
	// resolution and the coordinates of a gauge must come from this same flag, or the gauge lands
	// at the wrong scale.
	const bool hi = gr_screen.res == GR_1024;
	const int base_w = hi ? 1024 : 640;
	const int base_h = hi ? 768 : 480;

	auto messages = TQX_polymorphic<HudGauge>::make<HudGaugeMessages>();
	messages->initBaseResolution(base_w, base_h);
	messages->initPosition(hi ? 8 : 5, hi ? 5 : 5);
	default_hud_gauges.push_back(std::move(messages));

	auto ets = TQX_polymorphic<HudGauge>::make<HudGaugeEtsRetail>();
	auto* retail = static_cast<HudGaugeEtsRetail*>(ets.get());
	// A negative offset from the bottom right corner: 640 - 117 = 523 and 480 - 100 = 380 in the
	// low layout, 1024 - 144 = 880 and 768 - 120 = 648 in the high one.
	const int x = base_w + (hi ? -144 : -117);
	const int y = base_h + (hi ? -120 : -100);
	const int step = hi ? 18 : 17;
	// The x positions of the three bars: 523, 540 and 557 in the low layout, 880, 898 and 916 in
	// the high one.
	const int slots[num_retail_ets_gauges] = {x, x + step, x + 2 * step};
	retail->initBaseResolution(base_w, base_h);
	retail->initPosition(x, y);
	// Origin (1, 1) with these offsets names the same corner spot as x and y above, so the two
	// pairs of numbers must change together.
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
		// The raw pointer is taken before the gauge moves into the list. The calls made on the
		// returned pointer rely on that move leaving the gauge at its address.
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
		// An empty slot is skipped, because the configuration id is read from the gauge itself.
		if (!g) {
			continue;
		}
		const TQX_string& id = g->getConfigId();
		// Both conditions must agree: a gauge that is off by default stays inactive even when the
		// configuration shows it.
		g->updateActive(!g->isOffbyDefault() && HUD_config.is_gauge_visible(id));
		g->updatePopUp(HUD_config.is_gauge_popup(id));
		// The configuration's alpha is handed on with the three colour components.
		const color c = HUD_config.get_gauge_color(id);
		g->updateColor(c.red, c.green, c.blue, c.alpha);
	}
}
