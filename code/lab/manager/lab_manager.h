/*
 * Declares the manager that ties the lab's UI, renderer and test ships to one displayed object.
 * Its fields are public state: a switch or selection set there takes effect in the next frame or
 * when a test is begun.
 */
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "globalincs/flagset.h"
#include "lab/dialogs/lab_ui.h"
#include "lab/renderer/lab_renderer.h"
#include "math/vecmat.h"

class ship_subsys;

enum class LabMode { Asteroid = 0, Ship, Weapon, Prop, None };
// The order is the order in which the R key steps through the modes.
enum class LabRotationMode { Both = 0, Yaw, Pitch, Roll };
enum class LabTurretAimType { RANDOM = 0, UVEC, INITIAL };
enum class BayMode { Arrival = 0, Departure };

enum class ManagerFlags { ModelRotationEnabled, NUM_VALUES };

// The turret belongs to the displayed ship and is not owned here; cleanup() clears the list before
// that ship is deleted.
struct LabTurretEntry {
	ship_subsys* turret;
	LabTurretAimType aim;
	bool fire;
};

class LabManager {
  public:
	LabManager();
	~LabManager();

	void onFrame(float frametime);
	void changeDisplayedObject(LabMode mode, int info_index, int subtype = -1);
	void changeShipInternal();
	void cleanup();
	void close();
	void notify_close() { CloseThis = true; }
	void resetGraphicsSettings() { Renderer->resetGraphicsSettings(graphicsSettings); }

	bool isSafeForShips() const;
	bool isSafeForProps() const;
	bool isSafeForAsteroids() const;

	void deleteTestObjects();
	void deleteDockerObject();
	void deleteBayObject();
	void spawnDockerObject();
	void spawnBayObject();
	void beginDockingTest();
	void beginUndockingTest();
	void beginBayTest();

	std::unique_ptr<LabRenderer> Renderer;
	LabMode CurrentMode = LabMode::None;
	// An index into Objects, as are DockerObject and BayObject; -1 means none.
	int CurrentObject = -1;
	int CurrentSubtype = -1;
	int CurrentClass = -1;
	int DockerObject = -1;
	int BayObject = -1;
	int DockerClass = 0;
	int BayClass = 0;
	std::string DockerDockPoint;
	std::string DockeeDockPoint;
	// Zero means that no path is chosen, and then no bay ship is spawned.
	int BayPathMask = 0;
	BayMode BayTestMode = BayMode::Arrival;
	vec3d CurrentPosition = vmd_zero_vector;
	matrix CurrentOrientation = vmd_identity_matrix;
	std::string ModelFilename;
	// Indexed by bank number, like FireSecondaries.
	std::array<bool, 3> FirePrimaries{};
	std::array<bool, 4> FireSecondaries{};
	std::vector<LabTurretEntry> FireTurrets;
	bool ShowingTechModel = false;
	bool AllowWeaponDestruction = false;
	LabRotationMode RotationMode = LabRotationMode::Both;
	float RotationSpeedDivisor = 100.0f;
	flagset<ManagerFlags> Flags;
	bool CloseThis = false;
	bool LastLmbDown = false;
	int Saved_cmdline_collisions_value = 0;
	bool Lab_thrust_afterburn = false;
	gfx_options graphicsSettings{};
	LabUi labUi;

  private:
	void handleKey(int key);
	void fireShipWeapons(float frametime);
	void endFinishedTests();
};

std::unique_ptr<LabManager>& getLabManager();
// The manager when one exists, without creating it.
LabManager* lab_manager_if_alive();
