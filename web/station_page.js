// The page around the station (host/web_host.cpp is the module's side): loads the
// module, gives it the canvas, the keys and the sound, keeps the image directory in the
// browser's storage, lists its files with their downloads and takes uploads.
(function () {
  'use strict';

  const imageDirectory = '/images';
  const fitsDirectory = '/tmp/fits';
  const uploadLimitBytes = 64 * 1024 * 1024;
  const toneVolume = 0.09;
  const shortestToneS = 0.01; // a tone on and off at once (virtual clock) is still heard
  const soundRestS = 1; // the audio context is suspended after this much silence
  // The station's arguments go on its stack: a command line past these is refused.
  const commandWordsMax = 10000;
  const commandBytesMax = 64 * 1024;

  const texts = {
    en: {
      loading: 'Loading the station…',
      noWasm: 'This browser cannot run the station: it has no WebAssembly (or it is switched off).',
      loadFailed: 'The station could not be loaded.',
      crashed: 'The station stopped with an error: ',
      ended: (status) => `The station has ended (exit status ${status}).`,
      restart: 'Start it again',
      files: 'Image directory',
      noFiles: 'No files yet.',
      fits: 'FITS',
      upload: 'Put a file into the directory: ',
      uploaded: (name) => `${name} is in the directory.`,
      badName: (name) => `${name}: not a name the directory can take.`,
      hidden: (name) => `${name}: names starting with a dot are not listed, so not taken.`,
      tooLarge: (name) => `${name}: larger than ${uploadLimitBytes / 1048576} MiB.`,
      uploadFailed: (name) => `${name} could not be stored.`,
      noStorage: 'The browser keeps no storage for this page: files last until it is closed.',
      syncFailed: 'The files could not be saved in the browser\'s storage.',
      noFits: 'no FITS: not a packed image',
      commandTooLong: `The command line is too long: at most ${commandWordsMax} words and ${commandBytesMax / 1024} KiB.`,
      replacesStored: (names) => `This page's address starts the station with a command line that writes over ${names.join(', ')} in the image directory. Start it and replace ${names.length > 1 ? 'them' : 'it'}?`,
      notStarted: 'The station was not started, and the files its command line would have written over are kept.',
    },
    pt: {
      loading: 'Carregando a estação…',
      noWasm: 'Este navegador não pode executar a estação: falta WebAssembly (ou está desligado).',
      loadFailed: 'Não foi possível carregar a estação.',
      crashed: 'A estação parou com um erro: ',
      ended: (status) => `A estação terminou (estado de saída ${status}).`,
      restart: 'Iniciar de novo',
      files: 'Diretório de imagens',
      noFiles: 'Nenhum arquivo ainda.',
      fits: 'FITS',
      upload: 'Colocar um arquivo no diretório: ',
      uploaded: (name) => `${name} está no diretório.`,
      badName: (name) => `${name}: nome que o diretório não aceita.`,
      hidden: (name) => `${name}: nomes com ponto no início não são listados, nem aceitos.`,
      tooLarge: (name) => `${name}: maior que ${uploadLimitBytes / 1048576} MiB.`,
      uploadFailed: (name) => `Não foi possível gravar ${name}.`,
      noStorage: 'O navegador não guarda dados desta página: os arquivos duram até fechá-la.',
      syncFailed: 'Não foi possível gravar os arquivos no armazenamento do navegador.',
      noFits: 'sem FITS: não é imagem compactada',
      commandTooLong: `A linha de comando é longa demais: no máximo ${commandWordsMax} palavras e ${commandBytesMax / 1024} KiB.`,
      replacesStored: (names) => `O endereço desta página inicia a estação com uma linha de comando que grava sobre ${names.join(', ')} no diretório de imagens. Iniciar e substituir?`,
      notStarted: 'A estação não foi iniciada, e os arquivos sobre os quais sua linha de comando gravaria estão mantidos.',
    },
  };
  const text = texts[document.documentElement.lang] || texts.en;
  const element = (id) => document.getElementById(id);

  // ---- Keys: the PC key codes, as the window host gives them ----

  // PC scan codes of the letter keys, for Alt + letter (Alt-X is 256 + 45 = 301).
  const letterScanCodes = {
    a: 30, b: 48, c: 46, d: 32, e: 18, f: 33, g: 34, h: 35, i: 23, j: 36, k: 37, l: 38, m: 50,
    n: 49, o: 24, p: 25, q: 16, r: 19, s: 31, t: 20, u: 22, v: 47, w: 17, x: 45, y: 21, z: 44,
  };
  const specialKeys = {
    Enter: 13, Escape: 27, Backspace: 8,
    ArrowUp: 328, ArrowDown: 336, ArrowLeft: 331, ArrowRight: 333, PageUp: 329, PageDown: 337,
    Home: 327, End: 335, Insert: 338, Delete: 339,
  };
  const altX = 301;

  function letterOf(event) {
    const match = /^Key([A-Z])$/.exec(event.code || '');
    return match ? match[1].toLowerCase() : null;
  }

  // The station's code for a key event, 0 when the key is not one of the station's. The
  // left Alt with a letter is Alt + letter (the letter at the key's place, so that a
  // Cyrillic or Greek layout has its Alt-X too). AltGr types characters (AltGr + X is
  // "#" in Czech, "ź" in Polish), so from there only Alt-X counts, and only where the X
  // key types no other character; AltGr may come with Ctrl held, as on Windows.
  function keyCode(event) {
    const altGr = event.getModifierState && event.getModifierState('AltGraph');
    const letter = letterOf(event);
    if (event.altKey && !altGr && letter) return 256 + letterScanCodes[letter];
    if (altGr && letter === 'x' && event.key.toLowerCase() === 'x') return altX;
    if ((event.ctrlKey && !altGr) || event.metaKey) return 0;
    if (Object.prototype.hasOwnProperty.call(specialKeys, event.key)) return specialKeys[event.key];
    if (event.altKey && !altGr) return 0;
    if (event.key.length !== 1) return 0;
    const code = event.key.charCodeAt(0);
    return code >= 32 && code < 127 ? code : 0;
  }

  // ---- Sound: the PC speaker as a square wave ----

  const sound = { context: null, oscillator: null, gain: null, onAt: 0, restTimer: 0 };

  // Browsers let a page make sound only after the user has done something: the first key.
  function startSound() {
    if (sound.context) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    try {
      const context = new AudioContext();
      const oscillator = context.createOscillator();
      const gain = context.createGain();
      oscillator.type = 'square';
      gain.gain.value = 0;
      oscillator.connect(gain).connect(context.destination);
      oscillator.start();
      Object.assign(sound, { context, oscillator, gain });
      context.suspend();
    } catch (error) {
      sound.context = null; // no sound: the beeps stay silent
    }
  }

  function toneOn(frequencyHz) {
    const context = sound.context;
    if (!context) return;
    clearTimeout(sound.restTimer);
    if (context.state === 'suspended') context.resume();
    const now = context.currentTime;
    sound.oscillator.frequency.setValueAtTime(frequencyHz, now);
    sound.gain.gain.cancelScheduledValues(now);
    sound.gain.gain.setValueAtTime(toneVolume, now);
    sound.onAt = now;
  }

  function toneOff() {
    const context = sound.context;
    if (!context) return;
    const end = Math.max(context.currentTime, sound.onAt + shortestToneS);
    sound.gain.gain.setValueAtTime(0, end);
    clearTimeout(sound.restTimer);
    sound.restTimer = setTimeout(() => context.suspend(), (end - context.currentTime + soundRestS) * 1000);
  }

  // ---- What the module calls (Module.ccdPage) ----

  const canvas = element('screen');
  const drawing = canvas.getContext('2d');
  const turnChannel = new MessageChannel();
  const turnWaiters = [];
  turnChannel.port1.onmessage = () => turnWaiters.shift()();

  const page = {
    state: 'loading', // loading, running, ended, failed
    exitStatus: null,
    idle: false, // the station waits for a key and has none
    // Screens shown, and when (after the navigation began) the station first waited for
    // a key: what the bench measures.
    stats: { presents: 0, firstKeyWaitMs: null },
    keys: [],
    keyWaiter: null,
    image: null,

    present(rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      if (!this.image || this.image.width !== width || this.image.height !== height)
        this.image = drawing.createImageData(width, height);
      this.image.data.set(rgba);
      drawing.putImageData(this.image, 0, 0);
      this.stats.presents++;
    },
    keyCount() { return this.keys.length; },
    takeKey() { return this.keys.length ? this.keys.shift() : 0; },
    keyArrival() {
      if (this.keys.length) return Promise.resolve();
      if (this.stats.firstKeyWaitMs === null) this.stats.firstKeyWaitMs = performance.now();
      this.idle = true;
      return new Promise((resolve) => { this.keyWaiter = resolve; });
    },
    // A turn of the browser's event loop without the timer's minimum delay.
    nextTurn() {
      return new Promise((resolve) => {
        turnWaiters.push(resolve);
        turnChannel.port2.postMessage(0);
      });
    },
    toneOn,
    toneOff,
    // 'none' until the first key has made the audio context, then its state.
    soundState() { return sound.context ? sound.context.state : 'none'; },

    pushKey(code) {
      this.keys.push(code);
      this.idle = false;
      const waiter = this.keyWaiter;
      this.keyWaiter = null;
      if (waiter) waiter();
    },
  };
  window.ccdPage = page; // also what the tests and the bench look at

  // The page's own controls keep their keys (and Tab, which the station does not use,
  // moves between them and the screen); everywhere else the keys are the station's.
  function forStation(event) {
    const target = event.target;
    return page.state === 'running' && !(target.closest && target.closest('input, button, a'));
  }

  // A control keeps the focus after it is used, and with it the keys: after a download
  // or an upload the focus goes back to the screen, so that the next key is the
  // station's again (without scrolling the page away from the file list).
  function giveKeysToStation() {
    setTimeout(() => canvas.focus({ preventScroll: true }), 0);
  }

  document.addEventListener('keydown', (event) => {
    if (!forStation(event)) return;
    if (event.key === 'Alt') {
      event.preventDefault(); // some browsers would take the focus to their menu
      return;
    }
    const code = keyCode(event);
    if (code === 0) return;
    event.preventDefault();
    startSound();
    page.pushKey(code);
  });
  document.addEventListener('keyup', (event) => {
    if (forStation(event) && event.key === 'Alt') event.preventDefault();
  });

  // ---- Messages of the page ----

  function showStatus(message) {
    const status = element('status');
    status.textContent = message;
    status.hidden = !message;
  }

  // The lines printed are added to the page in one piece a turn: added one by one, a
  // run that prints a lot (a port trace to the console) would copy the whole text
  // again for every line.
  const pendingOutput = [];

  function appendOutput(line) {
    if (!pendingOutput.length) setTimeout(flushOutput, 0);
    pendingOutput.push(line + '\n');
  }

  function flushOutput() {
    if (!pendingOutput.length) return;
    const output = element('output');
    output.hidden = false;
    output.append(pendingOutput.join(''));
    pendingOutput.length = 0;
  }

  function noteFiles(message) {
    element('files-note').textContent = message;
  }

  function showEnded(status) {
    flushOutput();
    page.state = 'ended';
    page.exitStatus = status;
    page.idle = false;
    element('ended-text').textContent = text.ended(status);
    element('ended').hidden = false;
    element('restart').focus();
  }

  // ---- The image directory in the browser's storage ----

  const files = {
    module: null,
    syncing: false,
    syncRound: 0, // counts the saves, so that a save ended as failed is not ended again
    relistAfterSync: false,
    syncAgain: false,
    syncQueued: false,
    relist: false,
    listed: new Set(), // the paths of the files listed
    urls: [],
    // Each path of the storage as this page last read or wrote it, with its time: what
    // the page has changed or removed since is what it writes back.
    stored: new Map(),
  };

  function directoryPath(name) { return imageDirectory + '/' + name; }
  // A hidden file (a temporary the station renames into place) is never listed.
  function hidden(path) { return path.slice(imageDirectory.length + 1).startsWith('.'); }
  function inDirectory(path) { return typeof path === 'string' && path.startsWith(imageDirectory + '/'); }

  // Mounts the directory and fills it from the storage before main runs; without
  // storage (some private windows) the files live in memory only.
  function mountImages(Module) {
    const FS = Module.FS;
    files.module = Module;
    FS.mkdir(imageDirectory);
    writeBackOwnChangesOnly(FS.filesystems.IDBFS);
    FS.mount(FS.filesystems.IDBFS, {}, imageDirectory);
    FS.chdir(imageDirectory);
    Module.addRunDependency('images');
    FS.syncfs(true, (error) => {
      if (error) noteFiles(text.noStorage);
      removeLeftTemporaries(FS);
      watchWrites(FS); // from here on: what the storage gave is not written back
      // Uploads wait for this: before it, a file put in would not be kept.
      element('upload').disabled = false;
      Module.removeRunDependency('images');
    });
  }

  // A page closed while the station wrote a file through a temporary (a transcript, a
  // port trace, a Save) or while an upload went in leaves the temporary in the storage,
  // hidden from the list and taking up room for good. The pages keep the names of the
  // temporaries under way (the files the station makes with O_CREAT | O_EXCL, and an
  // upload's part file) in the browser's local storage, and the next page removes those
  // left, before its station starts. A saved file is never among them, whatever its
  // name: it gets its name by a rename, and a rename ends the temporary. A page that is
  // writing one at that moment keeps its own copy and saves it again.
  const temporariesKey = 'ccdstation temporaries under way';
  const createExclusive = 0o300; // O_CREAT | O_EXCL

  // A path as the station names it (relative to the directory it works in, or not) as
  // one absolute path, to compare with the paths the file system gives.
  function absolutePath(FS, path) {
    const parts = [];
    if (!path.startsWith('/')) path = FS.cwd() + '/' + path;
    for (const part of path.split('/')) {
      if (part === '..') parts.pop();
      else if (part !== '' && part !== '.') parts.push(part);
    }
    return '/' + parts.join('/');
  }

  function temporariesUnderWay() {
    try {
      return new Set(JSON.parse(window.localStorage.getItem(temporariesKey) || '[]'));
    } catch (error) {
      return new Set(); // no local storage (a private window): nothing to remove later
    }
  }

  function keepTemporariesUnderWay(names) {
    try {
      if (names.size > 0) window.localStorage.setItem(temporariesKey, JSON.stringify([...names]));
      else window.localStorage.removeItem(temporariesKey);
    } catch (error) { /* no local storage: nothing to remove later */ }
  }

  function temporaryBegun(path) {
    const names = temporariesUnderWay();
    names.add(path);
    keepTemporariesUnderWay(names);
  }

  function temporaryEnded(path) {
    const names = temporariesUnderWay();
    if (names.delete(path)) keepTemporariesUnderWay(names);
  }

  function removeLeftTemporaries(FS) {
    let removed = false;
    for (const path of temporariesUnderWay()) {
      const found = FS.analyzePath(path);
      if (!inDirectory(path) || !found.exists || !FS.isFile(found.object.mode)) continue;
      FS.unlink(path);
      removed = true;
    }
    keepTemporariesUnderWay(new Set());
    if (removed) queueSync(false);
  }

  // Every page of the station open in this browser (the English one, the Portuguese one,
  // more tabs) shares the one directory in the storage, and each holds its own copy.
  // Written back whole, a page's copy would remove or overwrite what another page saved
  // meanwhile. So a save writes only the files this page changed since it last met the
  // storage, and removes only those it removed itself; a reload shows every page's files.
  function writeBackOwnChangesOnly(IDBFS) {
    const reconcile = IDBFS.reconcile;
    const time = (entry) => entry.timestamp.getTime();
    IDBFS.reconcile = (source, target, callback) => {
      if (target.type !== 'remote') { // the directory filled from the storage
        return reconcile(source, target, (error) => {
          if (!error) for (const [path, entry] of Object.entries(source.entries)) files.stored.set(path, time(entry));
          callback(error);
        });
      }
      const changed = { type: source.type, entries: {} };
      const removed = { type: target.type, db: target.db, entries: {} };
      for (const [path, entry] of Object.entries(source.entries)) {
        if (files.stored.get(path) !== time(entry)) changed.entries[path] = entry;
      }
      for (const path of files.stored.keys()) {
        if (!(path in source.entries) && path in target.entries) removed.entries[path] = target.entries[path];
      }
      return calledBackOnAbort(target.db, callback, (calledBack) => reconcile(changed, removed, (error) => {
        if (!error) {
          for (const [path, entry] of Object.entries(changed.entries)) files.stored.set(path, time(entry));
          for (const path of [...files.stored.keys()]) if (!(path in source.entries)) files.stored.delete(path);
        }
        calledBack(error);
      }));
    };
  }

  // A transaction the browser refuses as it commits (the storage is full) aborts with no
  // request failing, and the storage layer then never calls its save back: neither the
  // page's own nor the one a station's fsync waits for (a Save syncs each file), which
  // would leave the station waiting for ever. So the transaction that save makes on db
  // calls the save back, as failed, when it aborts; callback is called once in all.
  function calledBackOnAbort(db, callback, save) {
    let calledBack = false;
    const once = (error) => {
      if (calledBack) return;
      calledBack = true;
      callback(error);
    };
    const transaction = db.transaction;
    db.transaction = function () {
      const made = transaction.apply(this, arguments);
      made.addEventListener('abort', () => once(made.error || new Error('abort')));
      return made;
    };
    try {
      return save(once);
    } finally {
      delete db.transaction; // the database's own method again
    }
  }

  // Every change of the directory's files (a file written and closed, renamed into
  // place, removed) is copied to the storage soon after, when the station next yields.
  // A file written as the run goes (a key recording, a guide log) is copied after each
  // write too, so that a page closed in the middle keeps what was written; the list is
  // made again only when such a file is new to it.
  function watchWrites(FS) {
    const writeModes = 3; // O_WRONLY | O_RDWR
    const close = FS.close;
    FS.close = function (stream) {
      const written = stream && (stream.flags & writeModes) !== 0 && inDirectory(stream.path);
      const result = close.apply(FS, arguments);
      if (written) queueSync();
      return result;
    };
    const open = FS.open;
    FS.open = function (path, flags) {
      const stream = open.apply(FS, arguments);
      const exclusive = typeof flags === 'number' && (flags & createExclusive) === createExclusive;
      if (exclusive && inDirectory(stream.path)) temporaryBegun(absolutePath(FS, stream.path));
      return stream;
    };
    const write = FS.write;
    FS.write = function (stream) {
      const result = write.apply(FS, arguments);
      if (stream && inDirectory(stream.path)) queueSync(!files.listed.has(stream.path) && !hidden(stream.path));
      return result;
    };
    for (const name of ['rename', 'unlink']) {
      const original = FS[name];
      FS[name] = function (path) {
        const result = original.apply(FS, arguments);
        if (typeof path === 'string') temporaryEnded(absolutePath(FS, path));
        if ([...arguments].some(inDirectory)) queueSync();
        return result;
      };
    }
  }

  function queueSync(relist = true) {
    files.relist = files.relist || relist;
    if (files.syncQueued) return;
    files.syncQueued = true;
    setTimeout(sync, 0);
  }

  function sync() {
    files.syncQueued = false;
    if (files.syncing) {
      files.syncAgain = true;
      return;
    }
    files.syncing = true;
    files.relistAfterSync = files.relist;
    files.relist = false;
    const round = ++files.syncRound;
    files.module.FS.syncfs(false, (error) => endSync(round, error));
  }

  function endSync(round, error) {
    if (!files.syncing || round !== files.syncRound) return;
    files.syncing = false;
    if (error) noteFiles(text.syncFailed);
    if (files.relistAfterSync || error) listFiles();
    if (files.syncAgain) {
      files.syncAgain = false;
      sync();
    }
  }

  function listedNames(FS) {
    return FS.readdir(imageDirectory)
      .filter((name) => !name.startsWith('.'))
      .filter((name) => FS.isFile(FS.stat(directoryPath(name)).mode))
      .sort();
  }

  // readBytes gives the file's bytes when the link is used: a file written as the run
  // goes (a key recording, a guide log) then downloads as it is at that moment.
  function downloadLink(name, readBytes) {
    const link = document.createElement('a');
    link.href = '#';
    link.download = name;
    link.textContent = name;
    link.addEventListener('click', (event) => {
      let bytes;
      try {
        bytes = readBytes();
      } catch (error) {
        event.preventDefault(); // gone since it was listed
        queueSync();
        return;
      }
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      files.urls.push(url);
      link.href = url;
      giveKeysToStation();
    });
    return link;
  }

  function fitsName(name) {
    const dot = name.lastIndexOf('.');
    return (dot > 0 ? name.slice(0, dot) : name) + '.fits';
  }

  // The FITS of a packed image by unpackraw's own conversion, or null when it has none.
  function fitsOf(Module, name) {
    const FS = Module.FS;
    const output = fitsDirectory + '/' + fitsName(name);
    const status = withCStrings(Module, [directoryPath(name), output], (input, out) =>
      Module._ccd_web_unpack_to_fits(input, out));
    if (status !== 0) return null;
    const bytes = FS.readFile(output);
    FS.unlink(output);
    return bytes;
  }

  function withCStrings(Module, strings, use) {
    const pointers = strings.map((s) => {
      const size = Module.lengthBytesUTF8(s) + 1;
      const pointer = Module._malloc(size);
      Module.stringToUTF8(s, pointer, size);
      return pointer;
    });
    try {
      return use(...pointers);
    } finally {
      pointers.forEach((pointer) => Module._free(pointer));
    }
  }

  function fileItem(Module, name) {
    const item = document.createElement('li');
    item.append(downloadLink(name, () => Module.FS.readFile(directoryPath(name))));
    if (/\.ccd$/i.test(name)) {
      const fits = fitsOf(Module, name);
      item.append(' ');
      if (fits) {
        const link = downloadLink(fitsName(name), () => fits);
        link.className = 'fits';
        item.append(link);
      } else {
        const note = document.createElement('span');
        note.className = 'note';
        note.textContent = text.noFits;
        item.append(note);
      }
    }
    return item;
  }

  function listFiles() {
    const Module = files.module;
    files.urls.forEach((url) => URL.revokeObjectURL(url));
    files.urls = [];
    const list = element('file-list');
    list.replaceChildren();
    const names = listedNames(Module.FS);
    files.listed = new Set(names.map(directoryPath));
    for (const name of names) list.append(fileItem(Module, name));
    if (!names.length) {
      const empty = document.createElement('li');
      empty.className = 'note';
      empty.textContent = text.noFiles;
      list.append(empty);
    }
  }

  function uploadProblem(file) {
    const name = file.name;
    if (!name || name === '.' || name === '..' || /[/\0]/.test(name) ||
        new TextEncoder().encode(name).length > 255)
      return text.badName(name);
    if (name.startsWith('.')) return text.hidden(name);
    if (file.size > uploadLimitBytes) return text.tooLarge(name);
    return null;
  }

  // Each file goes in under a temporary name and is renamed into place, so that the
  // directory never holds a part of it.
  async function upload(fileList) {
    const FS = files.module.FS;
    for (const file of fileList) {
      const problem = uploadProblem(file);
      if (problem) {
        noteFiles(problem);
        continue;
      }
      const temporary = directoryPath('.upload.part');
      try {
        temporaryBegun(absolutePath(FS, temporary));
        FS.writeFile(temporary, new Uint8Array(await file.arrayBuffer()));
        FS.rename(temporary, directoryPath(file.name));
        noteFiles(text.uploaded(file.name));
      } catch (error) {
        try { FS.unlink(temporary); } catch (ignored) { /* it was never made */ }
        noteFiles(text.uploadFailed(file.name));
      }
    }
  }

  // ---- Start-up ----

  // The command line from the query (index.html?args=-e%20--clock=virtual), split at
  // white space as a shell would without quotes; the station's own parser reads it.
  // Null when it is longer than the station can take.
  function commandLine() {
    const args = new URLSearchParams(window.location.search).get('args') || '';
    const words = args.split(/\s+/).filter((word) => word.length > 0);
    if (words.length > commandWordsMax || new TextEncoder().encode(args).length > commandBytesMax)
      return null;
    return words;
  }

  // The files kept in the page's storage that the command line's outputs would write
  // over. Anyone can hand a user a link with any command line, so a run that would
  // replace a kept file (an image named as a transcript, say) starts only once the user
  // agrees.
  const outputOption = /^--(?:screenshot|frame-store|transcript|port-trace|guide-log|record)=(.+)$/;
  // Words after "--" go to the station as they stand and name no output.
  function keptFilesWrittenOver(FS, words) {
    const names = new Set();
    for (const word of words) {
      if (word === '--') break;
      const match = outputOption.exec(word);
      if (!match) continue;
      const found = FS.analyzePath(absolutePath(FS, match[1]));
      if (found.exists && found.object && FS.isFile(found.object.mode)) names.add(match[1]);
    }
    return [...names];
  }

  // Only the image directory is kept in the storage and listed: a file saved in another
  // folder of the page's file system ("Image Filepath" /tmp/, say) would be lost with the
  // page. Those folders are made read-only, so that a save there fails as a save to a
  // folder one may not write to does (the page's own FITS folder stays writable).
  function keepSavesInTheDirectory(FS) {
    const kept = [imageDirectory, fitsDirectory, '/proc'];
    const folders = ['/'];
    while (folders.length) {
      const folder = folders.pop();
      FS.chmod(folder, 0o555);
      for (const name of FS.readdir(folder)) {
        const path = (folder === '/' ? '' : folder) + '/' + name;
        if (name === '.' || name === '..' || kept.some((k) => path === k || path.startsWith(k + '/'))) continue;
        if (FS.isDir(FS.lstat(path).mode)) folders.push(path);
      }
    }
  }

  function startStation(Module) {
    try {
      Module._ccd_web_set_file_mask();
      Module.FS.mkdirTree(fitsDirectory);
      keepSavesInTheDirectory(Module.FS);
      listFiles();
      const words = commandLine();
      if (!words) {
        fail(text.commandTooLong);
        return;
      }
      const writtenOver = keptFilesWrittenOver(Module.FS, words);
      if (writtenOver.length > 0 && !window.confirm(text.replacesStored(writtenOver))) {
        fail(text.notStarted);
        return;
      }
      page.state = 'running';
      showStatus('');
      canvas.focus();
      Module.runStation(words).then(showEnded, (error) => fail(text.crashed + error));
    } catch (error) {
      fail(text.crashed + error);
    }
  }

  function fail(message) {
    flushOutput();
    page.state = 'failed';
    page.idle = false;
    showStatus(message);
  }

  function loadModule() {
    const script = document.currentScript;
    const Module = {
      ccdPage: page,
      print: appendOutput,
      printErr: appendOutput,
      preRun: [() => mountImages(Module)],
      onRuntimeInitialized: () => startStation(Module),
      onAbort: (what) => fail(text.crashed + what),
    };
    window.Module = Module;
    const moduleScript = document.createElement('script');
    moduleScript.src = script.dataset.module;
    moduleScript.onerror = () => fail(text.loadFailed);
    document.body.append(moduleScript);
  }

  function setUpPage() {
    element('files-heading').textContent = text.files;
    element('upload-label').textContent = text.upload;
    element('restart').textContent = text.restart;
    element('restart').addEventListener('click', () => window.location.reload());
    element('upload').disabled = true; // until the directory is filled from the storage
    element('upload').addEventListener('change', (event) => {
      upload(Array.from(event.target.files)).finally(() => {
        event.target.value = '';
        giveKeysToStation();
      });
    });
  }

  setUpPage();
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail(text.noWasm);
  } else {
    showStatus(text.loading);
    loadModule();
  }
})();
