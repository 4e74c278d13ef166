// Run from devserver/: node seed/lessons.gen.js. Writes seed/lessons.json: the hand-written lessons, keyed by catalogue topic id.
const fs = require('fs');
const R = String.raw;
const jsx = (id, fn, label) => R`<div class="figure"><div id="jxg-${id}" class="jxgbox" style="width:460px;max-width:100%;height:300px"></div>
<p class="figure-caption">${label}</p></div>
<script>document.addEventListener('DOMContentLoaded', function () {
  var board = JXG.JSXGraph.initBoard('jxg-${id}', { boundingbox: [-5, 5, 5, -5], axis: true, showCopyright: false, showNavigation: false });
  var graph = board.create('functiongraph', [function (x) { return ${fn}; }], { strokeColor: '#0f4376', strokeWidth: 2 });
  board.create('glider', [1, 0, graph], { name: 'P' });
});</script>`;
const chart = (id, labels, values, label) => R`<div class="figure" style="max-width:460px"><canvas id="chart-${id}" height="220"></canvas>
<p class="figure-caption">${label}</p></div>
<script>document.addEventListener('DOMContentLoaded', function () {
  new Chart(document.getElementById('chart-${id}'), { type: 'bar', options: { animation: false, plugins: { legend: { display: false } } },
    data: { labels: ${JSON.stringify(labels)}, datasets: [{ data: ${JSON.stringify(values)}, backgroundColor: '#1a5a9e' }] } });
});</script>`;

const lessons = {
  113: {
    explanation: R`<h2>Linear equations</h2>
<p>A linear equation in one unknown has the form \(ax + b = c\) with \(a \neq 0\). Subtract \(b\) from both sides and divide by \(a\):</p>
$$x = \frac{c - b}{a}.$$
<p>For example $3x + 2 = 11$ gives $x = 3$. The graph of \(y = ax + b\) is a straight line with slope \(a\).</p>
` + jsx(113, '0.5 * x + 1', 'The line \\(y = \\tfrac{1}{2}x + 1\\)'),
    examples: R`<div class="alert alert-info"><strong>Example 1.</strong> Solve \(5x - 7 = 13\). Add 7: \(5x = 20\), so \(x = 4\).</div>
<div class="alert alert-info"><strong>Example 2.</strong> Solve $\frac{x}{4} + 1 = 3$: \(\frac{x}{4} = 2\), so \(x = 8\).</div>`,
    common_misconceptions: R`<ul><li>Subtracting \(b\) on one side only: \(3x + 2 = 11 \Rightarrow 3x = 11\) is wrong.</li>
<li>Dividing only one term: \(\frac{6x + 3}{3} = 2x + 3\) is wrong; it is \(2x + 1\).</li></ul>`,
  },
  106: {
    explanation: R`<h2>Fractions</h2>
<p>To add fractions bring them to a common denominator: \(\frac{a}{b} + \frac{c}{d} = \frac{ad + bc}{bd}\).</p>
\[ \frac{1}{2} + \frac{1}{3} = \frac{3}{6} + \frac{2}{6} = \frac{5}{6} \]
<p>The chart shows how many pupils chose each fraction as the largest of $\frac12$, $\frac23$, $\frac34$ and $\frac45$.</p>
` + chart(106, ['1/2', '2/3', '3/4', '4/5'], [3, 5, 8, 14], 'Answers of a class of 30'),
    examples: R`<p>\(\frac{2}{5} + \frac{1}{10} = \frac{4}{10} + \frac{1}{10} = \frac{1}{2}\).</p>`,
  },
  114: {
    explanation: R`<h2>Powers</h2>
<p>For a natural number \(n\), \(a^n\) is the product of \(n\) factors \(a\). The rules \(a^m a^n = a^{m+n}\) and \((a^m)^n = a^{mn}\) follow.</p>
$$a^0 = 1 \quad (a \neq 0), \qquad a^{-n} = \frac{1}{a^n}.$$`,
    examples: R`<p>$2^3 \cdot 2^4 = 2^7 = 128$ and \((3^2)^2 = 81\).</p>`,
    common_misconceptions: R`<p>\(2^3 \cdot 3^2\) is not \(6^5\): the bases differ, so the exponents cannot be added.</p>`,
  },
  134: {
    explanation: R`<h2>Quadratic functions</h2>
<p>The graph of \(y = ax^2 + bx + c\) is a parabola with vertex at \(x = -\frac{b}{2a}\). Its zeros are</p>
$$x_{1,2} = \frac{-b \pm \sqrt{b^2 - 4ac}}{2a}.$$
` + jsx(134, 'x * x - 2 * x - 1', 'The parabola \\(y = x^2 - 2x - 1\\)'),
    common_misconceptions: R`<p>The discriminant is \(b^2 - 4ac\), not \(b^2 + 4ac\); when it is negative there is no real zero.</p>`,
  },
  109: {
    explanation: R`<h2>Percentages</h2><p>\(p\%\) of \(A\) is \(\frac{p}{100} A\). A rise of \(p\%\) multiplies by \(1 + \frac{p}{100}\).</p>
$$A_{\text{new}} = A \left(1 + \frac{p}{100}\right)$$`,
    examples: R`<p>A price of 250 rises by 12%: $250 \cdot 1.12 = 280$.</p>`,
  },
  142: {
    explanation: R`<h2>Mean, median and mode</h2><p>The mean of \(x_1, \dots, x_n\) is</p>
$$\bar{x} = \frac{1}{n}\sum_{i=1}^{n} x_i.$$
<p>The median is the middle value of the sorted data; the mode the most frequent one.</p>
` + chart(142, ['2', '3', '4', '5'], [2, 6, 9, 5], 'Marks of a class: the mode is \\(4\\)'),
    examples: R`<p>For \(2, 3, 3, 7, 10\): mean \(5\), median \(3\), mode \(3\).</p>`,
  },
  128: {
    explanation: R`<h2>The Pythagorean theorem</h2><p>In a right triangle with legs \(a\), \(b\) and hypotenuse \(c\):</p>
\[ a^2 + b^2 = c^2 \]
` + jsx(128, 'Math.sqrt(Math.max(0, 16 - x * x))', 'Points at distance \\(4\\) from the origin'),
    common_misconceptions: R`<p>\(\sqrt{a^2 + b^2} \neq a + b\): for \(a = 3, b = 4\) it is \(5\), not \(7\).</p>`,
  },
  118: {
    explanation: R`<h2>Systems of equations</h2><p>Two lines \(y = k_1x + m_1\) and \(y = k_2x + m_2\) meet where both equations hold.</p>
$$\begin{cases} x + y = 5 \\ x - y = 1 \end{cases} \Rightarrow x = 3,\ y = 2$$`,
    examples: R`<p>Add the equations of $2x + y = 7$ and $x - y = 2$: \(3x = 9\), so \(x = 3\), \(y = 1\).</p>`,
  },
  135: {
    explanation: R`<h2>Inequalities</h2><p>Multiplying both sides of \(a < b\) by a negative number reverses the sign: \(-2a > -2b\).</p>
$$-3x < 6 \iff x > -2$$`,
    common_misconceptions: R`<p>Keeping the sign after dividing by \(-3\): \(-3x < 6 \Rightarrow x < -2\) is wrong.</p>`,
  },
  132: {
    explanation: R`<h2>Functions and their graphs</h2>
<p>` + Array.from({ length: 30 }, (_, i) => R`\(f_{${i + 1}}(x) = ${i + 1}x^2 - ${i % 5}\)`).join(', ') + R`.</p>
$$\lim_{h \to 0} \frac{f(x + h) - f(x)}{h} = f'(x)$$
` + jsx(132, 'Math.sin(x) * 2', 'The graph of \\(y = 2\\sin x\\)'),
    examples: R`<p>For \(f(x) = x^2\), \(f'(x) = 2x\).</p>`,
  },
};
fs.writeFileSync('seed/lessons.json', JSON.stringify({ lessons }, null, 1) + '\n');
