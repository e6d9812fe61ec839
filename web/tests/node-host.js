// The browser build of the suites under node (--pre-js): the host's folders
// mounted at their own paths, so fixtures, assets and scratch folders are
// where the desktop build has them; the game's asset folder also at /assets,
// where the browser build's engine looks for it; and the host's environment
// (TMPDIR, SDL_AUDIODRIVER...), as a desktop test run has it. The page's
// hooks (web/verdant.js) have nothing to do here: the files are the host's
// own, written through, and there is no page to hide or leave.
Module.verdantPersist = function () {};
Module.verdantWatchHidden = function () {};
Module.verdantExited = function () {};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The same build runs in a page for the GL suites (page-host.js).
  if (!ENVIRONMENT_IS_NODE) return;
  const hostFs = require('fs');
  for (const name of hostFs.readdirSync('/')) {
    if (name === 'proc' || name === 'sys' || name === 'dev' || name === 'assets') continue;
    let stat;
    try {
      stat = hostFs.statSync('/' + name);
    } catch (e) {
      continue;
    }
    if (!stat.isDirectory()) continue;
    try {
      FS.mkdir('/' + name);
    } catch (e) {
      // there already (emscripten's own /tmp, /home)
    }
    FS.mount(NODEFS, { root: '/' + name }, '/' + name);
  }
  const assets = process.env.VERDANT_WEB_TEST_ASSETS;
  if (!assets) throw new Error('VERDANT_WEB_TEST_ASSETS (the asset folder) is not set: run web/tests/node-suites.mjs');
  FS.mkdir('/assets');
  FS.mount(NODEFS, { root: assets }, '/assets');
  Object.assign(ENV, process.env);
});
