// While the GUI thread waits for a SET: the operator's input, queued as a window system queues
// it, begins nothing, however the slots that run meanwhile process events (a pass of the
// monitor thread ends inside every SET here), and is served once the SET has ended, in the
// order it came. The window shows the busy cursor meanwhile, whatever the SET comes to. The
// SET's outcome then stays on the status bar while the monitor thread goes on polling.
#include "app/communic.h"
#include "app/globals.h"
#include "app/mwtrap.h"
#include "monitor/port_control.h"
#include "platform/ping.h"
#include "support/app_folder.h"
#include "support/queued_input.h"
#include "support/sim_switch.h"
#include "ui_mwtrap.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Nothing answers there: a SET waits the library's 6 s.
const QString silentAddress = QStringLiteral("127.0.0.9");
const QString adminStatus1 = QStringLiteral("1.3.6.1.2.1.2.2.1.7.1");

}  // namespace

class TestSetInput : public QObject {
    Q_OBJECT

    QTemporaryDir snmpDir;
    std::unique_ptr<SimSwitch> answering, refusing, local;
    std::unique_ptr<SimSwitch> slowAnswering, slowRefusing;  // not monitored: a SET waits 0.6 s there
    mwTrap* window = nullptr;

    // A click on tab `index` of the main window's tabs.
    void queueTabClick(int index)
    {
        QTabBar* tabs = window->ui->tabTrap->tabBar();
        queuedinput::click(tabs, tabs->tabRect(index).center());
    }

    // A SET's three outcomes, to the switch that takes it, to the one that refuses it and to
    // no switch: the device and what the status bar shows then.
    static void outcomeRows(const QString& taking, const QString& refusing)
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("shown");
        QTest::newRow("completed") << taking << "Installation completed";
        QTest::newRow("refused") << refusing << "Installation not completed";
        QTest::newRow("timed out") << silentAddress << "Installation !STAT_TIMEOUT; Installation not completed";
    }

private slots:
    void initTestCase()
    {
        qputenv("SNMP_PERSISTENT_DIR", snmpDir.path().toLocal8Bit());
        setPinger([](const QString&) {});
        answering = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.2"), QStringList{"public"},
                                                QStringList{"private"},
                                                QJsonDocument::fromJson(R"({"ports": {"1": {}, "2": {}}})").object());
        refusing = std::make_unique<SimSwitch>(
            QStringLiteral("127.0.0.3"), QStringList{"public"}, QStringList{"private"},
            QJsonDocument::fromJson(R"({"ports": {"1": {}}, "writable": false})").object());
        // The monitor thread's dummy request is answered at once: its passes end every second or so.
        local = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.1"), QStringList{"z"}, QStringList{});
        slowAnswering = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.4"), QStringList{"public"},
                                                    QStringList{"private"});
        slowRefusing = std::make_unique<SimSwitch>(QStringLiteral("127.0.0.5"), QStringList{"public"},
                                                   QStringList{"private"});
        for (SimSwitch* sim :
             {answering.get(), refusing.get(), local.get(), slowAnswering.get(), slowRefusing.get()})
            QVERIFY2(sim->start(), qPrintable(sim->output()));
        // Slow only once started: their start waits for a first answer.
        for (SimSwitch* sim : {slowAnswering.get(), slowRefusing.get()}) {
            QJsonObject fixture = QJsonDocument::fromJson(R"({"ports": {"1": {}}, "delay": 0.6})").object();
            fixture.insert(QStringLiteral("writable"), sim == slowAnswering.get());
            QVERIFY(sim->setFixture(fixture));
        }
        appfolder::writeSettings(11184, {QStringLiteral("community_read=public"),
                                         QStringLiteral("community_write=private"), QStringLiteral("pollperiod=1")});
        appfolder::writeFile(QStringLiteral("controlports.txt"),
                             {QStringLiteral("127.0.0.2,1,A1"), QStringLiteral("127.0.0.2,2,A2"),
                              QStringLiteral("127.0.0.3,1,B1")});
        window = new mwTrap;
        QTRY_VERIFY_WITH_TIMEOUT(monIdle, 30000);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanupTestCase()
    {
        delete window;
        setPinger(nullptr);
        appfolder::removeFiles({QStringLiteral("setting.txt"), QStringLiteral("controlports.txt")});
    }

    // Two keys typed into the search field and three tab clicks, queued 0.3 s and 3 s into a
    // SET that waits 6 s, while passes end and their slot processes events.
    void inputWaitsForTheSet()
    {
        window->ui->tabTrap->setCurrentIndex(0);
        window->ui->tabTrap->setCurrentIndex(1);  // the monitor page, with its search field
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->searchEdit->clear();
        window->searchEdit->setFocus();
        QTRY_VERIFY(window->searchEdit->hasFocus());

        QStringList actions;
        QStringList inside;
        bool inSet = false;
        int passesEnded = 0;
        QObject receiver;
        auto note = [&](const QString& action) {
            actions << action;
            if (inSet)
                inside << action;
        };
        connect(window->ui->tabTrap, &QTabWidget::currentChanged, &receiver,
                [&](int index) { note(QStringLiteral("tab %1").arg(index)); });
        connect(window->searchEdit, &QLineEdit::textEdited, &receiver,
                [&](const QString& text) { note(QStringLiteral("text ") + text); });
        // Queued after the window's own enableMenu, so it runs once that has.
        connect(communic, &Communic::sendEnableMenu, &receiver, [&] { passesEnded += inSet; });
        QTimer::singleShot(300, &receiver, [&] {
            queuedinput::key(window, Qt::Key_A, QStringLiteral("a"));
            queuedinput::key(window, Qt::Key_B, QStringLiteral("b"));
            queueTabClick(2);
            queueTabClick(0);
        });
        QTimer::singleShot(3000, &receiver, [&] { queueTabClick(1); });

        QElapsedTimer took;
        took.start();
        inSet = true;
        setsnmmovalue(silentAddress, adminStatus1, 'i', QStringLiteral("2"));
        inSet = false;
        const qint64 setMs = took.elapsed();

        qInfo("the SET waited %lld ms; %d passes ended in it", setMs, passesEnded);
        QVERIFY2(setMs >= 5000, qPrintable(QString::number(setMs)));
        QVERIFY(passesEnded > 0);
        QVERIFY2(inside.isEmpty(), qPrintable(inside.join(QStringLiteral(", "))));
        const QStringList served{"text a", "text ab", "tab 2", "tab 0", "tab 1"};
        QTRY_COMPARE_WITH_TIMEOUT(actions, served, 5000);
        QCOMPARE(window->searchEdit->text(), QStringLiteral("ab"));
    }

    void busyCursor_data() { outcomeRows(slowAnswering->address(), slowRefusing->address()); }

    // The busy cursor, looked at every 0.1 s inside the SET's wait (0.6 s where the switch
    // answers), shows all the time and is gone once the SET has ended.
    void busyCursor()
    {
        QFETCH(QString, device);
        QFETCH(QString, shown);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QVector<int> seen;  // the override cursor's shape at each look; -1: none
        bool inSet = false;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            if (inSet)
                seen << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : -1);
        });
        look.start(100);
        inSet = true;
        setsnmmovalue(device, adminStatus1, 'i', QStringLiteral("1"));
        inSet = false;
        look.stop();
        QCOMPARE(window->statusBar()->currentMessage(), shown);
        QVERIFY2(seen.size() >= 3, qPrintable(QString::number(seen.size())));
        QCOMPARE(seen, QVector<int>(seen.size(), Qt::WaitCursor));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void outcomeStays_data() { outcomeRows(answering->address(), refusing->address()); }

    // The outcome stays 5 s, then the monitor thread's latest text takes its place.
    void outcomeStays()
    {
        QFETCH(QString, device);
        QFETCH(QString, shown);
        QStatusBar* bar = window->statusBar();
        setsnmmovalue(device, adminStatus1, 'i', QStringLiteral("1"));
        QElapsedTimer since;
        since.start();
        QVector<qint64> changes;
        int progress = 0;  // the monitor thread's texts, queued to this thread
        QObject receiver;
        connect(bar, &QStatusBar::messageChanged, &receiver, [&](const QString& text) {
            if (text != shown)
                changes << since.elapsed();
        });
        connect(communic, &Communic::sendStatus, &receiver, [&progress] { ++progress; });
        QCOMPARE(bar->currentMessage(), shown);

        QTest::qWait(3000);
        QCOMPARE(bar->currentMessage(), shown);
        QVERIFY(progress > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), 5000);
        qInfo("shown for %lld ms; %d texts of the monitor thread meanwhile", changes.first(), progress);
        QVERIFY2(changes.first() >= 4900, qPrintable(QString::number(changes.first())));
    }
};

QTEST_MAIN(TestSetInput)
#include "test_set_input.moc"
