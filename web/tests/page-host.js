// The browser build of the suites in a page (--pre-js; web/tests/gl-suites.mjs
// serves the page and drives it): before main, the files the GL suites read
// (the asset and fixture folders at the paths the build gave them, the assets
// again at /assets, the font) are fetched into the page's memory file system,
// and SDL is told to draw into the page's canvas. gtest writes its results as
// JSON, which the page hands to the driver when main returns.
if (typeof window === 'object') {
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.SDL_VIDEODRIVER = 'emscripten';
    addRunDependency('verdant-test-files');
    const mkdirs = function (path) {
      let at = '';
      for (const part of path.split('/').slice(1, -1)) {
        at += '/' + part;
        try {
          FS.mkdir(at);
        } catch (e) {
          // there already
        }
      }
    };
    fetch('files.json')
      .then(function (r) {
        return r.json();
      })
      .then(function (files) {
        return Promise.all(files.map(function (file) {
          return fetch('file/' + file.id)
            .then(function (r) {
              if (!r.ok) throw new Error('cannot fetch ' + file.paths[0] + ': ' + r.status);
              return r.arrayBuffer();
            })
            .then(function (bytes) {
              for (const path of file.paths) {
                mkdirs(path);
                FS.writeFile(path, new Uint8Array(bytes));
              }
            });
        }));
      })
      .then(function () {
        removeRunDependency('verdant-test-files');
      }, function (error) {
        Module.verdantTestsDone({ error: 'the test files could not be loaded: ' + error });
      });
  });
  Module.onExit = function (code) {
    let results = null;
    try {
      results = JSON.parse(FS.readFile(Module.verdantResultsFile, { encoding: 'utf8' }));
    } catch (e) {
      // main ended before gtest wrote them: the code says how
    }
    Module.verdantTestsDone({ code: code, results: results });
  };
}
