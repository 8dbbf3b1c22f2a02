#pragma once

// Registers every component type of this folder once, before the first device starts.
void RegisterMatchComponents();
