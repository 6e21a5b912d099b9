/*
 * Builds and tears down the main window. The constructor moves the working directory to the
 * program's folder, runs the settings slots, sets the logging switches from the command line and
 * measures the font. It then connects the communicator's signals to the window's slots and starts
 * the monitor thread before creating the settings dialogs. The destructor stops and joins that
 * thread first, then frees the shared lists under dataLock. Header lookups find a table column by
 * its title text.
 */
#include "app/mwtrap.h"

#include "app/communic.h"
#include "app/globals.h"
#include "app/logs.h"
#include "config/list_files.h"
#include "dialogs/alerts_dialog.h"
#include "dialogs/arp_table_dialog.h"
#include "dialogs/black_mac_dialog.h"
#include "dialogs/coord_dialog.h"
#include "dialogs/ctrl_port_dialog.h"
#include "dialogs/custom_dialog.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/general_dialog.h"
#include "dialogs/gray_mac_dialog.h"
#include "dialogs/load_map_dialog.h"
#include "dialogs/mib_dialog.h"
#include "dialogs/oid_dialog.h"
#include "dialogs/white_mac_dialog.h"
#include "monitor/item_delegate.h"
#include "poll/thread_mon.h"
#include "trap/trap_listener.h"
#include "ui_mwtrap.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>

mwTrap* mainWindow = nullptr;

namespace {

// The "debug" and "log" switches, as whole words in any case, after the program path.
void readSwitches(const QStringList& arguments)
{
    // Skips the program path; each matching word sets its switch and other words are ignored, so
    // repeated words do no harm.
    for (const QString& argument : arguments.mid(1)) {
        if (argument.compare(QLatin1String("debug"), Qt::CaseInsensitive) == 0)
            debugLogOn = true;
        if (argument.compare(QLatin1String("log"), Qt::CaseInsensitive) == 0)
            eventLogOn = true;
    }
}

int headerIndex(QTableWidget* table, const QString& title)
{
    // Compares exact, case-sensitive titles and gives the logical index of the first match,
    // wherever that section was dragged; a column without a header item is passed over.
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->horizontalHeaderItem(column);
        if (item && item->text() == title)
            return column;
    }
    return -1;
}

}  // namespace

mwTrap::mwTrap(QWidget* parent) : QMainWindow(parent), ui(new Ui::mwTrap)
{
    mainWindow = this;
    // From here on, relative file names resolve in the program's own folder, the debug and event
    // logs and the stat folder among them.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    // paramCount below reads oidIdVLAN, so it is computed after these settings slots have run.
    on_setting();
    on_alert();
    on_set_oid();

    // The switches start cleared here; only readSwitches below can turn logging on.
    debugLogOn = false;
    eventLogOn = false;
    pollRequest = false;
    messagesBusy = false;
    // The largest value a 32-bit unsigned counter holds, 2^32 − 1.
    counterWrap = 4294967295LL;
    // One more parameter per port when oidIdVLAN is anything but "none": 17 instead of 16.
    paramCount = oidIdVLAN != QLatin1String("none") ? 17 : 16;
    idxOper = 0, idxAdmin = 1, idxMcastIn = 2, idxBcastIn = 3, idxMcastOut = 4, idxBcastOut = 5,
    idxSpeed = 6, idxOctetIn = 7, idxUcastIn = 8, idxErrorIn = 9, idxOctetOut = 10,
    idxUcastOut = 11, idxErrorOut = 12, idxNUcastIn = 13, idxNUcastOut = 14;

    readSwitches(QCoreApplication::arguments());
    QDir().mkdir(QStringLiteral("stat"));
    // Written only with the "debug" switch, now that readSwitches has run.
    debugLog(QStringLiteral("begin mwTrap"));

    ui->setupUi(this);

    const QFontMetrics metrics(font());
    // The mean of a wide glyph and a narrow one: with 'W' 11 px and ':' 3 px wide, avgCharWidth is
    // 7 and cellMargin 14.
    avgCharWidth = (metrics.horizontalAdvance(QLatin1Char('W'))
                    + metrics.horizontalAdvance(QLatin1Char(':')))
                   / 2;
    cellMargin = 2 * avgCharWidth;
    lineHeight = metrics.height() + 4;
    // Read after setupUi, so it is the table's own default row height.
    defaultRowHeight = ui->twMon->verticalHeader()->defaultSectionSize();

    passIntervalMs = 0;
    lastPassEndMs = 0;
    scalePercent = 100;
    scalePackets = 1000;
    scaleOctets = 10000;

    // The communicator exists before initTrap and before the connects below that name it.
    communic = new Communic;
    initTrap();
    on_action_arp_triggered();

    read_white_mac();
    read_black_mac();
    read_gray_mac();
    on_action_mib_triggered();
    on_action_map_triggered();
    on_action_xy_triggered();
    on_action_filter_triggered();
    on_custom_cmd();

    connect(communic, SIGNAL(sendText()), this, SLOT(recvText()));
    trapBatchTimer.setSingleShot(true);
    connect(&trapBatchTimer, &QTimer::timeout, this, &mwTrap::showAnnouncedTraps);
    ctrlPortList();

    ui->twOID->hide();
    ui->twMon->installEventFilter(this);
    ui->twTrap->installEventFilter(this);
    ui->twMes->installEventFilter(this);

    createAction();
    createMenus();
    createToolBars();
    statPeriod = QStringLiteral("-1h");

    stateIconLabel = new QLabel;
    stateIconLabel->setMaximumHeight(16);
    passTimeLabel = new QLabel;
    passTimeLabel->setMaximumHeight(16);
    passTimeLabel->setAlignment(Qt::AlignHCenter);

    reContMon();

    firstPassDone = false;
    monIdle = false;
    ui->twMon->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ui->twMon->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    monThread = new MyThreadMon;
    sortDescending = true;
    clearHeaderIcons();

    connect(communic, SIGNAL(sendChange(int, bool, int)), this, SLOT(reRow(int, bool, int)));
    connect(communic, SIGNAL(sendStatus(QString, int)), this, SLOT(showStatus(QString, int)));
    outcomeShown.setSingleShot(true);
    outcomeShown.setTimerType(Qt::PreciseTimer);
    connect(&outcomeShown, &QTimer::timeout, this, &mwTrap::showWaitingStatus);
    connect(communic, SIGNAL(sendImpot(QString, QString, int, int)), this,
            SLOT(showImpot(QString, QString, int, int)));
    connect(communic, SIGNAL(sendEnableMenu()), this, SLOT(enableMenu()));
    connect(communic, SIGNAL(sendRRD(int)), this, SLOT(updaterrd(int)));

    // Raised here rather than in run(), so that a stop asked before the thread runs is kept.
    tableMacCalls = 0;
    monRunning = true;
    monThread->start(QThread::InheritPriority);

    dGeneral = new DGeneral;
    dAlerts = new dalerts;
    dArpTable = new DArpTable;
    dCtrlPort = new DCtrlPort;
    dCoord = new DCoord;
    dCustom = new dcustom;
    dMib = new DMib;
    dLoadMap = new DLoadMap;
    dFilter = new dfilter;
    dWhiteMac = new dwhitemac;
    dBlackMac = new dblackmac;
    dGrayMac = new dnshowmac;
    dOid = new doid;

    itemDelegate = new MyItemDelegate;
    ui->twMon->setItemDelegate(itemDelegate);

    connect(ui->twMon->verticalHeader(), SIGNAL(sectionResized(int, int, int)), this,
            SLOT(resizeRows(int, int, int)));
    connect(ui->twMon->horizontalHeader(), SIGNAL(sectionResized(int, int, int)), this,
            SLOT(resizeCol(int, int, int)));
    connect(ui->twMon->horizontalHeader(), SIGNAL(sectionClicked(int)), this,
            SLOT(sorttablebyname(int)));
    // Columns can be dragged to new places; midx and tidx still find them, because they match by
    // title.
    ui->twMon->horizontalHeader()->setSectionsMovable(true);

    statusBar()->addPermanentWidget(passTimeLabel, 0);
    statusBar()->addPermanentWidget(stateIconLabel, 0);

    autoRowHeight = true;
    prevTabIndex = -1;
    monPressedRow = monPressedCol = -1;
    mesPressedRow = mesPressedCol = -1;
    trapPressedRow = trapPressedCol = -1;

    // Only widgets that exist at this point lose their context menus; widgets made later keep the
    // default.
    for (QWidget* widget : QApplication::allWidgets())
        widget->setContextMenuPolicy(Qt::NoContextMenu);
}

mwTrap::~mwTrap()
{
    debugLog(QStringLiteral("begin ~mwTrap"));
    // Stop the monitor thread and join it before anything it reads goes away.
    monRunning = false;
    requestPoll(-1);
    monThread->wait();

    closeTrap();
    {
        // Held while the lists are emptied, so no other holder of dataLock sees them half freed.
        QMutexLocker locker(&dataLock);
        freeAll(arpTable);
        freeAll(messageList);
        freeAll(portMacs);
        freeAll(fdbAddresses);
        freeAll(vlans);
        freeAll(fdbPorts);
        freeAll(fdbStatuses);
        freeAll(whiteMacs);
        freeAll(blackMacs);
        freeAll(grayMacs);
        deviceList.clear();
        announcedTraps.clear();
        freeAll(trapQueue);
        trapRows.clear();
        // Each map entry's pixmap is deleted before the entries themselves go.
        for (MapEntry* entry : mapList)
            delete entry->pixmap;
        freeAll(mapList);
        freeAll(socketPositions);
        freeAll(ifNameCache);
    }
    delete ui;
    debugLog(QStringLiteral("end ~mwTrap"));
    // Cleared last, after the final debugLog, so free functions that report through mainWindow
    // find no window once it is gone.
    mainWindow = nullptr;
}

int mwTrap::tidx(QString sindex)
{
    // -1 when no column of the trap table has that title.
    return headerIndex(ui->twTrap, sindex);
}

int mwTrap::midx(QString sindex)
{
    return headerIndex(ui->twMon, sindex);
}
