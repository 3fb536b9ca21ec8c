// The teacher's page: signing in, the live room and the orders to learners.
// Every learner's text goes into the page as text (textContent), never as
// markup.
'use strict';

const STATES = ['未开始', '练习中', '暂停', '已结束'];
const CONTROLS = ['自由', '监控', '锁定'];
const RESORT_MS = 1000;

const page = {
  csrf: '',
  learners: new Map(),  // id (the server's) -> the latest JSON of the learner
  rows: new Map(),      // id -> its table row
  selected: new Set(),
  sort: {key: 'name', dir: 1},
  functions: new Map(),  // fid -> name, from the catalogue
  results: -1,
  keys: -1,  // keystroke statistics received, as the feed counts them
  socket: null,
  lastSort: 0,
  attendance: null,  // the latest /api/attendance
  live: false,       // the live feed is connected: the room shown is current
};

const $ = (id) => document.getElementById(id);

function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function toast(text, bad) {
  const box = $('toast');
  box.textContent = text;
  box.className = bad ? 'show bad' : 'show';
  clearTimeout(toast.timer);
  toast.timer = setTimeout(() => { box.className = ''; }, 4000);
}

async function api(method, path, body) {
  const headers = {};
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  if (method !== 'GET' && page.csrf) headers['X-CSRF-Token'] = page.csrf;
  const response = await fetch(path, {
    method, headers, credentials: 'same-origin',
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  let data = {};
  try { data = await response.json(); } catch (e) { /* an empty answer */ }
  if (response.status === 401 && !path.startsWith('/api/session')) showLogin('请重新登录。');
  if (!response.ok) {
    const error = new Error(data.error || response.statusText);
    error.status = response.status;
    error.data = data;
    throw error;
  }
  return data;
}

// Signing in.

function showLogin(message) {
  // The tabs and the room's figures are the signed-in teacher's.
  document.body.classList.add('signed-out');
  $('views').hidden = true;
  $('login').hidden = false;
  $('login-message').textContent = message || '';
  $('password').focus();
  if (page.socket) page.socket.close();
}

async function signIn(event) {
  event.preventDefault();
  try {
    let answer = await api('POST', '/api/session', { password: $('password').value });
    $('password').value = '';
    // The server checks the password beside its work for the learners; the
    // page asks for the outcome until it is there.
    while (answer.checking) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      answer = await api('GET', '/api/session?attempt=' + encodeURIComponent(answer.checking));
    }
    page.csrf = answer.csrf;
    start(true);
  } catch (e) {
    $('login-message').textContent = e.status === 429
      ? `密码错误次数过多，请 ${e.data.retry_after} 秒后再试。` : '密码错误。';
  }
}

async function signOut() {
  await api('DELETE', '/api/session').catch(() => {});
  page.csrf = '';
  showLogin('已退出登录。');
}

// The room.

// Speeds and accuracies with the two decimals the learner's own result shows.
function figure(value) {
  return value.toFixed(2);
}

function percent(value) {
  return value.toFixed(2) + '%';
}

function formatTime(ms) {
  const s = Math.floor((ms || 0) / 1000);
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

function functionName(fid) {
  return page.functions.get(fid) || (fid ? String(fid) : '—');
}

function makeRow(id) {
  const row = el('tr');
  const box = el('input');
  box.type = 'checkbox';
  box.addEventListener('change', () => {
    if (box.checked) page.selected.add(id); else page.selected.delete(id);
    showScope();
  });
  const check = el('td', 'check');
  check.append(box);
  row.append(check);
  const cells = {};
  for (const name of ['name', 'code', 'address', 'connected', 'control', 'state', 'fid', 'speed', 'accuracy']) {
    cells[name] = row.appendChild(el('td', name === 'speed' || name === 'accuracy' ? 'num' : ''));
  }
  const progress = row.appendChild(el('td', 'progress'));
  const bar = progress.appendChild(el('div', 'bar'));
  cells.bar = bar.appendChild(el('span'));
  cells.percent = progress.appendChild(el('small'));
  cells.time = row.appendChild(el('td', 'num'));
  cells.message = row.appendChild(el('td', 'note'));
  row.cells_ = cells;
  return row;
}

function setText(node, text) {
  if (node.textContent !== text) node.textContent = text;
}

function fillRow(row, l) {
  const c = row.cells_;
  setText(c.name, l.login_id);
  setText(c.code, l.login_code);
  setText(c.address, l.address);
  setText(c.connected, l.connected ? '在线' : '离线');
  if (row.classList.contains('gone') === l.connected) row.classList.toggle('gone', !l.connected);
  setText(c.control, CONTROLS[l.control] || String(l.control));
  if (c.control.className !== 'control-' + l.control) c.control.className = 'control-' + l.control;
  setText(c.state, STATES[l.state] || String(l.state));
  setText(c.fid, functionName(l.fid) + (l.plan ? `（${l.plan.name} ${l.plan.step}/${l.plan.steps}）` : ''));
  setText(c.speed, figure(l.speed));
  setText(c.accuracy, percent(l.accuracy));
  const progress = l.progress === null || l.progress === undefined ? null : l.progress;
  const width = (progress === null ? 0 : Math.min(100, progress)) + '%';
  if (c.bar.style.width !== width) c.bar.style.width = width;
  setText(c.percent, progress === null ? '—' : Math.round(progress) + '%');
  setText(c.time, formatTime(l.time_ms));
  const m = l.message;
  setText(c.message, m ? (m.read ? '已读' : '未读') : '');
  c.message.title = m ? m.text : '';
  c.message.classList.toggle('unread', Boolean(m && !m.read));
}

function sortValue(l, key) {
  if (key === 'name') return l.login_id;
  if (key === 'progress') return l.progress === null ? -1 : l.progress;
  return l[key];
}

function resort() {
  const { key, dir } = page.sort;
  const list = [...page.learners.values()];
  list.sort((a, b) => {
    const x = sortValue(a, key), y = sortValue(b, key);
    const order = typeof x === 'string' ? x.localeCompare(y, 'zh-CN') : x - y;
    return order * dir || a.login_id.localeCompare(b.login_id, 'zh-CN');
  });
  const body = $('room').tBodies[0];
  list.forEach((l, i) => {
    const row = page.rows.get(l.id);
    if (body.children[i] !== row) body.insertBefore(row, body.children[i] || null);
  });
  page.lastSort = performance.now();
  document.querySelectorAll('#room th[data-sort]').forEach((th) => {
    th.classList.toggle('asc', th.dataset.sort === key && dir > 0);
    th.classList.toggle('desc', th.dataset.sort === key && dir < 0);
  });
}

function applyRoom(message) {
  let added = false;
  if (message.full) {
    const ids = new Set(message.learners.map((l) => l.id));
    for (const id of [...page.learners.keys()]) {
      if (!ids.has(id)) { page.learners.delete(id); page.rows.get(id).remove(); page.rows.delete(id); }
    }
  }
  for (const l of message.learners) {
    let row = page.rows.get(l.id);
    if (!row) {
      row = makeRow(l.id);
      page.rows.set(l.id, row);
      $('room').tBodies[0].append(row);
      added = true;
    }
    page.learners.set(l.id, l);
    fillRow(row, l);
  }
  // Moving rows under the teacher's pointer more than once a second would
  // make them impossible to click.
  if (added || (page.sort.key !== 'name' && performance.now() - page.lastSort > RESORT_MS)) resort();
  showCount();
  $('room-empty').hidden = page.learners.size > 0;
  if (message.results !== undefined && message.results !== page.results) {
    page.results = message.results;
    document.dispatchEvent(new CustomEvent('resultschange'));
  }
  if (message.keys !== undefined && message.keys !== page.keys) {
    page.keys = message.keys;
    document.dispatchEvent(new CustomEvent('keyschange'));
  }
  document.dispatchEvent(new CustomEvent('roomupdate', { detail: message.learners }));
}

// With a roster the class is the roster, not only those who came.
function showCount() {
  const all = [...page.learners.values()];
  const a = page.attendance;
  const total = a && a.roster ? a.present.length + a.absent.length : all.length;
  // Without the live feed nobody knows who is on line now.
  const online = page.live ? String(all.filter((l) => l.connected).length) : '—';
  $('count').textContent = `在线 ${online} / 共 ${total} 人` +
      (a && a.roster && a.absent.length ? `（缺勤 ${a.absent.length}）` : '');
}

function connectLive() {
  const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
  const socket = new WebSocket(scheme + location.host + '/live');
  page.socket = socket;
  socket.onopen = () => {
    $('live').textContent = '● 实时';
    $('live').className = 'on';
    page.live = true;
    showCount();
  };
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.type === 'room') applyRoom(message);
  };
  socket.onclose = () => {
    $('live').textContent = '○ 已断开，正在重连';
    $('live').className = 'off';
    if (page.socket === socket) {
      page.live = false;
      showCount();
    }
    if (page.socket === socket && !$('views').hidden) setTimeout(connectLive, 2000);
  };
}

// The teacher's orders.

function chosen() {
  return [...page.selected].filter((id) => page.learners.has(id));
}

function scopeText() {
  const ids = chosen();
  return ids.length ? `作用于：选中的 ${ids.length} 名学员` : `作用于：全部学员（${page.learners.size} 人）`;
}

function showScope() {
  $('scope').textContent = scopeText();
  const ids = chosen();
  $('assign-scope').textContent = ids.length ? `已选中 ${ids.length} 名学员` : '课堂页上没有选中学员';
  $('assign-selected').disabled = ids.length === 0;
  $('select-all').checked = ids.length > 0 && ids.length === page.learners.size;
  document.dispatchEvent(new CustomEvent('scopechange', {detail: ids}));
}

function confirmAction(text) {
  return new Promise((resolve) => {
    $('confirm-text').textContent = text;
    $('confirm').hidden = false;
    const done = (answer) => () => { $('confirm').hidden = true; resolve(answer); };
    $('confirm-ok').onclick = done(true);
    $('confirm-cancel').onclick = done(false);
    $('confirm-ok').focus();
  });
}

function reportOutcome(what, outcome) {
  let text = `${what}：已发送给 ${outcome.sent.length} 人`;
  if (outcome.gone.length) text += `，${outcome.gone.length} 人离线`;
  if (outcome.unknown.length) text += `，${outcome.unknown.length} 人不在课堂`;
  toast(text, outcome.sent.length === 0);
}

// collects: the order ends a locked learner's run; the server collects it
// first, and the teacher is told how many runs that are.
const ACTIONS = {
  lock: { name: '锁定' },
  monitor: { name: '监控', collects: true },
  release: { name: '释放', collects: true },
  collect: { name: '收卷', ask: '收卷' },
  logout: { name: '注销', ask: '注销', collects: true },
  quit: { name: '退出程序', ask: '退出练习程序', collects: true },
};

// Learners among `ids` (all when empty) whose run is going on.
function runsInProgress(ids) {
  const list = ids.length ? ids.map((id) => page.learners.get(id)).filter(Boolean) : [...page.learners.values()];
  return list.filter((l) => l.connected && l.control === 2 && (l.state === 1 || l.state === 2)).length;
}

function question(action, a, ids) {
  const who = ids.length ? `选中的 ${ids.length} 名学员` : `全部 ${page.learners.size} 名学员`;
  const runs = runsInProgress(ids);
  if (action === 'collect') return `确定要让${who}收卷吗？正在进行的 ${runs} 次练习将结束，成绩保存并上交。`;
  if (a.collects && runs > 0) {
    return `确定要让${who}${a.ask || a.name}吗？其中 ${runs} 人正在练习，将先收卷，成绩保存并上交。`;
  }
  return a.ask ? `确定要让${who}${a.ask}吗？` : '';
}

async function runAction(action, ids) {
  const a = ACTIONS[action];
  const text = question(action, a, ids);
  if (text && !(await confirmAction(text))) return;
  try {
    reportOutcome(a.name, await api('POST', '/api/' + action, ids.length ? {ids} : {}));
  } catch (e) {
    toast(`${a.name}失败：${e.message}`, true);
  }
}

// Start-up.

function showView(name) {
  document.querySelectorAll('#tabs button').forEach((b) => b.classList.toggle('active', b.dataset.view === name));
  document.querySelectorAll('.view').forEach((v) => { v.hidden = v.id !== 'view-' + name; });
  document.dispatchEvent(new CustomEvent('viewchange', { detail: name }));
}

async function loadCatalogue() {
  const catalogue = await api('GET', '/api/catalogue');
  for (const node of catalogue.nodes) page.functions.set(node.fid, node.name);
  document.dispatchEvent(new CustomEvent('catalogue', { detail: catalogue.nodes }));
}

async function start(passwordRequired) {
  document.body.classList.remove('signed-out');
  $('login').hidden = true;
  $('views').hidden = false;
  $('sign-out').hidden = !passwordRequired;
  await loadCatalogue().catch((e) => toast('功能目录读取失败：' + e.message, true));
  applyRoom(Object.assign({ type: 'room', full: true }, await api('GET', '/api/room')));
  showScope();
  connectLive();
}

function wire() {
  $('login-form').addEventListener('submit', signIn);
  $('sign-out').addEventListener('click', signOut);
  document.querySelectorAll('#tabs button').forEach((b) => b.addEventListener('click', () => showView(b.dataset.view)));
  document.querySelectorAll('#room th[data-sort]').forEach((th) => th.addEventListener('click', () => {
    const key = th.dataset.sort;
    page.sort = { key, dir: page.sort.key === key ? -page.sort.dir : (key === 'name' ? 1 : -1) };
    resort();
  }));
  document.querySelectorAll('[data-action]').forEach((b) => b.addEventListener('click', () => runAction(b.dataset.action, chosen())));
  $('select-all').addEventListener('change', () => {
    page.selected = $('select-all').checked ? new Set(page.learners.keys()) : new Set();
    for (const [id, row] of page.rows) row.querySelector('input').checked = page.selected.has(id);
    showScope();
  });
}

async function boot() {
  wire();
  try {
    const session = await api('GET', '/api/session');
    page.csrf = session.csrf;
    if (session.signed_in) start(session.password_required); else showLogin();
  } catch (e) {
    showLogin('无法连接服务器：' + e.message);
  }
}

document.addEventListener('DOMContentLoaded', boot);
