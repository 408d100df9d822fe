#include "net/agw/AgwTncLink.h"

AgwTncLink::AgwTncLink(QObject* parent)
    : TncLink(parent)
{
}

AgwTncLink::~AgwTncLink() = default;

bool AgwTncLink::open(const Settings&)
{
    return false;
}

void AgwTncLink::close() { }

bool AgwTncLink::isOpen() const
{
    return false;
}

qint64 AgwTncLink::write(const QByteArray&)
{
    return 0;
}
