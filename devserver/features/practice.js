'use strict';
// Practice around a topic: question pools with server-side answer checking, the topics behind
// wrong answers, the AI tutor, and the student's bookmarks.
//
// Everything is deterministic by node id, so any topic id has a pool and tests can predict it:
// question ids are nodeId * 100 + n, the correct answer of every question is fixed by the id, and
// the tutor's replies follow the turn number.
//
// Loopback-only switches:
//   POST /__admin/tutor-delay {on, ms?}   every tutor answer waits 10 s (or ms)
//   POST /__admin/tutor-fail {on}         the tutor refuses to start and to answer (HTTP 503)
//   POST /__admin/practice/empty {on}     every topic has no questions
//   POST /__admin/bookmarks {items?}      restores the seed bookmarks, or sets the given list
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { requireUser } = require('../lib/auth');
const { isLoopback } = require('../lib/faults');

const SEED = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'seed', 'practice.json'), 'utf8'));
const TURNS_TO_COMPLETE = 5;
const TUTOR_DELAY_MS = 10000;
const POOL_SIZE = 18;
const TEXT_TYPES = new Set(['numeric', 'fill_blank', 'open_ended']);

// ---- topics --------------------------------------------------------------------------------------

// The course catalogue, when this server has one.
let catalog = null;
try {
  catalog = require('../lib/catalog');
} catch (e) {
  catalog = null;
}

// A topic's record: from the catalogue in the user's language when it knows the topic, else made
// up from the id with the seed table.
function nodeInfo(state, id, lang) {
  const known = catalog && catalog.topicById ? catalog.topicById(id, lang) : null;
  if (known) {
    return { node_id: id, title: known.title ?? null, category: known.category ?? null, grade_level: known.grade_level ?? null };
  }
  const n = SEED.topics.length;
  const t = SEED.topics[(((id - 1) % n) + n) % n]; // node 1 is the first topic of the table
  return { node_id: id, title: t.title, category: t.category, grade_level: t.grade_level };
}

// The node a question of `nodeId` tests: most test the topic itself, some its neighbours (the
// prerequisites a wrong answer points back to).
function testedNode(nodeId, n) {
  const exists = (id) => id > 0 && (!catalog || !catalog.topicById || catalog.topicById(id, 'en'));
  const neighbour = n % 3 === 1 ? nodeId - 1 : n % 5 === 2 ? nodeId + 2 : nodeId;
  return exists(neighbour) ? neighbour : nodeId;
}

// ---- question pools ------------------------------------------------------------------------------

function prng(seed) {
  let s = (seed >>> 0) ^ 0x9e3779b9;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function shuffled(list, rand) {
  const a = list.slice();
  for (let i = a.length - 1; i > 0; i--) {
    const j = Math.floor(rand() * (i + 1));
    [a[i], a[j]] = [a[j], a[i]];
  }
  return a;
}

const int = (rand, lo, hi) => lo + Math.floor(rand() * (hi - lo + 1));

// Options around a correct value: the correct one plus distinct distractors, in a shuffled order.
function options(rand, correct, distractors, explainWrong) {
  const texts = [correct, ...distractors.filter((d, i, all) => d !== correct && all.indexOf(d) === i)];
  return shuffled(texts, rand).map((text) => ({
    text,
    correct: text === correct,
    explanation: text === correct ? null : explainWrong,
  }));
}

// Each template makes one question from the random source: type, text, hint, options or the
// expected text answer, and the explanation the checker returns.
const TEMPLATES = [
  (r) => {
    const a = int(r, 2, 9), x = int(r, 1, 12), b = int(r, 1, 20), c = a * x + b;
    return {
      type: 'multiple_choice',
      text: String.raw`Solve $${a}x + ${b} = ${c}$ for $x$.`,
      hints: String.raw`Subtract ${b} from both sides, then divide by ${a}.`,
      options: options(r, `$x = ${x}$`, [`$x = ${x + 1}$`, `$x = ${c - b}$`, `$x = ${x - 1}$`], 'Check by substituting the value back.'),
      explanation: String.raw`$${a}x = ${c - b}$, so $x = \frac{${c - b}}{${a}} = ${x}$.`,
    };
  },
  (r) => {
    const k = int(r, 2, 6), p = int(r, 1, 4), q = p + int(r, 1, 5);
    const g = gcd(p, q), P = p / g, Q = q / g;
    return {
      type: 'multiple_choice',
      text: String.raw`Which fraction equals $\frac{${p * k}}{${q * k}}$ in lowest terms?`,
      hints: 'Divide the numerator and the denominator by their greatest common divisor.',
      options: options(r, String.raw`$\frac{${P}}{${Q}}$`, [
        String.raw`$\frac{${Q}}{${P}}$`, String.raw`$\frac{${P + 1}}{${Q}}$`, String.raw`$\frac{${P}}{${Q + 1}}$`,
        String.raw`$\frac{${p * k}}{${q}}$`, String.raw`$\frac{${P * 2}}{${Q * 3}}$`,
      ], 'This fraction has a different value.'),
      explanation: String.raw`Both parts divide by ${g * k}.`,
    };
  },
  (r) => {
    const n = int(r, 2, 12);
    return {
      type: 'true_false',
      text: String.raw`True or false: $\sqrt{${n * n}} = ${n}$.`,
      hints: null,
      options: options(r, 'True', ['False'], null).sort((a, b) => (a.text === 'True' ? -1 : 1)),
      explanation: String.raw`$${n}^2 = ${n * n}$.`,
    };
  },
  (r) => {
    const a = int(r, 2, 5), b = int(r, 2, 5);
    return {
      type: 'true_false',
      text: String.raw`True or false: $\frac{1}{${a}} + \frac{1}{${b}} = \frac{2}{${a + b}}$.`,
      hints: 'Bring both fractions to a common denominator first.',
      options: [{ text: 'True', correct: false, explanation: 'Numerators and denominators are not added separately.' },
        { text: 'False', correct: true, explanation: null }],
      explanation: String.raw`$\frac{1}{${a}} + \frac{1}{${b}} = \frac{${a + b}}{${a * b}}$.`,
    };
  },
  (r) => {
    const a = int(r, 2, 9), b = int(r, 2, 9);
    return {
      type: 'numeric',
      text: String.raw`Compute $${a}^2 + ${b}^2$.`,
      hints: String.raw`$${a}^2 = ${a * a}$.`,
      answer: String(a * a + b * b),
      explanation: String.raw`$${a * a} + ${b * b} = ${a * a + b * b}$.`,
    };
  },
  (r) => {
    const n = [1, 3, 5, 7][int(r, 0, 3)];
    return {
      type: 'numeric',
      text: String.raw`Write $\frac{${n}}{8}$ as a decimal number.`,
      hints: String.raw`$\frac{1}{8} = 0.125$.`,
      answer: String(n / 8),
      explanation: String.raw`${n} \times 0.125 = ${n / 8}`,
    };
  },
  (r) => {
    const a = int(r, 2, 6), b = int(r, 2, 6);
    return {
      type: 'fill_blank',
      text: String.raw`Fill in the blank: $x^{${a}} \cdot x^{${b}} = x^{n}$ where $n$ = ___.`,
      hints: 'Powers with the same base multiply by adding their exponents.',
      answer: String(a + b),
      explanation: String.raw`$x^{${a}} \cdot x^{${b}} = x^{${a + b}}$.`,
    };
  },
  () => ({
    type: 'fill_blank',
    text: 'A triangle whose three sides are equal is called ___.',
    hints: null,
    answer: 'equilateral',
    explanation: 'Equal sides: equilateral; two equal sides: isosceles.',
  }),
  () => ({
    type: 'open_ended',
    text: String.raw`Name the theorem that states $a^2 + b^2 = c^2$ for a right triangle, and say what $c$ is.`,
    hints: 'It is named after a Greek mathematician.',
    answer: 'Pythagorean theorem',
    keyword: 'pythagor',
    explanation: String.raw`The Pythagorean theorem; $c$ is the hypotenuse.`,
  }),
  () => ({
    type: 'open_ended',
    text: 'What do we call a whole number greater than 1 whose only divisors are 1 and itself?',
    hints: null,
    answer: 'A prime number',
    keyword: 'prime',
    explanation: String.raw`For example $2, 3, 5, 7, 11$.`,
  }),
  (r) => ({
    type: 'multiple_choice',
    text: String.raw`What is $\sin\left(\frac{\pi}{6}\right)$?`,
    hints: String.raw`Think of the angle $30^{\circ}$.`,
    options: options(r, String.raw`$\frac{1}{2}$`, [String.raw`$\frac{\sqrt{3}}{2}$`, '$1$', '$0$'], 'Recall the unit circle.'),
    explanation: String.raw`$\frac{\pi}{6} = 30^{\circ}$ and $\sin 30^{\circ} = \frac{1}{2}$.`,
  }),
  (r) => {
    const a = int(r, 2, 4), b = int(r, 1, 6), c = a * int(r, 2, 5) - b;
    const bound = (c + b) / a;
    return {
      type: 'multiple_choice',
      text: String.raw`Which value of $x$ satisfies $${a}x - ${b} \leq ${c}$?`,
      hints: String.raw`Isolate $x$: $x \leq \frac{${c + b}}{${a}}$.`,
      options: options(r, `$x = ${bound - 1}$`, [`$x = ${bound + 1}$`, `$x = ${bound + 3}$`, `$x = ${bound + 5}$`],
        'This value makes the left side too large.'),
      explanation: String.raw`$x \leq ${bound}$.`,
    };
  },
  (r) => {
    const n = int(r, 2, 5);
    return {
      type: 'multiple_choice',
      text: String.raw`What is $\frac{d}{dx} x^{${n}}$?`,
      hints: String.raw`$\frac{d}{dx} x^n = n x^{n-1}$.`,
      options: options(r, String.raw`$${n}x^{${n - 1}}$`, [String.raw`$x^{${n - 1}}$`, String.raw`$${n}x^{${n}}$`,
        String.raw`$\frac{x^{${n + 1}}}{${n + 1}}$`, String.raw`$${n - 1}x^{${n}}$`, String.raw`$${n}$`],
      'Apply the power rule.'),
      explanation: String.raw`Power rule: $\frac{d}{dx} x^{${n}} = ${n}x^{${n - 1}}$.`,
    };
  },
  (r) => {
    const n = int(r, 5, 15);
    return {
      type: 'numeric',
      text: String.raw`Evaluate $\sum_{i=1}^{${n}} i$.`,
      hints: String.raw`\(\sum_{i=1}^{n} i = \frac{n(n+1)}{2}\)`,
      answer: String((n * (n + 1)) / 2),
      explanation: String.raw`$\frac{${n} \cdot ${n + 1}}{2} = ${(n * (n + 1)) / 2}$.`,
    };
  },
  (r) => {
    const x = int(r, 3, 12);
    return {
      // No type: shown as multiple choice and answered by option.
      type: null,
      text: String.raw`Solve $x^2 = ${x * x}$ with $x > 0$.`,
      hints: null,
      options: options(r, `$x = ${x}$`, [`$x = ${-x}$`, `$x = ${x * 2}$`, `$x = ${x * x}$`], 'Check the sign and the square.'),
      explanation: String.raw`$\sqrt{${x * x}} = ${x}$.`,
    };
  },
  (r) => {
    const a = int(r, 20, 70), b = int(r, 20, 80);
    return {
      type: 'numeric',
      text: String.raw`Two angles of a triangle measure $${a}^{\circ}$ and $${b}^{\circ}$. How many degrees is the third angle?`,
      hints: String.raw`The angles of a triangle add up to $180^{\circ}$.`,
      answer: String(180 - a - b),
      explanation: String.raw`$180 - ${a} - ${b} = ${180 - a - b}$.`,
    };
  },
  (r) => {
    const p = int(r, 1, 5);
    return {
      type: 'multiple_choice',
      text: String.raw`A fair die is rolled. What is the probability of a number at most ${p}?`,
      hints: 'Count the favourable outcomes among six.',
      options: options(r, String.raw`$\frac{${p}}{6}$`, [String.raw`$\frac{${6 - p}}{6}$`, String.raw`$\frac{1}{${p + 1}}$`,
        String.raw`$\frac{${p + 1}}{6}$`], 'Count the outcomes again.'),
      explanation: String.raw`${p} of the 6 outcomes are favourable.`,
    };
  },
  () => ({
    type: 'fill_blank',
    text: String.raw`In $y = mx + b$, the number $m$ is called the ___ of the line.`,
    hints: 'It measures how steep the line is.',
    answer: 'slope',
    explanation: String.raw`$m = \frac{\Delta y}{\Delta x}$ is the slope.`,
  }),
];

function gcd(a, b) {
  return b === 0 ? a : gcd(b, a % b);
}

// The full pool of a node, with the answers' correctness (never sent to the client as such).
const poolCache = new Map();
function poolFor(nodeId) {
  if (poolCache.has(nodeId)) return poolCache.get(nodeId);
  const rand = prng(nodeId * 7919 + 17);
  const order = shuffled(TEMPLATES.map((_, i) => i), rand).slice(0, POOL_SIZE);
  const pool = order.map((t, i) => {
    const n = i + 1;
    const q = TEMPLATES[t](rand);
    const questionId = nodeId * 100 + n;
    const answers = (q.options || []).map((o, k) => ({
      answer_id: questionId * 10 + k + 1,
      answer_text: o.text,
      correct: o.correct,
      explanation: o.explanation,
    }));
    return { ...q, question_id: questionId, node_id: testedNode(nodeId, n), answers };
  });
  if (poolCache.size > 1000) poolCache.clear();
  poolCache.set(nodeId, pool);
  return pool;
}

function findQuestion(questionId) {
  if (!Number.isSafeInteger(questionId) || questionId <= 0) return null;
  const nodeId = Math.floor(questionId / 100);
  const n = questionId % 100;
  if (n < 1 || n > POOL_SIZE) return null;
  return poolFor(nodeId)[n - 1] || null;
}

function publicQuestion(q) {
  const out = {
    question_id: q.question_id,
    question_text: q.text,
    question_type: q.type,
    difficulty_level: 1 + (q.question_id % 3),
    hints: q.hints,
    answers: q.answers.map((a) => {
      const answer = { answer_id: a.answer_id, answer_text: a.answer_text };
      if (a.explanation) answer.explanation = a.explanation;
      return answer;
    }),
  };
  if (q.type === null) delete out.question_type;
  return out;
}

function correctText(q) {
  if (q.answers.length > 0) return q.answers.find((a) => a.correct).answer_text;
  return q.answer;
}

// Numeric answers compare as numbers ("0.50" is 0.5); other text answers trimmed and without
// regard to case; an open answer counts when it holds its key word.
function checkText(q, text) {
  const given = text.trim();
  if (q.type === 'numeric') {
    const normal = given.replace(',', '.');
    if (!/^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i.test(normal)) return false;
    return Math.abs(Number(normal) - Number(q.answer)) < 1e-9;
  }
  if (q.type === 'open_ended') return given.toLowerCase().includes(q.keyword);
  return given.toLowerCase() === q.answer.toLowerCase();
}

// ---- tutor ---------------------------------------------------------------------------------------

const blockText = (content) =>
  content.map((b) => (b && typeof b.content_html === 'string' ? b.content_html : '')).join(' ')
    .replace(/<[^>]*>/g, ' ').replace(/\s+/g, ' ').trim();

function openingMessage(title, lesson) {
  const first = lesson.split(/(?<=[.!?])\s/)[0] || '';
  const summary = first.length > 0 && first.length <= 160 ? `<br/>The lesson begins: <i>${first}</i>` : '';
  return `Hi! Let's study <b>${title}</b> together.${summary}<br>Here is the key idea we will use:`
    + String.raw` $$\frac{a}{b} + \frac{c}{d} = \frac{ad + bc}{bd}$$`
    + '<br/>Ask me anything, or type **example** for a worked example.';
}

// One reply per turn, cycling through forms that use every formatting path of the client: line
// breaks with and without the slash, bold stars, bold and other tags, and TeX in all four delimiters.
function tutorReply(turn, message) {
  const echo = message.replace(/[<>]/g, '').slice(0, 80);
  const lower = message.toLowerCase();
  if (lower.includes('example')) {
    return String.raw`**Worked example.** Solve \(x^2 - 5x + 6 = 0\).<br>It factors as <b>(x - 2)(x - 3)</b>,`
      + String.raw` so $x = 2$ or $x = 3$.<br/>Check: $2^2 - 5 \cdot 2 + 6 = 0$.`;
  }
  const forms = [
    String.raw`Good question about "${echo}".<br>Start from the definition: \[x = \frac{-b \pm \sqrt{b^2 - 4ac}}{2a}\]`
      + String.raw`<br/>With $a = 1$, $b = -5$ and $c = 6$ the discriminant is $\Delta = 1$.`,
    String.raw`**Key idea:** the sum of the first $n$ numbers is $$\sum_{i=1}^{n} i = \frac{n(n+1)}{2}$$`
      + String.raw`<br>For $n = 10$ that gives <b>55</b>.`,
    String.raw`<p>Almost there.</p>In a right triangle \(\alpha + \beta = 90^{\circ}\), and $\sin\alpha = \cos\beta$.`
      + '<br/><i>Try</i> one more step on your own.',
    String.raw`Let's check your reasoning on "${echo}":<br>1. Write $a_{n} = a_1 + (n - 1)d$.<br>2. Put in $d = 3$.`
      + String.raw`<br/>3. So $a_{10} = a_1 + 27$ and **that** is the answer.`,
    String.raw`Excellent work! <b>You've covered</b> the main ideas.<br>Summary: $a^2 + b^2 = c^2$ and`
      + String.raw` \(\sqrt{16} = 4\); keep practising with $x^{2n}$ and $\frac{1}{2} \leq x \leq 2$.`,
  ];
  return forms[(turn - 1) % forms.length];
}

// ---- routes --------------------------------------------------------------------------------------

function routes(app, state) {
  const auth = requireUser(state);
  const practice = {
    sessions: new Map(),       // practice session uuid -> { userId, nodeId }
    tutorSessions: new Map(),  // tutor session id -> { userId, nodeId, turns }
    tutorDelayMs: 0,
    tutorFail: false,
    empty: false,
    bookmarks: new Map(),      // user id -> list of bookmark objects
  };
  state.practice = practice;
  const bookmarksOf = (userId) => {
    if (!practice.bookmarks.has(userId)) {
      practice.bookmarks.set(userId, userId === 1 ? structuredClone(SEED.bookmarks) : []);
    }
    return practice.bookmarks.get(userId);
  };
  const fail = (res, status, message) => res.status(status).json({ success: false, message });

  // Questions of a topic.
  app.get('/api/nodes/:nodeId/questions', auth, (req, res) => {
    const nodeId = Number(req.params.nodeId);
    if (!Number.isSafeInteger(nodeId) || !/^-?\d+$/.test(req.params.nodeId)) return fail(res, 400, 'Invalid node id');
    const limit = req.query.limit === undefined ? 15 : Number(req.query.limit);
    if (!Number.isInteger(limit) || limit < 1 || limit > 50) return fail(res, 422, 'limit must be an integer from 1 to 50');
    if (practice.empty || nodeId <= 0) {
      return res.json({ success: true, data: { questions: [], session_uuid: null, test_session_id: null } });
    }
    const sessionUuid = crypto.randomUUID();
    practice.sessions.set(sessionUuid, { userId: req.user.user_id, nodeId });
    res.json({
      success: true,
      // Practice reads session_uuid, the assigned test test_session_id: the platform sends both.
      data: { node_id: nodeId, session_uuid: sessionUuid, test_session_id: sessionUuid, questions: poolFor(nodeId).slice(0, limit).map(publicQuestion) },
    });
  });

  // Checking one answer.
  app.post('/api/questions/:questionId/answer', auth, (req, res) => {
    const q = /^\d+$/.test(req.params.questionId) ? findQuestion(Number(req.params.questionId)) : null;
    if (!q) return fail(res, 404, 'Question not found');
    const b = req.body || {};
    if (!Number.isInteger(b.response_time_seconds) || b.response_time_seconds < 0) {
      return fail(res, 422, 'response_time_seconds must be a JSON integer of at least 0');
    }
    for (const key of ['session_uuid', 'test_session_id']) {
      if (b[key] !== null && b[key] !== undefined && typeof b[key] !== 'string') {
        return fail(res, 422, `${key} must be a string or null`);
      }
    }
    let isCorrect;
    let chosen = null;
    if (TEXT_TYPES.has(q.type)) {
      if (typeof b.user_answer_text !== 'string' || b.user_answer_text.trim() === '') {
        return fail(res, 422, 'user_answer_text is required');
      }
      isCorrect = checkText(q, b.user_answer_text);
    } else {
      chosen = q.answers.find((a) => a.answer_id === b.selected_answer_id);
      if (!chosen) return fail(res, 422, 'selected_answer_id must be one of the question\'s answers');
      isCorrect = chosen.correct;
    }
    res.json({
      success: true,
      data: {
        question_id: q.question_id,
        is_correct: isCorrect,
        explanation: (!isCorrect && chosen && chosen.explanation) || q.explanation,
        correct_answer: correctText(q),
      },
    });
  });

  // The topics behind wrong answers, each once, in the order of the questions.
  app.post('/api/assessment/test-weak-nodes', auth, (req, res) => {
    const ids = (req.body || {}).wrong_question_ids;
    if (!Array.isArray(ids) || !ids.every(Number.isSafeInteger)) {
      return fail(res, 422, 'wrong_question_ids must be an array of integers');
    }
    const seen = new Set();
    const weak = [];
    for (const id of ids) {
      const q = findQuestion(id);
      if (!q || seen.has(q.node_id)) continue;
      seen.add(q.node_id);
      weak.push(nodeInfo(state, q.node_id, req.user.language_code));
    }
    res.json({ success: true, data: { weak_nodes: weak, total_wrong: ids.length } });
  });

  // Lesson content for the tutor, only when no other module serves the topic content: the lesson
  // module owns that address and its answer wins when both are loaded.
  const servesContent = () => app._router.stack.some((layer) => layer.route && layer.route.methods.get
    && layer.regexp.test('/api/nodes/1/content'));
  if (!servesContent()) {
    app.get('/api/nodes/:nodeId/content', auth, (req, res) => {
      const nodeId = Number(req.params.nodeId);
      if (!Number.isSafeInteger(nodeId)) return fail(res, 400, 'Invalid node id');
      const node = nodeInfo(state, nodeId, req.user.language_code);
      res.json({
        success: true,
        data: {
          node: { ...node, difficulty_level: 1 + (nodeId % 3) },
          content: [
            { content_type: 'explanation', content_html: String.raw`<p>${node.title}: the key facts, with $\frac{a}{b}$ notation.</p>` },
            { content_type: 'examples', content_html: String.raw`<p>Example: $\frac{1}{2} + \frac{1}{3} = \frac{5}{6}$.</p>` },
          ],
        },
      });
    });
  }

  const tutorGate = (req, res, next) => {
    const go = () => (practice.tutorFail ? fail(res, 503, 'The AI tutor is unavailable right now') : next());
    if (practice.tutorDelayMs > 0) setTimeout(go, practice.tutorDelayMs);
    else go();
  };

  app.post('/api/ai/start-session', auth, tutorGate, (req, res) => {
    const b = req.body || {};
    if (!Number.isSafeInteger(b.node_id)) return fail(res, 422, 'node_id must be a JSON integer');
    if (!Array.isArray(b.lesson_content)) return fail(res, 422, 'lesson_content must be an array of content blocks');
    const sessionId = `tutor-${crypto.randomUUID()}`;
    practice.tutorSessions.set(sessionId, { userId: req.user.user_id, nodeId: b.node_id, turns: 0 });
    const title = nodeInfo(state, b.node_id, req.user.language_code).title || 'this topic';
    res.json({
      success: true,
      data: { session_id: sessionId, node_id: b.node_id, ai_message: openingMessage(title, blockText(b.lesson_content)) },
    });
  });

  app.post('/api/ai/send-message', auth, tutorGate, (req, res) => {
    const b = req.body || {};
    const session = typeof b.session_id === 'string' ? practice.tutorSessions.get(b.session_id) : undefined;
    if (!session || session.userId !== req.user.user_id) return fail(res, 404, 'Session not found');
    if (typeof b.user_message !== 'string' || b.user_message.trim() === '') {
      return fail(res, 422, 'user_message must be a non-empty string');
    }
    session.turns += 1;
    res.json({
      success: true,
      data: {
        ai_message: tutorReply(session.turns, b.user_message),
        should_complete: session.turns >= TURNS_TO_COMPLETE,
        turn: session.turns,
      },
    });
  });

  app.get('/api/bookmarks', auth, (req, res) => {
    res.json({ success: true, data: bookmarksOf(req.user.user_id) });
  });

  app.delete('/api/bookmarks/:bookmarkId', auth, (req, res) => {
    const list = bookmarksOf(req.user.user_id);
    const id = Number(req.params.bookmarkId);
    const at = list.findIndex((b) => b.bookmark_id === id);
    if (!/^\d+$/.test(req.params.bookmarkId) || at < 0) return fail(res, 404, 'Bookmark not found');
    list.splice(at, 1);
    res.json({ success: true, message: 'Bookmark removed' });
  });

  // Loopback-only switches.
  const admin = (route, handler) => app.post(route, (req, res) => {
    if (!isLoopback(req)) return res.status(403).end();
    handler(req.body || {});
    res.json({ success: true });
  });
  admin('/__admin/tutor-delay', (b) => {
    practice.tutorDelayMs = b.on === false ? 0 : Number.isInteger(b.ms) ? b.ms : TUTOR_DELAY_MS;
  });
  admin('/__admin/tutor-fail', (b) => { practice.tutorFail = b.on !== false; });
  admin('/__admin/practice/empty', (b) => { practice.empty = b.on !== false; });
  admin('/__admin/bookmarks', (b) => {
    practice.bookmarks.clear();
    if (Array.isArray(b.items)) practice.bookmarks.set(1, b.items);
  });
}

module.exports = { routes, poolFor, findQuestion, checkText, tutorReply };
