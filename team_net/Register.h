/*
 * Declares the one call that registers the team battle's components.
 */
#pragma once
void RegisterTeamNetComponents();
