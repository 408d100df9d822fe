/*
 * Opens a pseudo-terminal master for the simulated TNC, moves bytes through it without blocking,
 * and can publish the slave under a symbolic link. open() must succeed before placeLink(), which
 * needs the slave path. hangUp() drops both descriptors but leaves the link; close() removes the
 * link too.
 */
#include "tncsim/PtyEndpoint.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PtyEndpoint::~PtyEndpoint()
{
    close();
}

bool PtyEndpoint::open()
{
    // Reopening first releases the old descriptors and link, so nothing leaks.
    close();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        // The message is taken before close(), whose own calls may change errno.
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        close();
        return false;
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        close();
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    // Failure here is tolerated: open() still succeeds, only without the kept slave.
    keptSlave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keptSlave_ >= 0) {
        termios t {};
        if (::tcgetattr(keptSlave_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(keptSlave_, TCSANOW, &t);
        }
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
}

void PtyEndpoint::hangUp()
{
    if (keptSlave_ >= 0)
        ::close(keptSlave_);
    keptSlave_ = -1;
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

void PtyEndpoint::close()
{
    hangUp();
    if (!linkPath_.isEmpty()) {
        QFileInfo fi(linkPath_);
        // Only a link is removed; if something else now has that name, it stays.
        if (fi.isSymLink())
            QFile::remove(linkPath_);
        linkPath_.clear();
    }
}

qint64 PtyEndpoint::write(const QByteArray& bytes)
{
    if (master_ < 0)
        return -1;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n
            = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break; // EAGAIN: nobody is reading; drop the rest
        }
        done += n;
    }
    return done;
}

QByteArray PtyEndpoint::readAvailable()
{
    QByteArray out;
    if (master_ < 0)
        return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // No data waiting, end of file and real errors all end here, so callers cannot tell them
        // apart.
        break;
    }
    return out;
}

bool PtyEndpoint::placeLink(const QString& linkPath)
{
    QFileInfo fi(linkPath);
    // exists() follows links and is false for a dangling one, so isSymLink() must be asked as
    // well.
    if (fi.isSymLink() || fi.exists()) {
        if (!fi.isSymLink()) {
            error_ = linkPath + QStringLiteral(" exists and is not a link");
            return false;
        }
        QFile::remove(linkPath);
    }
    if (!QFile::link(slavePath_, linkPath)) {
        error_ = QStringLiteral("cannot create the link ") + linkPath;
        return false;
    }
    linkPath_ = linkPath;
    return true;
}
