// One tab at a time plays on a save: the saved folder is read only by the tab that holds this
// lock, as a desktop's lock file keeps a second copy of the game from the same folder. A later
// tab says so and waits for the player to ask before it takes the save over, once the first
// tab has gone. Browsers without Web Locks play as before.
(function () {
  const name = 'quillmaze-save';
  Module.tabLock = new Promise((granted) => {
    if (!navigator.locks) {
      granted();
      return;
    }
    // Held for the page's whole life: the callback's promise never settles.
    const hold = (lock) => {
      if (!lock) return false;
      granted();
      return new Promise(() => {});
    };
    navigator.locks.request(name, { ifAvailable: true }, (lock) => hold(lock) || showNotice());

    function showNotice() {
      const notice = document.createElement('div');
      notice.id = 'tab-notice';
      notice.setAttribute('role', 'alertdialog');
      notice.style.cssText = 'position:fixed;inset:0;z-index:10;display:flex;flex-direction:column;' +
        'align-items:center;justify-content:center;gap:24px;padding:24px;text-align:center;' +
        'background:#fff4e0;color:#2b2d42;font:bold 22px sans-serif';
      const text = document.createElement('p');
      text.textContent = 'Quillmaze is open in another tab';
      const button = document.createElement('button');
      button.textContent = 'Play here';
      button.style.cssText = 'font:bold 22px sans-serif;padding:16px 32px;border:0;' +
        'border-radius:16px;background:#ffd166;color:#2b2d42';
      button.addEventListener('click', () => {
        button.disabled = true;
        button.textContent = 'Waiting for the other tab to close…';
        navigator.locks.request(name, (lock) => {
          notice.remove();
          return hold(lock);
        });
      });
      notice.append(text, button);
      document.body.append(notice);
    }
  });
})();
