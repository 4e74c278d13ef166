'use strict';
// Server-defined reports: each portal (student, parent, teacher, school) lists its reports; a
// report's definition carries its parameters; running it yields one or more datasets of rows.
// Loopback switches: POST /__admin/reports/large {rows} makes "Answer log export" return that many
// rows whatever is asked (20000 for the benchmark-sized table; 0 turns it off);
// POST /__admin/reports/override {list|definition|run: body} answers those requests with any JSON.
const fs = require('fs');
const path = require('path');
const { requireUser } = require('../lib/auth');
const faults = require('../lib/faults');

const REPORTS = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'seed', 'reports.json'), 'utf8'));
const TOPICS = ['Fractions', 'Decimals', 'Percentages', 'Ratios', 'Linear equations', 'Quadratic equations',
  'Pythagoras theorem', 'Area of a circle', 'Probability', 'Statistics', 'Inequalities', 'Functions'];

function num(v, fallback) {
  const n = typeof v === 'number' ? v : Number.parseFloat(v);
  return Number.isFinite(n) ? n : fallback;
}

// A small deterministic generator so that every run of a report gives the same rows.
function rng(seed) {
  let s = seed >>> 0;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 4294967296);
}

function answerRows(count) {
  const rand = rng(42);
  const rows = new Array(count);
  const base = Date.UTC(2026, 8, 1);
  for (let i = 0; i < count; i++) {
    const correct = rand() < 0.68;
    rows[i] = {
      answer_id: 100000 + i,
      student: `Student ${1 + Math.floor(rand() * 400)}`,
      grade: 5 + Math.floor(rand() * 7),
      topic: TOPICS[Math.floor(rand() * TOPICS.length)],
      question_type: ['multiple_choice', 'numeric', 'open'][Math.floor(rand() * 3)],
      answered_at: new Date(base + Math.floor(rand() * 90 * 86400000)).toISOString().slice(0, 19).replace('T', ' '),
      response_ms: 1500 + Math.floor(rand() * 60000),
      correct,
      score: correct ? 1 : Math.round(rand() * 5) / 10,
      attempt: 1 + Math.floor(rand() * 3),
      difficulty: Math.round((0.5 + rand() * 2.5) * 100) / 100,
      note: rand() < 0.1 ? 'reviewed by teacher' : null,
    };
  }
  return rows;
}

function run(report, params, state) {
  switch (report.kind) {
    case 'progress': {
      const grade = num(params.grade, 8);
      const search = typeof params.search === 'string' ? params.search.trim().toLowerCase() : '';
      const topics = TOPICS.filter((t) => !search || t.toLowerCase().includes(search));
      const rand = rng(grade * 31 + search.length);
      return [{
        name: `Grade ${grade}`,
        rows: topics.map((t, i) => ({
          topic: t, mastery_percent: Math.round(rand() * 1000) / 10, attempts: 1 + Math.floor(rand() * 40),
          minutes_spent: Math.floor(rand() * 300), last_activity: `2026-12-${String(1 + i).padStart(2, '0')}`,
        })),
      }];
    }
    case 'summary':
      return [
        { name: 'Sessions per week', rows: [
          { week: '2026-W47', sessions: 5, answers: 61, correct_percent: 72.1 },
          { week: '2026-W48', sessions: 3, answers: 40, correct_percent: 65 },
          { week: '2026-W49', sessions: 6, answers: 88, correct_percent: 80.5 },
        ] },
        // The later rows carry keys that the first one lacks: only the first row's columns show.
        { name: 'Badges', rows: [
          { badge: 'Streak of 7 days', earned: '2026-11-30' },
          { earned: '2026-12-04', badge: 'First exam passed', points: 50 },
          { points: 10, level: 'bronze' },
        ] },
        { name: '', rows: [] },
      ];
    case 'scores': {
      const pass = num(params.pass_mark, 5);
      const rand = rng(String(params.class ?? '').length * 7 + 3);
      const rows = [];
      for (let i = 1; i <= 24; i++) {
        const score = Math.round(rand() * 100) / 10;
        rows.push({ student: `Student ${i}`, class: params.class ?? '', score, passed: score >= pass });
      }
      return [{ name: `Class ${params.class ?? '(all)'}`, rows }];
    }
    case 'answers': {
      const forced = state.reports.largeRows;
      const asked = Math.max(0, Math.min(50000, Math.floor(num(params.rows, 500))));
      return [{ name: 'Answers', rows: answerRows(forced > 0 ? forced : asked) }];
    }
    case 'workload':
      return [{ name: 'Teachers', rows: [
        { teacher: 'Farida Karimova', classes: 5, students: 112, active: true },
        { teacher: 'Bakyt Asanov', classes: 3, students: 71, active: true },
        { teacher: 'Elmira Toktogulova', classes: 0, students: 0, active: false },
      ].filter((r) => r.classes >= num(params.min_classes, 0) && (r.active || params.include_inactive === true
        || params.include_inactive === 'true')) }];
    default:
      return [];
  }
}

function routes(app, state) {
  state.reports = { largeRows: 0, override: {} };
  const auth = requireUser(state);

  // The portal must be the caller's own role.
  const portalOf = (req, res) => {
    const portal = req.method === 'GET' ? req.query.portal : (req.body || {}).portal;
    if (typeof portal !== 'string' || portal !== req.user.role) {
      res.status(403).json({ success: false, message: 'This portal is not available to your account' });
      return null;
    }
    return portal;
  };
  const find = (req, res, portal) => {
    const report = REPORTS.find((r) => r.report_id === Number(req.params.id) && r.portals.includes(portal));
    if (!report) res.status(404).json({ success: false, message: 'Report not found' });
    return report;
  };

  app.get('/api/portal-reports/list', auth, (req, res) => {
    if (state.reports.override.list !== undefined) return res.json(state.reports.override.list);
    const portal = portalOf(req, res);
    if (!portal) return;
    const reports = REPORTS.filter((r) => r.portals.includes(portal))
      .map(({ report_id, name, description }) => ({ report_id, name, description }));
    res.json({ success: true, data: { reports } });
  });

  app.get('/api/portal-reports/:id', auth, (req, res) => {
    if (state.reports.override.definition !== undefined) return res.json(state.reports.override.definition);
    const portal = portalOf(req, res);
    if (!portal) return;
    const report = find(req, res, portal);
    if (!report) return;
    const { report_id, name, description, parameters } = report;
    res.json({ success: true, data: { report_id, name, description, parameters } });
  });

  app.post('/api/portal-reports/:id/run', auth, (req, res) => {
    if (state.reports.override.run !== undefined) return res.json(state.reports.override.run);
    const portal = portalOf(req, res);
    if (!portal) return;
    const report = find(req, res, portal);
    if (!report) return;
    const params = (req.body || {}).params;
    if (params === null || typeof params !== 'object' || Array.isArray(params)) {
      return res.status(422).json({ success: false, message: 'params must be an object' });
    }
    res.json({ success: true, data: { datasets: run(report, params, state) } });
  });

  app.post('/__admin/reports/large', (req, res) => {
    if (!faults.isLoopback(req)) return res.status(403).end();
    state.reports.largeRows = Math.max(0, Math.floor(num((req.body || {}).rows, 0)));
    res.json({ success: true, rows: state.reports.largeRows });
  });
  app.post('/__admin/reports/override', (req, res) => {
    if (!faults.isLoopback(req)) return res.status(403).end();
    state.reports.override = req.body || {};
    res.json({ success: true });
  });
  app.post('/__admin/reports/reset', (req, res) => {
    if (!faults.isLoopback(req)) return res.status(403).end();
    state.reports = { largeRows: 0, override: {} };
    res.json({ success: true });
  });
}

module.exports = { routes, answerRows };
