#pragma once
// Kavo_PlayerCanvas: what the scene registry knows of the dashboard UI (src/presentation).
//
// The dashboard's UI manager announces itself with OnKavoUISpawned when it is enabled and
// OnKavoUIDestroyed when it is disabled; the registry keeps the announced one as its
// activePlayerCanvas. The registry never calls it: the dashboard reads the registry, not the
// other way round, so this is only the type the registry can hold a handle to.

#include "platform/core/behaviour.h"

class Kavo_PlayerCanvas : public platform::Behaviour {};
