// The page's worker: runs the program (vortanex.js and vortanex.wasm, made
// by emscripten) from start to end in one synchronous call. The page talks
// to it through the ring in shared memory (keys, pace keys, requests for
// files); the program's display (src/platform/web/web_presenter.cpp)
// posts frames, the title, the bell and files back.
'use strict';

self.onmessage = (event) => {
  const message = event.data;
  if (message.type === 'start') start(message);
};

// `ring`: the SharedArrayBuffer of keys; `args`: the command line;
// `environment`: variables set for the program; `typedAhead`: [kind, value]
// pairs that the display gives the program one at a time, whenever its
// keyboard buffer is empty, while the ring's keys still go first.
function start({ ring, args, environment, typedAhead }) {
  self.vortanexRing = new Int32Array(ring);
  self.vortanexTypedAhead = typedAhead || [];
  self.Module = {
    noInitialRun: true,
    print: (text) => postMessage({ type: 'stdout', text }),
    printErr: (text) => postMessage({ type: 'stderr', text }),
    // Before the C library first reads its environment.
    preRun: [() => {
      for (const [name, value] of Object.entries(environment || {})) self.Module.ENV[name] = value;
    }],
    onRuntimeInitialized: () => {
      let code = 0;
      try {
        code = self.Module.callMain(args);
      } catch (error) {
        if (error && error.name === 'ExitStatus') {
          code = error.status;
        } else {
          postMessage({ type: 'stderr', text: String(error && error.stack || error) });
          code = -1;
        }
      }
      postMessage({ type: 'exit', code });
    },
  };
  importScripts('vortanex.js');
}
