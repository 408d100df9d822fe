/*
 * Reads and writes the three port fields of Settings and turns line parameters, radio types and
 * the Icom address into list positions or text and back. A port choice passes a range check, then
 * a conflict check, and only then is written. The conversions rely on each caption list having the
 * same order as its letter table.
 */
#include "station/SerialPortChoice.h"

#include "config/Settings.h"
#include "station/InterfaceChoice.h"

namespace serialports {

namespace {

    int& portField(Settings& s, PortUser user)
    {
        switch (user) {
        case PortUser::Radio:
            return s.radioPort;
        case PortUser::PskKeying:
            return s.pskComPort;
        case PortUser::Tnc:
            break;
        }
        return s.comPort;
    }

    bool isHexDigit(QChar c)
    {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    }

    // The order must match tncParityCaptions(): item 2 is "Odd" there and 'O' here. The radio's
    // table has its own order, where "Odd" is item 1, so positions of one group mean nothing in
    // the other.
    constexpr std::array<char, 5> kTncParity { 'N', 'M', 'O', 'E', 'S' };
    constexpr std::array<const char*, 3> kRadioParity { "N", "O", "E" };

} // namespace

int portOf(const Settings& settings, PortUser user)
{
    switch (user) {
    case PortUser::Radio:
        return settings.radioPort;
    case PortUser::PskKeying:
        return settings.pskComPort;
    case PortUser::Tnc:
        break;
    }
    return settings.comPort;
}

bool portTaken(const Settings& settings, PortUser user, int port)
{
    if (port <= 0)
        return false;
    // The TNC's rule is the quick configure dialog's too.
    if (user == PortUser::Tnc)
        return interfacechoice::portAllocated(settings, port);
    // The TNC and the PSK keying never work at once (the soundcard needs no
    // TNC): only the radio shares its port with neither.
    if (user == PortUser::Radio)
        return port == settings.comPort || port == settings.pskComPort;
    return port == settings.radioPort;
}

PortChoice choosePort(Settings& settings, PortUser user, int port)
{
    PortChoice c;
    // Settings stays as it was: the caller gets back the port still held, with accepted false and
    // an empty refusal.
    if (!interfacechoice::validTncPort(port)) {
        c.port = portOf(settings, user);
        return c;
    }
    if (portTaken(settings, user, port)) {
        c.refusal = interfacechoice::portAllocatedMessage(port);
        // Zeroing the local copy makes the common write below release the user's old port too. A
        // radio on port 3 that asks for the TNC's port 1 ends with 0, not 3.
        port = 0;
    } else {
        c.accepted = true;
    }
    portField(settings, user) = port;
    c.port = port;
    return c;
}

QStringList tncParityCaptions()
{
    return { QStringLiteral("None"), QStringLiteral("Mark"), QStringLiteral("Odd"), QStringLiteral("Even"),
        QStringLiteral("Space") };
}

char tncParityLetter(int item)
{
    return item >= 0 && item < int(kTncParity.size()) ? kTncParity[item] : 'N';
}

int tncParityItem(char letter)
{
    for (int i = 0; i < int(kTncParity.size()); ++i) {
        if (kTncParity[i] == letter)
            return i;
    }
    return -1;
}

QStringList radioParityCaptions()
{
    return { QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even") };
}

QByteArray radioParityText(int item)
{
    return item >= 0 && item < int(kRadioParity.size()) ? QByteArray(kRadioParity[item]) : QByteArray("N");
}

int radioParityItem(const QByteArray& stored)
{
    // Spaces and case are ignored, so a stored " e " gives item 2.
    const QByteArray p = stored.trimmed().toUpper();
    for (int i = 0; i < int(kRadioParity.size()); ++i) {
        if (p == kRadioParity[i])
            return i;
    }
    return 0;
}

QStringList radioTypes()
{
    return { QStringLiteral("None"), QStringLiteral("Kenwood"), QStringLiteral("Icom"),
        QStringLiteral("Hamlib") };
}

int radioTypeItem(const QByteArray& stored)
{
    // Compared as the radio control compares it.
    const QString type = QString::fromLatin1(stored.trimmed());
    const QStringList types = radioTypes();
    for (int i = 0; i < types.size(); ++i) {
        if (types[i].compare(type, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

bool isIcom(const QByteArray& stored)
{
    // The number is the position in radioTypes(); reordering that list means changing this and
    // isHamlib().
    return radioTypeItem(stored) == 2;
}

bool isHamlib(const QByteArray& stored)
{
    return radioTypeItem(stored) == 3;
}

QString icomAddressText(int address)
{
    // Only the low byte is shown: 5 gives "05", and 300 (0x12C) gives "2C".
    return QStringLiteral("%1").arg(address & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

IcomAddress parseIcomAddress(const QString& text)
{
    const QString t = text.trimmed();
    // The size is tested first, so both characters exist when they are read. The digit test also
    // rejects a sign, because toInt() alone would accept "+5".
    bool ok = t.size() == 2 && isHexDigit(t[0]) && isHexDigit(t[1]);
    const int value = ok ? t.toInt(&ok, 16) : 0;
    if (!ok)
        return { std::nullopt, QStringLiteral("The address is two hexadecimal digits, 00 to FF") };
    return { value, QString() };
}

} // namespace serialports
