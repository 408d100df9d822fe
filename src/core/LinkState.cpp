/*
 * Turns a link state number and a few details into the status bar text. The case numbers are the
 * values of the LinkState constants, so a changed or added constant needs the same change here.
 * Several states share a text, for example 1 and 6, 5 and 22, or 7 and 10, so the state cannot be
 * recovered from it.
 */
#include "core/LinkState.h"

QString linkStateText(unsigned state, const LinkStateDetails& d)
{
    const QString call = QString::fromLatin1(d.call);
    // Count of CQs, then seconds left: 3 and 20 give "[3-20]". States 7, 9, 10 and 11 show it.
    const QString counter = QLatin1Char('[') + QString::number(d.cqCount) + QLatin1Char('-')
        + QString::number(d.secondsLeft) + QLatin1Char(']');
    switch (state) {
    case 0:
        return QStringLiteral("Monitoring Radio Channel");
    case 1:
        return QStringLiteral("Connected with ") + call;
    case 2:
        return QStringLiteral("CONNECT in Progress: ") + call;
    case 3:
        return QStringLiteral("DISCONNECT in Progress: ") + call;
    case 4:
        return QStringLiteral("Sending mail file");
    case 5:
        return QStringLiteral("Calling >") + call;
    case 6:
        return QStringLiteral("Connected with ") + call;
    case 7:
        return QStringLiteral("Auto CQ ") + counter;
    case 8:
        return QStringLiteral("Transmitting CQ File");
    case 9:
        return QStringLiteral("Waiting for reply ") + counter;
    case 10:
        return QStringLiteral("Auto CQ ") + counter;
    case 11:
        return QStringLiteral("QRV for reply ") + counter;
    case 12:
        return QStringLiteral("Selcal active");
    case 13:
        return QStringLiteral("Selcal capturing");
    case 14:
        return QStringLiteral("Sending bragtape");
    case 15:
        return QStringLiteral("Auto Receive");
    case 16:
        return QStringLiteral("Requesting callsign");
    case 17:
    case 19:
        return QStringLiteral("Awaiting signoff");
    case 20:
        // This state shows the mailbox calls instead of the current call.
        return QStringLiteral("Reading the mail on ") + QString::fromLatin1(d.mailboxCalls);
    case 22:
        return QStringLiteral("Calling >") + call;
    case 25:
        return QStringLiteral("NC/L Response");
    case 26:
        return QStringLiteral("QRU mode");
    case 28:
        return QStringLiteral("Calling CQ");
    case 31:
        return QStringLiteral("Initiating :QUU: upload");
    case 32:
        return QStringLiteral("Received :QUU: request");
    case 33:
        return QStringLiteral("Sending :QUU: file");
    case 34:
        return QStringLiteral("Receiving :QUU: file");
    case 35:
        return QStringLiteral("Closing out :QUU: request");
    // Numbers without a case, such as 18 or 21, stay visible as "C=18", which matters because the
    // state may be set to any value.
    default:
        return QStringLiteral("C=") + QString::number(state);
    }
}
