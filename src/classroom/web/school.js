// The school view: every room writing to the school database, their lessons,
// the results of a filter (room, class, learner, function, dates) and its CSV;
// and in the header, whether the database answers and how many results wait.
'use strict';

const STATUS_MS = 3000;
let schoolStale = true;
// The 考号 of the learner whose name was clicked: two learners may share a name.
let schoolCode = '';

function schoolQuery() {
  const query = new URLSearchParams();
  const fields = [['room', 'school-room'], ['class', 'school-class'], ['learner', 'school-learner'],
    ['fid', 'school-fid'], ['from', 'school-from'], ['to', 'school-to']];
  for (const [key, id] of fields) {
    const value = $(id).value.trim();
    if (value) query.set(key, value);
  }
  if (schoolCode && query.get('learner')) query.set('code', schoolCode);
  return query;
}

function fillTable(id, rows, onClick) {
  $(id).tBodies[0].replaceChildren(...rows.map(([cells, value]) => {
    const row = el('tr');
    for (const [text, cls] of cells) row.append(el('td', cls || '', text));
    if (onClick) row.addEventListener('click', () => onClick(value));
    return row;
  }));
}

function chooseRoom(room) {
  $('school-room').value = room;
  loadSchool();
}

async function loadRooms() {
  const answer = await api('GET', '/api/school/rooms');
  const select = $('school-room');
  const current = select.value;
  select.replaceChildren(new Option('全部', ''), ...answer.rooms.map((r) => new Option(r.room, r.room)));
  select.value = answer.rooms.some((r) => r.room === current) ? current : '';
  fillTable('school-rooms', answer.rooms.map((r) => [[[r.room], [String(r.lessons), 'num'], [r.last_started]], r.room]),
    chooseRoom);
}

async function loadLessons() {
  const room = $('school-room').value;
  const answer = await api('GET', '/api/school/lessons?' + new URLSearchParams(room ? { room } : {}));
  $('school-lessons-title').textContent = (room ? room + ' 的' : '全部') + '课次';
  fillTable('school-lessons', answer.lessons.map((l) => [[[`第${l.lesson}节`], [l.room], [l.class || '—'],
    [l.started], [String(l.results), 'num']], l]), (l) => {
    $('school-room').value = l.room;
    $('school-class').value = l.class;
    $('school-from').value = $('school-to').value = l.started.slice(0, 10);
    loadSchool();
  });
}

function showLearner(name, code) {
  for (const id of ['school-room', 'school-class', 'school-fid', 'school-from', 'school-to']) $(id).value = '';
  $('school-learner').value = name;
  schoolCode = code || '';
  loadSchool();
}

async function loadSchoolResults() {
  const query = schoolQuery();
  $('school-csv').href = '/api/school/results.csv?' + query;
  // One line per learner over the chosen dates: a term's gradebook.
  $('school-gradebook').href = '/api/school/gradebook.csv?' + query;
  const answer = await api('GET', '/api/school/results?' + query);
  const learner = $('school-learner').value.trim();
  $('school-title').textContent = (learner ? learner + ' 的历次成绩' : '成绩') + `（${answer.results.length} 次）`;
  const rows = answer.results.map((r) => {
    const row = el('tr');
    const name = row.appendChild(el('td', 'learner', r.login_id));
    if (r.login_code) name.append(el('small', '', r.login_code));
    name.title = '查看此学员在各机房的全部成绩';
    name.addEventListener('click', () => showLearner(r.login_id, r.login_code));
    const cells = [
      [r.room], [r.class || '—'], [`第${r.lesson}节`], [functionName(r.fid)], [figure(r.speed), 'num'],
      [percent(r.accuracy), 'num'], [formatTime(r.time_ms), 'num'], [r.at]
    ];
    for (const [text, cls] of cells) row.append(el('td', cls || '', text));
    return row;
  });
  $('school-results').tBodies[0].replaceChildren(...rows);
  $('school-empty').hidden = rows.length > 0;
}

async function loadSchool() {
  schoolStale = false;
  try {
    await Promise.all([loadRooms(), loadLessons(), loadSchoolResults()]);
  } catch (e) {
    toast('全校成绩读取失败：' + e.message, true);
  }
}

async function showDatabase() {
  if ($('views').hidden) return;
  const status = await api('GET', '/api/school/status').catch(() => null);
  const box = $('database');
  if (!status) return;
  const trouble = !status.reachable || status.waiting > 0;
  box.hidden = !trouble;
  if (status.unsaved > 0) {
    // Neither the database nor the queue's file takes them: only this
    // server's memory holds them until the disk has room.
    box.textContent = `提示：成绩无法写入磁盘，${status.unsaved} 条只在内存中，请腾出磁盘空间`;
  } else if (!status.reachable) {
    box.textContent = `● 数据库无法连接，${status.waiting} 条成绩等待写入`;
  } else {
    box.textContent = status.writable ? `正在写入 ${status.waiting} 条成绩`
      : `● 数据库拒绝写入，${status.waiting} 条成绩等待写入`;
  }
}

document.addEventListener('catalogue', (event) => {
  const options = event.detail.filter((n) => n.practice).map((n) => new Option(n.name, String(n.fid)));
  $('school-fid').replaceChildren(new Option('全部', ''), ...options);
});
document.addEventListener('resultschange', () => {
  schoolStale = true;
  if (!$('view-school').hidden) loadSchool();
});
document.addEventListener('viewchange', (event) => {
  if (event.detail === 'school' && schoolStale) loadSchool();
});
document.addEventListener('DOMContentLoaded', () => {
  $('school-filter').addEventListener('submit', (event) => {
    event.preventDefault();
    schoolCode = '';
    loadSchool();
  });
  $('school-room').addEventListener('change', loadSchool);
  setInterval(showDatabase, STATUS_MS);
});
