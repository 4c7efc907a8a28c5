// The engine's singletons put back to the state of a new process, all of them,
// in an order that lets nothing of the time before reach the time after. For
// test programs between cases (the game adds its own: tests/support/singletons.h).
//
// Each singleton has its own reset() (Director, AutoreleasePool, TextureCache,
// FileUtils, KeyValueStore, AudioEngine, VmBridge, Random, WebClient); what a
// platform installed once (backends, picture decoders, the design size, the
// writable folder and the search paths, the services' step observers) stays.
#pragma once

namespace engine {

// In this order: the web client (no answer of before arrives, no worker writes
// on), the director (scenes freed while the services they reach still stand),
// the pool, the texture cache, the files (queued writes carried out), the
// key-value store, audio, the VM bridge and the random engine. Main thread only.
void resetSingletons();

}  // namespace engine
