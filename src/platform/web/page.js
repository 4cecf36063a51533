'use strict';
// The page around the game (web_game.cpp): the data folder in IndexedDB, the canvas sized to
// the window in device pixels, frames at the display's refresh, touches, keys, Web Audio,
// and the page going out of sight as the host's pause.
//
// Query: ?seed=N a fixed deal; ?country=JP|US instead of the browser's language;
// ?repeatable frames only when window.holdem.run asks (tests), on a clock that moves with them.
(function () {
  const params = new URLSearchParams(location.search);
  const repeatable = params.has('repeatable');
  const seed = params.has('seed') ? Number(params.get('seed')) : -1;
  const language = (navigator.languages && navigator.languages[0]) || navigator.language || '';
  const country = (params.get('country') || (language.toLowerCase().startsWith('ja') ? 'JP' : 'US')).toUpperCase();
  document.documentElement.lang = country === 'JP' ? 'ja' : 'en';

  const canvas = document.getElementById('game');
  const status = document.getElementById('status');
  const context = canvas.getContext('2d', { alpha: false });
  const kFrame = 1 / 60;
  const kMaxSide = 8192;

  let api = null;
  let image = null;      // the canvas's ImageData over the game's pixel buffer
  let last = 0;          // the last animation frame's time
  let audio = null;      // the AudioContext, made on the first touch
  let syncing = false, syncAgain = false;
  // frameMs: each frame's time; frameParts: its game steps' share, how many rows it put and
  // the time since the frame before;
  // aheadMs: each idle slice spent painting ahead.
  const stats = { firstFrameMs: null, frameMs: [], frameParts: [], aheadMs: [], syncs: 0, syncErrors: 0, audioPeak: 0, audioPulls: 0, keysTaken: 0, started: false, failed: null };

  function heap(kind) { return Module[kind] || window[kind]; }

  function say(text) { status.textContent = text; }

  // Writes the data folder back to IndexedDB; a write asked for during one follows it.
  function sync() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) { stats.syncErrors++; console.warn('Could not keep the settings in IndexedDB:', error); }
      else stats.syncs++;
      if (syncAgain) { syncAgain = false; sync(); }
    });
  }

  // The canvas fills the window at 9:16 in whole device pixels, so nothing is resampled.
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const cssH = Math.min(window.innerHeight, window.innerWidth * 16 / 9);
    const w = Math.max(1, Math.min(kMaxSide, Math.round(cssH * 9 / 16 * dpr)));
    const h = Math.max(1, Math.min(kMaxSide, Math.round(cssH * dpr)));
    canvas.style.width = (w / dpr) + 'px';
    canvas.style.height = (h / dpr) + 'px';
    if (canvas.width === w && canvas.height === h && image) return;
    canvas.width = w;
    canvas.height = h;
    image = null;
    if (!api.resize(w, h)) say('This screen is too large to draw the game on.');
  }

  function draw() {
    const at = api.draw();
    if (!at) return false;
    const bytes = canvas.width * canvas.height * 4;
    const memory = heap('HEAPU8').buffer;
    if (!image || image.data.buffer !== memory || image.data.byteOffset !== at) {
      image = new ImageData(new Uint8ClampedArray(memory, at, bytes), canvas.width, canvas.height);
    }
    // The canvas keeps the last frame: only the rows the game changed are put.
    const top = api.changedTop(), bottom = api.changedBottom();
    if (bottom > top) context.putImageData(image, 0, 0, 0, top, canvas.width, bottom - top);
    if (stats.firstFrameMs === null) stats.firstFrameMs = performance.now();
    return true;
  }

  function afterFrames() {
    if (api.takeFlushed()) sync();
  }

  // Between frames the game paints what its hidden screens will show, in slices that end
  // well before the next frame is due; a frame finds those pictures ready.
  const kAheadSliceMs = 3;
  let aheadAsked = false;
  function askAhead() {
    if (aheadAsked || !api || repeatable || !window.requestIdleCallback) return;
    aheadAsked = true;
    requestIdleCallback(paintAhead);
  }
  // A sound's clip is made whole, in up to about 12 ms: only in a long pause.
  const kClipRoomMs = 13;
  let clipsLeft = true;
  function paintAhead(deadline) {
    aheadAsked = false;
    if (audio && clipsLeft && deadline.timeRemaining() >= kClipRoomMs) {
      const t0 = performance.now();
      clipsLeft = api.makeSoundAhead() === 1;
      stats.aheadMs.push(performance.now() - t0);
      askAhead();
      return;
    }
    const room = Math.min(kAheadSliceMs, deadline.timeRemaining() - 1);
    if (room <= 0.5) { askAhead(); return; }
    const t0 = performance.now();
    const more = api.paintAhead(room);
    stats.aheadMs.push(performance.now() - t0);
    if (stats.aheadMs.length > 100000) stats.aheadMs.splice(0, 50000);
    if (more) askAhead();
  }

  function tick(now) {
    requestAnimationFrame(tick);
    const seconds = last ? (now - last) / 1000 : kFrame;
    const since = last ? now - last : 0;
    last = now;
    const t0 = performance.now();
    if (api.advance(seconds) > 0) {
      const t1 = performance.now();
      draw();
      // The write back to IndexedDB is started just after the frame is shown rather than
      // before: it finishes later either way, and a hidden page flushes and writes at once.
      setTimeout(afterFrames, 0);
      stats.frameMs.push(performance.now() - t0);
      stats.frameParts.push([t1 - t0, api.changedBottom() - api.changedTop(), since]);
      askAhead();
      if (stats.frameMs.length > 100000) {
        stats.frameMs.splice(0, 50000);
        stats.frameParts.splice(0, 50000);
      }
    }
  }

  // Browsers let a page make sound only after a touch or a key: the first one opens it.
  function startAudio() {
    if (audio) {
      if (!document.hidden && audio.state === 'suspended') audio.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context({ latencyHint: 'interactive' });
    if (!api.openSound(audio.sampleRate)) return;
    const node = audio.createScriptProcessor(1024, 0, 2);
    node.onaudioprocess = (e) => {
      const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      const at = api.readAudio(left.length);
      stats.audioPulls++;
      if (!at) { left.fill(0); right.fill(0); return; }
      const s = new Int16Array(heap('HEAP16').buffer, at, left.length * 2);
      let peak = stats.audioPeak;
      for (let i = 0; i < left.length; i++) {
        left[i] = s[2 * i] / 32768;
        right[i] = s[2 * i + 1] / 32768;
        peak = Math.max(peak, Math.abs(s[2 * i]), Math.abs(s[2 * i + 1]));
      }
      stats.audioPeak = peak;
    };
    node.connect(audio.destination);
    if (document.hidden) audio.suspend();
    else audio.resume();
  }

  // Touches and the mouse in canvas pixels, one pointer at a time as the game takes them.
  function touch(action, e) {
    const r = canvas.getBoundingClientRect();
    const x = (e.clientX - r.left) * canvas.width / r.width;
    const y = (e.clientY - r.top) * canvas.height / r.height;
    api.touch(action, e.pointerId & 0x7fffffff, x, y);
  }
  canvas.addEventListener('pointerdown', (e) => {
    if (!api) return;
    startAudio();
    canvas.focus();
    try { canvas.setPointerCapture(e.pointerId); } catch (_) { /* a synthetic pointer */ }
    touch(0, e);
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', (e) => { if (api && e.buttons) touch(1, e); });
  canvas.addEventListener('pointerup', (e) => { if (api) touch(2, e); });
  canvas.addEventListener('pointercancel', (e) => { if (api) touch(3, e); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // The desktop's keys, by the names it gives them.
  const keyNames = { ' ': 'Space', Enter: 'Return', Escape: 'Escape', Backspace: 'Backspace', ArrowUp: 'Up',
    ArrowDown: 'Down', End: 'End', PageUp: 'PageUp', F1: 'F1' };
  window.addEventListener('keydown', (e) => {
    if (!api || e.ctrlKey || e.altKey || e.metaKey) return;
    startAudio();
    const name = keyNames[e.key] || (e.key.length === 1 ? e.key.toUpperCase() : null);
    if (name && api.key(name)) {
      stats.keysTaken++;
      e.preventDefault();
    }
  });

  function hidden() {
    if (!api) return;
    if (api.pause()) sync();
    if (audio) audio.suspend();
  }
  function shown() {
    if (!api) return;
    api.resume();
    if (audio) audio.resume();
    last = 0;  // the time away is not played
  }
  document.addEventListener('visibilitychange', () => (document.hidden ? hidden() : shown()));
  window.addEventListener('pagehide', hidden);
  window.addEventListener('resize', () => { if (api) { fit(); draw(); } });

  function start() {
    const c = Module.cwrap;
    api = {
      start: c('holdem_start', 'number', ['string', 'number', 'number']),
      resize: c('holdem_resize', 'number', ['number', 'number']),
      advance: c('holdem_advance', 'number', ['number']),
      draw: c('holdem_draw', 'number', []),
      changedTop: c('holdem_changed_top', 'number', []),
      paintAhead: c('holdem_paint_ahead', 'number', ['number']),
      makeSoundAhead: c('holdem_make_sound_ahead', 'number', []),
      changedBottom: c('holdem_changed_bottom', 'number', []),
      takeFlushed: c('holdem_take_flushed', 'number', []),
      touch: c('holdem_touch', null, ['number', 'number', 'number', 'number']),
      key: c('holdem_key', 'number', ['string']),
      pause: c('holdem_pause', 'number', []),
      resume: c('holdem_resume', null, []),
      openSound: c('holdem_open_sound', 'number', ['number']),
      readAudio: c('holdem_read_audio', 'number', ['number']),
      settingInt: c('holdem_setting_int', 'number', ['string']),
    };
    if (!api.start(country, Number.isFinite(seed) ? seed : -1, repeatable ? 1 : 0)) {
      stats.failed = 'the game could not start';
      say('The game could not start.');
      api = null;
      return;
    }
    say('');
    fit();
    draw();
    stats.started = true;
    askAhead();
    if (document.hidden) hidden();
    if (!repeatable) requestAnimationFrame(tick);
  }

  // What tests and tools see of the page.
  window.holdem = {
    stats,
    country,
    // Repeatable pages: `seconds` of frames, each drawn, as a host at its display's refresh.
    run(seconds) {
      for (let n = Math.round(seconds / kFrame); n > 0; n--) {
        api.advance(kFrame);
        draw();
      }
      afterFrames();
    },
    // The loudest sample of the next `seconds` of the mix, pulled as the audio context would.
    loudest(seconds, rate) {
      let peak = 0;
      for (let pulled = 0; pulled < seconds * rate; pulled += 480) {
        const at = api.readAudio(480);
        if (!at) return -1;
        const s = new Int16Array(heap('HEAP16').buffer, at, 960);
        for (let i = 0; i < s.length; i++) peak = Math.max(peak, Math.abs(s[i]));
      }
      return peak;
    },
    startAudio: () => startAudio(),
    audioState: () => (audio ? audio.state : 'none'),
    audioRate: () => (audio ? audio.sampleRate : 0),
    setting: (key) => api.settingInt(key),
    syncing: () => syncing || syncAgain,
  };

  window.Module = {
    canvas,
    preRun: [() => {
      // The data folder comes back from IndexedDB before the game reads its settings.
      Module.FS.mkdir('/data');
      Module.FS.mount(Module.IDBFS, {}, '/data');
      Module.addRunDependency('data');
      Module.FS.syncfs(true, (error) => {
        if (error) console.warn('Could not read the settings from IndexedDB:', error);
        Module.removeRunDependency('data');
      });
    }],
    onRuntimeInitialized: start,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => { stats.failed = String(what); say('The game stopped: ' + what); },
  };
  say('Loading…');
})();
