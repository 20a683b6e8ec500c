#include "scripting/beam_hooks.h"

namespace scripting {
namespace hooks {

namespace {
const TQX_vector<HookVariableDocumentation> Beam_use_params = {{"Beam", "object", "The beam."},
                                                       {"User", "object", "The object that fired the beam."},
                                                       {"Target", "object", "The beam's target, if any."}};
}

const std::shared_ptr<Hook<BeamUseConditions>> OnBeamWarmup = Hook<BeamUseConditions>::Factory(
    "On Beam Warmup", "Invoked when a beam starts warming up.", Beam_use_params);
const std::shared_ptr<Hook<BeamUseConditions>> OnBeamFire =
    Hook<BeamUseConditions>::Factory("On Beam Fire", "Invoked when a beam starts firing.", Beam_use_params);
const std::shared_ptr<Hook<BeamUseConditions>> OnBeamWarmdown = Hook<BeamUseConditions>::Factory(
    "On Beam Warmdown", "Invoked when a beam starts warming down.", Beam_use_params);
const std::shared_ptr<Hook<>> OnBeamDeath =
    Hook<>::Factory("On Beam Death", "Invoked when a beam is removed.", {{"Beam", "object", "The beam."}});
const std::shared_ptr<CollisionHook> OnBeamCollision = CollisionHook::Factory(
    "On Beam Collision", "Invoked when a beam touches another object.",
    {{"Self", "object", "The object the beam touched"},
     {"Object", "object", "The beam"},
     {"Ship", "ship", "The ship, when the beam touched one"},
     {"Prop", "prop", "The prop, when the beam touched one"},
     {"Asteroid", "asteroid", "The asteroid, when the beam touched one"},
     {"Weapon", "weapon", "The weapon, when the beam touched one"},
     {"Debris", "debris", "The debris piece, when the beam touched one"},
     {"Beam", "beam", "The beam"},
     {"Hitpos", "vector", "The world position of the touch"}});

} // namespace hooks
} // namespace scripting
