// The main window's actions, menus, tool bars and status bar.
#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "ui_mwtrap.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Both lamps are rich text with an image from the resources, so the label that showLamp sets draws
// the picture rather than the markup.
const QString greenLamp = QStringLiteral("<html><img src=\":image/circle_green_small.png\"/></html>");
const QString redLamp = QStringLiteral("<html><img src=\":image/circle_red_small.png\"/></html>");

// Makes each action checkable, puts it into the group and then checks one. A QActionGroup is
// exclusive by default, so checking another action of the group unchecks the first. The checked
// action must be one of the list for the group to rule it.
void setChecked(QActionGroup* group, const QList<QAction*>& actions, QAction* checked)
{
    for (QAction* action : actions) {
        action->setCheckable(true);
        group->addAction(action);
    }
    checked->setChecked(true);
}

}  // namespace

void mwTrap::createAction()
{
    debugLog(QStringLiteral("begin createAction"));
    // Each action is owned by the window and freed with it. The slot is named by a string, so Qt
    // checks it only at run time: a misspelled slot still compiles, and connect fails with a
    // warning.
    auto make = [this](const char* icon, const QString& text, const char* slot) {
        QAction* action = new QAction(QIcon(QString::fromLatin1(icon)), text, this);
        connect(action, SIGNAL(triggered()), this, slot);
        return action;
    };

    // The four OID display forms make one exclusive group, with suffix checked first. The View
    // menu, the View tool bar and the trap table's context menu reuse these same actions, so their
    // check state is shared.
    viewGroup = new QActionGroup(this);
    showMapTrapAct = make(":image/map.png", tr("Show map"), SLOT(on_twTrap_doubleClicked()));
    showMapMonAct = make(":image/map.png", tr("Show map"), SLOT(on_twMon_doubleClicked()));
    showMapMesAct = make(":image/map.png", tr("Show map"), SLOT(on_twMes_doubleClicked()));
    suffixAct = make(":image/suffix.png", tr("Only suffix"), SLOT(on_action_suffix_triggered()));
    cleanTrapAct = make(":image/broom.png", tr("Clean"), SLOT(on_action_clean_triggered()));
    moduleAct = make(":image/mib.png", tr("With the name of MIB"),
                     SLOT(on_action_module_triggered()));
    fullAct = make(":image/crypt.png", tr("Full path with details"),
                   SLOT(on_action_full_triggered()));
    numericalAct = make(":image/number.png", tr("Full numerical path"),
                        SLOT(on_action_numerical_triggered()));
    setChecked(viewGroup, {suffixAct, moduleAct, fullAct, numericalAct}, suffixAct);

    // The nine chart periods, each with its own slot; the one-hour period starts checked.
    // periodGroup->actions() later gives the menu and the tool bar this same order.
    periodGroup = new QActionGroup(this);
    aper0Act = make(":image/notime.png", tr("do not show"), SLOT(aper_0()));
    aper1Act = make(":image/hors1.png", tr("for 1 hour"), SLOT(aper_1()));
    aper2Act = make(":image/hors2.png", tr("for 2 hours"), SLOT(aper_2()));
    aper3Act = make(":image/hors6.png", tr("for 6 hours"), SLOT(aper_3()));
    aper4Act = make(":image/hors12.png", tr("for 12 hours"), SLOT(aper_4()));
    aper5Act = make(":image/day.png", tr("per day"), SLOT(aper_5()));
    aper6Act = make(":image/week.png", tr("during week"), SLOT(aper_6()));
    aper7Act = make(":image/month.png", tr("per month"), SLOT(aper_7()));
    aper8Act = make(":image/year.png", tr("in a year"), SLOT(aper_8()));
    setChecked(periodGroup,
               {aper0Act, aper1Act, aper2Act, aper3Act, aper4Act, aper5Act, aper6Act, aper7Act,
                aper8Act},
               aper1Act);

    // Plain, non-checkable actions for the monitor table's context menu and for the Setting menu.
    portOnAct = make(":image/socket.png", tr("Enable port"), SLOT(on_porton()));
    portOffAct = make(":image/socketoff.png", tr("Disable port"), SLOT(on_portoff()));
    generalAct = make(":image/general.png", tr("General..."), SLOT(ssgen()));
    alertsAct = make(":image/alert.png", tr("Alerts..."), SLOT(ssale()));
    oidAct = make(":image/oid.png", tr("OID..."), SLOT(ssoid()));
    arpAct = make(":image/signal.png", tr("Arp..."), SLOT(ssarp()));
    portsAct = make(":image/port.png", tr("Ports..."), SLOT(sspor()));
    coordAct = make(":image/compass.png", tr("Coordinates..."), SLOT(sssoc()));
    mibAct = make(":image/mib2.png", tr("MIB..."), SLOT(ssmib()));
    mapsAct = make(":image/map.png", tr("Maps..."), SLOT(ssmap()));
    filtersAct = make(":image/filter.png", tr("Filters..."), SLOT(ssflt()));
    customAct = make(":image/custom.png", tr("Custom commands..."), SLOT(sscmd()));
    whiteAct = make(":image/white.png", tr("Whitelist MAC..."), SLOT(sswmac()));
    blackAct = make(":image/black.png", tr("Blacklist MAC..."), SLOT(ssbmac()));
    grayAct = make(":image/gray.png", tr("Graylist MAC..."), SLOT(ssgmac()));
    searchAct = make(":image/search.png", tr("Search"), SLOT(findCont()));
    checkIpAct = make(":image/check.png", tr("Check IP by ARP"), SLOT(on_checkip()));
    cleanMacAct = make(":image/clean.png", tr("Clear MAC==IP"), SLOT(on_cleanmac()));
    updateAct = make(":image/update.png", tr("Update"), SLOT(on_update()));
    clearFdb1Act = make(":image/clefdb.png", tr("Clear FDB (1)"), SLOT(on_clefdb1()));
    clearFdb2Act = make(":image/clefdb.png", tr("Clear FDB (2)"), SLOT(on_clefdb2()));
    restartAct = make(":image/monitor.png", tr("Restart"), SLOT(on_refor()));

    // The message filters are checkable and exclusive, with all messages checked at start.
    // cleanMsgAct stays outside the group, so it never takes part in the checking.
    messagesGroup = new QActionGroup(this);
    allMsgAct = make(":image/MessAll.png", tr("All Messages"), SLOT(on_action_allmsg_triggered()));
    newMsgAct = make(":image/MesNew.png", tr("New Messages"), SLOT(on_action_newmsg_triggered()));
    uniMsgAct = make(":image/MessUni.png", tr("Unique Messages"),
                     SLOT(on_action_unimsg_triggered()));
    redMsgAct = make(":image/MesRed.png", tr("Red Messages"), SLOT(on_action_redmsg_triggered()));
    bluMsgAct = make(":image/MesBlue.png", tr("Blue Messages"), SLOT(on_action_blumsg_triggered()));
    yelMsgAct = make(":image/MesYellow.png", tr("Yellow Messages"),
                     SLOT(on_action_yelmsg_triggered()));
    setChecked(messagesGroup, {allMsgAct, newMsgAct, uniMsgAct, redMsgAct, bluMsgAct, yelMsgAct},
               allMsgAct);

    // Each table has its own copy action and its own show-map action, so each slot knows which
    // table it acts on.
    cleanMsgAct = make(":image/broom.png", tr("Clean"), SLOT(on_action_cleanmsg_triggered()));
    copyMonAct = make(":image/copy.png", tr("Copy"), SLOT(on_action_copymon_triggered()));
    copyMesAct = make(":image/copy.png", tr("Copy"), SLOT(on_action_copymes_triggered()));
    copyTrapAct = make(":image/copy.png", tr("Copy"), SLOT(on_action_copytrap_triggered()));
    debugLog(QStringLiteral("end createAction"));
}

// The menus are built with no parent. Only View and Setting go into the menu bar now, and
// on_tabTrap_currentChanged later swaps the first menu for the current tab's. This must run after
// createAction, since it reads every action pointer.
void mwTrap::createMenus()
{
    debugLog(QStringLiteral("begin createMenus"));
    viewMenu = new QMenu(tr("View"));
    viewMenu->addActions({suffixAct, moduleAct, fullAct, numericalAct});
    graphicsMenu = new QMenu(tr("Graphics"));
    graphicsMenu->addActions(periodGroup->actions());
    settingMenu = new QMenu(tr("Setting"));
    settingMenu->addActions({generalAct, alertsAct, oidAct, arpAct, portsAct, coordAct, mibAct,
                             mapsAct, filtersAct, customAct, whiteAct, blackAct, grayAct});
    messagesMenu = new QMenu(tr("Messages"));
    messagesMenu->addActions(messagesGroup->actions());
    messagesMenu->addAction(cleanMsgAct);

    menuBar()->addMenu(viewMenu);
    menuBar()->addMenu(settingMenu);
    // The Graphics menu stays disabled until enableMenu runs or until the graphics tab is opened
    // while monIdle is set.
    graphicsMenu->setEnabled(false);
    debugLog(QStringLiteral("end createMenus"));
}

void mwTrap::createToolBars()
{
    debugLog(QStringLiteral("begin createToolBars"));
    // Each tool bar reuses the menus' actions, so checking a form in the tool bar checks it in the
    // menu as well.
    viewToolBar = addToolBar(tr("View"));
    viewToolBar->addActions({suffixAct, moduleAct, fullAct, numericalAct});
    viewToolBar->addSeparator();
    viewToolBar->addAction(cleanTrapAct);

    graphicsToolBar = addToolBar(tr("Graphics"));
    graphicsToolBar->addActions(periodGroup->actions());
    graphicsToolBar->addSeparator();
    // Adds one combo item per monitor-table column, in column order, so the combo's index is a
    // column index of twMon. Every column must already have a header item, because
    // horizontalHeaderItem returns null for a column without one.
    searchColumnBox = new QComboBox(this);
    for (int column = 0; column < ui->twMon->columnCount(); ++column)
        searchColumnBox->addItem(ui->twMon->horizontalHeaderItem(column)->text());
    searchEdit = new QLineEdit(this);
    // Pressing Return in the search field and triggering the search action both run findCont.
    connect(searchEdit, SIGNAL(returnPressed()), this, SLOT(findCont()));
    graphicsToolBar->addWidget(searchColumnBox);
    graphicsToolBar->addWidget(searchEdit);
    graphicsToolBar->addAction(searchAct);
    // The Graphics and Messages tool bars start hidden; on_tabTrap_currentChanged shows only the
    // current tab's tool bar.
    graphicsToolBar->hide();
    graphicsToolBar->setEnabled(false);

    messagesToolBar = addToolBar(tr("Messages"));
    messagesToolBar->addActions(messagesGroup->actions());
    messagesToolBar->addSeparator();
    messagesToolBar->addAction(cleanMsgAct);
    messagesToolBar->hide();
    debugLog(QStringLiteral("end createToolBars"));
}

// Index 0 is the trap tab, 1 the graphics tab and 2 the messages tab. For any other index the menu
// bar and the tool bars are left as they were.
void mwTrap::on_tabTrap_currentChanged(int index)
{
    debugLog(QStringLiteral("begin on_tabTrap_currentChanged"));
    QMenu* pageMenu = nullptr;
    switch (index) {
    case 0:
        pageMenu = viewMenu;
        showTrapTab();
        break;
    case 1:
        pageMenu = graphicsMenu;
        // The graphics controls follow monIdle as read here, so a tab opened while the thread is
        // busy keeps them disabled until enableMenu.
        graphicsMenu->setEnabled(monIdle);
        graphicsToolBar->setEnabled(monIdle);
        break;
    case 2:
        pageMenu = messagesMenu;
        break;
    }
    if (pageMenu) {
        // The bar is cleared and rebuilt so that it holds exactly the tab's menu followed by
        // Setting. The menus themselves survive, as addMenu(QMenu*) does not give them to the bar.
        menuBar()->clear();
        menuBar()->addMenu(pageMenu);
        menuBar()->addMenu(settingMenu);
        viewToolBar->setVisible(index == 0);
        graphicsToolBar->setVisible(index == 1);
        messagesToolBar->setVisible(index == 2);
    }
    // Leaving the messages tab drops whatever icon was set on it. This reads prevTabIndex before
    // it is updated below.
    if (prevTabIndex == 2)
        ui->tabTrap->setTabIcon(2, QIcon(QString()));
    prevTabIndex = index;
    debugLog(QStringLiteral("end on_tabTrap_currentChanged"));
}

// There are three cases. Inside an outcome (beginOutcome to endOutcome), each message is appended
// and the bar shows them all joined with no timeout: "Saved" then "Port 3 off" gives "Saved; Port
// 3 off". While outcomeShown runs after endOutcome, the message is held instead, replacing any
// earlier held one. Otherwise the message is shown for t ms, where 0 keeps it until it is
// replaced.
void mwTrap::showStatus(QString msg, int t)
{
    debugLog(QStringLiteral("showStatus ") + msg);
    if (outcomeOpen) {
        outcomeTexts << msg;
        statusBar()->showMessage(outcomeTexts.join(QStringLiteral("; ")));
    } else if (outcomeShown.isActive()) {
        waitingStatus = msg;
        waitingStatusMs = t;
    } else {
        statusBar()->showMessage(msg, t);
    }
}

void mwTrap::beginOutcome()
{
    // Resetting waitingStatusMs to -1 drops a message held from an earlier outcome, so it cannot
    // appear after this one.
    outcomeOpen = true;
    outcomeTexts.clear();
    waitingStatusMs = -1;
}

void mwTrap::endOutcome()
{
    outcomeOpen = false;
    // The joined text stays up for outcomeShownMs, and showStatus holds any message that arrives
    // meanwhile.
    outcomeShown.start(outcomeShownMs);
}

void mwTrap::showWaitingStatus()
{
    // -1 means nothing is held; a held timeout of 0 still shows the message, only without a
    // timeout. The mark is reset afterwards, so the same message is never shown twice.
    if (waitingStatusMs >= 0)
        statusBar()->showMessage(waitingStatus, waitingStatusMs);
    waitingStatusMs = -1;
}

// The pass time of the monitor thread, when it has one worth showing.
void mwTrap::showPassTime()
{
    // Reads the atomic once, so the range check and the text use the same value.
    const qint64 interval = passIntervalMs;
    // Only values from 1 to 99999999 ms are shown, in whole seconds by integer division: 1500
    // gives "1 sec." and 999 gives "0 sec.". A value of 0 leaves the label unchanged.
    if (interval >= 1 && interval <= 99999999)
        passTimeLabel->setText(tr("%1 sec.").arg(interval / 1000));
}

void mwTrap::showLamp(bool green)
{
    stateIconLabel->setText(green ? greenLamp : redLamp);
}

// Turns on the graphics controls, the Setting menu and the monitor table's headers, and lets the
// table repaint. The header sections also become resizable by the user.
void mwTrap::enableMenu()
{
    showPassTime();
    showLamp(true);
    ui->twMon->setUpdatesEnabled(true);
    graphicsMenu->setEnabled(true);
    settingMenu->setEnabled(true);
    graphicsToolBar->setEnabled(true);
    for (QHeaderView* header : {ui->twMon->horizontalHeader(), ui->twMon->verticalHeader()}) {
        header->setEnabled(true);
        header->setSectionResizeMode(QHeaderView::Interactive);
    }
    // processEvents runs the pending repaint and enable-state events now, so the change is visible
    // before this call returns.
    QCoreApplication::processEvents();
}

void mwTrap::disableMenu()
{
    showPassTime();
    showLamp(false);
    // With updates off, the monitor table stops repainting; rows changed meanwhile are drawn
    // together once enableMenu turns updates back on.
    ui->twMon->setUpdatesEnabled(false);
    graphicsMenu->setEnabled(false);
    settingMenu->setEnabled(false);
    graphicsToolBar->setEnabled(false);
    ui->twMon->horizontalHeader()->setEnabled(false);
    ui->twMon->verticalHeader()->setEnabled(false);
    QCoreApplication::processEvents();
}

// Each table's last pressed cell is remembered for the slots that act on it later.
void mwTrap::on_twMon_cellPressed(int row, int column)
{
    monPressedRow = row;
    monPressedCol = column;
}

void mwTrap::on_twMes_cellPressed(int row, int column)
{
    mesPressedRow = row;
    mesPressedCol = column;
}

void mwTrap::on_twTrap_cellPressed(int row, int column)
{
    trapPressedRow = row;
    trapPressedCol = column;
}
