// What the page adds to SDL's input: physical keys after a click, the browser's back as the
// game's back key, and the motion sensor's permission where a browser asks for one.
(function () {
  const canvas = Module.canvas;

  // SDL reads keys on the canvas, and its mouse handler keeps a click from focusing it.
  canvas.addEventListener('pointerdown', () => canvas.focus());
  canvas.focus();

  // The browser's back (a phone's back gesture) must not leave the game: one entry of our own
  // stays on top of the history, and going back from it is the back key, after which it is
  // put back.
  const mark = { quillmaze: 'game' };
  if (!history.state || history.state.quillmaze !== mark.quillmaze) history.pushState(mark, '');
  window.addEventListener('popstate', () => {
    if (Module._qm_web_back) Module._qm_web_back();
    history.pushState(mark, '');
  });

  // iOS sends motion only after the player allowed it, asked from inside a user activation,
  // which a touch's end is.
  const events = ['pointerup', 'touchend'];
  const askMotion = () => {
    for (const ev of events) document.removeEventListener(ev, askMotion, true);
    if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function')
      DeviceMotionEvent.requestPermission().catch((e) => console.warn('motion sensor', e));
  };
  for (const ev of events) document.addEventListener(ev, askMotion, true);
})();
