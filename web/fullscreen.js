// A button over the home screen that puts the game in full screen, shown only on the home
// screen itself (the game names the scene and whether a panel is open), only where the
// browser can go full screen (not on an iPhone, nor when installed, which starts full screen
// already), and not while a panel is open over the home screen. In full screen the phone is
// held upright where the browser lets the page lock that.
(() => {
  'use strict';
  const root = document.documentElement;
  if (!document.fullscreenEnabled || !root.requestFullscreen) return;
  const installed = () => matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;

  const button = document.createElement('button');
  button.id = 'fullscreen';
  button.type = 'button';
  button.title = 'Full screen';
  button.setAttribute('aria-label', 'Full screen');
  // Four corners pointing outwards, in the game's ink.
  button.innerHTML = '<svg viewBox="0 0 24 24" width="26" height="26" fill="none" stroke="#2b2d42" ' +
    'stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"><path d="M4 9V4h5M15 4h5v5' +
    'M20 15v5h-5M9 20H4v-5"/></svg>';
  Object.assign(button.style, {
    position: 'fixed', display: 'none', zIndex: 2,
    right: 'calc(12px + env(safe-area-inset-right))', bottom: 'calc(12px + env(safe-area-inset-bottom))',
    width: '48px', height: '48px', padding: '0', border: '0', borderRadius: '24px',
    background: '#ffffffd0', boxShadow: '0 2px 6px #2b2d4240', alignItems: 'center', justifyContent: 'center',
  });
  document.body.appendChild(button);

  button.addEventListener('click', async () => {
    try {
      await root.requestFullscreen({ navigationUI: 'hide' });
    } catch (e) {
      console.warn(`full screen refused: ${e.message}`);
      return;
    }
    // Only some browsers allow the lock (Chrome on Android in full screen); elsewhere the
    // game's own "turn your phone" notice stands in.
    if (screen.orientation && screen.orientation.lock)
      screen.orientation.lock('portrait').catch(() => {});
    document.getElementById('canvas').focus();
  });

  function onHome() {
    if (!window.Module || !Module.calledRun) return false;  // the game is not running yet
    const s = JSON.parse(Module.UTF8ToString(Module._qm_web_scene()));
    return s.scene === 'Home' && !s.panel;
  }
  const update = () => {
    const wanted = !document.fullscreenElement && !installed() && onHome();
    button.style.display = wanted ? 'flex' : 'none';
  };
  document.addEventListener('fullscreenchange', update);
  setInterval(update, 500);
  update();
})();
