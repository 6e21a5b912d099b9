// The debug and event logs: one call is one line, whatever the text holds; a log name
// that is not a regular file is not written and never blocks; a removed log starts again.
#include "app/globals.h"
#include "app/logs.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString debugName = QStringLiteral("debug.txt");

QString eventName()
{
    return QStringLiteral("log-") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".txt");
}

// The lines of a log without their time stamps.
QStringList lines(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QByteArray& line : file.readAll().split('\n'))
        texts << QString::fromUtf8(line.mid(int(qstrlen("dd.MM.yyyy-hh:mm:ss:zzz,"))));
    return texts;
}

void writeBoth(const QString& text)
{
    debugLog(text);
    eventLog(text);
}

}  // namespace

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
        QFile::remove(debugName);
        QFile::remove(eventName());
    }

    // Opening a FIFO for writing waits for a reader: a log of that name must not. First, while
    // neither log has been opened yet.
    void fifoIsNotWritten()
    {
        for (const QString& name : {debugName, eventName()})
            QCOMPARE(mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        std::unique_ptr<QThread> writer(QThread::create([] { writeBoth(QStringLiteral("lost")); }));
        writer->start();
        const bool returned = writer->wait(5000);
        if (!returned) {
            // Readers let the blocked opens go on, so that the test can end.
            QVector<int> readers;
            for (const QString& name : {debugName, eventName()})
                readers << ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK);
            writer->wait();
            for (int reader : readers)
                ::close(reader);
        }
        QVERIFY(returned);

        // Once the FIFOs are gone, the logs are files again.
        init();
        writeBoth(QStringLiteral("kept"));
        for (const QString& name : {debugName, eventName()}) {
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
        for (const QString& name : {debugName, eventName()})
            QCOMPARE(lines(name), (QStringList{logged, QStringLiteral("next"), QString()}));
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
        for (const QString& name : {debugName, eventName()})
            QCOMPARE(lines(name), (QStringList{QStringLiteral("second"), QString()}));
    }
};

QTEST_MAIN(TestLogs)
#include "test_logs.moc"
