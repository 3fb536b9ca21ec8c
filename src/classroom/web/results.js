// This lesson's results: a table per run, a chart of speed per learner, a
// learner's history across lessons, and the CSV download.
'use strict';

const charts = { speed: null, history: null };
let resultsStale = true;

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
    { label: '平均速度', data: names.map((n) => +(sums.get(n).total / sums.get(n).runs).toFixed(1)), backgroundColor: '#4a90d9' },
    { label: '最快一次', data: names.map((n) => best.get(n)), backgroundColor: '#f0a030' },
  ]);
}

function fillResults(results) {
  const body = $('results').tBodies[0];
  body.replaceChildren(...results.map((r) => {
    const row = el('tr');
    const cells = [
      [r.login_id],
      [functionName(r.fid)],
      [r.speed.toFixed(1), 'num'],
      [r.accuracy.toFixed(1) + '%', 'num'],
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
    fillResults(answer.results);
    drawSpeedChart(answer.results);
    fillLearnerChoice(answer.results);
  } catch (e) {
    toast('成绩读取失败：' + e.message, true);
  }
}

async function drawHistory() {
  const choice = $('history-learner').value;
  if (charts.history) charts.history.destroy();
  charts.history = null;
  if (!choice) return;
  const path = choice.startsWith('id:') ? '/api/learners/id/' + choice.slice(3) :
                                          '/api/learners/' + encodeURIComponent(choice.slice(5));
  const answer = await api('GET', path + '/history').catch(() => ({results: []}));
  const runs = answer.results.slice().reverse();
  charts.history = new Chart($('history-chart'), {
    type: 'line',
    data: {
      labels: runs.map((r) => `第${r.lesson}节 ${r.at.slice(11, 16)}`),
      datasets: [{ label: name + ' 的速度', data: runs.map((r) => r.speed), borderColor: '#2e8b57',
        backgroundColor: '#2e8b57', tension: 0.2 }],
    },
    options: { responsive: true, maintainAspectRatio: false, animation: false,
      scales: { y: { beginAtZero: true, title: { display: true, text: '字/分' } } } },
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
});
