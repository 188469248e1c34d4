// The phone page of the room remote: pairing, the daily controls, the live stream.
// Everything it needs is served by the program; it talks only to /api/v1/ of its own host.
'use strict';

(function () {
  const TEXTS = {
    en: {
      title: 'DSP-4620 Remote',
      online: 'Connected',
      offline: 'Not connected',
      noProcessor: 'Processor not connected',
      pairHelp: 'Scan the QR code in the program\'s "Phone remote" window, or enter the ' +
        'access token.',
      token: 'Access token',
      pair: 'Pair',
      pairFailed: 'The pairing code is wrong, used or expired. Scan a new QR code.',
      tokenRefused: 'The access token was refused. Pair again.',
      unpair: 'Unpair this phone',
      modes: 'Modes',
      mode: ['Mode1', 'Mode2', 'Mode3', 'Mode4'],
      store: 'Store…',
      storeCancel: 'Cancel storing',
      storeWhich: 'Tap the mode to store into.',
      storeAsk: 'Store the present setting into %s?',
      stored: 'Stored into %s',
      mic: 'Mic Vol',
      music: 'Music Vol',
      echo: 'Echo Vol',
      reverb: 'Reverb Vol',
      mute: 'Mute',
      muted: 'Muted',
      source: 'Music source',
      effects: 'Mic effects',
      'echo-a.level': 'Echo A',
      'echo-b.level': 'Echo B',
      'reverb-a.level': 'Reverb A',
      'reverb-b.level': 'Reverb B',
      levels: 'Levels',
      failed: 'Not done: %s',
    },
    zh: {
      title: 'DSP-4620 手机遥控',
      online: '已连接',
      offline: '未连接',
      noProcessor: '设备未连接',
      pairHelp: '请扫描电脑程序“手机遥控”窗口中的二维码，或输入访问令牌。',
      token: '访问令牌',
      pair: '配对',
      pairFailed: '配对码错误、已使用或已过期，请扫描新的二维码。',
      tokenRefused: '访问令牌被拒绝，请重新配对。',
      unpair: '取消本手机的配对',
      modes: '模式',
      mode: ['模式一', '模式二', '模式三', '模式四'],
      store: '存储…',
      storeCancel: '取消存储',
      storeWhich: '请点击要存储到的模式。',
      storeAsk: '把当前设置存储到%s吗?',
      stored: '已存储到%s',
      mic: '话筒音量',
      music: '音乐音量',
      echo: '回声音量',
      reverb: '混响音量',
      mute: '静音',
      muted: '已静音',
      source: '音乐音源',
      effects: '话筒效果',
      'echo-a.level': 'A 通道回声',
      'echo-b.level': 'B 通道回声',
      'reverb-a.level': 'A 通道混响',
      'reverb-b.level': 'B 通道混响',
      levels: '电平',
      failed: '未完成：%s',
    },
  };
  const VOLUMES = ['mic', 'music', 'echo', 'reverb'];
  const SOURCES = [['music.spdif', 'SPDIF'], ['music.aux1', 'Aux 1'], ['music.aux2', 'Aux 2']];
  const EFFECTS = ['echo-a.level', 'echo-b.level', 'reverb-a.level', 'reverb-b.level'];
  // Status bytes of the meters: the mic ports, then the music inputs left and right.
  const METERS = [[2, 'Mic 1'], [3, 'Mic 2'], [4, 'Mic 3'], [5, 'Mic 4'], [0, 'SPDIF L'],
    [1, 'SPDIF R'], [6, 'Aux 1 L'], [7, 'Aux 1 R'], [8, 'Aux 2 L'], [9, 'Aux 2 R']];

  const store = window.localStorage;
  let lang = store.getItem('dsp4620.lang') ||
    ((navigator.language || '').toLowerCase().startsWith('zh') ? 'zh' : 'en');
  let token = store.getItem('dsp4620.token') || '';
  const values = {};      // setting name -> value, as the API gives it
  const ranges = {};      // setting name -> {min, max, step}
  const sending = {};     // setting name -> {busy, next}: one request at a time per setting
  const dragging = {};    // setting name -> true while a finger is on its slider
  let status = null;
  let socket = null;
  let streamOpen = false;
  let retries = 0;
  let storeArmed = false;
  let noticeTimer = 0;

  const $ = (id) => document.getElementById(id);
  const t = (key) => (TEXTS[lang][key] !== undefined ? TEXTS[lang][key] : TEXTS.en[key]);
  const fill = (text, arg) => text.replace('%s', arg);

  function notice(text, error) {
    const box = $('notice');
    box.textContent = text;
    box.className = error ? 'notice error' : 'notice';
    box.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { box.hidden = true; }, 4000);
  }

  class Refused extends Error {}

  async function api(method, path, body, withoutToken) {
    const headers = {};
    if (!withoutToken) {
      headers.Authorization = 'Bearer ' + token;
    }
    if (body !== undefined) {
      headers['Content-Type'] = 'application/json';
    }
    const res = await fetch('/api/v1/' + path, {
      method, headers, cache: 'no-store', credentials: 'same-origin',
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    let data = null;
    try { data = await res.json(); } catch (e) { data = null; }
    if (res.status === 401) {
      throw new Refused((data && data.error) || res.statusText);
    }
    if (!res.ok) {
      throw new Error((data && data.error) || res.status + ' ' + res.statusText);
    }
    return data;
  }

  // ---- building the page ------------------------------------------------------------

  function el(tag, props, children) {
    const node = document.createElement(tag);
    Object.assign(node, props || {});
    (children || []).forEach((c) => node.appendChild(c));
    return node;
  }

  function slider(name, labelKey, withMute) {
    const value = el('span', { className: 'value', id: 'v-' + name });
    const input = el('input', { type: 'range', id: 'r-' + name, min: 0, max: 100, step: 1 });
    input.setAttribute('aria-label', name);
    input.addEventListener('pointerdown', () => { dragging[name] = true; });
    input.addEventListener('input', () => {
      $('v-' + name).textContent = input.value;
      send(name, Number(input.value));
    });
    input.addEventListener('change', () => {
      dragging[name] = false;
      send(name, Number(input.value));
    });
    const down = el('button', { type: 'button', className: 'step', textContent: '−' });
    const up = el('button', { type: 'button', className: 'step', textContent: '+' });
    down.addEventListener('click', () => send(name, '-5'));
    up.addEventListener('click', () => send(name, '+5'));
    const row = [down, input, up];
    if (withMute) {
      const mute = el('button', { type: 'button', className: 'mute', id: 'm-' + withMute });
      mute.addEventListener('click', () => send(withMute, !values[withMute]));
      row.push(mute);
    }
    const label = el('span', { id: 'l-' + name });
    label.dataset.t = labelKey;
    return el('div', { className: 'control', id: 'c-' + name }, [
      el('div', { className: 'head' }, [label, value]),
      el('div', { className: 'row' }, row),
    ]);
  }

  function build() {
    const volumes = $('volumes');
    VOLUMES.forEach((v) => volumes.appendChild(slider(v + '.volume', v, v + '.mute')));
    const sources = $('sources');
    SOURCES.forEach(([name, label]) => {
      const b = el('button', { type: 'button', id: 's-' + name, textContent: label });
      b.addEventListener('click', () => send(name, !values[name]));
      sources.appendChild(b);
    });
    const effects = $('effects');
    EFFECTS.forEach((name) => effects.appendChild(slider(name, name, null)));
    const modes = $('modes');
    for (let m = 1; m <= 4; ++m) {
      const b = el('button', { type: 'button', id: 'mode' + m });
      b.addEventListener('click', () => modeTapped(m));
      modes.appendChild(b);
    }
    $('store').addEventListener('click', () => {
      storeArmed = !storeArmed;
      if (storeArmed) {
        notice(t('storeWhich'));
      }
      render();
    });
    const meters = $('meters');
    METERS.forEach(([, label], i) => {
      meters.appendChild(el('div', { className: 'meter' }, [
        el('span', { textContent: label }),
        el('div', {}, [el('i', { id: 'meter' + i })]),
      ]));
    });
    $('lang').addEventListener('click', () => {
      lang = lang === 'zh' ? 'en' : 'zh';
      store.setItem('dsp4620.lang', lang);
      render();
    });
    $('pairButton').addEventListener('click', () => {
      token = $('token').value.trim();
      store.setItem('dsp4620.token', token);
      begin();
    });
    $('unpair').addEventListener('click', () => {
      forget();
      showPairing();
    });
  }

  // ---- showing the state --------------------------------------------------------------

  function modeLabel(m) {
    const name = status && status.modeNames ? status.modeNames[m - 1] : '';
    return t('mode')[m - 1] + (name ? ' [' + name + ']' : '');
  }

  function render() {
    document.documentElement.lang = lang === 'zh' ? 'zh-CN' : 'en';
    document.title = t('title');
    document.querySelectorAll('[data-t]').forEach((node) => {
      node.textContent = t(node.dataset.t);
    });
    const state = $('state');
    if (!streamOpen) {
      state.textContent = t('offline');
      state.className = 'state off';
    } else if (status && !status.connected) {
      state.textContent = t('noProcessor');
      state.className = 'state warn';
    } else {
      state.textContent = t('online');
      state.className = 'state ok';
    }
    $('store').textContent = storeArmed ? t('storeCancel') : t('store');
    $('store').classList.toggle('armed', storeArmed);
    for (let m = 1; m <= 4; ++m) {
      const b = $('mode' + m);
      b.textContent = t('mode')[m - 1];
      const small = el('small', {
        textContent: status && status.modeNames ? status.modeNames[m - 1] : '',
      });
      b.appendChild(small);
      b.classList.toggle('current', !!status && status.mode === m);
      b.classList.toggle('armed', storeArmed);
    }
    VOLUMES.forEach((v) => {
      showNumber(v + '.volume');
      const mute = $('m-' + v + '.mute');
      const muted = values[v + '.mute'] === true;
      mute.textContent = muted ? t('muted') : t('mute');
      mute.classList.toggle('muted', muted);
      mute.setAttribute('aria-pressed', muted ? 'true' : 'false');
    });
    EFFECTS.forEach(showNumber);
    SOURCES.forEach(([name]) => {
      const on = values[name] === true;
      $('s-' + name).classList.toggle('on', on);
      $('s-' + name).setAttribute('aria-pressed', on ? 'true' : 'false');
    });
  }

  function showNumber(name) {
    const input = $('r-' + name);
    const range = ranges[name];
    if (range) {
      input.min = range.min;
      input.max = range.max;
      input.step = range.step || 1;
    }
    if (values[name] === undefined) {
      return;
    }
    $('v-' + name).textContent = String(values[name]);
    if (!dragging[name]) {
      input.value = values[name];
    }
  }

  function showLevels(levels) {
    METERS.forEach(([byte], i) => {
      const v = levels && levels.levels ? levels.levels[byte] || 0 : 0;
      $('meter' + i).style.width = Math.round((v * 100) / 255) + '%';
    });
  }

  // ---- changing settings ----------------------------------------------------------------

  // One request at a time per setting; while one is out, only the newest value waits.
  function send(name, value) {
    const slot = sending[name] || (sending[name] = { busy: false, next: undefined });
    if (slot.busy) {
      slot.next = value;
      return;
    }
    slot.busy = true;
    api('PUT', 'settings', { [name]: value })
      .then((changed) => {
        Object.assign(values, changed);
        render();
      })
      .catch((e) => failed(e))
      .finally(() => {
        slot.busy = false;
        if (slot.next !== undefined) {
          const next = slot.next;
          slot.next = undefined;
          send(name, next);
        }
      });
  }

  function failed(e) {
    if (e instanceof Refused) {
      forget();
      showPairing();
      notice(t('tokenRefused'), true);
      return;
    }
    notice(fill(t('failed'), e.message), true);
    refresh();
  }

  function modeTapped(m) {
    if (!storeArmed) {
      api('POST', 'mode', { action: 'recall', mode: m }).then(refresh).catch(failed);
      return;
    }
    storeArmed = false;
    render();
    if (!window.confirm(fill(t('storeAsk'), modeLabel(m)))) {
      return;
    }
    api('POST', 'mode', { action: 'store', mode: m })
      .then(() => { notice(fill(t('stored'), modeLabel(m))); refresh(); })
      .catch(failed);
  }

  // ---- the whole state and the live stream ---------------------------------------------

  async function loadCatalogue() {
    const catalogue = await api('GET', 'catalogue');
    catalogue.settings.forEach((s) => {
      if (s.min !== undefined) {
        ranges[s.name] = { min: s.min, max: s.max, step: s.step };
      }
    });
  }

  async function refresh() {
    try {
      await loadCatalogue();
      Object.assign(values, await api('GET', 'settings'));
      status = await api('GET', 'status');
      render();
      showLevels(status);
    } catch (e) {
      if (e instanceof Refused) {
        failed(e);
      }
    }
  }

  function connect() {
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    socket = new WebSocket(scheme + location.host + '/api/v1/ws');
    socket.onopen = () => {
      streamOpen = true;
      retries = 0;
      refresh();
    };
    socket.onmessage = (event) => {
      let message;
      try { message = JSON.parse(event.data); } catch (e) { return; }
      if (message.type === 'settings') {
        Object.assign(values, message.values);
        if (Object.keys(message.values).some((n) => n.startsWith('machine.'))) {
          loadCatalogue().then(render).catch(() => {});
        }
        render();
      } else if (message.type === 'status') {
        status = Object.assign(status || {}, message);
        render();
      } else if (message.type === 'levels') {
        showLevels(message);
      }
    };
    socket.onclose = () => {
      streamOpen = false;
      socket = null;
      render();
      if (token) {
        retries = Math.min(retries + 1, 4);
        setTimeout(connect, 500 * 2 ** retries);
      }
    };
  }

  // ---- pairing ----------------------------------------------------------------------------

  function forget() {
    token = '';
    store.removeItem('dsp4620.token');
    if (socket) {
      socket.close();
    }
  }

  function showPairing() {
    $('main').hidden = true;
    $('pair').hidden = false;
    render();
  }

  async function begin() {
    try {
      // The session cookie lets the live stream in; a refused token means pairing again.
      await api('POST', 'session');
    } catch (e) {
      if (e instanceof Refused) {
        forget();
        notice(t('tokenRefused'), true);
      } else {
        notice(fill(t('failed'), e.message), true);
      }
      showPairing();
      return;
    }
    $('pair').hidden = true;
    $('main').hidden = false;
    render();
    if (!socket) {
      connect();
    }
  }

  async function start() {
    build();
    render();
    const code = /(?:^#|&)pair=([0-9A-Za-z]+)/.exec(location.hash);
    if (code) {
      // The code is used once; it leaves the address bar at once.
      history.replaceState(null, '', location.pathname);
      try {
        const answer = await api('POST', 'pair', { code: code[1] }, true);
        token = answer.token;
        store.setItem('dsp4620.token', token);
      } catch (e) {
        notice(t('pairFailed'), true);
      }
    }
    if (!token) {
      showPairing();
      return;
    }
    begin();
  }

  start();
})();
