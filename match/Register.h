#pragma once

// Registers every component type of this folder once, before the first device starts.
void RegisterMatchComponents();

// Everything a prison scene holds: the engine's components, the profile, the front end, the
// session manager and this folder. Tests, benchmarks and bots load the maps with it.
void RegisterPrisonSceneComponents();
