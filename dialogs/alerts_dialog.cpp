#include "dialogs/alerts_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_alerts_dialog.h"

#include <QMutexLocker>

dalerts::dalerts(QWidget* parent) : QDialog(parent), ui(new Ui::dalerts)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

dalerts::~dalerts()
{
    delete ui;
}

namespace {

// The nine lines of "alerts.txt" for the limits in memory; call with dataLock held.
QStringList alertLines()
{
    // The shortest general form with up to six significant digits: 0.02, 0.1, 0.
    const auto real = [](double value) { return QString::number(value, 'g', 6); };
    return {QStringLiteral("limit_pu_yellow=") + QString::number(limit_pu_yellow),
            QStringLiteral("limit_pu_red=") + QString::number(limit_pu_red),
            QStringLiteral("limit_pe_yellow=") + real(limit_pe_yellow),
            QStringLiteral("limit_pe_red=") + real(limit_pe_red),
            QStringLiteral("limit_bcpc_yellow=") + QString::number(limit_bcpc_yellow),
            QStringLiteral("limit_bcpc_red=") + QString::number(limit_bcpc_red),
            QStringLiteral("limit_pubc=") + QString::number(limit_pubc),
            QStringLiteral("limit_bcperc_yellow=") + QString::number(limit_bcperc_yellow),
            QStringLiteral("limit_bcperc_red=") + QString::number(limit_bcperc_red)};
}

}  // namespace

void mwTrap::ssale()
{
    debugLog(QStringLiteral("begin ssale"));
    Ui::dalerts* form = dAlerts->ui;
    relabelButtons(form->buttonBox);
    {
        QMutexLocker locker(&dataLock);
        form->sbloadyellow->setValue(limit_pu_yellow);
        form->sbloadred->setValue(limit_pu_red);
        form->dsberroryellow->setValue(limit_pe_yellow);
        form->dsberrorred->setValue(limit_pe_red);
        form->sbbroadpacketsyellow->setValue(limit_bcpc_yellow);
        form->sbbroadpacketsred->setValue(limit_bcpc_red);
        form->sbloading->setValue(limit_pubc);
        form->sbbroadpercentyellow->setValue(limit_bcperc_yellow);
        form->sbbroadpercentred->setValue(limit_bcperc_red);
    }

    if (dAlerts->exec() == QDialog::Accepted) {
        QStringList lines;
        {
            QMutexLocker locker(&dataLock);
            limit_pu_yellow = form->sbloadyellow->value();
            limit_pu_red = form->sbloadred->value();
            limit_pe_yellow = form->dsberroryellow->value();
            limit_pe_red = form->dsberrorred->value();
            limit_bcpc_yellow = form->sbbroadpacketsyellow->value();
            limit_bcpc_red = form->sbbroadpacketsred->value();
            limit_pubc = form->sbloading->value();
            limit_bcperc_yellow = form->sbbroadpercentyellow->value();
            limit_bcperc_red = form->sbbroadpercentred->value();
            lines = alertLines();
        }
        saveConfigFile(dAlerts, QStringLiteral("alerts.txt"), lines);
    }
    debugLog(QStringLiteral("end ssale"));
}
