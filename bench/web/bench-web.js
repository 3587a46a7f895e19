// The web build's benchmark, in Debian's headless Chromium with software WebGL:
//  - page load to the first frame: from navigation start to the end of the game's first frame,
//    a first visit (empty cache, served by web/serve.js on this machine) and a second one
//    (from the service worker's cache); median of REPEAT fresh profiles;
//  - the transfer size of a first visit, gzipped (what a compressing server sends);
//  - script time a frame (the game's frame function, WebGL calls included) while the built-in
//    player plays the busiest level, Level025, at the game's pace; median and 99th percentile;
//  - frames a second in steady state over the same play.
// Usage: node bench/web/bench-web.js [REPEAT]   (after scripts/build-web.sh; needs web/test's
// node_modules: cd web/test && npm ci)
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { site, startServer, launchBrowser } = require("../../web/test/common");

const repeat = Number(process.argv[2] || 5);
const busiest = "Level025";
const playSeconds = 20;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.Module && window.Module.latteFrames && window.Module.latteFrames.first !== null,
                             { timeout: 60000, polling: 10 });
  return page.evaluate(() => window.Module.latteFrames.first);
}

async function loadTimes(url) {
  const cold = [];
  const warm = [];
  for (let i = 0; i < repeat; ++i) {
    const { browser, close } = await launchBrowser();
    try {
      const page = await browser.newPage();
      await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
      await page.goto(url, { waitUntil: "load" });
      cold.push(await firstFrame(page));
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.close();
      const again = await browser.newPage();
      await again.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
      await again.goto(url, { waitUntil: "load" });
      warm.push(await firstFrame(again));
    } finally {
      await close();
    }
  }
  return { cold, warm };
}

async function busiestLevel(url) {
  const { browser, close } = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
    await page.goto(`${url}?autoplay=${busiest}&until=${busiest}&speed=1`, { waitUntil: "load" });
    await firstFrame(page);
    // Past the level's start, then a clean count.
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const start = await page.evaluate(() => { window.Module.latteFrames.times = []; return performance.now(); });
    await new Promise((resolve) => setTimeout(resolve, playSeconds * 1000));
    const { times, end } = await page.evaluate(() => ({ times: window.Module.latteFrames.times, end: performance.now() }));
    return { times, seconds: (end - start) / 1000 };
  } finally {
    await close();
  }
}

async function main() {
  const files = fs.readdirSync(site).filter((name) => name !== "version.txt");
  let raw = 0;
  let gzipped = 0;
  for (const name of files) {
    const bytes = fs.readFileSync(path.join(site, name));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  const server = await startServer();
  try {
    const { cold, warm } = await loadTimes(server.url);
    const { times, seconds } = await busiestLevel(server.url);
    const mb = (bytes) => (bytes / 1e6).toFixed(2);
    console.log(`transfer of a first visit: ${mb(raw)} MB, ${mb(gzipped)} MB gzipped (${files.length} files)`);
    console.log(`load to first frame, first visit: median ${median(cold).toFixed(0)} ms (${cold.map((t) => t.toFixed(0)).join(", ")})`);
    console.log(`load to first frame, second visit (service worker): median ${median(warm).toFixed(0)} ms ` +
                `(${warm.map((t) => t.toFixed(0)).join(", ")})`);
    console.log(`${busiest}, ${times.length} frames in ${seconds.toFixed(1)} s: ${(times.length / seconds).toFixed(1)} frames a second; ` +
                `script a frame median ${median(times).toFixed(2)} ms, p99 ${percentile(times, 99).toFixed(2)} ms`);
  } finally {
    await server.stop();
  }
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
