// The game's sound in the browser (emcc --js-library), on Web Audio: every sound decoded once into
// an AudioBuffer (by the browser, off the main thread; where it cannot, by the game's own decoders
// through tavro_audio_decode_here), an effect started on the frame that asks for it, the music a
// buffer source that loops by itself. No callback of the game runs while sound plays.
//
// The context starts suspended until a user activation (touchend, click or keydown), is suspended
// while the page is hidden, and also when nothing has played for a while, so that a silent page
// costs nothing. window.tavroAudioInfo() tells the tests and benchmarks what it holds.
mergeInto(LibraryManager.library, {
  $TavroAudio: {
    ctx: null,
    sounds: {},        // id -> {path, buffer, decoding, failed}
    musicGain: null,
    effectsGain: null,
    musicVolume: 1,
    effectsVolume: 1,
    music: null,       // {id, loop, source, playing}
    effects: 0,        // effect sources still playing
    unlocked: false,
    hidden: false,
    idleTimer: 0,
    idleSuspended: false,
    starts: 0,         // sources started, music and effects
    effectStarts: 0,
    pending: [],       // effects asked for while their sound was still decoding: {id, gain, pan, at}
    // Seconds without sound after which the context is suspended.
    IDLE_SECONDS: 2,
    // An effect that waited for its decode longer than this is dropped: it would trail its cause.
    LATE_SECONDS: 0.25,

    context: function () {
      var A = TavroAudio;
      if (A.ctx) return A.ctx;
      var Ctor = window.AudioContext || window.webkitAudioContext;
      if (!Ctor) return null;
      try {
        A.ctx = new Ctor({ latencyHint: 'interactive' });
      } catch (e) {
        A.ctx = new Ctor();
      }
      A.musicGain = A.ctx.createGain();
      A.musicGain.gain.value = A.musicVolume;
      A.musicGain.connect(A.ctx.destination);
      A.effectsGain = A.ctx.createGain();
      A.effectsGain.gain.value = A.effectsVolume;
      A.effectsGain.connect(A.ctx.destination);
      // User activation events only: a touchstart is not one, and on some phones would not unlock.
      var unlock = function () {
        if (!A.ctx || A.hidden) return;
        // The first gesture always lets the context run (a later resume needs none); after it, a
        // context suspended for want of sound waits for the next sound.
        if (A.ctx.state !== 'running' && (!A.unlocked || !A.idleSuspended)) A.ctx.resume();
        if (!A.unlocked) {
          A.unlocked = true;
          A.quiet();
        }
      };
      ['touchend', 'click', 'keydown'].forEach(function (type) {
        document.addEventListener(type, unlock, true);
      });
      // A gesture before the context was made counts as well: the browser lets it run.
      var ua = navigator.userActivation;
      if (A.ctx.state === 'running' || (ua && ua.hasBeenActive)) unlock();
      A.ctx.addEventListener('statechange', function () {
        if (A.ctx.state === 'running' && !A.unlocked) {
          A.unlocked = true;
          A.quiet();
        }
      });
      document.addEventListener('visibilitychange', function () {
        A.hidden = document.hidden;
        if (!A.ctx) return;
        if (A.hidden) A.ctx.suspend();
        else if (A.unlocked && !A.idleSuspended) A.ctx.resume();
      });
      window.tavroAudioInfo = function () {
        var sounds = {};
        for (var id in A.sounds) {
          var s = A.sounds[id];
          sounds[s.path] = s.buffer ? s.buffer.duration : (s.failed ? -1 : 0);
        }
        return { state: A.ctx ? A.ctx.state : 'none', unlocked: A.unlocked, starts: A.starts,
          effectStarts: A.effectStarts,
          idleSuspended: A.idleSuspended, music: A.music ? A.music.playing : false,
          effects: A.effects, sounds: sounds };
      };
      return A.ctx;
    },
    busy: function () {
      var A = TavroAudio;
      return (A.music && A.music.playing) || A.effects > 0;
    },
    // Something is about to play: a context suspended for want of sound runs again.
    wake: function () {
      var A = TavroAudio;
      if (A.idleTimer) { clearTimeout(A.idleTimer); A.idleTimer = 0; }
      if (A.idleSuspended) {
        A.idleSuspended = false;
        if (A.unlocked && !A.hidden) A.ctx.resume();
      }
    },
    // Nothing plays: after a while the context is suspended.
    quiet: function () {
      var A = TavroAudio;
      if (A.busy() || A.idleTimer || !A.ctx) return;
      A.idleTimer = setTimeout(function () {
        A.idleTimer = 0;
        if (A.busy() || !A.ctx) return;
        A.idleSuspended = true;
        if (A.ctx.state === 'running') A.ctx.suspend();
      }, A.IDLE_SECONDS * 1000);
    },
    // now: an effect waits for it. Otherwise (a sound loaded ahead, the music) reading the file
    // out and handing it over, milliseconds and the music's more, is left to a task of its own,
    // not the frame that asked.
    decode: function (id, now) {
      var A = TavroAudio, s = A.sounds[id], ctx = A.context();
      if (!s || !ctx || s.buffer) return;
      if (s.decoding) {
        if (now && s.later) { clearTimeout(s.later); A.decodeNow(id, s, ctx); }
        return;
      }
      s.decoding = true;
      if (now) A.decodeNow(id, s, ctx);
      else s.later = setTimeout(function () { A.decodeNow(id, s, ctx); }, 0);
    },
    decodeNow: function (id, s, ctx) {
      var A = TavroAudio;
      s.later = 0;
      if (A.sounds[id] !== s) return;  // unloaded meanwhile
      var bytes;
      try {
        bytes = FS.readFile(s.path);
      } catch (e) {
        s.decoding = false;
        s.failed = true;
        return;
      }
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      var done = function (buffer) {
        s.decoding = false;
        if (A.sounds[id] !== s) return;  // unloaded meanwhile
        s.buffer = buffer;
        A.decoded(id);
      };
      var fallback = function () {
        s.decoding = false;
        if (A.sounds[id] !== s) return;
        // The browser has no decoder for it (Ogg Vorbis in some engines): the game decodes it.
        Module['_tavro_audio_decode_here'](id);
        if (!s.buffer) s.failed = true;
        else A.decoded(id);
      };
      try {
        // The promise form where there is one; older engines only call back.
        var p = ctx.decodeAudioData(copy, done, fallback);
        if (p && p.catch) p.catch(function () {});
      } catch (e) {
        fallback();
      }
    },
    decoded: function (id) {
      var A = TavroAudio;
      if (A.music && A.music.id === id && A.music.playing && !A.music.source) A.startMusic();
      var now = performance.now() / 1000, keep = [];
      A.pending.forEach(function (p) {
        if (p.id !== id) keep.push(p);
        else if (now - p.at <= A.LATE_SECONDS) A.startEffect(p.id, p.gain, p.pan);
      });
      A.pending = keep;
    },
    startEffect: function (id, gain, pan) {
      var A = TavroAudio, s = A.sounds[id], ctx = A.ctx;
      // Before the first gesture the context cannot run: the effect would sound at the gesture,
      // long after its cause.
      if (!A.unlocked) return;
      A.wake();
      var src = ctx.createBufferSource();
      src.buffer = s.buffer;
      var node = src;
      if (gain !== 1) {
        var g = ctx.createGain();
        g.gain.value = gain;
        node.connect(g);
        node = g;
      }
      if (pan !== 0 && ctx.createStereoPanner) {
        var p = ctx.createStereoPanner();
        p.pan.value = Math.max(-1, Math.min(1, pan));
        node.connect(p);
        node = p;
      }
      node.connect(A.effectsGain);
      A.effects++;
      src.onended = function () {
        A.effects--;
        src.disconnect();
        if (node !== src) node.disconnect();
        A.quiet();
      };
      src.start(0);
      A.starts++;
      A.effectStarts++;
    },
    startMusic: function () {
      var A = TavroAudio, m = A.music, s = A.sounds[m.id];
      if (!s || !s.buffer) return;
      A.wake();
      var src = A.ctx.createBufferSource();
      src.buffer = s.buffer;
      src.loop = !!m.loop;
      src.connect(A.musicGain);
      src.onended = function () {
        if (A.music !== m || m.source !== src) return;
        m.playing = false;
        m.source = null;
        A.quiet();
      };
      m.source = src;
      src.start(0);
      A.starts++;
    },
    stopMusic: function () {
      var A = TavroAudio, m = A.music;
      A.music = null;
      if (m && m.source) {
        m.source.onended = null;
        try { m.source.stop(); } catch (e) {}
        m.source.disconnect();
      }
      A.quiet();
    },
  },

  tavro_audio_load__deps: ['$TavroAudio'],
  tavro_audio_load: function (id, path) {
    var A = TavroAudio;
    if (!A.context()) return 0;
    if (!A.sounds[id]) A.sounds[id] = { path: UTF8ToString(path), buffer: null };
    A.decode(id);
    return 1;
  },

  tavro_audio_unload__deps: ['$TavroAudio'],
  tavro_audio_unload: function (id) {
    var A = TavroAudio;
    if (A.music && A.music.id === id) A.stopMusic();
    delete A.sounds[id];
  },

  tavro_audio_set_pcm__deps: ['$TavroAudio'],
  tavro_audio_set_pcm: function (id, channels, rate, frames, pcm) {
    // Interleaved 16-bit samples from the game's decoder.
    var A = TavroAudio, s = A.sounds[id];
    if (!s || !A.ctx || channels < 1 || frames < 1) return;
    var buffer = A.ctx.createBuffer(channels, frames, rate);
    var base = pcm >> 1;
    for (var c = 0; c < channels; c++) {
      var out = buffer.getChannelData(c);
      for (var i = 0; i < frames; i++) out[i] = HEAP16[base + i * channels + c] / 32768;
    }
    s.buffer = buffer;
  },

  tavro_audio_play__deps: ['$TavroAudio'],
  tavro_audio_play: function (id, gain, pan) {
    var A = TavroAudio, s = A.sounds[id];
    if (!s || !A.ctx) return 0;
    if (s.buffer) {
      A.startEffect(id, gain, pan);
      return 1;
    }
    if (s.failed) return 0;
    A.pending.push({ id: id, gain: gain, pan: pan, at: performance.now() / 1000 });
    A.decode(id, true);
    return 1;
  },

  tavro_audio_music__deps: ['$TavroAudio'],
  tavro_audio_music: function (id, loop) {
    var A = TavroAudio;
    A.stopMusic();
    if (id < 0 || !A.sounds[id] || !A.context()) return;
    A.music = { id: id, loop: loop, source: null, playing: true };
    if (A.sounds[id].buffer) A.startMusic();
    else A.decode(id);
  },

  tavro_audio_music_playing__deps: ['$TavroAudio'],
  tavro_audio_music_playing: function () {
    var m = TavroAudio.music;
    return m && m.playing ? 1 : 0;
  },

  tavro_audio_volumes__deps: ['$TavroAudio'],
  tavro_audio_volumes: function (music, effects) {
    var A = TavroAudio;
    A.musicVolume = music;
    A.effectsVolume = effects;
    if (A.musicGain) A.musicGain.gain.value = music;
    if (A.effectsGain) A.effectsGain.gain.value = effects;
  },

  tavro_audio_seconds__deps: ['$TavroAudio'],
  tavro_audio_seconds: function (id) {
    var s = TavroAudio.sounds[id];
    return s && s.buffer ? s.buffer.duration : 0;
  },
});
