// TeX-to-Unicode rewriting, as screens with questions, answer options and tutor replies run it on
// every redraw. Budgets: at most 80 us per text (median over a corpus of 200 question and answer
// texts), and a text without any delimiter at most 3x a plain scan of it for "$" and "\".
//
//   build/bench/math_text_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "core/text/math_unicode.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <time.h>

namespace {

// A small fixed generator, so the corpus is the same on every machine and library version.
class Lcg {
public:
    int below(int n) { return int((m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL) >> 33) % n; }

private:
    std::uint64_t m_state = 0x5eed;
};

// Sentences in the styles the server sends: question stems, answer options, hints, explanations and
// tutor replies, in the interface languages, with inline and display TeX, prices, and plain prose.
// "%1".."%3" are small numbers filled in per text.
const QStringList &sentences()
{
    static const QStringList list = {
        QStringLiteral("Solve for $x$: $%1x^2 - %2x + %3 = 0$."),
        QStringLiteral("Simplify \\(\\frac{%1x^{%2}}{%3x^{2}}\\) and state any restriction on $x$."),
        QStringLiteral("The area of a circle of radius $r = %1$ cm is $A = \\pi r^2$; give $A$ to two decimals."),
        QStringLiteral("Evaluate $$\\int_0^{%1} x^{%2}\\,dx$$ and compare it with $\\frac{%1^{3}}{3}$."),
        QStringLiteral("Which of the following equals $\\sqrt[3]{%1}$?"),
        QStringLiteral("Find $\\lim_{x \\to \\infty} \\dfrac{%1x + 1}{x - %2}$."),
        QStringLiteral("If $\\sin\\theta = \\frac{%1}{%2}$ and $0 < \\theta < \\frac{\\pi}{2}$, find $\\cos\\theta$."),
        QStringLiteral("Let $f(x) = e^{%1x+1}$. Then $f'(x) = %1e^{%1x+1}$, which is never zero."),
        QStringLiteral("Great question! Notice the difference of squares: \\[x^2 - %3 = \\left(x - "
                       "\\sqrt{%3}\\right)\\left(x + \\sqrt{%3}\\right)\\]"),
        QStringLiteral("So the roots are $x_1 = %1$ and $x_2 = -%1$, and their product is $x_1 \\cdot x_2 = -%3$."),
        QStringLiteral("A shop sells pens for $%1 each and notebooks for $%2 each. How much do %3 pens cost?"),
        QStringLiteral("The set $A = \\{1, 2, %1\\}$ satisfies $A \\subseteq B$ when $\\forall x \\in A$: $x \\in B$."),
        QStringLiteral("Compute $\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2}$ for $n = %1$."),
        QStringLiteral("Remember: $a^{m} \\cdot a^{n} = a^{m+n}$ and $(a^{m})^{n} = a^{mn}$ for all $a \\neq 0$."),
        QStringLiteral(
            "The angle $\\angle ABC = %1^\\circ$, so $\\triangle ABC$ is acute when every angle is below $90^\\circ$."),
        QStringLiteral("Use the quadratic formula \\(x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}\\) with $a = %1$, $b = "
                       "%2$, $c = %3$."),
        QStringLiteral("Read the passage carefully and choose the best answer."),
        QStringLiteral("Explain your reasoning in one or two sentences; partial answers get partial credit."),
        QStringLiteral("Correct! You applied the rule step by step and kept track of the signs."),
        QStringLiteral(
            "Not quite. Check the second step again: the sign changes when you divide by a negative number."),
        QStringLiteral(u"Решите уравнение $%1x + %2 = %3$ и проверьте ответ подстановкой."),
        QStringLiteral(u"Теңдемени чечиңиз: $x^2 = %3$, мында $x > 0$."),
        QStringLiteral(u"معادله $x^{2} = %3$ را حل کنید و $\\alpha + \\beta$ را بیابید."),
        QStringLiteral(u"مساوات $%1x - %2 = 0$ کو حل کریں۔"),
        QStringLiteral("The vectors satisfy $\\vec{u} \\perp \\vec{v}$, hence $\\vec{u} \\cdot \\vec{v} = 0$ and $|u + "
                       "v|^2 = |u|^2 + |v|^2$."),
        QStringLiteral("For $x \\geq %1$ the function $g(x) = \\log_{2}(x - %1)$ is defined; its inverse is $g^{-1}(y) "
                       "= 2^y + %1$."),
    };
    return list;
}

std::vector<QString> makeCorpus()
{
    Lcg rng;
    std::vector<QString> corpus;
    corpus.reserve(200);
    while (corpus.size() < 200) {
        QString text;
        // Options and hints are one sentence; questions and explanations two to four; tutor replies up to six.
        const int count = 1 + rng.below(corpus.size() % 5 == 0 ? 6 : 3);
        for (int s = 0; s < count; ++s) {
            if (s)
                text += rng.below(4) == 0 ? QStringLiteral("\n\n") : QStringLiteral(" ");
            QString sentence = sentences()[rng.below(int(sentences().size()))];
            sentence.replace(QStringLiteral("%1"), QString::number(2 + rng.below(9)));
            sentence.replace(QStringLiteral("%2"), QString::number(1 + rng.below(12)));
            sentence.replace(QStringLiteral("%3"), QString::number(4 + rng.below(60)));
            text += sentence;
        }
        corpus.push_back(text);
    }
    return corpus;
}

const std::vector<QString> &corpus()
{
    static const std::vector<QString> texts = makeCorpus();
    return texts;
}

// CPU time of this thread in microseconds: the machines these run on are shared, and wall time
// would count other processes' slices against a text.
double threadMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// Per-text time: each text is rewritten a number of times and its mean CPU time recorded; the
// median, 90th percentile and maximum over the texts are reported in microseconds.
void BM_CorpusPerText(benchmark::State &state)
{
    constexpr int kRepeats = 40;
    std::vector<double> micros;
    for (auto _ : state) {
        micros.clear();
        for (const QString &text : corpus()) {
            const double start = threadMicros();
            for (int r = 0; r < kRepeats; ++r)
                benchmark::DoNotOptimize(renderMathToUnicode(text));
            micros.push_back((threadMicros() - start) / kRepeats);
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    state.counters["max_us"] = micros.back();
    qsizetype units = 0;
    for (const QString &text : corpus())
        units += text.size();
    state.counters["mean_len"] = double(units) / double(corpus().size());
}
BENCHMARK(BM_CorpusPerText)->Unit(benchmark::kMillisecond);

// The whole corpus once per iteration: the time divided by 200 is the mean per text.
void BM_Corpus(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QString &text : corpus())
            benchmark::DoNotOptimize(renderMathToUnicode(text));
    }
    state.SetItemsProcessed(state.iterations() * qint64(corpus().size()));
}
BENCHMARK(BM_Corpus)->Unit(benchmark::kMicrosecond);

// Prose without "$" or "\", as most answer options and messages are, of the given length.
QString proseWithoutDelimiters(int length)
{
    const QString sentence = QStringLiteral("Choose the statement that best describes the graph of the function, "
                                            "then explain in one sentence why the other options do not fit. ");
    QString text;
    while (text.size() < length)
        text += sentence;
    text.truncate(length);
    return text;
}

bool plainScan(const QString &text)
{
    const auto *begin = reinterpret_cast<const char16_t *>(text.utf16());
    return std::find_if(begin, begin + text.size(), [](char16_t c) { return c == u'$' || c == u'\\'; })
        != begin + text.size();
}

void BM_NoDelimiterRender(benchmark::State &state)
{
    const QString text = proseWithoutDelimiters(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(renderMathToUnicode(text));
}
BENCHMARK(BM_NoDelimiterRender)->Arg(120)->Arg(2000);

// The baseline the no-delimiter budget is measured against.
void BM_NoDelimiterPlainScan(benchmark::State &state)
{
    const QString text = proseWithoutDelimiters(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(plainScan(text));
    }
}
BENCHMARK(BM_NoDelimiterPlainScan)->Arg(120)->Arg(2000);

// Inputs that make a backtracking engine rescan from every candidate position. The reported
// complexity must stay linear.
QString adversarial(int kind, int n)
{
    switch (kind) {
    case 0:
        return QStringLiteral("$") + QStringLiteral("\\sqrt[").repeated(n) + QStringLiteral("$");
    case 1:
        return QStringLiteral("\\(").repeated(n) + QStringLiteral("x");
    case 2:
        return QStringLiteral("$$") + QStringLiteral("\\frac{").repeated(n) + QStringLiteral("$$");
    case 3:
        return QStringLiteral("$").repeated(n) + QStringLiteral("\n");
    default:
        return QStringLiteral("\\[") + QStringLiteral("\\frac a ^{_{").repeated(n) + QStringLiteral("\\]");
    }
}

void BM_Adversarial(benchmark::State &state)
{
    const QString text = adversarial(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(renderMathToUnicode(text));
    state.SetComplexityN(state.range(1));
}
BENCHMARK(BM_Adversarial)->ArgsProduct({{0}, {1 << 10, 1 << 12, 1 << 14}})->Complexity();
BENCHMARK(BM_Adversarial)->ArgsProduct({{1}, {1 << 10, 1 << 12, 1 << 14}})->Complexity();
BENCHMARK(BM_Adversarial)->ArgsProduct({{2}, {1 << 10, 1 << 12, 1 << 14}})->Complexity();
BENCHMARK(BM_Adversarial)->ArgsProduct({{3}, {1 << 10, 1 << 12, 1 << 14}})->Complexity();
BENCHMARK(BM_Adversarial)->ArgsProduct({{4}, {1 << 10, 1 << 12, 1 << 14}})->Complexity();

} // namespace

BENCHMARK_MAIN();
