/*
 * Edits the general settings. ssgen copies the shared globals into the form under dataLock and
 * runs the dialog. The accept check installed by the constructor refuses bad communities or writes
 * "setting.txt". The globals are overwritten from the form only after exec returns Accepted, so a
 * refused or failed save leaves memory as it was. The version combo is fixed and disabled: the
 * file always gets the SNMP_VERSION_2c line and memory always gets snmpVersion = 1, whatever the
 * combo shows.
 */
#include "dialogs/general_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_general_dialog.h"

#include <QMutexLocker>

namespace {

// Booleans go into "setting.txt" as the words "true" and "false".
QString onOff(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The ten lines of "setting.txt" for the values in the form.
QStringList settingLines(const Ui::DGeneral* form)
{
    // The port and poll period are written from the spin boxes as decimal numbers. The version
    // line is a constant and does not read the version combo.
    return {QStringLiteral("community_read=") + form->lecomread->text(),
            QStringLiteral("community_write=") + form->lecomwrite->text(),
            QStringLiteral("port_trap=") + QString::number(form->sbport->value()),
            QStringLiteral("version_snmp=SNMP_VERSION_2c"),
            QStringLiteral("pollperiod=") + QString::number(form->sbpool->value()),
            QStringLiteral("resolving_name=") + onOff(form->cbdns->isChecked()),
            QStringLiteral("check_mac_white_list=") + onOff(form->cbwhitelist->isChecked()),
            QStringLiteral("check_mac_black_list=") + onOff(form->cbblacklist->isChecked()),
            QStringLiteral("check_mac_show_self=") + onOff(form->cbshowmac->isChecked()),
            QStringLiteral("check_mac_gray_list=") + onOff(form->cbgraylist->isChecked())};
}

}  // namespace

DGeneral::DGeneral(QWidget* parent) : QDialog(parent), ui(new Ui::DGeneral)
{
    ui->setupUi(this);
    setDialogFlags(this);
    // A community the reader would not take back is refused, and a file that cannot be
    // written is warned of; either way the typed values stay and memory is not touched.
    // The communities are secrets: the owner alone reads the file.
    acceptWhen(this, ui->buttonBox, [this]() {
        // The && stops saveConfigFile from running when keyValuesKept refuses a community, so
        // nothing is written for a refused form.
        return keyValuesKept(this, QStringLiteral("setting.txt"),
                             {{tr("Community read"), ui->lecomread->text()},
                              {tr("Community write"), ui->lecomwrite->text()}})
               && saveConfigFile(this, QStringLiteral("setting.txt"), settingLines(ui),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    });
}

DGeneral::~DGeneral()
{
    delete ui;
}

void mwTrap::ssgen()
{
    debugLog(QStringLiteral("begin ssgen"));
    Ui::DGeneral* form = dGeneral->ui;
    relabelButtons(form->buttonBox);
    {
        // The lock is held only while the globals are copied into the form, never across exec.
        QMutexLocker locker(&dataLock);
        form->lecomread->setText(community_read);
        form->lecomwrite->setText(community_write);
        // port_trap is held as text. toInt gives 0 for text that is not a number, and the spin box
        // then clamps that to its range.
        form->sbport->setValue(port_trap.toInt());
        form->sbpool->setValue(pollperiod);
        form->cbdns->setChecked(resolving_name);
        form->cbwhitelist->setChecked(check_mac_white_list);
        form->cbblacklist->setChecked(check_mac_black_list);
        form->cbshowmac->setChecked(check_mac_show_self);
        form->cbgraylist->setChecked(check_mac_gray_list);
    }
    form->cbversion->clear();
    form->cbversion->addItems({QStringLiteral("SNMPv1"), QStringLiteral("SNMPsec"),
                               QStringLiteral("SNMPv2p"), QStringLiteral("SNMPv2c"),
                               QStringLiteral("SNMPv2u"), QStringLiteral("SNMPv2*"),
                               QStringLiteral("SNMPv3")});
    // Index 3 is "SNMPv2c", the version the saved line always names. The combo is disabled so it
    // cannot drift from that line.
    form->cbversion->setCurrentIndex(3);
    form->cbversion->setEnabled(false);

    // Accepted only once "setting.txt" is written, so memory agrees with the file.
    if (dGeneral->exec() == QDialog::Accepted) {
        // The lock is taken again for the write-back because the dialog ran without it.
        QMutexLocker locker(&dataLock);
        community_read = form->lecomread->text();
        community_write = form->lecomwrite->text();
        port_trap = QString::number(form->sbport->value());
        snmpVersion = 1;
        pollperiod = form->sbpool->value();
        resolving_name = form->cbdns->isChecked();
        check_mac_white_list = form->cbwhitelist->isChecked();
        check_mac_black_list = form->cbblacklist->isChecked();
        check_mac_show_self = form->cbshowmac->isChecked();
        check_mac_gray_list = form->cbgraylist->isChecked();
    }
    debugLog(QStringLiteral("end ssgen"));
}
