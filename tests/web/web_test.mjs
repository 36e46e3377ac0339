// The station's web page in headless Chromium: its canvas against the native headless
// screenshots after the same keys, its files against the native station's and
// unpackraw's, the storage across a reload, uploads, the end of a run, and refused input.
// Environment: CCD_BUILD_DIR (the native build, default build), CCD_SITE_DIR (the built
// page, default build-web/site), CHROMIUM_PATH (else chromium on PATH).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { launchChromium } from './browser.mjs';
import { readPng } from './png.mjs';
import { serveSite } from './site_server.mjs';
import {
  canvasScreen, nativeBuild, nativeRun, pageUrl, pressKey, scratchDirectory, screenDifference,
  settled, siteDirectory, typeKeys,
} from './station_pages.mjs';

let site, chromium;

before(async () => {
  site = await serveSite(siteDirectory());
  chromium = await launchChromium();
});

after(async () => {
  await chromium?.close();
  await site?.close();
});

async function openPage(args = '', folder = '') {
  const page = await chromium.browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.stack || error.message));
  page.problems = problems;
  await page.goto(pageUrl(site.url, args, folder));
  await settled(page);
  return page;
}

async function assertCanvasIs(page, want, what) {
  assert.equal(screenDifference(await canvasScreen(page), want), '', what);
  assert.deepEqual(page.problems, [], `${what}: errors in the page`);
}

// Downloads the file behind the page's link with that download name into a fresh folder.
async function download(page, name) {
  const folder = scratchDirectory();
  const session = await chromium.browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
  const done = new Promise((resolve, reject) => {
    session.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed') resolve();
      if (event.state === 'canceled') reject(new Error(`download of ${name} canceled`));
    });
  });
  await page.click(`a[download="${name}"]`);
  await done;
  await session.detach();
  assert.deepEqual(readdirSync(folder), [name], 'the download keeps the link\'s name');
  return readFileSync(path.join(folder, name));
}

async function uploadFile(page, file) {
  const input = await page.$('#upload');
  await input.uploadFile(file);
  await page.waitForSelector(`a[download="${path.basename(file)}"]`);
}

// From the main menu's first line to the SAVE/LOAD menu.
const toSaveLoad = ['Down', 'Down', 'Down', 'Down', 'Down', 'Enter'];

// An exposure of the simulated sky on the virtual clock, corrected with bias and dark
// frames, then saved as NAME.
function exposureKeys(name) {
  return [
    'Down', 'Enter', 'Enter', 'Down', 'Down', 'Down', 'Down', 'Enter', { text: '1' }, 'Enter', 'Up',
    'Enter', 'Esc', 'Down', 'Enter', 'Down', 'Enter', { text: '1' }, 'Enter', 'Down', 'Enter',
    'Enter', 'Up', 'Up', 'Enter', 'Esc', 'Down', 'Down', 'Down', 'Enter', 'Enter',
    { text: name }, 'Enter',
  ];
}

describe('the page against the native station', () => {
  const menuCases = [
    { name: 'main menu', keys: [] },
    { name: 'INITIALIZE menu', keys: ['Down', 'Enter'] },
    { name: 'EXPOSE menu, a setting changed', keys: ['Down', 'Down', 'Enter', 'Down', 'Enter', { text: '2.5' }, 'Enter'] },
    { name: 'ANALYZE menu after PgDn and Up', keys: ['Down', 'Down', 'Down', 'Down', 'Enter', 'PgDn', 'Up'] },
    { name: 'SAVE/LOAD menu and back', keys: [...toSaveLoad, 'Esc', 'Up'] },
    { name: 'an empty directory listing', keys: [...toSaveLoad, 'Down', 'Down', 'Enter'] },
    { name: 'a frame number refused', keys: ['Enter', { text: 'x' }, 'Enter'] },
  ];
  for (const mode of [{ label: '256 colours', args: '' }, { label: '16 colours', args: '-e' }]) {
    for (const { name, keys } of menuCases) {
      test(`${name}, ${mode.label}, typed`, async () => {
        const stationArgs = mode.args ? [mode.args] : [];
        const { screen } = nativeRun(keys, { args: stationArgs });
        const page = await openPage(['--clock=virtual', ...stationArgs].join(' '));
        await typeKeys(page, keys);
        await assertCanvasIs(page, screen, name);
        await page.close();
      });
    }
  }
});

// The exposure is scripted (program time then passes alike in both stations, which
// typed keys could not promise); the files it saves are the native station's.
describe('a scripted session and its files', () => {
  let native;

  test('an exposure on the virtual clock from a key script in the directory', async () => {
    const keys = exposureKeys('web.ccd');
    native = nativeRun(keys);
    const page = await openPage();
    await uploadFile(page, path.join(native.directory, 'run.keys'));
    await page.goto(pageUrl(site.url, '--headless --clock=virtual --keys=run.keys'));
    await page.waitForFunction(() => window.ccdPage.state === 'ended', { timeout: 60000 });
    assert.equal(await page.evaluate(() => window.ccdPage.exitStatus), 0);
    await assertCanvasIs(page, native.screen, 'screen after the exposure');
    await page.close();
  });

  test('the saved image downloads as the native station saved it, with unpackraw\'s FITS', async () => {
    execFileSync(path.join(nativeBuild(), 'unpackraw'), ['web.ccd', 'web.fits'], { cwd: native.directory });
    const page = await openPage();
    await page.waitForSelector('a[download="web.fits"]');
    for (const name of ['web.ccd', 'web.fits']) {
      const want = readFileSync(path.join(native.directory, name));
      assert.ok((await download(page, name)).equals(want), `${name} differs from the native one`);
    }
    await page.close();
  });

  test('the files are still there after a reload', async () => {
    const page = await openPage();
    await page.reload();
    await settled(page);
    await page.waitForSelector('a[download="web.ccd"]');
    const want = readFileSync(path.join(native.directory, 'web.ccd'));
    assert.ok((await download(page, 'web.ccd')).equals(want));
    await page.close();
  });

  test('an uploaded image is listed and loads as in the native station', async () => {
    const folder = scratchDirectory();
    const upload = path.join(folder, 'sky.ccd');
    writeFileSync(upload, readFileSync(path.join(native.directory, 'web.ccd')));
    const loadKeys = [...toSaveLoad, 'Down', 'Enter', { text: 'sky.ccd' }, 'Enter'];
    const { screen } = nativeRun(loadKeys, { files: { 'sky.ccd': readFileSync(upload) } });
    const page = await openPage('--clock=virtual');
    await uploadFile(page, upload);
    await typeKeys(page, loadKeys);
    await assertCanvasIs(page, screen, 'screen after loading the upload');
    await page.close();
  });

  // The storage layer never calls back a save whose transaction aborts (the browser's
  // storage is full): the page says the save failed and goes on listing the directory
  // and trying to save it. The abort is made here by the store refusing big.ccd.
  test('a save that the storage aborts is reported, and the page goes on', async () => {
    const folder = scratchDirectory();
    writeFileSync(path.join(folder, 'big.ccd'), 'refused by the store\n');
    writeFileSync(path.join(folder, 'small.txt'), 'after it\n');
    const page = await chromium.browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        const request = put.apply(this, arguments);
        if (String(key).endsWith('/big.ccd')) this.transaction.abort();
        return request;
      };
    });
    await page.goto(pageUrl(site.url));
    await settled(page);
    await (await page.$('#upload')).uploadFile(path.join(folder, 'big.ccd'));
    await page.waitForFunction(
      () => document.getElementById('files-note').textContent.includes('could not be saved'),
      { timeout: 15000 });
    await page.waitForSelector('a[download="big.ccd"]');
    await uploadFile(page, path.join(folder, 'small.txt'));
    await page.waitForFunction(
      () => document.getElementById('files-note').textContent.includes('could not be saved'),
      { timeout: 15000 });
    await page.close();
  });

  // A storage whose quota is used up refuses a transaction as it commits, with no
  // request failing; so does the store here, for the files of full.ccd. The Save's
  // fsync, which waits for the storage, comes back as failed: the station says
  // "Disk Full!" and goes on, nothing of full.ccd is listed, and the page says that the
  // files were not saved.
  test('a Save that the storage refuses as it commits is Disk Full!, and the station goes on', async () => {
    const page = await chromium.browser.newPage();
    await page.evaluateOnNewDocument(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        const request = put.apply(this, arguments);
        if (String(key).includes('full.ccd')) request.addEventListener('success', () => this.transaction.abort());
        return request;
      };
    });
    await page.goto(pageUrl(site.url, '--clock=virtual --transcript=refused.txt'));
    await settled(page);
    await typeKeys(page, [...toSaveLoad, 'Enter', { text: 'full.ccd' }, 'Enter']);
    await page.waitForFunction(
      () => document.getElementById('files-note').textContent.includes('could not be saved'),
      { timeout: 15000 });
    assert.equal(await page.evaluate(() => window.ccdPage.state), 'running');
    await typeKeys(page, ['Space', 'Alt-X']);
    await page.waitForSelector('a[download="refused.txt"]');
    assert.match((await download(page, 'refused.txt')).toString(), /Disk Full!/);
    assert.equal(await page.$('a[download="full.ccd"]'), null);
    await page.close();
  });

  test('an upload with a hidden name is refused with a message', async () => {
    const upload = path.join(scratchDirectory(), '.hidden.ccd');
    writeFileSync(upload, 'x');
    const page = await openPage();
    await (await page.$('#upload')).uploadFile(upload);
    await page.waitForFunction(() => document.getElementById('files-note').textContent.includes('.hidden.ccd'));
    assert.equal(await page.$('a[download=".hidden.ccd"]'), null);
    await page.close();
  });

  test('an upload that is not a packed image is listed without a FITS', async () => {
    const folder = scratchDirectory();
    const upload = path.join(folder, 'notes.ccd');
    writeFileSync(upload, 'not an image\n');
    const page = await openPage();
    await uploadFile(page, upload);
    assert.equal(await page.$('a[download="notes.fits"]'), null);
    await page.close();
  });
});

describe('the run', () => {
  test('Alt-X ends the station and the page offers to start it again', async () => {
    const page = await openPage('--clock=virtual');
    await pressKey(page, 'Alt-X');
    await page.waitForFunction(() => window.ccdPage.state === 'ended');
    assert.equal(await page.$eval('#ended', (e) => e.hidden), false);
    await Promise.all([page.waitForNavigation(), page.click('#restart')]);
    await settled(page);
    assert.equal(await page.evaluate(() => window.ccdPage.state), 'running');
    await page.close();
  });

  // AltGr + X types a character on many layouts ("#" in Czech): it is that character, and
  // only an AltGr + X that types x is Alt-X.
  test('AltGr + X types the layout\'s character and does not end the station', async () => {
    const page = await openPage('--clock=virtual');
    const altGrX = (key) => page.evaluate((typed) => {
      const init = { code: 'KeyX', key: typed, bubbles: true, cancelable: true,
        modifierAltGraph: true };
      document.activeElement.dispatchEvent(new KeyboardEvent('keydown', init));
    }, key);
    await typeKeys(page, [...toSaveLoad, 'Enter', { text: 'a' }]);
    await altGrX('#');
    await typeKeys(page, [{ text: 'b.ccd' }, 'Enter']);
    await page.waitForSelector('a[download="a#b.ccd"]');
    assert.equal(await page.evaluate(() => window.ccdPage.state), 'running');
    await altGrX('x');
    await page.waitForFunction(() => window.ccdPage.state === 'ended');
    await page.close();
  });

  test('an alert beeps through Web Audio once a key has been typed', async () => {
    const page = await openPage('--clock=virtual');
    assert.equal(await page.evaluate(() => window.ccdPage.soundState()), 'none');
    await page.evaluate(() => {
      const toneOn = window.ccdPage.toneOn;
      window.ccdPage.tones = [];
      window.ccdPage.toneOn = (hz) => { window.ccdPage.tones.push(hz); toneOn(hz); };
    });
    await typeKeys(page, [...toSaveLoad, 'Down', 'Enter', { text: 'none.ccd' }, 'Enter']);
    assert.deepEqual(await page.evaluate(() => window.ccdPage.tones), [400, 600]);
    assert.notEqual(await page.evaluate(() => window.ccdPage.soundState()), 'none');
    await page.close();
  });

  const refusedCases = [
    { args: '--clock=sometimes', says: 'ccdstation: --clock must be real or virtual' },
    { args: '--sim-gain=lots', says: '--sim-gain' },
    { args: '--keys=missing.keys', says: 'missing.keys' },
    { args: '--clock=sometimes', folder: 'pt/', says: 'ccdstation_pt: --clock deve ser real ou virtual' },
  ];
  for (const { args, folder = '', says } of refusedCases) {
    test(`a command line of ${args} is refused with a message (${folder || 'English'})`, async () => {
      const page = await openPage(args, folder);
      await page.waitForFunction(() => window.ccdPage.state === 'ended');
      assert.equal(await page.evaluate(() => window.ccdPage.exitStatus), 2);
      assert.match(await page.$eval('#output', (e) => e.textContent), new RegExp(says.replace(/[-.]/g, '\\$&')));
      await page.close();
    });
  }

  // The station's arguments go on its stack, which a command line of a quarter of a
  // million words overflowed: one past the limit is refused by the page.
  test('a command line longer than the station takes is refused with a message', async () => {
    const page = await openPage(Array(10001).fill('-e').join(' '));
    assert.equal(await page.evaluate(() => window.ccdPage.state), 'failed');
    assert.match(await page.$eval('#status', (e) => e.textContent), /command line is too long/);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  // A file written as the run goes downloads as it is when its link is used, not as it
  // was when the list was made.
  // After the download the keys are the station's again, not the link's.
  test('a recording downloads with the keys typed so far', async () => {
    const page = await openPage('--clock=virtual --record=now.keys');
    await typeKeys(page, ['Down', 'Enter', 'Down']);
    await page.waitForSelector('a[download="now.keys"]');
    const recording = (await download(page, 'now.keys')).toString();
    assert.match(recording, /Down Enter.*Down/s);
    await typeKeys(page, ['Up']);
    assert.match((await download(page, 'now.keys')).toString(), /Down Enter.*Down.*Up/s);
    await page.close();
  });

  // The recording goes into the directory: a page closed in the middle of the run keeps
  // the keys so far in the storage, and the native station replays them to the screen
  // the page showed.
  test('keys typed in the page are recorded, kept as they come, and replay natively', async () => {
    const keys = ['Down', 'Enter', 'Down', 'Down'];
    const page = await openPage('--clock=virtual --record=page.keys');
    await typeKeys(page, keys);
    const screen = await canvasScreen(page);
    // The keys of a recording, its header and waits left out.
    const keysOf = (text) => text.split('\n').slice(1).join(' ').replace(/wait:[0-9.]+/g, ' ')
      .split(/\s+/).filter((token) => token.length > 0);
    let recording = '';
    for (let attempt = 0; attempt < 50 && keysOf(recording).length < keys.length; attempt++) {
      const other = await openPage();
      if (await other.$('a[download="page.keys"]')) recording = (await download(other, 'page.keys')).toString();
      await other.close();
    }
    await page.close();
    assert.match(recording, /^# ccdstation --clock=virtual --keys=page.keys \(recorded [0-9T:-]+Z\)\n/);
    assert.deepEqual(keysOf(recording), keys);
    const folder = scratchDirectory();
    writeFileSync(path.join(folder, 'page.keys'), recording);
    execFileSync(path.join(nativeBuild(), 'ccdstation'),
      ['--headless', '--clock=virtual', '--keys=page.keys', '--screenshot=exit.png'], { cwd: folder });
    assert.equal(screenDifference(screen, readPng(path.join(folder, 'exit.png'))), '');
  });

  // Anyone can hand a user a link whose command line names a kept file as an output (a
  // transcript over an image, say): the page asks first, and keeps the file unless the
  // user agrees. A file named twice is asked about once; an output that is not there
  // yet, or a word after "--", is not asked about.
  test('a command line that would write over a kept file runs only once the user agrees', async () => {
    const upload = path.join(scratchDirectory(), 'kept.ccd');
    writeFileSync(upload, 'the night\'s image');
    const first = await openPage();
    await uploadFile(first, upload);
    await first.close();
    const kept = () => window.Module.FS.readFile('/images/kept.ccd', { encoding: 'utf8' });
    for (const agrees of [false, true]) {
      const page = await chromium.browser.newPage();
      const asked = [];
      page.on('dialog', (dialog) => {
        asked.push(dialog.message());
        return agrees ? dialog.accept() : dialog.dismiss();
      });
      await page.goto(pageUrl(site.url,
        '--clock=virtual --transcript=kept.ccd --port-trace=kept.ccd --record=new.keys -- --guide-log=kept.ccd'));
      if (agrees) {
        await settled(page);
        await typeKeys(page, ['Alt-X']);
        await page.waitForFunction(() => window.ccdPage.state === 'ended');
        assert.notEqual(await page.evaluate(kept), 'the night\'s image');
      } else {
        await page.waitForFunction(() => window.ccdPage.state === 'failed');
        assert.match(await page.$eval('#status', (e) => e.textContent), /not started/);
        assert.equal(await page.evaluate(kept), 'the night\'s image');
      }
      assert.equal(asked.length, 1);
      assert.match(asked[0], /writes over kept\.ccd in the image directory\. Start it and replace it\?/);
      await page.close();
    }
  });

  // A page closed in the middle of a write leaves the write's temporary in the storage,
  // unlisted; the next page removes it, from its directory and from the storage. A
  // saved file stays, even one whose hidden name looks like a temporary's.
  test('temporaries a closed page left in the storage are removed by the next one', async () => {
    const storedNames = () => new Promise((resolve, reject) => {
      const opened = indexedDB.open('/images');
      opened.onerror = () => reject(opened.error);
      opened.onsuccess = () => {
        const keys = opened.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
        keys.onsuccess = () => {
          opened.result.close();
          resolve(keys.result.map((key) => key.replace('/images/', '')).sort());
        };
      };
    });
    const left = ['.m42.ccd.Ab12Cd', '.m42.ccd.hdr.Xy34Zw'];
    const saved = ['.dark.master', 'dark.ccd'];
    const closed = await openPage('--clock=virtual');
    // A Save's own temporaries end with its renames (the station names them relative to
    // the directory), and nothing is left to remove.
    await typeKeys(closed, [...toSaveLoad, 'Enter', { text: 'real.ccd' }, 'Enter']);
    await closed.waitForSelector('a[download="real.ccd"]');
    assert.equal(await closed.evaluate(() => localStorage.getItem('ccdstation temporaries under way')), null);
    await closed.evaluate(`window.storedNames = ${storedNames}`);
    await closed.evaluate((left, saved) => {
      const FS = window.Module.FS;
      const exclusive = 0o301; // O_WRONLY | O_CREAT | O_EXCL, as the station makes them
      const write = (name) => {
        const stream = FS.open(`/images/${name}`, exclusive, 0o666);
        FS.write(stream, new Uint8Array([1, 2, 3]), 0, 3);
        FS.close(stream);
      };
      for (const name of left) write(name);
      for (const name of saved) {
        write(`${name}.Qr56St`);
        FS.rename(`/images/${name}.Qr56St`, `/images/${name}`);
      }
    }, left, saved);
    await closed.waitForFunction(async (names) => {
      const stored = await window.storedNames();
      return names.every((name) => stored.includes(name));
    }, {}, [...left, ...saved]);
    await closed.close();
    const next = await openPage();
    await next.evaluate(`window.storedNames = ${storedNames}`);
    await next.waitForFunction(async (names) => {
      const stored = await window.storedNames();
      return names.every((name) => !stored.includes(name));
    }, {}, left);
    const stored = await next.evaluate(storedNames);
    const kept = await next.evaluate(() => window.Module.FS.readdir('/images'));
    for (const name of left) assert.ok(!kept.includes(name), name);
    for (const name of saved) assert.ok(kept.includes(name) && stored.includes(name), name);
    await next.close();
  });

  // A save to another folder of the page's file system would be lost with the page:
  // it fails as a save to a folder one may not write to does.
  test('a save outside the image directory says Disk Full!', async () => {
    const page = await openPage('--clock=virtual --transcript=said.txt');
    const imagePath = ['Down', 'Down', 'Down', 'Down', 'Enter', { text: '/tmp' }, 'Enter'];
    await typeKeys(page, [...toSaveLoad, ...imagePath, 'Up', 'Up', 'Up', 'Up', 'Enter',
      { text: 'lost.ccd' }, 'Enter', 'Space', 'Alt-X']);
    await page.waitForSelector('a[download="said.txt"]');
    assert.match((await download(page, 'said.txt')).toString(), /Disk Full!/);
    assert.equal(await page.$('a[download="lost.ccd"]'), null);
    await page.close();
  });

  // Pages open at once (the English and the Portuguese one here) share the directory:
  // a save in one keeps what the other saved before it.
  test('two pages open at once keep each other\'s saves', async () => {
    const save = (name) => [...toSaveLoad, 'Enter', { text: name }, 'Enter'];
    const english = await openPage('--clock=virtual');
    const portuguese = await openPage('--clock=virtual', 'pt/');
    await typeKeys(english, save('one.ccd'));
    await english.waitForSelector('a[download="one.ccd"]');
    await typeKeys(portuguese, save('two.ccd'));
    await portuguese.waitForSelector('a[download="two.ccd"]');
    const fresh = await openPage();
    await fresh.waitForSelector('a[download="two.ccd"]');
    assert.ok(await fresh.$('a[download="one.ccd"]'), 'the first page\'s save is still stored');
    for (const page of [english, portuguese, fresh]) await page.close();
  });

  test('the Portuguese page runs the Portuguese station', async () => {
    const keys = ['Down', 'Down', 'Enter'];
    const { screen } = nativeRun(keys, { program: 'ccdstation_pt' });
    const page = await openPage('--clock=virtual', 'pt/');
    await typeKeys(page, keys);
    await assertCanvasIs(page, screen, 'Portuguese EXPOSE menu');
    await page.close();
  });

  test('without WebAssembly the page says so', async () => {
    const page = await chromium.browser.newPage();
    await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await page.goto(site.url);
    assert.match(await page.$eval('#status', (e) => e.textContent), /WebAssembly/);
    await page.close();
  });
});
