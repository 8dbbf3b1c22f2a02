#pragma once
// Registers advertising's component types (once, at start-up).
void RegisterAdsComponents();
