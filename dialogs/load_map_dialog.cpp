#include "dialogs/load_map_dialog.h"

#include "app/globals.h"
#include "app/logs.h"
#include "app/mwtrap.h"
#include "config/list_files.h"
#include "dialogs/dialog_frame.h"

#include "ui_load_map_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPixmap>

namespace {

const QString mapListFile = QStringLiteral("maplist.txt");

// Only images that load are kept, in the file as in the list the reader rebuilds; a FIFO
// or a device in a listed file's place is no image and is never opened.
QStringList loadingImages(const QListWidget* list)
{
    QStringList kept;
    for (const QString& name : entryTexts(list)) {
        if (QFileInfo(name).isFile() && !QPixmap(name).isNull())
            kept << name;
    }
    return kept;
}

}  // namespace

DLoadMap::DLoadMap(QWidget* parent) : QDialog(parent), ui(new Ui::DLoadMap)
{
    ui->setupUi(this);
    setDialogFlags(this);
    // A name the file cannot keep is refused, and a file that cannot be written is warned
    // of; either way the dialog stays open with the list as chosen.
    acceptWhen(this, ui->bbmap, [this]() {
        return entriesKept(this, ui->lwloadmap, mapListFile)
               && saveConfigFile(this, mapListFile, loadingImages(ui->lwloadmap));
    });
}

DLoadMap::~DLoadMap()
{
    delete ui;
}

void DLoadMap::on_pbadd_clicked()
{
    appendCurrentEntry(ui->lwfindmap, ui->lwloadmap);
}

void DLoadMap::on_pbdel_clicked()
{
    removeCurrentEntry(ui->lwloadmap);
}

void mwTrap::ssmap()
{
    debugLog(QStringLiteral("begin ssmap"));
    Ui::DLoadMap* form = dLoadMap->ui;
    relabelButtons(form->bbmap);
    // An entry's row is its map number.
    QStringList names;
    {
        QMutexLocker locker(&dataLock);
        for (const MapEntry* entry : qAsConst(mapList))
            names << entry->fileName;
    }
    form->lwloadmap->clear();
    form->lwloadmap->addItems(names);
    form->lwfindmap->clear();
    form->lwfindmap->addItems(
        QDir::current().entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Unsorted));

    // Accepted only once the file is written.
    if (dLoadMap->exec() == QDialog::Accepted)
        readMapList();
    debugLog(QStringLiteral("end ssmap"));
}
