#pragma once
// The "cr" console commands, so that scripts and maintainers can watch and drive a device's match:
//   cr status | cr open | cr wait KEY VALUE [SECONDS] | cr hold SECONDS
// "cr wait" and "cr hold" step frames in real time, as the network needs.
#include <string>

class CRMultiplayerManager;

// "id=2 status=5 role=client team=2 server=1 door=0 slots=2 rest=900 result=255 ended=0"
std::string CRStatusLine(const CRMultiplayerManager& mgr);
void RegisterCRConsoleCommands();
