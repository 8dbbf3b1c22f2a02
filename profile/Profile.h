#pragma once
#include "profile/Growth.h"
#include "profile/ItemCatalogue.h"
#include "profile/UserData.h"
#include "profile/WordFilter.h"

// Registers the profile's component types (once, at start-up).
void RegisterProfileComponents();
