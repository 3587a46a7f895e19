// What the browser test and the benchmark share: the static server and Debian's Chromium.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const repo = path.resolve(__dirname, "..", "..");
const site = path.join(repo, "build", "web");

// Starts web/serve.js on `port` (a free one by default) serving `root`; resolves to { url, port, stop() }.
function startServer(root = site, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(repo, "web", "serve.js"), root, String(port)], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    server.on("error", reject);
    server.stdout.on("data", (chunk) => {
      const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(chunk.toString());
      if (match) {
        resolve({
          url: match[0],
          port: Number(match[1]),
          stop: () => new Promise((done) => { server.once("exit", done); server.kill("SIGTERM"); }),
        });
      }
    });
  });
}

// Debian's Chromium binary, started directly (its launcher script prints a shell error), with a
// fresh profile (or `profile`, kept after closing: a browser started again on it), no background
// traffic, and software WebGL.
async function launchBrowser(extraArgs = [], keptProfile = null) {
  const profile = keptProfile || fs.mkdtempSync(path.join(os.tmpdir(), "latte-line-chromium-"));
  const args = [
    "--no-first-run", "--disable-quic", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-default-apps", "--mute-audio",
    "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--autoplay-policy=no-user-gesture-required",
    `--user-data-dir=${profile}`, ...extraArgs,
  ];
  // The sandbox cannot start as root; any other user keeps it.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.LATTE_CHROMIUM || "/usr/lib/chromium/chromium",
    headless: true, // Chromium's own headless mode (--headless)
    args,
    protocolTimeout: 300000,
  });
  const close = async ({ keepProfile = false } = {}) => {
    await browser.close();
    if (!keepProfile) fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close, profile };
}

// Resolves to window.latteDone once the page sets it; rejects after `seconds`.
async function waitForDone(page, seconds) {
  await page.waitForFunction(() => window.latteDone !== null, { timeout: seconds * 1000, polling: 100 });
  return page.evaluate(() => window.latteDone);
}

module.exports = { repo, site, startServer, launchBrowser, waitForDone };
