#pragma once
// What the benchmarks measure with: resident memory, this thread's CPU time, percentiles, and the
// conversation screen (a title above a bottom-anchored painted list) that the list benchmarks fill.
#include "core/theme/app_theme.h"
#include "core/widgets/list/painted_list_view.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include <malloc.h>
#include <time.h>

namespace bench {

// This process's resident memory, after handing freed heap back to the system.
inline double residentMiB()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// This thread's CPU time: on a shared machine wall time also counts waiting for a core.
inline double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// A conversation screen, shown and painted once empty. The title has the text engine and the Inter
// faces loaded, as every screen of the running client has by the time a list opens.
struct ConversationScreen {
    ConversationScreen(PaintedRowDelegate *delegate, QAbstractItemModel *model)
    {
        auto *layout = new QVBoxLayout(&widget);
        auto *title = new QLabel(QStringLiteral("Conversation"), &widget);
        title->setFont(AppTheme::current().text.titleLarge.font());
        view = new PaintedListView(&widget);
        layout->addWidget(title);
        layout->addWidget(view, 1);
        view->setRowDelegate(delegate);
        view->setBottomAnchored(true);
        view->setModel(model);
        widget.resize(760, 780);
        widget.show();
        QApplication::processEvents();
        widget.repaint();
    }
    QWidget widget;
    PaintedListView *view = nullptr;
};

} // namespace bench
