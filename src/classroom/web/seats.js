// The seating map: the room's PCs placed on a grid as they stand in the room,
// kept by the server. The teacher drags a seat (or a PC not placed yet) to a
// place; onto another seat the two change places, onto the tray it leaves the
// map. A seat shows who signs in from that PC, and a click on it selects them
// for the room's orders.
'use strict';

const seating = {
  columns: 8,
  rows: 5,
  seats: [],
  drawn: 0,
  timer: 0
};

function learnersAt(address) {
  return [...page.learners.values()].filter((l) => l.address === address);
}

function seatCard(address) {
  const card = el('div', 'seat');
  card.draggable = true;
  card.dataset.address = address;
  card.addEventListener('dragstart', (e) => e.dataTransfer.setData('text/plain', address));
  card.addEventListener('click', () => toggleSeat(address));
  card.append(el('small', 'address', address));
  const who = learnersAt(address);
  for (const l of who) {
    const name = el('span', 'who', l.login_id);
    if (l.state === 1 || l.state === 2) name.classList.add('running');
    card.append(name);
  }
  if (!who.length) card.append(el('span', 'who empty', '空'));
  card.classList.toggle('online', who.some((l) => l.connected));
  card.classList.toggle('picked', who.length > 0 && who.every((l) => page.selected.has(l.id)));
  return card;
}

function dropTarget(node, drop) {
  node.addEventListener('dragover', (e) => e.preventDefault());
  node.addEventListener('drop', (e) => {
    e.preventDefault();
    const address = e.dataTransfer.getData('text/plain');
    if (address) drop(address);
  });
}

function drawSeats() {
  seating.drawn = performance.now();
  const grid = $('seat-grid');
  grid.style.gridTemplateColumns = `repeat(${seating.columns}, minmax(0, 1fr))`;
  const at = new Map(seating.seats.map((s) => [s.row * 100 + s.column, s]));
  const places = [];
  for (let row = 0; row < seating.rows; ++row) {
    for (let column = 0; column < seating.columns; ++column) {
      const place = el('div', 'place');
      place.dataset.column = column;
      place.dataset.row = row;
      dropTarget(place, (address) => moveSeat(address, column, row));
      const seat = at.get(row * 100 + column);
      if (seat) place.append(seatCard(seat.address));
      places.push(place);
    }
  }
  grid.replaceChildren(...places);
  const placed = new Set(seating.seats.map((s) => s.address));
  const loose = [...new Set([...page.learners.values()].map((l) => l.address))]
                    .filter((a) => a && !placed.has(a))
                    .sort();
  $('seat-tray').replaceChildren(...loose.map(seatCard));
  $('seat-tray-empty').hidden = loose.length > 0;
  $('seat-columns').value = seating.columns;
  $('seat-rows').value = seating.rows;
}

// Redrawn with the room, at most twice a second, while the map is shown.
function roomChanged() {
  if ($('view-seats').hidden || seating.timer) return;
  const wait = Math.max(0, 500 - (performance.now() - seating.drawn));
  seating.timer = setTimeout(() => {
    seating.timer = 0;
    drawSeats();
  }, wait);
}

function toggleSeat(address) {
  const ids = learnersAt(address).map((l) => l.id);
  if (!ids.length) return;
  const all = ids.every((id) => page.selected.has(id));
  for (const id of ids) {
    if (all)
      page.selected.delete(id);
    else
      page.selected.add(id);
  }
  for (const [id, row] of page.rows) row.querySelector('input').checked = page.selected.has(id);
  showScope();
  drawSeats();
}

async function saveSeating(map) {
  try {
    Object.assign(seating, await api('POST', '/api/seats', map));
  } catch (e) {
    toast('座位图保存失败：' + e.message, true);
  }
  drawSeats();
}

function moveSeat(address, column, row) {
  const from = seating.seats.find((s) => s.address === address);
  const taken = seating.seats.find((s) => s.column === column && s.row === row);
  if (taken && taken.address === address) return;
  const seats = seating.seats.filter((s) => s !== from && s !== taken);
  // Onto another seat: that PC takes this one's old place (or the tray).
  if (taken && from) seats.push({address: taken.address, column: from.column, row: from.row});
  seats.push({address, column, row});
  saveSeating({columns: seating.columns, rows: seating.rows, seats});
}

function unseat(address) {
  saveSeating({
    columns: seating.columns,
    rows: seating.rows,
    seats: seating.seats.filter((s) => s.address !== address)
  });
}

// A smaller map sends the seats outside it back to the tray.
function resizeSeating() {
  const columns = Number($('seat-columns').value), rows = Number($('seat-rows').value);
  if (!(columns >= 1 && columns <= 20 && rows >= 1 && rows <= 20))
    return toast('行数和列数应为 1 到 20。', true);
  saveSeating({columns, rows, seats: seating.seats.filter((s) => s.column < columns && s.row < rows)});
}

async function loadSeating() {
  try {
    Object.assign(seating, await api('GET', '/api/seats'));
  } catch (e) {
    toast('座位图读取失败：' + e.message, true);
  }
  drawSeats();
}

document.addEventListener('DOMContentLoaded', () => {
  dropTarget($('seat-tray-box'), unseat);
  $('seat-columns').addEventListener('change', resizeSeating);
  $('seat-rows').addEventListener('change', resizeSeating);
  document.addEventListener('roomupdate', roomChanged);
  document.addEventListener('scopechange', roomChanged);
  document.addEventListener('viewchange', (event) => {
    if (event.detail === 'seats') loadSeating();
  });
});
