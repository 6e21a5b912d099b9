#include "dialogs/mib_dialog.h"

#include "app/logs.h"
#include "app/mwtrap.h"
#include "config/line_reader.h"
#include "config/list_files.h"
#include "dialogs/dialog_frame.h"

#include "ui_mib_dialog.h"

#include <QDir>

DMib::DMib(QWidget* parent) : QDialog(parent), ui(new Ui::DMib)
{
    ui->setupUi(this);
    setDialogFlags(this);
    acceptWhen(this, ui->bbmib,
               [this]() { return entriesKept(this, ui->lwloadmib, QStringLiteral("loadmib.txt")); });
}

DMib::~DMib()
{
    delete ui;
}

void DMib::on_pbadd_clicked()
{
    appendCurrentEntry(ui->lwfindmib, ui->lwloadmib);
}

void DMib::on_ppdel_clicked()
{
    removeCurrentEntry(ui->lwloadmib);
}

void mwTrap::ssmib()
{
    debugLog(QStringLiteral("begin ssmib"));
    Ui::DMib* form = dMib->ui;
    relabelButtons(form->bbmib);
    // The list shows the file, not the library's tree: a name that failed to load stays.
    form->lwloadmib->clear();
    QStringList lines;
    readConfigLines(QStringLiteral("loadmib.txt"), &lines);
    for (const QString& line : qAsConst(lines)) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            form->lwloadmib->addItem(name);
    }
    form->lwfindmib->clear();
    form->lwfindmib->addItems(QDir(QStringLiteral("mibs"))
                                  .entryList({QStringLiteral("*.mib"), QStringLiteral("*.txt")},
                                             QDir::Files, QDir::Unsorted));

    // Nothing is unloaded: a MIB taken off the list stays loaded until the program ends.
    if (dMib->exec() == QDialog::Accepted
        && saveConfigFile(dMib, QStringLiteral("loadmib.txt"), entryTexts(form->lwloadmib))) {
        loadMibList();
        showTrapsWithNewMibs();
    }
    debugLog(QStringLiteral("end ssmib"));
}
