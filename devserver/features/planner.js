'use strict';
// The student's planner: items a teacher assigned for given days (topics to learn, a test, or
// both), spread over the current month and the next one from the day the server starts, and the
// start and completion of an assigned test.
const fs = require('fs');
const path = require('path');
const { requireUser } = require('../lib/auth');
const faults = require('../lib/faults');

const seed = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'seed', 'planner.json'), 'utf8'));

const pad = (n) => String(n).padStart(2, '0');
const ymd = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

function buildItems(now) {
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  return seed.items.map((t, i) => {
    let date;
    if (t.day === 'today') date = today;
    else {
      const lastDay = new Date(today.getFullYear(), today.getMonth() + t.month + 1, 0).getDate();
      date = new Date(today.getFullYear(), today.getMonth() + t.month, Math.min(t.day, lastDay));
    }
    const item = { plan_item_id: i + 1, user_id: 1,
      // Alternate the two forms the server writes: a date, and a date-time at midnight UTC.
      plan_date: i % 2 ? `${ymd(date)}T00:00:00Z` : ymd(date),
      item_type: t.item_type };
    if (t.title) item.title = t.title;
    if (t.note) item.note = t.note;
    if (t.teacher !== false) Object.assign(item, seed.teacher);
    if (t.item_type !== 'learn') item.test_status = t.test_status || 'assigned';
    if (t.score_percent !== undefined) item.score_percent = t.score_percent;
    item.nodes = t.nodes.map((n) => ({ ...n }));
    return item;
  });
}

function routes(app, state) {
  const planner = { items: buildItems(new Date()), completions: [] };
  state.planner = planner;
  const auth = requireUser(state);
  const dateOnly = /^\d{4}-\d{2}-\d{2}$/;

  app.get('/api/planning/student/calendar', auth, (req, res) => {
    const { from, to } = req.query;
    if (!dateOnly.test(String(from || '')) || !dateOnly.test(String(to || ''))) {
      return res.status(422).json({ success: false, message: 'from and to must be dates (yyyy-MM-dd)' });
    }
    const items = planner.items
      .filter((it) => it.user_id === req.user.user_id)
      .filter((it) => { const d = it.plan_date.slice(0, 10); return d >= from && d <= to; })
      .sort((a, b) => a.plan_date.slice(0, 10).localeCompare(b.plan_date.slice(0, 10)))
      .map(({ user_id, ...rest }) => rest);
    res.json({ success: true, items });
  });

  const findItem = (req, res) => {
    const it = planner.items.find((x) => x.plan_item_id === Number(req.params.id) && x.user_id === req.user.user_id);
    if (!it || it.item_type === 'learn') {
      res.status(404).json({ success: false, message: 'Assigned test not found' });
      return null;
    }
    return it;
  };

  app.post('/api/planning/student/test/:id/start', auth, (req, res) => {
    const it = findItem(req, res);
    if (!it) return;
    if (it.test_status !== 'completed') it.test_status = 'in_progress';
    res.json({ success: true, title: it.title || null, node_ids: it.nodes.map((n) => n.node_id) });
  });

  app.post('/api/planning/student/test/:id/complete', auth, (req, res) => {
    const it = findItem(req, res);
    if (!it) return;
    const { correct, total } = req.body || {};
    if (!Number.isInteger(correct) || !Number.isInteger(total) || total < 0 || correct < 0 || correct > total) {
      return res.status(422).json({ success: false, message: 'correct and total must be integers with 0 <= correct <= total' });
    }
    const score = total ? Math.round((correct / total) * 1000) / 10 : 0;
    it.test_status = 'completed';
    it.score_percent = score;
    planner.completions.push({ plan_item_id: it.plan_item_id, correct, total });
    res.json({ success: true, score_percent: score });
  });

  // Loopback-only: the completions posted so far, and replacing the month's items for a test.
  app.get('/__admin/planner/completions', (req, res) => {
    if (!faults.isLoopback(req)) return res.status(403).end();
    res.json({ success: true, completions: planner.completions });
  });
  app.post('/__admin/planner/items', (req, res) => {
    if (!faults.isLoopback(req)) return res.status(403).end();
    const items = (req.body || {}).items;
    if (!Array.isArray(items)) return res.status(422).json({ success: false, message: 'items must be a list' });
    planner.items = items.map((x) => ({ user_id: 1, ...x }));
    res.json({ success: true });
  });
}

module.exports = { routes };
