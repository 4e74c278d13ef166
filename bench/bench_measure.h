#pragma once
// What the benchmarks measure with: resident memory, the proportional memory of the program and
// every process it started, this thread's CPU time, percentiles, and the conversation screen (a
// title above a bottom-anchored painted list) that the list benchmarks fill.
#include "core/theme/app_theme.h"
#include "core/widgets/list/painted_list_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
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

// Proportional memory (PSS: each shared page divided among the processes that map it, so the sum
// over processes counts every page once) of a process tree: the program and every process it
// started, their children included (the web engine's zygotes start the render processes).
// On a machine where other programs map the same libraries (Qt, the web engine), PSS charges the
// tree only its share of those pages: less than the same tree pays alone on a student's computer.
// The tree's private memory (USS) and resident size (RSS, shared pages counted in every process)
// bound that figure from below and above.
struct TreeMemory {
    double pssMiB = 0; // the whole tree
    double ussMiB = 0; // pages no other process maps
    double rssMiB = 0; // every resident page of every process, shared ones in each
    double mainPssMiB = 0; // the root process alone
    int processes = 0;
    int unreadable = 0; // processes whose memory could not be read (counted in `processes`, not in PSS)
};

struct ProcessMemory {
    bool ok = false;
    double pss = 0, uss = 0, rss = 0; // MiB
};

inline ProcessMemory processMemory(qint64 pid)
{
    ProcessMemory m;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return m;
    auto mib = [](const QByteArray &line) {
        return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    };
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:")) {
            m.pss = mib(line);
            m.ok = true;
        } else if (line.startsWith("Rss:")) {
            m.rss = mib(line);
        } else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:")) {
            m.uss += mib(line);
        }
    }
    return m;
}

// Processes a benchmark starts that the program would not (the dev server): left out of the tree
// with everything they started.
inline std::vector<qint64> &notOfTheProgram()
{
    static std::vector<qint64> pids;
    return pids;
}

// As seen from outside: the program's heap is not trimmed first (the program itself never trims).
inline TreeMemory treeMemory(qint64 root = QCoreApplication::applicationPid())
{
    // Parent of every process, from /proc/<pid>/stat (the field after the parenthesised name).
    std::vector<std::pair<qint64, qint64>> parents;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] != "Z" && fields[0] != "X")
            parents.emplace_back(pid, fields[1].toLongLong());
    }
    std::vector<qint64> tree{root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (const auto &[pid, parent] : parents)
            if (parent == tree[i]
                && std::find(notOfTheProgram().begin(), notOfTheProgram().end(), pid) == notOfTheProgram().end())
                tree.push_back(pid);
    TreeMemory m;
    for (qint64 pid : tree) {
        const ProcessMemory p = processMemory(pid);
        ++m.processes;
        if (!p.ok)
            ++m.unreadable;
        m.pssMiB += p.pss;
        m.ussMiB += p.uss;
        m.rssMiB += p.rss;
        if (pid == root)
            m.mainPssMiB = p.pss;
    }
    return m;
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
