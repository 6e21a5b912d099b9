// The program's own start (as app/main.cpp runs it) on the sample folder polled every 2 s, for
// bench/gui_freeze_input.sh: SETs that wait 6 s for an address where nothing answers (what
// "Clear FDB" sends), with the operator's input queued during each as a window system queues
// it, 0.5 s and 3 s into the SET: a key typed into the search field, a click on the messages
// tab and one back on the monitor tab, and the second time a click on a column header (a
// sort). Counted for each
// SET: the passes of the monitor thread that ended inside it, the actions begun inside it and
// after it, and how long its outcome stayed on the status bar before another text took its
// place.
// Usage: gui_freeze_input_probe [SETs]   (default 5)
#include "app/communic.h"
#include "app/globals.h"
#include "app/mwtrap.h"
#include "monitor/port_control.h"
#include "program_application.h"
#include "support/queued_input.h"
#include "ui_mwtrap.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntil(const std::function<bool()>& ready, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!ready()) {
        if (waited.elapsed() > ms)
            return false;
        pause(5);
    }
    return true;
}

struct Try {
    qint64 setMs = 0;
    int passesInside = 0;
    int actionsInside = 0;
    int actionsAfter = 0;
    qint64 outcomeMs = -1;  // the outcome on the status bar until another text; -1: still there
};

}  // namespace

int main(int argc, char* argv[])
{
    ProgramApplication application(argc, argv);
    const int sets = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    mwTrap window;
    window.show();

    std::vector<Try> tries;
    bool inSet = false;
    bool arranging = false;  // the probe's own tab changes
    QStringList seen;
    auto action = [&](const char* what) {
        return [&, what] {
            if (tries.empty() || arranging)
                return;
            ++(inSet ? tries.back().actionsInside : tries.back().actionsAfter);
            seen << QLatin1String(what);
        };
    };
    QObject::connect(window.ui->tabTrap, &QTabWidget::currentChanged, action("tab"));
    QObject::connect(window.ui->twMon->horizontalHeader(), &QHeaderView::sectionClicked, action("sort"));
    QObject::connect(window.searchEdit, &QLineEdit::textEdited, action("key"));
    QObject::connect(communic, &Communic::sendEnableMenu, &window, [&] {
        if (inSet)
            ++tries.back().passesInside;
    });
    // When the outcome showed and when another text replaced it.
    QElapsedTimer clock;
    clock.start();
    qint64 outcomeShownAt = -1;
    qint64 outcomeGoneAt = -1;
    QObject::connect(window.statusBar(), &QStatusBar::messageChanged, [&](const QString& text) {
        const bool outcome = text.contains(QLatin1String("Installation"));
        if (outcome && outcomeShownAt < 0)
            outcomeShownAt = clock.elapsed();
        else if (!outcome && outcomeShownAt >= 0 && outcomeGoneAt < 0)
            outcomeGoneAt = clock.elapsed();
    });

    // The sort comes last: its own event processing, while the table's header is disabled,
    // would take a click meant for the header after it.
    auto queueInput = [&window](bool sort) {
        QTabBar* tabs = window.ui->tabTrap->tabBar();
        QHeaderView* header = window.ui->twMon->horizontalHeader();
        queuedinput::click(window.searchEdit, window.searchEdit->rect().center());
        queuedinput::key(&window, Qt::Key_X, QStringLiteral("x"));
        queuedinput::click(tabs, tabs->tabRect(2).center());
        queuedinput::click(tabs, tabs->tabRect(1).center());
        const QPoint firstColumn(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
        if (sort)
            queuedinput::click(header->viewport(), firstColumn);
    };
    constexpr int actionsQueued = 7;  // a key and two tab changes twice, and a sort

    int failed = 0;
    QTimer::singleShot(0, [&] {
        if (!waitUntil([] { return monIdle.load(); }, 120000)) {
            std::fprintf(stderr, "the second pass did not end within 120 s\n");
            failed = 1;
            application.quit();
            return;
        }
        for (int n = 0; n < sets; ++n) {
            arranging = true;
            window.ui->tabTrap->setCurrentIndex(0);
            window.ui->tabTrap->setCurrentIndex(1);
            arranging = false;
            seen.clear();
            window.activateWindow();
            window.searchEdit->setFocus();
            waitUntil([&] { return monIdle.load() && window.searchEdit->hasFocus(); }, 20000);
            tries.push_back({});
            QTimer::singleShot(500, [&] { queueInput(false); });
            QTimer::singleShot(3000, [&] { queueInput(true); });
            outcomeShownAt = outcomeGoneAt = -1;
            const qint64 start = clock.elapsed();
            inSet = true;
            setsnmmovalue(QStringLiteral("127.0.0.9"), QStringLiteral("1.3.6.1.2.1.2.2.1.7.1"), 'i',
                          QStringLiteral("2"));
            inSet = false;
            Try& done = tries.back();
            done.setMs = clock.elapsed() - start;
            waitUntil([&] { return outcomeGoneAt >= 0; }, 10000);
            if (outcomeGoneAt >= 0 && outcomeShownAt >= 0)
                done.outcomeMs = outcomeGoneAt - outcomeShownAt;
            waitUntil([&] { return done.actionsInside + done.actionsAfter >= actionsQueued; }, 5000);
            std::fprintf(stderr, "SET %d: %lld ms, %d passes ended in it; actions begun in it %d, after it %d (%s); "
                                 "outcome shown %lld ms\n",
                         n + 1, done.setMs, done.passesInside, done.actionsInside, done.actionsAfter,
                         qPrintable(seen.join(QLatin1Char(' '))), done.outcomeMs);
        }
        int inside = 0, after = 0, withPass = 0;
        std::vector<qint64> outcome;
        for (const Try& t : tries) {
            inside += t.actionsInside;
            after += t.actionsAfter;
            withPass += t.passesInside > 0;
            outcome.push_back(t.outcomeMs);
        }
        std::sort(outcome.begin(), outcome.end());
        std::printf("SETs %d (a pass ended inside %d); actions queued %d: begun inside a SET %d, after it %d; "
                    "outcome on the status bar: median %lld ms, shortest %lld ms\n",
                    sets, withPass, sets * actionsQueued, inside, after, outcome[outcome.size() / 2], outcome.front());
        std::fflush(stdout);
        application.quit();
    });
    const int code = application.exec();
    return failed ? 1 : code;
}
