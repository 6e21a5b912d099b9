#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The program's working folder in an in-process test: the test executable's own folder,
// where the main window looks for its files.
namespace appfolder {

// Writes a file there, in the program's code page, lines ending in "\n".
void writeFile(const QString& name, const QStringList& lines);
// Removes the files a test wrote, and the logs the program wrote.
void removeFiles(const QStringList& names);
// A "setting.txt" with the given trap port and any further lines.
void writeSettings(int trapPort, const QStringList& more = {});
// Closes every modal box that opens during the next `ms` milliseconds; returns the
// texts of the boxes it closed (read when the call's event loop runs).
std::shared_ptr<QStringList> closeModalBoxes(int ms = 10000);

}  // namespace appfolder
