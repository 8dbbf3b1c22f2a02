#pragma once
namespace tolvar {
// Registers every component type and console command that the linked subsystems provide.
void RegisterEverything();
}  // namespace tolvar
