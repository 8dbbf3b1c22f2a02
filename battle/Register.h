#pragma once
// Registers every component of the gun battle; call once at start-up.
void RegisterBattleComponents();
