/*
 * Points this process's resolver at a local name server run by a Python script, by bind-mounting a
 * generated resolv.conf over /etc/resolv.conf, and reads back the names the script logged.
 */
#include "support/name_server.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>

bool privateMounts = false;

NameServer::~NameServer()
{
    process_.kill();
    process_.waitForFinished();
}

bool NameServer::start(const QString& folder, const QString& delay, int timeoutSeconds, const QStringList& silent)
{
    // Without private mounts, start returns false before writing anything.
    if (!privateMounts)
        return false;
    QFile resolver(QDir(folder).filePath(QStringLiteral("resolv.conf")));
    if (!resolver.open(QIODevice::WriteOnly))
        return false;
    // The resolver makes a single attempt per query and waits timeoutSeconds for it.
    resolver.write(QStringLiteral("nameserver 127.0.0.1\noptions timeout:%1 attempts:1\n").arg(timeoutSeconds).toLatin1());
    resolver.close();
    if (::mount(QFile::encodeName(resolver.fileName()).constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr)
        != 0)
        return false;
    log_ = QDir(folder).filePath(QStringLiteral("queries.txt"));
    process_.start(QStringLiteral("python3"), QStringList{QStringLiteral(KESTRIX_SOURCE_DIR "/tests/fixtures/slow_dns.py"),
                                                          QStringLiteral("127.0.0.1"), QStringLiteral("53"), delay, log_}
                                                  + silent);
    // The server counts as started only when its first output line, read within ten seconds, is
    // "ready".
    return process_.waitForReadyRead(10000) && process_.readLine().trimmed() == "ready";
}

QStringList NameServer::queries() const
{
    QFile file(log_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int NameServer::queries(const QString& name) const
{
    int count = 0;
    // Names match regardless of case: a logged "Host.Test" counts for "host.test".
    for (const QString& query : queries())
        count += query.compare(name, Qt::CaseInsensitive) == 0;
    return count;
}
