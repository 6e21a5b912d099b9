#include "dialogs/general_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "dialogs/dialog_frame.h"

#include "ui_general_dialog.h"

#include <QMutexLocker>

namespace {

QString onOff(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The ten lines of "setting.txt" for the settings in memory; call with dataLock held.
QStringList settingLines()
{
    return {QStringLiteral("community_read=") + community_read,
            QStringLiteral("community_write=") + community_write,
            QStringLiteral("port_trap=") + port_trap,
            QStringLiteral("version_snmp=SNMP_VERSION_2c"),
            QStringLiteral("pollperiod=") + QString::number(pollperiod),
            QStringLiteral("resolving_name=") + onOff(resolving_name),
            QStringLiteral("check_mac_white_list=") + onOff(check_mac_white_list),
            QStringLiteral("check_mac_black_list=") + onOff(check_mac_black_list),
            QStringLiteral("check_mac_show_self=") + onOff(check_mac_show_self),
            QStringLiteral("check_mac_gray_list=") + onOff(check_mac_gray_list)};
}

}  // namespace

DGeneral::DGeneral(QWidget* parent) : QDialog(parent), ui(new Ui::DGeneral)
{
    ui->setupUi(this);
    setDialogFlags(this);
    // A community the reader would not take back is refused, and the typed values stay.
    acceptWhen(this, ui->buttonBox, [this]() {
        return keyValuesKept(this, QStringLiteral("setting.txt"),
                             {{tr("Community read"), ui->lecomread->text()},
                              {tr("Community write"), ui->lecomwrite->text()}});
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
        QMutexLocker locker(&dataLock);
        form->lecomread->setText(community_read);
        form->lecomwrite->setText(community_write);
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
    form->cbversion->setCurrentIndex(3);
    form->cbversion->setEnabled(false);

    if (dGeneral->exec() == QDialog::Accepted) {
        QStringList lines;
        {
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
            lines = settingLines();
        }
        // The communities are secrets: the owner alone reads the file.
        saveConfigFile(dGeneral, QStringLiteral("setting.txt"), lines,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    debugLog(QStringLiteral("end ssgen"));
}
