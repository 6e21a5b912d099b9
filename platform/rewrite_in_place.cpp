#include "platform/rewrite_in_place.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts `bytes` at the start of the open file of `size` bytes, padded with line feeds to at
// least that size, in one write, then cuts the file to their length. Between the write and
// the cut the file holds `bytes` followed by blank lines, which every reader skips, so a
// kill before, between or after the two calls leaves it reading as before or as `bytes`.
// Only a short write (a disk that fills up where no room could be reserved) leaves a mix,
// for the caller to undo. Sets errno on a failure.
bool overwrite(int fd, QByteArray bytes, qint64 size)
{
    const qint64 length = bytes.size();
    if (length < size)
        bytes.append(QByteArray(int(size - length), '\n'));
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += written;
    }
    return length >= size || ::ftruncate(fd, off_t(length)) == 0;
}

}  // namespace

QString rewriteInPlace(const QString& fileName, const QByteArray& bytes,
                       QFileDevice::Permissions permissions)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (permissions && !file.setPermissions(permissions))
        return file.errorString();
    const QByteArray old = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    const int fd = file.handle();
    // The room beyond the old end is taken first and kept past it, where nothing reads it:
    // a disk too full for the new bytes fails here, before any old byte changes. A file
    // system that cannot reserve room still gets the write, and its failure undone below.
    if (bytes.size() > old.size() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0
        && errno != EOPNOTSUPP) {
        const QString reason = qt_error_string(errno);
        // Gives back what part of the room was taken; the size and the bytes stay.
        ::ftruncate(fd, off_t(old.size()));
        return reason;
    }
    if (overwrite(fd, bytes, old.size()) && ::fsync(fd) == 0)
        return QString();
    const QString reason = qt_error_string(errno);
    // The file may hold the new bytes, padded or not, or part of them: the old ones go
    // back the same way, over whatever size it has now.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && overwrite(fd, old, qint64(info.st_size)))
        ::fsync(fd);
    return reason;
}
