// The runner's script lines (a level's `solution`, see app/script_runner.h) played in a tab as a
// player's input: real touch events (the DevTools protocol's Input.dispatchTouchEvent) on a
// touch screen, or a mouse and real key presses (Input.dispatchMouseEvent, dispatchKeyEvent) on
// a desktop. Objects are found where the page's state dump puts them, read again before each
// step, since a step may move what the next one touches. A typed text is taps on the game's
// keyboard on a touch screen and key presses on a desktop; a shake is a scrub of a finger, or
// the S key.
//
// Checks the dump can answer are waited for (the page runs in real time, so a change may come
// a few frames after the step); the rest (drawing order, areas, the store, the log) are the
// headless runner's, and are counted as not checked here.
import fs from 'node:fs';
import path from 'node:path';

import { Failure, pagePoint, pathOf, shown } from './harness.mjs';

const kDragFrames = 20;  // as the runner moves a drag

// Splits a script line into words, a double-quoted text being one word.
export function words(line) {
  const out = [];
  const re = /"((?:[^"\\]|\\.)*)"|(\S+)/g;
  let m;
  while ((m = re.exec(line))) out.push(m[1] !== undefined ? m[1].replace(/\\(.)/g, '$1') : m[2]);
  return out;
}

export function solutionOf(assetsDir, level) {
  const file = path.join(assetsDir, 'scenes/levels', `level${String(level).padStart(2, '0')}.json`);
  return JSON.parse(fs.readFileSync(file, 'utf8')).solution;
}

// The game's keyboard, and its key for a character, by their names in the dump (see
// engine/on_screen_keyboard.h). Its letters are of one case.
const kKeyboard = 'OnScreenKeyboard';
export function keyName(ch) {
  if (ch === ' ') return `${kKeyboard}/Space`;
  if (/^[A-Za-z0-9]$/.test(ch)) return `${kKeyboard}/Key_${ch.toUpperCase()}`;
  const names = { '=': 'Equals', '-': 'Minus', '+': 'Plus', '?': 'Question', ':': 'Colon' };
  return names[ch] && `${kKeyboard}/Key_${names[ch]}`;
}
export const kEnterKey = `${kKeyboard}/Enter`;

export class Player {
  // `input`: 'touch' or 'mouse'.
  constructor(game, input) {
    this.game = game;
    this.page = game.page;
    this.input = input;
    this.fingers = new Map();  // finger number -> its page point, while down
    this.unchecked = 0;        // checks left to the headless runner
    this.keyboardTyped = new Set();  // fields typed into on the game's keyboard
  }

  async open() {
    this.cdp = await this.page.context().newCDPSession(this.page);
  }

  // The canvas's place on the page, which these tests never resize.
  async box() {
    if (!this.canvasBox) this.canvasBox = await this.page.locator('#canvas').boundingBox();
    return this.canvasBox;
  }

  // The page point of a named object, or of a canvas point.
  async where(ref) {
    const s = await this.game.state();
    const box = await this.box();
    if (Array.isArray(ref)) return pagePoint(s, box, ref);
    const p = pathOf(s, ref);
    if (!p) throw new Failure(`nothing shown is named ${ref} (scene ${s.scene})`);
    return pagePoint(s, box, s.positions[p]);
  }

  touches() {
    return [...this.fingers].map(([id, p]) => ({ x: p.x, y: p.y, id }));
  }

  async down(at, finger = 1) {
    if (this.fingers.has(finger)) throw new Failure(`finger ${finger} is already down`);
    this.fingers.set(finger, at);
    if (this.input === 'touch') {
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.touches() });
    } else {
      if (finger !== 1) throw new Failure('a mouse has one pointer: a second finger needs a touch screen');
      await this.page.mouse.move(at.x, at.y);
      await this.page.mouse.down();
    }
  }

  async move(at, finger = 1) {
    this.fingers.set(finger, at);
    if (this.input === 'touch') {
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.touches() });
    } else {
      await this.page.mouse.move(at.x, at.y);
    }
  }

  async up(finger = 1) {
    const at = this.fingers.get(finger);
    if (!at) throw new Failure(`finger ${finger} is not down`);
    this.fingers.delete(finger);
    if (this.input === 'touch') {
      // Chromium lifts exactly the points a touchEnd names.
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ x: at.x, y: at.y, id: finger }] });
    } else {
      await this.page.mouse.up();
    }
  }

  async tapAt(at) {
    await this.down(at);
    await this.game.frames(1);
    await this.up();
    await this.game.frames(2);
  }

  async tap(ref) {
    await this.tapAt(await this.where(ref));
  }

  // One step of a script; a Failure names the line when it cannot be played or a check fails.
  async line(text) {
    const w = words(text.replace(/#.*$/, ''));
    if (!w.length) return;
    const [verb, ...a] = w;
    const g = this.game;
    switch (verb) {
      case 'tap': {
        const times = a[1] ? Number(a[1].slice(1)) : 1;
        for (let i = 0; i < times; ++i) await this.tap(a[0]);
        return;
      }
      case 'press': {
        const finger = a.length === 2 ? Number(a[0]) : 1;
        await this.down(await this.where(a[a.length - 1]), finger);
        await g.frames(1);
        return;
      }
      case 'release':
        await this.up(a.length ? Number(a[0]) : 1);
        await g.frames(1);
        return;
      case 'hold': {
        // The game counts the frames a finger is held (a meter may stand at exactly half of
        // it): the release is sent one frame early, as it reaches the game a frame after it
        // was sent.
        await this.down(await this.where(a[0]));
        await g.frames(Number(a[1]) - 1);
        await this.up();
        await g.frames(2);
        return;
      }
      case 'drag': {
        const from = await this.where(a[0]);
        const to = a[1] === 'onto' ? await this.where(a[2]) : await this.where([Number(a[2]), Number(a[3])]);
        await this.down(from);
        await g.frames(1);
        for (let i = 1; i <= kDragFrames; ++i) {
          const t = i / kDragFrames;
          await this.move({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
          await g.frames(1);
        }
        await this.up();
        await g.frames(2);
        return;
      }
      case 'wait':
        await g.framesOfTime(Number(a[0]));
        return;
      case 'type':
        await this.type(a[0], a[1]);
        return;
      case 'shake':
        await this.shake();
        return;
      case 'key':
        await this.key(a[0]);
        return;
      case 'expect':
        await this.expect(a, text);
        return;
      default:
        throw new Failure(`a step this test cannot play: ${text}`);
    }
  }

  async type(field, text) {
    const g = this.game;
    await this.tap(field);
    if (this.input === 'touch') {
      await g.waitFor(`the keyboard up after a touch on ${field}`, (s) => shown(s, kEnterKey), 5);
      // It slides in: its keys are where a finger finds them once it stops.
      await g.frames(12);
      for (const ch of text) {
        const key = keyName(ch);
        if (!key) throw new Failure(`the keyboard has no key for "${ch}" (typing "${text}")`);
        await this.tap(key);
      }
      await this.tap(kEnterKey);
      this.keyboardTyped.add(field);
    } else {
      await this.page.keyboard.type(text);
      await g.frames(1);
      await this.page.keyboard.press('Enter');
      await g.frames(2);
    }
  }

  // Three strokes back and forth across most of the canvas's width, begun at a point the level
  // leaves free, within a second; the S key on a desktop.
  async shake() {
    const g = this.game;
    if (this.input !== 'touch') {
      await this.page.keyboard.press('s');
      await g.frames(2);
      return;
    }
    const left = await this.where([-200, -200]);
    const right = await this.where([200, -200]);
    const steps = 5;
    await this.down(left);
    await g.frames(1);
    let from = left;
    for (const to of [right, left, right, left]) {
      for (let i = 1; i <= steps; ++i) {
        const t = i / steps;
        await this.move({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
        await g.frames(1);
      }
      from = to;
    }
    await this.up();
    await g.frames(2);
  }

  async key(name) {
    if (name === 'back') {
      await this.page.goBack();
    } else if (this.input === 'touch') {
      throw new Failure(`a touch screen has no ${name} key`);
    } else {
      const keys = { enter: 'Enter', backspace: 'Backspace', a: 'a' };
      await this.page.keyboard.press(keys[name]);
    }
    await this.game.frames(2);
  }

  async expect(a, text) {
    const what = `"${text}"`;
    if (a[0] === 'shown') return this.game.waitFor(what, (s) => shown(s, a[1]), 5);
    if (a[0] === 'hidden') return this.game.waitFor(what, (s) => !shown(s, a[1]), 5);
    if (a[0] === 'text') {
      // What the game's keyboard typed is of its one case; the level's check decides whether
      // case matters.
      const fold = [...this.keyboardTyped].some((f) => a[1].startsWith(f + '/'));
      const same = (t) => (fold ? t.toLowerCase() === a[2].toLowerCase() : t === a[2]);
      return this.game.waitFor(what, (s) => {
        const p = pathOf(s, a[1]);
        return p !== undefined && same(s.texts[p]);
      }, 5);
    }
    this.unchecked++;
  }

  // Plays a script's lines in order.
  async play(lines, where) {
    for (const l of lines) {
      try {
        await this.line(l);
      } catch (e) {
        if (e instanceof Failure) throw new Failure(`${where}, "${l}": ${e.message}`);
        throw e;
      }
    }
  }
}
