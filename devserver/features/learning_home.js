'use strict';
// The student's learning home: dashboard summary, AI progress analysis, courses with their topics
// and the topic catalogue by grade. Course and topic content comes from ../lib/catalog.js; the
// student's progress, test sessions and tutor sessions from ../seed/learning_home.json.
//
// Loopback-only switch: POST /__admin/catalog {"size": 5000} makes topics-by-grade return that
// many topics (the seeded ones first, then numbered copies); {"size": 0} restores the seed.
// Other modules may record progress through `setTopicProgress` and `addTestSession`.
const path = require('path');
const fs = require('fs');
const catalog = require('../lib/catalog');
const { requireUser } = require('../lib/auth');

const seed = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'seed', 'learning_home.json'), 'utf8'));
const HOUR = 3600 * 1000;

function ago(hours, now = Date.now()) {
  return new Date(now - hours * HOUR).toISOString();
}

// Per-server state, created on first use: progress per user (node id -> entry), test sessions,
// tutor sessions, stored analyses and the catalogue size switch.
function home(state) {
  if (!state.learningHome) {
    const now = Date.now();
    const progress = new Map();
    for (const [uid, list] of Object.entries(seed.progress)) {
      progress.set(Number(uid), new Map(list.map((p) => [p.node_id, {
        completion: p.completion, status: p.status, review_reason: p.review_reason ?? null,
        last_accessed_at: ago(p.hours_ago, now),
      }])));
    }
    const sessions = new Map();
    let sessionId = 5000;
    for (const [uid, list] of Object.entries(seed.test_sessions)) {
      sessions.set(Number(uid), list.map((s) => {
        const end = now - s.hours_ago * HOUR;
        return {
          session_id: ++sessionId, node_id: s.node_id, total_questions: s.total, correct_answers: s.correct,
          total_points: s.total, earned_points: s.correct,
          start_time: new Date(end - s.minutes * 60000).toISOString(), end_time: new Date(end).toISOString(),
        };
      }));
    }
    const aiSessions = new Map();
    for (const [uid, list] of Object.entries(seed.ai_sessions)) {
      aiSessions.set(Number(uid), list.map((s, i) => ({
        session_id: `tutor-${uid}-${i + 1}`, node_id: s.node_id, message_count: s.messages,
        summary: s.summary ?? null, assessment: s.assessment ?? null,
        created_at: ago(s.hours_ago, now), ended_at: s.status === 'ended' ? ago(s.hours_ago - 0.5, now) : null,
        status: s.status,
      })));
    }
    state.learningHome = { progress, sessions, aiSessions, analyses: new Map(), catalogSize: 0, nextSessionId: sessionId + 1 };
  }
  return state.learningHome;
}

function progressOf(state, userId) {
  const h = home(state);
  if (!h.progress.has(userId)) h.progress.set(userId, new Map());
  return h.progress.get(userId);
}

// Records how far a student got in a topic; 100 marks it completed.
function setTopicProgress(state, userId, nodeId, completion) {
  const p = progressOf(state, userId);
  const value = Math.max(0, Math.min(100, Number(completion) || 0));
  p.set(Number(nodeId), {
    completion: value, status: value >= 100 ? 'completed' : 'in_progress', review_reason: null,
    last_accessed_at: new Date().toISOString(),
  });
}

// Adds a finished practice test to the student's recent sessions (newest first).
function addTestSession(state, userId, { nodeId, total, correct, startTime, endTime }) {
  const h = home(state);
  if (!h.sessions.has(userId)) h.sessions.set(userId, []);
  const end = endTime || new Date().toISOString();
  h.sessions.get(userId).unshift({
    session_id: h.nextSessionId++, node_id: Number(nodeId), total_questions: total, correct_answers: correct,
    total_points: total, earned_points: correct, start_time: startTime || end, end_time: end,
  });
}

// A topic as the dashboard and the catalogue send it, with the user's progress.
function topicFor(t, entry) {
  return {
    node_id: t.node_id,
    title: t.title,
    category: t.category,
    grade_level: t.grade_level,
    difficulty_level: t.difficulty_level,
    completion_percentage: entry ? entry.completion : 0,
    status: entry ? entry.status : 'not_started',
    review_reason: entry ? entry.review_reason : null,
    last_accessed_at: entry ? entry.last_accessed_at : null,
    course_id: t.course_id,
  };
}

function byRecent(a, b) {
  return (b.last_accessed_at || '').localeCompare(a.last_accessed_at || '');
}

function summaryFor(state, user) {
  const lang = user.language_code;
  const progress = progressOf(state, user.user_id);
  const all = catalog.topics(lang);
  const withStatus = (status) => all
    .filter((t) => progress.get(t.node_id)?.status === status)
    .map((t) => topicFor(t, progress.get(t.node_id)))
    .sort(byRecent);
  // Ready: not started, at or below the student's grade, the nearest grades first.
  const ready = all
    .filter((t) => !progress.has(t.node_id) && t.grade_level <= Math.max(user.grade_level, 5))
    .sort((a, b) => b.grade_level - a.grade_level || a.node_id - b.node_id)
    .slice(0, 8)
    .map((t) => topicFor(t, null));
  const h = home(state);
  const testSessions = (h.sessions.get(user.user_id) || []).slice(0, 20).map((s) => ({
    ...s, node_title: catalog.topicById(s.node_id, lang)?.title ?? '',
    percentage_score: Math.round((s.correct_answers / Math.max(1, s.total_questions)) * 1000) / 10,
  }));
  const aiSessions = (h.aiSessions.get(user.user_id) || []).map((s) => ({
    ...s, topic_title: catalog.topicById(s.node_id, lang)?.title ?? '',
  }));
  return {
    currentTopics: withStatus('in_progress'),
    readyTopics: ready,
    reviewTopics: withStatus('needs_review'),
    testSessions,
    aiSessions,
  };
}

function analysisText(state, user) {
  const lang = catalog.normLang(user.language_code);
  const texts = seed.analysis[lang];
  const summary = summaryFor(state, user);
  const sessions = summary.testSessions;
  const progress = progressOf(state, user.user_id);
  const completed = [...progress.values()].filter((p) => p.status === 'completed').length;
  if (sessions.length === 0 && completed === 0) return texts.empty;
  // Average score per category; the best and the weakest name the strong and weak areas.
  const perCategory = new Map();
  for (const s of sessions) {
    const cat = catalog.topicById(s.node_id, lang)?.category;
    if (!cat) continue;
    const e = perCategory.get(cat) || { sum: 0, n: 0 };
    e.sum += s.percentage_score; e.n += 1;
    perCategory.set(cat, e);
  }
  const ranked = [...perCategory.entries()].map(([c, e]) => [c, e.sum / e.n]).sort((a, b) => b[1] - a[1]);
  const avg = sessions.length ? Math.round(sessions.reduce((a, s) => a + s.percentage_score, 0) / sessions.length) : 0;
  const worst = sessions.slice().sort((a, b) => a.percentage_score - b.percentage_score)[0];
  const fill = {
    completed, current: summary.currentTopics.length, avg,
    best: ranked[0]?.[0] ?? '-', weak: ranked[ranked.length - 1]?.[0] ?? '-',
    focus: worst?.node_title ?? '-', next: summary.readyTopics[0]?.title ?? '-',
  };
  return texts.full.replace(/\{(\w+)\}/g, (m, k) => String(fill[k] ?? m));
}

function ownUser(req, res) {
  if (Number(req.params.userId) !== req.user.user_id) {
    res.status(403).json({ success: false, message: 'Forbidden' });
    return false;
  }
  return true;
}

function catalogueFor(state, user) {
  const progress = progressOf(state, user.user_id);
  const lang = user.language_code;
  let list = catalog.topics(lang);
  const size = home(state).catalogSize;
  if (size > list.length) list = list.concat(catalog.syntheticTopics(size - list.length, lang));
  const byGrade = {};
  for (const t of list.slice().sort((a, b) => a.grade_level - b.grade_level)) {
    (byGrade[String(t.grade_level)] ||= []).push(topicFor(t, progress.get(t.node_id)));
  }
  return byGrade;
}

function language(req) {
  return catalog.normLang(typeof req.query.language === 'string' ? req.query.language : req.user.language_code);
}

function routes(app, state) {
  const auth = requireUser(state);

  app.get('/api/users/:userId/dashboard-summary', auth, (req, res) => {
    if (!ownUser(req, res)) return;
    res.json({ success: true, data: summaryFor(state, req.user) });
  });

  app.get('/api/users/:userId/ai-progress-analysis', auth, (req, res) => {
    if (!ownUser(req, res)) return;
    const h = home(state);
    const key = `${req.user.user_id}:${catalog.normLang(req.user.language_code)}`;
    const stored = h.analyses.get(key);
    if (stored && req.query.force_refresh !== 'true') {
      return res.json({ success: true, data: { analysis_text: stored.text, is_cached: true, generated_at: stored.at } });
    }
    const text = analysisText(state, req.user);
    const at = new Date().toISOString();
    h.analyses.set(key, { text, at });
    res.json({ success: true, data: { analysis_text: text, is_cached: false, generated_at: at } });
  });

  app.get('/api/users/:userId/topics-by-grade', auth, (req, res) => {
    if (!ownUser(req, res)) return;
    res.json({ success: true, data: catalogueFor(state, req.user) });
  });

  app.get('/api/courses', auth, (req, res) => {
    res.json({ success: true, data: catalog.courses(language(req)) });
  });

  // The course itself is the body: clients read it without an envelope.
  app.get('/api/courses/:courseId', auth, (req, res) => {
    const course = catalog.courseById(req.params.courseId, language(req));
    if (!course) return res.status(404).json({ success: false, message: 'Course not found' });
    res.json(course);
  });

  app.get('/api/courses/:courseId/nodes', auth, (req, res) => {
    if (!catalog.courseById(req.params.courseId, 'en')) {
      return res.status(404).json({ success: false, message: 'Course not found' });
    }
    res.json({ success: true, data: catalog.courseNodes(req.params.courseId, language(req)) });
  });

  app.post('/__admin/catalog', (req, res) => {
    const size = Number((req.body || {}).size) || 0;
    home(state).catalogSize = Math.max(0, Math.min(size, 20000));
    res.json({ success: true, size: home(state).catalogSize });
  });
}

module.exports = { routes, summaryFor, progressOf, setTopicProgress, addTestSession };
