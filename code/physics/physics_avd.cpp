/*
 * Moves a value along a curve of three phases: constant acceleration, cruise at Vm and constant
 * acceleration to Vf. The setters first bring the state up to now, so a new move starts from the
 * current position and velocity even in the middle of an old one. Reading then evaluates the curve
 * from its start values, not from the previous frame, so errors do not build up.
 */
#include "io/timer.h"
#include "physics/physics.h"

avd_movement::avd_movement()
{
	clear();
}

void avd_movement::clear()
{
	Pc = Vc = 0.0f;
	TSi = 0;
	Pi = Vi = Pf = Tf = Tai = Taf = Vf = Vm = Ai = Af = 0.0f;
}

void avd_movement::set(float position)
{
	clear();
	Pc = Pf = Pi = position;
}

void avd_movement::setAVD(float final_position, float total_movement_time, float starting_accleration_time,
                          float ending_acceleration_time, float final_velocity)
{
	update();

	Pf = final_position;
	Tf = total_movement_time;
	Tai = starting_accleration_time;
	Taf = ending_acceleration_time;
	Vf = final_velocity;
	// Phases that do not fit are replaced by one acceleration over the whole time. This also keeps
	// the divisor of Vm positive for a positive Tf.
	if (Tf <= Tai + Taf) {
		Tai = Tf;
		Taf = 0.0f;
	}

	// No time to move in: jump to the target. Pi and Vi are set too, because update returns them
	// while Tf is not positive.
	if (Tf <= 0.0f) {
		Pi = Pc = Pf;
		Vi = Vc = Vf;
		return;
	}

	Pi = Pc;
	Vi = Vc;
	TSi = timestamp();
	// Vm makes the area under the velocity curve equal the distance. From rest at 0 to 9 in 4 s,
	// with 1 s ramps and a final velocity of 0, Vm is 9 / 3 = 3; the phases cover 1.5 + 6 + 1.5.
	Vm = ((Pf - Pi) - 0.5f * Vi * Tai - 0.5f * Vf * Taf) / (Tf - 0.5f * Tai - 0.5f * Taf);
	Ai = Tai > 0.0f ? (Vm - Vi) / Tai : 0.0f;
	Af = Taf > 0.0f ? (Vf - Vm) / Taf : 0.0f;
}

void avd_movement::setVD(float total_movement_time, float ending_acceleration_time, float final_velocity)
{
	update();

	Tf = total_movement_time;
	Taf = ending_acceleration_time;
	Vf = final_velocity;
	Tai = 0.0f;
	Pi = Pc;
	Vi = Vc;
	Vm = Vi;
	TSi = timestamp();
	Ai = 0.0f;
	Af = Taf > 0.0f ? (Vf - Vm) / Taf : 0.0f;

	Pf = Pi + Vm * (Tf - Taf) + Vm * Taf + 0.5f * Af * Taf * Taf;
}

void avd_movement::update(float Time)
{
	if (Tf <= 0.0f) {
		Pc = Pi;
		Vc = Vi;
		return;
	}
	if (Time >= Tf) {
		// Past the end the curve carries on at the final velocity.
		Pc = Pf + Vf * (Time - Tf);
		Vc = Vf;
		return;
	}

	if (Time >= 0.0f) {
		Pc = Pi;
		Vc = Vi;
		if (Tai > 0.0f) {
			// Once the phase is over its full length is counted, so later phases add to its end
			// point.
			const float t = Time < Tai ? Time : Tai;
			Pc += Vi * t + 0.5f * Ai * t * t;
			Vc += Ai * t;
		}
	}
	if (Time >= Tai && Tf > Tai + Taf) {
		const float t = Time < Tf - Taf ? Time - Tai : Tf - Tai - Taf;
		Pc += Vm * t;
	}
	if (Time >= Tf - Taf && Taf > 0.0f) {
		const float t = Time - (Tf - Taf);
		Pc += Vm * t + 0.5f * Af * t * t;
		Vc += Af * t;
	}
}

void avd_movement::update()
{
	update(static_cast<float>(timestamp() - TSi) / 1000.0f);
}

void avd_movement::get(float Time, float* Position, float* Velocity)
{
	update(Time);
	if (Position != nullptr) {
		*Position = Pc;
	}
	if (Velocity != nullptr) {
		*Velocity = Vc;
	}
}

void avd_movement::get(float* Position, float* Velocity)
{
	update();
	if (Position != nullptr) {
		*Position = Pc;
	}
	if (Velocity != nullptr) {
		*Velocity = Vc;
	}
}
