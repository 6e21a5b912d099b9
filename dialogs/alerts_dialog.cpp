/*
 * Edits the nine alert limits in a dialog and writes them to "alerts.txt". The constructor hooks
 * Save so the dialog accepts only once the lines from alertLines are written. ssale fills the form
 * from the globals under dataLock, runs the dialog modally, and copies the form back into the
 * globals only on acceptance.
 */
#include "dialogs/alerts_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_alerts_dialog.h"

#include <QMutexLocker>

namespace {

// The nine lines of "alerts.txt" for the values in the form.
QStringList alertLines(const Ui::dalerts* form)
{
    // The shortest general form with up to six significant digits: 0.02, 0.1, 0.
    const auto real = [](double value) { return QString::number(value, 'g', 6); };
    // Keys match alertKeys of the settings reader; integer spin boxes use QString::number, so 60
    // is written as "60".
    return {QStringLiteral("limit_pu_yellow=") + QString::number(form->sbloadyellow->value()),
            QStringLiteral("limit_pu_red=") + QString::number(form->sbloadred->value()),
            QStringLiteral("limit_pe_yellow=") + real(form->dsberroryellow->value()),
            QStringLiteral("limit_pe_red=") + real(form->dsberrorred->value()),
            QStringLiteral("limit_bcpc_yellow=")
                + QString::number(form->sbbroadpacketsyellow->value()),
            QStringLiteral("limit_bcpc_red=") + QString::number(form->sbbroadpacketsred->value()),
            QStringLiteral("limit_pubc=") + QString::number(form->sbloading->value()),
            QStringLiteral("limit_bcperc_yellow=")
                + QString::number(form->sbbroadpercentyellow->value()),
            QStringLiteral("limit_bcperc_red=")
                + QString::number(form->sbbroadpercentred->value())};
}

}  // namespace

dalerts::dalerts(QWidget* parent) : QDialog(parent), ui(new Ui::dalerts)
{
    ui->setupUi(this);
    setDialogFlags(this);
    // A file that cannot be written is warned of; the typed values stay, memory untouched.
    acceptWhen(this, ui->buttonBox, [this]() {
        // Runs on each Save press and writes the form's values as they stand at that moment.
        return saveConfigFile(this, QStringLiteral("alerts.txt"), alertLines(ui));
    });
}

dalerts::~dalerts()
{
    delete ui;
}

void mwTrap::ssale()
{
    debugLog(QStringLiteral("begin ssale"));
    // The dialog object persists between openings, so the form is refilled from the globals each
    // time instead of showing what was typed before a Cancel.
    Ui::dalerts* form = dAlerts->ui;
    relabelButtons(form->buttonBox);
    {
        // The lock is released before exec, so the modal loop does not hold dataLock.
        QMutexLocker locker(&dataLock);
        // setValue clamps to the spin box's range, so a limit from the file outside that range
        // shows clamped and would be saved clamped.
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

    // Accepted only once "alerts.txt" is written, so memory agrees with the file.
    if (dAlerts->exec() == QDialog::Accepted) {
        // The check has already written these same values to the file; they are copied here under
        // dataLock.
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
    }
    debugLog(QStringLiteral("end ssale"));
}
