'use strict';
// The page in headless Chromium: its canvas matches the desktop's offscreen screenshots of
// the same seed and moments (screen.script), a hand is played by taps, the wallet survives
// a reload, and the page going out of sight silences the game until it is back.
//   node page_test.cjs <page folder> <desktop shots folder> <folder for failures' pictures>
const fs = require('node:fs');
const path = require('node:path');
const { serve, launch, open, started, readPng } = require('./harness.cjs');

const [pageDir, shotsDir, outDir] = process.argv.slice(2);
const W = 540, H = 960;
const QUERY = '?seed=7&country=US&repeatable';
// Where the game draws its controls on a 540x960 canvas (their centres).
const PLAY = [270, 691];
const CALL_OR_CHECK = [270, 821];

let failures = 0;
function check(ok, what) {
  if (!ok) { failures++; console.log('FAILED: ' + what); }
}

// How far a colour channel may be from the desktop's. The desktop's SDL blends with its
// MMX/SSE blitters on x86-64, whose rounding differs from its plain C blitters by a few
// levels; WebAssembly has only the C ones. (With an SDL built without them the desktop's
// screenshots differ from the canvas by 1 in about ten pixels.) A word, a card or a control
// drawn in the wrong place differs by far more.
const TOLERANCE = 4;

// The page's picture against a desktop PNG: the count of pixels that differ, of those beyond
// the tolerance, and the first of those.
async function compare(page, shot) {
  const desktop = readPng(fs.readFileSync(path.join(shotsDir, shot)));
  // What the page shows: a screenshot of the canvas as the browser composited it.
  const box = await page.evaluate(() => { const r = document.getElementById('game').getBoundingClientRect(); return { x: r.left, y: r.top, width: r.width, height: r.height }; });
  const seenPng = Buffer.from(await page.screenshot({ clip: box }));
  const seen = readPng(seenPng);
  const result = { near: 0, differ: 0, first: -1, picture: seenPng };
  if (desktop.width !== W || desktop.height !== H || seen.width !== W || seen.height !== H)
    result.size = `${desktop.width}x${desktop.height} desktop, ${seen.width}x${seen.height} page`;
  const want = desktop.rgba, got = seen.rgba;
  for (let i = 0; !result.size && i < want.length; i += 4) {
    const d = Math.max(Math.abs(want[i] - got[i]), Math.abs(want[i + 1] - got[i + 1]), Math.abs(want[i + 2] - got[i + 2]));
    if (d > TOLERANCE) {
      if (result.differ++ === 0) result.first = i / 4;
    } else if (d > 0) {
      result.near++;
    }
  }
  if (result.size) { check(false, `${shot}: sizes differ: ${result.size}`); return; }
  if (result.differ) {
    fs.mkdirSync(outDir, { recursive: true });
    const file = path.join(outDir, 'web_' + shot);
    fs.writeFileSync(file, result.picture);
    check(false, `${shot}: ${result.differ} pixels differ by more than ${TOLERANCE}, the first at (${result.first % W}, ` +
      `${Math.floor(result.first / W)}); the page's picture is in ${file}`);
  } else {
    console.log(`${shot}: the page shows the desktop's screenshot (${result.near} pixels within ${TOLERANCE} of it)`);
  }
}

async function tapByTouch(page, at) { await page.touchscreen.tap(at[0], at[1]); }
async function tapByMouse(page, at) { await page.mouse.click(at[0], at[1]); }
const run = (page, seconds) => page.evaluate((s) => holdem.run(s), seconds);
const setting = (page, key) => page.evaluate((k) => holdem.setting(k), key);

// Until the store's last flush is in IndexedDB.
async function synced(page) {
  await page.waitForFunction(() => !holdem.syncing(), { timeout: 10000 });
}

async function framesAndHand(browser, base) {
  const page = await open(browser, base, QUERY, { width: W, height: H, deviceScaleFactor: 1, hasTouch: true });
  await run(page, 2);
  await compare(page, 'lobby.png');
  const wallet = await setting(page, 'NUMCHIP');
  await tapByTouch(page, PLAY);
  await run(page, 4.5);
  await compare(page, 'preflop.png');
  check(await setting(page, 'NUMCHIP') < wallet, 'the tap on Play sat down at a table (the buy-in left the wallet)');
  await tapByMouse(page, CALL_OR_CHECK);
  await run(page, 3);
  await compare(page, 'flop.png');

  // The rest of the hand by taps and the keyboard's Space: check or call until the stack is paid.
  const buyIn = wallet - await setting(page, 'NUMCHIP');
  let stack = await setting(page, 'TABLESTACK');
  for (let i = 0; i < 40 && stack <= buyIn; i++) {
    if (i % 2 === 0) await page.keyboard.press('Space');
    else await tapByTouch(page, CALL_OR_CHECK);
    await run(page, 0.5);
    stack = await setting(page, 'TABLESTACK');
  }
  check(stack > buyIn, `the hand played by taps was won (stack ${stack}, buy-in ${buyIn})`);
  check(await page.evaluate(() => holdem.stats.keysTaken) > 0, 'Space checked or called');
  await synced(page);
  const total = await setting(page, 'NUMCHIP') + await setting(page, 'TABLESTACK');

  // A reload starts from what IndexedDB kept: the stack won and the wallet.
  await page.reload();
  await started(page);
  await run(page, 1);
  const after = await setting(page, 'NUMCHIP') + await setting(page, 'TABLESTACK');
  check(after === total, `after a reload the wallet and stack are ${after}, as before it (${total})`);
  check(after > wallet, `what was won is kept (${after} against ${wallet} at the start)`);
  await page.close();
}

async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function sound(browser, base) {
  const page = await open(browser, base, QUERY, { width: W, height: H, deviceScaleFactor: 1, hasTouch: true });
  await run(page, 2);
  // The first touch opens the sound; a tap on the empty felt does nothing else.
  await tapByTouch(page, [270, 380]);
  await page.waitForFunction(() => holdem.audioState() === 'running', { timeout: 10000 });
  const audioRate = await page.evaluate(() => holdem.audioRate());
  await page.evaluate((r) => holdem.loudest(5, r), audioRate);  // what the lobby started plays out
  check(await page.evaluate((r) => holdem.loudest(0.5, r), audioRate) === 0, 'the lobby is quiet');

  await setHidden(page, true);
  await page.waitForFunction(() => holdem.audioState() === 'suspended', { timeout: 10000 });
  await tapByTouch(page, PLAY);
  const hiddenPeak = await page.evaluate((r) => { holdem.run(0.1); return holdem.loudest(0.5, r); }, audioRate);
  check(hiddenPeak === 0, `nothing is heard while the page is hidden (peak ${hiddenPeak})`);

  await setHidden(page, false);
  await page.waitForFunction(() => holdem.audioState() === 'running', { timeout: 10000 });
  await page.evaluate((r) => { holdem.run(3); holdem.loudest(5, r); }, audioRate);
  await tapByTouch(page, CALL_OR_CHECK);
  const shownPeak = await page.evaluate((r) => { holdem.run(0.1); return holdem.loudest(0.1, r); }, audioRate);
  check(shownPeak > 1000, `a tap is heard within 0.1 s once the page is back (peak ${shownPeak})`);
  // Web Audio itself pulled the mix and played something.
  await page.evaluate(() => holdem.run(1));
  check(await page.evaluate(() => holdem.stats.audioPulls) > 0, 'the audio context pulls the game\'s sound');
  await page.close();
}

(async () => {
  const server = await serve(pageDir);
  const browser = await launch();
  try {
    for (const [name, test] of [['frames, a hand by taps, a reload', framesAndHand], ['sound and the hidden page', sound]]) {
      console.log('=== ' + name);
      await test(browser, server.url);
    }
  } catch (e) {
    check(false, e.stack || String(e));
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(failures ? `${failures} check(s) failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
})();
