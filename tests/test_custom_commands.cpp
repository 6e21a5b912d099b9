// Custom commands of the monitor table, observed through the processes they start: a
// recording program on PATH writes down the name and arguments it was started with.
#include "app/custom_command.h"
#include "app/globals.h"
#include "app/mwtrap.h"
#include "support/monitor_window.h"
#include "ui_mwtrap.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Runs = QList<QStringList>;

namespace {

// Writes its own name and its arguments, NUL-separated, to a new file in $REC_DIR.
const char* recorder =
    "#!/bin/sh\n"
    "t=$(mktemp \"$REC_DIR/part.XXXXXX\")\n"
    "printf '%s\\0' \"$(basename \"$0\")\" \"$@\" > \"$t\"\n"
    "mv \"$t\" \"$t.run\"\n";

}  // namespace

// One window with a single monitor row selected serves every row; each row sets that row's texts
// and one command, runs it through on_custom, and reads what the recorder wrote.
class TestCustomCommands : public QObject {
    Q_OBJECT

    QTemporaryDir bin;
    // The recorder writes one file per start here; bin holds the scripts placed first on PATH.
    QTemporaryDir records;
    mwTrap* window = nullptr;
    MonRow* row = nullptr;

    // Takes only "*.run" files, which the script names by mv after writing, so a half-written
    // record is never read; each is deleted once read, and the runs are sorted because processes
    // may finish in any order.
    Runs recordedRuns()
    {
        Runs runs;
        const QDir dir(records.path());
        for (const QString& name : dir.entryList({QStringLiteral("*.run")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            // Splitting "rec\0a\0" on NUL gives "rec", "a" and an empty last piece.
            QStringList run = QString::fromUtf8(bytes.constData(), bytes.size()).split(QLatin1Char('\0'));
            run.removeLast();  // after the last terminator
            runs << run;
            file.remove();
        }
        std::sort(runs.begin(), runs.end());
        return runs;
    }

private slots:
    void initTestCase()
    {
        // The same script under two names; basename of $0 makes the invoked name the first
        // recorded field.
        for (const char* name : {"rec", "empty"}) {
            QFile script(bin.filePath(QLatin1String(name)));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(recorder);
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // bin goes first on PATH, so commands named rec or empty resolve to the recorder.
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + qgetenv("PATH"));
        qputenv("REC_DIR", records.path().toLocal8Bit());
        window = monwindow::open(11187);
        row = monwindow::addRow(window, QStringLiteral("127.0.0.2"), 5);
        // Selects row 0, the row whose texts each placeholders row sets.
        window->ui->twMon->setCurrentCell(0, 0);
    }

    void cleanupTestCase()
    {
        {
            QMutexLocker locker(&dataLock);
            freeAll(customCommands);
        }
        monwindow::close(window);
    }

    void placeholders_data()
    {
        const QString oneMac = QStringLiteral("00 11 22 33 44 55 \n");
        const QString twoMacs = QStringLiteral("00 11 22 33 44 55 \n00 11 22 33 44 66 \n");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("ifName");
        QTest::addColumn<QString>("macText");
        QTest::addColumn<QString>("ipText");
        QTest::addColumn<QString>("dnsText");
        QTest::addColumn<Runs>("runs");
        // Unquoted, the blank-separated MAC still stays one argument.
        QTest::newRow("blank MAC unquoted") << "rec %MAC %" << "gi5" << oneMac << "-\n" << "-\n"
                                            << Runs{{"rec", "00 11 22 33 44 55"}};
        QTest::newRow("blank MAC quoted") << "rec \"%MAC %\" x" << "gi5" << oneMac << "-\n" << "-\n"
                                          << Runs{{"rec", "00 11 22 33 44 55", "x"}};
        // A value inside a word joins that word: "at=" and ";" stay around it.
        QTest::newRow("blank MAC inside a word") << "rec at=%MAC %;" << "gi5" << oneMac << "-\n" << "-\n"
                                                 << Runs{{"rec", "at=00 11 22 33 44 55;"}};
        // The first MAC has no address, so only the second MAC runs.
        QTest::newRow("per MAC with a known IP") << "rec %MAC:% %IP%" << "gi5" << twoMacs << "-\n10.0.0.7\n"
                                                 << "-\n-\n" << Runs{{"rec", "00:11:22:33:44:66", "10.0.0.7"}};
        QTest::newRow("no placeholder runs per MAC") << "rec" << "gi5" << twoMacs << "" << "" << Runs{{"rec"}, {"rec"}};
        // Values are put in once: what they hold is never read as a placeholder or a separator.
        QTest::newRow("value holding a placeholder") << "rec %DNS% %IP%" << "gi5" << oneMac << "10.0.0.7\n"
                                                     << "%IP%\n" << Runs{{"rec", "%IP%", "10.0.0.7"}};
        QTest::newRow("value with blanks and quotes") << "rec %PORT% %UNIT%" << "Gi 0/1 \"x\" %MAC %" << ""
                                                      << "" << "" << Runs{{"rec", "Gi 0/1 \"x\" %MAC %", "127.0.0.2"}};
        QTest::newRow("unit without MACs") << "rec %UNIT% %IP%" << "gi5" << "" << "" << ""
                                           << Runs{{"rec", "127.0.0.2", "%IP%"}};
        QTest::newRow("the line empty") << "empty" << "gi5" << oneMac << "" << "" << Runs{};
        QTest::newRow("the empty line") << "" << "gi5" << oneMac << "" << "" << Runs{};
    }

    void placeholders()
    {
        QFETCH(QString, command);
        QFETCH(QString, ifName);
        QFETCH(QString, macText);
        QFETCH(QString, ipText);
        QFETCH(QString, dnsText);
        QFETCH(Runs, runs);
        {
            QMutexLocker locker(&dataLock);
            freeAll(customCommands);
            customCommands.append(new CustomCommand{QStringLiteral("Test"), command});
            row->ifName = ifName;
            row->macText = macText;
            row->ipText = ipText;
            row->dnsText = dnsText;
        }
        QAction action;
        // The index of the only entry in customCommands.
        action.setData(0);
        window->on_custom(&action);
        Runs seen;
        // Accumulates records until as many as expected arrive, or 5 s; when none are expected
        // this passes at once, and the 200 ms wait is what would catch a stray run.
        QTRY_VERIFY_WITH_TIMEOUT((seen += recordedRuns()).size() >= runs.size(), 5000);
        QTest::qWait(200);  // nothing more comes
        seen += recordedRuns();
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen, runs);
    }
};

QTEST_MAIN(TestCustomCommands)
#include "test_custom_commands.moc"
