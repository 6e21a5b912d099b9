#include "app/logs.h"

#include "app/globals.h"
#include "platform/codec.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTextCodec>

#include <algorithm>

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

// A line feed or carriage return (from a port name, a binding value, a host name) would
// start a line of its own in the log.
QString oneLine(const QString& text)
{
    const auto breaksLine = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    if (std::none_of(text.cbegin(), text.cend(), breaksLine))
        return text;
    QString line = text;
    std::replace_if(line.begin(), line.end(), breaksLine, QLatin1Char(' '));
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
        writeLine(fd_, fileCodec()->fromUnicode(logTimeText(now) + QLatin1Char(',') + oneLine(text)
                                               + QLatin1Char('\n')));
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

void putDigits(QChar*& out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = QLatin1Char(char('0' + value % 10));
        value /= 10;
    }
    out += width;
}

}  // namespace

void readTimeZoneOnce()
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
}

QString logTimeText(const QDateTime& time)
{
    const QDate date = time.date();
    if (!time.isValid() || date.year() < 1000 || date.year() > 9999)
        return time.toString(QStringLiteral("dd.MM.yyyy-hh:mm:ss:zzz"));
    const QTime clock = time.time();
    QString text(23, Qt::Uninitialized);
    QChar* out = text.data();
    const auto put = [&out](int value, int width, char separator) {
        putDigits(out, value, width);
        if (separator)
            *out++ = QLatin1Char(separator);
    };
    put(date.day(), 2, '.');
    put(date.month(), 2, '.');
    put(date.year(), 4, '-');
    put(clock.hour(), 2, ':');
    put(clock.minute(), 2, ':');
    put(clock.second(), 2, ':');
    put(clock.msec(), 3, 0);
    return text;
}

void debugLog(const QString& text)
{
    if (debugLogOn)
        debugFile.append(QDateTime::currentDateTime(), text);
}

void eventLog(const QString& text)
{
    if (eventLogOn)
        eventFile.append(QDateTime::currentDateTime(), text);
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
