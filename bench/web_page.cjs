'use strict';
// The page's weight, its time from load to the first frame, and its frame time while a hand
// is played, in headless Chromium at 540x960; with --shots, pictures of it on a phone
// (390x844 CSS pixels at density 3). scripts/web.sh --measure runs it:
//   taskset -c 2,3 node bench/web_page.cjs build/web/page [--shots docs] [--seconds 20] [--loads 5]
//     [--slowest N] (lists the N slowest frames) [--lobby-seconds S]
// The hand's frames are counted from the tap on Play, S seconds (default 2) after the first
// frame, as a player who reads the lobby first; 0 taps at once.
const fs = require('node:fs');
const path = require('node:path');
const { serve, launch, open } = require('../tests/platform/web/harness.cjs');

const args = process.argv.slice(2);
const pageDir = args[0];
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const shotsDir = option('--shots', null);
const seconds = Number(option('--seconds', 20));
const loads = Number(option('--loads', 5));
const slowestCount = Number(option('--slowest', 0));
const lobbySeconds = Number(option('--lobby-seconds', 2));
const PLAY = [270, 691], CALL_OR_CHECK = [270, 821];

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const quantile = (v, q) => { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A tap where the game draws a point of its 540x960 picture, whatever the canvas's size.
async function tap(page, [x, y]) {
  const r = await page.evaluate(() => { const b = document.getElementById('game').getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
  await page.touchscreen.tap(r[0] + x * r[2] / 540, r[1] + y * r[3] / 960);
}

// Frames at the display's refresh while a hand is played by taps; the times the page took
// for each (the game's frames, the drawing and the canvas's copy).
async function frameTimes(browser, base, viewport) {
  const page = await open(browser, base, '?seed=7&country=US', viewport);
  await sleep(lobbySeconds * 1000);
  await page.evaluate(() => { holdem.stats.frameMs.length = 0; (holdem.stats.frameParts || []).length = 0; (holdem.stats.aheadMs || []).length = 0; });
  await tap(page, PLAY);
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    await sleep(700);
    await tap(page, CALL_OR_CHECK);
  }
  const times = await page.evaluate(() => holdem.stats.frameMs.slice());
  // A page of before the idle work keeps no frame parts: its frames are listed without them.
  const parts = await page.evaluate(() => (holdem.stats.frameParts || []).slice());
  const ahead = await page.evaluate(() => (holdem.stats.aheadMs || []).slice());
  const size = await page.evaluate(() => { const c = document.getElementById('game'); return `${c.width}x${c.height}`; });
  await page.close();
  return { times, parts, ahead, size };
}

// The slowest frames: when (frame number), how long, the game's steps' share and the rows put.
function slowest(times, parts, count) {
  return times.map((t, i) => ({ i, t })).sort((a, b) => b.t - a.t).slice(0, count)
    .map(({ i, t }) => `#${i} ${t.toFixed(1)}` + (parts[i] ? ` (step ${parts[i][0].toFixed(1)}, ${parts[i][1]} rows)` : ''))
    .join(', ');
}

(async () => {
  const server = await serve(pageDir);
  const browser = await launch();
  try {
    const weight = fs.readdirSync(pageDir).reduce((n, f) => n + fs.statSync(path.join(pageDir, f)).size, 0);
    const firsts = [];
    let served = 0;
    for (let i = 0; i < loads; i++) {
      server.bytes();
      const page = await open(browser, server.url, '?seed=7&country=US', { width: 540, height: 960, deviceScaleFactor: 1 });
      firsts.push(await page.evaluate(() => holdem.stats.firstFrameMs));
      served = server.bytes();
      await page.close();
    }
    console.log(`page weight: ${(weight / 1e6).toFixed(2)} MB in ${pageDir}, ${(served / 1e6).toFixed(2)} MB served per load`);
    console.log(`load to first frame over ${loads} loads: median ${median(firsts).toFixed(0)} ms, ` +
      `min ${Math.min(...firsts).toFixed(0)} ms, max ${Math.max(...firsts).toFixed(0)} ms`);
    for (const viewport of [{ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true },
      { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true }]) {
      const { times, parts, ahead, size } = await frameTimes(browser, server.url, viewport);
      console.log(`frame time at ${size} over ${times.length} frames from Play (tapped ${lobbySeconds} s after the first frame): median ${median(times).toFixed(2)} ms, ` +
        `p99 ${quantile(times, 0.99).toFixed(2)} ms, max ${Math.max(...times).toFixed(2)} ms, ` +
        `${times.filter((t) => t > 4).length} over 4 ms`);
      const gaps = parts.slice(1).map((p) => p[2]);
      if (gaps.length) console.log(`  between frames: median ${median(gaps).toFixed(1)} ms, p99 ${quantile(gaps, 0.99).toFixed(1)} ms; ` +
        `painted ahead in ${ahead.length} idle slices, ${ahead.reduce((a, b) => a + b, 0).toFixed(0)} ms in all, ` +
        `longest ${Math.max(0, ...ahead).toFixed(1)} ms`);
      if (slowestCount > 0) console.log(`  slowest (ms): ${slowest(times, parts, slowestCount)}`);
    }
    if (shotsDir) {
      // The phone: the lobby, then the first hand dealt, as a player sees them.
      const phone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
      const page = await open(browser, server.url, '?seed=7&country=US&repeatable', phone);
      await page.evaluate(() => holdem.run(2));
      await page.screenshot({ path: path.join(shotsDir, 'web-phone-lobby.png') });
      await tap(page, PLAY);
      await page.evaluate(() => holdem.run(4.5));
      await tap(page, CALL_OR_CHECK);
      await page.evaluate(() => holdem.run(3));
      await page.screenshot({ path: path.join(shotsDir, 'web-phone-table.png') });
      await page.close();
      const japanese = await open(browser, server.url, '?seed=7&country=JP&repeatable', phone);
      await japanese.evaluate(() => holdem.run(2));
      await japanese.screenshot({ path: path.join(shotsDir, 'web-phone-lobby-ja.png') });
      await japanese.close();
      console.log(`phone screenshots in ${shotsDir}`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
