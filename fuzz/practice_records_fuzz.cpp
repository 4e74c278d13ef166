// The practice test's and the tutor's readers on arbitrary input: a question list, a verdict, a
// single question, and an AI answer's text rewriting. None may crash or hang.
//
// The readers live with the screens; they use nothing of the widget library, so their sources are
// compiled into the target directly.
#include "core/models/practice_question.cpp"
#include "core/models/topic_link_text.cpp"
#include "features/tutor/widgets/tutor_text.cpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    try {
        const vjson::Value value = vjson::parse(text);
        try {
            const practice::LoadedTest test = practice::readLoad(value);
            for (const practice::Question &q : test.questions) {
                (void)q.isTextInput();
                (void)practice::answerAddress(q.questionId);
                const practice::AnswerOption *first = q.answers.isEmpty() ? nullptr : &q.answers.first();
                (void)practice::readVerdict(value, first);
            }
        } catch (const vjson::JsonError &) {}
        (void)practice::readQuestion(value);
        (void)practice::readVerdict(value, nullptr);
        (void)topic_link::integerFromValue(&value);
    } catch (const vjson::JsonError &) {}
    (void)tutor_text::formatAiText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    return 0;
}
