// Configuration files for the reader tests: bytes written as they are, texts in the
// program's code page, and an emptied working folder.
#pragma once

#include "app/globals.h"
#include "config/line_reader.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace configbytes {

// A literal's bytes, NUL bytes included.
template <int N>
QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

inline QByteArray cp1251(const QString& text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

inline void writeBytes(const QString& name, const QByteArray& content)
{
    QFile file(name);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(name));
    file.write(content);
}

// Removes every file and folder in `path`.
inline void emptyFolder(const QString& path)
{
    for (const QFileInfo& entry :
         QDir(path).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// What may stand in a configuration file's place without being one.
enum class BadFile { Fifo, Folder, LinkToDevZero, Oversized };

inline const char* badFileName(BadFile kind)
{
    switch (kind) {
    case BadFile::Fifo: return "FIFO";
    case BadFile::Folder: return "folder";
    case BadFile::LinkToDevZero: return "link to /dev/zero";
    case BadFile::Oversized: return "oversized";
    }
    return "";
}

// Puts `kind` in place of `name`. Where a reader could still get at `content` it is there:
// at the start of the oversized (sparse) file, and in the FIFO, whose writer comes from a
// second on, so that a reader that opened it after all gets the lines and fails its test
// rather than hanging it.
inline void makeBadFile(const QString& name, BadFile kind, const QByteArray& content)
{
    QFile::remove(name);
    QDir().rmdir(name);
    switch (kind) {
    case BadFile::Fifo: {
        const QByteArray path = QFile::encodeName(name);
        QVERIFY2(mkfifo(path.constData(), 0600) == 0, qPrintable(name));
        std::thread([path, content] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            // Without a reader the open fails at once. Every reader that comes, for half
            // a minute or until the FIFO is gone, is served.
            for (int tries = 0; tries < 300; ++tries) {
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    (void)!::write(fd, content.constData(), size_t(content.size()));
                    ::close(fd);
                } else if (errno != ENXIO) {
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }).detach();
        break;
    }
    case BadFile::Folder:
        QVERIFY2(QDir().mkdir(name), qPrintable(name));
        break;
    case BadFile::LinkToDevZero:
        QVERIFY2(QFile::link(QStringLiteral("/dev/zero"), name), qPrintable(name));
        break;
    case BadFile::Oversized: {
        QFile file(name);
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(name));
        file.write(content);
        QVERIFY(file.resize(maxConfigFileBytes + 1));
        break;
    }
    }
}

// Makes a FIFO at `name` and runs `work`; true when something opened the FIFO for reading
// meanwhile. Such a reader is let in and gets the end of the file at once, so nothing hangs.
inline bool fifoOpenedDuring(const QString& name, const std::function<void()>& work)
{
    const QByteArray path = QFile::encodeName(name);
    QFile::remove(name);
    if (mkfifo(path.constData(), 0600) != 0)
        qFatal("mkfifo %s failed", path.constData());
    std::atomic<bool> done{false};
    std::atomic<bool> opened{false};
    std::thread watcher([&] {
        while (!done) {
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    work();
    done = true;
    watcher.join();
    QFile::remove(name);
    return opened;
}

// Removes what makeBadFile put there.
inline void removeBadFile(const QString& name)
{
    if (!QFile::remove(name))
        QDir().rmdir(name);
}

// The nine alert limits in memory as the lines of "alerts.txt", in its order.
inline QStringList alertLines()
{
    return {"limit_pu_yellow=" + QString::number(limit_pu_yellow),
            "limit_pu_red=" + QString::number(limit_pu_red),
            "limit_pe_yellow=" + QString::number(limit_pe_yellow),
            "limit_pe_red=" + QString::number(limit_pe_red),
            "limit_bcpc_yellow=" + QString::number(limit_bcpc_yellow),
            "limit_bcpc_red=" + QString::number(limit_bcpc_red),
            "limit_pubc=" + QString::number(limit_pubc),
            "limit_bcperc_yellow=" + QString::number(limit_bcperc_yellow),
            "limit_bcperc_red=" + QString::number(limit_bcperc_red)};
}

}  // namespace configbytes
