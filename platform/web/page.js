// The page around the game: hands the page's choices to the game, shows the loading bar,
// keeps the storage when the page is hidden, installs the service worker for offline play and
// offers window.tidyhouse, the small state hook that tests and tools read.
"use strict";

(function () {
  const query = new URLSearchParams(location.search);
  // Only these choices reach the game, each as the desktop's flag.
  const args = [];
  const choice = (name, pattern) => {
    const value = query.get(name);
    if (value !== null && pattern.test(value)) {
      args.push("--" + name, value);
    }
  };
  choice("scene", /^[0-9]$/);
  choice("ads", /^(none|fill|nofill|fail)$/);
  choice("network", /^(offline|carrier|wifi)$/);
  choice("lang", /^[A-Za-z]{2,3}([_-][A-Za-z]{2})?$/);
  // The install manifest in the browser's first language the game speaks (scripts/web-manifests.py
  // writes one a catalog), English when it speaks none of them.
  const manifests = ["de", "fr", "es", "it", "pt_BR", "nl", "pl", "tr", "ru", "el", "ar"];
  const wanted = (query.get("lang") ? [query.get("lang")] : []).concat(navigator.languages || []);
  for (const tag of wanted) {
    const [language, territory] = tag.replace("-", "_").split("_");
    const found = manifests.find((code) => code === language + "_" + (territory || "").toUpperCase()) ||
        manifests.find((code) => code === language.toLowerCase()) ||
        manifests.find((code) => code.split("_")[0] === language.toLowerCase());
    if (found || language.toLowerCase() === "en") {
      if (found) {
        document.querySelector('link[rel="manifest"]').href = "manifest." + found + ".webmanifest";
      }
      break;
    }
  }
  // A feed other than the game's own must come from this page's own site.
  const feed = query.get("feed");
  if (feed !== null) {
    try {
      const address = new URL(feed, location.href);
      if (address.origin === location.origin) {
        args.push("--feed", address.href);
      }
    } catch (e) {
      // not an address: no feed
    }
  }

  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const bar = document.querySelector("#bar div");
  let resolveStarted;
  const started = new Promise((resolve) => { resolveStarted = resolve; });

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      // The game says why it cannot go on in one line; the grown-up sees it on the page.
      if (/^error: /.test(text)) {
        loading.classList.remove("gone");
        loading.textContent = "Tidyhouse cannot run in this browser (" + text.slice(7) + ")";
      }
    },
    setStatus: (text) => {
      const progress = /\((\d+(\.\d+)?)\/(\d+)\)/.exec(text);
      if (progress) {
        bar.style.width = (100 * Number(progress[1]) / Number(progress[3])) + "%";
      }
    },
    monitorRunDependencies: () => {},
    onRuntimeInitialized: () => {
      loading.classList.add("gone");
      resolveStarted();
    },
  };

  const call = (name, ...values) => Module.ccall(name, "string",
    values.map(() => "number"), values);
  window.tidyhouse = {
    // Resolves once the game's code runs; the first frame follows after the storage is read.
    started: started,
    // The state dump, the same JSON as the desktop's "dump" script command (null before the
    // first frame).
    dump: () => {
      const text = call("tidyhouse_dump");
      return text ? JSON.parse(text) : null;
    },
    // A world point as CSS pixels of the page.
    worldToPage: (x, y) => {
      const point = JSON.parse(call("tidyhouse_world_to_page", x, y) || "null");
      if (!point) {
        return null;
      }
      const box = canvas.getBoundingClientRect();
      return {x: box.left + point[0], y: box.top + point[1]};
    },
    // The volume the game sounds at, 0 to 1 (0 while the sound switch is off).
    listenerVolume: () => Module._tidyhouse_listener_volume(),
    // The bytes of the sprite rasters the game keeps as textures.
    rasterBytes: () => Module._tidyhouse_raster_bytes(),
    // How many times the settings have been handed to the browser's storage.
    storageWrites: () => Module._tidyhouse_storage_written(),
    // When the first frame was drawn (performance.now()) and what the last frames cost (ms).
    timing: () => Module.tidyhouseTiming || {firstFrame: 0, frameMs: []},
  };

  // A hidden page may be closed without warning: what the game wrote is kept first. The game
  // pauses while hidden (its time, music and sounds) and goes on when seen again.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden" && Module.tidyhouseStorage) {
      FS.syncfs(false, () => {});
    }
    if (Module._tidyhouse_page_visible) {
      Module._tidyhouse_page_visible(document.visibilityState === "hidden" ? 0 : 1);
    }
  });

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("service-worker.js").catch((e) => {
      console.warn("tidyhouse: no offline play:", e);
    });
  }
})();
