#pragma once
#include <QByteArray>
#include <QString>

// The TNC's end of a pseudo-terminal pair. The station opens slavePath() as
// its serial port. A slave descriptor is kept open here, so the master never
// sees a hang-up when the station closes and reopens its port.
class PtyEndpoint {
public:
    PtyEndpoint() = default;
    ~PtyEndpoint();
    PtyEndpoint(const PtyEndpoint&) = delete;
    PtyEndpoint& operator=(const PtyEndpoint&) = delete;

    bool open();
    void close();
    // Also closes the kept slave descriptor, so that the station's reads fail
    // as they would when a device is unplugged.
    void hangUp();

    int masterFd() const { return master_; }
    QString slavePath() const { return slavePath_; }
    QString errorString() const { return error_; }

    // Writes without blocking; bytes the buffer cannot take are dropped.
    qint64 write(const QByteArray& bytes);
    // Reads what is waiting (non-blocking); empty when nothing.
    QByteArray readAvailable();

    // Places a symbolic link to the slave at `linkPath` (replacing an old link).
    bool placeLink(const QString& linkPath);

private:
    int master_ = -1;
    int keptSlave_ = -1;
    QString slavePath_;
    QString linkPath_;
    QString error_;
};
