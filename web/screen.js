// Tells the game the screen it is on: the safe area's insets of a notched phone (the page's
// env(safe-area-inset-*), which only CSS can read, measured on a hidden element padded by them)
// in device pixels, and whether it is a handheld screen (a coarse pointer), which the game asks
// to be held upright. Sent when the game's runtime is up and whenever the screen changes. Loaded
// after the page defines Module and before the game's script reads it.
(function () {
  const probe = document.createElement('div');
  probe.style.cssText = 'position: fixed; left: 0; top: 0; visibility: hidden; pointer-events: none;' +
    ' padding: env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom)' +
    ' env(safe-area-inset-left);';
  const coarse = window.matchMedia('(pointer: coarse)');
  let ready = false, sent = '';

  function report() {
    if (!ready) return;
    if (!probe.isConnected) document.body.appendChild(probe);
    const style = getComputedStyle(probe);
    const ratio = window.devicePixelRatio || 1;
    const px = (v) => (parseFloat(v) || 0) * ratio;
    const screen = [px(style.paddingLeft), px(style.paddingTop), px(style.paddingRight),
                    px(style.paddingBottom), coarse.matches ? 1 : 0];
    const key = screen.join(',');
    if (key === sent) return;
    Module._qm_web_screen(...screen);
    sent = key;
  }

  // The game's functions can be called once its runtime is up (before, they exist but fail).
  const initialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (initialized) initialized.apply(this, arguments);
    ready = true;
    report();
  };
  window.addEventListener('resize', report);
  window.addEventListener('orientationchange', report);
  coarse.addEventListener('change', report);
})();
