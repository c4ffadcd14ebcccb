// Given to the node runner's loader (--pre-js): the program sees the host's
// environment exactly, NO87 among it, instead of the loader's stand-ins.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (const name of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_']) ENV[name] = undefined;
  for (const [name, value] of Object.entries(process.env)) ENV[name] = value;
});
