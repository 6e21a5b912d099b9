/*
 * Test helpers that write and remove files beside the test executable, encoding their text in
 * Windows-1251, and that close modal message boxes from a timer while a test runs code that would
 * otherwise block in them.
 */
#include "app_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTextCodec>
#include <QTimer>

namespace appfolder {

static QString path(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

void writeFile(const QString& name, const QStringList& lines)
{
    QFile file(path(name));
    // qFatal aborts the whole test run when the file cannot be opened for writing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(name));
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    // Each line is encoded on its own and ended by a bare line feed, with no carriage return.
    for (const QString& line : lines)
        file.write(codec->fromUnicode(line) + '\n');
}

void removeFiles(const QStringList& names)
{
    for (const QString& name : names)
        QFile::remove(path(name));
}

void writeSettings(int trapPort, const QStringList& more)
{
    writeFile(QStringLiteral("setting.txt"),
              QStringList{QStringLiteral("port_trap=%1").arg(trapPort)} + more);
}

std::shared_ptr<QStringList> closeModalBoxes(int ms)
{
    auto texts = std::make_shared<QStringList>();
    // The timer has no parent. The single shot deletes it after `ms` milliseconds, and the
    // lambda's copy of the shared list keeps the texts alive for the caller.
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [texts]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts->append(box->text());
            box->done(0);
        }
    });
    QTimer::singleShot(ms, timer, &QTimer::deleteLater);
    timer->start();
    return texts;
}

}  // namespace appfolder
