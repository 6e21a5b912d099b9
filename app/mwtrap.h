// The main window. Its construction, shell and actions live in app/; the slots of
// each subsystem are defined in that subsystem's folder (trap/, poll/, monitor/, messages/,
// stats/, dialogs/, map/).
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPixmap;
class QRect;
class QTableWidget;
class QToolBar;
class MyThreadMon;
class MyItemDelegate;
struct MonRow;
struct TrapEntry;
class DGeneral;
class dalerts;
class DArpTable;
class DCtrlPort;
class DCoord;
class dcustom;
class DMib;
class DLoadMap;
class dfilter;
class dwhitemac;
class dblackmac;
class dnshowmac;
class doid;

namespace Ui {
class mwTrap;
}

class mwTrap : public QMainWindow {
    Q_OBJECT

public:
    explicit mwTrap(QWidget* parent = nullptr);
    ~mwTrap() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    Ui::mwTrap* ui;

    // Font measures (set by the constructor).
    int cellMargin = 0;
    int avgCharWidth = 0;
    int lineHeight = 0;
    int defaultRowHeight = 30;

    QString statPeriod;
    QString lastSortTitle;
    bool sortDescending = true;
    int prevTabIndex = -1;
    MyThreadMon* monThread = nullptr;
    MyItemDelegate* itemDelegate = nullptr;
    QLabel* stateIconLabel = nullptr;
    QLabel* passTimeLabel = nullptr;
    QComboBox* searchColumnBox = nullptr;
    QLineEdit* searchEdit = nullptr;
    int monPressedRow = -1, monPressedCol = -1;
    int mesPressedRow = -1, mesPressedCol = -1;
    int trapPressedRow = -1, trapPressedCol = -1;

    // The thirteen settings dialogs, created once.
    DGeneral* dGeneral = nullptr;
    dalerts* dAlerts = nullptr;
    DArpTable* dArpTable = nullptr;
    DCtrlPort* dCtrlPort = nullptr;
    DCoord* dCoord = nullptr;
    dcustom* dCustom = nullptr;
    DMib* dMib = nullptr;
    DLoadMap* dLoadMap = nullptr;
    dfilter* dFilter = nullptr;
    dwhitemac* dWhiteMac = nullptr;
    dblackmac* dBlackMac = nullptr;
    dnshowmac* dGrayMac = nullptr;
    doid* dOid = nullptr;
    // Sets the OID dialog's 28 fields to the OID settings in memory (dialogs/oid_dialog.cpp).
    void fillOidDialog();

    // Actions, menus and tool bars (app/actions.cpp).
    QActionGroup *viewGroup = nullptr, *periodGroup = nullptr, *messagesGroup = nullptr;
    QAction *showMapTrapAct = nullptr, *showMapMonAct = nullptr, *showMapMesAct = nullptr;
    QAction *suffixAct = nullptr, *cleanTrapAct = nullptr, *moduleAct = nullptr,
            *fullAct = nullptr, *numericalAct = nullptr;
    QAction *aper0Act = nullptr, *aper1Act = nullptr, *aper2Act = nullptr, *aper3Act = nullptr,
            *aper4Act = nullptr, *aper5Act = nullptr, *aper6Act = nullptr, *aper7Act = nullptr,
            *aper8Act = nullptr;
    QAction *portOnAct = nullptr, *portOffAct = nullptr;
    QAction *generalAct = nullptr, *alertsAct = nullptr, *oidAct = nullptr, *arpAct = nullptr,
            *portsAct = nullptr, *coordAct = nullptr, *mibAct = nullptr, *mapsAct = nullptr,
            *filtersAct = nullptr, *customAct = nullptr, *whiteAct = nullptr,
            *blackAct = nullptr, *grayAct = nullptr;
    QAction *searchAct = nullptr, *checkIpAct = nullptr, *cleanMacAct = nullptr,
            *updateAct = nullptr, *clearFdb1Act = nullptr, *clearFdb2Act = nullptr,
            *restartAct = nullptr;
    QAction *allMsgAct = nullptr, *newMsgAct = nullptr, *uniMsgAct = nullptr,
            *redMsgAct = nullptr, *bluMsgAct = nullptr, *yelMsgAct = nullptr,
            *cleanMsgAct = nullptr;
    QAction *copyMonAct = nullptr, *copyMesAct = nullptr, *copyTrapAct = nullptr;
    QMenu *viewMenu = nullptr, *graphicsMenu = nullptr, *settingMenu = nullptr,
          *messagesMenu = nullptr;
    QToolBar *viewToolBar = nullptr, *graphicsToolBar = nullptr, *messagesToolBar = nullptr;

    void createAction();
    void createMenus();
    void createToolBars();
    void showPassTime();
    void showLamp(bool green);

    // The outcome of an operator's action on the status bar: the texts shown between
    // beginOutcome() and endOutcome() stand side by side and stay for outcomeShownMs; the
    // texts that come meanwhile wait, and the last of them is shown then.
    static constexpr int outcomeShownMs = 5000;
    void beginOutcome();
    void endOutcome();
    QStringList outcomeTexts;
    bool outcomeOpen = false;
    QTimer outcomeShown;  // single shot, running while an outcome stays
    QString waitingStatus;
    int waitingStatusMs = -1;  // its t; -1: no text waits
    void showWaitingStatus();

    // ---- trap table (trap/trap_table.cpp) ----
    QList<TrapEntry*> trapRows;  // the record each row of the trap table shows
    void reCont();
    // After a MIB load: the records' kept texts printed again, then the table rebuilt.
    void showTrapsWithNewMibs();
    // Announced traps are shown in batches, at most one batch per short interval, or per
    // second while the trap tab is not the current one.
    QElapsedTimer lastTrapBatch;
    QTimer trapBatchTimer;  // single shot, pending while a batch waits
    void showAnnouncedTraps();
    // The trap tab became the current one: the batch that waits is shown now.
    void showTrapTab();
    // Whether the row fill gives the cell a text, an empty one included (then without an
    // item): every cell of a row but the port of a trap that names none.
    bool trapCellFilled(int row, int column);

    // ---- monitor table (monitor/), messages (messages/), statistics (stats/) ----
    void reContMon();
    void reSortMon(QString key, bool sort, int col);
    void clearHeaderIcons();
    void create_fetch(int row);
    QPixmap drawCell(int row, int col, QString colour, int redLevel, int yellowLevel, int scale,
                     int intValue, double floatValue, int series);
    void storeMessage(const QString& msg, const QString& msgplus, int impot, int rowmon);

public slots:
    // settings files (config/)
    void on_setting();
    void on_alert();
    void on_set_oid();
    // form
    int tidx(QString sindex);
    int midx(QString sindex);
    // list files (config/)
    void on_action_filter_triggered();
    void on_action_mib_triggered();
    void on_action_map_triggered();
    void on_action_xy_triggered();
    void on_custom_cmd();
    // trap table (trap/)
    void recvText();
    void on_action_clean_triggered();
    void on_action_suffix_triggered();
    void on_action_module_triggered();
    void on_action_full_triggered();
    void on_action_numerical_triggered();
    void on_twTrap_itemSelectionChanged();
    // shell (app/)
    void showStatus(QString msg, int t);
    void enableMenu();
    void disableMenu();
    void on_tabTrap_currentChanged(int index);
    void on_twMon_cellPressed(int row, int column);
    void on_twMes_cellPressed(int row, int column);
    void on_twTrap_cellPressed(int row, int column);
    void on_custom(QAction* action);
    // monitor thread and ARP (poll/), port control (monitor/)
    void on_refor();
    void on_update();
    void on_action_arp_triggered();
    void on_checkip();
    void on_cleanmac();
    void on_portoff();
    void on_porton();
    void on_clefdb1();
    void on_clefdb2();
    // monitor table (monitor/), statistics (stats/), messages (messages/)
    void reRow(int row, bool fetch, int col);
    void updaterrd(int port);
    void aper_0();
    void aper_1();
    void aper_2();
    void aper_3();
    void aper_4();
    void aper_5();
    void aper_6();
    void aper_7();
    void aper_8();
    void resizeRows(int logicalIndex, int oldSize, int newSize);
    void resizeCol(int logicalIndex, int oldSize, int newSize);
    void sorttablebyname(int logicalIndex);
    void findCont();
    void showImpot(QString msg, QString msgplus, int impot, int rowmon);
    void addRowMes(QString date, QString msg, int ctrlrow, int color);
    void on_action_cleanmsg_triggered();
    void on_action_allmsg_triggered();
    void on_action_newmsg_triggered();
    void on_action_unimsg_triggered();
    void on_action_redmsg_triggered();
    void on_action_blumsg_triggered();
    void on_action_yelmsg_triggered();
    void on_action_copymon_triggered();
    void on_action_copymes_triggered();
    void on_action_copytrap_triggered();
    void on_tabTrap_tabBarClicked(int index);
    // settings dialogs and map (dialogs/, map/)
    void ssgen();
    void ssale();
    void ssoid();
    void ssflt();
    void ssarp();
    void sspor();
    void sssoc();
    void sscmd();
    void sswmac();
    void ssbmac();
    void ssgmac();
    void ssmib();
    void ssmap();
    void on_twMon_doubleClicked();
    void on_twTrap_doubleClicked();
    void on_twMes_doubleClicked();
};

// The one main window, for the free functions that report through it (set by its
// constructor).
extern mwTrap* mainWindow;
