// The mission page-in of ships: every class the mission can show is loaded before play, classes
// sharing a model file share one model, and the weapons and images those ships use are marked.

#include "bmpman/bmpman.h"
#include "globalincs/linklist.h"
#include "hud/hudshield.h"
#include "model/model.h"
#include "model/modelrender.h"
#include "network/multi.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "ship/ship.h"
#include "ship/ship_class_model.h"
#include "ship/shipcontrails.h"
#include "weapon/weapon.h"

namespace {

void mark_bank_weapons(const int* primaries, int n_primaries, const int* secondaries, int n_secondaries)
{
	for (int i = 0; i < n_primaries; ++i) {
		weapon_mark_as_used(primaries[i]);
	}
	for (int i = 0; i < n_secondaries; ++i) {
		weapon_mark_as_used(secondaries[i]);
	}
}

// Marks the class's default loadout. Ship banks stop at the class's bank counts, while each
// subsystem has its full arrays walked.
void mark_class_weapons(const ship_info& si)
{
	mark_bank_weapons(si.primary_bank_weapons, si.num_primary_banks, si.secondary_bank_weapons,
	                  si.num_secondary_banks);
	weapon_mark_as_used(si.cmeasure_type);
	for (const model_subsystem& ms : si.subsystems) {
		mark_bank_weapons(ms.primary_banks, MAX_SHIP_PRIMARY_BANKS, ms.secondary_banks, MAX_SHIP_SECONDARY_BANKS);
	}
}

// Marks what this one ship carries, which can differ from its class defaults, including the
// weapons of each subsystem on its list.
void mark_ship_weapons(ship& s)
{
	mark_bank_weapons(s.weapons.primary_bank_weapons, s.weapons.num_primary_banks, s.weapons.secondary_bank_weapons,
	                  s.weapons.num_secondary_banks);
	for (ship_subsys* ss = GET_FIRST(&s.subsys_list); ss != END_OF_LIST(&s.subsys_list); ss = GET_NEXT(ss)) {
		mark_bank_weapons(ss->weapons.primary_bank_weapons, MAX_SHIP_PRIMARY_BANKS,
		                  ss->weapons.secondary_bank_weapons, MAX_SHIP_SECONDARY_BANKS);
	}
}

// Binds the class to the model another class already loaded from the same file, or loads it.
void page_in_class_model(int class_index)
{
	ship_info* sip = &Ship_info[static_cast<size_t>(class_index)];
	int model_previously_loaded = -1;
	int ship_previously_loaded = -1;
	// Stops at the first class, this one included, that has a model from the same file, comparing
	// file names without regard to case.
	for (size_t j = 0; j < Ship_info.size(); ++j) {
		const ship_info& other = Ship_info[j];
		if (other.model_num < 0 || stricmp(other.qmf_file, sip->qmf_file) != 0) {
			continue;
		}
		model_previously_loaded = other.model_num;
		// Records the match only when this class's own subsystems are already tied to a model.
		// That is how the code below tells a class that is fully set up from one that only has a
		// model number.
		if (sip->n_subsystems > 0 && sip->subsystems.front().model_num >= 0) {
			ship_previously_loaded = static_cast<int>(j);
			for (model_subsystem& ms : sip->subsystems) {
				if (ms.model_num != sip->model_num) {
					mprintf(("Ship %s has model_num %i but its subsystem %s has model_num %i, fixing...\n", sip->name,
					         sip->model_num, ms.subobj_name, ms.model_num));
					ms.model_num = sip->model_num;
				}
			}
		}
		// Loading the file again for this class must give back the id already held; the assertion
		// checks that.
		const int test_id = model_load(sip->qmf_file, sip);
		Assertion(test_id == model_previously_loaded, "test_id == model_previously_loaded");
		break;
	}

	// Three outcomes: no class has the file yet, so it is loaded; the match is this class with its
	// subsystems tied, so nothing changes; otherwise the shared model is taken over. If class 3
	// holds the model and class 7 uses the same file, class 7 takes the last path.
	if (model_previously_loaded < 0) {
		sip->model_num = ship_class_load_model(sip);
	} else if (ship_previously_loaded == class_index) {
		Assertion(sip->model_num >= 0 && sip->model_num == model_previously_loaded,
		          "sip->model_num == model_previously_loaded");
	} else {
		sip->model_num = model_previously_loaded;
		// Old subsystem model numbers are cleared before the fixup runs, so none from an earlier
		// binding is left for it to meet.
		for (model_subsystem& ms : sip->subsystems) {
			ms.model_num = -1;
		}
		ship_copy_subsystem_fixup(sip);
	}
}

} // namespace

// Works in stages: support classes and live ships set the used counts, subsystem room is
// allocated, each used class gets its model, and insignias and replacement textures come last.
void ship_page_in()
{
	TQX_vector<int> ship_class_used(Ship_info.size(), 0);
	int num_subsystems_needed = 0;

	for (size_t i = 0; i < Ship_info.size(); ++i) {
		ship_info& si = Ship_info[i];
		// Support classes count as used even when no ship in the mission belongs to one.
		if (!si.flags[Ship::Info_Flags::Support]) {
			continue;
		}
		nprintf(("Paging", "Found support ship '%s'\n", si.name));
		ship_class_used[i]++;
		// Only support classes add to this sum; two of them with 4 and 6 subsystems ask for 10.
		num_subsystems_needed += si.n_subsystems;
		si.model_num = model_load(si.qmf_file, &si);
		if (si.model_num >= 0) {
			model_page_in_textures(si.model_num, static_cast<int>(i));
		}
	}

	for (ship& s : Ships) {
		// Skips free ship slots and class indices outside the table, since the index is used on
		// both arrays below.
		if (s.objnum < 0 || s.ship_info_index < 0 || s.ship_info_index >= ship_info_size()) {
			continue;
		}
		nprintf(("Paging", "Found ship '%s'\n", s.ship_name));
		ship_class_used[static_cast<size_t>(s.ship_info_index)]++;
		mark_ship_weapons(s);
		const ship_info& si = Ship_info[static_cast<size_t>(s.ship_info_index)];
		if (si.model_num >= 0) {
			nprintf(("Paging", "Paging in textures for ship '%s'\n", s.ship_name));
			model_page_in_textures(si.model_num, s.ship_info_index);
			ship_page_in_textures(s.ship_info_index);
			ship_init_afterburners(&s);
		}
	}

	if (!ship_allocate_subsystems(num_subsystems_needed, true)) {
		Error(LOCATION,
		      "Attempt to page in new subsystems subsystems failed, which shouldn't be possible anymore. Currently "
		      "allocated %d subsystems (%d in use)",
		      static_cast<int>(Ship_subsystems.size()), Num_ship_subsystems);
	}

	nprintf(("Paging", "About to page in ships!\n"));
	int num_classes_used = 0;
	for (size_t i = 0; i < Ship_info.size(); ++i) {
		if (ship_class_used[i] <= 0) {
			continue;
		}
		++num_classes_used;
		// Classes are bound one after another, so the first class of a file loads the model and
		// later ones find it. If classes 2 and 5 share a file, 2 loads it and 5 takes its model
		// number.
		page_in_class_model(static_cast<int>(i));
		hud_ship_icon_page_in(&Ship_info[i]);
		mark_class_weapons(Ship_info[i]);
	}
	nprintf(("Paging", "There are %d ship classes used in this mission.\n", num_classes_used));

	// Insignias: every connected player's in a network game, else the local player's; then the wings'.
	if (Game_mode & GM_MULTIPLAYER) {
		for (const net_player& np : Net_players) {
			if ((np.flags & NETINFO_FLAG_CONNECTED) && np.m_player != nullptr && np.m_player->insignia_texture >= 0) {
				bm_page_in_xparent_texture(np.m_player->insignia_texture, 1);
			}
		}
	} else if (Player != nullptr && Player->insignia_texture >= 0) {
		bm_page_in_xparent_texture(Player->insignia_texture, 1);
	}
	for (const wing& w : Wings) {
		if (w.wing_insignia_texture >= 0) {
			bm_page_in_xparent_texture(w.wing_insignia_texture, 1);
		}
	}

	for (const ship& s : Ships) {
		if (s.objnum < 0) {
			continue;
		}
		const polymodel_instance* pmi = s.model_instance_num >= 0 ? model_get_instance(s.model_instance_num) : nullptr;
		if (pmi == nullptr || !pmi->texture_replace) {
			continue;
		}
		// Negative entries carry no replacement texture and are passed over.
		for (const int handle : *pmi->texture_replace) {
			if (handle >= 0) {
				bm_page_in_texture(handle);
			}
		}
	}
}

void ship_page_in_textures(int ship_index)
{
	if (ship_index < 0 || ship_index >= ship_info_size()) {
		return;
	}
	generic_bitmap& trail = Ship_info[static_cast<size_t>(ship_index)].afterburner_trail;
	// The order matters: a class without a trail name is never loaded, and the bitmap id is read
	// only after the load reports success with 0.
	if (trail.filename[0] != '\0' && generic_bitmap_load(&trail) == 0 && trail.bitmap_id >= 0) {
		bm_page_in_texture(trail.bitmap_id);
	}
}

void ship_page_out_textures(int ship_index, bool release)
{
	if (ship_index < 0 || ship_index >= ship_info_size()) {
		return;
	}
	generic_bitmap& trail = Ship_info[static_cast<size_t>(ship_index)].afterburner_trail;
	if (trail.bitmap_id >= 0) {
		// Releasing gives the bitmap up, so the id is reset and a second page-out finds nothing to
		// do. Unloading keeps the id for a later page-in.
		if (release) {
			bm_release(trail.bitmap_id);
			trail.bitmap_id = -1;
		} else {
			bm_unload(trail.bitmap_id);
		}
	}
}
