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

// The names of the fields in a refusal, in the same order: the label of the field's row,
// and for a type or a value the row's label before its own.
QStringList oidFieldNames(const Ui::doid* form)
{
    const QVector<QLabel*> rowLabels{
        form->lBandwidth,          form->lAdminState,         form->lOperState,
        form->lOctetsReceived,     form->lUnicastReceived,    form->lNonUnicastReceived,
        form->lInboundErrors,      form->lOctetsTransmitted,  form->lUnicastTransmitted,
        form->lNonUnicastTransmitted, form->lOutboundErrors,  form->lMACTable,
        form->lPortsTable,         form->lStatusTable,        form->lVLAName,
        form->lVLANTable,          form->lVLANID,             form->lPortName,
        form->lMulticastReceived,  form->lBroadcastReceived,  form->lMulticastTransmitted,
        form->lBroadcastTransmitted};
    QStringList names;
    for (const QLabel* label : rowLabels)
        names << label->text();
    const QLabel* clearRows[][3] = {{form->lClearFBD1, form->lTypeFDB1, form->lValueFDB1},
                                    {form->lClearFBD2, form->lTypeFDB2, form->lValueFDB2}};
    for (const auto& row : clearRows) {
        const QString clear = row[0]->text();
        names << clear << clear + QStringLiteral(", ") + row[1]->text()
              << clear + QStringLiteral(", ") + row[2]->text();
    }
    return names;
}

}  // namespace

doid::doid(QWidget* parent) : QDialog(parent), ui(new Ui::doid)
{
    ui->setupUi(this);
    setDialogFlags(this);
    // The form lets these labels shrink below a longer translation of their texts: one
    // that the laid-out form would clip keeps the width of its text.
    layout()->activate();
    for (QLabel* label : {ui->lTypeFDB1, ui->lValueFDB1, ui->lTypeFDB2, ui->lValueFDB2})
        if (label->width() < label->sizeHint().width())
            label->setMinimumWidth(label->sizeHint().width());
    // A value the reader would not take back is refused, and a file that cannot be written
    // is warned of; either way the typed values stay and memory is not touched.
    acceptWhen(this, ui->bboid, [this]() {
        const QVector<QLineEdit*> fields = oidFields(ui);
        const QStringList names = oidFieldNames(ui);
        const QVector<OidSetting> settings = oidSettings();
        QList<LabelledValue> values;
        QStringList lines;
        for (int i = 0; i < fields.size(); ++i) {
            values.append({names[i], fields[i]->text()});
            lines << QLatin1String(settings[i].key) + QLatin1Char('=') + fields[i]->text();
        }
        return keyValuesKept(this, QStringLiteral("oid.txt"), values)
               && saveConfigFile(this, QStringLiteral("oid.txt"), lines);
    });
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

    // Accepted only once "oid.txt" is written, so memory agrees with the file.
    if (dOid->exec() == QDialog::Accepted) {
        const QVector<QLineEdit*> fields = oidFields(dOid->ui);
        const QVector<OidSetting> settings = oidSettings();
        QMutexLocker locker(&dataLock);
        for (int i = 0; i < fields.size(); ++i)
            *settings[i].variable = fields[i]->text();
    }
    debugLog(QStringLiteral("end ssoid"));
}
