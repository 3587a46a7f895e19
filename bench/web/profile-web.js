// Where the web build's script time goes: the built-in player plays the busiest level, Level025,
// at the game's pace in Debian's headless Chromium while Chromium's sampling profiler runs, and
// the functions with the most samples of their own are listed, each as a share of the busy
// samples (idle and the browser's own "program" left out), beside the frame's median script time.
// Usage: LATTE_WEB_PROFILE=ON scripts/build-web.sh && node bench/web/profile-web.js [SECONDS] [TOP]
// (a build without the profiling names lists wasm functions by number; needs web/test's
// node_modules: cd web/test && npm ci)
"use strict";
const { startServer, launchBrowser } = require("../../web/test/common");

const seconds = Number(process.argv[2] || 15);
const top = Number(process.argv[3] || 30);
const busiest = "Level025";

async function main() {
  const server = await startServer();
  const { browser, close } = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
    await page.goto(`${server.url}?autoplay=${busiest}&until=${busiest}&speed=1`, { waitUntil: "load" });
    await page.waitForFunction(() => window.Module && window.Module.latteFrames && window.Module.latteFrames.first !== null,
                               { timeout: 60000, polling: 10 });
    // Past the level's start, as the benchmark counts.
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const cdp = await page.target().createCDPSession();
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 100 }); // microseconds
    await page.evaluate(() => { window.Module.latteFrames.times = []; });
    await cdp.send("Profiler.start");
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const { profile } = await cdp.send("Profiler.stop");
    const times = await page.evaluate(() => window.Module.latteFrames.times);

    const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
    const own = new Map();
    for (const id of profile.samples) {
      const name = nodes.get(id).callFrame.functionName || "(anonymous)";
      own.set(name, (own.get(name) || 0) + 1);
    }
    const idle = (own.get("(idle)") || 0) + (own.get("(program)") || 0);
    own.delete("(idle)");
    own.delete("(program)");
    const busy = profile.samples.length - idle;
    const sorted = [...times].sort((a, b) => a - b);
    const median = sorted.length > 0 ? sorted[Math.floor(sorted.length / 2)] : NaN;
    console.log(`${busiest}, ${times.length} frames in ${seconds} s under the profiler: script a frame median ` +
                `${median.toFixed(2)} ms; ${busy} busy samples of ${profile.samples.length}`);
    for (const [name, count] of [...own].sort((a, b) => b[1] - a[1]).slice(0, top)) {
      console.log(`${((100 * count) / busy).toFixed(1).padStart(5)} %  ${name.slice(0, 120)}`);
    }
  } finally {
    await close();
    await server.stop();
  }
}

main().catch((error) => {
  console.error(error.stack || error);
  process.exit(1);
});
