/*
 * Wraps the Linux calls behind the full-disk tests: a private mount namespace, a 64 KiB tmpfs
 * mounted on and unmounted from a folder, and a fill checked by a failing write.
 */
#include "support/small_disk.h"

#include <QFile>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>

namespace smalldisk {

bool enterPrivateMounts()
{
    // Making / recursively private keeps later tmpfs mounts from reaching other namespaces.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool mount(const QString& folder)
{
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") == 0;
}

bool unmount(const QString& folder)
{
    return ::umount(QFile::encodeName(folder).constData()) == 0;
}

void fillDisk(const QString& folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    QFile probe(folder + QStringLiteral("/probe"));
    QVERIFY(probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(probe.write("x", 1), qint64(-1));
    probe.remove();
}

}  // namespace smalldisk
