// The program's own start (as app/main.cpp runs it) with the responsiveness of its main
// window measured, for bench/gui_lag.sh:
//   tick        a 10 ms timer, re-armed at each tick: how late each tick is handled;
//   tab change  every 500 ms a click on the next tab of the main tab widget, posted as the
//               mouse would, timed from the moment it was due to the first turn of the event
//               loop after the new page has been painted.
// Each line read from standard input names the period the samples that follow belong to
// (those before the first line are the start-up and are not counted). At the end of input,
// or after SECONDS, prints one row per period (p50 / p95 / max in ms) and ends.
// Usage: gui_lag_probe SECONDS [log]
#include "app/mwtrap.h"
#include "program_application.h"
#include "ui_mwtrap.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

struct Period {
    QByteArray name;
    std::vector<double> ticks, tabs;
};

QByteArray quantiles(std::vector<double> samples)
{
    if (samples.empty())
        return "-";
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return QByteArray::number(samples[n / 2], 'f', 1) + " / "
           + QByteArray::number(samples[std::min(n - 1, n * 95 / 100)], 'f', 1) + " / "
           + QByteArray::number(samples.back(), 'f', 1);
}

// Posts clicks on the tabs in turn and notes when the page a click chose has been painted.
class TabClicker : public QObject {
public:
    TabClicker(QTabWidget* tabs, QElapsedTimer& clock, std::function<void(double)> done)
        : tabs(tabs), clock(clock), done(std::move(done))
    {
        qApp->installEventFilter(this);
    }

    void click(qint64 dueNs)
    {
        if (page)  // the previous click has not been painted yet
            return;
        due = dueNs;
        const int index = (tabs->currentIndex() + 1) % tabs->count();
        page = tabs->widget(index);
        QTabBar* bar = tabs->tabBar();
        const QPoint at = bar->tabRect(index).center();
        QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonPress, at, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(bar, new QMouseEvent(QEvent::MouseButtonRelease, at, Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && page && watched->isWidgetType()
            && (watched == page || page->isAncestorOf(static_cast<QWidget*>(watched)))) {
            page = nullptr;
            // Once the whole repaint is over, not from inside it.
            QTimer::singleShot(0, this, [this] { done((clock.nsecsElapsed() - due) / 1e6); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTabWidget* tabs;
    QElapsedTimer& clock;
    std::function<void(double)> done;
    QWidget* page = nullptr;
    qint64 due = 0;
};

}  // namespace

int main(int argc, char* argv[])
{
    ProgramApplication application(argc, argv);
    const int seconds = application.arguments().value(1).toInt();
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: %s SECONDS [log]\n", argv[0]);
        return 2;
    }
    mwTrap window;

    std::vector<Period> periods;
    QElapsedTimer clock;
    clock.start();
    auto record = [&](std::vector<double> Period::*samples, double ms) {
        if (!periods.empty())
            (periods.back().*samples).push_back(ms);
    };

    qint64 tickDue = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        record(&Period::ticks, (clock.nsecsElapsed() - tickDue) / 1e6);
        tickDue = clock.nsecsElapsed() + 10000000;
        tick.start(10);
    });

    TabClicker clicker(window.ui->tabTrap, clock, [&](double ms) { record(&Period::tabs, ms); });
    qint64 clickDue = 0;
    QTimer click;
    click.setTimerType(Qt::PreciseTimer);
    click.setSingleShot(true);
    QObject::connect(&click, &QTimer::timeout, [&] {
        clicker.click(clickDue);
        clickDue = clock.nsecsElapsed() + 500000000;
        click.start(500);
    });

    auto finish = [&] {
        std::printf("%-8s %7s %26s %7s %26s\n", "period", "ticks", "tick late p50/p95/max ms", "tabs",
                    "tab change p50/p95/max ms");
        for (const Period& period : periods)
            std::printf("%-8s %7zu %26s %7zu %26s\n", period.name.constData(), period.ticks.size(),
                        quantiles(period.ticks).constData(), period.tabs.size(),
                        quantiles(period.tabs).constData());
        std::fflush(stdout);
        application.quit();
    };
    QByteArray input;
    QSocketNotifier control(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&control, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            control.setEnabled(false);
            finish();
            return;
        }
        input.append(buffer, int(got));
        for (int end; (end = input.indexOf('\n')) >= 0; input.remove(0, end + 1))
            periods.push_back({input.left(end).trimmed(), {}, {}});
    });
    QTimer::singleShot(seconds * 1000, finish);

    window.show();
    tickDue = clock.nsecsElapsed() + 10000000;
    tick.start(10);
    clickDue = clock.nsecsElapsed() + 500000000;
    click.start(500);
    return application.exec();
}
