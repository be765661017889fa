// Browsers let a page make sound only after a user activation, which a touch gives at its end
// (pointerup, touchend, click) and a key at keydown, never at touchstart. SDL's audio hands its
// context here; every such event asks to resume it until it runs, as a refused or early resume
// must not use up the only try. (This Emscripten does not define the helper itself.)
function autoResumeAudioContext(ctx) {
  const events = ['pointerup', 'touchend', 'click', 'keydown'];
  const resume = () => {
    if (ctx.state === 'running') {
      for (const ev of events) document.removeEventListener(ev, resume, true);
      return;
    }
    ctx.resume().then(resume, () => {});
  };
  for (const ev of events) document.addEventListener(ev, resume, true);
}
