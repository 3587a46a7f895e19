// The page's side of the game's browser seam, run inside the game's script before main:
// the saved data on the browser's persistent storage (IndexedDB), copied there after every
// committed save; the sound stopped while the page is hidden and started at the first tap;
// and the hooks the game calls (see Engine/Platform/BrowserPage.cpp).
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/data");
  // A tab that does not own the saved data neither reads nor writes it.
  if (Module["latteOwnsSavedData"] === false) {
    return;
  }
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("latte-saved-data");
  FS.syncfs(true, function (error) {
    if (error) {
      console.error("latte-line: the saved data could not be read: " + error);
    }
    removeRunDependency("latte-saved-data");
  });
});

// Saves: `requested` counts the game's commits, `persisted` how many of them have reached
// IndexedDB. A commit during a copy gets one more copy after it, so none is left behind.
Module["latteSaves"] = { requested: 0, persisted: 0, failures: 0 };
(function () {
  var copying = false;
  var again = false;
  // IDBFS copies a file only when its modification time differs from the stored copy's, to the
  // millisecond, and SQLite writes a commit's journal pages within one: a write in the same
  // millisecond as the last copy would look unchanged and never be copied. So every file
  // written since the last copy began gets a time later than that copy's before this one.
  var lastCopy = 0;
  function markChangedSince(since, stamp) {
    (function walk(folder) {
      FS.readdir(folder).forEach(function (name) {
        if (name === "." || name === "..") return;
        var path = folder + "/" + name;
        var status = FS.stat(path);
        if (FS.isDir(status.mode)) {
          walk(path);
        } else if (status.mtime.getTime() >= since) {
          FS.utime(path, stamp, stamp);
        }
      });
    })("/data");
  }
  function copy() {
    copying = true;
    var stamp = Math.max(Date.now(), lastCopy + 1);
    markChangedSince(lastCopy, stamp);
    lastCopy = stamp;
    var upTo = Module["latteSaves"].requested;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) {
        Module["latteSaves"].failures++;
        console.error("latte-line: the saved data could not be kept: " + error);
      } else {
        Module["latteSaves"].persisted = upTo;
      }
      if (again) {
        again = false;
        copy();
      }
    });
  }
  Module["lattePersistSavedData"] = function () {
    Module["latteSaves"].requested++;
    if (copying) {
      again = true;
    } else {
      copy();
    }
  };
})();

// Sound: browsers let a page start audio only from a tap or a key, and a hidden page plays none.
(function () {
  function audioContexts() {
    var found = [];
    if (typeof AL !== "undefined" && AL.contexts) {
      for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx) {
          found.push(context.audioCtx);
        }
      }
    }
    return found;
  }
  function setSound(on) {
    audioContexts().forEach(function (audio) {
      if (on && audio.state !== "running") {
        audio.resume();
      } else if (!on && audio.state === "running") {
        audio.suspend();
      }
    });
  }
  function onGesture() {
    if (!document.hidden) {
      setSound(true);
    }
  }
  ["pointerdown", "touchend", "keydown"].forEach(function (type) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  });
  document.addEventListener("visibilitychange", function () {
    setSound(!document.hidden);
    if (document.hidden && Module["latteSaves"].requested > Module["latteSaves"].persisted) {
      Module["lattePersistSavedData"]();
    }
  });
  Module["latteSoundState"] = function () {
    return audioContexts().map(function (audio) {
      return audio.state;
    });
  };
})();

// Frame timing for the benchmark (bench/web): when the first frame was done, and the script
// time of every frame since the last reset, in milliseconds.
Module["latteFrames"] = { first: null, times: [], started: null };
(function () {
  var frameStart = 0;
  Module["preMainLoop"] = function () {
    frameStart = performance.now();
  };
  Module["postMainLoop"] = function () {
    var stats = Module["latteFrames"];
    var now = performance.now();
    if (stats.first === null) {
      stats.first = now;
    }
    if (stats.times.length < 100000) {
      stats.times.push(now - frameStart);
    }
  };
})();
