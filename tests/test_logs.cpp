// The debug and event logs: one call is one line, whatever the text holds; a log name
// that is not a regular file is not written and never blocks; a removed or rotated log
// starts again; on a full disk a line goes in whole or not at all.
#include "app/globals.h"
#include "app/logs.h"
#include "support/small_disk.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool privateMounts = false;

const QString debugName = QStringLiteral("debug.txt");

QString eventName()
{
    return QStringLiteral("log-") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".txt");
}

// The lines of a log without their time stamps; a line that does not start with a whole
// stamp is given as it stands.
QStringList lines(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}-\\d\\d:\\d\\d:\\d\\d:\\d{3},"));
    QStringList texts;
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes);
        const QRegularExpressionMatch stamped = stamp.match(line);
        texts << (stamped.hasMatch() ? line.mid(stamped.capturedLength()) : line);
    }
    return texts;
}

void writeBoth(const QString& text)
{
    debugLog(text);
    eventLog(text);
}

QStringList logNames()
{
    return {debugName, eventName()};
}

// Ways a log rotation or an editor puts another file under the log's name.
enum class Rotation { RenameAndCreate, CopyOver };

}  // namespace

Q_DECLARE_METATYPE(Rotation)

class TestLogs : public QObject {
    Q_OBJECT

    QTemporaryDir work;

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        QVERIFY(QDir::setCurrent(work.path()));
        debugLogOn = true;
        eventLogOn = true;
    }

    void init()
    {
        for (const QString& name : logNames()) {
            QFile::remove(name);
            QFile::remove(name + QStringLiteral(".old"));
        }
    }

    // Opening a FIFO for writing waits for a reader: a log of that name must not. First, while
    // neither log has been opened yet.
    void fifoIsNotWritten()
    {
        for (const QString& name : logNames())
            QCOMPARE(mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        std::unique_ptr<QThread> writer(QThread::create([] { writeBoth(QStringLiteral("lost")); }));
        writer->start();
        const bool returned = writer->wait(5000);
        if (!returned) {
            // Readers let the blocked opens go on, so that the test can end.
            QVector<int> readers;
            for (const QString& name : logNames())
                readers << ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK);
            writer->wait();
            for (int reader : readers)
                ::close(reader);
        }
        QVERIFY(returned);

        // Once the FIFOs are gone, the logs are files again.
        init();
        writeBoth(QStringLiteral("kept"));
        for (const QString& name : logNames()) {
            QVERIFY(QFileInfo(name).isFile());
            QCOMPARE(lines(name), (QStringList{QStringLiteral("kept"), QString()}));
        }
    }

    void lineBreaksBecomeBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("line feed") << "gi5\n01.01.2026-00:00:00:000,forged" << "gi5 01.01.2026-00:00:00:000,forged";
        QTest::newRow("carriage return") << "gi5\rforged" << "gi5 forged";
        QTest::newRow("both") << "a\r\nb\n" << "a  b ";
        QTest::newRow("none") << "plain, with commas" << "plain, with commas";
    }

    void lineBreaksBecomeBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        writeBoth(text);
        writeBoth(QStringLiteral("next"));
        for (const QString& name : logNames())
            QCOMPARE(lines(name), (QStringList{logged, QStringLiteral("next"), QString()}));
    }

    // The logs are in the code page of every file: an ASCII line as it stands, Cyrillic in
    // its single bytes, a character it lacks as "?" (even where Latin-1 has it).
    void linesInTheCodePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "127.0.0.2,linkDown,gi0/5" << QByteArray("127.0.0.2,linkDown,gi0/5");
        QTest::newRow("cyrillic") << QStringLiteral("Порт 5\nвниз") << QByteArray("\xcf\xee\xf0\xf2 5 \xe2\xed\xe8\xe7");
        QTest::newRow("latin-1 only") << QStringLiteral("caf\u00e9\r") << QByteArray("caf? ");
    }

    void linesInTheCodePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        writeBoth(text);
        for (const QString& name : logNames()) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray line = file.readAll();
            QVERIFY(line.endsWith(',' + bytes + '\n'));
            QCOMPARE(line.size(), 24 + bytes.size() + 1);
        }
    }

    // Around the changes of a zone with summer time, both ways, and back in time again.
    void localTimeAsQtGivesIt()
    {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        const qint64 spring = QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
        const qint64 autumn = QDateTime(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
        const qint64 winter = QDateTime(QDate(2026, 12, 31), QTime(23, 30, 59, 999), Qt::UTC).toMSecsSinceEpoch();
        QVector<qint64> moments;
        for (qint64 change : {spring, autumn, winter, spring})
            moments << change - 60001 << change - 1 << change << change + 1 << change + 59999 << change + 3600000;
        for (qint64 moment : moments) {
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(moment);
            const QDateTime cheap = localTimeAt(moment);
            QCOMPARE(cheap.date(), local.date());
            QCOMPARE(cheap.time(), local.time());
            QCOMPARE(cheap.toMSecsSinceEpoch(), moment);
        }
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(qAbs(currentLocalTime().msecsTo(now)) < 1000);
        QCOMPARE(localTimeAt(now.toMSecsSinceEpoch()).time(), now.time());
    }

    void stampsAsQtFormatsThem_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::newRow("morning") << QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7, 42));
        QTest::newRow("last millisecond") << QDateTime(QDate(1999, 1, 31), QTime(23, 59, 59, 999));
        QTest::newRow("midnight") << QDateTime(QDate(2030, 6, 1), QTime(0, 0));
        QTest::newRow("year 10000") << QDateTime(QDate(10000, 3, 4), QTime(1, 2, 3, 4));
        QTest::newRow("null") << QDateTime();
    }

    void stampsAsQtFormatsThem()
    {
        QFETCH(QDateTime, time);
        QCOMPARE(logTimeText(time), time.toString(QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz")));
    }

    void removedLogStartsAgain()
    {
        writeBoth(QStringLiteral("first"));
        init();
        writeBoth(QStringLiteral("second"));
        for (const QString& name : logNames())
            QCOMPARE(lines(name), (QStringList{QStringLiteral("second"), QString()}));
    }

    void rotatedLogStartsAgain_data()
    {
        QTest::addColumn<Rotation>("rotation");
        QTest::addColumn<QStringList>("renewed");
        QTest::addColumn<QStringList>("renamed");
        // mv log log.old; : > log
        QTest::newRow("renamed, new file") << Rotation::RenameAndCreate
                                           << QStringList{QStringLiteral("second"), QString()}
                                           << QStringList{QStringLiteral("first"), QString()};
        // cp log t && mv t log
        QTest::newRow("copy renamed over") << Rotation::CopyOver
                                           << QStringList{QStringLiteral("first"), QStringLiteral("second"), QString()}
                                           << QStringList();
    }

    // The name still exists but names another file: the lines go to that file.
    void rotatedLogStartsAgain()
    {
        QFETCH(Rotation, rotation);
        QFETCH(QStringList, renewed);
        QFETCH(QStringList, renamed);
        writeBoth(QStringLiteral("first"));
        for (const QString& name : logNames()) {
            const QString aside = name + QStringLiteral(".old");
            if (rotation == Rotation::RenameAndCreate) {
                QVERIFY(QFile::rename(name, aside));
                QFile created(name);
                QVERIFY(created.open(QIODevice::WriteOnly));
            } else {
                QVERIFY(QFile::copy(name, aside));
                QCOMPARE(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(name).constData()), 0);
            }
        }
        writeBoth(QStringLiteral("second"));
        for (const QString& name : logNames()) {
            QCOMPARE(lines(name), renewed);
            QCOMPARE(lines(name + QStringLiteral(".old")), renamed);
        }
    }

    // Lines that do not fit leave nothing of themselves; once there is room, lines go in whole.
    void fullDiskCutsNoLine()
    {
        if (!privateMounts)
            QSKIP("needs root for a mount namespace of its own");
        const QString disk = work.path() + QStringLiteral("/disk");
        QVERIFY(QDir().mkpath(disk));
        QVERIFY(smalldisk::mount(disk));
        QVERIFY(QDir::setCurrent(disk));
        writeBoth(QStringLiteral("before"));
        smalldisk::fillDisk(disk);
        // The logs' last blocks have room for a few dozen lines, not for all of them.
        QStringList tried;
        for (int i = 0; i < 200; ++i) {
            tried << QStringLiteral("full %1,").arg(i) + QString(40, QLatin1Char('x'));
            writeBoth(tried.last());
        }
        QMap<QString, QStringList> kept;
        for (const QString& name : logNames()) {
            const QStringList written = lines(name);
            QVERIFY(written.size() > 2);
            QVERIFY(written.size() < 2 + tried.size());
            kept[name] = QStringList{QStringLiteral("before")} + tried.mid(0, written.size() - 2);
            QCOMPARE(written, kept[name] + QStringList{QString()});
        }
        QVERIFY(QFile::remove(disk + QStringLiteral("/filler")));
        writeBoth(QStringLiteral("after 1"));
        writeBoth(QStringLiteral("after 2"));
        for (const QString& name : logNames())
            QCOMPARE(lines(name), kept[name] + (QStringList{QStringLiteral("after 1"), QStringLiteral("after 2"), QString()}));

        // A line in the working folder lets go of the files on the small disk.
        QVERIFY(QDir::setCurrent(work.path()));
        writeBoth(QStringLiteral("home"));
        QVERIFY(smalldisk::unmount(disk));
    }
};

// The mount namespace is made before any thread starts, so that every thread has it.
int main(int argc, char** argv)
{
    privateMounts = smalldisk::enterPrivateMounts();
    QCoreApplication app(argc, argv);
    TestLogs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_logs.moc"
