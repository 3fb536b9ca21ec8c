// Attendance in the room view: roster members who have not come (greyed),
// late arrivals with their time, refused sign-ins with the reason, and the
// count of the class.
'use strict';

const attendance = { timer: null, last: 0 };
const ATTENDANCE_MS = 1000;

function showAttendance(a) {
  page.attendance = a;
  const late = a.present.filter((p) => p.late);
  const parts = [`出勤 ${a.present.length - late.length} 人`];
  if (late.length) parts.push(`迟到 ${late.length} 人`);
  if (a.roster) parts.push(`缺勤 ${a.absent.length} 人`);
  if (a.refused.length) parts.push(`拒绝登录 ${a.refused.length} 次`);
  $('attendance-summary').textContent = parts.join('，') + (a.roster ? '' : '（未加载名单，无法统计缺勤）');

  $('absent-list').replaceChildren(...a.absent.map((p) =>
    el('span', 'absent', p.login_code ? `${p.login_id}（${p.login_code}）` : p.login_id)));
  $('absent-list').hidden = a.absent.length === 0;
  $('late-list').replaceChildren(...late.map((p) =>
    el('span', 'late', `${p.login_id} ${p.first_login.slice(11)}`)));
  $('late-list').hidden = late.length === 0;

  const body = $('refused').tBodies[0];
  body.replaceChildren(...a.refused.slice().reverse().map((r) => {
    const row = el('tr');
    for (const text of [r.at.slice(11), r.login_code, r.login_id, r.address, r.why]) row.append(el('td', '', text));
    return row;
  }));
  $('refused').hidden = a.refused.length === 0;
  showCount();
}

async function refreshAttendance() {
  attendance.timer = null;
  attendance.last = performance.now();
  try {
    showAttendance(await api('GET', '/api/attendance'));
  } catch (e) { /* the next room update tries again */ }
}

// At most once a second, however fast the room changes.
function scheduleAttendance() {
  if (attendance.timer) return;
  const wait = Math.max(0, ATTENDANCE_MS - (performance.now() - attendance.last));
  attendance.timer = setTimeout(refreshAttendance, wait);
}

document.addEventListener('roomupdate', scheduleAttendance);
