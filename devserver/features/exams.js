'use strict';
// Course exams: exams per course, attempts started by the student, the stored answers of an
// attempt, submission, and grading that moves an attempt from "submitted" to "grading" to "graded"
// a few seconds after the submission, with per-question AI feedback and model answers.
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { requireUser } = require('../lib/auth');
const faults = require('../lib/faults');

const seed = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'seed', 'exams.json'), 'utf8'));
const DEFAULT_GRADING_MS = 6000;

function createExamState() {
  const now = Date.now();
  const attempts = new Map();
  for (const a of seed.attempts) {
    const startedAt = now - a.started_minutes_ago * 60000;
    attempts.set(a.attempt_uuid, {
      attempt_uuid: a.attempt_uuid, user_id: a.user_id, exam_id: a.exam_id,
      started_at: new Date(startedAt).toISOString(),
      // Seeded attempts keep their state; only submissions made while the server runs progress.
      submitted_at: a.status === 'in_progress' ? null : startedAt + 20 * 60000,
      pinned_status: a.status === 'in_progress' ? null : a.status,
      answers: a.answers.map((x) => ({ ...x })),
    });
  }
  return { attempts, gradingMs: DEFAULT_GRADING_MS };
}

const examById = (id) => seed.exams.find((e) => e.exam_id === id);
const courseName = (exam) => seed.courses[String(exam.course_id)] || `Course ${exam.course_id}`;

function statusOf(ex, attempt) {
  if (attempt.pinned_status) return attempt.pinned_status;
  if (attempt.submitted_at === null) return 'in_progress';
  const age = Date.now() - attempt.submitted_at;
  if (age < ex.gradingMs / 3) return 'submitted';
  if (age < ex.gradingMs) return 'grading';
  return 'graded';
}

function publicQuestion(q) {
  const out = { question_id: q.question_id, question_type: q.question_type, question_text: q.question_text };
  if (q.question_type === 'custom_template') out.answers = q.answers.map((f) => ({ field_id: f.field_id }));
  else if (q.answers) out.answers = q.answers.map((o) => ({ answer_id: o.answer_id, answer_text: o.answer_text }));
  else out.answers = [];
  return out;
}

// Deterministic stand-in for the AI grader.
function gradeQuestion(q, answers) {
  const mine = answers.filter((a) => a.question_id === q.question_id);
  if (q.question_type === 'multiple_choice' || q.question_type === 'true_false') {
    const right = q.answers.find((o) => o.correct);
    const chosen = mine.find((a) => a.selected_answer_id !== null && a.selected_answer_id !== undefined);
    const ok = !!chosen && Number(chosen.selected_answer_id) === right.answer_id;
    return { is_correct: ok, score: ok ? 1 : 0, model_answer: right.answer_text,
      ai_feedback: ok ? 'Correct choice.' : chosen ? `Not quite: the answer is ${right.answer_text}.` : 'No option was chosen.' };
  }
  if (q.question_type === 'custom_template') {
    let right = 0;
    for (const f of q.answers) {
      const given = mine.find((a) => String(a.field_id) === f.field_id);
      if (given && String(given.answer_text || '').trim() === f.expected) right++;
    }
    const ok = right === q.answers.length;
    return { is_correct: ok, score: Math.round((right / q.answers.length) * 100) / 100,
      model_answer: q.answers.map((f) => `${f.field_id} = ${f.expected}`).join(', '),
      ai_feedback: ok ? 'Every field is right.' : `${right} of ${q.answers.length} fields are right. Check your working.` };
  }
  const textGiven = mine.map((a) => String(a.answer_text || '')).join(' ').toLowerCase();
  const hits = (q.keywords || []).filter((k) => textGiven.includes(k)).length;
  const ok = hits >= 2;
  return { is_correct: ok, score: Math.min(1, hits / 2), model_answer: q.model_answer || '',
    ai_feedback: textGiven.trim() === '' ? 'No answer was given.'
      : ok ? 'Clear explanation that names the key steps.' : 'The idea is partly there; name the key steps of the argument.' };
}

function gradeAttempt(attempt) {
  const exam = examById(attempt.exam_id);
  const feedback = exam.questions.map((q) => gradeQuestion(q, attempt.answers));
  const correct = feedback.filter((f) => f.is_correct).length;
  const total = exam.questions.length;
  const score = total ? Math.round((correct / total) * 1000) / 10 : 0;
  return { feedback, correct, total, score, passed: score >= exam.passing_score };
}

function attemptSummary(ex, attempt) {
  const exam = examById(attempt.exam_id);
  const status = statusOf(ex, attempt);
  const out = { attempt_uuid: attempt.attempt_uuid, exam_id: exam.exam_id, exam_title: exam.title,
    course_name: courseName(exam), status, started_at: attempt.started_at,
    time_limit_seconds: exam.time_limit_seconds, total_questions: exam.questions.length };
  if (status === 'graded') {
    const g = gradeAttempt(attempt);
    Object.assign(out, { score_percent: g.score, passed: g.passed ? 1 : 0, correct_count: g.correct });
  }
  return out;
}

function routes(app, state) {
  const ex = createExamState();
  state.exams = ex;
  const auth = requireUser(state);

  const mine = (req, res) => {
    const a = ex.attempts.get(req.params.uuid);
    if (!a || a.user_id !== req.user.user_id) {
      res.status(404).json({ success: false, message: 'Attempt not found' });
      return null;
    }
    return a;
  };

  app.get('/api/exams/by-course/:courseId', auth, (req, res) => {
    const courseId = Number(req.params.courseId);
    const data = seed.exams.filter((e) => e.course_id === courseId).map((e) => ({
      exam_id: e.exam_id, title: e.title, course_id: e.course_id,
      total_questions: e.questions.length, total_minutes: Math.ceil(e.time_limit_seconds / 60),
      passing_score: e.passing_score,
      my_attempts: [...ex.attempts.values()].filter((a) => a.exam_id === e.exam_id && a.user_id === req.user.user_id).length,
    }));
    res.json({ success: true, data });
  });

  app.get('/api/exams/my-attempts', auth, (req, res) => {
    const list = [...ex.attempts.values()].filter((a) => a.user_id === req.user.user_id)
      .sort((a, b) => b.started_at.localeCompare(a.started_at))
      .map((a) => attemptSummary(ex, a));
    res.json({ success: true, data: list });
  });

  app.post('/api/exams/:examId/start', auth, (req, res) => {
    const exam = examById(Number(req.params.examId));
    if (!exam) return res.status(404).json({ success: false, message: 'Exam not found' });
    const uuid = crypto.randomUUID();
    ex.attempts.set(uuid, { attempt_uuid: uuid, user_id: req.user.user_id, exam_id: exam.exam_id,
      started_at: new Date().toISOString(), submitted_at: null, pinned_status: null, answers: [] });
    res.status(201).json({ success: true, data: { attempt_uuid: uuid, started_at: ex.attempts.get(uuid).started_at } });
  });

  app.get('/api/exams/attempt/:uuid', auth, (req, res) => {
    const a = mine(req, res);
    if (!a) return;
    const exam = examById(a.exam_id);
    res.json({ success: true, data: {
      attempt: attemptSummary(ex, a),
      questions: exam.questions.map(publicQuestion),
      answers: a.answers,
    } });
  });

  app.post('/api/exams/attempt/:uuid/submit', auth, (req, res) => {
    const a = mine(req, res);
    if (!a) return;
    if (statusOf(ex, a) !== 'in_progress') {
      return res.status(409).json({ success: false, message: 'This attempt was already submitted' });
    }
    const b = req.body || {};
    if (!Array.isArray(b.answers)) return res.status(422).json({ success: false, message: 'answers must be a list' });
    a.answers = b.answers.filter((x) => x && typeof x === 'object').map((x) => ({
      question_id: x.question_id, field_id: x.field_id ?? null, answer_text: x.answer_text ?? null,
      selected_answer_id: x.selected_answer_id ?? null }));
    a.time_spent_seconds = b.time_spent_seconds ?? null;
    a.submitted_at = Date.now();
    a.submissions = (a.submissions || 0) + 1;
    res.json({ success: true, message: 'Submitted', data: { attempt_uuid: a.attempt_uuid, status: 'submitted' } });
  });

  app.get('/api/exams/attempt/:uuid/results', auth, (req, res) => {
    const a = mine(req, res);
    if (!a) return;
    const exam = examById(a.exam_id);
    const attempt = attemptSummary(ex, a);
    const g = gradeAttempt(a);
    const items = attempt.status === 'graded' ? exam.questions.map((q, i) => ({
      question: { question_id: q.question_id, question_text: q.question_text, question_type: q.question_type },
      student_answers: a.answers.filter((x) => x.question_id === q.question_id).map((x) => ({ answer_text: x.answer_text })),
      feedback: g.feedback[i],
    })) : [];
    res.json({ success: true, data: { attempt, items } });
  });

  // Loopback-only switches for tests: the grading delay, and an attempt with the submissions it got.
  app.post('/__admin/exams/grading', (req, res) => {
    if (!faults.isLoopback(req)) return res.status(403).end();
    ex.gradingMs = Math.max(0, Number((req.body || {}).ms) || 0);
    res.json({ success: true, gradingMs: ex.gradingMs });
  });
  app.get('/__admin/exams/attempt/:uuid', (req, res) => {
    if (!faults.isLoopback(req)) return res.status(403).end();
    const a = ex.attempts.get(req.params.uuid);
    if (!a) return res.status(404).json({ success: false });
    const { submissions, ...attempt } = a;
    res.json({ success: true, submissions: submissions || 0, attempt: { ...attempt, status: statusOf(ex, a) } });
  });
}

module.exports = { routes };
