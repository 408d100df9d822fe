/*
 * Holds the station directory through an exclusive flock on a file inside it. The open descriptor
 * carries the lock: tryLock() keeps it in fd_, and the destructor closes it but leaves the file in
 * place.
 */
#include "platform/InstanceLock.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString& stationDir)
    : path_(QDir(stationDir).filePath(QStringLiteral(".halvix.lock")))
{
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool InstanceLock::tryLock()
{
    if (fd_ >= 0)
        return true;
    const QByteArray p = QFile::encodeName(path_);
    // Without O_CLOEXEC a program started by the station would inherit the descriptor and could
    // keep the lock after the station ends.
    int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldByOther_ = (errno == EWOULDBLOCK);
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

QString alreadyLoadedMessage(const QString& programPath)
{
    return programPath + QStringLiteral(" is already loaded");
}
