// The main window built under the Russian catalogue, as the program starts under ru_RU:
// its menus, tool bars and context menus, and the refusals of the table dialogs.
#include "app/globals.h"
#include "app/mwtrap.h"
#include "platform/host_arp.h"
#include "support/dialog_driver.h"
#include "support/monitor_window.h"
#include "support/popup_menu.h"
#include "ui_mwtrap.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QTranslator>
#include <QWidgetAction>
#include <QtTest>

using namespace dialogdriver;

namespace {

// These Russian texts are shared by the menu, tool bar and context-menu checks, in the order their
// actions appear.
const QStringList viewModes{"Только суффикс", "С названием MIBа", "Полный путь с расшивровкой",
                            "Полный числовой путь"};
const QStringList periods{"не показывать", "за 1 час", "за 2 час", "за 6 час", "за 12 час",
                          "за день", "за неделю", "за месяц", "за год"};
const QStringList messageFilters{"Все сообщения", "Новые сообщения", "Уникальные сообщения",
                                 "Красные сообщения", "Синие сообщения", "Желтые сообщения"};

// A menu's title, then its entries.
QStringList menuTexts(const QMenu* menu)
{
    // The title comes first, so a wrong caption fails the same compare as a wrong entry.
    QStringList texts{menu->title()};
    for (const QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

// A tool bar's title, then its actions; separators and widgets have no text of their own.
QStringList toolBarTexts(const QToolBar* bar)
{
    QStringList texts{bar->windowTitle()};
    for (const QAction* action : bar->actions())
        if (!action->isSeparator() && !qobject_cast<const QWidgetAction*>(action))
            texts << action->text();
    return texts;
}

}  // namespace

// The translator is a member, so it lives from installRussian in initTestCase until removeRussian
// in cleanupTestCase.
class TestRussianWindow : public QObject {
    Q_OBJECT

    QTranslator translator;
    // One window is opened for all slots and closed in cleanupTestCase.
    mwTrap* window = nullptr;

private slots:
    void initTestCase()
    {
        // Host ARP reads give empty bytes while the window is open.
        setHostArpSource([] { return QByteArray(); });
        // The catalogue is installed before the window opens, so its widgets are built with
        // translated texts.
        installRussian(&translator);
        window = monwindow::open(11184);
    }

    void cleanupTestCase()
    {
        // Teardown runs in reverse: the window first, then the catalogue, then the ARP source is
        // reset.
        monwindow::close(window);
        removeRussian(&translator);
        setHostArpSource(nullptr);
    }

    void menusAndToolBars()
    {
        QStringList menuBar;
        for (const QAction* action : window->menuBar()->actions())
            menuBar << action->text();
        // The menu bar shows only two entries, while graphicsMenu and messagesMenu are still
        // checked through the window's members.
        QCOMPARE(menuBar, (QStringList{"Вид", "Настройка"}));

        QCOMPARE(menuTexts(window->viewMenu), QStringList{"Вид"} + viewModes);
        QCOMPARE(menuTexts(window->graphicsMenu), QStringList{"Графики"} + periods);
        QCOMPARE(menuTexts(window->settingMenu),
                 (QStringList{"Настройка", "Общие...", "Оповещения...", "OID...", "Arp...",
                              "Порты...", "Координаты...", "MIB...", "Карты...", "Фильтры...",
                              "Команды пользователя...", "Белый список MAC...",
                              "Черный список MAC...", "Серый список MAC..."}));
        QCOMPARE(menuTexts(window->messagesMenu),
                 QStringList{"Сообщения"} + messageFilters + QStringList{"Очистить"});

        // Each tool bar repeats a menu's entries and adds one action of its own at the end.
        QCOMPARE(toolBarTexts(window->viewToolBar),
                 QStringList{"Вид"} + viewModes + QStringList{"Очистить"});
        QCOMPARE(toolBarTexts(window->graphicsToolBar),
                 QStringList{"Графики"} + periods + QStringList{"Поиск"});
        QCOMPARE(toolBarTexts(window->messagesToolBar),
                 QStringList{"Сообщения"} + messageFilters + QStringList{"Очистить"});
    }

    // The monitor table's menu holds the actions no menu or tool bar offers.
    void contextMenus()
    {
        // A row is added and its first two cells filled, so the context menu has a current device
        // and port.
        monwindow::addRow(window, QStringLiteral("127.0.0.2"), 5);
        QTableWidget* monitor = window->ui->twMon;
        monitor->setItem(0, 0, new QTableWidgetItem(QStringLiteral("127.0.0.2")));
        monitor->setItem(0, 1, new QTableWidgetItem(QStringLiteral("gi5")));
        monitor->setCurrentCell(0, 0);
        // monIdle is a global, set only while the menu is read and cleared right after, so other
        // slots see it false.
        monIdle = true;
        const QStringList monitorMenu = popupmenu::entries(monitor);
        monIdle = false;
        // Rows are cleared before comparing, so a failed compare still leaves the table empty for
        // later slots.
        monwindow::clearRows(window);

        QCOMPARE(monitorMenu,
                 (QStringList{"Показать карту", "Включить порт", "Отключить порт", "Обновить",
                              "Проверить IP по ARP", "Очистить MAC==IP", "Очистить FDB (1)",
                              "Очистить FDB (2)", "Перезапустить", "Команды пользователя",
                              "Копировать"}));
        // The trap and message tables reuse the view modes and message filters, each followed by
        // the clear action.
        QCOMPARE(popupmenu::entries(window->ui->twTrap), viewModes + QStringList{"Очистить"});
        QCOMPARE(popupmenu::entries(window->ui->twMes), messageFilters + QStringList{"Очистить"});
    }

    // Each table dialog refuses a cell that holds its file's separator in its own words.
    void tableRefusals_data()
    {
        // slot names the window slot that opens the dialog; it is called by name through
        // invokeMethod.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");
        // Every refusal message ends with this suffix.
        const QString saved = QStringLiteral(". Ничего не сохранено.");
        // Each typed row puts a separator inside one cell: a space in the ARP host name, "==" in a
        // custom command, and a comma elsewhere.
        QTest::newRow("ARP")
            << "ssarp" << QStringList{"my host", "00-01-02-03-04-05"}
            << "Строка 1, столбец \"Имя хоста\": пробел разделяет поля файла \"arp.txt\"" + saved;
        QTest::newRow("ports")
            << "sspor" << QStringList{"127.0.0.3", "7", "A,1"}
            << "Строка 1, столбец \"Розетка\": \",\" разделяет поля файла \"controlports.txt\"" + saved;
        QTest::newRow("coordinates")
            << "sssoc" << QStringList{"B-2", "1", "1,5", "3"}
            << "Строка 1, столбец \"Координата X\": \",\" разделяет поля файла \"socketmap.txt\"" + saved;
        QTest::newRow("custom commands")
            << "sscmd" << QStringList{"Check", "test a==b"}
            << "Строка 1, столбец \"Команда\": \"==\" разделяет поля файла \"custom.txt\"" + saved;
        QTest::newRow("white list")
            << "sswmac" << QStringList{"00-1a", "room 1, desk 2"}
            << "Строка 1, столбец \"Описание\": \",\" разделяет поля файла \"macwhitelist.txt\"" + saved;
        QTest::newRow("black list")
            << "ssbmac" << QStringList{"00,1a", "x"}
            << "Строка 1, столбец \"MAC\": \",\" разделяет поля файла \"macblacklist.txt\"" + saved;
        QTest::newRow("gray list")
            << "ssgmac" << QStringList{"00-1c", "a,b"}
            << "Строка 1, столбец \"Описание\": \",\" разделяет поля файла \"macgraylist.txt\"" + saved;
    }

    void tableRefusals()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        // The -1 stays until the handler runs, so a dialog that never showed fails the row check.
        int rows = -1;
        bool stayedOpen = false;
        // The handler runs when the modal dialog shows, inside the invokeMethod call below.
        modal::whenShown([&](QDialog* dialog) {
            auto* table = dialog->findChild<QTableWidget*>();
            click(dialog->findChild<QPushButton*>(QStringLiteral("pbadd")));
            rows = table->rowCount();
            // Cells are typed only when the add produced exactly one row, so item(0, column)
            // exists.
            for (int column = 0; column < typed.size() && rows == 1; ++column)
                table->item(0, column)->setText(typed[column]);
            click(saveButton(dialog));
            // This is read before cancelling, because a refused save must leave the dialog open.
            stayedOpen = dialog->isVisible();
            click(cancelButton(dialog));
        });
        // boxesDuring collects the text of every message box shown while the slot runs.
        const QStringList boxes = boxesDuring([&]() {
            QVERIFY(QMetaObject::invokeMethod(window, slot.toLatin1().constData()));
        });
        QCOMPARE(rows, 1);
        // Exactly one box is expected, with the message naming the row, column and file.
        QCOMPARE(boxes, QStringList{message});
        QVERIFY(stayedOpen);
    }
};

QTEST_MAIN(TestRussianWindow)
#include "test_russian_window.moc"
