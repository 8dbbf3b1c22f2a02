#pragma once
namespace tv {
class Device;
}

namespace tolvar {
// Registers every component type and console command that the linked subsystems provide.
void RegisterEverything();
// Per-device services every running game needs from the start.
void SetUpDevice(tv::Device& device);
}  // namespace tolvar
