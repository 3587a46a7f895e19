// The web build in headless Chromium, as a player's browser would run it:
//  1. the built-in player wins Level000 to Level004 in the page, which says when it is done;
//  2. the browser closed as soon as the page has kept the last win: started again, it has it;
//  3. with the server gone, the service worker serves the whole game from its cache;
//  4. the page's picture of a moment matches the native --screenshot of the same moment;
//  5. a second tab says that the game is open elsewhere and saves nothing;
//  6. a hidden page runs no frames: its game time stands still, and its sound is stopped;
//  7. a new build on the server replaces the cached one whole.
// Usage: node browser-test.js NATIVE_GAME_BINARY [OUTPUT_DIR]  (build/web must be built).
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { site, startServer, launchBrowser, waitForDone } = require("./common");
const { decodePng, comparePictures } = require("./png");

const nativeGame = process.argv[2];
const outDir = process.argv[3] || fs.mkdtempSync(path.join(os.tmpdir(), "latte-line-web-test-"));
const screenshotMoment = "5";
const seed = "17"; // the same random choices in the page and the native picture
// The page draws with WebGL, the native picture with the software renderer: edges and text
// are smoothed differently, the content and layout are the same. No 24-pixel square may differ
// much more than smoothing does (about 27 of 255 at a cup's rim): a word or icon left out
// differs by 65 or more there.
const tolerance = { meanDifference: 2, farShare: 0.01, worstTileDifference: 45 };

let failures = 0;
function check(condition, what) {
  console.log(`${condition ? "ok  " : "FAIL"} ${what}`);
  if (!condition) failures++;
}

async function openPage(browser, url, viewport = { width: 540, height: 960, deviceScaleFactor: 1 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
  await page.goto(url, { waitUntil: "load" });
  return page;
}

async function lines(page) {
  return page.evaluate(() => window.latteLines.join("\n"));
}

async function main() {
  if (!nativeGame || !fs.existsSync(nativeGame)) {
    throw new Error("usage: node browser-test.js NATIVE_GAME_BINARY [OUTPUT_DIR]");
  }
  if (!fs.existsSync(path.join(site, "index.html"))) throw new Error(`no web build in ${site}`);
  fs.mkdirSync(outDir, { recursive: true });
  const server = await startServer();
  let { browser, close, profile } = await launchBrowser();
  let serverStopped = false;
  try {
    // 1. Five levels won by the built-in player, in the page.
    const started = Date.now();
    const play = await openPage(browser, `${server.url}?autoplay=Level000&until=Level004&speed=10&seed=${seed}`);
    const done = await waitForDone(play, 240);
    check(done.exitCode === 0 && done.level === "Level004", `the built-in player won Level000-Level004 (${done.text})`);
    const log = await lines(play);
    for (const level of ["Level000", "Level001", "Level002", "Level003", "Level004"]) {
      check(new RegExp(`${level}: victory`).test(log), `${level} was won in the page`);
    }
    console.log(`     (${((Date.now() - started) / 1000).toFixed(1)} s from opening the page)`);

    // 2. The win is kept once the page has copied it to IndexedDB; the browser closes right then
    // and starts again on the same profile.
    await play.waitForFunction(() => window.Module.latteSaves.requested > 0 &&
                                     window.Module.latteSaves.persisted === window.Module.latteSaves.requested,
                               { timeout: 10000, polling: 10 });
    await close({ keepProfile: true });
    ({ browser, close } = await launchBrowser([], profile));
    const dump = await openPage(browser, `${server.url}?dump-save`);
    const dumped = await waitForDone(dump, 60);
    const saved = await lines(dump);
    fs.writeFileSync(path.join(outDir, "dump-save.txt"), saved);
    check(dumped.exitCode === 0, "--dump-save ran in a new tab");
    check(/Level004/.test(saved) && /Level005/.test(saved), "the browser started again reads the five wins from the saved data");
    await dump.reload({ waitUntil: "load" });
    await waitForDone(dump, 60);
    check(/Level005/.test(await lines(dump)), "a reload keeps the progress");
    await dump.close();

    // 3 and 4. No server: the service worker serves the game; the page pictures a moment.
    await server.stop();
    serverStopped = true;
    const picture = await openPage(browser, `${server.url}?screenshot=${screenshotMoment}&level=Level000&seed=${seed}`);
    const pictured = await waitForDone(picture, 60);
    check(pictured.exitCode === 0, "with the server gone the game loads from the service worker's cache");
    const pagePng = path.join(outDir, "page-540x960.png");
    await picture.screenshot({ path: pagePng });
    await picture.close();
    const nativePng = path.join(outDir, "native-540x960.png");
    execFileSync(nativeGame, ["--screenshot", nativePng, "--at", screenshotMoment, "--level", "Level000",
                              "--seed", seed],
                 { stdio: "ignore" });
    const difference = comparePictures(decodePng(fs.readFileSync(pagePng)), decodePng(fs.readFileSync(nativePng)));
    check(difference.meanDifference <= tolerance.meanDifference && difference.farShare <= tolerance.farShare &&
            difference.worstTileDifference <= tolerance.worstTileDifference,
          `the page's picture matches the native one (mean difference ${difference.meanDifference.toFixed(2)} of 255, ` +
          `${(difference.farShare * 100).toFixed(2)} % of pixels far apart, worst square ` +
            `${difference.worstTileDifference.toFixed(1)} at ${difference.worstTileAt.join(",")})`);

    // 5. Two tabs: the second one plays but says that it saves nothing.
    const first = await openPage(browser, server.url);
    await first.waitForFunction(() => window.latteLines.length > 0 || document.getElementById("status").textContent === "",
                                { timeout: 30000 });
    // The game opens its audio with the first sound: a tap on a switch button of the level the
    // wins above lead to (Level005, "LEVEL 6") plays one.
    let soundOn = false;
    for (let attempt = 0; attempt < 40 && !soundOn; ++attempt) {
      await first.mouse.click(292, 258);
      await new Promise((resolve) => setTimeout(resolve, 250));
      soundOn = (await first.evaluate(() => window.Module.latteSoundState())).includes("running");
    }
    check(soundOn, `a tap on a switch button plays its sound (${JSON.stringify(await first.evaluate(() => window.Module.latteSoundState()))})`);
    const second = await openPage(browser, server.url);
    await second.waitForFunction(() => /open in another tab/.test(window.latteLines.join("\n")), { timeout: 30000 })
      .catch(() => {});
    const secondLog = await lines(second);
    check(await second.evaluate(() => window.Module.latteOwnsSavedData === false), "the second tab does not own the saved data");
    check(/open in another tab/.test(secondLog), "the second tab says that the game is open in another tab");
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await second.screenshot({ path: path.join(outDir, "second-tab.png") });
    check(await second.evaluate(() => window.Module.latteSaves.requested === 0), "the second tab saves nothing");
    check(await first.evaluate(() => window.Module.latteOwnsSavedData === true), "the first tab owns the saved data");

    // 6. A hidden page plays no frames, so no game time.
    await second.bringToFront();
    const hiddenAt = await first.evaluate(() => ({ hidden: document.hidden, frames: window.Module.latteFrames.times.length }));
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const hiddenLater = await first.evaluate(() => ({ frames: window.Module.latteFrames.times.length }));
    check(hiddenAt.hidden && hiddenLater.frames - hiddenAt.frames <= 1,
          `a hidden page runs no frames (${hiddenLater.frames - hiddenAt.frames} in 1.5 s)`);
    const hiddenSound = await first.evaluate(() => window.Module.latteSoundState());
    check(hiddenSound.length > 0 && !hiddenSound.includes("running"),
          `a hidden page's sound is stopped (${JSON.stringify(hiddenSound)})`);
    await first.bringToFront();
    const soundBack = await first.waitForFunction(() => window.Module.latteSoundState().includes("running"),
                                                  { timeout: 5000 }).then(() => true, () => false);
    check(soundBack, "the sound comes back when the page is shown again");

    // 7. An update: the same site under a new version, on the same address.
    const version = fs.readFileSync(path.join(site, "version.txt"), "utf8").trim();
    const updated = `${version}next`;
    const nextSite = fs.mkdtempSync(path.join(os.tmpdir(), "latte-line-next-"));
    for (const name of fs.readdirSync(site)) {
      const bytes = fs.readFileSync(path.join(site, name));
      const text = [".html", ".js"].includes(path.extname(name)) && !name.startsWith("latte-line");
      fs.writeFileSync(path.join(nextSite, name), text ? bytes.toString("utf8").split(version).join(updated) : bytes);
    }
    const nextServer = await startServer(nextSite, server.port);
    try {
      const again = await openPage(browser, server.url);
      await again.waitForFunction((name) => caches.keys().then((names) => names.length === 1 && names[0] === name),
                                  { timeout: 60000, polling: 200 }, `latte-line-${updated}`)
        .catch(() => {});
      const names = await again.evaluate(() => caches.keys());
      check(names.length === 1 && names[0] === `latte-line-${updated}`, `a new build replaces the cached one (caches: ${names})`);
      await again.reload({ waitUntil: "load" });
      await again.waitForFunction(() => [...document.scripts].some((s) => s.src.includes("latte-line.js")),
                                  { timeout: 30000 });
      const script = await again.evaluate(() => [...document.scripts].map((s) => s.src).join(" ").trim());
      check(script.includes(`v=${updated}`), `the next visit runs the new build (${script})`);
    } finally {
      await nextServer.stop();
      fs.rmSync(nextSite, { recursive: true, force: true });
    }
  } finally {
    await close();
    if (!serverStopped) await server.stop();
  }
  console.log(`browser test: ${failures === 0 ? "passed" : `${failures} failed`} (pictures in ${outDir})`);
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(`browser test: ${error.stack || error}`);
  process.exit(1);
});
