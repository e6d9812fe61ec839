// The page's side of the game's platform layer (engine/platform), run by
// verdant.js before the game: the data folder kept in IndexedDB, its
// syncing, and the page's last moments.
//
// The data folder is $XDG_DATA_HOME/verdant with XDG_DATA_HOME=/persistent,
// an IDBFS mount: the game reads and writes it as files in memory, and
// FS.syncfs copies every changed file into IndexedDB in one transaction.
// Before the game starts the stored files are read back from IndexedDB.

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/persistent');
  FS.mount(IDBFS, {}, '/persistent');
  ENV.XDG_DATA_HOME = '/persistent';
  addRunDependency('verdant-stored-files');
  FS.syncfs(true, function (error) {
    if (error) {
      // The game starts without the stored progress rather than not at all;
      // the page says so.
      Module.verdantStoreError = String(error);
      console.error('verdant: the progress kept in this browser could not be read: ' + error);
    }
    removeRunDependency('verdant-stored-files');
  });
});

(function () {
  let syncing = false;
  let again = false;
  Module.verdantSyncs = 0;
  Module.verdantSyncFailures = 0;

  // One sync at a time: a request while one runs makes one more after it,
  // so the last commit always reaches IndexedDB.
  Module.verdantPersist = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) {
        Module.verdantSyncFailures++;
        console.error('verdant: saving to this browser failed: ' + error);
      } else {
        Module.verdantSyncs++;
      }
      if (again) {
        again = false;
        Module.verdantPersist();
      }
    });
  };

  // Whether every requested sync has ended.
  Module.verdantSettled = function () {
    return !syncing && !again;
  };

  Module.verdantWatchHidden = function () {
    const hidden = function () {
      Module._verdant_page_hidden();
    };
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') hidden();
    });
    window.addEventListener('pagehide', hidden);
  };

  Module.verdantExited = function (code) {
    Module.verdantExitCode = code;
    if (Module.onGameExit) Module.onGameExit(code);
  };
})();
