// Linked in front of the node builds: the host's environment reaches the program's getenv,
// as it does on the desktop (KAVO_ASSETS_DIR, for one). Emscripten otherwise gives a
// program a made-up environment of its own.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
