#include "dialogs/oid_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "config/settings_files.h"
#include "dialogs/dialog_frame.h"

#include "ui_oid_dialog.h"

#include <QMutexLocker>

namespace {

// The 28 fields in the order of the OID settings in "oid.txt".
QVector<QLineEdit*> oidFields(const Ui::doid* form)
{
    return {form->leBandwidth,           form->leAdminState,        form->leOperState,
            form->leOctetsReceived,      form->leUnicastReceived,   form->leNonUnicastReceived,
            form->leInboundErrors,       form->leOctetsTransmitted, form->leUnicastTransmitted,
            form->leNonUnicastTransmitted, form->leOutboundErrors,  form->leMACTable,
            form->lePortsTable,          form->leStatusTable,       form->leVLAName,
            form->leVLANTable,           form->leVLANID,            form->lePortName,
            form->leMulticastReceived,   form->leBroadcastReceived, form->leMulticastTransmitted,
            form->leBroadcastTransmitted, form->leClearFBD1,        form->leTypeFDB1,
            form->leValueFDB1,           form->leClearFBD2,         form->leTypeFDB2,
            form->leValueFDB2};
}

}  // namespace

doid::doid(QWidget* parent) : QDialog(parent), ui(new Ui::doid)
{
    ui->setupUi(this);
    setDialogFlags(this);
}

doid::~doid()
{
    delete ui;
}

void doid::on_pbDefault_clicked()
{
    const QVector<QLineEdit*> fields = oidFields(ui);
    const QVector<OidSetting> settings = oidSettings();
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->setText(QString::fromLatin1(settings[i].builtIn));
}

void mwTrap::fillOidDialog()
{
    const QVector<QLineEdit*> fields = oidFields(dOid->ui);
    const QVector<OidSetting> settings = oidSettings();
    QMutexLocker locker(&dataLock);
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->setText(*settings[i].variable);
}

void mwTrap::ssoid()
{
    debugLog(QStringLiteral("begin ssoid"));
    relabelButtons(dOid->ui->bboid);
    fillOidDialog();

    if (dOid->exec() == QDialog::Accepted) {
        const QVector<QLineEdit*> fields = oidFields(dOid->ui);
        const QVector<OidSetting> settings = oidSettings();
        QStringList lines;
        {
            QMutexLocker locker(&dataLock);
            for (int i = 0; i < fields.size(); ++i) {
                *settings[i].variable = fields[i]->text();
                lines << QLatin1String(settings[i].key) + QLatin1Char('=') + fields[i]->text();
            }
        }
        saveConfigFile(dOid, QStringLiteral("oid.txt"), lines);
    }
    debugLog(QStringLiteral("end ssoid"));
}
