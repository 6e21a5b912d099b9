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

DLoadMap::DLoadMap(QWidget* parent) : QDialog(parent), ui(new Ui::DLoadMap)
{
    ui->setupUi(this);
    setDialogFlags(this);
    acceptWhen(this, ui->bbmap,
               [this]() { return entriesKept(this, ui->lwloadmap, QStringLiteral("maplist.txt")); });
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

    if (dLoadMap->exec() == QDialog::Accepted) {
        // Only images that load are kept, in the file as in the list the reader rebuilds;
        // a FIFO or a device in a listed file's place is no image and is never opened.
        QStringList kept;
        for (const QString& name : entryTexts(form->lwloadmap)) {
            if (QFileInfo(name).isFile() && !QPixmap(name).isNull())
                kept << name;
        }
        if (saveConfigFile(dLoadMap, QStringLiteral("maplist.txt"), kept))
            readMapList();
    }
    debugLog(QStringLiteral("end ssmap"));
}
