#include "app/logs.h"

#include "app/globals.h"
#include "platform/codec.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTextCodec>

#include <algorithm>
#include <atomic>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both threads log; one line is written whole before the next begins.
QMutex logMutex;

// Opens a log for appending only when it is a regular file (created when missing), and
// gives the file's device and inode. Without O_NONBLOCK, opening a FIFO of that name would
// wait for a reader.
int openRegularFile(const QByteArray& path, dev_t* device, ino_t* inode)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    *device = status.st_dev;
    *inode = status.st_ino;
    return fd;
}

// One write() to an O_APPEND descriptor puts the line at the end whole, or, on a full disk,
// a part of it: that part is cut off again, so that the next line does not join it.
void writeLine(int fd, const QByteArray& line)
{
    ssize_t written;
    do
        written = ::write(fd, line.constData(), size_t(line.size()));
    while (written < 0 && errno == EINTR);
    if (written <= 0 || written == line.size())
        return;
    // The descriptor's offset is the file's end just after the part.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end >= written)
        ::ftruncate(fd, end - written);
}

// The length of a log time stamp, "dd.MM.yyyy-hh:mm:ss:zzz".
constexpr int stampLength = 23;

// Writes the stamp of `time` to `out`; false (and nothing written) for a time that the
// stamp's fixed width cannot hold.
bool putStamp(const QDateTime& time, char* out)
{
    const QDate date = time.date();
    if (!time.isValid() || date.year() < 1000 || date.year() > 9999)
        return false;
    const QTime clock = time.time();
    const auto put = [&out](int value, int width, char separator) {
        for (int i = width - 1; i >= 0; --i) {
            out[i] = char('0' + value % 10);
            value /= 10;
        }
        out += width;
        if (separator)
            *out++ = separator;
    };
    put(date.day(), 2, '.');
    put(date.month(), 2, '.');
    put(date.year(), 4, '-');
    put(clock.hour(), 2, ':');
    put(clock.minute(), 2, ':');
    put(clock.second(), 2, ':');
    put(clock.msec(), 3, 0);
    return true;
}

// The bytes of a log line: the stamp, a comma, the text, a line feed. A line feed or
// carriage return in the text (from a port name, a binding value, a host name) would start
// a line of its own, and is written as a blank. Text in ASCII, as most lines are, has the
// same bytes in the code page as in Latin-1, which needs no codec.
QByteArray logLine(const QDateTime& time, const QString& text)
{
    QByteArray line;
    line.reserve(stampLength + text.size() + 2);
    char stamp[stampLength];
    if (putStamp(time, stamp))
        line.append(stamp, stampLength);
    else
        line += logTimeText(time).toLatin1();
    line += ',';
    const int start = line.size();
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        line += text.toLatin1();
    else
        line += fileCodec()->fromUnicode(text);
    std::replace_if(line.begin() + start, line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    line += '\n';
    return line;
}

// A log file kept open between lines: each line goes to the system at once, and the file
// is opened again when its name changes (a new day) or no longer names the open file (it
// was removed, or renamed and another file put in its place, as a log rotation does).
class LogFile {
public:
    // A file of that name; with an empty name, the event log of the line's day.
    explicit LogFile(const QString& name) : fixedName_(name) {}

    void append(const QDateTime& now, const QString& text)
    {
        // Made before the lock, which both threads share for both logs.
        const QByteArray line = logLine(now, text);
        QMutexLocker locker(&logMutex);
        const QString fileName = fileNameOn(now.date());
        if (fd_ < 0 || fileName != openName_ || !namesOpenFile()) {
            if (fd_ >= 0)
                ::close(fd_);
            openName_ = fileName;
            openPath_ = QFile::encodeName(fileName);
            fd_ = openRegularFile(openPath_, &device_, &inode_);
            if (fd_ < 0)
                return;
        }
        writeLine(fd_, line);
    }

private:
    QString fileNameOn(const QDate& date)
    {
        if (!fixedName_.isEmpty())
            return fixedName_;
        if (date != day_) {
            day_ = date;
            dayName_ = QStringLiteral("log-") + date.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".txt");
        }
        return dayName_;
    }

    // One stat() a line; the open file's own identity was taken when it was opened.
    bool namesOpenFile() const
    {
        struct stat status;
        return ::stat(openPath_.constData(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_;
    }

    const QString fixedName_;
    QDate day_;
    QString dayName_;
    QString openName_;
    QByteArray openPath_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

LogFile debugFile(QStringLiteral("debug.txt"));
LogFile eventFile{QString()};

// The minute last looked up (since the epoch) and its offset from UTC in seconds, packed
// in one word that both threads share: minute << offsetBits | (offset + offsetBias).
constexpr int offsetBits = 20;
constexpr qint64 offsetBias = qint64(1) << (offsetBits - 1);
std::atomic<quint64> minuteOffset{~quint64(0)};

}  // namespace

void readTimeZoneOnce()
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

QDateTime localTimeAt(qint64 utcMs)
{
    if (utcMs < 0)
        return QDateTime::fromMSecsSinceEpoch(utcMs);
    const quint64 minute = quint64(utcMs / 60000);
    quint64 kept = minuteOffset.load(std::memory_order_relaxed);
    if (kept >> offsetBits != minute) {
        const int offset = QDateTime::fromMSecsSinceEpoch(qint64(minute) * 60000).offsetFromUtc();
        kept = minute << offsetBits | quint64(offset + offsetBias);
        minuteOffset.store(kept, std::memory_order_relaxed);
    }
    const int offset = int(qint64(kept & ((quint64(1) << offsetBits) - 1)) - offsetBias);
    return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::OffsetFromUTC, offset);
}

QDateTime currentLocalTime()
{
    return localTimeAt(QDateTime::currentMSecsSinceEpoch());
}

QString logTimeText(const QDateTime& time)
{
    char stamp[stampLength];
    if (!putStamp(time, stamp))
        return time.toString(QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz"));
    return QString::fromLatin1(stamp, stampLength);
}

void debugLog(const QString& text)
{
    if (debugLogOn)
        debugFile.append(currentLocalTime(), text);
}

void eventLog(const QString& text)
{
    if (eventLogOn)
        eventFile.append(currentLocalTime(), text);
}

bool startsNothing(const QString& command)
{
    return command.isEmpty() || command == QLatin1String("empty");
}

void runCommand(const QString& command)
{
    if (startsNothing(command))
        return;
    runArguments(QProcess::splitCommand(command));
}

void runArguments(QStringList arguments)
{
    if (arguments.isEmpty())
        return;
    const QString program = arguments.takeFirst();
    QProcess::startDetached(program, arguments);
}
