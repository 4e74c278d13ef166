#include "features/planner/widgets/weak_topics_review.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/services/api_service.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/widgets/bottom_sheet.h"
#include "core/widgets/card.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"
#include "features/exams/providers/exam_data.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

// A compact form of the shared review sheet: asks the server for the topics behind the wrong
// answers and lists up to eight of them; each opens its lesson over the calling screen.
QCoro::Task<void> reviewWeakTopics(QWidget *context, QList<qint64> wrongQuestionIds)
{
    if (wrongQuestionIds.isEmpty() || !context)
        co_return;
    QPointer<QWidget> caller(context);
    vjson::Array nodes;
    try {
        vjson::Array ids;
        for (qint64 id : wrongQuestionIds)
            ids.emplace_back(id);
        vjson::Object body;
        body["wrong_question_ids"] = std::move(ids);
        const vjson::Value answer = co_await apiService().post(AppConfig::weakNodesTestUrl(), vjson::Value(std::move(body)));
        nodes = exam_data::arrayAt(exam_data::dataOf(answer), "weak_nodes", true);
    } catch (const std::exception &) {
        co_return; // every failure is silent
    }
    if (nodes.empty() || !caller)
        co_return;

    const AppLocalizations &texts = AppLocalizations::current();
    auto *sheet = new BottomSheet(caller);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(8);
    auto *bulb = new IconLabel(QStringLiteral("lightbulb_outline"), 40);
    bulb->setColor(QColor::fromRgba(0xFFFFA000));
    column->addWidget(bulb, 0, Qt::AlignHCenter);
    auto *title = new StyledLabel(&TextStyles::titleLarge, texts.get(u"weak_nodes_title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *description = new StyledLabel(&TextStyles::bodyMedium, texts.get(u"weak_nodes_description"));
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    column->addWidget(description);
    auto chosen = std::make_shared<std::optional<qint64>>();
    int shown = 0;
    for (const vjson::Value &v : nodes) {
        if (shown == 8)
            break;
        if (!v.is_object())
            continue;
        ++shown;
        const vjson::Object &node = v.get_object();
        const std::optional<qint64> nodeId = exam_data::integer(node, "node_id");
        const vjson::Value *titleValue = vjson::find(node, "title");
        QStringList parts;
        if (const QString category = exam_data::text(node, "category"); !category.isEmpty())
            parts.append(category);
        if (const vjson::Value *grade = vjson::find(node, "grade_level"))
            parts.append(texts.get(u"grade_text") + u' ' + vjson::textForm(*grade));
        auto *card = new Card;
        card->setBackground(QColor::fromRgba(0xFFFFF8E1));
        card->setOuterMargins(QMargins(0, 0, 0, 0));
        auto *row = new QHBoxLayout(card);
        auto *labels = new QVBoxLayout;
        const QString name = titleValue ? vjson::textForm(*titleValue) : texts.get(u"topic");
        auto *nameLabel = new StyledLabel(&TextStyles::titleSmall, name);
        nameLabel->setColorOverride(QColor::fromRgba(0xFF212121));
        labels->addWidget(nameLabel);
        if (!parts.isEmpty()) {
            auto *sub = new StyledLabel(&TextStyles::bodySmall, parts.join(QStringLiteral(" • ")));
            sub->setColorOverride(QColor::fromRgba(0xFF616161));
            labels->addWidget(sub);
        }
        row->addLayout(labels, 1);
        row->addWidget(new IconLabel(QStringLiteral("arrow_forward"), 20));
        card->setAccessibleName(name);
        card->setClickable(nodeId.has_value());
        if (nodeId)
            QObject::connect(card, &Card::clicked, sheet, [sheet, nodeId, chosen] {
                if (!sheet->isFinished())
                    *chosen = nodeId;
                sheet->done(1);
            });
        column->addWidget(card);
    }
    auto *close = new TextButton(texts.get(u"close"));
    QObject::connect(close, &QAbstractButton::clicked, sheet, [sheet] { sheet->done(0); });
    column->addWidget(close, 0, Qt::AlignHCenter);
    sheet->setContent(content);
    sheet->open();
    co_await sheet->result();
    if (*chosen && caller)
        if (Router *router = provider<Router>())
            startDetached(router->push(routes::topic(**chosen)), router, QStringLiteral("Opening a topic"));
}
