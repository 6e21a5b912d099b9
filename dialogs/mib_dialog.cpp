#include "dialogs/mib_dialog.h"

#include "app/logs.h"
#include "app/mwtrap.h"
#include "config/line_reader.h"
#include "config/list_files.h"
#include "dialogs/dialog_frame.h"

#include "ui_mib_dialog.h"

#include <QDir>

namespace {

const QString mibListFile = QStringLiteral("loadmib.txt");

}  // namespace

DMib::DMib(QWidget* parent) : QDialog(parent), ui(new Ui::DMib)
{
    ui->setupUi(this);
    setDialogFlags(this);
    // A name the file cannot keep is refused, and a file that cannot be written is warned
    // of; either way the dialog stays open with the list as chosen.
    acceptWhen(this, ui->bbmib, [this]() {
        return entriesKept(this, ui->lwloadmib, mibListFile)
               && saveConfigFile(this, mibListFile, entryTexts(ui->lwloadmib));
    });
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
    readConfigLines(mibListFile, &lines);
    for (const QString& line : qAsConst(lines)) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            form->lwloadmib->addItem(name);
    }
    form->lwfindmib->clear();
    form->lwfindmib->addItems(QDir(QStringLiteral("mibs"))
                                  .entryList({QStringLiteral("*.mib"), QStringLiteral("*.txt")},
                                             QDir::Files, QDir::Unsorted));

    // Accepted only once the file is written. Nothing is unloaded: a MIB taken off the list
    // stays loaded until the program ends.
    if (dMib->exec() == QDialog::Accepted) {
        loadMibList();
        showTrapsWithNewMibs();
    }
    debugLog(QStringLiteral("end ssmib"));
}
