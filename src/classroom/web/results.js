// This lesson's results: the class's figures per function (average, median,
// lowest, highest and a ranked scoreboard), a table per run, a chart of speed
// per learner in one function at a time (their characters differ: English
// letters and Chinese characters a minute never share an axis), a learner's
// history across lessons on a time axis, and the CSV download.
'use strict';

const charts = { speed: null, history: null };
let resultsStale = true;
let lessonResults = [];
const HISTORY_COLOURS = ['#2e8b57', '#4a90d9', '#f0a030', '#c0392b', '#8e44ad', '#16a085'];

function resultsVisible() {
  return !$('view-results').hidden;
}

function barChart(canvas, labels, datasets) {
  return new Chart(canvas, {
    type: 'bar',
    data: { labels, datasets },
    options: { responsive: true, maintainAspectRatio: false, animation: false,
      scales: { x: { ticks: { autoSkip: labels.length > 40, maxRotation: 90 } },
        y: { beginAtZero: true, title: { display: true, text: '字/分' } } } },
  });
}

// Each learner's best finished run in each function: what the class's
// figures and the scoreboard rank.
function bestRuns(results) {
  const best = new Map();  // fid -> Map(login_id -> result)
  for (const r of results) {
    if (r.interrupted) continue;
    if (!best.has(r.fid)) best.set(r.fid, new Map());
    const of = best.get(r.fid);
    const old = of.get(r.login_id);
    if (!old || r.speed > old.speed) of.set(r.login_id, r);
  }
  return best;
}

function median(sorted) {
  const n = sorted.length;
  return n % 2 ? sorted[(n - 1) / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

function fillStats(results) {
  const best = bestRuns(results);
  const body = $('results-stats').tBodies[0];
  body.replaceChildren(...[...best.entries()].sort((a, b) => a[0] - b[0]).map(([fid, of]) => {
    const runs = [...of.values()];
    const speeds = runs.map((r) => r.speed).sort((a, b) => a - b);
    const average = speeds.reduce((s, v) => s + v, 0) / speeds.length;
    const accuracy = runs.reduce((s, r) => s + r.accuracy, 0) / runs.length;
    const row = el('tr');
    for (const [text, cls] of [
             [functionName(fid)], [String(runs.length), 'num'], [figure(average), 'num'],
             [figure(median(speeds)), 'num'], [figure(speeds[0]), 'num'],
             [figure(speeds[speeds.length - 1]), 'num'], [percent(accuracy), 'num']]) {
      row.append(el('td', cls || '', text));
    }
    return row;
  }));
  $('results-stats').hidden = best.size === 0;
}

// The functions of the lesson, the most practised first chosen.
function fillFunctionChoice(results) {
  const select = $('results-fid');
  const counts = new Map();
  for (const r of results) counts.set(r.fid, (counts.get(r.fid) || 0) + 1);
  const current = Number(select.value);
  const fids = [...counts.keys()].sort((a, b) => counts.get(b) - counts.get(a) || a - b);
  select.replaceChildren(...fids.map((fid) => new Option(functionName(fid), String(fid))));
  if (fids.length) select.value = String(counts.has(current) ? current : fids[0]);
}

function fillScoreboard(results) {
  const fid = Number($('results-fid').value);
  const of = bestRuns(results).get(fid) || new Map();
  const ranked = [...of.values()].sort((a, b) => b.speed - a.speed || b.accuracy - a.accuracy);
  $('scoreboard').tBodies[0].replaceChildren(...ranked.map((r, i) => {
    const row = el('tr');
    for (const [text, cls] of [
             [String(i + 1), 'num'], [r.login_id], [figure(r.speed), 'num'], [percent(r.accuracy), 'num']]) {
      row.append(el('td', cls || '', text));
    }
    return row;
  }));
}

function showFunction() {
  const fid = Number($('results-fid').value);
  drawSpeedChart(lessonResults.filter((r) => r.fid === fid && !r.interrupted));
  fillScoreboard(lessonResults);
}

function drawSpeedChart(results) {
  const best = new Map(), sums = new Map();
  for (const r of results) {
    best.set(r.login_id, Math.max(best.get(r.login_id) || 0, r.speed));
    const s = sums.get(r.login_id) || { total: 0, runs: 0 };
    sums.set(r.login_id, { total: s.total + r.speed, runs: s.runs + 1 });
  }
  const names = [...best.keys()].sort((a, b) => a.localeCompare(b, 'zh-CN'));
  if (charts.speed) charts.speed.destroy();
  charts.speed = barChart($('speed-chart'), names, [
    {
      label: '平均速度',
      data: names.map((n) => +figure(sums.get(n).total / sums.get(n).runs)),
      backgroundColor: '#4a90d9'
    },
    {label: '最快一次', data: names.map((n) => best.get(n)), backgroundColor: '#f0a030'},
  ]);
}

function fillResults(results) {
  const body = $('results').tBodies[0];
  body.replaceChildren(...results.map((r) => {
    const row = el('tr');
    const cells = [
      [r.login_id],
      [functionName(r.fid)],
      [figure(r.speed), 'num'],
      [percent(r.accuracy), 'num'],
      [String(r.correct), 'num'],
      [String(r.wrong), 'num'],
      [String(r.backspace), 'num'],
      [formatTime(r.time_ms), 'num'],
      [r.at + (r.interrupted ? '（中断）' : '') + (r.saved === false ? '（未存入数据库）' : '')],
    ];
    for (const [text, cls] of cells) row.append(el('td', cls || '', text));
    // A run the connection cut off, kept as last reported; one that waits for
    // the database.
    if (r.interrupted) row.className = 'interrupted';
    if (r.saved === false) row.classList.add('unsaved');
    return row;
  }));
  $('results-empty').hidden = results.length > 0;
}

function fillLearnerChoice(results) {
  const select = $('history-learner');
  // The room's learners by their ids, whatever their names; one only in
  // the results by name.
  const choices = new Map();
  for (const r of results) choices.set('name:' + r.login_id, r.login_id);
  for (const [id, l] of page.learners) {
    choices.delete('name:' + l.login_id);
    choices.set('id:' + id, l.login_id);
  }
  const current = select.value;
  const options = [new Option('选择学员', '')];
  const sorted = [...choices].sort((a, b) => a[1].localeCompare(b[1], 'zh-CN'));
  for (const [value, name] of sorted) options.push(new Option(name, value));
  select.replaceChildren(...options);
  select.value = choices.has(current) ? current : '';
}

async function loadResults() {
  resultsStale = false;
  try {
    const answer = await api('GET', '/api/results');
    $('results-title').textContent = `第 ${answer.lesson} 节课成绩（${answer.results.length} 次）`;
    lessonResults = answer.results;
    fillResults(answer.results);
    fillStats(answer.results);
    fillFunctionChoice(answer.results);
    showFunction();
    fillLearnerChoice(answer.results);
  } catch (e) {
    toast('成绩读取失败：' + e.message, true);
  }
}

// The API path of a learner chosen in the list ('id:N' for one in the room,
// 'name:LOGIN' for one only in the results).
function learnerPath(choice) {
  return choice.startsWith('id:') ? '/api/learners/id/' + choice.slice(3) :
                                    '/api/learners/' + encodeURIComponent(choice.slice(5));
}

async function drawHistory() {
  const choice = $('history-learner').value;
  if (charts.history) charts.history.destroy();
  charts.history = null;
  if (!choice) return;
  const answer = await api('GET', learnerPath(choice) + '/history').catch(() => ({results: []}));
  // One line per function, at the time of each run.
  const byFid = new Map();
  for (const r of answer.results.slice().reverse()) {
    if (r.interrupted) continue;
    if (!byFid.has(r.fid)) byFid.set(r.fid, []);
    byFid.get(r.fid).push({ x: Date.parse(r.at.replace(' ', 'T')), y: r.speed });
  }
  const datasets = [...byFid.entries()].map(([fid, points], i) => {
    const colour = HISTORY_COLOURS[i % HISTORY_COLOURS.length];
    return { label: functionName(fid), data: points, borderColor: colour, backgroundColor: colour };
  });
  const pad = (n) => String(n).padStart(2, '0');
  const when = (ms) => {
    const t = new Date(ms);
    return `${pad(t.getMonth() + 1)}-${pad(t.getDate())} ${pad(t.getHours())}:${pad(t.getMinutes())}`;
  };
  charts.history = new Chart($('history-chart'), {
    type: 'line',
    data: { datasets },
    options: { responsive: true, maintainAspectRatio: false, animation: false, parsing: false,
      scales: { x: { type: 'linear', ticks: { callback: when, maxRotation: 0 } },
        y: { beginAtZero: true, title: { display: true, text: '每分钟字数（各功能自己的字）' } } },
      plugins: { tooltip: { callbacks: { title: (items) => when(items[0].parsed.x) } } } },
  });
}

document.addEventListener('resultschange', () => {
  resultsStale = true;
  if (resultsVisible()) loadResults();
});
document.addEventListener('viewchange', (event) => {
  if (event.detail === 'results' && resultsStale) loadResults();
});
document.addEventListener('DOMContentLoaded', () => {
  $('history-learner').addEventListener('change', drawHistory);
  $('results-fid').addEventListener('change', showFunction);
});
