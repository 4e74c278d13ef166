'use strict';
// Account: the languages on offer, the student's profile update, connection requests from parents
// and teachers, and the parent, teacher and school homes' data.
// Loopback switches: POST /__admin/account/languages {body} answers GET /api/languages with that
// body until POST /__admin/account/reset; /__admin/account/requests {requests} replaces the
// student's request list (any JSON, for bad-input tests).
const fs = require('fs');
const path = require('path');
const { requireUser, publicUser, isLanguage, LANGUAGES } = require('../lib/auth');
const faults = require('../lib/faults');

function loadSeed() {
  return JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'seed', 'account.json'), 'utf8'));
}

function publicRequest(r) {
  const { student_id, ...rest } = r;
  return rest;
}

function routes(app, state) {
  const seed = loadSeed();
  for (const u of seed.extra_users) {
    if (!state.users.some((x) => x.user_id === u.user_id)) state.users.push({ ...u });
  }
  state.nextUserId = Math.max(state.nextUserId, ...state.users.map((u) => u.user_id + 1));
  state.account = {
    requests: seed.connection_requests.map((r) => ({ ...r })),
    languagesOverride: null,
    requestsOverride: null,
  };
  const auth = requireUser(state);
  const forbidden = (res) => res.status(403).json({ success: false, message: 'Forbidden' });

  app.get('/api/languages', (req, res) => {
    if (state.account.languagesOverride !== null) return res.json(state.account.languagesOverride);
    res.json({ success: true, data: LANGUAGES });
  });

  app.put('/api/auth/update-profile', auth, (req, res) => {
    const b = req.body || {};
    if (req.user.kind !== 'student') return forbidden(res);
    if (typeof b.first_name !== 'string' || !b.first_name.trim()) {
      return res.status(422).json({ success: false, message: 'First name must not be empty' });
    }
    if (!Number.isInteger(b.grade_level) || b.grade_level < 1 || b.grade_level > 13) {
      return res.status(422).json({ success: false, message: 'grade_level must be a JSON integer from 1 to 13' });
    }
    if (!isLanguage(b.language_code)) return res.status(422).json({ success: false, message: 'Unsupported language' });
    req.user.first_name = b.first_name.trim();
    req.user.last_name = typeof b.last_name === 'string' && b.last_name.trim() ? b.last_name.trim() : null;
    req.user.grade_level = b.grade_level;
    req.user.language_code = b.language_code;
    res.json({ success: true, message: 'Profile updated', user: publicUser(req.user) });
  });

  // Connection requests of a student.
  const ownStudent = (req, res) => {
    if (Number(req.params.id) !== req.user.user_id) return forbidden(res), false;
    return true;
  };
  app.get('/api/users/:id/connection-requests', auth, (req, res) => {
    if (!ownStudent(req, res)) return;
    if (state.account.requestsOverride !== null) return res.json(state.account.requestsOverride);
    const mine = state.account.requests.filter((r) => r.student_id === req.user.user_id);
    res.json({ success: true, requests: mine.map(publicRequest) });
  });
  app.post('/api/users/:id/connection-requests/:requestId/respond', auth, (req, res) => {
    if (!ownStudent(req, res)) return;
    const action = (req.body || {}).action;
    if (action !== 'approve' && action !== 'reject') {
      return res.status(422).json({ success: false, message: 'action must be "approve" or "reject"' });
    }
    const r = state.account.requests.find(
      (x) => x.request_id === Number(req.params.requestId) && x.student_id === req.user.user_id);
    if (!r) return res.status(404).json({ success: false, message: 'Request not found' });
    if (r.status !== 'pending' || r.direction !== 'incoming') {
      return res.status(409).json({ success: false, message: 'This request has already been answered' });
    }
    r.status = action === 'approve' ? 'approved' : 'rejected';
    res.json({ success: true, message: 'Request updated', request: publicRequest(r) });
  });

  // The homes of the other roles.
  const role = (name) => (req, res, next) => (req.user.role === name ? next() : forbidden(res));
  const byUser = (table, req, fallback) => table[String(req.user.user_id)] ?? fallback;
  app.get('/api/educational/parent/students', auth, role('parent'), (req, res) => {
    res.json({ success: true, students: byUser(seed.parent_students, req, []) });
  });
  app.get('/api/educational/teacher/classes', auth, role('teacher'), (req, res) => {
    res.json({ success: true, classes: byUser(seed.teacher_classes, req, []) });
  });
  app.get('/api/educational/school/statistics', auth, role('school'), (req, res) => {
    res.json({ success: true, statistics: byUser(seed.school_statistics, req, {}) });
  });
  app.get('/api/educational/school/teachers', auth, role('school'), (req, res) => {
    res.json({ success: true, teachers: byUser(seed.school_teachers, req, []) });
  });

  app.post('/__admin/account/languages', (req, res) => {
    if (!faults.isLoopback(req)) return res.status(403).end();
    state.account.languagesOverride = (req.body || {}).body ?? null;
    res.json({ success: true });
  });
  app.post('/__admin/account/requests', (req, res) => {
    if (!faults.isLoopback(req)) return res.status(403).end();
    state.account.requestsOverride = (req.body || {}).body ?? null;
    res.json({ success: true });
  });
  app.post('/__admin/account/reset', (req, res) => {
    if (!faults.isLoopback(req)) return res.status(403).end();
    state.account.requests = seed.connection_requests.map((r) => ({ ...r }));
    state.account.languagesOverride = null;
    state.account.requestsOverride = null;
    res.json({ success: true });
  });
}

module.exports = { routes };
