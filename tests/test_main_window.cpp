// The main window as the constructor leaves it: tabs, headers, column lookups, menus, and
// the configuration files read on the way.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "app/translation.h"
#include "support/app_folder.h"
#include "ui_mwtrap.h"

#include <QAction>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Reads each column's header item from column 0 upward, so a comparison against a literal list
// checks the titles, their order and the column count together.
QStringList headers(const QTableWidget* table)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->horizontalHeaderItem(column)->text();
    return texts;
}

// Tab texts by index, so the order of the tabs is part of what gets compared.
QStringList tabTitles(const QTabWidget* tabs)
{
    QStringList titles;
    for (int index = 0; index < tabs->count(); ++index)
        titles << tabs->tabText(index);
    return titles;
}

// The configuration files the setup creates; cleanupTestCase removes them after the whole run.
const QStringList writtenFiles = {"setting.txt", "alerts.txt", "custom.txt", "socketmap.txt",
                                  "controlports.txt"};

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startState();
    void englishTexts();
    void columnLookup_data();
    void columnLookup();
    void filesReadAtStart();
    void russianTexts();

private:
    // Passed as SNMP_PERSISTENT_DIR in initTestCase; as a member it lives for the whole run and is
    // removed with the test object.
    QTemporaryDir snmpDir;
    // Built once in initTestCase and shared by every test function, so a test that changes the
    // window (russianTexts) must put it back for the ones that follow.
    mwTrap* window = nullptr;
};

void TestMainWindow::initTestCase()
{
    // Sends the SNMP library's persistent files into the temporary folder for this run.
    qputenv("SNMP_PERSISTENT_DIR", snmpDir.path().toLocal8Bit());
    // LC_ALL and LC_MESSAGES go, and LANG becomes C, so the window starts in English as
    // englishTexts expects; russianTexts switches LANG to Russian and back.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "C.UTF-8");
    // The trap port and two settings; filesReadAtStart expects port_trap "11172", pollperiod 45
    // and resolving_name true from this file.
    appfolder::writeSettings(11172, {"pollperiod=45", "resolving_name=Yes"});
    // Only the yellow error limit is given; filesReadAtStart expects limit_pu_red to come out as
    // 80 without any line for it.
    appfolder::writeFile(QStringLiteral("alerts.txt"), {"limit_pe_red=0.5"});
    // A name and a command split by "==", with a non-ASCII name; filesReadAtStart expects exactly
    // one command named "Пинг".
    appfolder::writeFile(QStringLiteral("custom.txt"), {QStringLiteral("Пинг==ping %IP%")});
    // One socket position; filesReadAtStart checks that one entry was read, with x 10.
    appfolder::writeFile(QStringLiteral("socketmap.txt"), {"A1,0,10,20"});
    appfolder::writeFile(QStringLiteral("controlports.txt"), {});
    // Kept in scope while the constructor runs, so a message box it opens is closed rather than
    // blocking the test.
    auto boxes = appfolder::closeModalBoxes();
    // The constructor reads the files written above; filesReadAtStart checks the values it left.
    window = new mwTrap;
}

void TestMainWindow::cleanupTestCase()
{
    delete window;
    appfolder::removeFiles(writtenFiles);
}

void TestMainWindow::startState()
{
    // Index 1, the tab whose widget is named "tmon", is the one selected at start.
    QCOMPARE(window->ui->tabTrap->currentIndex(), 1);
    QCOMPARE(window->ui->tabTrap->currentWidget()->objectName(), QStringLiteral("tmon"));
    QVERIFY(window->ui->twOID->isHidden());
    QCOMPARE(window->statPeriod, QStringLiteral("-1h"));
    QStringList menus;
    // Top-level menu titles in menu-bar order.
    for (const QAction* action : window->menuBar()->actions())
        menus << action->text();
    QCOMPARE(menus, (QStringList{"View", "Setting"}));
}

void TestMainWindow::englishTexts()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Kestrix"));
    QCOMPARE(tabTitles(window->ui->tabTrap), (QStringList{"Trap", "Monitor", "Messages"}));
    QCOMPARE(headers(window->ui->twTrap),
             (QStringList{"Source", "Trap", "Time", "Port", "Socket", "MAC", "IP", "DNS"}));
    QCOMPARE(headers(window->ui->twOID), (QStringList{"OID", "Value"}));
    QCOMPARE(headers(window->ui->twMon),
             (QStringList{"Unit", "Port", "VLAN", "Load %", "Error %", "Broadcast %", "Socket",
                          "MAC", "IP", "DNS", "MCastIn", "BCastIn", "UCastIn", "ErrorIn",
                          "MCastOut", "BCastOut", "UCastOut", "ErrorOut", "OctetIn", "OctetOut",
                          "Speed"}));
    QCOMPARE(headers(window->ui->twMes),
             (QStringList{"Time", "Message", "Socket", "MAC", "IP", "DNS"}));
}

void TestMainWindow::columnLookup_data()
{
    // trapTable picks the lookup: tidx on the trap table's titles, or midx on the monitor table's.
    QTest::addColumn<bool>("trapTable");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("column");

    QTest::newRow("trap: first") << true << "Source" << 0;
    QTest::newRow("trap: last") << true << "DNS" << 7;
    QTest::newRow("trap: Port") << true << "Port" << 3;
    // "Unit" is a monitor title with no trap column, so the trap lookup gives -1.
    QTest::newRow("trap: a monitor title") << true << "Unit" << -1;
    QTest::newRow("monitor: Port") << false << "Port" << 1;
    QTest::newRow("monitor: Load %") << false << "Load %" << 3;
    QTest::newRow("monitor: last") << false << "Speed" << 20;
    // Titles must match exactly: a different case, a trailing space or an empty title all give -1.
    QTest::newRow("monitor: case matters") << false << "load %" << -1;
    QTest::newRow("monitor: no trimming") << false << "MAC " << -1;
    QTest::newRow("monitor: empty") << false << "" << -1;
}

void TestMainWindow::columnLookup()
{
    QFETCH(bool, trapTable);
    QFETCH(QString, title);
    QFETCH(int, column);
    QCOMPARE(trapTable ? window->tidx(title) : window->midx(title), column);
}

// The constructor ran the readers in the executable's folder.
void TestMainWindow::filesReadAtStart()
{
    QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
    // The globals the readers filled are read under dataLock.
    QMutexLocker locker(&dataLock);
    QCOMPARE(port_trap, QStringLiteral("11172"));
    QCOMPARE(pollperiod, 45);
    QVERIFY(resolving_name);
    QCOMPARE(limit_pe_red, 0.5);
    // No line in alerts.txt sets this limit, so 80 is the value left when the file is silent.
    QCOMPARE(limit_pu_red, 80);
    // Neither value comes from the files written here; both are what the constructor leaves.
    QCOMPARE(oidSpeed, QStringLiteral("1.3.6.1.2.1.2.2.1.5"));
    QCOMPARE(paramCount, 17);
    QCOMPARE(customCommands.size(), 1);
    QCOMPARE(customCommands[0]->name, QStringLiteral("Пинг"));
    QCOMPARE(socketPositions.size(), 1);
    QCOMPARE(socketPositions[0]->x, 10);
}

// With the catalogue installed the form's texts read in Russian, and the lookups find the
// Russian titles only.
void TestMainWindow::russianTexts()
{
    // LANG is set before installTranslation, which is expected to pick the Russian catalogue from
    // it.
    qputenv("LANG", "ru_RU.UTF-8");
    QTranslator translator;
    installTranslation(&translator);
    // retranslateUi applies the installed catalogue's texts to the form that already exists.
    window->ui->retranslateUi(window);

    // Every value is captured before the window is restored, because a failing QCOMPARE returns at
    // once and would leave the window in Russian.
    const QStringList tabs = tabTitles(window->ui->tabTrap);
    const int loadRussian = window->midx(QStringLiteral("Нагрузка %"));
    const int loadEnglish = window->midx(QStringLiteral("Load %"));
    // "VLAN" and "MAC" keep the same title in Russian, so midx still finds them at 2 and 7.
    const int vlan = window->midx(QStringLiteral("VLAN"));
    const int sourceRussian = window->tidx(QStringLiteral("Источник"));
    const int sourceEnglish = window->tidx(QStringLiteral("Source"));
    const int mac = window->midx(QStringLiteral("MAC"));

    // Restores English texts and LANG before any comparison can return early.
    QCoreApplication::removeTranslator(&translator);
    window->ui->retranslateUi(window);
    qputenv("LANG", "C.UTF-8");

    QCOMPARE(tabs, (QStringList{"Ловушка", "Монитор", "Сообщения"}));
    QCOMPARE(loadRussian, 3);
    QCOMPARE(loadEnglish, -1);
    QCOMPARE(vlan, 2);
    QCOMPARE(sourceRussian, 0);
    QCOMPARE(sourceEnglish, -1);
    QCOMPARE(mac, 7);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
