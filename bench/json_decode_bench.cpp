// Decoding a conversation answer of about 1 MB through the client's answer handling (charset,
// envelope, JSON). `--write-payload FILE` writes the same payload for the comparison with node.
#include "core/services/api_service.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <random>

namespace {

// Appends whole messages by plain concatenation until the target is reached, so the result
// overshoots by up to one message plus the closing brackets.
QByteArray conversationPayload(std::size_t targetBytes)
{
    // A fixed seed and plain modulo give the same bytes in each run, so timings and the written
    // file stay comparable.
    std::mt19937 rng(42);
    // Words go into the body unescaped, so a new one must already be valid inside a JSON string.
    // The mix covers multi-byte UTF-8.
    const char *words[]
        = {"the", "derivative", "of",           "x^2",     "is",       "2x", "so",    "при",       "x = 3", "we",
           "get", "answer",     "\\frac{1}{2}", "teacher", "homework", "😊",  "توضیح", "напомните", "why",   "and"};
    const char *names[] = {"Aigerim Sadykova", "Farida Karimova", "Nurlan Sadykov", "Support"};
    QByteArray out
        = R"({"success":true,"conversation":{"conversation_id":12,"title":"Algebra 8B","kind":"direct"},"messages":[)";
    for (int id = 1; std::size_t(out.size()) < targetBytes; ++id) {
        if (id > 1)
            out += ',';
        QByteArray body;
        const int n = 8 + int(rng() % 40);
        for (int w = 0; w < n; ++w) {
            if (w)
                body += ' ';
            body += words[rng() % std::size(words)];
        }
        const int sender = int(rng() % 4);
        // The modulos keep the timestamp's digits fixed: day 1 to 9 after a literal 0, minute 10
        // to 59. For id 50 that gives day 6, minute 10, is_read true and score 50.5.
        out += R"({"message_id":)" + QByteArray::number(id) + R"(,"conversation_id":12,"sender_id":)"
            + QByteArray::number(sender + 1) + R"(,"sender_name":")" + names[sender] + R"(","body":")" + body
            + R"(","created_at":"2026-12-0)" + QByteArray::number(1 + id % 9) + R"(T10:)"
            + QByteArray::number(10 + id % 50) + R"(:00Z","is_read":)" + (id % 3 ? "true" : "false") + R"(,"score":)"
            + QByteArray::number(id % 100) + ".5" + R"(,"attachments":[]})";
    }
    out += "]}";
    return out;
}

const QByteArray &payload()
{
    // Built on the first call and then shared by the benchmark and the file writer.
    static const QByteArray p = conversationPayload(1 << 20);
    return p;
}

void BM_DecodeConversation(benchmark::State &state)
{
    // Fetched before the loop so that generating the payload is not timed.
    const QByteArray &body = payload();
    for (auto _ : state) {
        vjson::Value v = api_detail::handleResponse(200, "application/json; charset=utf-8", body);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}
BENCHMARK(BM_DecodeConversation)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The bound guarantees that a file name follows the flag.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--write-payload") == 0) {
            QFile f(QString::fromLocal8Bit(argv[i + 1]));
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            f.write(payload());
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
